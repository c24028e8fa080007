/*
 * Drives the drawing tool state machine with synthetic mouse events and checks the objects it adds
 * to the current job. DrawHost stands in for the window: it supplies drill edits and grid snapping
 * and records popups and zoom rectangles. Events are given in screen pixels and results are read
 * in world units, with world = (pixel - origin) * 10 and the plate origin at pixel (100, 50). A
 * tool must be set before the press, and a drag is a press, moves and a release. The node editor
 * tests build on the same fixture, with a ready curve and an active editor.
 */
#include "ui/surface/DrawingTools.h"

#include <QLocale>
#include <utility>

#include "ui/UiFixture.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "model/MarkObj.h"
#include "support/TestEnvironment.h"
#include "ui/surface/NodeEditor.h"

namespace {

using ui::ToolStateMachine;

// Snapping is off by default, so the other tests can expect the exact pixel; a test that wants to
// prove a point is not snapped turns it on.
struct DrawHost : uitest::RecordingHost {
    ui::DrillEdits edits;
    QList<QPoint> popups;
    QList<QRect> zoomWindows;
    bool snapping = false;
    ui::DrillEdits drillEdits() const override { return edits; }
    void setDrillEdits(const ui::DrillEdits& e) override { edits = e; }
    void polylinePopup(QPoint at) override { popups << at; }
    void applyZoomWindow(QPoint, QPoint, const QRect& world) override { zoomWindows << world; }
    // A 100-unit grid (10 pixels at 0.1) from the plate origin.
    QPoint snapPoint(QPoint p) const override {
        if (!snapping) return p;
        // Adding 5 before the integer division rounds to the nearest grid line for pixels right of
        // or below the origin: 203 gives 100 + 108 / 10 * 10 = 200.
        auto snap = [](int v, int origin) { return origin + (v - origin + 5) / 10 * 10; };
        return QPoint(snap(p.x(), 100), snap(p.y(), 50));
    }
    bool gridSnapping() const override { return snapping; }
};

class DrawingToolsTest : public uitest::ToolFixture {
  protected:
    void SetUp() override {
        ToolFixture::SetUp();
        tools = std::make_unique<ToolStateMachine>(drawHost);
    }
    // The machine is destroyed before the base fixture takes down what SetUp had built ahead of
    // it. It works on drawHost, which is declared before it and so outlives it.
    void TearDown() override {
        tools.reset();
        ToolFixture::TearDown();
    }
    // Equal end points make a click with a move of zero length, which the drill and node editor
    // tests use.
    void dragWith(uint8_t tool, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        tools->SetToolInUse(tool);
        tools->MouseDown(Qt::LeftButton, modifiers, from.x(), from.y());
        tools->MouseMove(Qt::LeftButton, modifiers, to.x(), to.y());
        tools->MouseUp(Qt::LeftButton, modifiers, to.x(), to.y());
    }
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        tools->MouseDown(button, Qt::NoModifier, at.x(), at.y());
        tools->MouseUp(button, Qt::NoModifier, at.x(), at.y());
    }
    // The job counts 1 even when nothing has been drawn, so tests compare counts before and after
    // instead of expecting zero.
    TQVObject* last() const { return CurrentJob->Items(CurrentJob->Count() - 1); }

    DrawHost drawHost;
    std::unique_ptr<ToolStateMachine> tools;
    testsupport::ScriptedPrompts prompts;
};

