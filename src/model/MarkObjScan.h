#pragma once
// Scans and terms shared by the selection's source files.
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace model::selection {

// Calls f for objects 1..n of the current job, in list order.
template <typename F> void forEachObject(F f) {
    if (!CurrentJob) return;
    for (int i = 1; i < CurrentJob->Count(); ++i)
        f(*CurrentJob->Items(i));
}

template <typename F> void forEachSelected(F f) {
    forEachObject([&](TQVObject& o) {
        if (o.Selected) f(o);
    });
}

inline bool isTopLevel(const TQVObject& o) {
    return o.GroupId == 0 || o.Kind == qokTextBlock;
}

inline bool hasTextFlags(const TQVObject& o) {
    return (o.FlagSet & (VariableTextFlag | TextFlag)) != 0;
}

inline bool keepsItsPoints(const TQVObject& o) {
    return o.Kind == qokPolyline || o.Kind == qokDrillPoint;
}

// Point (x, y) of anchor 1..9 of a box; the middle is (a + b) div 2.
void anchorOfBox(int anchor, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t& x,
                 int32_t& y);

} // namespace model::selection
