#pragma once
// Weld: overlapping closed outlines of the selection become single outlines,
// pair by pair, until no selected pair overlaps. Fixed text blocks give way
// to their letters; barcodes, variable texts and other groups stay as they
// are and leave the selection.
#include <QPoint>
#include <cstdint>

class TQVObject;

// A work point of the weld; Flag is the pen byte of the result (1: the piece
// arriving here is kept, 0: dropped or a new piece starts here).
struct TPolyPointX {
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Flag = 0;
    uint8_t Spare = 0;
    bool operator==(const TPolyPointX&) const = default;
};

// The weld on the current job's selection; true when it held some object
// that is no group object.
bool WeldSelected();
// Unites objects a and b of the current job into one selected polyline at the
// lower of the two places; a and b are deleted.
void WeldPair(int a, int b);
// Segment p1-p2 against q1-q2: 0 apart, 1 crossing at (x, y), 2 on one line.
// x and y are written only by the cases that compute a point.
int SegmentIntersection(QPoint p1, QPoint p2, QPoint q1, QPoint q2, double& x, double& y);
// Crossings of the ray from (px, py) toward growing x with the object's
// outline; odd means inside.
int CountCrossings(int32_t px, int32_t py, const TQVObject& object);
// -1 when a lies nearer to reference than b, 1 when farther, 0 when equally far.
int CompareWeldDistance(const TPolyPointX& a, const TPolyPointX& b, QPoint reference);
