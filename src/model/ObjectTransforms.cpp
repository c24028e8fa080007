/*
 * Scales, moves and mirrors objects of CurrentJob in place. ScaleObjectsAnchored resizes an
 * object, refreshes its box from the reference point, shifts a grouped object along with its
 * group's text block, and only then scales the point list through ScalePointAboutAnchor.
 */
#include "model/ObjectTransforms.h"

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MarkObjScan.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

using model::selection::keepsItsPoints;

namespace {

int32_t scaledAbout(int32_t value, int32_t anchor, double factor) {
    // Only the final sum is narrowed to 32 bits. Value 300 about anchor 100 by 1.5 gives 100 + 300
    // = 400.
    return static_cast<int32_t>(int64_t(anchor) + core::roundHalfEven(factor * (double(value) - anchor)));
}

} // namespace

void ScalePointAboutAnchor(int32_t& x, int32_t& y, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           double sx, double sy, int anchor) {
    if (anchor < 1 || anchor > 9) return;
    int32_t ax = 0, ay = 0;
    model::selection::anchorOfBox(anchor, left, top, right, bottom, ax, ay);
    x = scaledAbout(x, ax, sx);
    y = scaledAbout(y, ay, sy);
}

void OffsetPoints(TQVObject& object, int32_t dx, int32_t dy) {
    if (!keepsItsPoints(object)) return;
    for (TPolyPoint& p : object.Points) {
        p.X += dx;
        p.Y += dy;
    }
}

TQVObject* FindGroupTextBlock(int32_t groupId) {
    if (!CurrentJob) return nullptr;
    // Index 0 is the plate, so the search starts at 1.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (o->Kind == qokTextBlock && o->GroupId == groupId) return o;
    }
    return nullptr;
}

void ScaleObjectsAnchored(int index, double sx, double sy) {
    if (!CurrentJob || index < 1 || index >= CurrentJob->Count()) return;
    TQVObject& o = *CurrentJob->Items(index);
    if (o.Part->Radius != 0 && o.Kind == qokTextBlock) return;
    if (o.Kind == qokCharacter) return;
    o.ScaleX = 1.0;
    o.ScaleY = 1.0;
    o.Width = core::roundHalfEven(sx * o.Width);
    o.Height = core::roundHalfEven(sy * o.Height);
    if (o.Kind == qokBitmap) o.Part.edit().PictureResized = 1;
    o.UpdateBoxFromAnchor();
    if (o.GroupId != 0 && !IsTextBlock(&o)) {
        if (const TQVObject* block = FindGroupTextBlock(o.GroupId)) {
            int32_t x = o.ReferenceX, y = o.ReferenceY;
            ScalePointAboutAnchor(x, y, block->BoxLeft, block->BoxTop, block->BoxRight, block->BoxBottom, sx,
                                  sy, o.ReferenceKind);
            // The shift is the new reference minus the old one, so the points must move before
            // ReferenceX and ReferenceY are overwritten.
            OffsetPoints(o, x - o.ReferenceX, y - o.ReferenceY);
            o.ReferenceX = x;
            o.ReferenceY = y;
            o.UpdateBoxFromAnchor();
        }
    }
    if (keepsItsPoints(o)) {
        // Points scale about the object's own box, which has to be up to date by now, with
        // ReferenceKind choosing the fixed anchor.
        for (TPolyPoint& p : o.Points)
            ScalePointAboutAnchor(p.X, p.Y, o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom, sx, sy,
                                  o.ReferenceKind);
    } else {
        o.ClearPoints();
    }
}

void MirrorPointsHorizontal(TQVObject& object) {
    // With a box from 100 to 300 the sum is 400: a point at 120 lands at 280, and mirroring again
    // brings it back.
    const int64_t sum = int64_t(object.BoxLeft) + object.BoxRight;
    for (TPolyPoint& p : object.Points)
        p.X = static_cast<int32_t>(sum - p.X);
}

void MirrorPointsVertical(TQVObject& object) {
    const int64_t sum = int64_t(object.BoxTop) + object.BoxBottom;
    for (TPolyPoint& p : object.Points)
        p.Y = static_cast<int32_t>(sum - p.Y);
}