// A shape is dropped only if both sides are at most 1 mm, which is 100 world units or 10 pixels
// here. The drag to (220, 155) is 2 mm wide and 0.5 mm high and is therefore kept.
TEST_F(DrawingToolsTest, ShapesOfOneMillimetreOrLessInBothDirectionsAreNotMade) {
    struct Case {
        uint8_t tool;
        QPoint to; // from (200, 150) = world (1000, 1000)
        bool made;
        uint8_t kind;
    };
    const Case cases[] = {
        {ui::ToolRectangle, {205, 155}, false, 0},           // 0.5 x 0.5 mm
        {ui::ToolRectangle, {220, 155}, true, qokRectangle}, // 2 x 0.5 mm
        {ui::ToolEllipse, {210, 160}, false, 0},             // exactly 1 x 1 mm
        {ui::ToolEllipse, {260, 230}, true, qokEllipse},
    };
    // A marker value: finding it in a new shape proves that the shape was copied from the
    // defaults.
    DefaultObject->Part.edit().FontName = QStringLiteral("Default font");
    for (const Case& c : cases) {
        const int before = CurrentJob->Count();
        dragWith(c.tool, {200, 150}, c.to);
        ASSERT_EQ(CurrentJob->Count(), before + (c.made ? 1 : 0)) << int(c.tool) << ' ' << c.to.x();
        if (!c.made) continue;
        TQVObject* o = last();
        EXPECT_EQ(o->Kind, c.kind);
        EXPECT_EQ(o->BoxLeft, 1000);
        EXPECT_EQ(o->BoxTop, 1000);
        EXPECT_EQ(o->Width, ScreenToWorld(c.to.x() - 200));
        EXPECT_EQ(o->Height, ScreenToWorld(c.to.y() - 150));
        EXPECT_EQ(o->Part->FontName, QStringLiteral("Default font")); // made from the defaults
        EXPECT_TRUE(o->Selected);
    }
    EXPECT_EQ(tools->GetToolInUse(), ui::ToolEllipse); // the tool stays for the next shape
}

// The drag is 40 pixels across and 150 down. With Ctrl the vertical distance is ignored, so both
// sides become 40 * 10 = 400.
TEST_F(DrawingToolsTest, CtrlDrawsACircleWhoseSideIsTheHorizontalDistance) {
    dragWith(ui::ToolEllipse, {200, 150}, {240, 300}, Qt::ControlModifier);
    EXPECT_EQ(last()->Width, 400);
    EXPECT_EQ(last()->Height, 400);
}

// Two moves and the release give three points, the release being the last. Points are numbered
// from 1, and pixel (210, 160) becomes world (1100, 1100). The box starts at 1100 and not at 1000,
// since the press is not part of the curve.
TEST_F(DrawingToolsTest, FreehandAppendsEveryDraggedPointAndEndsAtTheRelease) {
    tools->SetToolInUse(ui::ToolFreehand);
    tools->MouseDown(Qt::LeftButton, Qt::NoModifier, 200, 150);
    ASSERT_TRUE(tools->PolylineActive);
    EXPECT_EQ(tools->PolylineObject->PointCount(), 0); // the press adds no point
    tools->MouseMove(Qt::LeftButton, Qt::NoModifier, 210, 160);
    tools->MouseMove(Qt::LeftButton, Qt::NoModifier, 230, 170);
    tools->MouseUp(Qt::LeftButton, Qt::NoModifier, 240, 150);
    TQVObject* curve = last();
    EXPECT_FALSE(tools->PolylineActive);
    EXPECT_EQ(curve->Kind, qokPolyline);
    ASSERT_EQ(curve->PointCount(), 3);
    EXPECT_EQ(curve->GetPoint(1), TPolyPoint(1100, 1100, 1));
    EXPECT_EQ(curve->GetPoint(3), TPolyPoint(1400, 1000, 1));
    EXPECT_EQ(curve->BoxLeft, 1100);
    EXPECT_EQ(curve->BoxRight, 1400);
    EXPECT_EQ(curve->BoxBottom, 1200);
    EXPECT_TRUE(curve->Selected);
}

