/*
 * Reorders the strokes of a polyline so that each starts near the point where the one before it
 * ended. The points are split at their move points, the first stroke stays in front, and a greedy
 * search picks each next one by world positions, while the stored points go into the new list.
 * startOpt settles the selection and the tolerance before it hands the object over.
 */
#include "import/OptimizeCurve.h"

#include <cmath>
#include <limits>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace import {

// Pens 0, 1, 1, 0, 1 give {1, 3} and {4, 5}: a move point after the first ends the stroke before
// it. Two move points in a row give a stroke of one point.
std::vector<ContourStroke> contourStrokes(const TQVObject& o) {
    std::vector<ContourStroke> strokes;
    const int n = o.PointCount();
    if (n == 0) return strokes;
    strokes.push_back({1, n});
    for (int i = 2; i <= n; ++i) {
        if (o.GetPoint(i).Pen != 0) continue;
        strokes.back().last = i - 1;
        strokes.push_back({i, n});
    }
    return strokes;
}

bool OptimizeContour(TQVObject& o, int32_t tolerance, bool autoClose) {
    const int n = o.PointCount();
    if (n == 0) return false;
    std::vector<TPolyPoint> placed(size_t(n) + 1);
    for (int i = 1; i <= n; ++i)
        o.GetWorldPoint(i, placed[i].X, placed[i].Y, placed[i].Pen);
    const std::vector<TPolyPoint> stored = o.Points;
    const auto storedAt = [&stored](int i) { return stored[size_t(i) - 1]; };
    const std::vector<ContourStroke> strokes = contourStrokes(o);

    std::vector<TPolyPoint> out;
    out.reserve(size_t(n) + 1);
    std::vector<bool> done(strokes.size(), false);
    for (int i = 1; i <= strokes[0].last; ++i)
        out.push_back(storedAt(i));
    done[0] = true;
    int current = strokes[0].last; // the point the tool stands on
    // Holds current by reference, so each call measures from where the tool stands now. Through
    // the rounding a gap of 20.4 still passes a tolerance of 20.
    const auto distance = [&placed, &current](int i) {
        return core::roundHalfEven(
            std::hypot(double(placed[i].X) - placed[current].X, double(placed[i].Y) - placed[current].Y));
    };
    for (size_t placedCount = 1; placedCount < strokes.size(); ++placedCount) {
        int32_t d1 = std::numeric_limits<int32_t>::max(), d2 = d1;
        int r1 = -1, r2 = -1;
        for (size_t r = 0; r < strokes.size(); ++r) {
            if (done[r]) continue;
            const int32_t toFirst = distance(strokes[r].first), toLast = distance(strokes[r].last);
            if (r1 < 0 || toFirst < d1) d1 = toFirst, r1 = int(r);
            if (r2 < 0 || toLast < d2) d2 = toLast, r2 = int(r);
        }
        if (r1 < 0) break;
        // On a tie the stroke is entered at its last point.
        const bool reverse = !(d1 < d2);
        const ContourStroke& s = strokes[size_t(reverse ? r2 : r1)];
        done[size_t(reverse ? r2 : r1)] = true;
        // Within the tolerance the entry point is left out: the previous stroke draws on.
        const bool joined = (reverse ? d2 : d1) <= tolerance;
        if (!reverse) {
            // A joined stroke of one point adds nothing, and current stays where it was.
            for (int i = s.first + (joined ? 1 : 0); i <= s.last; ++i) {
                out.push_back(storedAt(i));
                current = i;
            }
        } else {
            // Run backwards, the old last point is the entry and gets pen 0, the others pen 1.
            // When joined, that point is skipped and no move is written: stroke 4 to 6 gives 5 and
            // 4, both with pen 1.
            for (int i = s.last - (joined ? 1 : 0); i >= s.first; --i) {
                TPolyPoint p = storedAt(i);
                p.Pen = i == s.last ? 0 : 1;
                out.push_back(p);
                current = i;
            }
        }
    }
    // Looks only at the two ends of the whole list; gaps between strokes stay open.
    if (autoClose && (out.front().X != out.back().X || out.front().Y != out.back().Y))
        out.push_back({out.front().X, out.front().Y, 1});
    o.Points = std::move(out);
    return true;
}

void OptimizeCurveLogic::formShow() {
    toleranceEdit.setText(core::formatFloat(model::unitNumberFormat(), 0.2));
}

OptimizeOutcome OptimizeCurveLogic::startOpt() {
    if (!CurrentJob || !CurrentSelection) return OptimizeOutcome::NoObject;
    int position = 0;
    TQVObject* o = CurrentSelection->SelectedObjectByNumber(1, position);
    if (!o || o->PointCount() == 0) return OptimizeOutcome::NoObject;
    // Checked before anything changes: a refused tolerance keeps the contour.
    if (!CheckEditRange(toleranceEdit, model::unitNumberFormat(), 0.2, 0, 1000))
        return OptimizeOutcome::BadTolerance;
    const double value = core::parseLocaleDouble(toleranceEdit.text().trimmed()).value_or(0.2);
    // With a factor of 100 the default 0.2 becomes a tolerance of 20.
    const double factor = core::roundToReal48(CurrentJob->UnitFactor);
    OptimizeContour(*o, core::roundHalfEven(factor * value), autoClose);
    return OptimizeOutcome::Done;
}

} // namespace import
