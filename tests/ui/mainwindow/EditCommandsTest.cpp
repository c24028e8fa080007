/*
 * Runs the edit commands of the main window against a small in-memory job and checks the objects,
 * selection and messages they leave behind. Each test builds its objects through the fixture's
 * helpers, marks some as selected, calls a command with a recording host, and reads the result
 * back from the global CurrentJob, CurrentSelection and InternalClipboard. A job without drawn
 * objects already has a Count of 1, so drawn objects start at index 1 and an expected Count is one
 * more than their number. Refusals are read from the scripted prompts by comparing them with the
 * numbered language texts.
 */
#include "ui/mainwindow/EditCommands.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <array>
#include <vector>

#include "import/HpglImport.h"
#include "language/LanguageText.h"
#include "model/GroupHelpers.h"
#include "model/JobUndo.h"
#include "model/MarkObj.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "ui/common/JobLock.h"

namespace {

// Stands in for the window: the two kinds of redraw request are counted apart, so a test can tell
// that a command asked for one, or that it did nothing at all.
struct RecordingCommandHost : ui::MenuCommandHost {
    int drawings = 0;
    int repaints = 0;
    void repaintNow() override { ++drawings; }
    void repaintJob() override { ++repaints; }
    void setWaitCursor(bool) override {}
};

// A plate of 100 x 80 mm with margins 5, 15 (left, right) and 4, 6 (top, bottom).
class EditCommandsTest : public testsupport::ModelFixture {
  protected:
    // The base class runs first because the plate is reached through CurrentJob. Lengths are in
    // hundredths of a millimetre, so 10000 is 100 mm. The prompts are cleared last, so the message
    // counts in the tests start from zero.
    void SetUp() override {
        ModelFixture::SetUp();
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = 10000;
        plate.Height = 8000;
        plate.OuterLeft = 500;
        plate.OuterRight = 1500;
        plate.OuterTop = 400;
        plate.OuterBottom = 600;
        OutputBusy = 0;
        prompts->clear();
    }
    // OutputBusy is a global that outlives the fixture. Resetting it here keeps a test that sets
    // it from blocking commands in the tests that follow.
    void TearDown() override {
        OutputBusy = 0;
        ModelFixture::TearDown();
    }

    // Builds an object whose outer box equals its box, so margins and alignment can be worked out
    // from one rectangle. The reference is the top left corner, which is why ReferenceX is
    // expected to equal BoxLeft after a move.
    static TQVObject* boxed(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b, int32_t groupId = 0) {
        TQVObject* o = addObject(kind, groupId);
        o->BoxLeft = o->OuterLeft = l;
        o->BoxTop = o->OuterTop = t;
        o->BoxRight = o->OuterRight = r;
        o->BoxBottom = o->OuterBottom = b;
        o->Width = r - l;
        o->Height = b - t;
        o->ReferenceKind = apTopLeft;
        o->UpdateAnchor();
        return o;
    }
    // A fixed text block with one letter per character of text, side by side.
    static TQVObject* textBlock(int32_t groupId, const QString& text, int32_t left = 1000) {
        // Each letter is 500 wide. "AB" at 1000 gives a block from 1000 to 2000 with letters at
        // 1000 to 1500 and 1500 to 2000. The block is added before its letters, so in an otherwise
        // empty job it is item 1 and the letters are items 2 and 3.
        TQVObject* block = boxed(qokTextBlock, left, 1000, left + 500 * int32_t(text.size()), 1500, groupId);
        block->FlagSet = TextFlag;
        block->GroupIndex = 0;
        block->AddLine(text);
        for (int i = 0; i < text.size(); ++i) {
            TQVObject* letter =
                boxed(qokCharacter, left + 500 * i, 1000, left + 500 * (i + 1), 1500, groupId);
            // Index 0 belongs to the group object itself, so the letters count from 1.
            letter->GroupIndex = i + 1;
            letter->AddLine(text.mid(i, 1));
        }
        // The group indexes above were written straight into the objects, so the job is told about
        // the change before any test looks up the group.
        CurrentJob->GroupKeysChanged();
        return block;
    }
    // Sets the flags directly and adds to the selection; objects that are already selected stay
    // so.
    static void select(std::initializer_list<TQVObject*> objects) {
        for (TQVObject* o : objects)
            o->Selected = 1;
    }
    // Lists the left edges in job order, so one comparison shows which objects are left and how
    // they are stacked.
    static QList<int32_t> lefts() {
        QList<int32_t> result;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            result << CurrentJob->Items(i)->BoxLeft;
        return result;
    }
    static QList<uint8_t> kinds() {
        QList<uint8_t> result;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            result << CurrentJob->Items(i)->Kind;
        return result;
    }