TEST_F(DrawingToolsTest, PolylineVerticesFromEveryClickAndThePopupFinishesOrCloses) {
    // The status line begins with this global text, so it is swapped for a known word and put back
    // at the end.
    const QString saved = std::exchange(MessageText77, QStringLiteral("Polylinie"));
    for (bool close : {false, true}) {
        tools->SetToolInUse(ui::ToolPolyline);
        click({200, 150});
        TQVObject* line = tools->PolylineObject;
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->PointCount(), 1); // the first click already appends a vertex
        tools->MouseMove(Qt::NoButton, Qt::NoModifier, 250, 160);
        const ToolStateMachine::Feedback f = tools->DragFeedback();
        EXPECT_TRUE(f.visible);
        EXPECT_EQ(f.path.last(), QPoint(250, 160)); // the rubber segment follows the mouse
        EXPECT_TRUE(drawHost.status[0].startsWith(QStringLiteral("Polylinie")));
        click({250, 150});
        // Ctrl: 30 pixels right and 100 down of the last vertex gives a vertical segment.
        tools->MouseDown(Qt::LeftButton, Qt::ControlModifier, 280, 250);
        tools->MouseUp(Qt::LeftButton, Qt::ControlModifier, 280, 250);
        ASSERT_EQ(line->PointCount(), 3);
        EXPECT_EQ(line->GetPoint(3), TPolyPoint(1500, 2000, 1));
        click({300, 300}, Qt::RightButton);
        // The host keeps its list over both passes, hence one popup after the first and two after
        // the second.
        ASSERT_EQ(drawHost.popups.size(), close ? 2 : 1);
        EXPECT_EQ(line->PointCount(), 3); // the right click adds nothing
        // Closing appends a copy of the first vertex as the fourth point; stopping leaves the
        // three as they are. Both end the drawing, bring the box up to date and select the line.
        close ? tools->ClosePolyline() : tools->StopPolyline();
        EXPECT_FALSE(tools->PolylineActive);
        ASSERT_EQ(line->PointCount(), close ? 4 : 3);
        if (close) EXPECT_EQ(line->GetPoint(4), line->GetPoint(1));
        EXPECT_EQ(line->BoxRight, 1500);
        EXPECT_EQ(line->BoxBottom, 2000);
        EXPECT_TRUE(line->Selected);
    }
    MessageText77 = saved;
}

// The machine still remembers the polyline when the selection deletes it. The next click has to
// notice this, end the drawing and start no new line, so the count falls back to 1.
TEST_F(DrawingToolsTest, APolylineDeletedWhileDrawnEndsTheDrawing) {
    tools->SetToolInUse(ui::ToolPolyline);
    click({200, 150});
    CurrentSelection->SelectObject(tools->PolylineObject);
    CurrentSelection->DeleteSelected();
    click({250, 150});
    EXPECT_FALSE(tools->PolylineActive);
    EXPECT_EQ(CurrentJob->Count(), 1);
}

// Snapping is on, and would move pixel (203, 157) to (200, 160), that is world (1000, 1100). The
// expected (1030, 1070) shows that the raw press point is used. The mark consists of two points at
// the same place, which differ only in their last value.
TEST_F(DrawingToolsTest, ADrillPointLiesExactlyAtTheRawPressPoint) {
    drawHost.snapping = true;
    drawHost.edits.Type = 0;
    dragWith(ui::ToolDrill, {203, 157}, {203, 157});
    TQVObject* o = last();
    EXPECT_EQ(o->Kind, qokDrillPoint);
    EXPECT_EQ(o->BoxLeft, 1030);
    EXPECT_EQ(o->BoxTop, 1070);
    EXPECT_EQ(o->Width, 1);
    ASSERT_EQ(o->PointCount(), 2);
    EXPECT_EQ(o->GetPoint(1), TPolyPoint(1030, 1070, 0));
    EXPECT_EQ(o->GetPoint(2), TPolyPoint(1030, 1070, 1));
}

// Type 1 cuts at the full diameter: 10 gives a half box of 500. Type 2 runs the tool inside the
// hole: (10 - 3) / 2 = 3.5 gives 350. An unreadable value is replaced by the other one, with
// message 228 for the diameter and 229 for the tool. If neither can be read, only 228 appears, the
// edits stay as typed and no hole is made.
TEST_F(DrawingToolsTest, DrillHolesTakeTheirSizesFromTheEditsAndMendWhatIsNoNumber) {
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        int type;
        QString diameter, tool;
        bool made;
        int32_t half; // half the box
        QString diameterAfter, toolAfter;
        std::vector<uint32_t> messages;
    };
    const Case cases[] = {
        {2, "10", "3", true, 350, "10", "3", {}},    {1, "10", "3", true, 500, "10", "3", {}},
        {1, "abc", "3", true, 150, "3", "3", {228}}, {1, "4", "x", true, 200, "4", "4", {229}},
        {1, "2", "3", true, 150, "3", "3", {228}}, // a hole smaller than the tool is widened
        {1, "abc", "", false, 0, "abc", "", {228}},
    };
    for (const Case& c : cases) {
        // The prompts add up over the cases, so they are cleared for the message count to belong
        // to this case alone.
        prompts->clear();
        const int before = CurrentJob->Count();
        ui::DrillEdits edits{c.type, c.diameter, c.tool};
        auto hole = ui::MakeDrillMark(5000, 4000, edits, 100.0);
        ASSERT_EQ(bool(hole), c.made) << c.diameter.toStdString();
        EXPECT_EQ(edits.Diameter, c.diameterAfter);
        EXPECT_EQ(edits.ToolWidth, c.toolAfter);
        ASSERT_EQ(size_t(prompts->messageCount()), c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(prompts->asked()[i].text, GetLanguageText(c.messages[i]));
        // The function only hands the hole to its caller; adding it to the job is a separate step.
        EXPECT_EQ(CurrentJob->Count(), before);
        if (!hole) continue;
        EXPECT_EQ(hole->Kind, qokDrillHole);
        EXPECT_EQ(hole->BoxLeft, 5000 - c.half);
        EXPECT_EQ(hole->BoxBottom, 4000 + c.half);
        EXPECT_EQ(hole->Width, 2 * c.half);
        EXPECT_EQ(hole->EngravingType, c.type == 2 ? 3 : 1);
        if (c.type == 2) EXPECT_EQ(hole->EngravingParameters->ToolWidth, 300);
    }
}

