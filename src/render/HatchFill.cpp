/*
 * Fills closed outlines with horizontal lines for an engraving tool and adds the result to the
 * current job as polyline objects. HatchSelectedObjects chooses between one hatch for the whole
 * selection and one per object, and checks the line spacing before anything changes. hatchObjects
 * then gathers the crossings of each simplified outline with the scan lines into the new object's
 * Points, and BuildHatchPath replaces them there with the ordered path. Selected flags carry state
 * between these steps: sources lose theirs, an inserted hatch gains it. Job indices start at 1 for
 * drawable objects, as index 0 is the plate.
 */
#include "render/HatchFill.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/ProgressService.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/dialogs/StandardLogic.h"

namespace {

constexpr uint32_t kHatchCaptionText = 38400;
constexpr uint32_t kHatchStepTooSmallText = 38401;
constexpr double kStraightTurnDegrees = 2.0;
constexpr int32_t kDefaultOverlap = 75;   // percent of the tool width
constexpr int32_t kDefaultOptimize = 200; // percent of the tool width

bool samePlace(const TPolyPoint& a, const TPolyPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

// False when either end lies on y itself, so a vertex on a scan line is not counted as an edge
// crossing and gets its own treatment in collectHatchCrossings.
bool strictlyOpposite(int32_t a, int32_t b, int32_t y) {
    return (a < y && b > y) || (a > y && b < y);
}

// The angle in degrees between the directions a->b and b->c; 90 when a leg has no length.
double turnDegrees(const TPolyPoint& a, const TPolyPoint& b, const TPolyPoint& c) {
    const double ux = double(b.X) - a.X, uy = double(b.Y) - a.Y;
    const double vx = double(c.X) - b.X, vy = double(c.Y) - b.Y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    // 90 is well above kStraightTurnDegrees, so a zero-length leg never makes a point look
    // collinear.
    if (lu == 0.0 || lv == 0.0) return 90.0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const double cosine = std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0);
    return std::acos(cosine) * 180.0 / std::numbers::pi;
}

// The object's outline, simplified on a copy, in plate coordinates through its own and its groups'
// transforms.
std::vector<TPolyPoint> worldOutline(TQVObject& o) {
    std::vector<TPolyPoint> simplified = o.Points;
    SimplifyOutline(simplified);
    // GetWorldPoint reads the object's own list: lend it the copy for the moment.
    struct Lend {
        // The destructor puts the saved points back even if GetWorldPoint throws, so the object's
        // own outline is never left simplified.
        TQVObject& o;
        std::vector<TPolyPoint> saved;
        Lend(TQVObject& obj, std::vector<TPolyPoint>& points)
            : o(obj), saved(std::exchange(obj.Points, std::move(points))) {}
        ~Lend() { o.Points = std::move(saved); }
    } lend(o, simplified);
    // Sized from the lent list, which may be shorter than the saved one.
    std::vector<TPolyPoint> world(o.Points.size());
    for (int i = 1; i <= o.PointCount(); ++i) {
        TPolyPoint p = o.Points[i - 1];
        o.GetWorldPoint(i, p.X, p.Y, p.Pen);
        world[i - 1] = p;
    }
    return world;
}

bool isHatchable(const TQVObject& o) {
    return o.Selected && o.Kind != qokTextBlock && o.PointCount() > 1;
}

// Whether a corner of a's outer box lies strictly inside b's.
bool cornerInside(const TQVObject& a, const TQVObject& b) {
    // Left and right, or top and bottom, may be stored in either order, so they are sorted first.
    // The strict test below means boxes that only share an edge do not count.
    const int32_t bl = std::min(b.OuterLeft, b.OuterRight), br = std::max(b.OuterLeft, b.OuterRight);
    const int32_t bt = std::min(b.OuterTop, b.OuterBottom), bb = std::max(b.OuterTop, b.OuterBottom);
    for (int32_t x : {a.OuterLeft, a.OuterRight})
        for (int32_t y : {a.OuterTop, a.OuterBottom})
            if (bl < x && x < br && bt < y && y < bb) return true;
    return false;
}

// The box the selection holds, in plate units.
QRect selectionBox() {
    // Built from two corner points, so right() and bottom() return MaxX and MaxY exactly. QRect's
    // width() would be one larger than their difference, which is why hatchObjects subtracts the
    // edges itself.
    return QRect(QPoint(CurrentSelection->MinX, CurrentSelection->MinY),
                 QPoint(CurrentSelection->MaxX, CurrentSelection->MaxY));
}

void hatchObjects(int first, int last, bool common, const QRect& box, platform::ProgressScope* progress);

} // namespace

