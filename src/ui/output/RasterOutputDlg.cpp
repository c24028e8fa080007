/*
 * Builds a small non-modal window that takes one number, the scale, and hands it to the raster
 * HPGL output. The create button parses the text, and only a valid number leads on to the output
 * and then to the callback given at construction. The window stays open afterwards, so several
 * outputs can follow one another with different scales.
 */
#include "ui/output/RasterOutputDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Numbers.h"
#include "language/FormTexts.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "printing/RasterHpgl.h"

namespace ui {

namespace {
constexpr uint32_t kTextCaption = 42203;
constexpr uint32_t kTextConversion = 42214;
constexpr uint32_t kTextPoints = 42215;
constexpr uint32_t kTextCreate = 42216;
constexpr uint32_t kTextClose = 42217;
constexpr uint32_t kTextNotANumber = 42059;
} // namespace

TRasterOutputDlg::TRasterOutputDlg(std::function<void()> afterOutput, QWidget* parent)
    : QDialog(parent), afterOutput_(std::move(afterOutput)) {
    setObjectName(QStringLiteral("RasterOutputDlg"));
    texts_.add(language::caption(kTextCaption, this));
    setModal(false);
    ScaleMMPTEdit = new QLineEdit(core::formatFixed(0.1, 1), this);
    ScaleMMPTEdit->setObjectName(QStringLiteral("ScaleMMPTEdit"));
    Button2 = texts_.text(kTextCreate, new QPushButton(this));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = texts_.text(kTextClose, new QPushButton(this));
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(texts_.text(kTextConversion, new QLabel(this)), 0, 0);
    layout->addWidget(ScaleMMPTEdit, 0, 1);
    layout->addWidget(texts_.text(kTextPoints, new QLabel(this)), 0, 2);
    layout->addWidget(Button2, 1, 1);
    layout->addWidget(Button1, 1, 2);
    connect(Button2, &QPushButton::clicked, this, &TRasterOutputDlg::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
    // Comes last because each caption is registered with texts_ while its widget is built, and
    // apply can reach only what is registered by then.
    ApplyLanguageTexts();
}

void TRasterOutputDlg::ApplyLanguageTexts() {
    texts_.apply();
}

void TRasterOutputDlg::Button2Click() {
    // The number is the transform's scale itself: pixels per 1/100 mm (0.1 = 10 per millimetre).
    const std::optional<double> scale = core::parseLocaleDouble(ScaleMMPTEdit->text());
    // Text that cannot be parsed ends the click here: nothing is written and afterOutput_ does not
    // run.
    if (!scale) {
        platform::showMessage(GetLanguageText(kTextNotANumber).arg(ScaleMMPTEdit->text()), windowTitle(),
                              platform::PromptIcon::Warning);
        return;
    }
    // Override cursors are stacked, so this call needs exactly one restore; a return added between
    // the two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    printing::RasterHpglOutput(*scale);
    QApplication::restoreOverrideCursor();
    if (afterOutput_) afterOutput_();
}

} // namespace ui