    testsupport::ScriptedPrompts prompts;
    RecordingCommandHost host;
};

// Runs every command on a fresh job of three rectangles and compares the left edges afterwards.
// Sending 2 and 3 to the back gives 3000, 2000, 1000, as if each were moved to the front of the
// list in turn: first 2000, 1000, 3000, then 3000 ahead of them. The selected objects therefore
// swap their order among themselves.
TEST_F(EditCommandsTest, CommandsOnSmallJobs) {
    // Three rectangles at lefts 1000, 2000, 3000; the ones named are selected.
    struct Case {
        const char* name;
        std::vector<int> selected; // 1-based
        void (*command)(ui::MenuCommandHost&);
        QList<int32_t> lefts;
    } cases[] = {
        {"delete", {2}, ui::DeleteSelection, {1000, 3000}},
        {"delete nothing", {}, ui::DeleteSelection, {1000, 2000, 3000}},
        {"cut", {1, 3}, ui::Cut, {2000}},
        {"to the back", {2, 3}, ui::SendToBackground, {3000, 2000, 1000}},
        {"to the back none", {}, ui::SendToBackground, {1000, 2000, 3000}},
        {"select all", {}, ui::SelectAll, {1000, 2000, 3000}},
    };
    for (const Case& c : cases) {
        CurrentJob->Clear();
        for (int32_t left : {1000, 2000, 3000})
            boxed(qokRectangle, left, 1000, left + 500, 1500);
        for (int i : c.selected)
            CurrentJob->Items(i)->Selected = 1;
        CurrentJob->LayoutWizardJob = 1;
        c.command(host);
        EXPECT_EQ(lefts(), c.lefts) << c.name;
    }
    // Looks at the job left by the last case, so "select all" has to stay at the end of the table.
    EXPECT_EQ(CurrentSelection->SelectedCount(), 3);
    EXPECT_EQ(prompts->messageCount(), 0);
}

// The margins bound the area: x runs from 500 to 10000 - 1500 = 8500, y from 400 to 8000 - 600 =
// 7400. Right is 8500 - 2000 = 6500 and Bottom is 7400 - 1000 = 6400. Middle centres horizontally
// between the margins, not on the plate: (500 + 8500) / 2 - 1000 = 3500. Center does the same
// vertically: (400 + 7400) / 2 - 500 = 3400. The other coordinate stays as it was.
TEST_F(EditCommandsTest, QuickAlignPlacesItemsInsideTheMargins) {
    // A 20 x 10 mm item at (10, 20) mm on a plate 100 x 80 mm.
    struct Case {
        ui::QuickAlignTarget target;
        int32_t left, top;
    } cases[] = {
        {ui::QuickAlignTarget::Left, 500, 2000},    {ui::QuickAlignTarget::Right, 6500, 2000},
        {ui::QuickAlignTarget::Middle, 3500, 2000}, {ui::QuickAlignTarget::Top, 1000, 400},
        {ui::QuickAlignTarget::Bottom, 1000, 6400}, {ui::QuickAlignTarget::Center, 1000, 3400},
    };
    for (const Case& c : cases) {
        CurrentJob->Clear();
        // A polyline carries its own points, so the test also sees whether points, outer box and
        // reference move along with the box. Its first point lies on the top left corner and must
        // end up there again.
        TQVObject* line = boxed(qokPolyline, 1000, 2000, 3000, 3000);
        line->AddPoint(1000, 2000, 0);
        line->AddPoint(3000, 3000, 1);
        line->Selected = 1;
        ui::QuickAlign(host, c.target);
        EXPECT_EQ(line->BoxLeft, c.left);
        EXPECT_EQ(line->BoxTop, c.top);
        EXPECT_EQ(line->BoxRight - line->BoxLeft, 2000);
        EXPECT_EQ(line->OuterLeft, c.left);
        EXPECT_EQ(line->GetPoint(1), TPolyPoint(c.left, c.top, 0));
        EXPECT_EQ(line->ReferenceX, c.left);
    }
}

// The block goes from 1000 to the margin at 500, and both letters shift by the same -500: A from
// 1000 to 500, B from 1500 to 1000. Aligning each letter by itself would put both at 500.
TEST_F(EditCommandsTest, QuickAlignMovesAGroupWithItsMembers) {
    TQVObject* block = textBlock(3, QStringLiteral("AB"));
    CurrentSelection->SelectGroup(3);
    ui::QuickAlign(host, ui::QuickAlignTarget::Left);
    EXPECT_EQ(block->BoxLeft, 500);
    EXPECT_EQ(CurrentJob->Items(2)->BoxLeft, 500);
    EXPECT_EQ(CurrentJob->Items(3)->BoxLeft, 1000);
}

// An empty selection and a single object are refused with different texts, and neither changes the
// job.
TEST_F(EditCommandsTest, GroupNeedsTwoItems) {
    TQVObject* a = boxed(qokRectangle, 0, 0, 100, 100);
    TQVObject* b = boxed(qokRectangle, 200, 0, 300, 100);
    ui::Group(host);
    a->Selected = 1;
    ui::Group(host);
    ASSERT_EQ(prompts->messageCount(), 2);
    EXPECT_EQ(prompts->asked()[0].text, GetLanguageText(7));
    EXPECT_EQ(prompts->asked()[1].text, GetLanguageText(8));
    EXPECT_EQ(CurrentJob->Count(), 3);

    b->Selected = 1;
    ui::Group(host);
    // Grouping adds a group object to the two rectangles, hence 4. Ungrouping takes it away again,
    // sets the members' GroupId back to 0 and leaves nothing selected.
    ASSERT_EQ(CurrentJob->Count(), 4);
    EXPECT_NE(a->GroupId, 0);
    EXPECT_EQ(a->GroupId, b->GroupId);
    ui::Ungroup(host);
    EXPECT_EQ(CurrentJob->Count(), 3);
    EXPECT_EQ(a->GroupId, 0);
    EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 0);
}

