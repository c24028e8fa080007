/*
 * Checks scaling, mirroring and offsetting of plate objects with small integer boxes whose results
 * can be worked out by hand. Scaling goes through an anchor, one of nine points of the box
 * numbered row by row from the top left. The single-point function is tested first, then the same
 * rule on whole objects of the current job, addressed by index. Objects that must not change are
 * tested beside those that do.
 */
#include "model/ObjectTransforms.h"

#include "support/ModelFixture.h"

namespace {

class ObjectTransformsTest : public testsupport::ModelFixture {
  protected:
    static TQVObject* boxed(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b, uint8_t anchor) {
        TQVObject* o = addObject(kind);
        o->BoxLeft = l;
        o->BoxTop = t;
        o->BoxRight = r;
        o->BoxBottom = b;
        o->Width = r - l;
        o->Height = b - t;
        o->ReferenceKind = anchor;
        // This comes last because the reference point is derived from the box and the anchor kind
        // set above.
        o->UpdateAnchor();
        return o;
    }
};

// A coordinate becomes anchor + factor * (value - anchor). For anchor 5 the middle is (50, 100),
// so x = 50 + 2 * (30 - 50) = 10 and y = 100 + 0.5 * (60 - 100) = 80. Anchors 0 and 10 lie outside
// the nine and leave the point alone.
TEST_F(ObjectTransformsTest, PointsScaleAboutEachAnchorOfTheBox) {
    struct Case {
        int anchor;
        int32_t x, y; // expected for (30, 60) scaled by 2 x 0.5 on the box (0, 0)-(100, 200)
    } cases[] = {{1, 60, 30},  {2, 10, 30},  {3, -40, 30},  {4, 60, 80}, {5, 10, 80}, {6, -40, 80},
                 {7, 60, 130}, {8, 10, 130}, {9, -40, 130}, {0, 30, 60}, {10, 30, 60}};
    for (const Case& c : cases) {
        int32_t x = 30, y = 60;
        ScalePointAboutAnchor(x, y, 0, 0, 100, 200, 2.0, 0.5, c.anchor);
        EXPECT_EQ(x, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(y, c.y) << "anchor " << c.anchor;
    }
    // The middle of -3..0 is -1 (truncated), and halves round to even.
    int32_t x = 0, y = 0;
    ScalePointAboutAnchor(x, y, -3, 0, 0, 0, 1.5, 1.0, 5);
    EXPECT_EQ(x, 1); // -1 + round(1.5 * 1) = -1 + 2
}

TEST_F(ObjectTransformsTest, ScalingKeepsTheReferencePoint) {
    TQVObject* rectangle = boxed(qokRectangle, 1000, 2000, 3000, 4000, apTopLeft);
    ScaleObjectsAnchored(1, 2.0, 0.5);
    EXPECT_EQ(rectangle->BoxLeft, 1000);
    EXPECT_EQ(rectangle->BoxTop, 2000);
    EXPECT_EQ(rectangle->Width, 4000);
    EXPECT_EQ(rectangle->Height, 1000);

    // The centre (100, 100) stays in place, so the corner 0 moves out to 100 - 2 * 100 = -100 and
    // 200 moves to 300.
    TQVObject* line = boxed(qokPolyline, 0, 0, 200, 200, apCenter);
    line->AddPoint(0, 0, 0);
    line->AddPoint(200, 200, 1);
    ScaleObjectsAnchored(2, 2.0, 2.0);
    EXPECT_EQ(line->GetPoint(1), TPolyPoint(-100, -100, 0));
    EXPECT_EQ(line->GetPoint(2), TPolyPoint(300, 300, 1));
    EXPECT_EQ(line->ReferenceX, 100);

    // An anchor kind outside 1..9 still scales the size.
    TQVObject* odd = boxed(qokPolyline, 0, 0, 100, 100, 0);
    odd->AddPoint(50, 50, 0);
    ScaleObjectsAnchored(3, 2.0, 2.0);
    EXPECT_EQ(odd->Width, 200);
    EXPECT_EQ(odd->GetPoint(1), TPolyPoint(50, 50, 0));
}

TEST_F(ObjectTransformsTest, CharactersCircleTextsAndMissingIndexesStay) {
    TQVObject* letter = boxed(qokCharacter, 0, 0, 100, 100, apTopLeft);
    TQVObject* circle = boxed(qokTextBlock, 0, 0, 100, 100, apTopLeft);
    circle->Part.edit().Radius = 500;
    ScaleObjectsAnchored(1, 2.0, 2.0);
    ScaleObjectsAnchored(2, 2.0, 2.0);
    // Index 7 lies beyond the last object and index 0 is the plate; both calls must do nothing.
    ScaleObjectsAnchored(7, 2.0, 2.0);
    ScaleObjectsAnchored(0, 2.0, 2.0);
    EXPECT_EQ(letter->Width, 100);
    EXPECT_EQ(circle->Width, 100);
    EXPECT_EQ(CurrentJob->PlateObject()->ScaleX, 1.0);
}

TEST_F(ObjectTransformsTest, AMemberMovesWithItsBlocksScaling) {
    TQVObject* block = boxed(qokTextBlock, 0, 0, 1000, 1000, apTopLeft);
    block->GroupId = 4;
    block->FlagSet = TextFlag;
    TQVObject* member = boxed(qokPolyline, 500, 500, 600, 600, apTopLeft);
    member->GroupId = 4;
    member->AddPoint(500, 500, 0);
    // The ids were set after the objects were added, so the job has to be told before it looks up
    // the block of group 4.
    CurrentJob->GroupKeysChanged();
    ScaleObjectsAnchored(2, 2.0, 2.0);
    // The reference point scales about the block's top-left, the shape about its own.
    EXPECT_EQ(member->ReferenceX, 1000);
    // The member's left edge moves to 1000 with its reference point, and its width doubles from
    // 100 to 200.
    EXPECT_EQ(member->BoxRight, 1200);
    EXPECT_EQ(member->GetPoint(1), TPolyPoint(1000, 1000, 0));
}

// Mirroring maps x to left + right - x, so 100 becomes 100 + 500 - 100 = 500 and the middle 300
// stays. Vertically, 200 becomes 200 + 900 - 200 = 900. The box does not change, which is why a
// second pass restores the points.
TEST_F(ObjectTransformsTest, MirroringStaysInTheBoxAndTwiceRestores) {
    TQVObject* o = boxed(qokPolyline, 100, 200, 500, 900, apTopLeft);
    o->AddPoint(100, 200, 0);
    o->AddPoint(300, 900, 1);
    MirrorPointsHorizontal(*o);
    EXPECT_EQ(o->GetPoint(1), TPolyPoint(500, 200, 0));
    EXPECT_EQ(o->GetPoint(2), TPolyPoint(300, 900, 1));
    MirrorPointsVertical(*o);
    EXPECT_EQ(o->GetPoint(1), TPolyPoint(500, 900, 0));
    MirrorPointsHorizontal(*o);
    MirrorPointsVertical(*o);
    EXPECT_EQ(o->GetPoint(1), TPolyPoint(100, 200, 0));
    EXPECT_EQ(o->GetPoint(2), TPolyPoint(300, 900, 1));
    EXPECT_EQ(o->BoxLeft, 100);
}

// A drill point's points are its own data and move. Those of a rectangle are left as they are.
TEST_F(ObjectTransformsTest, OnlyOwnPointsAreOffset) {
    TQVObject* drill = addObject(qokDrillPoint);
    drill->AddPoint(1, 2, 1);
    TQVObject* rectangle = addObject(qokRectangle);
    rectangle->AddPoint(1, 2, 1);
    OffsetPoints(*drill, 10, 20);
    OffsetPoints(*rectangle, 10, 20);
    EXPECT_EQ(drill->GetPoint(1), TPolyPoint(11, 22, 1));
    EXPECT_EQ(rectangle->GetPoint(1), TPolyPoint(1, 2, 1));
}

} // namespace
