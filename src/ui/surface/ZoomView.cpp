/*
 * Changes the scale, offsets and scroll-bar state of the global view and keeps a stack of earlier
 * views. Both zoom methods first check their input and work out the new values, and only then push
 * the old view and store the new one, so a refused zoom leaves view and stack as they were.
 * Stepping back pops one entry and restores it whole. The scroll methods push nothing; they shift
 * an offset by the difference to the position last stored.
 */
#include "ui/surface/ZoomView.h"

#include <algorithm>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/ScreenFactors.h"

namespace ui {

namespace {
constexpr double kWindowLimit = 400.0; // the zoom window stops short of 4 pixels per 1/100 mm
constexpr double kObjectsLimit = 300.0;
} // namespace

void ZoomView::push(int32_t hPos, int32_t vPos) {
    stack_.push_back(Entry{ScreenFactors->OffsetX, ScreenFactors->OffsetY, ScreenFactors->Scale, hPos, vPos,
                           HLargeChange, VLargeChange});
}

bool ZoomView::ApplyZoomWindow(QPoint press, QPoint release, const QRect& world, QSize surface,
                               int32_t plateWidth, int32_t plateHeight) {
    if (!ScreenFactors) return false;
    if (int64_t(world.right()) - world.left() <= 5 || int64_t(world.bottom()) - world.top() <= 5)
        return false;
    const int32_t x0 = std::min(press.x(), release.x()), x1 = std::max(press.x(), release.x());
    const int32_t y0 = std::min(press.y(), release.y()), y1 = std::max(press.y(), release.y());
    if (x1 == x0 || y1 == y0) return false;
    // The smaller ratio keeps the whole dragged window visible: a 200 x 100 window on an 800 x 600
    // surface gives min(4, 6) = 4.
    const double f = std::min(double(surface.width()) / (x1 - x0), double(surface.height()) / (y1 - y0));
    TScreenFactors& sf = *ScreenFactors;
    if (sf.Scale * 100 * f >= kWindowLimit) return false;
    const double s = core::roundToReal48(sf.Scale * f);
    // The centre goes back to plate units while the old scale is still set; after sf.Scale
    // changes, the same pixels would mean another place.
    const int32_t cx = core::roundHalfEven(x0 + (x1 - x0) / 2.0) - sf.OffsetX;
    const int32_t cy = core::roundHalfEven(y0 + (y1 - y0) / 2.0) - sf.OffsetY;
    const int32_t wx = ScreenToWorld(cx), wy = ScreenToWorld(cy);
    // The window's centre must land in the middle of the surface: width 800 and s * wx = 1500 give
    // 400 - 1500 = -1100.
    const int32_t offsetX = core::roundHalfEven(surface.width() / 2.0) - core::roundHalfEven(s * wx);
    const int32_t offsetY = core::roundHalfEven(surface.height() / 2.0) - core::roundHalfEven(s * wy);
    push(HScrollPosition, VScrollPosition);
    sf.Scale = s;
    sf.OffsetX = offsetX;
    sf.OffsetY = offsetY;

    ScrollBarsShown = true;
    // From here WorldToScreen works with the new scale. A plate 1550 pixels wide on an 800 pixel
    // surface gives 80 / (1600 / 800) = 40.
    HLargeChange =
        core::roundHalfEven(80.0 / ((WorldToScreen(plateWidth) + 50.0) / std::max(1, surface.width())));
    VLargeChange =
        core::roundHalfEven(80.0 / ((WorldToScreen(plateHeight) + 50.0) / std::max(1, surface.height())));
    auto percent = [](int32_t low, int32_t high, int32_t extent) {
        const int32_t onScreen = WorldToScreen(extent);
        if (onScreen == 0) return 0;
        const int32_t centre = int32_t(low + core::divTrunc(int64_t(high) - low, 2));
        return core::roundHalfEven(WorldToScreen(centre) * 100.0 / onScreen);
    };
    HScrollPosition = percent(world.left(), world.right(), plateWidth);
    VScrollPosition = percent(world.top(), world.bottom(), plateHeight);
    return true;
}

bool ZoomView::ZoomBack() {
    if (stack_.empty() || !ScreenFactors) return false;
    const Entry e = stack_.back();
    stack_.pop_back();
    ScreenFactors->OffsetX = e.OffsetX;
    ScreenFactors->OffsetY = e.OffsetY;
    ScreenFactors->Scale = e.Scale;
    HScrollPosition = e.HScrollPosition;
    VScrollPosition = e.VScrollPosition;
    HLargeChange = e.HLargeChange;
    VLargeChange = e.VLargeChange;
    if (stack_.empty()) ScrollBarsShown = false;
    return true;
}

void ZoomView::WholePage(QSize surface, int32_t plateWidth, int32_t plateHeight) {
    ScrollBarsShown = false;
    stack_.clear();
    ZoomToFit(plateWidth, plateHeight, surface);
}

bool ZoomView::ZoomToBox(const QRect& box, int32_t plateWidth, int32_t plateHeight) {
    if (!ScreenFactors) return false;
    const int64_t width = int64_t(box.right()) - box.left(), height = int64_t(box.bottom()) - box.top();
    if (width <= 10 || height <= 0) return false;
    const double f = std::min(double(plateWidth) / width, double(plateHeight) / height);
    TScreenFactors& sf = *ScreenFactors;
    if (!(sf.Scale * 100 * f < kObjectsLimit)) return false;
    const double s = core::roundToReal48(sf.Scale * f);
    // Puts the box's corner where the plate's origin was: offset 20, box edge 150 pixels in and f
    // = 2 give 20 - 300 = -280, and the edge now lies at 300 - 280 = 20.
    const int32_t offsetX = sf.OffsetX - core::roundHalfEven(f * WorldToScreen(box.left()));
    const int32_t offsetY = sf.OffsetY - core::roundHalfEven(f * WorldToScreen(box.top()));
    push(0, 0);
    sf.Scale = s;
    sf.OffsetX = offsetX;
    sf.OffsetY = offsetY;
    return true;
}

bool ZoomView::ScrollHorizontal(int32_t position, int32_t plateWidth) {
    if (!ScreenFactors || position == HScrollPosition) return false;
    // With the plate 1200 pixels wide, going from 10 to 25 moves the view by 12 * 15 = 180 pixels,
    // so HScrollPosition may be updated only afterwards.
    ScreenFactors->OffsetX = core::roundHalfEven(ScreenFactors->OffsetX - WorldToScreen(plateWidth) / 100.0 *
                                                                              (position - HScrollPosition));
    HScrollPosition = position;
    return true;
}

bool ZoomView::ScrollVertical(int32_t position, int32_t plateHeight) {
    if (!ScreenFactors || position == VScrollPosition) return false;
    ScreenFactors->OffsetY = core::roundHalfEven(ScreenFactors->OffsetY - WorldToScreen(plateHeight) / 100.0 *
                                                                              (position - VScrollPosition));
    VScrollPosition = position;
    return true;
}

} // namespace ui
