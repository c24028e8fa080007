#pragma once
// How the view of the drawing surface changes: the whole-page view, the zoom
// window, all objects at maximum, stepping back through the pushed views and
// scrolling a zoomed view. Works on the global ScreenFactors; the window
// copies the scroll-bar state from here after each command.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <vector>

namespace ui {

class ZoomView {
  public:
    // One pushed view; the scale is kept as it was, so that a step back restores it exactly.
    struct Entry {
        int32_t OffsetX = 0;
        int32_t OffsetY = 0;
        double Scale = 0.0;
        int32_t HScrollPosition = 0;
        int32_t VScrollPosition = 0;
        int32_t HLargeChange = 0;
        int32_t VLargeChange = 0;
    };

    const std::vector<Entry>& ZoomStack() const { return stack_; }
    bool Zoomed() const { return !stack_.empty(); }

    // Scroll bars: shown while a zoom window is in effect; positions 0..100.
    bool ScrollBarsShown = false;
    int32_t HScrollPosition = 0;
    int32_t VScrollPosition = 0;
    int32_t HLargeChange = 10;
    int32_t VLargeChange = 10;

    // press and release in surface pixels; world the same rectangle in plate
    // units (through the snap grid when it snaps). False when nothing changed.
    bool ApplyZoomWindow(QPoint press, QPoint release, const QRect& world, QSize surface, int32_t plateWidth,
                         int32_t plateHeight);
    // False with nothing to step back to.
    bool ZoomBack();
    // Drops every pushed view and fits the plate again.
    void WholePage(QSize surface, int32_t plateWidth, int32_t plateHeight);
    // After WholePage and selecting all: zooms onto the selection box. False
    // when the box is too small or the view would grow too large.
    bool ZoomToBox(const QRect& box, int32_t plateWidth, int32_t plateHeight);
    // One unit of a bar moves the view by 1 % of the plate on screen. False when the position is unchanged.
    bool ScrollHorizontal(int32_t position, int32_t plateWidth);
    bool ScrollVertical(int32_t position, int32_t plateHeight);

  private:
    void push(int32_t hPos, int32_t vPos);
    std::vector<Entry> stack_;
};

} // namespace ui
