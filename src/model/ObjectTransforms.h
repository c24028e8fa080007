#pragma once
// Changes to one object of the current job in place: scaling about the
// reference point, moving and mirroring points. Callers keep the selection,
// the undo copies and the repaint.
#include <cstdint>

class TQVObject;

// Scales object index (1-based) of the current job by sx (widths) and sy
// (heights). Texts on a circle, characters and indexes without an object stay as they are.
void ScaleObjectsAnchored(int index, double sx, double sy);
// (x, y) scaled by sx, sy about anchor 1..9 of the box; other anchors leave the point alone.
void ScalePointAboutAnchor(int32_t& x, int32_t& y, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           double sx, double sy, int anchor);
// Moves the points of a polyline or drill-point object; other kinds keep theirs.
void OffsetPoints(TQVObject& object, int32_t dx, int32_t dy);
// The first group object (kind 2) of objects 1..n with that id; null when none.
TQVObject* FindGroupTextBlock(int32_t groupId);
// Every point mirrored inside the object's box: x := left + right - x.
void MirrorPointsHorizontal(TQVObject& object);
// y := top + bottom - y.
void MirrorPointsVertical(TQVObject& object);
