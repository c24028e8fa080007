#pragma once
// The automatic roll-up of the object-properties window: the pointer over the
// caption strip opens the window and starts the delay; each timer tick rolls
// it up unless the pointer is inside or one of its edits has the focus.
#include <QPoint>
#include <QRect>
#include <cstdint>

namespace ui {

// The timer the window ticks by; tests drive a fake.
class RollUpTimer {
  public:
    virtual ~RollUpTimer() = default;
    virtual void start(int32_t milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class AutoRollUp {
  public:
    explicit AutoRollUp(RollUpTimer& timer) : timer_(timer) {}

    // The pointer moved over the caption strip; true when the window opens.
    bool pointerOverCaption(bool optionOn, int32_t delay);
    // A timer tick; true when the window rolls up now (the timer then stops).
    bool tick(bool optionOn, bool pointerInside, bool editHasFocus);

    // The window's outer rectangle with its right and bottom edges included.
    static bool pointerInside(QPoint pointer, const QRect& frame);

  private:
    RollUpTimer& timer_;
};

} // namespace ui
