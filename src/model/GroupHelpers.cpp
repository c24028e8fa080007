/*
 * Searches and updates the current job's objects by group, engraving parameters and layout
 * position, with a few small geometry and list helpers. Most functions go through scanObjects,
 * which walks the objects in job order from index 1 and stops when its callback returns true;
 * callbacks that change objects return false to reach them all. Without a current job, searches
 * find nothing and updates do nothing.
 */
#include "model/GroupHelpers.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace {

bool hasHistoryEntry(const TQVObject& o, int32_t groupId) {
    return std::any_of(o.GroupHistory.begin(), o.GroupHistory.end(),
                       [groupId](const TGroupData& g) { return g.GroupId == groupId; });
}

// Calls f for objects 1..n of the current job; f returns true to stop.
template <typename F> TQVObject* scanObjects(F f) {
    if (!CurrentJob) return nullptr;
    // Index 0 is the plate, which is left out.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (f(*o)) return o;
    }
    return nullptr;
}

} // namespace

// History entries count too, so an object now in group 12 that was in group 7 before is found for
// either id. Objects of kind qokTextBlock are passed over, as that kind stands for the group
// itself.
TQVObject* FindGroupMember(int32_t groupId) {
    return scanObjects([&](const TQVObject& o) {
        return o.Kind != qokTextBlock && (o.GroupId == groupId || hasHistoryEntry(o, groupId));
    });
}

TQVObject* FindCharacterObject(int32_t groupId, int32_t groupIndex) {
    if (!CurrentJob) return nullptr;
    for (TQVObject* o : CurrentJob->GroupMembers(groupId))
        if (o->GroupIndex == groupIndex) return o;
    return nullptr;
}

int GroupMemberCount(int32_t groupId) {
    return CurrentJob ? int(CurrentJob->GroupMembers(groupId).size()) : 0;
}

// An id in some object's history means that group has since been put into another one.
bool IsNestedGroup(int32_t groupId) {
    return scanObjects([&](const TQVObject& o) { return hasHistoryEntry(o, groupId); }) != nullptr;
}

namespace {

// Box and outer box of group object g from the objects carrying its id, which
// forEachCarrier hands over in job order.
template <typename ForEach> void takeGroupBox(TQVObject& g, ForEach forEachCarrier) {
    // The first carrier sets all eight edges and later ones only widen them: left and right of
    // 10..40 and 30..90 give 10..90. The group object has the id too and so is among the carriers;
    // once an earlier one has set its edges, its own turn changes nothing. With no carrier the
    // boxes stay as they are.
    bool first = true;
    forEachCarrier([&](const TQVObject* o) {
        if (first) {
            g.BoxLeft = o->BoxLeft;
            g.BoxTop = o->BoxTop;
            g.BoxRight = o->BoxRight;
            g.BoxBottom = o->BoxBottom;
            g.OuterLeft = o->OuterLeft;
            g.OuterTop = o->OuterTop;
            g.OuterRight = o->OuterRight;
            g.OuterBottom = o->OuterBottom;
            first = false;
            return;
        }
        g.BoxLeft = std::min(g.BoxLeft, o->BoxLeft);
        g.BoxTop = std::min(g.BoxTop, o->BoxTop);
        g.BoxRight = std::max(g.BoxRight, o->BoxRight);
        g.BoxBottom = std::max(g.BoxBottom, o->BoxBottom);
        g.OuterLeft = std::min(g.OuterLeft, o->OuterLeft);
        g.OuterTop = std::min(g.OuterTop, o->OuterTop);
        g.OuterRight = std::max(g.OuterRight, o->OuterRight);
        g.OuterBottom = std::max(g.OuterBottom, o->OuterBottom);
    });
}

bool isGroupObjectWithId(const TQVObject& o) {
    return o.Kind == qokTextBlock && o.GroupId != 0;
}

} // namespace

