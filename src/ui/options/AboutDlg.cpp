/*
 * Builds the about box and the window listing replaced fonts, and reads the regional partner block
 * that the about box may show. Both dialogs register their texts in texts_ while they build their
 * widgets and then apply the list, so a change of language needs just ApplyLanguageTexts again.
 * The about box refreshes its pictures and partner block at each show event through FormShow.
 * Missing fonts go to an installed presenter if there is one, else to a modal window, which also
 * puts an arrow pointer over the caller's cursor until it is closed.
 */
#include "ui/options/AboutDlg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/IniFile.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/PlateFileEnvironment.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"

namespace {

enum : uint32_t {
    kTextCaption = 14001,
    kTextClose = 14006,
    kTextProduct = 14008,
    kTextVersion = 14009,
    kTextRights = 14010,
    kTextOutputs = 14011,
    kTextContact = 14012,
    kTextMissingCaption = 20000,
    kTextMissingExplanation = 20001,
    kTextMissingTrueType = 20002,
    kTextMissingEngraving = 20003,
    kTextOk = 178,
};

// The pictures of the output kinds: a label printer, a page printer, an engraver, a laser.
QPixmap outputPicture(int kind) {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (kind) {
    case 0: // label printer with a label coming out
        p.drawRoundedRect(4, 12, 32, 18, 3, 3);
        p.drawRect(12, 4, 16, 8);
        p.fillRect(12, 30, 16, 6, Qt::gray);
        break;
    case 1: // page printer with a sheet
        p.drawRect(10, 2, 20, 12);
        p.drawRoundedRect(3, 14, 34, 16, 3, 3);
        p.drawRect(10, 30, 20, 8);
        break;
    case 2: // engraver: spindle over a plate
        p.drawRect(16, 2, 8, 18);
        p.drawLine(20, 20, 20, 28);
        p.drawRect(4, 30, 32, 6);
        break;
    default: // laser: a beam onto a plate
        p.drawRect(12, 2, 16, 12);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(20, 14, 20, 29);
        // The beam changed the pen to red; the plate below is black again.
        p.setPen(QPen(Qt::black, 1.5));
        p.drawRect(4, 30, 32, 6);
        break;
    }
    return pixmap;
}

} // namespace

namespace ui {

std::array<bool, 4> aboutOutputPictures(uint32_t channels) {
    // Bit 1 suppresses both printer pictures even when bit 2 is set. With kOutputChannels, 2 + 4 +
    // 8 + 16 = 30, bit 1 is clear and all four pictures show; bit 16 has no picture of its own.
    const bool printer = (channels & 2) && !(channels & 1);
    return {printer, printer, (channels & 4) != 0, (channels & 8) != 0};
}

// REGION decides whether there is a block: without the file, or with REGION empty, the result is
// wholly empty and LOGO and HINT are not read. The logo path is built relative to the folder, with
// QV5.BMP as the name when the key is absent.
OemInfo readOemInfo(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("OEM.INF"));
    if (!QFileInfo::exists(path)) return {};
    const core::IniFile ini(path);
    const QString section = QStringLiteral("OEMINF");
    OemInfo info;
    info.region = ini.readString(section, QStringLiteral("REGION"));
    if (info.region.isEmpty()) return {};
    info.logoPath =
        QDir(folder).filePath(ini.readString(section, QStringLiteral("LOGO"), QStringLiteral("QV5.BMP")));
    info.hint = ini.readString(section, QStringLiteral("HINT"));
    return info;
}

namespace {
// Holds the one installed presenter. The static inside the function is created at the first call,
// so installing one does not depend on the order in which globals are initialised.
std::function<void(const model::MissingFonts&)>& presenter() {
    static std::function<void(const model::MissingFonts&)> installed;
    return installed;
}
} // namespace

void setMissingFontsPresenter(std::function<void(const model::MissingFonts&)> show) {
    presenter() = std::move(show);
}

// An installed presenter replaces the window completely. Otherwise the window lives on the stack
// and exec blocks until the user closes it, so the caller continues after the list was seen.
void presentMissingFonts(const model::MissingFonts& fonts) {
    if (presenter()) {
        presenter()(fonts);
        return;
    }
    TFontsMissingWin window(QApplication::activeWindow());
    window.setFonts(fonts);
    window.exec();
}

} // namespace ui

