/*
 * Drives the ToolStateMachine with mouse presses, moves and releases and checks what it does to
 * the job, the selection and its host. A press picks the action: on a grip it scales, inside the
 * selection box it moves, elsewhere it opens a rubber band or a drawing frame. Moves update the
 * band and the feedback, and the release carries the action out and returns to the select tool.
 * The fixture's px() and py() turn world units of 1/100 mm into pixels, ten to the millimetre,
 * with the plate's corner at (100, 50).
 */
#include "ui/surface/ToolStateMachine.h"

#include "ui/UiFixture.h"
#include "language/MessageTexts.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"

namespace {

using ui::ToolStateMachine;
using ui::TSurfaceBand;

class ToolStateMachineTest : public uitest::ToolFixture {
  protected:
    // A = (10, 10)..(30, 20) mm, B = (50, 50)..(70, 60) mm.
    void SetUp() override {
        // The base fixture comes first, since rectangle() needs the job it prepares.
        ToolFixture::SetUp();
        a = rectangle(1000, 1000, 3000, 2000);
        b = rectangle(5000, 5000, 7000, 6000);
    }
    // Draws a band from (5, 5) to (35, 25) mm, which encloses A and stays clear of B. A failing
    // ASSERT leaves only this helper, so the calling test runs on.
    void selectA() {
        drag({px(500), py(500)}, {px(3500), py(2500)});
        ASSERT_TRUE(a->Selected);
        ASSERT_FALSE(b->Selected);
    }
    TQVObject* a = nullptr;
    TQVObject* b = nullptr;
};

TEST_F(ToolStateMachineTest, RubberBandSelectsWhatLiesInside) {
    selectA();
    EXPECT_EQ(CurrentSelection->MinX, 1000);
    EXPECT_EQ(CurrentSelection->MaxY, 2000);
    EXPECT_EQ(machine->GetToolInUse(), ui::ToolSelect);
    EXPECT_FALSE(machine->MouseButtonDown);
    // Still set after the release; a test that looks for a new press has to clear it first.
    EXPECT_TRUE(machine->SurfaceClicked);
    EXPECT_GE(host.selectionRefreshes, 1);
    EXPECT_GE(host.repaints, 1);
}

TEST_F(ToolStateMachineTest, BandNarrowerThanOneMillimetreSelectsTheSmallestObjectUnderThePoint) {
    // Encloses A, so both lie under the click and only their size decides.
    TQVObject* big = rectangle(500, 500, 9000, 7000);
    // 0.5 mm wide and high: a click.
    drag({px(2000), py(1500)}, {px(2050), py(1550)});
    EXPECT_TRUE(a->Selected);
    EXPECT_FALSE(big->Selected);
}

TEST_F(ToolStateMachineTest, ShiftAddsToTheSelectionAndTheBoxGrowsToTheUnion) {
    selectA();
    drag({px(4500), py(4500)}, {px(7500), py(6500)}, Qt::ShiftModifier);
    EXPECT_TRUE(a->Selected);
    EXPECT_TRUE(b->Selected);
    EXPECT_EQ(CurrentSelection->MinX, 1000);
    EXPECT_EQ(CurrentSelection->MaxX, 7000);
    EXPECT_EQ(CurrentSelection->MaxY, 6000);
    // Started outside the selection box: a new band without Shift.
    drag({px(7500), py(6500)}, {px(4500), py(4500)});
    EXPECT_FALSE(a->Selected);
    EXPECT_TRUE(b->Selected);
}

TEST_F(ToolStateMachineTest, TheTextToolHandsItsWorldFrameToTheTextEntry) {
    machine->SetToolInUse(ui::ToolText);
    machine->MouseDown(Qt::LeftButton, Qt::NoModifier, px(4000), py(3000));
    // Dragged up and to the left, yet the frame handed over has its corners sorted and is in world
    // units, not pixels.
    machine->MouseMove(Qt::LeftButton, Qt::NoModifier, px(2000), py(1000));
    EXPECT_TRUE(machine->DragFeedback().visible);
    machine->MouseUp(Qt::LeftButton, Qt::NoModifier, px(2000), py(1000));
    ASSERT_EQ(host.textFrames.size(), 1);
    EXPECT_EQ(host.textFrames[0], QRect(QPoint(2000, 1000), QPoint(4000, 3000)));
    EXPECT_FALSE(a->Selected);
}

TEST_F(ToolStateMachineTest, PressAndReleaseOnTheSelectionMovesNothing) {
    selectA();
    machine->MouseDown(Qt::LeftButton, Qt::NoModifier, px(2000), py(1500));
    EXPECT_EQ(machine->GetToolInUse(), ui::ToolMove);
    // One pixel is 0.1 mm; so small a shift counts as a click, and the object must not creep by
    // it.
    machine->MouseMove(Qt::LeftButton, Qt::NoModifier, px(2000) + 1, py(1500));
    machine->MouseUp(Qt::LeftButton, Qt::NoModifier, px(2000) + 1, py(1500));
    EXPECT_EQ(machine->GetToolInUse(), ui::ToolSelect);
    EXPECT_EQ(a->BoxLeft, 1000);
    EXPECT_EQ(a->BoxTop, 1000);
}

TEST_F(ToolStateMachineTest, DraggingTheSelectionMovesItWithAFrameAsFeedback) {
    selectA();
    machine->MouseDown(Qt::LeftButton, Qt::NoModifier, px(2000), py(1500));
    // Distances in pixels from the press to the box's left, top, right and bottom edges: the press
    // is at (300, 200) in a box from (200, 150) to (400, 250).
    EXPECT_EQ(machine->MoveMargins, (std::array<int32_t, 4>{100, 50, 100, 50}));
    machine->MouseMove(Qt::LeftButton, Qt::NoModifier, px(2000) + 50, py(1500) + 20);
    const ToolStateMachine::Feedback f = machine->DragFeedback();
    EXPECT_TRUE(f.visible);
    EXPECT_FALSE(f.dashed);
    EXPECT_EQ(f.frame.topLeft(), QPoint(px(1000) + 50, py(1000) + 20));
    EXPECT_GE(host.feedbackUpdates, 1);
    machine->MouseUp(Qt::LeftButton, Qt::NoModifier, px(2000) + 50, py(1500) + 20);
    // 50 and 20 pixels are 500 and 200 world units, added to the old corner at 1000, 1000.
    EXPECT_EQ(a->BoxLeft, 1500);
    EXPECT_EQ(a->BoxTop, 1200);
    EXPECT_EQ(b->BoxLeft, 5000);
    EXPECT_EQ(machine->GetToolInUse(), ui::ToolSelect);
    EXPECT_FALSE(machine->DragFeedback().visible);
}

TEST_F(ToolStateMachineTest, DraggingTheBottomRightGripScalesAboutTheTopLeftCorner) {
    selectA();
    // The grip lies just outside the box's bottom-right corner (400, 250).
    machine->MouseDown(Qt::LeftButton, Qt::NoModifier, 401, 251);
    EXPECT_EQ(machine->GetToolInUse(), ui::ToolGripBottomRight);
    EXPECT_EQ(host.cursor, Qt::SizeFDiagCursor);
    machine->MouseMove(Qt::LeftButton, Qt::NoModifier, 601, 351);
    EXPECT_EQ(machine->RubberBand, (TSurfaceBand{200, 150, 601, 351}));
    EXPECT_TRUE(machine->DragFeedback().dashed);
    machine->MouseUp(Qt::LeftButton, Qt::NoModifier, 601, 351);
    EXPECT_EQ(machine->GetToolInUse(), ui::ToolSelect);
    EXPECT_EQ(a->BoxLeft, 1000);
    EXPECT_EQ(a->BoxTop, 1000);
    // The band follows the mouse itself, not its distance from the press: 601 - 200 = 401 pixels,
    // hence 4010 units, and 351 - 150 = 201 gives 2010.
    EXPECT_EQ(a->BoxRight - a->BoxLeft, 4010);
    EXPECT_EQ(a->BoxBottom - a->BoxTop, 2010);
}

TEST_F(ToolStateMachineTest, CornerGripWithCtrlMovesAlongTheDiagonal) {
    selectA();
    // Box (200, 150)..(400, 250); each corner's y follows its x.
    struct Case {
        QPoint grip;
        QPoint mouse;
        TSurfaceBand expected;
    };
    // The shift is measured from the box corner, not from the press: bottom-right 451 - 400 = 51,
    // so y = 250 + 51 = 301; top-left 217 - 200 = 17, so y = 150 + 17 = 167; top-right 431 - 400 =
    // 31, so y = 150 - 31 = 119. The mouse's own y is not used.
    const Case cases[] = {
        {{401, 251}, {451, 300}, {200, 150, 451, 301}}, // bottom-right: down as far as right
        {{197, 147}, {217, 237}, {217, 167, 400, 250}}, // top-left: down as far as right
        {{401, 147}, {431, 100}, {200, 119, 431, 250}}, // top-right: up as far as right
    };
    for (const Case& c : cases) {
        machine->MouseDown(Qt::LeftButton, Qt::NoModifier, c.grip.x(), c.grip.y());
        machine->MouseMove(Qt::LeftButton, Qt::ControlModifier, c.mouse.x(), c.mouse.y());
        EXPECT_EQ(machine->RubberBand, c.expected) << c.grip.x() << "," << c.grip.y();
        // Released with the right button: nothing is scaled, the drag is over.
        machine->MouseUp(Qt::RightButton, Qt::NoModifier, c.mouse.x(), c.mouse.y());
        // Gives up the grip tool, so the next press is tested against the grips afresh, with the
        // box unchanged.
        machine->SetToolInUse(ui::ToolSelect);
    }
    EXPECT_EQ(a->BoxRight, 3000);
}

TEST_F(ToolStateMachineTest, LockedJobOnlyClearsTheSelection) {
    testsupport::ScriptedPrompts prompts;
    selectA();
    // Locked only after selecting, because a locked job would refuse the band that selects A.
    CurrentJob->Locked = 1;
    machine->SurfaceClicked = false;
    machine->MouseDown(Qt::LeftButton, Qt::NoModifier, px(2000), py(1500));
    EXPECT_EQ(prompts->messageCount(), 1) << "the press says the plate is locked";
    EXPECT_TRUE(machine->SurfaceClicked);
    EXPECT_FALSE(a->Selected);
    EXPECT_FALSE(machine->MouseButtonDown);
    EXPECT_EQ(machine->GetToolInUse(), ui::ToolSelect);
}

TEST_F(ToolStateMachineTest, WhileBusyTheMouseIsIgnoredAfterThePressIsRecorded) {
    host.busy = true;
    drag({px(500), py(500)}, {px(3500), py(2500)});
    EXPECT_TRUE(machine->SurfaceClicked);
    // The press is noted before the busy check, whereas the button state, the selection and the
    // repaint come after it.
    EXPECT_EQ(machine->PressPoint, QPoint(px(500), py(500)));
    EXPECT_FALSE(machine->MouseButtonDown);
    EXPECT_FALSE(a->Selected);
    EXPECT_EQ(host.repaints, 0);
}

TEST_F(ToolStateMachineTest, HoverCursorFollowsTheHitTest) {
    selectA();
    // Marks the job as saved, so that any change made by hovering would show up at the end.
    CurrentJob->MarkSaved();
    machine->MouseMove(Qt::NoButton, Qt::NoModifier, 401, 251);
    EXPECT_EQ(host.cursor, Qt::SizeFDiagCursor);
    machine->MouseMove(Qt::NoButton, Qt::NoModifier, px(1500), py(1200));
    EXPECT_EQ(host.cursor, Qt::SizeAllCursor);
    // Hovering over the centre grip leaves the cursor as it is.
    machine->MouseMove(Qt::NoButton, Qt::NoModifier, 401, 251);
    machine->MouseMove(Qt::NoButton, Qt::NoModifier, px(2000), py(1500));
    EXPECT_EQ(host.cursor, Qt::SizeFDiagCursor);
    machine->MouseMove(Qt::NoButton, Qt::NoModifier, px(4000), py(4000));
    EXPECT_EQ(host.cursor, Qt::CrossCursor);
    // Pointing changes nothing in the job.
    EXPECT_TRUE(CurrentJob->Saved());
}

TEST_F(ToolStateMachineTest, StatusBarShowsThePointerInTheJobUnit) {
    machine->MouseMove(Qt::NoButton, Qt::NoModifier, px(1250), py(2000));
    EXPECT_EQ(host.status[0], QString());
    EXPECT_EQ(host.status[1], QStringLiteral("(12.50/20.00)"));
}

// Adds a margin of 5 mm on each side of the plate and the program options that switch its use on
// or off.
class PlateMarginTest : public uitest::ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        const QString base = testsupport::makeTempFolder(QStringLiteral("margins"));
        settings::createProgramOptions(TOptionPaths{base + "/program", base + "/data", base + "/docs"});
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.OuterLeft = plate.OuterTop = plate.OuterRight = plate.OuterBottom = 500;
        // Left plus right and top plus bottom, set by hand to agree with the single margins.
        plate.MarginSumX = plate.MarginSumY = 1000;
    }
    void TearDown() override {
        // The options go before the base fixture, the reverse of SetUp().
        settings::destroyProgramOptions();
        ToolFixture::TearDown();
    }
};