TEST_F(EditCommandsTest, ATextBlockPastedTwiceLandsOnItsPlaceWithFreshIds) {
    textBlock(5, QStringLiteral("AB"));
    CurrentSelection->SelectGroup(5);
    ui::Copy();
    EXPECT_EQ(InternalClipboard->Count(), 3);
    ui::Paste(host, QImage());
    ui::Paste(host, QImage());
    // One entry of the empty job, three originals and two pastes of three objects each make 10.
    ASSERT_EQ(CurrentJob->Count(), 10);
    QList<int32_t> blockIds;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (o.Kind == qokTextBlock) blockIds << o.GroupId;
        EXPECT_EQ(o.BoxTop, 1000);
    }
    // The ids are collected in job order, so entry 0 is the original block and entries 1 and 2 are
    // the pasted ones. Both must differ from 5 and from each other, or the copies would belong to
    // one group.
    ASSERT_EQ(blockIds.size(), 3);
    EXPECT_NE(blockIds[1], 5);
    EXPECT_NE(blockIds[2], 5);
    EXPECT_NE(blockIds[1], blockIds[2]);
    // Members come before their group object, which carries its box as outer box.
    EXPECT_EQ(kinds().mid(3), (QList<uint8_t>{qokCharacter, qokCharacter, qokTextBlock, qokCharacter,
                                              qokCharacter, qokTextBlock}));
    // Items 4 and 5 are the letters of the first paste, and item 6 is its block.
    EXPECT_EQ(CurrentJob->Items(6)->OuterRight, CurrentJob->Items(6)->BoxRight);
    // The group object is not counted as a member, so "AB" gives 2.
    EXPECT_EQ(GroupMemberCount(blockIds[1]), 2);
}

