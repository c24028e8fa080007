/*
 * Exercises the free functions that search CurrentJob for groups and their members, recompute
 * group boxes, refresh colours, spread engraving parameters and remove driver objects, along with
 * small box, list and interpolation helpers. The job tests add objects through the fixture, set a
 * few fields by hand, call one helper and read the outcome from the same object pointers. The
 * plate is item 0 of the job, so added objects start at index 1. Many cases place a near miss
 * beside the wanted object, so that a helper which ignores one condition gives a different answer.
 */
#include <gtest/gtest.h>

#include <array>

#include "model/GroupHelpers.h"
#include "support/ModelFixture.h"

namespace {

using testsupport::ModelFixture;

class GroupHelpersTest : public ModelFixture {
  protected:
    // The outer box is kept one unit wider than the box on each side, so a union that mixed up the
    // two boxes would be off by one.
    static void setBox(TQVObject* o, int32_t l, int32_t t, int32_t r, int32_t b) {
        o->BoxLeft = l;
        o->BoxTop = t;
        o->BoxRight = r;
        o->BoxBottom = b;
        o->OuterLeft = l - 1;
        o->OuterTop = t - 1;
        o->OuterRight = r + 1;
        o->OuterBottom = b + 1;
    }
};

TEST_F(GroupHelpersTest, MembersAndNesting) {
    CurrentJob->PlateObject()->GroupHistory.emplace_back(4, 1); // the plate never counts
    addObject(qokTextBlock, 3);
    TQVObject* first = addObject(qokCharacter, 3);
    first->GroupIndex = 1;
    TQVObject* second = addObject(qokCharacter, 3);
    second->GroupIndex = 2;
    // Now in group 6, but with 5 in its history: that makes 5 a nested group and leaves it without
    // current members.
    TQVObject* moved = addObject(qokPolyline, 6);
    moved->GroupHistory.emplace_back(5, 1);
    addObject(qokTextBlock, 5);

    // Counting goes by the current id and leaves out the group object itself, so group 3 has its
    // two characters and group 5, with only a text block, has none.
    EXPECT_EQ(GroupMemberCount(3), 2);
    EXPECT_EQ(GroupMemberCount(5), 0);
    EXPECT_TRUE(IsNestedGroup(5));
    EXPECT_FALSE(IsNestedGroup(3));
    EXPECT_FALSE(IsNestedGroup(4));
    EXPECT_EQ(FindGroupMember(3), first);
    EXPECT_EQ(FindGroupMember(5), moved); // through its history; group objects never answer
    EXPECT_EQ(FindGroupMember(7), nullptr);
    // Id and index must both match: (3, 2) is the second character, and (3, 9) finds nothing
    // although group 3 exists.
    EXPECT_EQ(FindCharacterObject(3, 2), second);
    EXPECT_EQ(FindCharacterObject(3, 9), nullptr);
}

TEST_F(GroupHelpersTest, RecalcAllGroupBoxesTakesTheUnionWithItself) {
    TQVObject* group = addObject(qokTextBlock, 2);
    setBox(group, 0, 0, 10, 10);
    setBox(addObject(qokRectangle, 2), 50, 60, 70, 80);
    setBox(addObject(qokEllipse, 2), -20, 30, 40, 90);
    // No group object has id 9, so this much larger box must not show up in group 2.
    setBox(addObject(qokEllipse, 9), -500, -500, 500, 500);
    RecalcAllGroupBoxes();
    // Left is min(0, 50, -20) = -20 and right is max(10, 70, 40) = 70. The top stays 0 only
    // because the group's own box takes part, as the members start at 60 and 30.
    EXPECT_EQ(group->BoxLeft, -20);
    EXPECT_EQ(group->BoxTop, 0);
    EXPECT_EQ(group->BoxRight, 70);
    EXPECT_EQ(group->BoxBottom, 90);
    // The outer box is a union of outer boxes: min(-1, 49, -21) = -21 here, and max(11, 81, 91) =
    // 91 below.
    EXPECT_EQ(group->OuterLeft, -21);
    EXPECT_EQ(group->OuterBottom, 91);
}

TEST_F(GroupHelpersTest, RecalcAllGroupBoxesKeepsGroupsApartAndReadsEarlierResultsInJobOrder) {
    using Boxes = std::array<int32_t, 8>;
    const auto boxes = [](const TQVObject* o) {
        return Boxes{o->BoxLeft,   o->BoxTop,   o->BoxRight,   o->BoxBottom,
                     o->OuterLeft, o->OuterTop, o->OuterRight, o->OuterBottom};
    };
    TQVObject* first = addObject(qokTextBlock, 2);
    setBox(first, 0, 0, 10, 10);
    setBox(addObject(qokRectangle, 2), 50, 60, 70, 80);
    TQVObject* other = addObject(qokTextBlock, 4);
    setBox(other, 100, 100, 110, 110);
    // Members of groups 2 and 4 alternate in the job, so a running union carried from one group to
    // the next would spoil both.
    setBox(addObject(qokEllipse, 4), 200, -5, 210, 5);
    setBox(addObject(qokEllipse, 2), -20, 30, 40, 90);
    // A second group object of id 2 after its members: the first one takes it in
    // as it was; it takes the first one in as that came out.
    TQVObject* second = addObject(qokTextBlock, 2);
    setBox(second, 1000, 1000, 1001, 1001);
    RecalcAllGroupBoxes();
    EXPECT_EQ(boxes(first), (Boxes{-20, 0, 1001, 1001, -21, -1, 1002, 1002}));
    // Only ids of 4 count here: top is min(100, -5) = -5 and right is max(110, 210) = 210.
    EXPECT_EQ(boxes(other), (Boxes{100, -5, 210, 110, 99, -6, 211, 111}));
    EXPECT_EQ(boxes(second), (Boxes{-20, 0, 1001, 1001, -21, -1, 1002, 1002}));
}

TEST_F(GroupHelpersTest, RecalcAllGroupBoxesIgnoresAGroupObjectWithoutId) {
    TQVObject* orphan = addObject(qokTextBlock, 0);
    setBox(orphan, 0, 0, 10, 10);
    // Shares id 0 with the orphan, but 0 means ungrouped; treated as a group, the two would give a
    // right edge of 70.
    setBox(addObject(qokRectangle, 0), 50, 60, 70, 80);
    RecalcAllGroupBoxes();
    EXPECT_EQ(orphan->BoxRight, 10);
}

TEST_F(GroupHelpersTest, BoxAndListHelpers) {
    int32_t a, b, c, d;
    // The x values are swapped and the equal y values stay, which gives left 3, top 5, right 10,
    // bottom 5.
    NormalizeBox(10, 5, 3, 5, a, b, c, d);
    EXPECT_EQ(QList<int32_t>({a, b, c, d}), QList<int32_t>({3, 5, 10, 5}));
    EXPECT_TRUE(StringListContains("Abc", {"x", "Abc"}));
    EXPECT_FALSE(StringListContains("abc", {"x", "Abc"}));

    struct Case {
        QPoint p1, p2;
        int32_t y;
        QPoint expected;
    };
    // The second case computes 3 * 5 / 10 = 1.5 and keeps 1; the third has -1.5 and keeps -1,
    // where rounding down would give -2.
    const Case cases[] = {
        {{0, 0}, {10, 10}, 5, {5, 5}},
        {{0, 0}, {3, 10}, 5, {1, 5}},
        {{0, 0}, {-3, 10}, 5, {-1, 5}}, // truncated toward zero
        {{0, 4}, {10, 4}, 4, {-9, -9}}, // horizontal: output untouched
    };
    for (const Case& cs : cases) {
        // Starts at a point that no interpolated case expects, so an untouched output can be told
        // from a written one.
        QPoint out(-9, -9);
        InterpolateXAtY(cs.p1, cs.p2, cs.y, out);
        EXPECT_EQ(out, cs.expected) << cs.p2.x();
    }
}

TEST_F(GroupHelpersTest, EngraveTypeColours) {
    model::installModelHooks(
        {.noEngraveColor = [] { return 0x111111u; }, .breachColor = [] { return 0x222222u; }});
    // Indexed by EngravingType: 0 takes the noEngraveColor hook, 3 the breachColor hook, and 1 and
    // 2 keep the colour they had.
    uint32_t expected[] = {0x111111u, 0xABCDEFu, 0xABCDEFu, 0x222222u};
    std::vector<TQVObject*> objects;
    for (uint8_t type = 0; type < 4; ++type) {
        TQVObject* o = addObject(qokRectangle);
        o->EngravingType = type;
        o->BorderColor = 0xABCDEF;
        objects.push_back(o);
    }
    CurrentJob->PlateObject()->BorderColor = 0xABCDEF;
    RefreshEngraveTypeColors();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(objects[i]->BorderColor, expected[i]) << i;
    EXPECT_EQ(CurrentJob->PlateObject()->BorderColor, 0xABCDEFu);
}

TEST_F(GroupHelpersTest, EngraveParameterRecords) {
    TEngraveParameters plate;
    // The plate's record is the default that the objects are compared with; with no objects added,
    // the answer is true.
    CurrentJob->PlateObject()->EngravingParameters = plate;
    EXPECT_TRUE(AllObjectsUseDefaultParams());
    TQVObject* same = addObject(qokRectangle);
    same->EngravingParameters = plate;
    same->EngravingParameters.edit().StartPoint = 4; // not compared
    TQVObject* own = addObject(qokRectangle);
    own->EngravingParameters.edit().Depth = 999;
    EXPECT_FALSE(AllObjectsUseDefaultParams());

    TEngraveParameters next;
    next.Depth = 120;
    // With false, only objects that still match the plate's record take the new one. The object
    // with another StartPoint counts as matching, the one with depth 999 does not, and the plate
    // keeps its own record.
    ApplyEngraveParamsToJob(next, false);
    EXPECT_EQ(same->EngravingParameters->Depth, 120);
    EXPECT_EQ(own->EngravingParameters->Depth, 999);
    EXPECT_EQ(CurrentJob->PlateObject()->EngravingParameters->Depth, plate.Depth);
    // With true, objects with parameters of their own are overwritten too.
    ApplyEngraveParamsToJob(next, true);
    EXPECT_EQ(own->EngravingParameters->Depth, 120);
}

TEST_F(GroupHelpersTest, DeleteOutputHelperObjects) {
    std::vector<TQVObject*> kept;
    for (int i = 1; i <= 6; ++i) {
        TQVObject* o = addObject(qokRectangle);
        o->DriverObject = (i == 2 || i == 5) ? 1 : 0;
        if (!o->DriverObject) kept.push_back(o);
    }
    DeleteOutputHelperObjects();
    // Four kept objects and the plate make 5. The loop then checks that the survivors are the same
    // objects in their old order.
    ASSERT_EQ(CurrentJob->Count(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CurrentJob->Items(i + 1), kept[i]);
}

TEST_F(GroupHelpersTest, FindLayoutTextBlock) {
    // Comes first in the job and has the right cell, so a search that skipped the flag test would
    // return it.
    TQVObject* plain = addObject(qokTextBlock, 1);
    plain->LayoutColumn = 2;
    plain->LayoutRow = 3; // neither text nor variable text
    TQVObject* text = addObject(qokTextBlock, 2);
    text->FlagSet = VariableTextFlag;
    text->LayoutColumn = 2;
    text->LayoutRow = 3;
    EXPECT_EQ(FindLayoutTextBlock(2, 3), text);
    // Column comes before row, so the swapped pair names an empty cell.
    EXPECT_EQ(FindLayoutTextBlock(3, 2), nullptr);
}

} // namespace
