/*
 * Checks the tool path correction and the island fill on small outlines with known coordinates,
 * then the bounding box of a text block. Both path steps append points after the outline and
 * record the index of the last point before their addition in CorrectionMark or FillMark; a mark
 * of -1 means the step added nothing. The correction is applied before the fill, because the fill
 * starts from the corrected path when there is one. The expected values are plain numbers, so a
 * changed offset, step or rounding shows up here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/ToolPathCorrection.h"
#include "support/ModelFixture.h"

namespace {

// Builds a closed square with one corner at the origin: a move (pen 0) and four drawn sides, five
// points in all, so added points start at index 5. In these tests correction 1 goes inside and 2
// outside, and fill 1 turns the island fill on.
TQVObject square(int32_t side, int32_t toolWidth, uint8_t correction, uint8_t fill) {
    TQVObject o;
    o.Kind = qokRectangle;
    o.AddPoint(0, 0, 0);
    o.AddPoint(side, 0, 1);
    o.AddPoint(side, side, 1);
    o.AddPoint(0, side, 1);
    o.AddPoint(0, 0, 1);
    o.EngravingParameters.edit().ToolWidth = toolWidth;
    o.Part.edit().ToolPathCorrection = correction;
    o.Part.edit().FillMode = fill;
    return o;
}

// The distance from the outline of each ring: rings start with a move at (d, d).
std::vector<int32_t> ringDistances(const TQVObject& o, int from) {
    std::vector<int32_t> d;
    for (int i = from; i < o.PointCount(); ++i) {
        const TPolyPoint& p = o.Points[i];
        // A ring's first corner lies on the diagonal, hence X == Y. The next point must be drawn,
        // which leaves out the lone move that ends the fill.
        if (p.Pen == 0 && p.X == p.Y && (i + 1 < o.PointCount() && o.Points[i + 1].Pen == 1))
            d.push_back(p.X);
    }
    return d;
}

TEST(ToolPathCorrectionTest, InsideCorrectionOfTheSquare) {
    TQVObject o = square(100, 20, 1, 0);
    render::applyToolPathCorrection(o, 0);
    EXPECT_EQ(o.CorrectionMark, 4);
    // Half the tool width of 20 puts the path 10 inside the outline, so its corners run from 10 to
    // 90.
    const std::vector<TPolyPoint> added(o.Points.begin() + 5, o.Points.end());
    const std::vector<TPolyPoint> expected{{10, 10, 0}, {90, 10, 1}, {90, 90, 1}, {10, 90, 1}, {10, 10, 1}};
    EXPECT_EQ(added, expected);
    // Drawn again: nothing more.
    render::applyToolPathCorrection(o, 0);
    // Fill mode is 0 here, so the count stays at 5 outline points plus 5 of the correction.
    AddIslandFill(o);
    EXPECT_EQ(o.PointCount(), 10);
}

TEST(ToolPathCorrectionTest, GCodeProtocolSkipsTheCorrection) {
    TQVObject o = square(100, 20, 1, 0);
    render::applyToolPathCorrection(o, render::kGCodeProtocol);
    EXPECT_EQ(o.CorrectionMark, -1);
    EXPECT_EQ(o.PointCount(), 5);
}

TEST(ToolPathCorrectionTest, IslandFillRingsOfTheSquare) {
    TQVObject o = square(1000, 30, 0, 1);
    AddIslandFill(o);
    EXPECT_EQ(o.FillMark, 4);
    const std::vector<int32_t> d = ringDistances(o, 5);
    // Rings lie about three quarters of the tool width of 30 apart, so some 22 fit before the
    // centre at 500. The assertion also keeps begin() + 5 in range.
    ASSERT_GE(d.size(), 20u);
    const std::vector<int32_t> first(d.begin(), d.begin() + 5);
    EXPECT_EQ(first, (std::vector<int32_t>{22, 44, 67, 90, 112}));
    EXPECT_LT(d.back(), 500);
    // Each ring is a closed square: a move and four drawn sides.
    EXPECT_EQ(o.Points[5], TPolyPoint(22, 22, 0));
    EXPECT_EQ(o.Points[6], TPolyPoint(978, 22, 1));
    EXPECT_EQ(o.Points[9], TPolyPoint(22, 22, 1));
    // The fill ends with the ring at which nothing is left.
    EXPECT_EQ(o.Points.back().Pen, 0);
    const int count = o.PointCount();
    AddIslandFill(o);
    EXPECT_EQ(o.PointCount(), count);
}

TEST(ToolPathCorrectionTest, FillAfterInsideCorrectionStartsDeeper) {
    TQVObject o = square(1000, 30, 1, 1);
    render::applyToolPathCorrection(o, 0);
    AddIslandFill(o);
    EXPECT_EQ(o.CorrectionMark, 4);
    EXPECT_EQ(o.Points[5], TPolyPoint(15, 15, 0));
    const std::vector<int32_t> d = ringDistances(o, o.FillMark + 1);
    ASSERT_GE(d.size(), 4u);
    // The path at 15 plus a step of about 22.5 gives 37, where a fill measured from the outline
    // would start at 22.
    EXPECT_EQ(std::vector<int32_t>(d.begin(), d.begin() + 4), (std::vector<int32_t>{37, 59, 82, 105}));
}

TEST(ToolPathCorrectionTest, FillWithoutCorrectionUnderGCode) {
    TQVObject o = square(1000, 30, 1, 1);
    render::applyToolPathCorrection(o, render::kGCodeProtocol);
    AddIslandFill(o);
    EXPECT_EQ(o.CorrectionMark, -1);
    EXPECT_EQ(o.Points[5], TPolyPoint(22, 22, 0));
}

// The outside path lies half the tool width of 100 beyond the outline, hence -50. Fill mode is 1,
// yet no fill follows and its mark stays at -1.
TEST(ToolPathCorrectionTest, OutsideCorrectionAddsNoFill) {
    TQVObject o = square(1000, 100, 2, 1);
    render::applyToolPathCorrection(o, 0);
    const int count = o.PointCount();
    EXPECT_GT(count, 5);
    EXPECT_EQ(o.Points[5], TPolyPoint(-50, -50, 0));
    AddIslandFill(o);
    EXPECT_EQ(o.PointCount(), count);
    EXPECT_EQ(o.FillMark, -1);
}

// The mark is set on the last original point even where there is no interior. The bound of 2000
// points catches a fill that fails to end, for instance when a tool width of 0 gives a step
// without progress.
TEST(ToolPathCorrectionTest, FillEndsOnShapesWithoutInterior) {
    struct Case {
        const char* name;
        std::vector<TPolyPoint> points;
        int32_t toolWidth;
    };
    const std::vector<Case> cases{
        {"no tool width", {{0, 0, 0}, {100, 0, 1}, {100, 100, 1}, {0, 100, 1}, {0, 0, 1}}, 0},
        {"single line", {{0, 0, 0}, {1000, 0, 1}}, 30},
        {"open zigzag", {{0, 0, 0}, {1000, 0, 1}, {1000, 10, 1}, {0, 10, 1}, {0, 20, 1}, {1000, 20, 1}}, 30},
        {"flat box", {{0, 0, 0}, {1000, 0, 1}, {2000, 0, 1}, {1000, 0, 1}, {0, 0, 1}}, 30},
    };
    for (const Case& c : cases) {
        TQVObject o;
        o.Kind = qokPolyline;
        o.Points = c.points;
        o.EngravingParameters.edit().ToolWidth = c.toolWidth;
        o.Part.edit().FillMode = 1;
        AddIslandFill(o);
        EXPECT_EQ(o.FillMark, int(c.points.size()) - 1) << c.name;
        EXPECT_LT(o.PointCount(), 2000) << c.name;
    }
}

class UpdateGroupBoxTest : public testsupport::ModelFixture {};

// The smallest left and top and the largest right and bottom win, from either character: 100, 150,
// 500 and 400, so the width is 500 - 100 and the height 400 - 150.
TEST_F(UpdateGroupBoxTest, BlockTakesTheUnionOfItsCharacters) {
    TQVObject* block = addObject(qokTextBlock, 7);
    TQVObject* a = addObject(qokCharacter, 7);
    TQVObject* b = addObject(qokCharacter, 7);
    a->OuterLeft = 100, a->OuterTop = 200, a->OuterRight = 300, a->OuterBottom = 400;
    b->OuterLeft = 250, b->OuterTop = 150, b->OuterRight = 500, b->OuterBottom = 350;
    UpdateGroupBox(7);
    EXPECT_EQ(block->BoxLeft, 100);
    EXPECT_EQ(block->BoxTop, 150);
    EXPECT_EQ(block->OuterRight, 500);
    EXPECT_EQ(block->OuterBottom, 400);
    EXPECT_EQ(block->Width, 400);
    EXPECT_EQ(block->Height, 250);
}

TEST_F(UpdateGroupBoxTest, NestedGroupStaysAsItIs) {
    TQVObject* block = addObject(qokTextBlock, 7);
    TQVObject* a = addObject(qokCharacter, 7);
    a->OuterRight = 500;
    // A history entry with the same group id marks the character as nested. Without it the block's
    // right edge would become 500.
    a->GroupHistory.push_back({});
    a->GroupHistory.back().GroupId = 7;
    UpdateGroupBox(7);
    EXPECT_EQ(block->BoxRight, 0);
}

} // namespace
