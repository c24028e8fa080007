/*
 * Turns the selection's bounds into surface pixels and paints the two-coloured frame shown while
 * dragging.
 */
#include "model/SelectionOverlay.h"

#include <QPainter>

#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ScreenFactors.h"

namespace model {

QRect selectionBoxOnScreen(const TMarkObj& selection) {
    const int32_t offsetX = ScreenFactors ? ScreenFactors->OffsetX : 0;
    const int32_t offsetY = ScreenFactors ? ScreenFactors->OffsetY : 0;
    const QPoint topLeft(WorldToScreen(selection.MinX) + offsetX, WorldToScreen(selection.MinY) + offsetY);
    const QPoint bottomRight(WorldToScreen(selection.MaxX) + offsetX,
                             WorldToScreen(selection.MaxY) + offsetY);
    // QRect counts both corners as inside, so edges at 10 and 30 make a width of 21.
    return QRect(topLeft, bottomRight);
}

void paintDragFrame(QPainter& painter, const QRect& frame, bool dashed) {
    // A drag to the left or upwards gives swapped corners.
    const QRect r = frame.normalized();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Light under dark, as an inverted line would show on any surface.
    painter.setPen(QPen(Qt::white, 0, Qt::SolidLine));
    painter.drawRect(r);
    // With dashes, the white line beneath fills the gaps.
    painter.setPen(QPen(Qt::black, 0, dashed ? Qt::DashLine : Qt::SolidLine));
    painter.drawRect(r);
    painter.restore();
}

} // namespace model
