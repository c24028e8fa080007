/*
 * Paints the job, keeps the result as a picture and passes mouse events to the tool state machine.
 * Invalidate marks the picture stale, and the next paintEvent draws the job into canvas_ and shows
 * it with the drag feedback and node editor on top. updateFeedback leaves the mark alone, so a
 * drag needs only the kept picture. The global output flags decide whether a drawing may run; a
 * refused one leaves stale_ set so that a later paint tries again.
 */
#include "ui/surface/DrawingSurface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <utility>

#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/SelectionOverlay.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "ui/common/Globals.h"
#include "ui/surface/GraphGrid.h"
#include "ui/surface/NodeEditor.h"
#include "ui/surface/SurfaceRepaint.h"
#include "ui/surface/ToolStateMachine.h"

namespace ui {

namespace {

bool anySelected() {
    return CurrentSelection && CurrentSelection->SelectedObjectCount() > 0;
}

} // namespace

DrawingSurface::DrawingSurface(ToolStateMachine& tools, QWidget* parent) : QWidget(parent), tools_(tools) {
    setObjectName(QStringLiteral("Zeichenflaeche"));
    // Without tracking, move events would arrive only while a button is held, and the tools would
    // not see the pointer hover.
    setMouseTracking(true);
    // Qt then does not erase the widget before a paint, which lets paintEvent return early during
    // machine output and leave the old pixels standing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMinimumSize(200, 200);
    // A click on the drawing takes the keys away from the edit fields.
    setFocusPolicy(Qt::ClickFocus);
    HorizontalScrollBar = new QScrollBar(Qt::Horizontal, this);
    HorizontalScrollBar->setObjectName(QStringLiteral("HorizontalScrollBar"));
    VerticalScrollBar = new QScrollBar(Qt::Vertical, this);
    VerticalScrollBar->setObjectName(QStringLiteral("VerticalScrollBar"));
    for (QScrollBar* bar : {HorizontalScrollBar, VerticalScrollBar}) {
        bar->setRange(0, 100);
        bar->setCursor(Qt::ArrowCursor);
        bar->hide();
        bar->setEnabled(false);
    }
}

void DrawingSurface::placeScrollBars() {
    const int h = HorizontalScrollBar->sizeHint().height();
    const int w = VerticalScrollBar->sizeHint().width();
    // The bars leave the corner free. On a surface of 800 by 600 with bars 16 thick, the vertical
    // one covers x 784 to 800 down to y 584, the horizontal one x 0 to 784 below it.
    VerticalScrollBar->setGeometry(width() - w, 0, w, height() - h);
    HorizontalScrollBar->setGeometry(0, height() - h, VerticalScrollBar->x(), h);
}

void DrawingSurface::Invalidate() {
    stale_ = true;
    update();
}

void DrawingSurface::updateFeedback() {
    update();
}

void DrawingSurface::drawWhatWaited() {
    if (stale_) update();
}

void DrawingSurface::resizeEvent(QResizeEvent* event) {
    stale_ = true;
    placeScrollBars();
    QWidget::resizeEvent(event);
}

const QImage& DrawingSurface::canvas() {
    // Can leave canvas_ null, for instance before the first drawing or while an output runs, so
    // callers must expect a null image.
    keepPicture();
    return canvas_;
}

QImage DrawingSurface::unselectedCanvas() {
    const QImage& shown = canvas();
    if (!canvasSelection_ || shown.isNull()) return shown;
    render::FlagGuard<uint8_t> drawable(OutputBusy, uint8_t(0));
    QImage picture = blankPicture();
    // Uses drawJobOn and not drawCanvas, which would overwrite canvasSelection_ although canvas_
    // stays the same.
    drawJobOn(picture);
    return picture;
}

void DrawingSurface::drawNow() {
    // Nothing is drawn before the surface was first shown, nor when the picture is already
    // current. The other flags still refuse; only OutputBusy is overridden below.
    if (!drawnOnce_ || !(stale_ || canvas_.isNull()) || MachineOutputMode || MatrixPreviewMode || RepaintRunning)
        return;
    render::FlagGuard<uint8_t> drawable(OutputBusy, uint8_t(0));
    QImage picture = blankPicture();
    drawCanvas(picture);
    canvas_ = std::move(picture);
    stale_ = false;
    update();
}

void DrawingSurface::drawJob(QPainter& painter) {
    ZeichenflaecheRepaintObjects(painter, size(), tools_.GetToolInUse());
    // The grid goes over the objects and is left out while OutputBusy is set.
    if (!ProgramClosing && ProgramOptions && ProgramOptions->ShowGrid && !OutputBusy) {
        const TGraphGrid grid = currentEditorGrid(width(), height());
        grid.PaintGrid(painter, ProgramOptions->GridPointSize, windowsColor(ProgramOptions->ProgramColor));
    }
}

QImage DrawingSurface::blankPicture() const {
    const qreal ratio = devicePixelRatioF();
    // The picture is sized in device pixels: 800 by 600 at ratio 1.5 gives 1200 by 900. With the
    // ratio set on it, painters still use the 800 by 600 coordinates. Its pixels are undefined
    // until drawJobOn fills them.
    QImage picture(size() * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

void DrawingSurface::drawJobOn(QImage& picture) {
    picture.fill(Qt::white);
    QPainter painter(&picture);
    drawJob(painter);
}

void DrawingSurface::drawCanvas(QImage& picture) {
    drawJobOn(picture);
    canvasSelection_ = anySelected();
}

void DrawingSurface::keepPicture() {
    // stale_ is not touched by this function, so a repaint asked for earlier still takes place.
    if (!canvas_.isNull() || !drawnOnce_ || MachineOutputMode || OutputBusy) return;
    QImage picture = blankPicture();
    drawCanvas(picture);
    canvas_ = std::move(picture);
}

void DrawingSurface::paintEvent(QPaintEvent* event) {
    // Machine output builds geometry meanwhile: the surface stays as it was.
    if (MachineOutputMode) return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (canvas_.isNull() && !drawnOnce_ && stale_ && !OutputBusy && !MatrixPreviewMode &&
        event->rect().contains(rect())) {
        // The first drawing goes straight to the screen: its picture is fresh
        // memory the window's first showing need not wait for. The picture is
        // made at the next paint or when first asked for. Not for the matrix
        // preview, whose drawing handles events meanwhile.
        QPainter painter(this);
        // As a painter on a picture starts.
        painter.setPen(QPen());
        painter.setBrush(QBrush());
        painter.setFont(QFont());
        painter.setBackground(Qt::white);
        painter.setLayoutDirection(Qt::LayoutDirectionAuto);
        painter.fillRect(rect(), Qt::white);
        drawJob(painter);
        // Only one painter may be active on a widget at a time, so this one ends before the
        // signal's receivers run and the overlay painter starts.
        painter.end();
        stale_ = false;
        drawnOnce_ = true;
        emit viewPainted();
        QPainter overlay(this);
        drawOverlay(overlay);
        return;
    }
    // The size test also catches the null canvas left by the first drawing, as well as a changed
    // pixel ratio.
    if (stale_ || canvas_.size() != pixels) {
        // Drawn over the last picture where it may be: a new picture of the
        // whole surface is fresh memory, whose pages every repaint paid for.
        const bool over = !OutputBusy && canvas_.size() == pixels && canvas_.devicePixelRatio() == ratio &&
                          canvas_.format() == QImage::Format_RGB32;
        QImage fresh;
        // While OutputBusy is set the drawing goes to a separate picture, because drawJobOn fills
        // with white first and would wipe the kept one.
        if (!over) fresh = blankPicture();
        QImage& next = over ? canvas_ : fresh;
        // drawCanvas overwrites the flag even if its picture is then dropped; the old value is
        // needed to match the canvas that stays.
        const bool wasSelection = canvasSelection_;
        drawCanvas(next);
        // A refused picture leaves the canvas as it was.
        if (!over && OutputBusy && !canvas_.isNull()) canvasSelection_ = wasSelection;
        // A repaint refused while another one or an output runs keeps the last drawing.
        if (!OutputBusy || canvas_.isNull()) {
            if (!over) canvas_ = std::move(fresh);
            stale_ = false;
        }
        emit viewPainted();
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), canvas_);
    drawOverlay(painter);
}

void DrawingSurface::drawOverlay(QPainter& painter) {
    // The overlay is painted on the widget and not into canvas_, so the next paint removes old
    // feedback simply by showing the picture again.
    const ToolStateMachine::Feedback feedback = tools_.DragFeedback();
    if (feedback.visible) {
        if (feedback.shape == ToolStateMachine::Feedback::Frame) {
            model::paintDragFrame(painter, feedback.frame, feedback.dashed);
        } else {
            // Width 0 is a cosmetic pen, one pixel wide under any scaling.
            painter.setPen(QPen(Qt::blue, 0));
            painter.setBrush(Qt::NoBrush);
            if (feedback.shape == ToolStateMachine::Feedback::Ellipse)
                painter.drawEllipse(feedback.frame);
            else
                painter.drawPolyline(feedback.path);
        }
    }
    if (const TQuorvelEditor* editor = tools_.NodeEditor()) editor->Paint(painter);
}

void DrawingSurface::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    tools_.MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void DrawingSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Passes the buttons held down, as a move event has no single button that caused it; press and
    // release pass button() instead.
    tools_.MouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    tools_.MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

} // namespace ui
