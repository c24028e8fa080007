/*
 * Shows the current job's plate in a window of its own by lending the ordinary drawing routine a
 * changed job and view for the length of one paint. FSPaintBoxPaint sets the job's flags, plate
 * size and ScreenFactors, draws, and puts them back, because the main drawing surface uses the
 * same objects. The window's closing routes, which are the button, a key or the window manager,
 * meet in CloseButtonClick, which also restores the main window's view.
 */
#include "ui/output/FullScreenPreview.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/surface/SurfaceRepaint.h"
#include "ui/surface/ToolStateMachine.h"

namespace ui {

namespace {

// Exchanges the plate's width and height while it lives.
class PlateTurn {
  public:
    // A null plate_ stands for an unturned job and makes both swaps do nothing. Otherwise a plate
    // of 300 by 100 is 100 by 300 until the destructor swaps it back, so the swap must run exactly
    // twice; copying is deleted for that reason.
    PlateTurn(TQVObject& plate, bool turned) : plate_(turned ? &plate : nullptr) { swap(); }
    ~PlateTurn() { swap(); }
    PlateTurn(const PlateTurn&) = delete;
    PlateTurn& operator=(const PlateTurn&) = delete;

  private:
    void swap() {
        if (plate_) std::swap(plate_->Width, plate_->Height);
    }
    TQVObject* plate_;
};

class PaintBox : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        FSPaintBoxPaint(painter, size());
    }
};

} // namespace

void FSPaintBoxPaint(QPainter& painter, QSize box) {
    if (OutputBusy || !CurrentJob || !ScreenFactors) return;
    TQVJob& job = *CurrentJob;
    TQVObject* plate = job.PlateObject();
    if (!plate) return;
    // A copy of the values, not of the pointer: ZoomToFit works on the shared view, which is
    // written back from here after drawing.
    const TScreenFactors view = *ScreenFactors;
    {
        // The guards live in a block of their own, so the plate size and then the flags are
        // restored before the view is.
        const render::FlagGuard<uint8_t> printView(job.PrintView, 1);
        const render::FlagGuard<uint8_t> frames(job.LayoutFlag, 0);
        const PlateTurn turn(*plate, job.LayoutType == 3 || job.LayoutType == 5);
        // Must come after the turn, so that the exchanged width and height are fitted into the
        // box.
        ZoomToFit(plate->Width, plate->Height, box);
        ZeichenflaecheRepaintObjects(painter, box, ToolSelect, TCanvasRole::FullScreenPreview);
    }
    *ScreenFactors = view;
}

// Qt::Window makes this a top-level window even when a parent is given; the parent then still owns
// it.
TFullScreenPreview::TFullScreenPreview(std::function<void()> showWholeDocument, QWidget* parent)
    : QWidget(parent, Qt::Window), showWholeDocument_(std::move(showWholeDocument)) {
    setObjectName(QStringLiteral("TFullScreenPreview"));
    FSPaintBox = new PaintBox(this);
    FSPaintBox->setObjectName(QStringLiteral("FSPaintBox"));
    CloseButton = new QPushButton(this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    connect(CloseButton, &QPushButton::clicked, this, &TFullScreenPreview::CloseButtonClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    // The stretch gives the drawing all height that the button row leaves.
    layout->addWidget(FSPaintBox, 1);
    layout->addLayout(buttons);
    ApplyLanguageTexts();
}

void TFullScreenPreview::ApplyLanguageTexts() {
    CloseButton->setText(GetLanguageText(kTextCloseButton));
}

void TFullScreenPreview::CloseButtonClick() {
    // Showing and rolling up are separate options, so the roll-up window can be rolled up without
    // being shown.
    if (ObjektSettings && ProgramOptions) {
        if (ProgramOptions->ShowObjPropWin) ObjektSettings->show();
        if (ProgramOptions->ObjPropWinUp) ObjektSettings->RollUp();
    }
    if (showWholeDocument_) showWholeDocument_();
    // close() leads to closeEvent, which would call this method again; the flag stops that second
    // pass. It is reset because the window is kept and closed again later.
    closing_ = true;
    close();
    closing_ = false;
}

void TFullScreenPreview::closeEvent(QCloseEvent* event) {
    // The window manager's close and close() bring the roll-up back as the button does.
    if (!closing_ && isVisible()) CloseButtonClick();
    QWidget::closeEvent(event);
}

void TFullScreenPreview::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // The press merely notes the key. Closing waits for the release, so that release still
        // arrives here and not at the window that gets the focus next.
        closingKeyDown_ = true;
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

void TFullScreenPreview::keyReleaseEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        // The exchange clears the note before closing, so one press closes once and the next
        // opening starts without it.
        if (std::exchange(closingKeyDown_, false)) CloseButtonClick();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

} // namespace ui