TEST_F(EditCommandsTest, WhatIsNotPastedFromTheProgramsClipboard) {
    textBlock(5, QStringLiteral("AB"));
    // Nothing copied: nothing pasted.
    ui::Copy();
    ui::Paste(host, QImage());
    EXPECT_EQ(CurrentJob->Count(), 4);
    // A letter alone: its group object is not in the clipboard.
    CurrentJob->Items(2)->Selected = 1;
    ui::Copy();
    // Shows that the letter did reach the clipboard, so the unchanged count below comes from the
    // paste and not from an empty copy.
    ASSERT_EQ(InternalClipboard->Count(), 1);
    ui::Paste(host, QImage());
    EXPECT_EQ(CurrentJob->Count(), 4);
}

TEST_F(EditCommandsTest, APastedNestedGroupRemembersOnlyFreshGroups) {
    TQVObject* a = boxed(qokRectangle, 0, 0, 100, 100);
    TQVObject* b = boxed(qokRectangle, 200, 0, 300, 100);
    TQVObject* c = boxed(qokRectangle, 400, 0, 500, 100);
    select({a, b});
    CurrentSelection->GroupSelection(CurrentJob->NewGroupId(), 1);
    const int32_t inner = a->GroupId;
    // Only c is marked here: a and b are still selected after the first grouping, so the second
    // one takes in all three.
    c->Selected = 1;
    CurrentSelection->GroupSelection(CurrentJob->NewGroupId(), 1);
    const int32_t outer = c->GroupId;
    // Regrouping gives a the outer id and keeps the inner one in its history. A copy therefore has
    // two places where an original id could survive.
    ASSERT_EQ(a->GroupHistory.back().GroupId, inner);

    ui::Copy();
    ui::Paste(host, QImage());
    // Three rectangles and two group objects fill items 1 to 5, so the pasted copies are items 6
    // to 10.
    ASSERT_EQ(CurrentJob->Count(), 11);
    // The ids no copy may carry: 0 would mean that it lost its group, the other two that it had
    // joined the original's groups.
    std::set<int32_t> used{0, inner, outer};
    for (int i = 6; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        EXPECT_EQ(used.count(o.GroupId), 0u) << i;
        for (const TGroupData& entry : o.GroupHistory)
            EXPECT_TRUE(entry.GroupId != inner && entry.GroupId != outer) << i;
    }
    // Ungrouping the copy twice never joins the original's groups.
    for (int i = 6; i < CurrentJob->Count(); ++i)
        CurrentJob->Items(i)->Selected = 1;
    CurrentSelection->UngroupSelection();
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        if (o.Kind != qokTextBlock && i >= 4) EXPECT_NE(o.GroupId, inner) << i;
    }
}

