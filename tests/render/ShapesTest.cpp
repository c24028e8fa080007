#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/RenderFixture.h"

namespace {

class Shapes : public testsupport::RenderFixture {
  protected:
    TQVObject* rectangle(int32_t radius) {
        TQVObject* o = addShape(qokRectangle, 0, 0, 1000, 500);
        o->Part.edit().Radius = radius;
        CurrentObject = o;
        Engrave->BuildRectanglePoints(0, 0, 1000, 500);
        return o;
    }
};

TEST_F(Shapes, SharpRectangleIsFivePoints) {
    TQVObject* o = rectangle(0);
    const std::vector<TPolyPoint> want = {{0, 0, 0}, {1000, 0, 1}, {1000, 500, 1}, {0, 500, 1}, {0, 0, 1}};
    EXPECT_EQ(o->Points, want);
}

TEST_F(Shapes, RoundedCornersAreClampedAndStoredBack) {
    TQVObject* o = rectangle(400);
    EXPECT_EQ(o->Part->Radius, 250);
    EXPECT_EQ(o->GetPoint(1), TPolyPoint(0, 250, 0));
    EXPECT_EQ(o->Points.back(), TPolyPoint(0, 250, 1));
    // Every point lies on the box's edge or on a corner circle inside it.
    for (const TPolyPoint& p : o->Points) {
        EXPECT_GE(p.X, 0);
        EXPECT_LE(p.X, 1000);
        EXPECT_GE(p.Y, 0);
        EXPECT_LE(p.Y, 500);
        if (p.X < 250 && p.Y < 250) EXPECT_NEAR(std::hypot(p.X - 250, p.Y - 250), 250, 1.5);
    }
    // The straight edges join the corners.
    bool topEdgeStart = false, rightEdgeStart = false;
    for (const TPolyPoint& p : o->Points) {
        topEdgeStart |= p == TPolyPoint(750, 0, 1);
        rightEdgeStart |= p == TPolyPoint(1000, 250, 1);
    }
    EXPECT_TRUE(topEdgeStart);
    EXPECT_TRUE(rightEdgeStart);
}

TEST_F(Shapes, InvertedCornersBulgeIntoTheBox) {
    TQVObject* o = rectangle(-400);
    EXPECT_EQ(o->Part->Radius, -250);
    EXPECT_EQ(o->GetPoint(1), TPolyPoint(0, 250, 0));
    bool nearMiddle = false;
    for (const TPolyPoint& p : o->Points) {
        if (p.X < 250 && p.Y < 250) EXPECT_NEAR(std::hypot(p.X, p.Y), 250, 1.5);
        nearMiddle |= std::abs(p.X - 177) <= 3 && std::abs(p.Y - 177) <= 3;
    }
    EXPECT_TRUE(nearMiddle);
}

TEST_F(Shapes, CornerArcPointsFollowTheCurveResolution) {
    struct Case {
        uint16_t resolution;
        int expected; // points of one quarter circle of radius 1000
    };
    // (pi / 2) / atan(step / 1000); a resolution of 0 counts as 1.
    for (Case c : {Case{5, 314}, Case{50, 31}, Case{0, 1570}, Case{1, 1570}}) {
        render::fallbackRenderOptions().curveResolution = c.resolution;
        TQVObject* o = addShape(qokRectangle, 0, 0, 4000, 4000);
        o->Part.edit().Radius = 1000;
        CurrentObject = o;
        Engrave->BuildRectanglePoints(0, 0, 4000, 4000);
        // Four corners, four corner starts and the closing point.
        const int perCorner = (o->PointCount() - 5) / 4;
        EXPECT_NEAR(perCorner, c.expected, 2) << c.resolution;
    }
}

TEST_F(Shapes, EllipseWorkedNumbers) {
    TQVObject* o = addShape(qokEllipse, 0, 0, 200, 100);
    CurrentObject = o;
    Engrave->BuildEllipsePoints(0, 0, 200, 100);
    // n = trunc((100 + 50) / 5 + 15) = 45 segments after the opening move.
    ASSERT_EQ(o->PointCount(), 47);
    EXPECT_EQ(o->GetPoint(1), TPolyPoint(0, 50, 0));
    EXPECT_EQ(o->GetPoint(2), TPolyPoint(0, 50, 1));
    // i = 15: angle -pi/3 gives (100 + 50, 50 - 43.3).
    EXPECT_EQ(o->GetPoint(17), TPolyPoint(150, 6, 1));
    // i = 30: angle pi/3 gives (150, 93.3).
    EXPECT_EQ(o->GetPoint(32), TPolyPoint(150, 93, 1));
    EXPECT_EQ(o->GetPoint(47), TPolyPoint(0, 50, 1)); // closes onto the first
}

TEST_F(Shapes, CircleOfThousandHas215Segments) {
    TQVObject* o = addShape(qokEllipse, 0, 0, 1000, 1000);
    CurrentObject = o;
    Engrave->BuildEllipsePoints(0, 0, 1000, 1000);
    EXPECT_EQ(o->PointCount(), 217);
    for (const TPolyPoint& p : o->Points)
        EXPECT_NEAR(std::hypot(p.X - 500, p.Y - 500), 500, 1.5);
}

TEST_F(Shapes, CurvePointsAreBoundedFarAboveAnyPlate) {
    // A ten-metre ellipse keeps every point of the rule; a box from a damaged
    // file that would need 4e8 points gets a million.
    struct {
        int32_t size;
        int points;
    } cases[] = {{1000000, 200017}, {2000000000, 1000002}};
    for (auto c : cases) {
        SCOPED_TRACE(c.size);
        TQVObject* o = addShape(qokEllipse, 0, 0, c.size, c.size);
        CurrentObject = o;
        Engrave->BuildEllipsePoints(-c.size / 2, -c.size / 2, c.size, c.size);
        EXPECT_EQ(o->PointCount(), c.points);
        for (int i = 1; i <= o->PointCount(); i += 997)
            EXPECT_NEAR(std::hypot(o->GetPoint(i).X, o->GetPoint(i).Y), c.size / 2, 1.5);
    }
    TQVObject* guide = addObject(qokTextBlock);
    BuildAngleArc(*guide, 0, 0, 2000000000, 0, 3600);
    EXPECT_EQ(guide->PointCount(), 1000001);
}

TEST_F(Shapes, AngleArcs) {
    TQVObject* full = addObject(qokTextBlock);
    BuildAngleArc(*full, 0, 0, 1500, 0, 3600);
    // n = trunc(2 * 1500 / 15 + 15) = 215.
    ASSERT_EQ(full->PointCount(), 216);
    // Angle 0 lies at (cx - r, cy); the first point moves, the rest draw.
    EXPECT_EQ(full->GetPoint(1), TPolyPoint(-1500, 0, 0));
    EXPECT_EQ(full->GetPoint(216), TPolyPoint(-1500, 0, 1));
    EXPECT_EQ(full->GetPoint(2).Pen, 1);

    TQVObject* none = addObject(qokTextBlock);
    BuildAngleArc(*none, 100, 100, 1500, 3600, 0);
    for (const TPolyPoint& p : none->Points)
        EXPECT_EQ(std::make_pair(p.X, p.Y), std::make_pair(none->GetPoint(1).X, none->GetPoint(1).Y));

    // A quarter from 900 (above the centre) to 1800 (right of it).
    TQVObject* quarter = addObject(qokTextBlock);
    BuildAngleArc(*quarter, 0, 0, 1000, 900, 1800);
    EXPECT_EQ(quarter->GetPoint(1), TPolyPoint(0, -1000, 0));
    EXPECT_EQ(quarter->Points.back(), TPolyPoint(1000, 0, 1));
}

TEST_F(Shapes, PolarConversions) {
    struct Case {
        double x, y, angle;
    };
    const double pi = std::numbers::pi;
    for (Case c : {Case{1, 0, 0}, Case{1, 1, pi / 4}, Case{1, -1, 7 * pi / 4}, Case{-1, 1, 3 * pi / 4},
                   Case{-1, -1, 5 * pi / 4}, Case{0, 2, pi / 2}, Case{0, -2, 3 * pi / 2}, Case{0, 0, 0}}) {
        double r, a;
        CartesianToPolar(r, a, c.x, c.y);
        EXPECT_NEAR(a, c.angle, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(r, std::hypot(c.x, c.y), 1e-9);
    }
    double x, y;
    PolarToCartesian(x, y, 250, 5 * pi / 4);
    EXPECT_EQ(x, -177);
    EXPECT_EQ(y, -177);
}

} // namespace
