/*
 * Converts lengths between plate units and surface pixels through the global ScreenFactors, and
 * fits an area into a paint box.
 */
#include "model/ScreenFactors.h"

#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"

namespace {
double currentScale() {
    return ScreenFactors ? ScreenFactors->Scale : 0.0;
}
constexpr int kSpare = 150; // pixels left free on each axis
} // namespace

int32_t WorldToScreen(int32_t length) {
    // The product passes through a Real48 before it is rounded.
    return core::roundHalfEven(core::roundToReal48(currentScale() * length));
}

int32_t ScreenToWorld(int32_t length) {
    const double scale = currentScale();
    if (scale == 0.0) return 0;
    return core::roundHalfEven(length / scale);
}

void ZoomToFit(int32_t w, int32_t h, QSize paintBox) {
    if (!ScreenFactors || model::zoomStackInUse()) return;
    if (w <= 0 || h <= 0) return;
    const double sx = double(paintBox.width() - kSpare) / w;
    const double sy = double(paintBox.height() - kSpare) / h;
    // The tighter axis decides. In a 1000 x 800 box an area of 10000 x 13000 gives 0.085 and 0.05,
    // so 0.05 is kept.
    const double scale = core::roundToReal48(sx < sy ? sx : sy);
    if (!(scale > 0.0)) return;
    ScreenFactors->Scale = scale;
    // Must follow the new scale, which WorldToScreen reads: 10000 units become 500 pixels, leaving
    // 250 on the left.
    ScreenFactors->OffsetX =
        static_cast<int32_t>(core::divTrunc(int64_t(paintBox.width()) - WorldToScreen(w), 2));
    ScreenFactors->OffsetY =
        static_cast<int32_t>(core::divTrunc(int64_t(paintBox.height()) - WorldToScreen(h), 2));
}
