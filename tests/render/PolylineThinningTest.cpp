/*
 * Checks that render::thinPolyline drops points in place without moving the drawn line further
 * than a tolerance. One test compares small hand-made outlines with exact results. The other thins
 * a dense circle and measures each original point against the thinned outline, so it does not
 * depend on which points are kept.
 */
#include "render/PolylineThinning.h"

#include <gtest/gtest.h>

namespace {

using Points = std::vector<QPoint>;

TEST(PolylineThinning, LeavesOutOnlyWhatLiesWithinTheTolerance) {
    struct Case {
        const char* what;
        Points in;
        double tolerance;
        Points want;
    };
    // For the slightly bent run, (5, 0) lies 5 / sqrt(101), about 0.498, from the line (0, 0) to
    // (10, 1), so a tolerance of 1.0 drops it. Repeated points merge in a longer list, but a list
    // of two equal points is left alone.
    const Case cases[] = {
        {"a straight run keeps its ends", {{0, 0}, {1, 0}, {2, 0}, {5, 0}, {9, 0}}, 0.5, {{0, 0}, {9, 0}}},
        {"a corner stays", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, 0.5, {{0, 0}, {10, 0}, {10, 10}}},
        {"a point off by less than the tolerance goes", {{0, 0}, {5, 0}, {10, 1}}, 1.0, {{0, 0}, {10, 1}}},
        {"a point off by more stays", {{0, 0}, {5, 1}, {10, 0}}, 0.5, {{0, 0}, {5, 1}, {10, 0}}},
        {"a run that turns back keeps its far end",
         {{0, 0}, {5, 0}, {10, 0}, {4, 0}},
         0.5,
         {{0, 0}, {10, 0}, {4, 0}}},
        {"a closed outline keeps its shape",
         {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}},
         0.5,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"repeated points go", {{3, 3}, {3, 3}, {3, 3}, {8, 3}}, 0.5, {{3, 3}, {8, 3}}},
        {"two points stay as they are", {{0, 0}, {0, 0}}, 0.5, {{0, 0}, {0, 0}}},
        {"no tolerance keeps every bend",
         {{0, 0}, {5, 1}, {10, 0}, {15, 0}, {20, 0}},
         0.0,
         {{0, 0}, {5, 1}, {10, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        Points points = c.in;
        render::thinPolyline(points, c.tolerance);
        EXPECT_EQ(points, c.want) << c.what;
    }
}

TEST(PolylineThinning, NoKeptPointStraysFromTheDroppedOnesByMoreThanTheTolerance) {
    // A finely flattened circle of radius 400: only the points that shape it stay, and every
    // point left out is still within the tolerance of the outline that is drawn.
    Points circle;
    // Half-degree steps, with 720 included so that the last point rounds back to (400, 0) and
    // closes the outline.
    for (int i = 0; i <= 720; ++i) {
        const double a = i * 3.14159265358979 / 360.0;
        circle.emplace_back(int(std::lround(400 * std::cos(a))), int(std::lround(400 * std::sin(a))));
    }
    Points thin = circle;
    render::thinPolyline(thin, 0.5);
    EXPECT_LT(thin.size(), circle.size() / 2);
    EXPECT_EQ(thin.front(), circle.front());
    EXPECT_EQ(thin.back(), circle.back());
    for (const QPoint& p : circle) {
        double nearest = 1e9;
        for (size_t k = 0; k + 1 < thin.size(); ++k) {
            const QPointF a = thin[k], b = thin[k + 1], d = b - a;
            const double length = QPointF::dotProduct(d, d);
            // The clamp measures to the segment itself and not to its extension; a segment of no
            // length counts as its start point, which avoids a division by zero.
            const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length, 0.0, 1.0) : 0.0;
            const QPointF e = a + t * d - p;
            nearest = std::min(nearest, std::sqrt(QPointF::dotProduct(e, e)));
        }
        EXPECT_LE(nearest, 0.5 + 1e-9) << p.x() << "," << p.y();
    }
}

} // namespace
