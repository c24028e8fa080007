/*
 * Checks the shifting of closed outlines by a distance to one side of the material, and the
 * contour helpers around it. A point list may hold several sub-contours: a point with pen 0 moves
 * to the start of one, and points with pen 1 draw from there. Most tests hand an outline to Run
 * and compare the path it returns. Others go stage by stage, filling InputContour, then calling
 * OffsetContourInside and, where samples are wanted, SampleOffsetContour. The later tests call the
 * helpers directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/ContourOffset.h"

namespace {

using Points = std::vector<TPolyPoint>;
using render::ContourOffset;
using render::OffsetPoint;

// A closed axis-parallel rectangle, clockwise on the screen (interior to the right of the first edge's
// normal).
Points rectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
    // Five points for four edges, since the last repeats the first to close the outline. Only the
    // first has pen 0, so rectangles appended to one list stay separate sub-contours.
    return {{l, t, 0}, {r, t, 1}, {r, b, 1}, {l, b, 1}, {l, t, 1}};
}

// Takes a copy, because ReverseSubContours works in place.
Points reversed(Points p) {
    ReverseSubContours(p);
    return p;
}

// Leaves out the fourth value of each OffsetPoint, so comparisons cover position and pen only.
std::vector<TPolyPoint> asPoly(const std::vector<OffsetPoint>& r) {
    std::vector<TPolyPoint> out;
    for (const OffsetPoint& p : r)
        out.emplace_back(p.x, p.y, p.pen);
    return out;
}

TEST(ContourOffsetTest, SquareCornersOfWorkedExample) {
    ContourOffset offset(ContourOffset::Side::Inside);
    offset.InputContour() = rectangle(0, 0, 100, 100);
    offset.OffsetContourInside(10);
    // The corners before sampling. The list starts where the first two shifted edges meet: the top
    // edge at y 10 and the right edge at x 90 give (90, 10). It runs round to that point again.
    const std::vector<OffsetPoint> expected{
        {90, 10, 0, 0}, {90, 90, 1, 0}, {10, 90, 1, 0}, {10, 10, 1, 0}, {90, 10, 1, 0}};
    EXPECT_EQ(offset.OffsetPoints(), expected);
}

TEST(ContourOffsetTest, SquareInsidePathIsFiveCleanPoints) {
    ContourOffset offset(ContourOffset::Side::Inside);
    const Points expected{{10, 10, 0}, {90, 10, 1}, {90, 90, 1}, {10, 90, 1}, {10, 10, 1}};
    EXPECT_EQ(asPoly(offset.Run(rectangle(0, 0, 100, 100), 10)), expected);
    // The opposite direction gives the same path after the orientation step.
    ContourOffset again(ContourOffset::Side::Inside);
    const Points backwards = asPoly(again.Run(reversed(rectangle(0, 0, 100, 100)), 10));
    ASSERT_EQ(backwards.size(), 5u);
    // Only the set of coordinates is checked, not which corner comes first or which way the path
    // runs.
    for (const TPolyPoint& p : backwards) {
        EXPECT_TRUE(p.X == 10 || p.X == 90) << p.X;
        EXPECT_TRUE(p.Y == 10 || p.Y == 90) << p.Y;
    }
}

TEST(ContourOffsetTest, OutsidePathRunsAroundTheSquare) {
    ContourOffset offset(ContourOffset::Side::Outside);
    const Points path = asPoly(offset.Run(rectangle(0, 0, 1000, 1000), 50));
    ASSERT_GE(path.size(), 5u);
    EXPECT_EQ(path.front().Pen, 0);
    int drawn = 0;
    // The path may hold more points than the corners, so each is tested for lying on the outer
    // square from -50 to 1050. The pens are 0 or 1, and their sum counts the drawn points.
    for (const TPolyPoint& p : path) {
        // Every point lies on the square 50 units outside.
        const bool onSide = ((p.X == -50 || p.X == 1050) && p.Y >= -50 && p.Y <= 1050) ||
                            ((p.Y == -50 || p.Y == 1050) && p.X >= -50 && p.X <= 1050);
        EXPECT_TRUE(onSide) << p.X << "," << p.Y;
        drawn += p.Pen;
    }
    EXPECT_GE(drawn, 4);
}

TEST(ContourOffsetTest, RingGetsPathsOnBothSidesOfTheMaterial) {
    Points ring = rectangle(0, 0, 1000, 1000);
    // Reversed so that the material lies on the same side of both outlines. A distance of 10 then
    // moves the outer path in to 10 and 990, and the hole's path out to 290 and 710.
    const Points hole = reversed(rectangle(300, 300, 700, 700));
    ring.insert(ring.end(), hole.begin(), hole.end());
    ContourOffset offset(ContourOffset::Side::Inside);
    const Points path = asPoly(offset.Run(ring, 10));
    int moves = 0;
    for (const TPolyPoint& p : path) {
        moves += p.Pen == 0;
        const bool outer = p.X == 10 || p.X == 990 || p.Y == 10 || p.Y == 990;
        const bool inner = p.X == 290 || p.X == 710 || p.Y == 290 || p.Y == 710;
        EXPECT_TRUE(outer || inner) << p.X << "," << p.Y;
    }
    // One move for each sub-contour. The loop accepts a point on any of the eight lines, so the
    // two searches below make sure that a real corner of each path was drawn.
    EXPECT_EQ(moves, 2);
    EXPECT_NE(std::find(path.begin(), path.end(), TPolyPoint(290, 290, 1)), path.end());
    EXPECT_NE(std::find(path.begin(), path.end(), TPolyPoint(990, 990, 1)), path.end());
}

TEST(ContourOffsetTest, VanishedContourEndsAsTwoMoves) {
    ContourOffset offset(ContourOffset::Side::Inside);
    // At 60 the left edge would come to x 60 and the right one to x 40, so no inside is left. The
    // result is then two points, the second a move, and nothing is drawn.
    const std::vector<OffsetPoint>& r = offset.Run(rectangle(0, 0, 100, 100), 60);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].pen, 0);
}

TEST(ContourOffsetTest, RowIndexAgreesWithTheFullScan) {
    Points star;
    for (int i = 0; i <= 60; ++i) {
        // The remainder makes point 60 equal to point 0, which closes the star exactly.
        const double a = 2 * 3.14159265358979 * (i % 60) / 60;
        const double r = i % 2 ? 600 : 1000;
        star.emplace_back(int32_t(std::lround(r * std::cos(a))), int32_t(std::lround(r * std::sin(a))),
                          i ? 1 : 0);
    }
    ContourOffset indexed(ContourOffset::Side::Inside);
    ASSERT_FALSE(indexed.Run(star, 20).empty());
    const ContourOffset& sampled = indexed; // const: the index of the last sampling stays in use
    ContourOffset plain(ContourOffset::Side::Inside);
    // Copied from the object that ran and not from star, so that both answer for the same outline
    // even if Run has changed its input. This object has sampled nothing, so it scans the whole
    // outline.
    plain.InputContour() = sampled.InputContour();
    for (int y = -1100; y <= 1100; y += 37)
        for (int x = -1100; x <= 1100; x += 41)
            ASSERT_EQ(sampled.PointInContour(x + 0.5, y), plain.PointInContour(x + 0.5, y)) << x << "," << y;
}

TEST(ContourOffsetTest, HugeShapeIsSampledWithinTheBound) {
    // A square 1 km wide: sampled every 0.02 mm it would take 2e8 samples.
    constexpr int32_t kSide = 100000000;
    ContourOffset offset(ContourOffset::Side::Inside);
    offset.InputContour() = rectangle(0, 0, kSide, kSide);
    offset.OffsetContourInside(50);
    offset.SampleOffsetContour();
    const std::vector<OffsetPoint>& samples = offset.Result();
    // The offset outline is about 4e8 units long, so a million samples means one for roughly each
    // 400 units. The lower bound catches a limit met by giving up most of the outline.
    EXPECT_LE(samples.size(), 1000010u);
    EXPECT_GE(samples.size(), 900000u);
    // Coarser steps along the same offset edges: each sample lies on one of them.
    const std::vector<OffsetPoint>& corners = offset.OffsetPoints();
    auto distanceToEdges = [&](double x, double y) {
        double best = 1e300;
        for (size_t k = 0; k + 1 < corners.size(); ++k) {
            const double ax = corners[k].x, ay = corners[k].y;
            const double dx = corners[k + 1].x - ax, dy = corners[k + 1].y - ay;
            // The nearest place on the edge as a share of its length. Clamping to 0 and 1 keeps it
            // between the two corners, so a sample beyond an end is measured to that corner.
            const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        }
        return best;
    };
    int drawn = 0;
    for (const OffsetPoint& p : samples) {
        if (distanceToEdges(p.x, p.y) > 1.0) ADD_FAILURE() << p.x << "," << p.y;
        drawn += p.pen;
    }
    // Samples that were mostly moves would lie on the edges too, so more than half of the million
    // have to be drawn.
    EXPECT_GT(drawn, 500000);
}

TEST(CleanContourTest, RemovesNearAndAxisMiddlePoints) {
    struct Case {
        const char* name;
        Points in;
        Points out;
    };
    // The near point (3, 4) is 5 units from the start and goes. The point (100, 1) goes because it
    // is 1 unit off the straight line from (0, 0) to (200, 0). Real corners stay, as do the start
    // and the closing point.
    const std::vector<Case> cases{
        {"near point",
         {{0, 0, 0}, {3, 4, 1}, {100, 0, 1}, {100, 100, 1}, {0, 0, 1}},
         {{0, 0, 0}, {100, 0, 1}, {100, 100, 1}, {0, 0, 1}}},
        {"horizontal middle",
         {{0, 0, 0}, {50, 0, 1}, {100, 0, 1}, {100, 100, 1}, {0, 100, 1}, {0, 0, 1}},
         {{0, 0, 0}, {100, 0, 1}, {100, 100, 1}, {0, 100, 1}, {0, 0, 1}}},
        {"nearly straight",
         {{0, 0, 0}, {100, 1, 1}, {200, 0, 1}, {200, 200, 1}, {0, 0, 1}},
         {{0, 0, 0}, {200, 0, 1}, {200, 200, 1}, {0, 0, 1}}},
        {"corner kept",
         {{0, 0, 0}, {100, 0, 1}, {100, 100, 1}, {0, 0, 1}},
         {{0, 0, 0}, {100, 0, 1}, {100, 100, 1}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        Points p = c.in;
        CleanContour(p);
        EXPECT_EQ(p, c.out) << c.name;
    }
}

TEST(CleanContourTest, MillionPointRunsAreCleanedInOnePass) {
    // Each removal used to move the rest of the list: hours for a run this long.
    Points p{{0, 0, 0}};
    for (int32_t x = 10; x <= 10000000; x += 10)
        p.emplace_back(x, 0, 1);
    for (int32_t x = 10000000; x >= 0; x -= 100) // a slope of 1 in 2e6, in steps of whole units
        p.emplace_back(x, 100 + int32_t(std::lround(x * 5e-7)), 1);
    p.emplace_back(0, 0, 1);
    CleanContour(p);
    const Points expected{{0, 0, 0}, {10000000, 0, 1}, {10000000, 105, 1}, {0, 100, 1}, {0, 0, 1}};
    EXPECT_EQ(p, expected);
}

// True for the clockwise rectangle, with y growing downwards, and false for its reverse. The
// second pair starts with a vertical edge, so that the answer does not hang on a horizontal first
// edge.
TEST(CheckContourOrientationTest, TellsTheInteriorSide) {
    EXPECT_TRUE(CheckContourOrientation(rectangle(0, 0, 100, 100)));
    EXPECT_FALSE(CheckContourOrientation(reversed(rectangle(0, 0, 100, 100))));
    // First edge vertical.
    const Points down{{0, 0, 0}, {0, 100, 1}, {100, 100, 1}, {100, 0, 1}, {0, 0, 1}};
    EXPECT_FALSE(CheckContourOrientation(down));
    EXPECT_TRUE(CheckContourOrientation(reversed(down)));
}

TEST(ReverseSubContoursTest, KeepsOrderOfSubContours) {
    Points p{{0, 0, 0}, {10, 0, 1}, {10, 10, 1}, {5, 5, 0}, {6, 5, 1}};
    ReverseSubContours(p);
    // The points turn round within each sub-contour and the pens are set anew: (10, 10) was drawn
    // to and is now the starting move, while (0, 0) becomes a drawn end.
    const Points expected{{10, 10, 0}, {10, 0, 1}, {0, 0, 1}, {6, 5, 0}, {5, 5, 1}};
    EXPECT_EQ(p, expected);
}

TEST(PointInContourTest, EvenOddWithHoles) {
    ContourOffset inside(ContourOffset::Side::Inside);
    Points ring = rectangle(0, 0, 100, 100);
    // Runs the same way round as the outer outline, which makes no difference here: a point counts
    // as inside by an odd number of crossings, so (50, 50) in the hole has an even one.
    const Points hole = rectangle(30, 30, 70, 70);
    ring.insert(ring.end(), hole.begin(), hole.end());
    inside.InputContour() = ring;
    EXPECT_TRUE(inside.PointInContour(10, 50));
    EXPECT_FALSE(inside.PointInContour(50, 50));
    EXPECT_FALSE(inside.PointInContour(150, 50));
    // A ray through a vertex counts once where the outline passes on, evenly where it only touches.
    ContourOffset diamond(ContourOffset::Side::Inside);
    // The level y 50 passes through side corners where the outline goes on, so (80, 50) is inside.
    // The level y 0 only touches the tip (50, 0), so (120, 0) stays outside.
    diamond.InputContour() = {{50, 0, 0}, {100, 50, 1}, {50, 100, 1}, {0, 50, 1}, {50, 0, 1}};
    EXPECT_TRUE(diamond.PointInContour(80, 50));
    EXPECT_FALSE(diamond.PointInContour(120, 0));
    ContourOffset outside(ContourOffset::Side::Outside);
    outside.InputContour() = ring;
    // With Side::Outside the answer is turned round: the hole counts as inside and the material
    // does not.
    EXPECT_TRUE(outside.PointInContour(50, 50));
    EXPECT_FALSE(outside.PointInContour(10, 50));
}

} // namespace
