/*
 * Draws the job objects into a cached image and copies that image to the widget, with the tool's
 * drag frame on top. Invalidate() marks the image stale and so forces a redraw of the objects,
 * while updateFeedback() repaints from the cache, which keeps dragging cheap. Mouse events go on
 * to the tool state machine in widget coordinates.
 */
#include "ui/DrawingSurface.h"

#include <QMouseEvent>
#include <QPainter>

#include "model/SelectionOverlay.h"
#include "render/EngineState.h"
#include "ui/SurfaceRepaint.h"
#include "ui/ToolStateMachine.h"

namespace ui {

DrawingSurface::DrawingSurface(ToolStateMachine& tools, QWidget* parent) : QWidget(parent), tools_(tools) {
    setObjectName(QStringLiteral("Zeichenflaeche"));
    // Moves must also reach the tools while no button is held.
    setMouseTracking(true);
    // Qt does not clear the background first, which lets paintEvent() return early and leave the
    // old picture standing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMinimumSize(200, 200);
}

void DrawingSurface::Invalidate() {
    stale_ = true;
    update();
}

void DrawingSurface::updateFeedback() {
    update();
}

void DrawingSurface::resizeEvent(QResizeEvent* event) {
    stale_ = true;
    QWidget::resizeEvent(event);
}

void DrawingSurface::paintEvent(QPaintEvent*) {
    // Machine output builds geometry meanwhile: the surface stays as it was.
    if (MachineOutputMode) return;
    const qreal ratio = devicePixelRatioF();
    // The cache is in device pixels: 400 x 300 at ratio 1.5 needs 600 x 450. A changed ratio
    // therefore also fails the size test below and rebuilds it.
    const QSize pixels = size() * ratio;
    if (stale_ || canvas_.size() != pixels) {
        QImage next(pixels, QImage::Format_RGB32);
        next.setDevicePixelRatio(ratio);
        next.fill(Qt::white);
        QPainter painter(&next);
        ZeichenflaecheRepaintObjects(painter, size(), tools_.GetToolInUse());
        painter.end();
        // A repaint refused while another one or an output runs keeps the last drawing.
        if (!OutputBusy || canvas_.isNull()) {
            // If this is skipped, stale_ stays set and the next paint tries again. An empty cache
            // is filled in any case, so there is something to draw.
            canvas_ = next;
            stale_ = false;
        }
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), canvas_);
    const ToolStateMachine::Feedback feedback = tools_.DragFeedback();
    if (feedback.visible) model::paintDragFrame(painter, feedback.frame, feedback.dashed);
}

void DrawingSurface::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    tools_.MouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void DrawingSurface::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    tools_.MouseMove(event->buttons(), event->modifiers(), p.x(), p.y());
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    tools_.MouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

} // namespace ui
