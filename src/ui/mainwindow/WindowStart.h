#pragma once
// Where the main window first opens: at the size it is built with where that
// fits the screen's available area with a window frame around it, else at
// the top left of that area, as large as fits, so that no toolbar end, status
// band or dialog centred over it lies off the screen.
#include <QMargins>
#include <QRect>

namespace ui {

// What a window frame may add around the inner rectangle before the window
// manager has told its real size.
constexpr QMargins kFrameAllowance{4, 30, 4, 4};

// The inner rectangle of the main window's first showing; empty where the size
// it wants fits: the window manager places it as it is. wanted: the inner size;
// available: the screen's available area (empty: no bounds).
QRect mainWindowStart(const QSize& wanted, const QRect& available, const QMargins& frame = kFrameAllowance);

} // namespace ui