// --- Geometry ---

TPolyPoint HatchCrossingX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y) {
    // Needs y1 != y2; the caller's strictlyOpposite test ensures it. Working in double also avoids
    // overflow in the differences. For (0, 0)-(100, 40) and y = 10, t is 0.25 and the crossing is
    // at x = 25.
    const double t = (double(y) - y1) / (double(y2) - y1);
    return TPolyPoint(core::roundHalfEven(t * (double(x2) - x1) + x1), y, 1);
}

int CompareByX(const TPolyPoint& a, const TPolyPoint& b) {
    return a.X < b.X ? -1 : (a.X > b.X ? 1 : 0);
}

void SimplifyOutline(std::vector<TPolyPoint>& p) {
    for (size_t i = 0; i + 1 < p.size(); ++i)
        if (samePlace(p[i + 1], p[i])) p.erase(p.begin() + i + 1);

    // Backwards with a pivot; indices below are 1-based as the walk is described.
    auto at = [&](int i) -> TPolyPoint& { return p[size_t(i - 1)]; };
    int i = int(p.size());
    // At the smallest i, 4, the candidate q is point 3, so this pass never removes the first two
    // points.
    while (i > 3) {
        const TPolyPoint& pivot = at(i);
        // A pen-up point starts a new contour, so it is not joined to the end of the contour
        // before it.
        if (pivot.Pen == 0) {
            --i;
            continue;
        }
        const TPolyPoint& q = at(i - 1);
        const TPolyPoint& r = at(i - 2);
        // Keeping the pivot while points drop out limits the drift on gentle curves. With equal
        // legs turning 1 degree each, the turn measured from the pivot grows 1, 1.5, 2, 2.5, so a
        // point is soon kept.
        if (samePlace(q, pivot) || (q.Pen && r.Pen && turnDegrees(pivot, q, r) < kStraightTurnDegrees)) {
            p.erase(p.begin() + (i - 2)); // q; the pivot moves down by one and stays
            --i;
            continue;
        }
        --i; // the kept q becomes the pivot
    }
}