// The picture lands at the left and top margins, 500 and 400. Each pixel becomes 20 units in both
// directions, so 500 x 250 pixels give 10000 x 5000 and the proportions are kept, while the stored
// picture keeps its pixel size.
TEST_F(EditCommandsTest, APictureFromTheSystemClipboardGoesToTheMarginCorner) {
    boxed(qokRectangle, 0, 0, 100, 100)->Selected = 1;
    ui::Copy();
    QImage picture(500, 250, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ui::Paste(host, picture);
    ASSERT_EQ(CurrentJob->Count(), 3);
    const TQVObject& p = *CurrentJob->Items(2);
    EXPECT_EQ(p.Kind, qokBitmap);
    EXPECT_EQ(p.BoxLeft, 500);
    EXPECT_EQ(p.BoxTop, 400);
    EXPECT_EQ(p.Width, 10000);
    EXPECT_EQ(p.Height, 5000);
    EXPECT_EQ(p.Part->Picture.size(), QSize(500, 250));
    // The picture wins over the program's own objects, which it clears.
    EXPECT_EQ(InternalClipboard->Count(), 0);
}

// A placeable metafile of one inch by half an inch with one line across it.
QByteArray placeableMetafile(bool placeable) {
    const std::vector<uint16_t> words = {
        0xCDD7, 0x9AC6, 0, 0, 0, 1440, 720, 1440, 0, 0, 0, // placeable header
        1, 9, 0x300, 0, 0, 0, 0, 0, 0,                      // standard header
        5, 0, 0x214, 0, 0,                                  // MoveTo (y, x)
        5, 0, 0x213, 720, 1440,                             // LineTo (y, x)
        3, 0, 0};
    QByteArray bytes;
    // The placeable header is the first 11 words; starting behind it leaves a metafile with only
    // the standard header.
    for (size_t i = placeable ? 0 : 11; i < words.size(); ++i) {
        // Metafile words are stored with the low byte first, so 0xCDD7 becomes D7 CD.
        bytes += char(words[i] & 0xFF);
        bytes += char(words[i] >> 8);
    }
    return bytes;
}

TEST_F(EditCommandsTest, AMetafileFromTheSystemClipboardIsKeptAndDrawnAtTheMarginCorner) {
    settings::createProgramOptions();
    // The metafile is written into the program folder, so that is pointed at a temporary one
    // before the first paste.
    ProgramOptions->DirProgram = testsupport::makeTempFolder(QStringLiteral("data"));
    const QString exchange = QDir(ProgramOptions->DirProgram).filePath(QStringLiteral("TEMP.WMF"));
    // Fills the program's own clipboard first; otherwise finding it empty after the paste would
    // prove nothing.
    boxed(qokRectangle, 0, 0, 100, 100)->Selected = 1;
    ui::Copy();
    // A picture beside the metafile does not come in.
    QImage picture(10, 10, QImage::Format_RGB32);
    ui::Paste(host, picture, placeableMetafile(true));
    QFile kept(exchange);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), placeableMetafile(true));
    EXPECT_EQ(InternalClipboard->Count(), 0);
    ASSERT_EQ(CurrentJob->Count(), 3);
    const TQVObject& line = *CurrentJob->Items(2);
    // The small picture was offered too. An object that is not a bitmap shows that the metafile
    // took precedence.
    EXPECT_NE(line.Kind, qokBitmap);
    EXPECT_EQ(line.BoxLeft, 500);
    EXPECT_EQ(line.BoxTop, 400);
    EXPECT_TRUE(ui::objectPopupState(true).paste);

    // Without the placeable header the file is kept, but nothing comes in.
    ui::Paste(host, QImage(), placeableMetafile(false));
    EXPECT_EQ(CurrentJob->Count(), 3);
    // The second metafile is 22 bytes shorter than the first, so its size shows that the kept file
    // was replaced although nothing was imported.
    EXPECT_EQ(QFileInfo(exchange).size(), placeableMetafile(false).size());
    EXPECT_EQ(prompts->messageCount(), 0);
    settings::destroyProgramOptions();
}

TEST_F(EditCommandsTest, TheSystemClipboardRoundTrip) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    QImage picture(50, 25, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    clipboard->setImage(picture);
    EXPECT_EQ(ui::systemClipboardPicture().size(), QSize(50, 25));
    EXPECT_TRUE(ui::objectPopupState(!ui::systemClipboardPicture().isNull()).paste);
    // Copying objects empties the system clipboard, so its old picture is not pasted.
    boxed(qokRectangle, 0, 0, 100, 100)->Selected = 1;
    ui::Copy();
    EXPECT_TRUE(ui::systemClipboardPicture().isNull());
    ui::Paste(host, ui::systemClipboardPicture());
    // With the system picture gone, the paste falls back to the program's own clipboard and adds a
    // second rectangle, not a bitmap.
    EXPECT_EQ(kinds(), (QList<uint8_t>{qokRectangle, qokRectangle}));
}