TEST_F(PlateMarginTest, PressOfADrawingToolIsKeptInsideTheMargins) {
    machine->SetToolInUse(ui::ToolRectangle);
    // Left of the plate and far below it: x is raised to the left margin at 500 and y is brought
    // up to 7500. With the margins off the same press is kept as it is.
    machine->MouseDown(Qt::LeftButton, Qt::NoModifier, 0, 2000);
    EXPECT_EQ(machine->DragStart, QPoint(px(500), py(7500)));
    ProgramOptions->UsePlateMargin = false;
    machine->MouseDown(Qt::LeftButton, Qt::NoModifier, 0, 2000);
    EXPECT_EQ(machine->DragStart, QPoint(0, 2000));
}

TEST_F(PlateMarginTest, TheStatusBarNamesTheToolAndItsSizeApart) {
    ProgramOptions->UsePlateMargin = false;
    machine->SetToolInUse(ui::ToolRectangle);
    machine->MouseDown(Qt::LeftButton, Qt::NoModifier, px(1000), py(1000));
    // Sets the band directly instead of moving the mouse: 200 x 100 pixels are 20.00 x 10.00 mm.
    machine->RubberBand = TSurfaceBand{px(1000), py(1000), px(3000), py(2000)};
    machine->ShowCursorPosition(px(3000), py(2000));
    EXPECT_EQ(host.status[0], MessageText75 + QStringLiteral(" 20.00 x 10.00"));
    EXPECT_EQ(host.status[1], QStringLiteral("(10.00/10.00) (30.00/20.00)"));
}