void RecalcAllGroupBoxes() {
    if (!CurrentJob) return;
    const int n = CurrentJob->Count();
    int groups = 0, firstGroup = 0;
    // groups++ runs for group objects only, so firstGroup keeps the first one's index: with group
    // objects at 4 and 9, groups ends at 2 and firstGroup at 4.
    for (int i = 1; i < n; ++i)
        if (isGroupObjectWithId(*CurrentJob->Items(i)) && groups++ == 0) firstGroup = i;
    if (groups == 0) return;
    // One group (an import, a new user group): one more scan, from the group
    // object the count found. With more, the objects are sorted by id once, so
    // that a job of many text blocks and a million imported lines is not
    // scanned once per group.
    if (groups == 1) {
        TQVObject& g = *CurrentJob->Items(firstGroup);
        takeGroupBox(g, [&](auto f) {
            for (int i = 1; i < n; ++i)
                if (CurrentJob->Items(i)->GroupId == g.GroupId) f(CurrentJob->Items(i));
        });
        return;
    }
    std::unordered_map<int32_t, std::vector<const TQVObject*>> carriers;
    // Filing by rising index keeps each list in job order, as takeGroupBox expects. Id 0 means no
    // group.
    for (int i = 1; i < n; ++i) {
        const TQVObject* o = CurrentJob->Items(i);
        if (o->GroupId != 0) carriers[o->GroupId].push_back(o);
    }
    for (int gi = firstGroup; gi < n; ++gi) {
        TQVObject& g = *CurrentJob->Items(gi);
        // A group object without an id has no members to take a box from.
        if (!isGroupObjectWithId(g)) continue;
        takeGroupBox(g, [&](auto f) {
            // The list is never empty, since g itself was filed under its id above.
            for (const TQVObject* o : carriers[g.GroupId])
                f(o);
        });
    }
}

// The corners may come in any order: (30, 5) and (10, 20) give 10, 5, 30, 20. They are passed by
// value, so the outputs may be the same variables as the inputs.
void NormalizeBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& minX, int32_t& minY, int32_t& maxX,
                  int32_t& maxY) {
    minX = x2 < x1 ? x2 : x1;
    maxX = x2 > x1 ? x2 : x1;
    minY = y2 < y1 ? y2 : y1;
    maxY = y2 > y1 ? y2 : y1;
}

bool StringListContains(const QString& text, const QStringList& list) {
    return std::any_of(list.begin(), list.end(), [&](const QString& s) { return s == text; });
}

void InterpolateXAtY(QPoint p1, QPoint p2, int32_t y, QPoint& out) {
    // A horizontal line has no single x at y and would divide by zero, so out keeps its old value.
    if (p1.y() == p2.y()) return;
    // From (0, 0) to (10, 4), y = 3 gives 3 / 4 * 10 = 7.5, stored as 7. A y beyond the two points
    // is extrapolated.
    const double x = double(y - p1.y()) / double(p2.y() - p1.y()) * double(p2.x() - p1.x()) + p1.x();
    out = QPoint(core::truncToInt(x), y);
}

void RefreshEngraveTypeColors() {
    const uint32_t noEngrave = model::optionNoEngraveColor();
    const uint32_t breach = model::optionBreachColor();
    scanObjects([&](TQVObject& o) {
        // Only types 0 and 3 take their colour from the options; objects of other types keep
        // theirs.
        if (o.EngravingType == 0)
            o.BorderColor = noEngrave;
        else if (o.EngravingType == 3)
            o.BorderColor = breach;
        return false;
    });
}

bool EngraveParamsEqual(const TEngraveParameters& a, const TEngraveParameters& b) {
    return a == b;
}

// Without all, only objects whose parameters equal the plate's are changed, so individual settings
// survive. A caller that also changes the plate must do so afterwards, because the comparison
// needs the plate's old values. The comparison ignores matrix flag and start point, but the
// assignment copies them too.
void ApplyEngraveParamsToJob(const TEngraveParameters& params, bool all) {
    if (!CurrentJob || !CurrentJob->PlateObject()) return;
    const TEngraveParameters plate = CurrentJob->PlateObject()->EngravingParameters;
    scanObjects([&](TQVObject& o) {
        if (all || EngraveParamsEqual(o.EngravingParameters, plate)) o.EngravingParameters = params;
        return false;
    });
}

bool AllObjectsUseDefaultParams() {
    // With no plate to compare against, nothing can deviate, so the answer is true.
    if (!CurrentJob || !CurrentJob->PlateObject()) return true;
    const TEngraveParameters& plate = CurrentJob->PlateObject()->EngravingParameters;
    return scanObjects([&](const TQVObject& o) {
               return !EngraveParamsEqual(o.EngravingParameters, plate);
           }) == nullptr;
}

void DeleteOutputHelperObjects() {
    if (!CurrentJob) return;
    // Runs backwards because a deletion moves the later objects down; going forwards would skip
    // the one after it.
    for (int i = CurrentJob->Count() - 1; i >= 1; --i)
        if (CurrentJob->Items(i)->DriverObject) CurrentJob->DeleteObject(i);
}

TQVObject* FindLayoutTextBlock(int32_t layoutColumn, int32_t layoutRow) {
    // Groups without text share this kind, so one of the text flags must be set as well.
    return scanObjects([&](const TQVObject& o) {
        return o.Kind == qokTextBlock && (o.FlagSet & (TextFlag | VariableTextFlag)) &&
               o.LayoutColumn == layoutColumn && o.LayoutRow == layoutRow;
    });
}
