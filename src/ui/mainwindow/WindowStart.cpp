/*
 * Fits the main window's inner rectangle into what the frame margins leave of the screen.
 */
#include "ui/mainwindow/WindowStart.h"

namespace ui {

QRect mainWindowStart(const QSize& wanted, const QRect& available, const QMargins& frame) {
    if (available.isEmpty()) return {};
    const QRect inside = available.marginsRemoved(frame);
    if (wanted.width() <= inside.width() && wanted.height() <= inside.height()) return {};
    // Width and height shrink separately: 1400x700 wanted in 1272x950 gives 1272x700.
    return QRect(inside.topLeft(), wanted.boundedTo(inside.size()));
}

} // namespace ui
