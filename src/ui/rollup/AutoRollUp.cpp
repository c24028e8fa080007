#include "ui/rollup/AutoRollUp.h"

#include <algorithm>

namespace ui {

bool AutoRollUp::pointerOverCaption(bool optionOn, int32_t delay) {
    if (!optionOn) return false;
    // A delay of 0 would tick on every pass of the event loop.
    timer_.start(std::max<int32_t>(delay, 1));
    return true;
}

bool AutoRollUp::tick(bool optionOn, bool pointerInside, bool editHasFocus) {
    if (!optionOn || pointerInside || editHasFocus) return false;
    timer_.stop();
    return true;
}

bool AutoRollUp::pointerInside(QPoint pointer, const QRect& frame) {
    return frame.left() <= pointer.x() && pointer.x() <= frame.left() + frame.width() &&
           frame.top() <= pointer.y() && pointer.y() <= frame.top() + frame.height();
}

} // namespace ui
