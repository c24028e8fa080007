#pragma once
// Drag feedback of the drawing surface, painted as an overlay in the
// surface's paint handler (never drawn onto the surface in XOR).
#include <QRect>

class QPainter;
class TMarkObj;

namespace model {

// The selection box in surface pixels under the current ScreenFactors.
QRect selectionBoxOnScreen(const TMarkObj& selection);

// A rubber band or a dragged frame between two corners in surface pixels:
// dashed for a band and a grip drag, solid for a move. It stays visible on
// every background.
void paintDragFrame(QPainter& painter, const QRect& frame, bool dashed);

} // namespace model