namespace render {

int32_t hatchStep(int32_t toolWidth) {
    const int32_t overlap = settings::hatchPercent(
        settings::hatchSettings().overlap, ProgramOptions ? ProgramOptions->HatchOverlap : kDefaultOverlap);
    return core::roundHalfEven(double(toolWidth) * overlap / 100.0);
}

// With 200 percent, a tool width of 200 allows drawn links up to 400 long.
int32_t hatchLinkLimit(int32_t toolWidth) {
    const int32_t optimize =
        settings::hatchPercent(settings::hatchSettings().optimize,
                               ProgramOptions ? ProgramOptions->HatchOptimize : kDefaultOptimize);
    return core::roundHalfEven(double(toolWidth) * optimize / 100.0);
}

void collectHatchCrossings(const std::vector<TPolyPoint>& pts, int32_t top, int32_t bottom, int32_t step,
                           std::vector<TPolyPoint>& crossings) {
    // A step below 1 would keep y64 from advancing and the loop from ending.
    if (step < 1 || pts.size() < 2) return;
    const int count = int(pts.size());
    auto at = [&](int i) -> const TPolyPoint& { return pts[size_t(i - 1)]; }; // 1-based
    // For top 0, bottom 100 and step 40 the lines are 40, 80 and 120. The 64-bit counter cannot
    // wrap when bottom is near the 32-bit limit.
    for (int64_t y64 = int64_t(top) + step; y64 - step <= bottom; y64 += step) {
        const int32_t y = int32_t(y64);
        // Index of the current contour's starting point, needed to wrap around when a vertex is
        // the contour's last.
        int lastMove = 1;
        for (int i = 1; i <= count; ++i) {
            const TPolyPoint& prev = at(i == 1 ? 1 : i - 1);
            const TPolyPoint& cur = at(i);
            if (cur.Pen == 0) lastMove = i;
            // No edge is drawn to a pen-up point, so it has nothing to cross. Point 1 with the pen
            // down is its own prev, and a zero-length edge crosses nothing.
            if (!cur.Pen) continue;
            if (strictlyOpposite(prev.Y, cur.Y, y))
                crossings.push_back(HatchCrossingX(prev.X, prev.Y, cur.X, cur.Y, y));
            if (cur.Y != y) continue;
            // A vertex on the scan line: decided by the points before and after it.
            const TPolyPoint* s = nullptr;
            // At the end of a contour the walk continues at its second point, because a closed
            // outline repeats its first point as its last.
            if (i < count && at(i + 1).Pen != 0)
                s = &at(i + 1);
            else if (lastMove + 1 <= count)
                s = &at(lastMove + 1); // the contour's second point
            if (!s) continue;
            // A horizontal edge on the scan line says nothing about the side the outline leaves
            // to, so the point after it decides. The edge's second end has its prev on the line
            // and fails the strictlyOpposite test, so the edge is not counted twice.
            if (s->Y == y && i + 2 <= count) s = &at(i + 2);
            // An outline passing through y, such as heights 0, 10, 20 at y = 10, adds one
            // crossing; a peak such as 0, 10, 0 adds none. This keeps the crossings of a row in
            // inside/outside pairs.
            if (s->Pen == 0)
                crossings.emplace_back(cur.X, cur.Y, 1);
            else if (strictlyOpposite(prev.Y, s->Y, y))
                crossings.emplace_back(cur.X, y, 1);
        }
    }
}

std::vector<TPolyPoint> orderHatchCrossings(std::vector<TPolyPoint> crossings, int32_t step,
                                            int32_t linkLimit) {
    // Crossings arrive outline by outline, so rows of different outlines are interleaved until
    // sorted. Merging them into one row is what cuts holes: crossings at 0, 10, 90 and 100 pair as
    // 0-10 and 90-100, leaving the inner shape empty.
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const TPolyPoint& a, const TPolyPoint& b) { return a.Y < b.Y; });
    std::vector<std::vector<TPolyPoint>> rows;
    for (size_t i = 0; i < crossings.size();) {
        size_t j = i;
        while (j < crossings.size() && crossings[j].Y == crossings[i].Y)
            ++j;
        std::vector<TPolyPoint> row(crossings.begin() + i, crossings.begin() + j);
        std::stable_sort(row.begin(), row.end(),
                         [](const TPolyPoint& a, const TPolyPoint& b) { return CompareByX(a, b) < 0; });
        // Rows are consumed from the left: keep them reversed so that taking a pair is cheap.
        std::reverse(row.begin(), row.end());
        rows.push_back(std::move(row));
        i = j;
    }

    std::vector<TPolyPoint> path;
    bool haveLast = false;
    TPolyPoint last;
    // Each sweep takes the leftmost remaining pair of every row from top to bottom, so one side of
    // a hole is zigzagged down before the next sweep starts on the other side.
    while (!rows.empty()) {
        for (size_t r = 0; r < rows.size(); ++r) {
            std::vector<TPolyPoint>& row = rows[r];
            if (row.size() < 2) continue;
            const TPolyPoint a = row[row.size() - 1], b = row[row.size() - 2];
            row.resize(row.size() - 2);
            // Alternating by row puts the start of a line near the end of the previous one. The
            // index counts the rows still in the list, so the pattern may shift after rows are
            // erased.
            const bool leftToRight = r % 2 == 0;
            // Both ends are pulled in by step, so a span of at most twice the step has nothing
            // left: 0 to 300 with step 150 is dropped. Forgetting the last end also makes the next
            // line start with the pen up.
            if (!(int64_t(a.X) + step < int64_t(b.X) - step)) {
                haveLast = false;
                continue;
            }
            const TPolyPoint start =
                leftToRight ? TPolyPoint(a.X + step, a.Y, 0) : TPolyPoint(b.X - step, b.Y, 0);
            const TPolyPoint end =
                leftToRight ? TPolyPoint(b.X - step, b.Y, 1) : TPolyPoint(a.X + step, a.Y, 1);
            // A pen of 1 at the start point draws the link from the previous end; 0 moves there
            // with the pen up. The previous end carries over between sweeps, so a new sweep may be
            // linked too.
            bool link = false;
            if (haveLast) {
                const double dx = double(start.X) - last.X, dy = double(start.Y) - last.Y;
                link = std::sqrt(dx * dx + dy * dy) <= linkLimit;
            }
            path.emplace_back(start.X, start.Y, link ? 1 : 0);
            path.push_back(end);
            last = end;
            haveLast = true;
        }
        // An odd crossing has no partner and would keep the loop running. The last row either
        // loses a pair or is cleared in each sweep, so the list is sure to empty.
        if (rows.back().size() == 1) rows.back().clear();
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& row) { return row.empty(); }),
                   rows.end());
    }
    return path;
}

} // namespace render