// Builds one page per edition in the order 0, 1, 2, because SelectEditionPage uses the edition
// directly as the page index. The output pictures exist on page 1 alone, yet FormShow sets their
// visibility whichever page is current, so that page must be built before the dialog is shown.
TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutDlg"));
    texts_.add(language::caption(kTextCaption, this));
    auto* root = new QVBoxLayout(this);
    OEMPageControl = new QStackedWidget(this);
    const char* const products[] = {"Quorvel", "Quorvel Pro", "Quorvel Label"};
    for (int edition = 0; edition < 3; ++edition) {
        auto* page = new QWidget(OEMPageControl);
        page->setObjectName(QStringLiteral("OEM%1").arg(edition));
        auto* layout = new QVBoxLayout(page);
        auto* product = new QLabel(QString::fromLatin1(products[edition]), page);
        QFont big = product->font();
        big.setBold(true);
        // The product name is scaled from the label's own font: 10 points become 16.
        big.setPointSizeF(big.pointSizeF() * 1.6);
        product->setFont(big);
        layout->addWidget(product);
        layout->addWidget(texts_.text(kTextProduct, new QLabel(page)));
        auto* version = new QLabel(page);
        // The version label needs a number behind its text, so it registers a setter instead of
        // the plain label. The setter runs again with every ApplyLanguageTexts and rebuilds the
        // whole line.
        texts_.add(
            {kTextVersion, [version](const QString& s) { version->setText(s + QStringLiteral(" 3.0")); }});
        layout->addWidget(version);
        layout->addWidget(texts_.text(kTextRights, new QLabel(page)));
        if (edition == 1) {
            layout->addWidget(texts_.text(kTextOutputs, new QLabel(page)));
            auto* row = new QHBoxLayout;
            const char* const names[] = {"PrinterImage", "PagePrinterImage", "EngraverImage", "LaserImage"};
            for (int i = 0; i < 4; ++i) {
                OutputImages[size_t(i)] = new QLabel(page);
                OutputImages[size_t(i)]->setObjectName(QLatin1String(names[i]));
                OutputImages[size_t(i)]->setPixmap(outputPicture(i));
                row->addWidget(OutputImages[size_t(i)]);
            }
            row->addStretch();
            layout->addLayout(row);
        }
        layout->addWidget(texts_.text(kTextContact, new QLabel(page)));
        layout->addStretch();
        OEMPageControl->addWidget(page);
    }
    root->addWidget(OEMPageControl);
    RegionLabel = new QLabel(this);
    RegionLabel->setObjectName(QStringLiteral("RegionLabel"));
    OEMImage = new QLabel(this);
    OEMImage->setObjectName(QStringLiteral("OEMImage"));
    // Both partner widgets stay hidden until FormShow finds a region.
    RegionLabel->hide();
    OEMImage->hide();
    root->addWidget(RegionLabel);
    root->addWidget(OEMImage);
    CloseButton = texts_.text(kTextClose, new QPushButton(this));
    root->addWidget(CloseButton, 0, Qt::AlignRight);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last, when the list holds the texts of every page and of the button.
    ApplyLanguageTexts();
}

void TAboutDlg::ApplyLanguageTexts() {
    texts_.apply();
}

void TAboutDlg::SelectEditionPage(int edition) {
    if (edition >= 0 && edition <= 2) OEMPageControl->setCurrentIndex(edition);
}

void TAboutDlg::showEvent(QShowEvent* event) {
    // Runs before the base handler, so pictures and partner block are up to date for this showing.
    FormShow();
    QDialog::showEvent(event);
}

void TAboutDlg::FormShow() {
    const std::array<bool, 4> shown = ui::aboutOutputPictures(ui::kOutputChannels);
    for (size_t i = 0; i < OutputImages.size(); ++i)
        OutputImages[i]->setVisible(shown[i]);
    const ui::OemInfo oem = ui::readOemInfo(ProgramOptions ? ProgramOptions->DirProgram : QString());
    RegionLabel->setVisible(!oem.region.isEmpty());
    OEMImage->setVisible(!oem.region.isEmpty());
    // Without a region the old text and logo may remain in the labels, which were hidden just
    // above.
    if (oem.region.isEmpty()) return;
    RegionLabel->setText(oem.region);
    // A logo file that cannot be loaded gives a null pixmap: the region still shows, with no
    // picture below it.
    OEMImage->setPixmap(QPixmap(oem.logoPath));
    OEMImage->setToolTip(oem.hint);
}

void TAboutDlg::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        accept();
    else
        QDialog::keyReleaseEvent(event);
}

TFontsMissingWin::TFontsMissingWin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FontsMissingWin"));
    texts_.add(language::caption(kTextMissingCaption, this));
    auto* root = new QVBoxLayout(this);
    auto* explanation = texts_.text(kTextMissingExplanation, new QLabel(this));
    explanation->setWordWrap(true);
    root->addWidget(explanation);
    root->addWidget(texts_.text(kTextMissingTrueType, new QLabel(this)));
    TTFontListBox = new QListWidget(this);
    root->addWidget(TTFontListBox);
    root->addWidget(texts_.text(kTextMissingEngraving, new QLabel(this)));
    EFFontListBox = new QListWidget(this);
    root->addWidget(EFFontListBox);
    OKButton = texts_.text(kTextOk, new QPushButton(this));
    root->addWidget(OKButton, 0, Qt::AlignRight);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    resize(480, 380);
    ApplyLanguageTexts();
}

void TFontsMissingWin::ApplyLanguageTexts() {
    texts_.apply();
}

// Both lists are emptied first, so a second call replaces the names instead of appending to them.
void TFontsMissingWin::setFonts(const model::MissingFonts& fonts) {
    TTFontListBox->clear();
    TTFontListBox->addItems(fonts.TrueType);
    EFFontListBox->clear();
    EFFontListBox->addItems(fonts.Engraving);
}

void TFontsMissingWin::showEvent(QShowEvent* event) {
    // The reader that shows the window still works: the pointer is normal
    // while the window stands and what it was afterwards.
    if (!cursorPushed_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    cursorPushed_ = true;
    QDialog::showEvent(event);
}

// OK, Escape and the close button all end here through accept or reject, which makes it the place
// to take the arrow off the stack. Clearing the flag keeps a repeated call from popping a cursor
// that someone else pushed, and lets a later showing push again.
void TFontsMissingWin::done(int result) {
    if (cursorPushed_) QApplication::restoreOverrideCursor();
    cursorPushed_ = false;
    QDialog::done(result);
}
