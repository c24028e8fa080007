/*
 * Checks how an arc through a start, a middle and an end point is turned into points a given step
 * apart. The helper fills in the three points and the step before it calls GeneratePoints, which
 * works from those fields. The start point is not among the results, while the end point closes
 * the list. Degenerate input gives the end point alone.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "render/letters/ArcObj.h"

namespace {
TArcObj arc(double sx, double sy, double mx, double my, double ex, double ey, double step) {
    TArcObj a;
    a.StartX = sx;
    a.StartY = sy;
    a.MiddleX = mx;
    a.MiddleY = my;
    a.EndX = ex;
    a.EndY = ey;
    a.StepLength = step;
    a.GeneratePoints();
    return a;
}
} // namespace

TEST(ArcObj, QuarterCircleRunsInStepsToItsEnd) {
    TArcObj a = arc(0, 100, 70.7107, 70.7107, 100, 0, 10);
    EXPECT_NEAR(a.CentreX, 0, 1e-3);
    EXPECT_NEAR(a.CentreY, 0, 1e-3);
    EXPECT_NEAR(a.Radius, 100, 1e-3);
    // A quarter of radius 100 is 157 long: 15 whole steps of 10, then the end.
    ASSERT_EQ(a.PointCount(), 16);
    double previous = M_PI / 2;
    for (int i = 0; i < 15; ++i) {
        const TArcPoint& p = a.point(i);
        EXPECT_EQ(p.pen, 1);
        EXPECT_EQ(p.x, std::round(p.x)); // whole units, as the start point was whole
        // Rounding moves each coordinate by up to 0.5, so a point can leave the circle by about
        // 0.71.
        EXPECT_NEAR(std::hypot(p.x, p.y), 100, 1.0);
        const double angle = std::atan2(p.y, p.x);
        EXPECT_LT(angle, previous); // decreasing angle
        previous = angle;
    }
    EXPECT_EQ(a.point(15).x, 100);
    EXPECT_EQ(a.point(15).y, 0);
}

TEST(ArcObj, EqualStartAndEndMakeAFullCircle) {
    TArcObj a = arc(100, 0, 0, 100, 100, 0, 10);
    // Radius 100 gives about 62 steps. A circle with the two points as its diameter would have
    // radius 70.7 and about 44 steps, and would miss the quadrant where both coordinates are
    // negative.
    EXPECT_GT(a.PointCount(), 60);
    bool quadrant[4] = {};
    for (int i = 0; i < a.PointCount(); ++i) {
        const TArcPoint& p = a.point(i);
        quadrant[(p.x >= 0 ? 0 : 1) + (p.y >= 0 ? 0 : 2)] = true;
    }
    EXPECT_TRUE(quadrant[0] && quadrant[1] && quadrant[2] && quadrant[3]);
}

TEST(ArcObj, MiddleBeyondTheChordTakesTheLongWay) {
    // The same ends, once with the middle on the short arc and once on the far side.
    TArcObj shortWay = arc(0, 100, 70.7107, 70.7107, 100, 0, 10);
    TArcObj longWay = arc(0, 100, -70.7107, -70.7107, 100, 0, 10);
    // Three quarters of the circle against one: about 471 units to 157.
    EXPECT_GT(longWay.PointCount(), 2 * shortWay.PointCount());
}

TEST(ArcObj, CollinearPointsGiveTheChord) {
    // Evenly spaced points on one line, horizontal, diagonal and with the middle beyond the end.
    const double cases[][6] = {{0, 0, 50, 0, 100, 0}, {0, 0, 1, 1, 2, 2}, {0, 0, 300, 300, 100, 100}};
    for (const auto& c : cases) {
        TArcObj a = arc(c[0], c[1], c[2], c[3], c[4], c[5], 5);
        ASSERT_EQ(a.PointCount(), 1);
        EXPECT_EQ(a.point(0).x, c[4]);
        EXPECT_EQ(a.point(0).y, c[5]);
    }
}

// A step of 0 cannot divide the arc, and three equal points define no circle.
TEST(ArcObj, NoStepOrOnePointGivesTheEndOnly) {
    EXPECT_EQ(arc(0, 100, 70.7107, 70.7107, 100, 0, 0).PointCount(), 1);
    EXPECT_EQ(arc(7, 7, 7, 7, 7, 7, 5).PointCount(), 1);
}

TEST(ArcObj, NearlyStraightArcStaysBoundedAndNearTheChord) {
    TArcObj a = arc(0, 0, 500, 0.01, 1000, 0, 10);
    // A rise of 0.01 over a chord of 1000 means a radius of about 12.5 million, yet the arc is
    // still about 1000 long: 100 steps of 10 and a little room for the end.
    EXPECT_LE(a.PointCount(), 102);
    for (int i = 0; i < a.PointCount(); ++i)
        EXPECT_NEAR(a.point(i).y, 0, 1.0);
}