// --- The command ---

void BuildHatchPath(TQVObject& hatch, int32_t step, int32_t linkLimit) {
    std::vector<TPolyPoint> crossings = std::move(hatch.Points);
    hatch.Points = render::orderHatchCrossings(std::move(crossings), step, linkLimit);
    hatch.CorrectionMark = hatch.FillMark = -1;
}

namespace {

void hatchObjects(int first, int last, bool common, const QRect& box, platform::ProgressScope* progress) {
    TQVJob& job = *CurrentJob;
    const TQVObject* plate = job.PlateObject();
    // This choice has to agree with the spacing check in HatchSelectedObjects: the plate's tool
    // for a common hatch, the object's own for a single one.
    const int32_t toolWidth = common && plate ? plate->EngravingParameters->ToolWidth
                                              : job.Items(first)->EngravingParameters->ToolWidth;
    const int32_t step = render::hatchStep(toolWidth);
    const int32_t link = render::hatchLinkLimit(toolWidth);

    auto hatch = std::make_unique<TQVObject>();
    TQVJob::CopyObject(DefaultObject, hatch.get());
    hatch->Points.clear();
    hatch->Kind = qokPolyline;
    hatch->BoxLeft = box.left();
    hatch->BoxTop = box.top();
    hatch->BoxRight = box.right();
    hatch->BoxBottom = box.bottom();
    hatch->Width = box.right() - box.left();
    hatch->Height = box.bottom() - box.top();
    hatch->UpdateAnchor();
    // Taken from the object at first, even when the spacing came from the plate's tool.
    hatch->EngravingParameters = job.Items(first)->EngravingParameters;

    int insertAt = -1;
    for (int k = first; k <= last && k < job.Count(); ++k) {
        TQVObject& o = *job.Items(k);
        if (isHatchable(o)) {
            if (progress) progress->step();
            const std::vector<TPolyPoint> outline = worldOutline(o);
            const size_t before = hatch->Points.size();
            render::collectHatchCrossings(outline, hatch->BoxTop, hatch->BoxBottom, step, hatch->Points);
            // Remembers the first object that added a crossing, so the hatch is not placed by
            // objects the scan lines missed.
            if (insertAt < 0 && hatch->Points.size() > before) insertAt = k;
        }
        // Clears the flag for the whole range, hatchable or not. The per-object loop in
        // HatchSelectedObjects depends on it to pass over an outline that an insertion has moved
        // up one index.
        o.Selected = 0;
    }
    BuildHatchPath(*hatch, step, link);
    // Lines too short for the tool can leave no path; the new object is then discarded, with the
    // range already deselected.
    if (hatch->Points.empty()) return;
    hatch->OuterLeft = hatch->BoxLeft;
    hatch->OuterTop = hatch->BoxTop;
    hatch->OuterRight = hatch->BoxRight;
    hatch->OuterBottom = hatch->BoxBottom;
    // Ownership passes to the job here, so the outer box is set beforehand and later access goes
    // through the returned pointer.
    TQVObject* inserted = job.InsertObject(insertAt < 1 ? first : insertAt, std::move(hatch));
    inserted->Selected = 1;
}

} // namespace

