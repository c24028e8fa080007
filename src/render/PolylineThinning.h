#pragma once
// Leaves out the points of a polyline that lie closer than a tolerance to the
// line through the points kept around them.
#include <QPoint>
#include <vector>

namespace render {

// Keeps the first and the last point; a kept point is never moved.
void thinPolyline(std::vector<QPoint>& points, double tolerance);

} // namespace render