TEST_F(EditCommandsTest, UndoPutsTheJobBackInItsOrderWithItsSelection) {
    TQVObject* a = boxed(qokRectangle, 1000, 1000, 2000, 2000);
    boxed(qokEllipse, 3000, 1000, 4000, 2000);
    CurrentSelection->SelectObject(a);
    // Nothing changed yet: nothing to undo.
    ui::Undo(host);
    EXPECT_EQ(host.repaints, 0);
    {
        // The braces end the command's lifetime right after the move, so the change is complete
        // before Undo is called.
        model::JobCommand command;
        CurrentSelection->MoveSelection(500, 0, false);
    }
    ui::Undo(host);
    EXPECT_EQ(kinds(), (QList<uint8_t>{qokRectangle, qokEllipse}));
    // The state is read through the job again and not through the pointer a, so the check holds
    // even if undo puts other objects in place.
    EXPECT_EQ(CurrentJob->Items(1)->BoxLeft, 1000);
    EXPECT_TRUE(CurrentJob->Items(1)->Selected);
    // The selection's bounds must follow the restored job; left over from the move, MinX would be
    // 1500.
    EXPECT_EQ(CurrentSelection->MinX, 1000);
    // Only one change was recorded, so a further undo leaves both objects in place and shows no
    // message.
    ui::Undo(host);
    EXPECT_EQ(CurrentJob->Count(), 3);
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(EditCommandsTest, UndoAfterAnImportedPlotFileWasMovedBringsBackWhatWasImported) {
    // Two polylines and a circle, grouped by the import.
    const import::HpglImportResult result =
        import::ImportHPGL("IN;PU0,0;PD1000,0,1000,1000;PU2000,0;PD3000,0;CI500;", {});
    ASSERT_EQ(result.outcome, import::HpglOutcome::Done);
    // A comparable copy of what undo must restore. Values are taken instead of pointers, so a
    // snapshot stays valid while the job changes.
    struct Shape {
        uint8_t kind;
        int32_t groupId, groupIndex, rotation;
        std::array<int32_t, 8> boxes;
        std::vector<TPolyPoint> keptPoints;
        bool operator==(const Shape&) const = default;
    };
    const auto shapes = [] {
        std::vector<Shape> all;
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject& o = *CurrentJob->Items(i);
            // Every snapshot also checks the selection, so the one taken after the undo proves
            // that all imported objects are selected again.
            EXPECT_TRUE(o.Selected);
            all.push_back({o.Kind,
                           o.GroupId,
                           o.GroupIndex,
                           o.Rotation,
                           {o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom, o.OuterLeft, o.OuterTop,
                            o.OuterRight, o.OuterBottom},
                           o.Kind == qokPolyline ? o.Points : std::vector<TPolyPoint>{}});
        }
        return all;
    };
    const std::vector<Shape> imported = shapes();
    // Two polylines, the circle and the group object, which comes last here.
    ASSERT_EQ(imported.size(), 4u);
    EXPECT_EQ(imported[3].kind, qokTextBlock);
    EXPECT_EQ(imported[3].groupId, result.groupId);

    {
        model::JobCommand command;
        CurrentSelection->MoveSelection(700, -300, false);
    }
    // Makes sure that the move really changed something; otherwise the comparison after the undo
    // would pass without any undo.
    ASSERT_NE(shapes(), imported);
    ui::Undo(host);
    EXPECT_EQ(shapes(), imported);
}

TEST_F(EditCommandsTest, SplitTextGivesOneBlockPerLetter) {
    textBlock(4, QStringLiteral("AB"));
    TQVObject* rectangle = boxed(qokRectangle, 0, 0, 100, 100);
    CurrentSelection->SelectGroup(4);
    // A rectangle within the selection makes the command refuse as a whole: the text block is not
    // split either, and the count stays at 1 + 3 + 1.
    rectangle->Selected = 1;
    ui::SplitText(host);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(208));
    EXPECT_EQ(CurrentJob->Count(), 5);

    rectangle->Selected = 0;
    ui::SplitText(host);
    // Each letter now follows a block of its own, and the rectangle keeps its place behind them.
    EXPECT_EQ(kinds(),
              (QList<uint8_t>{qokTextBlock, qokCharacter, qokTextBlock, qokCharacter, qokRectangle}));
    const TQVObject& first = *CurrentJob->Items(1);
    EXPECT_TRUE(first.FlagSet & TextFlag);
    EXPECT_EQ(first.GroupIndex, 0);
    EXPECT_EQ(first.BoxLeft, 1000);
    EXPECT_EQ(first.GroupId, CurrentJob->Items(2)->GroupId);
    EXPECT_NE(first.GroupId, CurrentJob->Items(3)->GroupId);
    // The index counts within the new group, whose block again holds 0.
    EXPECT_EQ(CurrentJob->Items(2)->GroupIndex, 1);
    EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 0);
}