// Legs of 3000 and 4000 units at 100 units per millimetre give 30, 40 and 50, and an angle of
// 53.13 degrees from the horizontal. With no horizontal leg the angle must still come out as 90.
// The format is written with a point, but the German locale puts a comma in the result.
TEST_F(DrawingToolsTest, MeasureTextsGiveDistanceAngleAndLegs) {
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    const ui::MeasureInfo m = ui::MeasureTexts(3000, 4000, 100.0, QStringLiteral("0.00"));
    EXPECT_EQ(m.Distance, QStringLiteral("50,00"));
    EXPECT_EQ(m.Angle, QStringLiteral("53,13 °"));
    EXPECT_EQ(m.X, QStringLiteral("30,00"));
    EXPECT_EQ(m.Y, QStringLiteral("40,00"));
    EXPECT_EQ(ui::MeasureTexts(0, 4000, 100.0, QStringLiteral("0.00")).Angle, QStringLiteral("90,00 °"));
}

// The feedback path stays in screen pixels, unlike the points of finished objects.
TEST_F(DrawingToolsTest, MeasureDragShowsItsLineAndChangesNothing) {
    tools->SetToolInUse(ui::ToolMeasure);
    tools->MouseDown(Qt::LeftButton, Qt::NoModifier, 200, 150);
    tools->MouseMove(Qt::LeftButton, Qt::NoModifier, 500, 550);
    const ToolStateMachine::Feedback f = tools->DragFeedback();
    ASSERT_EQ(f.shape, ToolStateMachine::Feedback::Line);
    EXPECT_EQ(f.path, QPolygon({QPoint(200, 150), QPoint(500, 550)}));
    tools->MouseUp(Qt::LeftButton, Qt::NoModifier, 500, 550);
    EXPECT_EQ(CurrentJob->Count(), 1);
}

// Both corners reach the host in world units: (400 - 100) * 10 and (350 - 50) * 10 are each 3000.
TEST_F(DrawingToolsTest, ZoomWindowToolHandsItsRectangleToTheWindow) {
    dragWith(ui::ToolZoomWindow, {200, 150}, {400, 350});
    ASSERT_EQ(drawHost.zoomWindows.size(), 1);
    EXPECT_EQ(drawHost.zoomWindows[0], QRect(QPoint(1000, 1000), QPoint(3000, 3000)));
}

// --- The node editor ---

class NodeEditorTest : public DrawingToolsTest {
  protected:
    // Needs the tools from the base SetUp. The click lies inside the box of the curve but 20
    // pixels below its upper points, so it opens the editor without picking up a handle.
    void SetUp() override {
        DrawingToolsTest::SetUp();
        auto o = ui::NewObjectFromDefaults(qokPolyline);
        // Five points 100 pixels apart; the second and third overlap on screen.
        for (auto [x, y] : {std::pair{1000, 1000}, {2000, 1000}, {2020, 1000}, {3000, 2000}, {4000, 1000}})
            o->AddPoint(x, y, 1);
        o->UpdateBoxFromPoints();
        // The outer box is set by hand to the box just worked out from the points.
        o->OuterLeft = o->BoxLeft;
        o->OuterTop = o->BoxTop;
        o->OuterRight = o->BoxRight;
        o->OuterBottom = o->BoxBottom;
        curve = CurrentJob->AddObject(std::move(o));
        dragWith(ui::ToolNodeEditor, {px(2500), py(1200)}, {px(2500), py(1200)});
        editor = dynamic_cast<TNodeEditor*>(tools->NodeEditor());
        ASSERT_NE(editor, nullptr);
    }
    TQVObject* curve = nullptr;
    TNodeEditor* editor = nullptr;
};