TEST_F(PlateMarginTest, SquareWithCtrlShrinksToFitAboveTheBottomMargin) {
    machine->SetToolInUse(ui::ToolRectangle);
    // TrackPoint() measures from DragStart, so setting it is enough and no press is needed.
    machine->DragStart = QPoint(px(2000), py(6500));
    // A side of 100 pixels would reach 10 mm below the lowest allowed row (7000).
    EXPECT_EQ(machine->TrackPoint(Qt::LeftButton, Qt::ControlModifier, px(3000), py(6600)),
              (TSurfaceBand{px(2000), py(6500), px(2500), py(7000)}));
    // Up and to the left there is room: the side stays 100 pixels although the mouse rose only 50,
    // and the corners come back sorted.
    EXPECT_EQ(machine->TrackPoint(Qt::LeftButton, Qt::ControlModifier, px(1000), py(6000)),
              (TSurfaceBand{px(1000), py(5500), px(2000), py(6500)}));
    EXPECT_EQ(machine->TrackPoint(Qt::LeftButton, Qt::NoModifier, px(3000), py(6600)),
              (TSurfaceBand{px(2000), py(6500), px(3000), py(6600)}));
}

TEST_F(PlateMarginTest, PolylineSegmentWithCtrlIsVerticalHorizontalOrDiagonal) {
    machine->SetToolInUse(ui::ToolPolyline);
    machine->DragStart = QPoint(400, 400);
    struct Case {
        QPoint mouse;
        TSurfaceBand expected;
    };
    // Start and end keep their order here, unlike a rectangle's corners: the last segment runs
    // from (400, 400) back to (300, 300). There too the 100 pixels across set the length, not the
    // 70 up.
    const Case cases[] = {
        {{430, 500}, {400, 400, 400, 500}}, // 30 across, 100 down: vertical
        {{500, 500}, {400, 400, 500, 500}}, // 100 and 100: 45 degrees
        {{500, 470}, {400, 400, 500, 500}}, // 100 and 70: 45 degrees by the horizontal distance
        {{500, 420}, {400, 400, 500, 400}}, // 100 across, 20 down: horizontal
        {{300, 330}, {400, 400, 300, 300}}, // up and to the left
    };
    for (const Case& c : cases)
        EXPECT_EQ(machine->TrackPoint(Qt::LeftButton, Qt::ControlModifier, c.mouse.x(), c.mouse.y()),
                  c.expected)
            << c.mouse.x() << "," << c.mouse.y();
}

} // namespace
