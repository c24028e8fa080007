/*
 * Lets the user shift the printed area with two sliders, two number fields and a preview, and
 * stores the result in the current job. The slider positions are the only working state: a typed
 * number is passed to its slider, and a moved slider rewrites both fields and repaints the
 * preview. EditJobPrinterOffsets fills the dialog from the job, runs it modally through Execute
 * and copies the values back only after OK.
 */
#include "printing/dialogs/PrinterXYOffsetDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "printing/dialogs/DialogButtons.h"
#include "printing/PrinterCorrections.h"
#include "printing/PrintingTextIds.h"

namespace {

// Keeps pointers to the sliders instead of values and reads their positions while painting, so
// update() is enough to show a new shift. It does not own them; both must outlive the last paint.
class OffsetPreview : public QWidget {
  public:
    OffsetPreview(const QSlider* x, const QSlider* y, QWidget* parent) : QWidget(parent), x_(x), y_(y) {
        setMinimumSize(160, 120);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        printing::drawOffsetPreview(painter, rect(), x_->value(), y_->value());
    }

  private:
    const QSlider* x_;
    const QSlider* y_;
};

QSlider* trackBar(Qt::Orientation orientation, QWidget* parent) {
    auto* bar = new QSlider(orientation, parent);
    bar->setRange(-printing::kMaxPrinterOffset, printing::kMaxPrinterOffset);
    bar->setTickInterval(200);
    bar->setTickPosition(QSlider::TicksBothSides);
    bar->setValue(0);
    // Negative shifts (up) at the top, as the picture moves.
    if (orientation == Qt::Vertical) bar->setInvertedAppearance(true);
    return bar;
}

} // namespace

// Members are initialised in the order of the class declaration, where both sliders stand before
// PrevPaintBox. Moving them behind it would hand the preview pointers that are not set yet.
TPrinterXYOffsetDlg::TPrinterXYOffsetDlg(QWidget* parent)
    : QDialog(parent), XTrackBar(trackBar(Qt::Horizontal, this)), YTrackBar(trackBar(Qt::Vertical, this)),
      XEdit(new QLineEdit(this)), YEdit(new QLineEdit(this)),
      PrevPaintBox(new OffsetPreview(XTrackBar, YTrackBar, this)), ResetButton(new QPushButton(this)),
      OKButton(new QPushButton(this)), CancelButton(new QPushButton(this)), label1_(new QLabel(this)),
      label2_(new QLabel(this)) {
    auto* grid = new QGridLayout;
    grid->addWidget(PrevPaintBox, 0, 0);
    grid->addWidget(YTrackBar, 0, 1);
    grid->addWidget(XTrackBar, 1, 0);
    auto* edits = new QGridLayout;
    edits->addWidget(label1_, 0, 0);
    edits->addWidget(XEdit, 0, 1);
    edits->addWidget(new QLabel(QStringLiteral("mm"), this), 0, 2);
    edits->addWidget(label2_, 1, 0);
    edits->addWidget(YEdit, 1, 1);
    edits->addWidget(new QLabel(QStringLiteral("mm"), this), 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(edits);
    layout->addLayout(printing::buttonRow({ResetButton}, {OKButton, CancelButton}));
    OKButton->setDefault(true);

    connect(XTrackBar, &QSlider::valueChanged, this, &TPrinterXYOffsetDlg::showPositions);
    connect(YTrackBar, &QSlider::valueChanged, this, &TPrinterXYOffsetDlg::showPositions);
    // editingFinished comes on Enter or loss of focus, not on each key, so a half-typed number
    // does not move the slider.
    connect(XEdit, &QLineEdit::editingFinished, this, &TPrinterXYOffsetDlg::XEditExit);
    connect(YEdit, &QLineEdit::editingFinished, this, &TPrinterXYOffsetDlg::YEditExit);
    connect(ResetButton, &QPushButton::clicked, this, &TPrinterXYOffsetDlg::ResetButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguageTexts();
    showPositions();
}

void TPrinterXYOffsetDlg::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(printing::kTextOffsetCaption));
    ResetButton->setText(GetLanguageText(printing::kTextOffsetReset));
    label1_->setText(GetLanguageText(printing::kTextOffsetHorizontal));
    label2_->setText(GetLanguageText(printing::kTextOffsetVertical));
    OKButton->setText(GetLanguageText(printing::kTextOk));
    CancelButton->setText(GetLanguageText(printing::kTextCancel));
}

bool TPrinterXYOffsetDlg::Execute() {
    XTrackBar->setValue(printing::clampOffset(XOffset));
    YTrackBar->setValue(printing::clampOffset(YOffset));
    showPositions();
    const bool ok = exec() == QDialog::Accepted;
    // Taken over after Cancel as well, so a caller must ignore both values when the result is
    // false.
    XOffset = XTrackBar->value();
    YOffset = YTrackBar->value();
    return ok;
}

// Safe from loops: setText does not emit editingFinished, so refilling the fields does not call
// the exit handlers again.
void TPrinterXYOffsetDlg::showPositions() {
    const QString format = model::unitNumberFormat();
    XEdit->setText(printing::shownOffset(XTrackBar->value(), format));
    YEdit->setText(printing::shownOffset(YTrackBar->value(), format));
    PrevPaintBox->update();
}

void TPrinterXYOffsetDlg::XEditExit() {
    // Text that gives no number leaves the slider alone, and showPositions then puts the old
    // position back in the field. The call is also needed when the number equals the position,
    // because setValue emits nothing without a change and the typed form would stay.
    if (const auto v = printing::typedOffset(XEdit->text())) XTrackBar->setValue(*v);
    showPositions();
}

void TPrinterXYOffsetDlg::YEditExit() {
    if (const auto v = printing::typedOffset(YEdit->text())) YTrackBar->setValue(*v);
    showPositions();
}

void TPrinterXYOffsetDlg::ResetButtonClick() {
    XTrackBar->setValue(0);
    YTrackBar->setValue(0);
}

bool EditJobPrinterOffsets(QWidget* parent) {
    // True means that OK was pressed, even with unchanged values; without a job no window opens.
    if (!CurrentJob) return false;
    TPrinterXYOffsetDlg dialog(parent);
    dialog.XOffset = CurrentJob->PrintLayout.PrinterOffsetX;
    dialog.YOffset = CurrentJob->PrintLayout.PrinterOffsetY;
    if (!dialog.Execute()) return false;
    CurrentJob->PrintLayout.PrinterOffsetX = dialog.XOffset;
    CurrentJob->PrintLayout.PrinterOffsetY = dialog.YOffset;
    return true;
}