TEST_F(EditCommandsTest, MergeTextsJoinsTheLettersInJobOrder) {
    TQVObject* a = boxed(qokCharacter, 1000, 1000, 1500, 1500, 7);
    TQVObject* b = boxed(qokCharacter, 1500, 800, 1800, 1100, 8);
    TQVObject* c = boxed(qokCharacter, 1800, 1100, 2300, 1600, 9);
    a->AddLine(QStringLiteral("x"));
    b->AddLine(QStringLiteral("2"));
    // The superscript reaches up to 800 but must not stretch the merged block. Its top stays at
    // 1000, given by x, and its bottom at 1600, given by y. Horizontally all three letters count,
    // from 1000 to 2300.
    b->FlagSet = SuperscriptFlag;
    c->AddLine(QStringLiteral("y"));
    select({a, b, c});
    ui::MergeTexts(host);
    // The three letters stay in the job as members, and the new block is put in front of them as
    // item 1.
    ASSERT_EQ(CurrentJob->Count(), 5);
    const TQVObject& block = *CurrentJob->Items(1);
    EXPECT_EQ(block.Kind, qokTextBlock);
    EXPECT_EQ(block.GetLine(1), QStringLiteral("x2y"));
    EXPECT_EQ(block.BoxLeft, 1000);
    EXPECT_EQ(block.BoxRight, 2300);
    EXPECT_EQ(block.BoxTop, 1000);
    EXPECT_EQ(block.BoxBottom, 1600);
    EXPECT_EQ(a->GroupId, block.GroupId);
    EXPECT_EQ(c->GroupIndex, 3);

    CurrentSelection->DeselectAll();
    boxed(qokRectangle, 0, 0, 10, 10)->Selected = 1;
    ui::MergeTexts(host);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(209));
}

// Without a selection both commands only show a message. With one, mirroring also joins the
// selected objects into a single polyline.
TEST_F(EditCommandsTest, ConvertAndMirrorMakeOneCurve) {
    ui::ConvertToCurve(host);
    ui::Mirror(host, true);
    EXPECT_EQ(prompts->messageCount(), 2);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(7));
    EXPECT_EQ(CurrentJob->Count(), 1);

    TQVObject* a = boxed(qokRectangle, 1000, 1000, 2000, 2000);
    a->AddPoint(1000, 1000, 1);
    a->AddPoint(2000, 1000, 1);
    TQVObject* b = boxed(qokRectangle, 3000, 1000, 4000, 3000);
    b->AddPoint(3000, 1000, 1);
    b->AddPoint(4000, 3000, 1);
    select({a, b});
    ui::Mirror(host, true);
    ASSERT_EQ(CurrentJob->Count(), 2);
    const TQVObject& curve = *CurrentJob->Items(1);
    EXPECT_EQ(curve.Kind, qokPolyline);
    EXPECT_TRUE(curve.Selected);
    EXPECT_EQ(curve.BoxLeft, 1000);
    EXPECT_EQ(curve.BoxRight, 4000);
    EXPECT_EQ(curve.BoxBottom, 3000);
    // Mirroring about the middle of the common box turns x into 1000 + 4000 - x: 1000 becomes
    // 4000, 2000 becomes 3000, 3000 becomes 2000 and 4000 becomes 1000, while y stays. The third
    // value is 0 where a rectangle's points begin and 1 on the point after it, so the two runs
    // stay separate within one curve.
    const std::vector<TPolyPoint> expected{
        {4000, 1000, 0}, {3000, 1000, 1}, {2000, 1000, 0}, {1000, 3000, 1}};
    EXPECT_EQ(curve.Points, expected);
    EXPECT_GE(host.drawings, 1);
}

