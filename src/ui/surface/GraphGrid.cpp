/*
 * Moves world values and surface points onto the job's grid and paints the grid's dots.
 * currentEditorGrid copies steps, flags, origin and plate height from the global state into a
 * TGraphGrid, and the const methods work on that copy, so a grid kept across a change of job or
 * view offset still holds the old values. The SnapWorld methods work in plate units, while
 * SnapPoint and PaintGrid go from surface pixels to world units and back.
 */
#include "ui/surface/GraphGrid.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

// Nearest multiple of s for positive values; negative values go toward zero.
int32_t snapTopBased(int32_t a, int32_t s) {
    // The step must be above 0, which the callers ensure with HasGrid. With step 500, 750 leaves a
    // rest of 250 and stays at 500, while 751 goes to 1000; -400 has quotient 0 and a negative
    // rest, so it becomes 0.
    const int64_t q = core::divTrunc(a, s);
    const int64_t r = int64_t(a) - q * s;
    const int64_t base = q * s;
    return int32_t(r > s * 0.5 ? base + s : base);
}

// Grid dots closer than this are a fill, not a grid; drawing them could take ages.
constexpr int kMinDotSpacing = 2;

} // namespace

int32_t TGraphGrid::SnapWorldX(int32_t a) const {
    if (!HasGrid()) return a;
    return snapTopBased(a, StepX);
}

int32_t TGraphGrid::SnapWorldY(int32_t a) const {
    if (!HasGrid()) return a;
    const int32_t s = StepY;
    if (RulerOrigin != 7) return snapTopBased(a, s);
    // Rows counted from the bottom edge: the nearest row, as the point snap has it.
    const int64_t h = PlateHeight % s;
    // For plate height 1200 and step 500, h is 200 and the rows lie at 200, 700 and 1200. Floor is
    // needed for values above the first row: 0 gives below = -300, and as 300 is more than half a
    // step the result is 200.
    const int64_t below = int64_t(std::floor(double(int64_t(a) - h) / s)) * s + h;
    return int32_t(int64_t(a) - below > s * 0.5 ? below + s : below);
}

int32_t TGraphGrid::SnapScreenX(int32_t d) const {
    return SnapWorldX(ScreenToWorld(d));
}

int32_t TGraphGrid::SnapScreenY(int32_t d) const {
    // d counts from the plate's top edge even for rows from the bottom, because SnapWorldY works
    // out that shift from PlateHeight. SnapPoint instead subtracts OriginY, which then already
    // lies on the bottom edge.
    return SnapWorldY(ScreenToWorld(d));
}

QPoint TGraphGrid::SnapPoint(QPoint p) const {
    // Only this method heeds the Snapping flag; the SnapWorld and SnapScreen methods snap whenever
    // there is a grid.
    if (!SnapsNow()) return p;
    const int32_t xw = ScreenToWorld(p.x() - OriginX);
    const int32_t yw = ScreenToWorld(p.y() - OriginY);
    // Ties go to the even grid line here: with step 500, 250 becomes 0 but 750 becomes 1000, where
    // snapTopBased gives 500.
    const int64_t gx = int64_t(core::roundHalfEven(double(xw) / StepX)) * StepX;
    const int64_t gy = int64_t(core::roundHalfEven(double(yw) / StepY)) * StepY;
    return QPoint(WorldToScreen(int32_t(gx)) + OriginX, WorldToScreen(int32_t(gy)) + OriginY);
}

void TGraphGrid::PaintGrid(QPainter& painter, int pointSize, const QColor& color) const {
    if (!HasGrid() || pointSize < 0 || pointSize > 4) return;
    if (WorldToScreen(StepX) < kMinDotSpacing || WorldToScreen(StepY) < kMinDotSpacing) return;
    painter.save();
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    auto dot = [&](int32_t sx, int32_t sy) {
        if (pointSize == 0)
            painter.drawPoint(sx, sy);
        else
            painter.drawEllipse(QRect(sx - pointSize, sy - pointSize, 2 * pointSize, 2 * pointSize));
    };
    // The dots strictly inside the area, and row and column 0 wherever they lie.
    auto indices = [](int32_t step, int32_t origin, int32_t extent) {
        // One spare step on each side makes up for rounding in the pixel conversion; the test in
        // the loop drops what falls outside.
        const double first = std::floor(double(ScreenToWorld(-origin)) / step) - 1;
        const double last = std::ceil(double(ScreenToWorld(extent - origin)) / step) + 1;
        std::vector<int32_t> positions;
        // The loop doesn't reach index 0 in this case, so its position is added by hand.
        if (first > 0 || last < 0) positions.push_back(origin);
        for (double k = first; k <= last; ++k) {
            const int32_t p = WorldToScreen(int32_t(k * step)) + origin;
            if (k == 0 || (p > 0 && p < extent)) positions.push_back(p);
        }
        return positions;
    };
    const std::vector<int32_t> columns = indices(StepX, OriginX, PaintWidth);
    const std::vector<int32_t> rows = indices(StepY, OriginY, PaintHeight);
    for (int32_t sy : rows)
        for (int32_t sx : columns)
            dot(sx, sy);
    painter.restore();
}

namespace ui {

TGraphGrid currentEditorGrid(int32_t paintWidth, int32_t paintHeight) {
    TGraphGrid grid;
    const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr;
    if (CurrentJob) {
        grid.StepX = CurrentJob->GridStepX;
        grid.StepY = CurrentJob->GridStepY;
        grid.Snapping = CurrentJob->UseGrid != 0;
    }
    // Any other option value, or no options at all, counts as rows from the top.
    grid.RulerOrigin = ProgramOptions && ProgramOptions->RulerOrign == 7 ? 7 : 1;
    grid.PlateHeight = plate ? plate->Height : 0;
    const int32_t ox = ScreenFactors ? ScreenFactors->OffsetX : 0;
    const int32_t oy = ScreenFactors ? ScreenFactors->OffsetY : 0;
    grid.OriginX = ox;
    // For rows from the bottom, grid row 0 is the plate's bottom edge on the surface.
    grid.OriginY = grid.RulerOrigin == 7 ? WorldToScreen(grid.PlateHeight) + oy : oy;
    grid.PaintWidth = paintWidth;
    grid.PaintHeight = paintHeight;
    return grid;
}

} // namespace ui
