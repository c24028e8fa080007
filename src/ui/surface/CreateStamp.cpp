/*
 * Lets the user pick a slope with a slider and runs the stamp relief with it. The slider is the
 * source of the value: each change goes to the label and to a static that outlives the dialog, and
 * the stamp button passes the slider's value to import::CreateStampOnTarget. The dialog stays open
 * after a run, so several can follow one another.
 */
#include "ui/surface/CreateStamp.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "import/BitmapTools.h"

namespace {

enum : uint32_t {
    kTextCaption = 52400,
    kTextStamp = 52401,
    kTextSlope = 52402,
    kTextSteep = 52403,
    kTextFlat = 52404,
    kTextMakeStamp = 52405,
    kTextClose = 52406,
};

// The slope is kept from one showing to the next.
int& keptSlope() {
    // Starts at 10 in each run of the program; the reference returned lets Stamp_ResChange
    // overwrite it.
    static int slope = 10;
    return slope;
}

} // namespace

TCreateStamp::TCreateStamp(std::function<void()> repaint, QWidget* parent)
    : QDialog(parent), repaint_(std::move(repaint)) {
    texts_.add(language::caption(kTextCaption, this));
    auto* layout = new QVBoxLayout(this);
    auto* box = texts_.title(kTextStamp, new QGroupBox);
    auto* grid = new QGridLayout(box);
    Steigung = new QLabel;
    Stamp_Res = new QSlider(Qt::Horizontal);
    // Slope 0 would have no step: the ramp starts at 1, which changes nothing.
    Stamp_Res->setRange(1, 100);
    Stamp_Res->setTickInterval(10);
    Stamp_Res->setTickPosition(QSlider::TicksBelow);
    // Set before valueChanged is connected, so Stamp_ResChange does not run here; the FormShow
    // call at the end of the constructor fills the label instead.
    Stamp_Res->setValue(keptSlope());
    grid->addWidget(texts_.text(kTextSlope, new QLabel), 0, 0);
    grid->addWidget(Steigung, 0, 1);
    grid->addWidget(texts_.text(kTextSteep, new QLabel), 1, 0);
    grid->addWidget(Stamp_Res, 1, 1);
    grid->addWidget(texts_.text(kTextFlat, new QLabel), 1, 2);
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    Stamp_Button = texts_.text(kTextMakeStamp, new QPushButton);
    Button1 = texts_.text(kTextClose, new QPushButton);
    buttons->addWidget(Stamp_Button);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    connect(Stamp_Res, &QSlider::valueChanged, this, [this] { Stamp_ResChange(); });
    connect(Stamp_Button, &QPushButton::clicked, this, [this] { Stamp_ButtonClick(); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguageTexts();
    FormShow();
}

void TCreateStamp::ApplyLanguageTexts() {
    texts_.apply();
}

void TCreateStamp::FormShow() {
    Steigung->setText(QString::number(Stamp_Res->value()));
}

void TCreateStamp::Stamp_ResChange() {
    keptSlope() = Stamp_Res->value();
    Steigung->setText(QString::number(Stamp_Res->value()));
}

void TCreateStamp::Stamp_ButtonClick() {
    // Override cursors form a stack in Qt, so this call needs exactly one restoreOverrideCursor,
    // made after the repaint so that the wait cursor covers both steps.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool changed = import::CreateStampOnTarget(Stamp_Res->value());
    // An empty repaint_ is allowed and skipped, as calling an empty std::function throws.
    if (changed && repaint_) repaint_();
    QApplication::restoreOverrideCursor();
}
