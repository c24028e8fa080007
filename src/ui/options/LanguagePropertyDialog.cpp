/*
 * Lets the user pick the program's language and makes the choice effective at once. SelectLanguage
 * presets the radio buttons from the stored option, runs the dialog and hands the checked buttons
 * to LanguageChoiceLogic, which writes the option and calls back into ApplyLanguage. ApplyLanguage
 * fills the steps that need windows from the main window's hooks, passes them to ui::applyLanguage
 * and then refreshes the information bars. The flags beside the buttons are painted in code, by
 * button position.
 */
#include "ui/options/LanguagePropertyDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/Globals.h"
#include "ui/options/LanguageChoice.h"

// May be null: ApplyLanguage tests it before setting the title, so a language can be applied
// without the dialog.
TLanguagePropertyDialog* LanguagePropertyDialog = nullptr;

namespace {

constexpr uint32_t kTextPage = 24500;
constexpr uint32_t kTextOk = 178;
constexpr uint32_t kTextCancel = 179;
constexpr uint32_t kTextMessageCaption = 51;
constexpr QSize kFlagSize(24, 16);

// Horizontal or vertical bands of equal size.
void bands(QPainter& p, std::initializer_list<QColor> colours, bool vertical) {
    const int n = int(colours.size());
    int i = 0;
    for (const QColor& c : colours) {
        // Each band runs from one rounded edge to the next, so rounding leaves neither gap nor
        // overlap. Three bands over 16 pixels have their edges at 0, 5, 10 and 16 and are 5, 5 and
        // 6 high.
        const QRect r =
            vertical ? QRect(kFlagSize.width() * i / n, 0,
                             kFlagSize.width() * (i + 1) / n - kFlagSize.width() * i / n, kFlagSize.height())
                     : QRect(0, kFlagSize.height() * i / n, kFlagSize.width(),
                             kFlagSize.height() * (i + 1) / n - kFlagSize.height() * i / n);
        p.fillRect(r, c);
        ++i;
    }
}

// A cross set towards the hoist, as the Nordic flags have it.
void nordicCross(QPainter& p, const QColor& field, const QColor& cross, int width) {
    // The vertical bar starts at x = 7 of 24, left of the middle; the horizontal one is centred. A
    // width of 4 fills rows 6 to 9, a width of 3 rows 6 to 8.
    p.fillRect(QRect(QPoint(0, 0), kFlagSize), field);
    p.fillRect(QRect(7, 0, width, kFlagSize.height()), cross);
    p.fillRect(QRect(0, (kFlagSize.height() - width) / 2, kFlagSize.width(), width), cross);
}

// The small picture beside each language's button, drawn here.
QPixmap flagPicture(int button) {
    // The argument is the position in languageButtons(), not a language index: positions 8 and 9
    // have pictures although they choose no language.
    QPixmap pixmap(kFlagSize);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    const QColor red(200, 16, 46), blue(0, 36, 125), white(Qt::white), black(Qt::black);
    switch (button) {
    case 0: { // English
        p.fillRect(pixmap.rect(), blue);
        p.setRenderHint(QPainter::Antialiasing);
        // Painted from back to front: white diagonals, thinner red ones on them, then the upright
        // cross, white before red. Another order would hide the narrower strokes.
        p.setPen(QPen(white, 4));
        p.drawLine(0, 0, kFlagSize.width(), kFlagSize.height());
        p.drawLine(0, kFlagSize.height(), kFlagSize.width(), 0);
        p.setPen(QPen(red, 1.5));
        p.drawLine(0, 0, kFlagSize.width(), kFlagSize.height());
        p.drawLine(0, kFlagSize.height(), kFlagSize.width(), 0);
        // The upright cross lies on whole pixels and needs no smoothing.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(9, 0, 6, kFlagSize.height()), white);
        p.fillRect(QRect(0, 5, kFlagSize.width(), 6), white);
        p.fillRect(QRect(10, 0, 4, kFlagSize.height()), red);
        p.fillRect(QRect(0, 6, kFlagSize.width(), 4), red);
        break;
    }
    case 1: // German
        bands(p, {black, QColor(221, 0, 0), QColor(255, 206, 0)}, false);
        break;
    case 2: // Dutch
        bands(p, {QColor(174, 28, 40), white, QColor(33, 70, 139)}, false);
        break;
    case 3: // Polish
        bands(p, {white, QColor(220, 20, 60)}, false);
        break;
    case 4: // French
        bands(p, {QColor(0, 35, 149), white, QColor(237, 41, 57)}, true);
        break;
    case 5: // Italian
        bands(p, {QColor(0, 146, 70), white, QColor(206, 43, 55)}, true);
        break;
    case 6: // Swedish
        nordicCross(p, QColor(0, 106, 167), QColor(254, 204, 0), 4);
        break;
    case 7: // Danish
        nordicCross(p, QColor(198, 12, 48), white, 3);
        break;
    case 8: // Spain
        // Red fills the picture and yellow covers rows 4 to 11, leaving 4 rows of red above and
        // below.
        p.fillRect(pixmap.rect(), QColor(170, 21, 27));
        p.fillRect(QRect(0, 4, kFlagSize.width(), 8), QColor(241, 191, 0));
        break;
    default: { // English (USA)
        // Eight stripes of 2 pixels make up the height of 16, the even ones red.
        for (int i = 0; i < 8; ++i)
            p.fillRect(QRect(0, i * 2, kFlagSize.width(), 2), i % 2 ? white : QColor(178, 34, 52));
        p.fillRect(QRect(0, 0, 10, 8), QColor(60, 59, 110));
        p.setPen(white);
        // Nine dots: x is 2, 5 and 8, y is 1, 4 and 7.
        for (int x = 2; x < 10; x += 3)
            for (int y = 1; y < 8; y += 3)
                p.drawPoint(x, y);
        break;
    }
    }
    p.setPen(QColor(96, 96, 96));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the -1;
    // otherwise the right and bottom edges would fall outside the picture.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

} // namespace

TLanguagePropertyDialog::TLanguagePropertyDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LanguagePropertyDialog"));
    // This title stands until ApplyLanguage sets the caption of the language in force;
    // ApplyLanguageTexts does not touch it.
    setWindowTitle(QStringLiteral("Sprache"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    PageControl = new QTabWidget(this);
    TabSheet1 = new QWidget(PageControl);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl->addTab(TabSheet1, QStringLiteral("Einstellungen"));
    auto* grid = new QGridLayout(TabSheet1);
    const auto buttons = ui::languageButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* picture = new QLabel(TabSheet1);
        picture->setPixmap(flagPicture(int(i)));
        picture->setEnabled(buttons[i].enabled);
        auto* button = new QRadioButton(QString::fromUtf16(buttons[i].caption), TabSheet1);
        button->setObjectName(QString::fromLatin1(buttons[i].name));
        button->setEnabled(buttons[i].enabled);
        // Buttons keeps the order of languageButtons(), which SelectLanguage relies on. The array
        // has ten places, so a longer table needs a larger array.
        Buttons[i] = button;
        // Two columns: the eight languages of the program, then the two without a file.
        const int row = int(i % 5), column = int(i / 5) * 2;
        // A picture and its button take neighbouring grid columns: position 7 gets row 2, with the
        // picture in column 2 and the button in column 3.
        grid->addWidget(picture, row, column);
        grid->addWidget(button, row, column + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKButton);
    row->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(row);
    ApplyLanguageTexts();
    // The size is fixed after the texts are set, so that it is measured with them. A later change
    // of language does not measure again.
    setFixedSize(sizeHint().expandedTo(QSize(340, 230)));
}

void TLanguagePropertyDialog::ApplyLanguageTexts() {
    language::applyFormTexts({language::page(kTextPage, PageControl, 0), language::text(kTextOk, OKButton),
                              language::text(kTextCancel, CancelButton)});
}

void TLanguagePropertyDialog::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// Without options there is nothing to preset or store, so the dialog is not shown. Cancelling also
// returns false and leaves the option and the job untouched.
bool TLanguagePropertyDialog::SelectLanguage() {
    if (!ProgramOptions) return false;
    ui::LanguageChoiceLogic logic(*ProgramOptions, CurrentJob);
    const int selected = logic.buttonToSelect();
    // Exclusive radio buttons cannot all be cleared while exclusive.
    for (QRadioButton* b : Buttons)
        b->setAutoExclusive(false);
    // The two entries without a language carry -1, the same value that means no selection. Without
    // the test for selected >= 0 both would be checked in that case.
    for (size_t i = 0; i < Buttons.size(); ++i)
        Buttons[i]->setChecked(ui::languageButtons()[i].language == selected && selected >= 0);
    for (QRadioButton* b : Buttons)
        b->setAutoExclusive(true);
    if (exec() != QDialog::Accepted) return false;
    // Position i goes to accept as language index i, so the first eight buttons must stand in
    // index order. The last two choose no language and are left out.
    std::array<bool, 8> checked{};
    for (size_t i = 0; i < checked.size(); ++i)
        checked[i] = Buttons[i]->isChecked();
    // Taken before accept, which writes through its reference to these same options.
    const int before = ProgramOptions->Language;
    logic.accept(checked, [] { ApplyLanguage(); });
    // Comes after accept, so the note is already looked up in the new language; choosing the same
    // language again shows no note.
    if (ProgramOptions->Language != before)
        platform::prompts().message(ui::languageStoredNote(), GetLanguageText(kTextMessageCaption),
                                    platform::PromptIcon::Information, platform::PromptButtons::Ok);
    return true;
}

void ApplyLanguage() {
    ui::LanguageApplySteps steps;
    steps.setDialogCaption = [](const QString& caption) {
        if (LanguagePropertyDialog) LanguagePropertyDialog->setWindowTitle(caption);
    };
    // A hook that is not installed leaves its step empty, and ui::applyLanguage skips an empty
    // step.
    steps.setSpellUiLanguage = ui::mainWindowHooks().spellUiLanguage;
    steps.recaptionForms = ui::mainWindowHooks().recaptionForms;
    // Without options the language already in force is applied again.
    ui::applyLanguage(ProgramOptions ? ProgramOptions->Language : language::languageIndex(), CurrentJob,
                      steps);
    // The information bars show the job's name and lines, which the change may have renamed.
    if (CurrentJob) {
        // Must follow ui::applyLanguage, which changes the job's name and lines; earlier, the bars
        // would show the old words.
        ui::callHook(ui::mainWindowHooks().updatePlateInfo);
        ui::callHook(ui::mainWindowHooks().updateObjectInfo);
    }
}
