/*
 * Tests the geometry and text model of TQVObject, the free function RotatePoint and the default
 * font lookups. Tests that involve groups place objects in the fixture's shared model through
 * addObject, since a group lookup searches the other objects there; the remaining object tests
 * mostly use a local TQVObject. Points, box, reference point and marks are set directly, one
 * update method runs, and the stored fields are compared. Object angles are integers in tenths of
 * a degree, while GetGroupTransform and RotatePoint work in radians. Points, lines and copy counts
 * are addressed from 1, but the correction and fill marks count from 0 with -1 for none.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

#include "model/DefaultFontIndex.h"
#include "support/ModelFixture.h"

namespace {

using testsupport::ModelFixture;
constexpr double kPi = std::numbers::pi;

class QVObjectTest : public ModelFixture {};

TEST_F(QVObjectTest, NewObjectHasTheFieldDefaults) {
    TQVObject o;
    EXPECT_EQ(o.Part->FontName, "Arial");
    EXPECT_EQ(o.TrueType, 1);
    EXPECT_EQ(o.GroupIndex, 1);
    EXPECT_EQ(o.OutputPage, 1);
    EXPECT_EQ(o.ScaleX, 1.0);
    EXPECT_EQ(o.ScaleY, 1.0);
    EXPECT_EQ(o.Part->EndAngle, 1800);
    // -1 means no mark is set. 0 cannot serve for that, because it is a valid mark on the first
    // point.
    EXPECT_EQ(o.CorrectionMark, -1);
    EXPECT_EQ(o.FillMark, -1);
    EXPECT_EQ(o.Part->LineBreakString, "\t");
    EXPECT_EQ(o.Part->UseLineBreak, 1);
    EXPECT_EQ(o.PictureChanged, 1);
    EXPECT_EQ(o.Part->ReservedValueC, 50);
    EXPECT_EQ(o.Zint->DotHeight, 50);
    EXPECT_EQ(o.Zint->BackColor, 0xFFFFFFu);
    EXPECT_EQ(o.Zint->Option3, 928);
    for (int i = 0; i < TEngraveParameters::kFieldCount; ++i)
        EXPECT_EQ(o.EngravingParameters->field(i), 0);
    // This is the separator when the test installs no divString hook; the next test shows a hook
    // replacing it.
    EXPECT_EQ(o.Part->SeparatorString, " | ");
}

TEST_F(QVObjectTest, NewObjectTakesTheCurrentDividerAndBarcodeDefaults) {
    // The hook and DefaultBarcode have to be set before the object is constructed, because
    // construction is when both are picked up.
    model::installModelHooks({.divString = [] { return QStringLiteral(" - "); }});
    DefaultBarcode.BarcodeType = 13;
    DefaultBarcode.Font.Name = "Liberation Sans";
    TQVObject o;
    EXPECT_EQ(o.Part->SeparatorString, " - ");
    EXPECT_EQ(o.Barcode->BarcodeType, 13);
    EXPECT_EQ(o.Barcode->Font.Name, "Liberation Sans");
}

// Part, Barcode and Zint are read through -> and written through edit(). Fresh objects and copies
// point at one shared value, and edit() gives the caller its own before the write, so a change
// never shows up in a sibling.
TEST_F(QVObjectTest, BarcodeSettingsAreSharedUntilAnObjectChangesItsOwn) {
    TQVObject a, b;
    EXPECT_TRUE(a.Barcode.sharesWith(b.Barcode));
    const auto c = TQVJob::CopyOf(a);
    EXPECT_TRUE(c->Barcode.sharesWith(a.Barcode));
    EXPECT_TRUE(c->Zint.sharesWith(a.Zint));

    // Only c separates here: a and b still see empty Data, and a keeps the default TextSize of
    // 100.
    c->Barcode.edit().Data = QStringLiteral("4711");
    c->Zint.edit().TextSize = 250;
    EXPECT_FALSE(c->Barcode.sharesWith(a.Barcode));
    EXPECT_EQ(a.Barcode->Data, QString());
    EXPECT_EQ(b.Barcode->Data, QString());
    EXPECT_EQ(a.Zint->TextSize, 100);

    // A later change of the defaults reaches only objects made after it.
    DefaultBarcode.BarcodeType = 7;
    TQVObject d;
    EXPECT_EQ(d.Barcode->BarcodeType, 7);
    EXPECT_EQ(a.Barcode->BarcodeType, 0);
    EXPECT_EQ(c->Barcode->BarcodeType, 0);
}

TEST_F(QVObjectTest, LinesAndCopyCountsAreOneBased) {
    TQVObject o;
    o.AddLine(u"Zürich ✓"_qs);
    o.AddLine("B");
    o.AddLineCopies(3);
    o.AddLineCopies(1);
    o.SetLine(2, "C");
    o.SetLineCopies(2, 7);
    EXPECT_EQ(o.LineCount(), 2);
    EXPECT_EQ(o.GetLine(1), u"Zürich ✓"_qs);
    EXPECT_EQ(o.GetLine(2), "C");
    EXPECT_EQ(o.GetLineCopies(1), 3);
    EXPECT_EQ(o.GetLineCopiesList(), QStringList({"3", "7"}));

    o.DeleteLine(1);
    EXPECT_EQ(o.GetLines(), QStringList{"C"});
    EXPECT_EQ(o.GetLineCopiesList(), QStringList{"7"});

    EXPECT_THROW(o.GetLine(0), std::out_of_range);
    EXPECT_THROW(o.GetLine(2), std::out_of_range);
    // One line is left after the deletion, so 2 is already out of range for the copy counts as
    // well.
    EXPECT_THROW(o.SetLineCopies(2, 1), std::out_of_range);
}

TEST_F(QVObjectTest, DamagedCopyCountReadsAsZero) {
    TQVObject o;
    // GetLineCopiesList hands out the live list, so text that is not a number can get in without
    // passing AddLineCopies. Reading it gives 0 and does not throw.
    o.GetLineCopiesList() << "x1";
    EXPECT_EQ(o.GetLineCopies(1), 0);
}

TEST_F(QVObjectTest, PointAccessors) {
    TQVObject o;
    o.AddPoint(1, 2, 0);
    o.AddPoint(3, 4, 1);
    o.SetPoint(1, 5, 6, 1);
    // With true the values are an offset, so (3, 4) becomes (13, 14); with false, below, they are
    // the new position. Neither form touches the pen value.
    o.MovePoint(2, 10, 10, true);
    EXPECT_EQ(o.GetPoint(1), TPolyPoint(5, 6, 1));
    EXPECT_EQ(o.GetPoint(2), TPolyPoint(13, 14, 1));
    o.MovePoint(2, -1, -2, false);
    int32_t x, y;
    uint8_t pen;
    o.GetPoint(2, x, y, pen);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -2);
    EXPECT_EQ(pen, 1);
    EXPECT_THROW(o.GetPoint(3), std::out_of_range);
}

// ClearPoints empties the point list for characters, ellipses and text blocks but leaves polylines
// and drill points whole. The two marks are reset for either group.
TEST_F(QVObjectTest, ClearPointsKeepsPolylinesAndDrillPoints) {
    struct Case {
        uint8_t kind;
        int remaining;
    };
    for (Case c : {Case{qokPolyline, 3}, Case{qokDrillPoint, 3}, Case{qokCharacter, 0}, Case{qokEllipse, 0},
                   Case{qokTextBlock, 0}}) {
        TQVObject o;
        o.Kind = c.kind;
        for (int i = 0; i < 3; ++i)
            o.AddPoint(i, i, 1);
        // Both marks are moved off their default of -1 first, otherwise the reset could not be
        // seen.
        o.CorrectionMark = 1;
        o.FillMark = 2;
        o.ClearPoints();
        EXPECT_EQ(o.PointCount(), c.remaining) << int(c.kind);
        EXPECT_EQ(o.CorrectionMark, -1);
        EXPECT_EQ(o.FillMark, -1);
    }
}

TEST_F(QVObjectTest, TruncatePointsDropsWhatFollowsTheMark) {
    struct Case {
        int32_t correction, fill;
        int remaining;
    };
    // The mark is a 0-based index and its own point survives, so mark 6 leaves 7 points and mark 0
    // leaves 1. The correction mark wins when both are set, the fill mark counts only without it,
    // and a mark past the end (20 of 10) removes nothing.
    for (Case c : {Case{6, -1, 7}, Case{6, 2, 7}, Case{-1, 3, 4}, Case{-1, -1, 10}, Case{0, -1, 1},
                   Case{20, -1, 10}}) {
        TQVObject o;
        o.Kind = qokPolyline;
        for (int i = 0; i < 10; ++i)
            o.AddPoint(i, i, 1);
        o.CorrectionMark = c.correction;
        o.FillMark = c.fill;
        o.TruncatePoints();
        EXPECT_EQ(o.PointCount(), c.remaining) << c.correction << " " << c.fill;
        EXPECT_EQ(o.CorrectionMark, -1);
        EXPECT_EQ(o.FillMark, -1);
    }
}

TEST_F(QVObjectTest, UpdateAnchorPlacesTheReferencePointByKind) {
    struct Case {
        uint8_t kind;
        int32_t left, top, right, bottom;
        int32_t x, y;
    };
    // Centre positions are the edge plus half the extent in integer arithmetic: 10 + (110 - 10) /
    // 2 = 60, and for an extent of 5 the half is 2.
    const Case cases[] = {
        {apTopLeft, 10, 20, 110, 220, 10, 20},
        {apTopCenter, 10, 20, 110, 220, 60, 20},
        {apTopRight, 10, 20, 110, 220, 110, 20},
        {apMiddleLeft, 10, 20, 110, 220, 10, 120},
        {apCenter, 10, 20, 110, 220, 60, 120},
        {apMiddleRight, 10, 20, 110, 220, 110, 120},
        {apBottomLeft, 10, 20, 110, 220, 10, 220},
        {apBottomCenter, 10, 20, 110, 220, 60, 220},
        {apBottomRight, 10, 20, 110, 220, 110, 220},
        {apCenter, 0, 0, 5, 5, 2, 2},
        {apCenter, 0, 0, -5, -5, -2, -2}, // half truncates toward zero
    };
    for (const Case& c : cases) {
        TQVObject o;
        o.ReferenceKind = c.kind;
        o.BoxLeft = c.left;
        o.BoxTop = c.top;
        o.BoxRight = c.right;
        o.BoxBottom = c.bottom;
        o.UpdateAnchor();
        EXPECT_EQ(o.ReferenceX, c.x) << int(c.kind);
        EXPECT_EQ(o.ReferenceY, c.y) << int(c.kind);
    }
    // Kind 0 names none of the nine positions, so the reference point keeps its old value whatever
    // the box is.
    TQVObject o;
    o.ReferenceKind = 0;
    o.ReferenceX = 77;
    o.BoxRight = 100;
    o.UpdateAnchor();
    EXPECT_EQ(o.ReferenceX, 77);
}

// The inverse of UpdateAnchor: the box is rebuilt from the reference point, Width and Height. The
// old box matters only for its orientation: where left was greater than right, or top greater than
// bottom, the new edges are swapped the same way.
TEST_F(QVObjectTest, UpdateBoxFromAnchorKeepsTheReferencePointAndMirroring) {
    struct Case {
        uint8_t kind;
        int32_t x, y, w, h;
        int32_t oldLeft, oldTop, oldRight, oldBottom;
        int32_t left, top, right, bottom;
    };
    // For a centre anchor the near edge is the rounded anchor minus half the size, and the far
    // edge is that edge plus the full size, so the size stays exact: 10 - 2.5 = 7.5 gives 8, then
    // 8 + 5 = 13. Halves round to the even number, which is why 8.5 also gives 8. In the mirrored
    // row the anchor 100 stays the smaller x, now held by BoxRight, and BoxLeft becomes 150.
    const Case cases[] = {
        {apTopLeft, 100, 50, 50, 20, 0, 0, 0, 0, 100, 50, 150, 70},
        {apCenter, 10, 10, 5, 5, 0, 0, 0, 0, 8, 8, 13, 13}, // round(7.5) = 8
        {apCenter, 10, 10, 3, 3, 0, 0, 0, 0, 8, 8, 11, 11}, // round(8.5) = 8
        {apBottomRight, 100, 50, 30, 20, 0, 0, 0, 0, 70, 30, 100, 50},
        {apTopLeft, 100, 0, 50, 0, 300, 0, 200, 0, 150, 0, 100, 0}, // mirrored horizontally
        {apTopLeft, 0, 100, 0, 50, 0, 300, 0, 200, 0, 150, 0, 100}, // mirrored vertically
        {0, 100, 100, 5, 5, 1, 2, 3, 4, 1, 2, 3, 4},                // unknown kind: unchanged
    };
    for (const Case& c : cases) {
        TQVObject o;
        o.ReferenceKind = c.kind;
        o.ReferenceX = c.x;
        o.ReferenceY = c.y;
        o.Width = c.w;
        o.Height = c.h;
        o.BoxLeft = c.oldLeft;
        o.BoxTop = c.oldTop;
        o.BoxRight = c.oldRight;
        o.BoxBottom = c.oldBottom;
        o.UpdateBoxFromAnchor();
        EXPECT_EQ(o.BoxLeft, c.left) << int(c.kind) << " " << c.x;
        EXPECT_EQ(o.BoxTop, c.top) << int(c.kind) << " " << c.x;
        EXPECT_EQ(o.BoxRight, c.right) << int(c.kind) << " " << c.x;
        EXPECT_EQ(o.BoxBottom, c.bottom) << int(c.kind) << " " << c.x;
    }
}

TEST_F(QVObjectTest, UpdateBoxFromPoints) {
    TQVObject o;
    o.ReferenceKind = apCenter;
    o.BoxLeft = 1;
    o.BoxTop = 2;
    o.BoxRight = 3;
    o.BoxBottom = 4;
    o.UpdateBoxFromPoints(); // no points: the box stays
    EXPECT_EQ(o.BoxLeft, 1);
    EXPECT_EQ(o.BoxBottom, 4);

    o.AddPoint(50, -10, 0);
    o.AddPoint(-20, 30, 1);
    o.AddPoint(10, 5, 1);
    // The box becomes the extremes of the points, and size and reference point follow from it: x
    // runs from -20 to 50, so Width is 70 and the centre is -20 + 35 = 15.
    o.UpdateBoxFromPoints();
    EXPECT_EQ(o.BoxLeft, -20);
    EXPECT_EQ(o.BoxTop, -10);
    EXPECT_EQ(o.BoxRight, 50);
    EXPECT_EQ(o.BoxBottom, 30);
    EXPECT_EQ(o.Width, 70);
    EXPECT_EQ(o.Height, 40);
    EXPECT_EQ(o.ReferenceX, 15);
    EXPECT_EQ(o.ReferenceY, 10);
}

// RotatePoint changes x and y in place, applying the slant before the rotation, both relative to
// the centre. y grows downward, so a quarter turn takes an offset (x, y) to (y, -x). Fourth case:
// the offset (0, -100) slants by 30 degrees to (50, -86.6), turns to (-86.6, -50), and with the
// centre (10, 20) added rounds to (-77, -30).
TEST(RotatePointTest, SlantThenRotation) {
    struct Case {
        int32_t x, y, cx, cy;
        double rotation, slant;
        int32_t ex, ey;
    };
    const Case cases[] = {
        {100, 0, 0, 0, kPi / 2, 0, 0, -100},  // a quarter turn counter-clockwise on screen
        {100, 0, 0, 0, kPi, 0, -100, 0},      //
        {0, -100, 0, 0, 0, kPi / 6, 50, -87}, // slant keeps the line's length
        {10, -80, 10, 20, kPi / 2, kPi / 6, -77, -30},
        {7, 9, 7, 9, 1.0, 0.5, 7, 9}, // the centre stays
        {25, 0, 0, 0, 0, 0, 25, 0},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        RotatePoint(x, y, c.cx, c.cy, c.rotation, c.slant);
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
    }
}

class GroupTransformTest : public ModelFixture {};

TEST_F(GroupTransformTest, FindsTheTextBlockOfTheGroup) {
    // A polyline of the same group comes first on purpose: matching the group number is not
    // enough, the object must also be a text block.
    addObject(qokPolyline, 7);
    TQVObject* block = addObject(qokTextBlock, 7);
    block->ReferenceX = 100;
    block->ReferenceY = 200;
    block->Rotation = 900;
    block->Slant = 150;
    int32_t cx = -1, cy = -1;
    double slant = -1, rotation = -1;
    ASSERT_TRUE(block->GetGroupTransform(7, cx, cy, slant, rotation));
    EXPECT_EQ(cx, 100);
    EXPECT_EQ(cy, 200);
    EXPECT_DOUBLE_EQ(rotation, kPi / 2);
    EXPECT_DOUBLE_EQ(slant, kPi / 12);

    block->Part.edit().Radius = 500; // a circle text turns about its circle centre
    block->CircleCenterX = 11;
    block->CircleCenterY = 22;
    // With both mirror bits set, the rotation gains half a turn and the slant a full one. The sums
    // are not reduced to one turn, so code that compares these angles has to allow for that.
    block->MirrorBits = 3;
    ASSERT_TRUE(block->GetGroupTransform(7, cx, cy, slant, rotation));
    EXPECT_EQ(cx, 11);
    EXPECT_EQ(cy, 22);
    EXPECT_DOUBLE_EQ(rotation, kPi / 2 + kPi);
    EXPECT_DOUBLE_EQ(slant, kPi / 12 + 2 * kPi);
}

TEST_F(GroupTransformTest, AMissLeavesOutputsAndTheLastHit) {
    TQVObject* block = addObject(qokTextBlock, 3);
    block->ReferenceX = 42;
    int32_t cx = 0, cy = 0;
    double slant = 0, rotation = 0;
    ASSERT_TRUE(block->GetGroupTransform(3, cx, cy, slant, rotation));
    // Values no hit would produce show whether the failed search writes anything. The search for
    // group 3 afterwards must still succeed, so a miss may not spoil what the lookup remembers.
    cx = cy = -5;
    slant = rotation = -5;
    EXPECT_FALSE(block->GetGroupTransform(4, cx, cy, slant, rotation));
    EXPECT_EQ(cx, -5);
    EXPECT_EQ(rotation, -5);
    EXPECT_TRUE(block->GetGroupTransform(3, cx, cy, slant, rotation));
    EXPECT_EQ(cx, 42);
}

TEST_F(GroupTransformTest, FindsABlockThatNowStandsBeforeTheLastHit) {
    TQVObject* early = addObject(qokPolyline, 0);
    addObject(qokPolyline, 0);
    addObject(qokPolyline, 0);
    TQVObject* late = addObject(qokTextBlock, 9);
    late->ReferenceX = 1;
    int32_t cx = 0, cy = 0;
    double slant = 0, rotation = 0;
    ASSERT_TRUE(late->GetGroupTransform(9, cx, cy, slant, rotation));
    // The group's block is now object 1, three places before the remembered one.
    late->GroupId = 0;
    early->Kind = qokTextBlock;
    early->GroupId = 9;
    early->ReferenceX = 2;
    ASSERT_TRUE(late->GetGroupTransform(9, cx, cy, slant, rotation));
    EXPECT_EQ(cx, 2);
}

// A text block T (group 5, turned a quarter) holds a character; T and the
// character are grouped into a user group U (group 6, turned half).
class NestedGroupTest : public ModelFixture {
  protected:
    void SetUp() override {
        // The base set-up runs first because addObject puts objects into the model that the
        // fixture prepares.
        ModelFixture::SetUp();
        text = addObject(qokTextBlock, 5);
        text->FlagSet = TextFlag;
        text->Rotation = 900;
        character = addObject(qokCharacter, 5);
        character->AddPoint(100, 0, 1);
        user = addObject(qokTextBlock, 6);
        user->ReferenceX = 1000;
        user->Rotation = 1800;
    }
    // Moves the character from group 5 to group 6 the way nesting records it: the group being left
    // goes into GroupHistory, and GroupId names the outermost one. Without the history entry the
    // turn of the text block would be lost.
    void nest() {
        character->GroupHistory.emplace_back(5, 1);
        character->GroupId = 6;
    }
    TQVObject* text = nullptr;
    TQVObject* character = nullptr;
    TQVObject* user = nullptr;
};

TEST_F(NestedGroupTest, CharacterTurnsWithItsTextBlock) {
    int32_t x, y;
    uint8_t pen;
    character->GetWorldPoint(1, x, y, pen);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -100);
    EXPECT_EQ(pen, 1);
}

TEST_F(NestedGroupTest, NestedCharacterTurnsWithEveryGroup) {
    nest();
    int32_t x, y;
    uint8_t pen;
    // Innermost group first: T takes (100, 0) to (0, -100), then the half turn about (1000, 0)
    // gives (2 * 1000 - 0, 100) = (2000, 100).
    character->GetWorldPoint(1, x, y, pen);
    EXPECT_EQ(x, 2000);
    EXPECT_EQ(y, 100);
}

TEST_F(NestedGroupTest, FurtherHistoryEntriesAddTheirGroups) {
    // The character went through a second user group (8, turned a quarter
    // about (0, 0)) before it joined U.
    TQVObject* middle = addObject(qokTextBlock, 8);
    middle->Rotation = 900;
    // History entries are applied oldest first and the current GroupId last. The order matters
    // because the centres differ: with U before group 8 the point would end at (100, -2000)
    // instead.
    character->GroupHistory.emplace_back(5, 1);
    character->GroupHistory.emplace_back(8, 1);
    character->GroupId = 6;
    int32_t x, y;
    uint8_t pen;
    character->GetWorldPoint(1, x, y, pen);
    // (100, 0) -> T: (0, -100) -> group 8: (-100, 0) -> U about (1000, 0): (2100, 0)
    EXPECT_EQ(x, 2100);
    EXPECT_EQ(y, 0);
}

TEST_F(NestedGroupTest, NestedTextBlockLeavesTheOutputs) {
    nest();
    text->AddPoint(5, 5, 1);
    // The outputs are preset because GetWorldPoint may return without writing them, and it gives
    // no return value used here to tell. Callers that reuse variables would then read the previous
    // point.
    int32_t x = -7, y = -8;
    uint8_t pen = 9;
    text->GetWorldPoint(1, x, y, pen);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -8);
    EXPECT_EQ(pen, 9);
}

TEST_F(QVObjectTest, EngravingFontCharacterIsScaledFromItsBox) {
    TQVObject* c = addObject(qokCharacter, 0);
    // A new object starts with TrueType 1, so it has to be cleared to make this an engraving font
    // character.
    c->TrueType = 0;
    c->ScaleX = 2.0;
    c->ScaleY = 0.5;
    c->BoxLeft = c->OuterLeft = 100;
    c->BoxTop = 200;
    c->AddPoint(110, 210, 1);
    int32_t x, y;
    uint8_t pen;
    // Scaling works from the top left of the box, not from the origin: 100 + 10 * 2.0 = 120 and
    // 200 + 10 * 0.5 = 205.
    c->GetWorldPoint(1, x, y, pen);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 205);
    c->GetGroupPoint(1, x, y, pen);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 210); // the cheap path does not scale y
}

TEST_F(QVObjectTest, GroupPointTruncatesTheSlantWhereTheWorldPointRounds) {
    TQVObject* o = addObject(qokEllipse, 0);
    o->Slant = 250; // sin · 200 = 84.52, (1 - cos) · 200 = 18.74
    o->AddPoint(0, -200, 1);
    int32_t x, y;
    uint8_t pen;
    // The slant moves the point (0, -200) by 84.52 and 18.74. GetWorldPoint rounds the result,
    // -181.26 to -181, while GetGroupPoint cuts the shifts to 84 and 18 first and gets -182. The
    // two may differ by one unit, so their results should not be mixed or compared for equality.
    o->GetWorldPoint(1, x, y, pen);
    EXPECT_EQ(x, 85);
    EXPECT_EQ(y, -181);
    EXPECT_TRUE(o->GetGroupPoint(1, x, y, pen));
    EXPECT_EQ(x, 84);
    EXPECT_EQ(y, -182);
}

TEST_F(QVObjectTest, GroupPointAppliesTheOwnGroupOnly) {
    TQVObject* block = addObject(qokTextBlock, 4);
    block->Rotation = 900;
    TQVObject* member = addObject(qokRectangle, 4);
    member->Rotation = 900; // a group member without text flags drops its own angles
    member->AddPoint(100, 0, 0);
    int32_t x, y;
    uint8_t pen;
    // The result shows a single quarter turn, the one from the block. Had the member's own 900
    // counted as well, the point would be at (-100, 0).
    EXPECT_FALSE(member->GetGroupPoint(1, x, y, pen));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -100);
}

// The search stops before the last entry and returns that last index when nothing matched, so
// {"Times", "Courier"} gives 1 although neither is the wanted font. A result is therefore no proof
// of a match, and an empty list gives 0, which is not a valid index into it.
TEST(DefaultFontIndexTest, LooksAtEveryEntryButTheLast) {
    EXPECT_EQ(DefaultTrueTypeFontIndex({}), 0);
    EXPECT_EQ(DefaultTrueTypeFontIndex({"Times", "Courier"}), 1);
    EXPECT_EQ(DefaultTrueTypeFontIndex({"Arial", "Courier"}), 0);
    EXPECT_EQ(DefaultTrueTypeFontIndex({"Courier", "Arial", "Times"}), 1);
    EXPECT_EQ(DefaultEngravingFontIndex({"A.EF2", "Norm West 1L (1451-3).EF2", "B.EF2"}), 1);
    EXPECT_EQ(DefaultEngravingFontIndex({"A.EF2", "norm west 1l (1451-3).ef2"}), 1);
}

} // namespace
