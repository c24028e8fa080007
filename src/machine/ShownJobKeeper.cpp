/*
 * Records every job object from index 1 on before an output, then compares and restores them
 * afterwards. The constructor swaps built points out of the objects; giveBack matches each record
 * by place and address, returns points, marks and outer extent, and judges whether the whole job
 * is unchanged. It empties the records, so one keeper serves one call. A separate flag holds such
 * a verdict until it is read once.
 */
#include "machine/ShownJobKeeper.h"

#include <algorithm>
#include <utility>

#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace machine {

namespace {

bool gShownJobUnchanged = false;

// The kinds whose points are their shape: an output keeps them.
bool ownPoints(uint8_t kind) {
    return kind == qokPolyline || kind == qokDrillPoint;
}

std::array<int32_t, 4> boxOf(const TQVObject& o) {
    return {o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom};
}

std::array<int32_t, 4> outerOf(const TQVObject& o) {
    return {o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom};
}

} // namespace

ShownJobKeeper::ShownJobKeeper(TQVJob& job) : job_(job), counters_(counters()) {
    // An empty job would give -1, which as size_t is a huge reservation, hence the floor of 0.
    kept_.reserve(size_t(std::max(job.Count() - 1, 0)));
    for (int i = 1; i < job.Count(); ++i) {
        TQVObject& o = *job.Items(i);
        Kept& k = kept_.emplace_back();
        k.object = &o;
        k.kind = o.Kind;
        k.box = boxOf(o);
        k.outer = outerOf(o);
        k.correctionMark = o.CorrectionMark;
        k.fillMark = o.FillMark;
        if (ownPoints(o.Kind)) {
            k.ownPointCount = o.Points.size();
        } else {
            // The output clears them before it builds anything: nothing reads them meanwhile.
            k.setAside = true;
            k.points.swap(o.Points);
            o.CorrectionMark = o.FillMark = -1;
        }
    }
}

bool ShownJobKeeper::giveBack() {
    bool asFound = job_.Count() - 1 == int(kept_.size()) && !MatrixPreviewOnScreen;
    // Record i belongs to job index i + 1, because index 0 is never recorded.
    for (size_t i = 0; i < kept_.size(); ++i) {
        Kept& k = kept_[i];
        // An object no longer at its place is not looked at: it may be gone.
        if (int(i) + 1 >= job_.Count() || job_.Items(int(i) + 1) != k.object) {
            asFound = false;
            continue;
        }
        TQVObject& o = *k.object;
        bool inPlace = o.Kind == k.kind && boxOf(o) == k.box;
        if (k.setAside) {
            if (inPlace) {
                // After the swap the record holds the machine's points, which are freed when kept_
                // is cleared.
                o.Points.swap(k.points);
                o.CorrectionMark = k.correctionMark;
                o.FillMark = k.fillMark;
            }
        } else {
            // These points never left the object, so there is nothing to return; their count and
            // the marks are only compared.
            inPlace = inPlace && o.Points.size() == k.ownPointCount && o.CorrectionMark == k.correctionMark &&
                      o.FillMark == k.fillMark;
        }
        // A changed object keeps the points, marks and extent it has now; the loop goes on so that
        // the others still get theirs back.
        if (!inPlace) {
            asFound = false;
            continue;
        }
        // The extent the output's own walk gave it is the machine's.
        o.OuterLeft = k.outer[0];
        o.OuterTop = k.outer[1];
        o.OuterRight = k.outer[2];
        o.OuterBottom = k.outer[3];
    }
    kept_.clear();
    // Without ProgramOptions both counter lists are empty and compare equal.
    return asFound && counters() == counters_;
}

std::vector<ShownJobKeeper::Counter> ShownJobKeeper::counters() {
    std::vector<Counter> values;
    if (!ProgramOptions) return values;
    values.reserve(ProgramOptions->GlobalCounters.size());
    for (const TGlobalCounterValues& c : ProgramOptions->GlobalCounters)
        values.push_back({c.Loaded, c.StoredValue, c.CurrentValue});
    return values;
}

bool takeShownJobUnchanged() {
    return std::exchange(gShownJobUnchanged, false);
}

void setShownJobUnchanged(bool unchanged) {
    gShownJobUnchanged = unchanged;
}

} // namespace machine
