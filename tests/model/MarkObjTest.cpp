/*
 * Checks how objects get selected by click, rubber band, group key and select-all, and what the
 * selection derives from them: its box, grips, numbers, hit tests and painted overlay. The tests
 * place objects with known boxes in the current job, run one selection call and compare the
 * flagged objects, the box and the calls recorded by the services object. The box serves as both
 * input and output: it carries the click point or the band into the call and holds the bounds of
 * the selection afterwards. Job indexes start at 1 and follow the order of creation.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "SelectionFixture.h"
#include "model/GroupHelpers.h"
#include "model/SelectionOverlay.h"

namespace {

using testsupport::SelectionFixture;

class MarkObjTest : public SelectionFixture {
  protected:
    // A click is passed as a box of zero size, because SelectAtPoint takes its position from the
    // selection box. The box therefore has to be set before the call.
    bool clickAt(int32_t x, int32_t y, bool add = false) {
        setBoxOfSelection(x, y, x, y);
        return selection().SelectAtPoint(add);
    }
};

// A large and a small rectangle, and a text block with two characters.
class ClickSceneTest : public MarkObjTest {
  protected:
    // The creation order gives large index 1, small 2, block 3 and the characters 4 and 5. The
    // expected index lists depend on it, so an object inserted here shifts them.
    void SetUp() override {
        MarkObjTest::SetUp();
        large = addBoxed(qokRectangle, 0, 0, 1000, 1000);
        small = addBoxed(qokRectangle, 100, 100, 200, 200);
        block = addBoxed(qokTextBlock, 500, 500, 900, 600, 5);
        block->FlagSet = TextFlag;
        for (int i = 0; i < 2; ++i) {
            TQVObject* c = addBoxed(qokCharacter, 500 + 100 * i, 500, 600 + 100 * i, 600, 5);
            c->FlagSet = TextFlag;
            // The characters bring their own numbers 1 and 2, which a click must not overwrite.
            c->GroupIndex = i + 1;
        }
    }
    TQVObject* large = nullptr;
    TQVObject* small = nullptr;
    TQVObject* block = nullptr;
};

struct ClickCase {
    const char* name;
    int32_t x, y;
    bool result;
    QList<int> selected; // job indexes
    int pick;            // job index of CurrentPick, 0 for none
};

// At 150,150 both rectangles are hit, and the one of 100 by 100 wins over the one of 1000 by 1000.
// At 550,550 the whole text group is flagged, and CurrentPick is the block, index 3, not the
// character.
TEST_F(ClickSceneTest, ClickSelectsTheSmallestObjectUnderThePointWithItsGroup) {
    const ClickCase cases[] = {
        {"small over large", 150, 150, true, {2}, 2},
        {"only the large one", 50, 50, true, {1}, 1},
        {"empty plate area", 2000, 2000, false, {}, 0},
        {"character of a text block", 550, 550, true, {3, 4, 5}, 3},
        {"edge of the small one counts", 200, 200, true, {2}, 2},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        selection().SelectObject(large); // something to drop first
        EXPECT_EQ(clickAt(c.x, c.y), c.result);
        EXPECT_EQ(selectedIndexes(), c.selected);
        EXPECT_EQ(selection().CurrentPick, c.pick ? CurrentJob->Items(c.pick) : nullptr);
    }
}

TEST_F(ClickSceneTest, ClickOnACharacterNumbersOnlyTheBlock) {
    clickAt(550, 550);
    // The large rectangle took number 1 before the block replaced it.
    EXPECT_EQ(selection().NumberCounter, 2);
    EXPECT_EQ(block->GroupIndex, 2);
    EXPECT_EQ(CurrentJob->Items(4)->GroupIndex, 1);
    EXPECT_EQ(CurrentJob->Items(5)->GroupIndex, 2);
    EXPECT_TRUE(selection().IsSingleTextBlockSelected());
    // The two counts differ on purpose: a block with its characters is one selected unit but three
    // flagged objects.
    EXPECT_EQ(selection().SelectedCount(), 1);
    EXPECT_EQ(selection().SelectedObjectCount(), 3);
}

TEST_F(ClickSceneTest, AddFlagKeepsTheSelectionAndClicksLeaveUndoAlone) {
    clickAt(150, 150);
    clickAt(550, 550, true);
    EXPECT_EQ(selectedIndexes(), (QList<int>{2, 3, 4, 5}));
    // Selecting changes nothing Undo could give back.
    EXPECT_EQ(UndoJob->Count(), 1);
    EXPECT_FALSE(services->calls.join(' ').contains("setUndoEnabled"));
}

// A user group 9 holding a rectangle and a text block (group 5) whose
// characters now carry 9 and remember 5.
class NestedTextTest : public MarkObjTest {
  protected:
    // Indexes are block 1, characters 2 and 3, rectangle 4 and enclosing group 5. The block keeps
    // key 5 while its characters carry 9, so the way from group 9 to the block leads through the
    // characters' GroupHistory.
    void SetUp() override {
        MarkObjTest::SetUp();
        block = addBoxed(qokTextBlock, 0, 0, 1000, 500, 5);
        block->FlagSet = TextFlag;
        for (int i = 0; i < 2; ++i) {
            TQVObject* c = addBoxed(qokCharacter, 100 + 100 * i, 100, 200 + 100 * i, 200, 9);
            c->FlagSet = TextFlag;
            c->GroupHistory.emplace_back(5, 1);
        }
        rect = addBoxed(qokRectangle, 2000, 0, 2500, 500, 9);
        rect->GroupHistory.emplace_back(0, 1);
        group = addBoxed(qokTextBlock, 0, 0, 2500, 500, 9);
        // The group object has the same Kind as a text block; UserGroup and the absent TextFlag
        // tell them apart.
        group->UserGroup = 1;
    }
    TQVObject* block = nullptr;
    TQVObject* rect = nullptr;
    TQVObject* group = nullptr;
};

// The point lies in the block and in the group but in no character. The smaller block becomes the
// pick, yet nothing is flagged, so a true result means that something was hit, not that something
// is selected.
TEST_F(NestedTextTest, ClickOnTheNestedBlockAloneSelectsNothing) {
    EXPECT_TRUE(clickAt(800, 400));
    EXPECT_EQ(selection().SelectedObjectCount(), 0);
    EXPECT_EQ(selection().CurrentPick, block);
}

TEST_F(NestedTextTest, ClickOnACharacterReachesTheEnclosingGroupAndTheBlock) {
    EXPECT_TRUE(clickAt(150, 150));
    EXPECT_EQ(selectedIndexes(), (QList<int>{1, 2, 3, 4, 5}));
    // The block is reached through the characters' history last.
    EXPECT_EQ(selection().CurrentPick, block);
    EXPECT_EQ(group->GroupIndex, 1);
    EXPECT_EQ(block->GroupIndex, 2);
    // The group and the nested block are numbered 1 and 2 and count as two units; the characters
    // and the rectangle add nothing to this count.
    EXPECT_EQ(selection().SelectedCount(), 2);
    EXPECT_EQ(selection().MinX, 0);
    EXPECT_EQ(selection().MaxX, 2500);
}

// Following the history leads from 9 to 5 and back to 9, so the walk has to stop at a key it has
// already handled or it would not end. A counter of 2 shows that the two group objects were
// numbered once each.
TEST_F(NestedTextTest, SelectGroupSurvivesACyclicHistory) {
    block->GroupHistory.emplace_back(9, 1); // damaged: 9 lies in 5 and 5 in 9
    // The rectangle now names its own group, the shortest possible cycle.
    rect->GroupHistory.emplace_back(9, 1);
    selection().SelectGroup(9);
    EXPECT_EQ(selection().SelectedObjectCount(), 5);
    EXPECT_EQ(selection().NumberCounter, 2);
}

// The first rectangle lies in the band and brings in the rest of group 7, including the member at
// 1000 to 1100. The resulting box still covers just the objects inside the band, so it ends at 100
// and not at 1100.
TEST_F(MarkObjTest, RubberBandTakesOnlyTheMembersInsideItEachWithItsGroup) {
    addBoxed(qokRectangle, 0, 0, 100, 100, 7);
    addBoxed(qokRectangle, 1000, 0, 1100, 100, 7);
    addBoxed(qokTextBlock, 0, 0, 1100, 100, 7);
    addBoxed(qokEllipse, 300, 0, 400, 100); // inside the group's box, outside the band
    TQVObject* loose = addBoxed(qokEllipse, 20, 20, 40, 40);
    loose->OuterLeft = 40; // a mirrored outer box is put in order
    loose->OuterRight = 20;
    setBoxOfSelection(-10, -10, 150, 150);
    selection().SelectInRect(false);
    EXPECT_EQ(selectedIndexes(), (QList<int>{1, 2, 3, 5}));
    EXPECT_EQ(selection().MinX, 0);
    EXPECT_EQ(selection().MinY, 0);
    EXPECT_EQ(selection().MaxX, 100);
    EXPECT_EQ(selection().MaxY, 100);
    EXPECT_TRUE(services->calls.contains("refreshObjectSettings"));
}

// The band is stored in the selection box itself, so when nothing is found its 500 to 600 remains
// instead of being zeroed.
TEST_F(MarkObjTest, RubberBandOverNothingKeepsTheBox) {
    addBoxed(qokRectangle, 0, 0, 100, 100);
    setBoxOfSelection(500, 500, 600, 600);
    selection().SelectInRect(false);
    EXPECT_EQ(selection().SelectedObjectCount(), 0);
    EXPECT_EQ(selection().MinX, 500);
    EXPECT_EQ(selection().MaxY, 600);
}

// The character with FontKind 2 spans -5000 to 5000 and would swamp the box if it counted. It is
// still selected, which gives three objects but a box around the other two, 100 to 400 by 50 to
// 200.
TEST_F(MarkObjTest, SelectAllLeavesBarcodeCharactersOutOfTheBox) {
    addBoxed(qokRectangle, 100, 100, 200, 200);
    TQVObject* bar = addBoxed(qokCharacter, -5000, -5000, 5000, 5000, 3);
    bar->Part.edit().FontKind = 2;
    addBoxed(qokEllipse, 300, 50, 400, 150);
    selection().SelectAll();
    EXPECT_EQ(selection().SelectedObjectCount(), 3);
    EXPECT_EQ(selection().MinX, 100);
    EXPECT_EQ(selection().MinY, 50);
    EXPECT_EQ(selection().MaxX, 400);
    EXPECT_EQ(selection().MaxY, 200);
    EXPECT_EQ(selection().NumberCounter, 0);
}

TEST_F(MarkObjTest, DeselectAllTellsTheWindow) {
    TQVObject* o = addBoxed(qokRectangle, 0, 0, 10, 10);
    selection().SelectObject(o);
    // SelectObject reports to the window too. Clearing the list leaves just the calls made by
    // DeselectAll, which are compared in order.
    services->calls.clear();
    selection().DeselectAll();
    EXPECT_FALSE(o->Selected);
    EXPECT_EQ(selection().NumberCounter, 0);
    EXPECT_EQ(services->calls, (QStringList{"invalidateSurface", "refreshToolPanel", "clearColumnMarks"}));
}

TEST_F(MarkObjTest, SelectObjectTakesTheOrderedBoxAndNumbersIt) {
    TQVObject* o = addBoxed(qokRectangle, 300, 400, 100, 200); // mirrored
    selection().SelectObject(o);
    EXPECT_EQ(selection().MinX, 100);
    EXPECT_EQ(selection().MinY, 200);
    EXPECT_EQ(selection().MaxX, 300);
    EXPECT_EQ(selection().MaxY, 400);
    EXPECT_EQ(o->GroupIndex, 1);
    EXPECT_EQ(services->calls.last(), "refreshObjectSettings");
    // The first grip ends where the ordered box begins, so the grips must be placed after the
    // mirrored edges have been put in order.
    EXPECT_EQ(selection().Grips[0].Right, 100);
}

// A grip is 6 units wide. The outer ones touch the box from outside, the middle ones are centred
// on it. The middle of -13 and 0 is -13 / 2 = -6, giving -9 to -3; rounding down would give -7 and
// shift the grip to -10 to -4.
TEST_F(MarkObjTest, GripsSurroundTheBoxAndHalvesTruncateTowardZero) {
    setBoxOfSelection(-13, -13, 0, 0);
    selection().PlaceHandles();
    const int expected[9][4] = {
        {-19, -19, -13, -13}, {-9, -19, -3, -13}, {0, -19, 6, -13}, {-19, -9, -13, -3}, {-9, -9, -3, -3},
        {0, -9, 6, -3},       {-19, 0, -13, 6},   {-9, 0, -3, 6},   {0, 0, 6, 6},
    };
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k + 3);
        const TSelection& g = selection().Grips[k];
        // Kinds run row by row from 3 at the top left to 11 at the bottom right, with 7 in the
        // centre. HitTest returns the same numbers.
        EXPECT_EQ(g.Kind, k + 3);
        EXPECT_EQ(QList<int>({g.Left, g.Top, g.Right, g.Bottom}),
                  QList<int>({expected[k][0], expected[k][1], expected[k][2], expected[k][3]}));
    }
}

// With scale 0.1 and offsets 10 and 20 the object covers 10 to 110 by 20 to 70 on screen. The
// bottom right grip then spans 110 to 116 by 70 to 76, so 113,73 answers 11, while 110,73 lies on
// the grip's border and counts as outside. The centre grip takes precedence over the inside answer
// at 60,45.
TEST_F(MarkObjTest, HitTestAnswersGripsInsideAndOutside) {
    ScreenFactors->Scale = 0.1;
    ScreenFactors->OffsetX = 10;
    ScreenFactors->OffsetY = 20;
    TQVObject* o = addBoxed(qokRectangle, 0, 0, 1000, 500);
    // Selecting before deselecting leaves the grips at real positions, so the next check shows
    // that they are ignored and not merely unplaced.
    selection().SelectObject(o);
    selection().DeselectAll();
    EXPECT_EQ(selection().HitTest(113, 73), shOutside); // nothing selected: no grip counts

    selection().SelectObject(o);
    struct Case {
        int32_t x, y;
        uint8_t hit;
    } cases[] = {
        {113, 73, 11},        {7, 17, 3},
        {60, 17, 4},          {60, 45, 7},
        {111, 45, 8},         {40, 30, shInsideSelection},
        {110, 73, shOutside}, {500, 500, shOutside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selection().HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    o->Kind = qokTextBlock;
    o->FlagSet = TextFlag;
    EXPECT_EQ(selection().HitTest(40, 30), shInsideTextBlock);
}

// Pointing is no edit: the widened box changes nothing a save writes.
TEST_F(MarkObjTest, PointTestWidensAThinBoxForGoodAndLeavesThePlateSaved) {
    // The width of 40 counts as too thin and grows by 50 on each side, to -50 and 90, even though
    // the tested point misses. That is why 80 is inside on the second call, and the width of 140
    // shows that the box is not widened again.
    setBoxOfSelection(0, 0, 40, 1000);
    CurrentJob->MarkSaved();
    EXPECT_FALSE(selection().PointInSelection(2000, 500));
    EXPECT_EQ(selection().MinX, -50);
    EXPECT_EQ(selection().MaxX, 90);
    EXPECT_TRUE(CurrentJob->Saved());
    EXPECT_TRUE(selection().PointInSelection(80, 500));
    EXPECT_EQ(selection().BoxWidth(), 140);
    EXPECT_TRUE(CurrentJob->Saved());
}

// The empty selection falls back to 9. Anchors 1 and 9 with one object each give 9, and 2 and 3
// give 3, but a clear majority such as 1, 1, 5 gives 1.
TEST_F(MarkObjTest, MostCommonAnchorPrefersTheLowerRowAndTheHigherPoint) {
    const struct {
        QList<uint8_t> anchors;
        int expected;
    } cases[] = {
        {{}, 9}, {{1, 9}, 9}, {{1, 1, 5}, 1}, {{2, 3}, 3}, {{4, 5, 5, 1}, 5}, {{7, 7, 8, 1, 2, 3}, 7},
    };
    for (const auto& c : cases) {
        CurrentJob->Clear();
        for (uint8_t a : c.anchors) {
            TQVObject* o = addObject(qokRectangle);
            o->ReferenceKind = a;
            o->Selected = 1;
        }
        EXPECT_EQ(selection().MostCommonAnchor(), c.expected) << c.anchors.size();
    }
}

TEST_F(MarkObjTest, LookupsAnswerNothingWhenNothingMatches) {
    addObject(qokRectangle)->Selected = 1;
    TQVObject* second = addObject(qokEllipse);
    second->Selected = 1;
    second->Part.edit().FieldText = "B";
    TQVObject* text = addObject(qokTextBlock, 4);
    text->FlagSet = VariableTextFlag;
    addObject(qokTextBlock, 6); // a user group: no text block
    TQVObject* fixed = addObject(qokTextBlock, 8);
    fixed->FlagSet = TextFlag;

    int position = -1;
    // The position ends one past the match: the object has index 2 and 3 comes back. Without a
    // match it ends at the job's count.
    EXPECT_EQ(selection().SelectedObjectByNumber(2, position), second);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(selection().SelectedObjectByNumber(3, position), nullptr);
    EXPECT_EQ(position, CurrentJob->Count());

    // The user group is not counted, so number 2 is the block with key 8. The text blocks met on
    // the way are reported as well, which is why key 4 is recorded before key 8.
    EXPECT_EQ(selection().TextBlockByNumber(2), fixed);
    EXPECT_EQ(services->calls, (QStringList{"setEditedTextBlockKey(4)", "setEditedTextBlockKey(8)"}));
    EXPECT_EQ(selection().TextBlockByNumber(3), nullptr);
    EXPECT_EQ(selection().GroupObjectByKey(6), CurrentJob->Items(4));
    EXPECT_EQ(selection().GroupObjectByKey(12), nullptr);

    QString name = "kept";
    selection().GetFieldName(name);
    EXPECT_EQ(name, "B");
    selection().DeselectAll();
    name = "kept";
    // Without a selection the argument is not written, so the caller's text stays.
    selection().GetFieldName(name);
    EXPECT_EQ(name, "kept");
}

// The selected character in front would make a check that stops at the first object answer true in
// every case. A text block needs one of the two text flags, while a rectangle is no text even with
// TextFlag set.
TEST_F(MarkObjTest, SelectionIsTextLooksAtTheLastSelectedObject) {
    const struct {
        uint8_t kind;
        uint32_t flags;
        bool text;
    } cases[] = {
        {qokCharacter, 0, true},        {qokArc, 0, true},
        {qokTextBlock, TextFlag, true}, {qokTextBlock, VariableTextFlag, true},
        {qokTextBlock, 0, false},       {qokRectangle, TextFlag, false},
    };
    for (const auto& c : cases) {
        CurrentJob->Clear();
        addObject(qokCharacter)->Selected = 1;
        TQVObject* o = addObject(c.kind);
        o->FlagSet = c.flags;
        o->Selected = 1;
        addObject(qokRectangle); // not selected
        EXPECT_EQ(selection().SelectionIsText(), c.text) << int(c.kind) << " " << c.flags;
    }
    CurrentJob->Clear();
    EXPECT_FALSE(selection().SelectionIsText());
}

TEST_F(MarkObjTest, BoxesFollowTheSelectedObjects) {
    TQVObject* a = addBoxed(qokRectangle, 100, 100, 200, 200);
    a->OuterLeft = 90;
    TQVObject* c = addBoxed(qokCharacter, -500, -500, -400, -400);
    addBoxed(qokRectangle, 1000, 1000, 2000, 2000); // not selected
    a->Selected = c->Selected = 1;

    // This variant counts the character too, hence -500, and tells the window nothing.
    selection().RecalcBoxQuiet();
    EXPECT_EQ(QList<int>({selection().MinX, selection().MinY, selection().MaxX, selection().MaxY}),
              QList<int>({-500, -500, 200, 200}));
    EXPECT_TRUE(services->calls.isEmpty());
    // Here the character is passed over and the outer edges are used, so MinX is the 90 from
    // OuterLeft.
    selection().FitBoxToSelection();
    EXPECT_EQ(QList<int>({selection().MinX, selection().MinY, selection().MaxX, selection().MaxY}),
              QList<int>({90, 100, 200, 200}));
    // The inner variant passes over the character too but takes the object's own edge, 100, and
    // moves the grips along.
    selection().FitBoxToSelectionInner();
    EXPECT_EQ(selection().MinX, 100);
    EXPECT_EQ(selection().Grips[0].Right, 100);

    a->Selected = c->Selected = 0;
    // The window is told even though the box stays. This is the one call recorded in the test, so
    // the two Fit methods report nothing.
    selection().RecalcBox(); // nothing qualifies: the box stays
    EXPECT_EQ(selection().MinX, 100);
    EXPECT_EQ(services->calls, QStringList{"refreshObjectSettings"});
}

TEST_F(MarkObjTest, OverlayPaintsGripsAndTheSelectedObjectsThroughTheRenderer) {
    TQVObject* o = addBoxed(qokRectangle, 20, 20, 80, 60);
    addBoxed(qokRectangle, 0, 0, 5, 5);
    QList<TQVObject*> drawn;
    // The hook stands in for the renderer and records which objects are handed over for drawing.
    model::selectionEngineHooks().drawSelectedObject = [&](QPainter&, TQVObject& object) {
        drawn << &object;
    };
    selection().SelectObject(o);

    QImage surface(100, 100, QImage::Format_RGB32);
    // Mid grey differs from both black and white, so a painted pixel can be told from the
    // background.
    surface.fill(QColor(128, 128, 128));
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&surface);
        selection().DrawSelection(painter);
        model::paintDragFrame(painter, QRect(QPoint(10, 70), QPoint(50, 90)), true);
    }
    // The grip fills 80 to 85 by 60 to 65, because Right and Bottom are exclusive. The pixels one
    // step outside, 86,66 and 79,59, belong to its white frame.
    const TSelection& bottomRight = selection().Grips[8];
    EXPECT_EQ(surface.pixel(bottomRight.Left, bottomRight.Top), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(bottomRight.Right - 1, bottomRight.Bottom - 1), qRgb(0, 0, 0));
    EXPECT_EQ(surface.pixel(bottomRight.Right, bottomRight.Bottom), qRgb(255, 255, 255));
    EXPECT_EQ(surface.pixel(bottomRight.Left - 1, bottomRight.Top - 1), qRgb(255, 255, 255));
    EXPECT_EQ(surface.pixel(35, 30), qRgb(128, 128, 128)); // the box itself stays clear
    EXPECT_NE(surface.pixel(10, 80), qRgb(128, 128, 128));
    EXPECT_EQ(drawn, QList<TQVObject*>{o});
    // A QRect built from two points includes both corners, so the expected right edge is 80 and
    // not 79.
    EXPECT_EQ(model::selectionBoxOnScreen(selection()), QRect(QPoint(20, 20), QPoint(80, 60)));
}

} // namespace
