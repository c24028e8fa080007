/*
 * Drives the selection object through scaling, grip dragging, moving, aligning, grouping,
 * ungrouping, deleting and text alignment. The tests mark objects by writing Selected directly,
 * and where an operation works from the selection's own box they set that with setBoxOfSelection
 * first, because writing the flag does not do it. Results are read from the objects' boxes and
 * points and from services->calls, which logs the requests to the user interface in order. For
 * alignment, the selected object with GroupIndex 1 is the reference for the others. Layout and
 * drawing go through selectionEngineHooks, which some tests replace with lambdas that record the
 * calls.
 */
#include <gtest/gtest.h>

#include "SelectionFixture.h"
#include "model/GroupHelpers.h"

namespace {

using testsupport::SelectionFixture;

class MarkObjEditingTest : public SelectionFixture {
  protected:
    static QList<int> boxOf(const TQVObject* o) { return {o->BoxLeft, o->BoxTop, o->BoxRight, o->BoxBottom}; }
    // Builds a polyline whose first point has pen 0 and whose later ones have pen 1, the values
    // the expected point lists repeat. The box is derived last, when all points are in. With
    // apCenter the reference point is the middle of the box, so it shifts whenever the points do.
    static TQVObject* addPolyline(std::initializer_list<std::pair<int32_t, int32_t>> points) {
        TQVObject* o = addObject(qokPolyline);
        uint8_t pen = 0;
        for (auto [x, y] : points) {
            o->AddPoint(x, y, pen);
            pen = 1;
        }
        o->ReferenceKind = apCenter;
        o->UpdateBoxFromPoints();
        return o;
    }
};

TEST_F(MarkObjEditingTest, ScalingAboutEachAnchorOfTheBox) {
    // Anchors run row by row from 1 at the top left to 9 at the bottom right of the selection box,
    // and the anchor is the point that stays fixed. For 5 it is (500, 250): left becomes 500 +
    // (200 - 500) * 2 = -100 and top 250 + (100 - 250) * 3 = -200.
    const struct {
        int anchor;
        int32_t left, top;
    } cases[] = {
        {1, 400, 300},   {2, -100, 300}, {3, -600, 300},  {4, 400, -200},  {5, -100, -200},
        {6, -600, -200}, {7, 400, -700}, {8, -100, -700}, {9, -600, -700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        // Without this, the object of the previous round would still be in the job and selected.
        CurrentJob->Clear();
        TQVObject* o = addBoxed(qokRectangle, 200, 100, 400, 300);
        o->ScaleX = 0.5;
        // Stands for an outline from an earlier drawing, which no longer fits once the size
        // changes.
        o->AddPoint(1, 1, 0);
        o->Selected = 1;
        setBoxOfSelection(0, 0, 1000, 500);
        selection().ScaleSelection(c.anchor, false, 2.0, 3.0);
        EXPECT_EQ(boxOf(o), QList<int>({c.left, c.top, c.left + 400, c.top + 600}));
        EXPECT_EQ(o->Width, 400);
        EXPECT_EQ(o->Height, 600);
        EXPECT_EQ(o->ScaleX, 1.0);
        EXPECT_EQ(o->PointCount(), 0); // rebuilt at the next drawing
    }
}

TEST_F(MarkObjEditingTest, ScalingMovesAPolylinesOwnPointsAndKeepsItsReferenceKind) {
    TQVObject* line = addPolyline({{200, 100}, {400, 300}});
    line->Selected = 1;
    setBoxOfSelection(0, 0, 1000, 500);
    selection().ScaleSelection(9, false, 2.0, 3.0);
    // A polyline has no other source for its shape, so its points are scaled and not dropped.
    // About (1000, 500), x 200 becomes 1000 - 800 * 2 = -600 and y 100 becomes 500 - 400 * 3 =
    // -700.
    EXPECT_EQ(line->Points, (std::vector<TPolyPoint>{{-600, -700, 0}, {-200, -100, 1}}));
    EXPECT_EQ(boxOf(line), QList<int>({-600, -700, -200, -100}));
    EXPECT_EQ(line->ReferenceKind, apCenter);
    // The middle of the new box: (-600 + -200) / 2.
    EXPECT_EQ(line->ReferenceX, -400);
}

TEST_F(MarkObjEditingTest, ScalingARotatedObjectSwapsItsSizeFactors) {
    TQVObject* o = addBoxed(qokRectangle, 0, 0, 300, 100);
    o->Rotation = 900;
    o->Selected = 1;
    setBoxOfSelection(0, 0, 300, 100);
    selection().ScaleSelection(5, false, 2.0, 1.0);
    // The x factor 2.0 goes to the height, 100 * 2 = 200, and the y factor 1.0 leaves the width at
    // 300.
    EXPECT_EQ(o->Width, 300);
    EXPECT_EQ(o->Height, 200);
    // The reference point moves as for an unrotated object: x about 150 doubled.
    EXPECT_EQ(o->ReferenceX, -150);
    // The y factor is 1.0, so the reference stays at 0 in y although the height has doubled.
    EXPECT_EQ(o->ReferenceY, 0);
}

TEST_F(MarkObjEditingTest, ScalingLeavesCharactersAndCircleTextsAndRebuildsBlocksAndGroups) {
    TQVObject* block = addBoxed(qokTextBlock, 0, 0, 1000, 200, 3);
    block->FlagSet = TextFlag;
    TQVObject* character = addBoxed(qokCharacter, 0, 0, 100, 200, 3);
    TQVObject* circle = addBoxed(qokTextBlock, 0, 0, 400, 400, 4);
    circle->FlagSet = TextFlag;
    // The radius is what sets this text block apart from the one above: it is neither scaled nor
    // laid out.
    circle->Part.edit().Radius = 200;
    TQVObject* member = addBoxed(qokRectangle, 0, 300, 100, 400, 6);
    // Has no TextFlag, so it is a plain group whose box is rebuilt from its member and not by a
    // text layout.
    TQVObject* group = addBoxed(qokTextBlock, 0, 300, 100, 400, 6);
    for (int i = 1; i < CurrentJob->Count(); ++i)
        CurrentJob->Items(i)->Selected = 1;

    QStringList engine;
    model::selectionEngineHooks().layoutTextBlock = [&](int32_t id) {
        engine << QString("layout %1").arg(id);
    };
    // Stands in for the drawing that gives the member its new outer box. The group box must be
    // computed after it, or it would miss the extra 5.
    model::selectionEngineHooks().drawJobOnSurface = [&] {
        engine << "draw";
        member->OuterRight = member->BoxRight + 5; // the walk rebuilds the outer box
    };
    setBoxOfSelection(0, 0, 1000, 400);
    selection().ScaleSelection(1, true, 2.0, 1.0);

    EXPECT_EQ(block->Width, 2000);
    EXPECT_EQ(boxOf(character), QList<int>({0, 0, 100, 200}));
    EXPECT_EQ(boxOf(circle), QList<int>({0, 0, 400, 400}));
    // Text is laid out before the drawing. Neither the circle text (4) nor the plain group (6)
    // asks for a layout.
    EXPECT_EQ(engine, (QStringList{"layout 3", "draw"}));
    // The member's right edge is scaled to 200 and the drawing puts its outer edge at 205, which
    // the group takes over.
    EXPECT_EQ(group->BoxRight, 205);
    EXPECT_EQ(group->Width, 205);
    // Only the last two calls are compared; what was logged before them is left open.
    EXPECT_EQ(services->calls.mid(services->calls.size() - 2),
              (QStringList{"refreshObjectSettings", "updatePrintPanel"}));
}

TEST_F(MarkObjEditingTest, GripDragScalesAboutTheOppositeGrip) {
    // Tools 5 to 13 stand for the grips row by row, and 14 minus the tool is the number of the
    // opposite anchor: 13 gives 1, 10 gives 4. The factors are the frame's size over the selection
    // box's, so a 2000 by 500 frame over 1000 by 500 means 2 and 1.
    const struct {
        uint8_t tool;
        QList<int> frame; // surface pixels
        QList<int> expected;
    } cases[] = {
        {13, {0, 0, 2000, 500}, {0, 0, 2000, 500}},        // bottom-right, about the top-left
        {5, {-1000, 0, 1000, 500}, {-1000, 0, 1000, 500}}, // top-left, about the bottom-right
        {12, {0, 0, 1000, 1000}, {0, 0, 1000, 1000}},      // bottom-centre, about the top-centre
        {10, {0, 0, 1500, 500}, {0, 0, 1500, 500}},        // middle-right, about the middle-left
        {9, {0, 0, 2000, 500}, {0, 0, 1000, 500}},         // the centre grip scales nothing
        {0, {0, 0, 2000, 500}, {0, 0, 1000, 500}},         // no grip dragged
        {13, {2000, 500, 0, 0}, {0, 0, 2000, 500}},        // corners in any order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        CurrentJob->Clear();
        TQVObject* o = addBoxed(qokRectangle, 0, 0, 1000, 500);
        o->Selected = 1;
        setBoxOfSelection(0, 0, 1000, 500);
        // DragHandle gets only the frame as arguments; which grip is dragged comes from the
        // services.
        services->tool = c.tool;
        selection().DragHandle(c.frame[0], c.frame[1], c.frame[2], c.frame[3]);
        EXPECT_EQ(boxOf(o), c.expected);
    }
}

TEST_F(MarkObjEditingTest, GripDragOnAFlatBoxDoesNothing) {
    TQVObject* line = addPolyline({{0, 100}, {1000, 100}});
    line->Selected = 1;
    // The box has no height, so a vertical factor would be 200 / 0. The drag must end before it
    // changes a point or calls a service.
    setBoxOfSelection(0, 100, 1000, 100);
    services->tool = 13;
    selection().DragHandle(0, 100, 2000, 300);
    EXPECT_EQ(line->Points, (std::vector<TPolyPoint>{{0, 100, 0}, {1000, 100, 1}}));
    EXPECT_TRUE(services->calls.isEmpty());
}

TEST_F(MarkObjEditingTest, MoveCarriesBoxesPointsAndTheSelectionBox) {
    TQVObject* line = addPolyline({{0, 0}, {100, 100}});
    TQVObject* group = addBoxed(qokTextBlock, 0, 0, 100, 100, 2);
    // Wrong on purpose: a shift would turn it into 510, while the expected 110 shows that the move
    // sets a group object's outer edge from its box.
    group->OuterRight = 500;
    TQVObject* other = addBoxed(qokEllipse, 0, 0, 10, 10);
    line->Selected = group->Selected = other->Selected = 1;
    setBoxOfSelection(0, 0, 100, 100);

    selection().MoveSelection(10, 20, true);
    EXPECT_EQ(line->Points, (std::vector<TPolyPoint>{{10, 20, 0}, {110, 120, 1}}));
    EXPECT_EQ(boxOf(line), QList<int>({10, 20, 110, 120}));
    EXPECT_EQ(line->ReferenceX, 60);
    EXPECT_EQ(group->OuterRight, 110);
    // With true as the third argument the selection box and its grips move along, and the panels
    // are refreshed once for the whole selection.
    EXPECT_EQ(selection().MinX, 10);
    EXPECT_EQ(selection().Grips[0].Right, 10);
    EXPECT_EQ(services->calls, (QStringList{"refreshObjectSettings", "updatePrintPanel"}));

    // The last argument limits the move to the object at that index: the ellipse goes from 10 to
    // 15 and the line stays, though both are selected. With false no further service is called.
    selection().MoveSelection(5, 0, false, CurrentJob->IndexOf(other));
    EXPECT_EQ(other->BoxLeft, 15);
    EXPECT_EQ(line->BoxLeft, 10);
    EXPECT_EQ(services->calls.size(), 2);
}

TEST_F(MarkObjEditingTest, OffsetMovesObjectsButNotTheSelectionBox) {
    TQVObject* line = addPolyline({{0, 0}, {100, 100}});
    TQVObject* rect = addBoxed(qokRectangle, 0, 0, 50, 50);
    rect->AddPoint(0, 0, 0);
    line->Selected = rect->Selected = 1;
    setBoxOfSelection(0, 0, 100, 100);
    services->settingsEnabled = true;
    selection().OffsetSelection(7, -3);
    // Points are counted from 1, so this is the second one: 100 + 7 and 100 - 3.
    EXPECT_EQ(line->GetPoint(2), TPolyPoint(107, 97, 1));
    // The rectangle loses its points while the polyline above keeps and shifts its own.
    EXPECT_EQ(rect->PointCount(), 0);
    EXPECT_EQ(boxOf(rect), QList<int>({7, -3, 57, 47}));
    EXPECT_EQ(rect->ReferenceX, 7);
    EXPECT_EQ(selection().MinX, 0);
    // The settings are refilled once for each of the two moved objects, then the surface is
    // invalidated once.
    EXPECT_EQ(services->calls,
              (QStringList{"refillObjectSettings", "refillObjectSettings", "invalidateSurface"}));
}

// Two rectangles grouped into 1, that group and an ellipse grouped into 2.
class GroupingTest : public MarkObjEditingTest {
  protected:
    // Builds the nesting in two rounds, inner group first, since each round pushes the members'
    // present group data onto their history. The rectangles start with different UserGroup values,
    // and one has index 7, so that ungrouping can be seen to restore each object's own values.
    // Group 2 is left selected, which the derived tests rely on.
    void SetUp() override {
        MarkObjEditingTest::SetUp();
        a = addBoxed(qokRectangle, 0, 0, 100, 100);
        b = addBoxed(qokRectangle, 200, 0, 300, 100);
        c = addBoxed(qokEllipse, 0, 500, 100, 600);
        a->GroupIndex = 7;
        a->UserGroup = 0;
        b->UserGroup = 1;
        a->Selected = b->Selected = 1;
        selection().GroupSelection(1, 1);
        g1 = selection().GroupObjectByKey(1);
        selection().DeselectAll();
        // Selecting by group id brings in both rectangles, so the second round groups them
        // together with the ellipse.
        selection().SelectGroup(1);
        c->Selected = 1;
        selection().GroupSelection(2, 1);
        g2 = selection().GroupObjectByKey(2);
    }
    TQVObject *a = nullptr, *b = nullptr, *c = nullptr, *g1 = nullptr, *g2 = nullptr;
};

TEST_F(GroupingTest, GroupingPushesHistoryAndMakesAGroupObject) {
    ASSERT_NE(g1, nullptr);
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(a->GroupId, 2);
    EXPECT_EQ(c->GroupId, 2);
    EXPECT_EQ(g1->GroupId, 1); // a group object keeps its own id
    // One entry for each grouping, oldest first: the ungrouped state with index 7, then the
    // membership of group 1. The present group 2 is not in the history.
    ASSERT_EQ(a->GroupHistory.size(), 2u);
    EXPECT_EQ(a->GroupHistory[0], TGroupData(0, 7));
    EXPECT_EQ(a->GroupHistory[0].UserGroup, 0);
    EXPECT_EQ(a->GroupHistory[1].GroupId, 1);
    EXPECT_TRUE(IsNestedGroup(1));
    // The union of the inner group (0, 0, 300, 100) and the ellipse (0, 500, 100, 600).
    EXPECT_EQ(boxOf(g2), QList<int>({0, 0, 300, 600}));
    EXPECT_EQ(g2->Width, 300);
    EXPECT_EQ(g2->Kind, qokTextBlock);
    EXPECT_EQ(g2->UserGroup, 1);
    EXPECT_TRUE(g2->Selected);
}

TEST_F(GroupingTest, UngroupingGoesBackOneLevelAtATime) {
    // Takes the newest history entry off each member, so the rectangles fall back to group 1 and
    // the ellipse, which had one entry, to no group.
    selection().UngroupSelection();
    EXPECT_EQ(selection().GroupObjectByKey(2), nullptr);
    EXPECT_EQ(a->GroupId, 1);
    EXPECT_EQ(b->GroupId, 1);
    EXPECT_EQ(c->GroupId, 0);
    EXPECT_EQ(c->GroupIndex, 1);
    // The inner group object survived the outer grouping and serves again as it is. Group 1 is no
    // longer nested, as no history names it.
    EXPECT_EQ(g1, selection().GroupObjectByKey(1));
    EXPECT_FALSE(IsNestedGroup(1));

    selection().DeselectAll();
    selection().SelectGroup(1);
    selection().UngroupSelection();
    // The plate, two rectangles and the ellipse: both group objects are gone.
    EXPECT_EQ(CurrentJob->Count(), 4);
    EXPECT_EQ(a->GroupId, 0);
    EXPECT_EQ(a->GroupIndex, 7);
    EXPECT_EQ(a->UserGroup, 0);
    EXPECT_EQ(b->UserGroup, 1);
    EXPECT_TRUE(a->GroupHistory.empty());
}

TEST_F(MarkObjEditingTest, UngroupingAMemberWithoutHistoryLeavesItUngrouped) {
    TQVObject* member = addBoxed(qokRectangle, 0, 0, 10, 10, 9);
    member->UserGroup = 1;
    member->GroupIndex = 4;
    TQVObject* group = addBoxed(qokTextBlock, 0, 0, 10, 10, 9);
    group->UserGroup = 1;
    member->Selected = 1;
    // Only the member is selected, yet its group object goes as well, which leaves the plate and
    // the member. With no history to return to, id and index become 0 while UserGroup keeps its
    // value.
    selection().UngroupSelection();
    EXPECT_EQ(member->GroupId, 0);
    EXPECT_EQ(member->GroupIndex, 0);
    EXPECT_EQ(member->UserGroup, 1);
    EXPECT_EQ(CurrentJob->Count(), 2);
}

TEST_F(GroupingTest, GroupIdZeroUngroups) {
    // Id 0 means no group, so this dissolves the selected group 2 and creates no group object.
    selection().GroupSelection(0, 1);
    EXPECT_EQ(c->GroupId, 0);
    EXPECT_EQ(selection().GroupObjectByKey(2), nullptr);
}

TEST_F(GroupingTest, DeletingAMemberOfAnInnerGroupDeletesItsGroupObjectButNoUnrelatedOne) {
    // A group object without an id (as a damaged file may hold) is no group of theirs.
    TQVObject* stray = addBoxed(qokTextBlock, 5000, 5000, 5100, 5100);
    selection().DeselectAll();
    a->Selected = 1;
    // The rectangle's present id is 2 and its history names 1. The group object of 1 goes with it,
    // while that of 2 and the other rectangle stay. Afterwards the deleted object is only compared
    // as a pointer, not read.
    selection().DeleteSelected();
    EXPECT_EQ(CurrentJob->IndexOf(a), -1);
    EXPECT_EQ(selection().GroupObjectByKey(1), nullptr);
    EXPECT_EQ(selection().GroupObjectByKey(2), g2);
    EXPECT_NE(CurrentJob->IndexOf(stray), -1);
    EXPECT_NE(CurrentJob->IndexOf(b), -1);
    EXPECT_FALSE(CurrentJob->Saved());
    EXPECT_EQ(services->calls.last(), "refreshObjectSettings");
}

TEST_F(GroupingTest, DeletingAWholeGroupLeavesTheRest) {
    TQVObject* stray = addBoxed(qokTextBlock, 5000, 5000, 5100, 5100);
    TQVObject* loose = addBoxed(qokRectangle, 0, 0, 1, 1);
    selection().DeselectAll();
    selection().SelectGroup(2);
    selection().DeleteSelected();
    // The plate and the two objects with id 0 remain; the inner group object goes along with the
    // outer group.
    EXPECT_EQ(CurrentJob->Count(), 3);
    EXPECT_NE(CurrentJob->IndexOf(stray), -1);
    EXPECT_NE(CurrentJob->IndexOf(loose), -1);
}

TEST_F(MarkObjEditingTest, AlignmentToTheReferenceItem) {
    // 1, 2 and 3 mean left, centre and right, or top, centre and bottom, and 0 leaves that
    // direction alone. For 2 across, the reference's centre is 600 and the item is 100 wide, which
    // gives 550 to 650.
    const struct {
        int horizontal, vertical;
        QList<int> expected; // the other item's box
    } cases[] = {
        {1, 0, {100, 500, 200, 600}}, {3, 0, {1000, 500, 1100, 600}}, {2, 0, {550, 500, 650, 600}},
        {0, 1, {300, 100, 400, 200}}, {0, 3, {300, 300, 400, 400}},   {0, 2, {300, 200, 400, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.horizontal).arg(c.vertical).toStdString());
        CurrentJob->Clear();
        selection().DeselectAll();
        TQVObject* reference = addBoxed(qokRectangle, 100, 100, 1100, 400);
        TQVObject* other = addPolyline({{300, 500}, {400, 600}});
        reference->Selected = 1;
        reference->GroupIndex = 1;
        other->Selected = 1;
        other->GroupIndex = 2;
        selection().AlignSelection(c.horizontal, c.vertical, false);
        EXPECT_EQ(boxOf(other), c.expected);
        // The polyline's points must move with its box.
        EXPECT_EQ(other->GetPoint(1).X, c.expected[0]);
        EXPECT_EQ(boxOf(reference), QList<int>({100, 100, 1100, 400}));
    }
}

TEST_F(MarkObjEditingTest, CentringAnOddWidthHalvesToTheEvenNeighbour) {
    TQVObject* reference = addBoxed(qokRectangle, 0, 0, 10, 10);
    TQVObject* five = addBoxed(qokRectangle, 100, 0, 105, 10);  // half(5) = 2
    TQVObject* seven = addBoxed(qokRectangle, 100, 0, 107, 10); // half(7) = 4
    for (TQVObject* o : {reference, five, seven})
        o->Selected = 1;
    reference->GroupIndex = 1;
    five->GroupIndex = 2;
    seven->GroupIndex = 3;
    selection().AlignSelection(2, 0, false);
    // The reference's centre is 5, so the left edges are 5 - 2 = 3 and 5 - 4 = 1. The right edge
    // of the wider one is 1 + 7 = 8: it is moved, not resized.
    EXPECT_EQ(five->BoxLeft, 3);
    EXPECT_EQ(seven->BoxLeft, 1);
    EXPECT_EQ(seven->BoxRight, 8);
}

TEST_F(MarkObjEditingTest, AlignmentMovesWholeGroupsButNeverANestedOne) {
    TQVObject* reference = addBoxed(qokRectangle, 0, 0, 100, 100);
    TQVObject* member = addBoxed(qokRectangle, 500, 500, 600, 600, 4);
    // This history entry is what makes group 3 nested, inside group 4.
    member->GroupHistory.emplace_back(3, 1);
    TQVObject* inner = addBoxed(qokTextBlock, 500, 500, 600, 600, 3);
    TQVObject* outer = addBoxed(qokTextBlock, 500, 500, 700, 700, 4);
    for (TQVObject* o : {reference, member, inner, outer})
        o->Selected = 1;
    reference->GroupIndex = 1;
    selection().AlignSelection(1, 1, false);
    // The outer group moves by -500 in both directions and its member by the same amount. The
    // inner group object stays where it was, although it is selected too.
    EXPECT_EQ(boxOf(outer), QList<int>({0, 0, 200, 200}));
    EXPECT_EQ(boxOf(member), QList<int>({0, 0, 100, 100}));
    EXPECT_EQ(boxOf(inner), QList<int>({500, 500, 600, 600}));
}

TEST_F(MarkObjEditingTest, AlignmentWithThePlateCentresTheReferenceFirst) {
    TQVObject* plate = CurrentJob->PlateObject();
    plate->Width = 1000;
    plate->Height = 600;
    TQVObject* reference = addBoxed(qokRectangle, 0, 0, 101, 100);
    TQVObject* other = addBoxed(qokRectangle, 0, 0, 50, 50);
    reference->Selected = other->Selected = 1;
    reference->GroupIndex = 1;
    reference->AddPoint(0, 0, 0);
    selection().AlignSelection(1, 0, true);
    // half(1000) - half(101) = 500 - 50; the right edge keeps half(101) on the other side.
    EXPECT_EQ(boxOf(reference), QList<int>({450, 250, 550, 350}));
    EXPECT_EQ(reference->PointCount(), 0);
    // The left edge follows the reference's 450. Although the vertical choice is 0, the item ends
    // up centred in height: half(600) - half(50) = 300 - 25 = 275.
    EXPECT_EQ(boxOf(other), QList<int>({450, 275, 500, 325}));
    EXPECT_EQ(other->ReferenceX, 450);
}

TEST_F(MarkObjEditingTest, NoReferenceNoAlignment) {
    TQVObject* o = addBoxed(qokRectangle, 0, 0, 10, 10);
    o->Selected = 1;
    o->GroupIndex = 2;
    // No selected object has index 1, so not even the plate option moves anything.
    selection().AlignSelection(3, 3, true);
    EXPECT_EQ(boxOf(o), QList<int>({0, 0, 10, 10}));
}

TEST_F(MarkObjEditingTest, TextAlignmentSetsTheBitsOfBlockAndCharactersAndLaysOut) {
    TQVObject* block = addObject(qokTextBlock, 3);
    block->FlagSet = TextFlag | TWXLEFT | TWYTOP;
    TQVObject* character = addObject(qokCharacter, 3);
    character->FlagSet = TextFlag | TWXLEFT;
    character->AddPoint(0, 0, 0);
    // In another group and not selected, so its flags must stay 0.
    TQVObject* unrelated = addObject(qokCharacter, 4);
    block->Selected = character->Selected = 1;
    QList<int32_t> laidOut;
    model::selectionEngineHooks().layoutTextBlock = [&](int32_t id) { laidOut << id; };

    // 3 replaces the horizontal bit by TWXRIGHT and leaves the vertical TWYTOP. The character
    // takes only the horizontal change and drops its points, and the layout runs once, for the
    // block.
    selection().SetTextAlignment(3);
    EXPECT_EQ(block->FlagSet, TextFlag | TWXRIGHT | TWYTOP);
    EXPECT_EQ(character->FlagSet, TextFlag | TWXRIGHT);
    EXPECT_EQ(character->PointCount(), 0);
    EXPECT_EQ(unrelated->FlagSet, 0u);
    EXPECT_EQ(laidOut, QList<int32_t>{3});
    EXPECT_EQ(services->calls,
              (QStringList{"refreshObjectSettings", "refreshVariableTexts", "invalidateSurface"}));

    // 5 works on the vertical bits alone and keeps the right alignment set before; 9 is outside
    // the known choices and changes nothing.
    selection().SetTextAlignment(5);
    EXPECT_EQ(block->FlagSet, TextFlag | TWXRIGHT | TWYCENTER);
    selection().SetTextAlignment(9);
    EXPECT_EQ(block->FlagSet, TextFlag | TWXRIGHT | TWYCENTER);
}

TEST_F(MarkObjEditingTest, SmallGroupAndTextHelpers) {
    TQVObject* block = addBoxed(qokTextBlock, 0, 0, 10, 10, 3);
    block->FlagSet = TextFlag;
    block->AddLine("x");
    addBoxed(qokCharacter, 100, 100, 200, 150, 3);
    addBoxed(qokCharacter, 300, 50, 400, 120, 3);
    TQVObject* nested = addBoxed(qokTextBlock, 0, 0, 10, 10, 5);
    nested->FlagSet = TextFlag;
    // Makes group 5 a nested one.
    addObject(qokRectangle)->GroupHistory.emplace_back(5, 1);
    block->Selected = nested->Selected = 1;

    selection().RecalcGroupBox(3);
    // The union of the two characters alone. The block's old 0 to 10 box does not take part,
    // unlike in RecalcAllGroupBoxes, where the group's own box counts.
    EXPECT_EQ(boxOf(block), QList<int>({100, 50, 400, 150}));
    EXPECT_EQ(block->Height, 100);
    selection().RecalcGroupBox(42); // no such group: nothing happens

    QList<int32_t> laidOut;
    model::selectionEngineHooks().layoutTextBlock = [&](int32_t id) { laidOut << id; };
    selection().RelayoutSelectedTextBlocks();
    EXPECT_EQ(laidOut, QList<int32_t>{3}); // the nested block only with its group

    selection().ClearSelectedTexts();
    EXPECT_EQ(block->LineCount(), 0);
    selection().DeleteGroupCharacters(3);
    // Six items less the two characters of group 3; the block itself stays, without lines.
    EXPECT_EQ(CurrentJob->Count(), 4);
}

} // namespace