// A handle reaches 3 pixels to each side of its point, so pixel (200, 150) gives 197 to 203. The
// screen box lies 6 pixels outside the curve, which spans 200 to 500 and 150 to 250.
TEST_F(NodeEditorTest, EveryPointGetsASixPixelHandle) {
    ASSERT_EQ(editor->Handles().size(), 5u);
    EXPECT_EQ(editor->Handles()[0].Box, QRect(QPoint(197, 147), QPoint(203, 153)));
    EXPECT_EQ(editor->ScreenBox, QRect(QPoint(194, 144), QPoint(506, 256)));
}

// Pixel 301 lies in the handles of both the second point (297 to 303) and the third (299 to 305),
// and the lower index is taken. Pixel 305 belongs to the third alone.
TEST_F(NodeEditorTest, HandlesAreHitThreePixelsAwayAndTheLowerIndexWins) {
    struct Case {
        QPoint at;
        int32_t point;
    };
    const Case cases[] = {{{203, 150}, 0}, {{204, 150}, -1}, {{301, 150}, 1}, {{305, 150}, 2}};
    for (const Case& c : cases) {
        tools->MouseDown(Qt::LeftButton, Qt::NoModifier, c.at.x(), c.at.y());
        EXPECT_EQ(editor->SelectedPoint(), c.point) << c.at.x();
        // The press is not followed by a release, so the editor is reset here before the next
        // case.
        editor->Deactivate();
        editor->Refresh();
    }
}

// The release at (333, 177) gives (2330, 1270), where the grid would have given (2300, 1300).
// SelectedPoint counts from 0 and GetPoint from 1, so index 1 is point 2; point 3, whose handle
// also lies under the press, must stay where it is.
TEST_F(NodeEditorTest, DraggingMovesExactlyOnePointUnsnapped) {
    drawHost.snapping = true;
    const int32_t boxRight = curve->BoxRight;
    tools->MouseDown(Qt::LeftButton, Qt::NoModifier, 300, 150);
    ASSERT_EQ(editor->SelectedPoint(), 1);
    EXPECT_EQ(editor->RubberLines().size(), 2u);
    tools->MouseMove(Qt::NoButton, Qt::NoModifier, 333, 177); // handled, nothing drawn anew
    EXPECT_EQ(editor->RubberLines()[0].first, QPoint(300, 150));
    tools->MouseMove(Qt::LeftButton, Qt::NoModifier, 333, 177);
    EXPECT_EQ(editor->RubberLines()[0].first, QPoint(333, 177));
    tools->MouseUp(Qt::LeftButton, Qt::NoModifier, 333, 177);
    EXPECT_EQ(curve->GetPoint(2), TPolyPoint(2330, 1270, 1));
    EXPECT_EQ(curve->GetPoint(3), TPolyPoint(2020, 1000, 1));
    EXPECT_EQ(curve->BoxRight, boxRight); // the box is not recomputed
    EXPECT_EQ(editor->SelectedPoint(), -1);
    EXPECT_EQ(editor->Handles()[1].Box.center(), QPoint(333, 177));
}

// An end point has one neighbour, hence one line. The tool changes while the button is still down,
// and the point keeps its place.
TEST_F(NodeEditorTest, EndPointsDrawOneRubberLineAndAToolChangeEndsTheEditor) {
    tools->MouseDown(Qt::LeftButton, Qt::NoModifier, 200, 150);
    EXPECT_EQ(editor->RubberLines().size(), 1u);
    tools->SetToolInUse(ui::ToolSelect);
    EXPECT_EQ(tools->NodeEditor(), nullptr);
    EXPECT_EQ(curve->GetPoint(1), TPolyPoint(1000, 1000, 1));
}

// The click lands far from the curve, so the editor opened in SetUp goes away and no other takes
// its place.
TEST_F(NodeEditorTest, AClickWithoutACurveLeavesNoEditor) {
    click({px(9000), py(7000)});
    EXPECT_EQ(tools->NodeEditor(), nullptr);
}

} // namespace
