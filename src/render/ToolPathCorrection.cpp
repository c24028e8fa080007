/*
 * Appends offset contours to an object's own point list: first a corrected path, then rings that
 * fill the inside. CorrectionMark and FillMark hold the index of the last point before each
 * addition; -1 means not done yet, which keeps a second call from adding the points again.
 * Correction has to run before the fill, which uses CorrectionMark to find where the outline ends.
 * Separately, a group's text block gets the box around the group's other members.
 */
#include "render/ToolPathCorrection.h"

#include <algorithm>
#include <cstdlib>

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/ContourOffset.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

constexpr uint8_t kCorrectionInside = 1;
constexpr uint8_t kCorrectionOutside = 2;
constexpr uint8_t kIslandFill = 1;
// Enough for a closed rectangle: four corners and the start repeated.
constexpr int kFewestContourPoints = 5;

void appendResult(TQVObject& o, const std::vector<render::OffsetPoint>& result) {
    o.Points.reserve(o.Points.size() + result.size());
    bool first = true;
    for (const render::OffsetPoint& p : result) {
        // Pen 0 starts a new stretch, so no line joins the result to the points before it.
        o.AddPoint(p.x, p.y, first ? 0 : p.pen);
        first = false;
    }
}

} // namespace

namespace render {

void applyToolPathCorrection(TQVObject& o, uint8_t protocol) {
    if (protocol == kGCodeProtocol || o.CorrectionMark != -1) return;
    if (o.PointCount() < kFewestContourPoints) return;
    const int32_t d = o.EngravingParameters->ToolWidth / 2;
    if (o.Part->ToolPathCorrection == kCorrectionInside) {
        o.TruncatePoints(); // rings of an earlier fill are measured again from the corrected path
        ContourOffset offset(ContourOffset::Side::Inside);
        const std::vector<OffsetPoint>& result = offset.Run(o.Points, d);
        // Taken before the result is appended: an outline of 5 points gives 4.
        o.CorrectionMark = o.PointCount() - 1;
        appendResult(o, result);
    } else if (o.Part->ToolPathCorrection == kCorrectionOutside) {
        ContourOffset offset(ContourOffset::Side::Outside);
        const std::vector<OffsetPoint>& result = offset.Run(o.Points, d);
        o.CorrectionMark = o.PointCount() - 1;
        o.Points.reserve(o.Points.size() + result.size());
        for (const OffsetPoint& p : result)
            o.AddPoint(p.x, p.y, p.pen);
    }
}

void correctAndFill(TQVObject& object) {
    ApplyToolPathCorrection(object);
    AddIslandFill(object);
}

} // namespace render

void ApplyToolPathCorrection(TQVObject& object) {
    render::applyToolPathCorrection(object, ProgramOptions ? ProgramOptions->Protocol : 0);
}

void AddIslandFill(TQVObject& o) {
    if (o.FillMark != -1 || o.Part->ToolPathCorrection == kCorrectionOutside ||
        o.Part->FillMode != kIslandFill)
        return;
    // Set before the size checks below, so an object they turn away also counts as filled.
    o.FillMark = o.PointCount() - 1;
    const int32_t w = o.EngravingParameters->ToolWidth;
    int m = o.PointCount();
    // With a width of 100 the rings lie at 75, 150, 225; on a corrected object they start at 125.
    int64_t a = core::roundHalfEven(0.75 * w);
    if (o.CorrectionMark != -1) {
        m = o.CorrectionMark + 1; // rings are measured from the outline, not from the corrected path
        a += w / 2;
    }
    // Without width or interior no ring would ever vanish.
    if (w <= 0 || m < kFewestContourPoints) return;

    // A copy, because o.Points grows with each ring while the contour must stay the bare outline.
    const std::vector<TPolyPoint> contour(o.Points.begin(), o.Points.begin() + m);
    int32_t minX = contour[0].X, maxX = minX, minY = contour[0].Y, maxY = minY;
    for (const TPolyPoint& p : contour) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    // No ring lies deeper inside a shape than half the smaller side of its box.
    const int64_t deepest = std::min(int64_t(maxX) - minX, int64_t(maxY) - minY) / 2;

    render::ContourOffset offset(render::ContourOffset::Side::Inside);
    for (int64_t c = 0;; ++c) {
        const int64_t d = a + core::roundHalfEven64(double(c * w) * 0.75);
        const std::vector<render::OffsetPoint>& ring = offset.Run(contour, int32_t(d));
        appendResult(o, ring);
        const bool vanished = ring.empty() || (ring.size() == 2 && ring[1].pen == 0);
        // Tested after the ring is added: a box 400 by 1000 has a deepest value of 200, so at
        // width 100 without correction the ring at 225 is the last one tried.
        if (vanished || d > deepest) break;
    }
}

void UpdateGroupBox(int32_t groupId) {
    if (!CurrentJob || IsNestedGroup(groupId)) return;
    UpdateTopGroupBox(groupId);
}

void UpdateTopGroupBox(int32_t groupId) {
    if (!CurrentJob) return;
    int32_t left = 1000000, top = 1000000, right = -1000000, bottom = -1000000;
    TQVObject* block = nullptr;
    bool anyMember = false;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (o->GroupId != groupId) continue;
        if (o->Kind == qokTextBlock) {
            // The block's own box stays out of the measurement, so the result can shrink; with
            // several blocks the last one is used.
            block = o;
            continue;
        }
        anyMember = true;
        left = std::min(left, o->OuterLeft);
        top = std::min(top, o->OuterTop);
        right = std::max(right, o->OuterRight);
        bottom = std::max(bottom, o->OuterBottom);
    }
    // Keeps the extreme start values from reaching a block whose group has no other members.
    if (!block || !anyMember) return;
    block->OuterLeft = block->BoxLeft = left;
    block->OuterTop = block->BoxTop = top;
    block->OuterRight = block->BoxRight = right;
    block->OuterBottom = block->BoxBottom = bottom;
    block->Width = std::abs(right - left);
    block->Height = std::abs(top - bottom);
    block->UpdateAnchor();
}