TEST_F(EditCommandsTest, ALockedJobRefusesEveryChange) {
    TQVObject* a = boxed(qokRectangle, 1000, 1000, 2000, 2000);
    TQVObject* b = boxed(qokRectangle, 3000, 1000, 4000, 2000);
    select({a, b});
    // Copied before the lock is set, so the paste below has something it could insert and is
    // stopped by the lock alone.
    ui::Copy();
    CurrentJob->Locked = 1;
    void (*commands[])(ui::MenuCommandHost&) = {
        ui::Undo,
        ui::DeleteSelection,
        ui::Cut,
        ui::Group,
        ui::Ungroup,
        ui::SplitText,
        ui::MergeTexts,
        ui::ConvertToCurve,
        ui::SendToBackground,
        [](ui::MenuCommandHost& h) { ui::Paste(h, QImage()); },
        [](ui::MenuCommandHost& h) { ui::Mirror(h, false); },
        [](ui::MenuCommandHost& h) { ui::QuickAlign(h, ui::QuickAlignTarget::Right); },
        ui::Condensing,
        ui::Kerning,
        ui::UndoKerning,
        ui::Hatch,
    };
    for (auto command : commands)
        command(host);
    // One message for each command: none may stay silent, and none may ask twice. A new command
    // that changes the job belongs in the table above.
    EXPECT_EQ(prompts->messageCount(), int(std::size(commands)));
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41320));
    EXPECT_EQ(lefts(), (QList<int32_t>{1000, 3000}));
    EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 2);
    EXPECT_FALSE(ui::mayOpenAlignmentDialog());

    // Select all says nothing and selects nothing.
    CurrentSelection->DeselectAll();
    // Dropping the earlier messages lets the final count speak for SelectAll alone.
    prompts->clear();
    ui::SelectAll(host);
    EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 0);
    EXPECT_EQ(prompts->messageCount(), 0);
}

// The job is not locked here; OutputBusy alone has to keep the rectangle from being deleted or
// moved to the margin at 500.
TEST_F(EditCommandsTest, BusyOutputStopsTheGuardedCommands) {
    TQVObject* a = boxed(qokRectangle, 1000, 1000, 2000, 2000);
    a->Selected = 1;
    OutputBusy = 1;
    ui::DeleteSelection(host);
    ui::QuickAlign(host, ui::QuickAlignTarget::Left);
    EXPECT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(a->BoxLeft, 1000);
}

TEST_F(EditCommandsTest, ThePopupOffersWhatApplies) {
    using State = ui::ObjectPopupState;
    // Evaluates the state anew on each call, so every check sees the selection, clipboard and
    // flags of that moment.
    auto state = [](bool picture) { return ui::objectPopupState(picture); };
    EXPECT_EQ(state(false).paste, false);
    // The program's own clipboard has nothing to offer yet, so the picture argument alone decides.
    // Further down the copied block enables paste without a picture.
    EXPECT_EQ(state(true).paste, true);
    EXPECT_FALSE(state(false).cut || state(false).copy || state(false).remove);

    TQVObject* block = textBlock(2, QStringLiteral("A"));
    CurrentSelection->SelectGroup(2);
    State text = state(false);
    EXPECT_TRUE(text.cut && text.copy && text.remove && text.changeText && text.extendedEditor);
    EXPECT_FALSE(text.changeVariableText);
    ui::Copy();
    EXPECT_TRUE(state(false).paste);

    // The assignment replaces TextFlag instead of adding to it, so the offer switches from the
    // normal text command to the one for variable text.
    block->FlagSet = VariableTextFlag;
    EXPECT_TRUE(state(false).changeVariableText);
    EXPECT_FALSE(state(false).changeText);
}

} // namespace
