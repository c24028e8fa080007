/*
 * Estimates machining time by adding up whole hundredths of a second, object by object, and turns
 * the total into text and hours for pricing. EstimateJobRunTime sorts the job, then sums
 * ObjectRunTime over its items; one object without an estimate leaves the whole job without one.
 * Each quotient is rounded before it is added, so regrouping terms can change totals.
 */
#include "machine/RunTimeEstimate.h"

#include <algorithm>
#include <cstdlib>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "machine/VectorWriter.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace machine {

namespace {

int64_t q(double a, double b) {
    return core::roundHalfEven64(a / b);
}

} // namespace

// The longer axis alone sets the distance: (0,0) to (30,40) gives 40. Differences are taken in 64
// bits, as two 32-bit coordinates can lie further apart than 32 bits hold.
int32_t TravelDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int64_t dx = std::llabs(int64_t(x1) - x2), dy = std::llabs(int64_t(y1) - y2);
    return int32_t(std::min<int64_t>(std::max(dx, dy), INT32_MAX));
}

std::optional<int32_t> ObjectRunTime(const TQVObject& o, int32_t startX, int32_t startY, int32_t travel) {
    if ((o.EngravingType != 1 && o.EngravingType != 3) || o.Points.size() < 2) return 0;
    const TEngraveParameters& p = o.EngravingParameters;
    const bool normal = o.EngravingType == 1;
    const double feed = (normal ? p.Speed : p.CutOutSpeed) / 100.0;
    const double plunge = (normal ? p.DownSpeed : p.CutOutDownSpeed) / 100.0;
    const double pass = p.CutOutDepth;
    const bool passesDivide = !normal || o.MultiPass;
    // These values divide below; pass matters only where it sets the number of passes.
    if (feed == 0.0 || plunge == 0.0 || travel == 0 || (passesDivide && pass == 0.0)) return std::nullopt;

    const int64_t zCycle = q(normal ? p.Height : p.CutOutHeight, plunge) + (normal ? p.Delay : p.CutOutDelay);
    int64_t passes = 1;
    if (normal) {
        // Ties go to even: depth 250 with pass 100 gives 2 passes.
        if (o.MultiPass) passes = q(p.Depth, pass);
        if (o.CleaningPass) ++passes;
    } else {
        passes = q(p.MaterialThickness, pass);
    }
    const auto& pts = o.Points;
    const int64_t approach = q(TravelDistance(startX, startY, pts[0].X, pts[0].Y), travel);
    const int64_t plungeStep = q(pass, plunge);

    int64_t t = 0;
    for (int64_t j = 1; j <= passes; ++j) {
        for (size_t k = 1; k < pts.size(); ++k) {
            const int32_t d = TravelDistance(pts[k - 1].X, pts[k - 1].Y, pts[k].X, pts[k].Y);
            t += pts[k].Pen ? q(d, feed) : q(d, travel);
            // A pen change costs a cycle plus the plunge to pass j's full depth: pass 100, plunge
            // 2, j = 3 adds 150.
            if ((pts[k].Pen != 0) != (pts[k - 1].Pen != 0)) t += zCycle + q(pass * double(j), plunge);
        }
        if (o.Kind == qokPolyline) t += zCycle + plungeStep * j;
        // The way back to the first point falls between passes only.
        if (passes > 1 && j != passes) {
            t += q(TravelDistance(pts.back().X, pts.back().Y, pts[0].X, pts[0].Y), travel);
            t += plungeStep * (j + 1) + zCycle;
        }
    }
    t += plungeStep + approach + zCycle;
    return int32_t(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

std::optional<RunTimeEstimate> EstimateJobRunTime(TQVJob& job, int32_t travel) {
    RunTimeEstimate e;
    e.toolChanges = std::max(0, SortByCutterWidth(job) - 1);
    // Item 0 is not counted; every approach is measured from (0,0), not from the previous object's
    // end.
    for (int i = 1; i < job.Count(); ++i) {
        const std::optional<int32_t> t = ObjectRunTime(*job.Items(i), 0, 0, travel);
        if (!t) return std::nullopt;
        e.hundredths += *t;
    }
    e.text = FormatRunTime(core::roundHalfEven64(double(e.hundredths) / 100.0));
    e.hours = core::roundToReal48(double(e.hundredths) / 100.0 / 60.0 / 60.0);
    return e;
}

QString FormatRunTime(int64_t s) {
    // 3725 gives 01:02:05; hours run on past 24.
    const int64_t hours = s / 3600, minutes = s / 60 - hours * 60, seconds = s % 60;
    auto two = [](int64_t v) { return (v < 10 ? QStringLiteral("0") : QString()) + QString::number(v); };
    return two(hours) + u':' + two(minutes) + u':' + two(seconds);
}

double RunTimePrice(double perHour, double hours, int32_t changes, double perChange, double material) {
    return perHour * hours + double(changes) * perChange + material;
}

} // namespace machine
