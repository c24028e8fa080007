#include "render/PolylineThinning.h"

#include <cstdint>
#include <utility>

namespace render {

namespace {

// Squared distance of p from the segment a-b (from a when the two meet).
double squaredDistance(QPoint p, QPoint a, QPoint b) {
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    const double px = double(p.x()) - a.x(), py = double(p.y()) - a.y();
    const double length = dx * dx + dy * dy;
    double t = length > 0 ? (px * dx + py * dy) / length : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

} // namespace

void thinPolyline(std::vector<QPoint>& points, double tolerance) {
    const size_t n = points.size();
    if (n < 3) return;
    const double limit = tolerance * tolerance;
    // Douglas-Peucker: the farthest point of a stretch stays if it is off by more than the tolerance.
    thread_local std::vector<uint8_t> keep;
    thread_local std::vector<std::pair<size_t, size_t>> stretches;
    keep.assign(n, 0);
    keep.front() = keep.back() = 1;
    stretches.assign(1, {0, n - 1});
    while (!stretches.empty()) {
        const auto [first, last] = stretches.back();
        stretches.pop_back();
        double farthest = -1.0;
        size_t at = first;
        for (size_t i = first + 1; i < last; ++i) {
            const double d = squaredDistance(points[i], points[first], points[last]);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        if (at == first || farthest <= limit) continue;
        keep[at] = 1;
        stretches.emplace_back(first, at);
        stretches.emplace_back(at, last);
    }
    size_t out = 0;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) points[out++] = points[i];
    points.resize(out);
}

} // namespace render