void HatchObjects(int first, int last) {
    if (!CurrentJob || !CurrentSelection || first < 1 || last < first) return;
    const bool common = first != last;
    const QRect box = selectionBox();
    if (!common) {
        hatchObjects(first, last, false, box, nullptr);
        return;
    }
    // Counts with the same test and range as the loop in hatchObjects, so the total matches its
    // progress steps.
    int selected = 0;
    for (int k = first; k <= last && k < CurrentJob->Count(); ++k)
        selected += isHatchable(*CurrentJob->Items(k));
    platform::ProgressScope progress(GetLanguageText(kHatchCaptionText), QStringLiteral(" "), 1, selected,
                                     false);
    hatchObjects(first, last, true, box, &progress);
}

void HatchSelectedObjects() {
    if (!CurrentJob || !CurrentSelection) return;
    TQVJob& job = *CurrentJob;
    const int n = job.Count() - 1;

    std::vector<TQVObject*> chosen, shapes; // hatchable; selected non-group objects
    for (int i = 1; i <= n; ++i) {
        TQVObject* o = job.Items(i);
        if (isHatchable(*o)) chosen.push_back(o);
        if (o->Selected && o->Kind != qokTextBlock) shapes.push_back(o);
    }
    if (chosen.empty()) {
        CurrentSelection->DeselectAll();
        return;
    }

    // The letters of one text are hatched one by one, even where their boxes overlap.
    bool oneText = true;
    // Index 1 exists because chosen is not empty. The test covers the whole job, selected or not:
    // a single object of another group or kind ends the one-text case.
    const int32_t textGroup = job.Items(1)->GroupId;
    for (int i = 2; i <= n && oneText; ++i) {
        const TQVObject& o = *job.Items(i);
        oneText = o.GroupId == textGroup && (o.Kind == qokCharacter || o.Kind == qokTextBlock);
    }
    // Both orders of a pair are tried, since a box enclosing another has no corner inside it while
    // the inner one does.
    bool common = false;
    if (!oneText)
        for (size_t a = 0; a < shapes.size() && !common; ++a)
            for (size_t b = 0; b < shapes.size() && !common; ++b)
                common = a != b && cornerInside(*shapes[a], *shapes[b]);

    // A spacing below one unit would never leave the scan loop.
    const TQVObject* plate = job.PlateObject();
    bool stepOk = true;
    // A common hatch without a plate is refused as well, since its spacing comes from the plate's
    // tool.
    if (common)
        stepOk = plate && render::hatchStep(plate->EngravingParameters->ToolWidth) >= 1;
    else
        for (const TQVObject* o : chosen)
            stepOk = stepOk && render::hatchStep(o->EngravingParameters->ToolWidth) >= 1;
    // Checked before the first hatch, so a refusal leaves the job and the selection as they were.
    if (!stepOk) {
        platform::showMessage(GetLanguageText(kHatchStepTooSmallText), GetLanguageText(kHatchCaptionText),
                              platform::PromptIcon::Warning);
        return;
    }

    if (common) {
        HatchObjects(1, n);
    } else {
        // One box for all objects starts their scan lines at the same top, so hatches with equal
        // spacing line up across letters.
        const QRect box = selectionBox();
        {
            platform::ProgressScope progress(GetLanguageText(kHatchCaptionText), QStringLiteral(" "), 1,
                                             int(chosen.size()), false);
            // Count is read again each time because every inserted hatch lengthens the job. After
            // an insertion at i the source outline sits at i + 1, deselected, and is skipped on
            // the next turn.
            for (int i = 1; i < job.Count(); ++i) {
                TQVObject& o = *job.Items(i);
                if (!o.Selected || o.Kind == qokTextBlock) continue;
                hatchObjects(i, i, false, box, nullptr);
                progress.step();
            }
        }
        // The loop leaves the new hatches selected and their source outlines not, so this must
        // come before DeselectAll.
        CurrentSelection->GroupSelection(job.NewGroupId(), 1);
    }
    CurrentSelection->DeselectAll();
}
