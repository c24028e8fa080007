#pragma once
// Hatching: parallel horizontal tool paths over the area of the selected
// outlines, ordered into zigzag paths with few pen-up moves. The result is
// one or more new polyline objects in the current job.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/PolyPoint.h"

class TQVObject;

// The command: one common hatch when selected outlines overlap, else one
// hatch per object, grouped. Refused with a message when the line spacing
// comes out below one unit.
void HatchSelectedObjects();
// One hatch object from the selected objects among first..last (job indices),
// inserted before the first hatched object; the range is deselected.
void HatchObjects(int first, int last);
// Orders the hatch object's crossing points into its hatch path.
void BuildHatchPath(TQVObject& hatch, int32_t step, int32_t linkLimit);
// Removes repeated and almost collinear points.
void SimplifyOutline(std::vector<TPolyPoint>& points);
// The crossing of the segment (x1, y1)-(x2, y2) with the scan line y.
TPolyPoint HatchCrossingX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y);
int CompareByX(const TPolyPoint& a, const TPolyPoint& b);

namespace render {

// The crossings of an outline with the scan lines top + step, top + 2 step, ...
// up to the first line below bottom, appended to crossings (pen 1).
void collectHatchCrossings(const std::vector<TPolyPoint>& outline, int32_t top, int32_t bottom, int32_t step,
                           std::vector<TPolyPoint>& crossings);
// The hatch path through crossings: segments shortened by step at both ends,
// joined by drawn links up to linkLimit long.
std::vector<TPolyPoint> orderHatchCrossings(std::vector<TPolyPoint> crossings, int32_t step,
                                            int32_t linkLimit);

// Line spacing and link limit in plate units for a tool width.
int32_t hatchStep(int32_t toolWidth);
int32_t hatchLinkLimit(int32_t toolWidth);

} // namespace render
