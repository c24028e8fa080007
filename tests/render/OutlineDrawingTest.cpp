/*
 * Draws outlines through the engraving object and checks them by pixel colour, by the extent
 * written back to the object, by the points that reach the paint device and by the text of a
 * written PDF. The drawing takes its input from globals: canvas, canvas role, current object and
 * output mode have to stand before DrawPolyObject runs, and the canvas is taken away again before
 * its painter ends. Where a test leaves the scale alone, 100 plate units make one pixel, so plate
 * y 5000 is row 50.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <QFile>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "language/MessageTexts.h"
#include "model/SelectionServices.h"
#include "support/RenderFixture.h"
#include "printing/PdfTools.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Colours keep red in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000 is
// blue, the reverse of the usual RGB notation.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kFuchsia = 0xFF00FF;

// Angles are in radians and y grows downwards, so a positive rotation takes (100, 0) up to (0,
// -100). The half turn about (200, 200) takes (300, 200) to (100, 200), and with both angles zero
// the centre has no effect.
TEST(RotatePoint, SlantAndRotation) {
    struct Case {
        int32_t x, y;
        double slant, rotation;
        int32_t cx, cy, wantX, wantY;
    };
    for (Case c : {
             // A point 100 above the centre line leans onto it, 100 to the right.
             Case{0, -100, kPi / 2, 0, 0, 0, 100, 0},
             // A quarter turn counter-clockwise on the screen.
             Case{100, 0, 0, kPi / 2, 0, 0, 0, -100},
             Case{300, 200, 0, kPi, 200, 200, 100, 200},
             Case{50, 50, 0, 0, 10, 10, 50, 50},
         }) {
        // RotatePoint changes its first two arguments in place, so it gets copies.
        int32_t x = c.x, y = c.y;
        TEngrave::RotatePoint(x, y, c.slant, c.rotation, c.cx, c.cy);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
    }
}

// Fixture for drawing one object without the rest of the job. polyline() adds a shape with an
// empty box, so its extent has to come from its points, and drawOne() sets the globals for a
// direct call of DrawPolyObject. The drawing writes OuterLeft to OuterBottom back into the object,
// where the tests read them afterwards.
class OutlineDrawing : public testsupport::RenderFixture {
  protected:
    // A polyline from the given points (x, y, pen).
    TQVObject* polyline(std::initializer_list<TPolyPoint> points, uint32_t colour = kRed) {
        TQVObject* o = addShape(qokPolyline, 0, 0, 0, 0, colour);
        for (const TPolyPoint& p : points)
            o->AddPoint(p.X, p.Y, p.Pen);
        return o;
    }
    void drawOne(TQVObject* o, QImage& image, TCanvasRole role = TCanvasRole::Other) {
        QPainter painter(&image);
        CurrentCanvas = &painter;
        CurrentCanvasRole = role;
        CurrentObject = o;
        // The scale globals follow the object, so that one drawn after a scaled one does not meet
        // the values the other left behind.
        ObjectScaleX = o->ScaleX;
        ObjectScaleY = o->ScaleY;
        Engrave->DrawPolyObject();
        CurrentCanvas = nullptr;
    }
};

TEST_F(OutlineDrawing, AFirstDrawPointStillStartsWithAMove) {
    // Without the move, a line from wherever the pen was would appear.
    TQVObject* o = polyline({{2000, 5000, 1}, {8000, 5000, 1}});
    QImage image = blankImage();
    {
        QPainter painter(&image);
        painter.drawLine(0, 0, 1, 1); // the pen stands at the top left
        CurrentCanvas = &painter;
        CurrentObject = o;
        Engrave->DrawPolyObject();
        CurrentCanvas = nullptr;
    }
    EXPECT_TRUE(colourNear(image, 50, 50, kRed));
    // A stray line from the top left corner to the start of the outline at pixel (20, 50) would
    // pass close to (10, 25).
    EXPECT_FALSE(colourNear(image, 10, 25, kRed));
    EXPECT_EQ(o->OuterLeft, 2000);
    EXPECT_EQ(o->OuterRight, 8000);
    // A polyline takes its size from what was drawn.
    EXPECT_EQ(o->Width, 6000);
    EXPECT_EQ(o->Height, 0);
}

TEST_F(OutlineDrawing, PlainOutlinesLieOnTheSurfacePointsOfTheirPlateValues) {
    // Each point lies at (WorldToScreen(x) + OffsetX, WorldToScreen(y) + OffsetY),
    // halves rounded to even, whatever route the drawing takes to get there.
    struct Case {
        double scale;
        int32_t offsetX, offsetY;
    };
    // Odd values make halves at scale 0.5: 1 gives 0, 3 gives 2 and 5 gives 2. The list also holds
    // a contour without length at (9, 150) and ends a billion units out, which at scale 1.5 still
    // fits into 32 bits.
    const std::vector<TPolyPoint> points = {
        {1, 1, 0},     {3, 101, 1},   {5, 5, 1},     {-1, 41, 0},         {77, 41, 1},
        {77, 43, 0},   {199, 43, 1},  {4001, 63, 0}, {4003, 181, 1},      {67, 67, 0},
        {133, 199, 1}, {9, 150, 0},   {9, 150, 1},   {-301, 7, 0},        {161, 131, 1},
        {5, 180, 0},   {185, 180, 1}, {185, 2, 1},   {1000000000, 90, 0}, {-1000000000, 91, 1},
    };
    for (const Case c : {Case{0.5, 3, 2}, Case{0.5, -7, 0}, Case{1.0 / 3.0, 11, -5}, Case{0.02, 40, 40},
                         Case{0.25, 0, 0}, Case{1.5, -20, -30}}) {
        SCOPED_TRACE(c.scale);
        // The offsets are pixels, added after scaling and rounding, so they do not change which
        // way a half goes.
        ScreenFactors->Scale = c.scale;
        ScreenFactors->OffsetX = c.offsetX;
        ScreenFactors->OffsetY = c.offsetY;
        TQVObject* o = addShape(qokPolyline, 0, 0, 0, 0, kRed);
        for (const TPolyPoint& p : points)
            o->AddPoint(p.X, p.Y, p.Pen);
        QImage drawn = blankImage(200, 200);
        drawOne(o, drawn);

        QImage expected = blankImage(200, 200);
        QPainter painter(&expected);
        painter.setPen(QPen(render::windowsColor(kRed), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        std::vector<QPoint> run;
        // Draws the contour collected so far and starts a new one. The first call finds the run
        // empty, and a lone move would leave no dot, since a line needs two points.
        const auto flush = [&] {
            if (run.size() >= 2) painter.drawPolyline(run.data(), int(run.size()));
            run.clear();
        };
        for (size_t i = 0; i < points.size(); ++i) {
            if (i == 0 || points[i].Pen == 0) flush();
            // The sum is formed in 64 bits, so that the scaled value plus the offset cannot
            // overflow before it is narrowed.
            run.emplace_back(int32_t(int64_t(WorldToScreen(points[i].X)) + c.offsetX),
                             int32_t(int64_t(WorldToScreen(points[i].Y)) + c.offsetY));
        }
        flush();
        painter.end();
        EXPECT_TRUE(drawn == expected);
        // The extent stays in plate units and is therefore the same for every case, whatever its
        // scale and offset.
        EXPECT_EQ(o->OuterLeft, -1000000000);
        EXPECT_EQ(o->OuterRight, 1000000000);
        EXPECT_EQ(o->OuterTop, 1);
        EXPECT_EQ(o->OuterBottom, 199);
    }
}

TEST_F(OutlineDrawing, SelectedObjectsAreFuchsiaOnTheEditorOnly) {
    TQVObject* o = polyline({{2000, 5000, 0}, {8000, 5000, 1}}, kBlue);
    o->Selected = 1;
    QImage editor = blankImage();
    drawOne(o, editor, TCanvasRole::DrawingSurface);
    EXPECT_TRUE(colourNear(editor, 50, 50, kFuchsia));
    QImage preview = blankImage();
    // The object is still selected; the canvas role alone brings its own colour back.
    drawOne(o, preview, TCanvasRole::FullScreenPreview);
    EXPECT_TRUE(colourNear(preview, 50, 50, kBlue));
    EXPECT_FALSE(colourNear(preview, 50, 50, kFuchsia));
}

TEST_F(OutlineDrawing, CorrectedPathIsRedOnTheEditorAndAloneOnTheMatrixPreview) {
    // Source contour on y = 20 mm, corrected path after the mark on y = 60 mm.
    TQVObject* o = polyline({{1000, 2000, 0}, {9000, 2000, 1}, {1000, 6000, 0}, {9000, 6000, 1}}, kBlue);
    // Counted from 0, points 2 and 3 come after this mark, so the line between them belongs to the
    // corrected path.
    o->CorrectionMark = 1;
    QImage editor = blankImage();
    drawOne(o, editor, TCanvasRole::DrawingSurface);
    EXPECT_TRUE(colourNear(editor, 50, 20, kBlue));
    EXPECT_TRUE(colourNear(editor, 50, 60, kRed));

    // Point 3 also lies past a fill mark of 2, and that outranks the correction: the line turns
    // from red to green.
    o->FillMark = 2;
    QImage withFill = blankImage();
    drawOne(o, withFill, TCanvasRole::DrawingSurface);
    EXPECT_TRUE(colourNear(withFill, 50, 60, kGreen));

    o->FillMark = -1;
    // The matrix preview leaves the source contour out and draws the corrected path in the
    // object's own colour, so blue must be gone from row 20 and appear in row 60.
    MatrixPreviewOnScreen = 1;
    QImage preview = blankImage();
    drawOne(o, preview);
    EXPECT_FALSE(colourNear(preview, 50, 20, kBlue));
    EXPECT_TRUE(colourNear(preview, 50, 60, kBlue));
}

TEST_F(OutlineDrawing, ObjectInARotatedGroupTurnsWithTheGroup) {
    TQVObject* group = addObject(qokTextBlock, 7);
    group->ReferenceX = 5000;
    group->ReferenceY = 5000;
    // Rotation counts tenths of a degree, so 900 is a quarter turn counter-clockwise. The point
    // (9000, 5000), 4000 right of the anchor, ends 4000 above it at (5000, 1000), and (6000, 5000)
    // ends at (5000, 4000). These give the outer top and bottom checked below.
    group->Rotation = 900;
    TQVObject* o = polyline({{6000, 5000, 0}, {9000, 5000, 1}});
    o->GroupId = 7;
    o->GroupHistory = {TGroupData(0, 0)};
    QImage image = blankImage();
    drawOne(o, image);
    // The line right of the anchor now points up from it.
    EXPECT_TRUE(colourNear(image, 50, 25, kRed));
    EXPECT_FALSE(colourNear(image, 75, 50, kRed));
    EXPECT_EQ(o->OuterTop, 1000);
    EXPECT_EQ(o->OuterBottom, 4000);

    // An enclosing group from the history turns it once more about its own anchor.
    TQVObject* outer = addObject(qokTextBlock, 8);
    outer->ReferenceX = 5000;
    outer->ReferenceY = 5000;
    outer->Rotation = 900;
    // The second quarter turn takes (5000, 1000) on to (1000, 5000), so the line now lies left of
    // the anchor, in row 50 from column 10 to column 40.
    o->GroupHistory.push_back(TGroupData(8, 1));
    QImage twice = blankImage();
    drawOne(o, twice);
    EXPECT_TRUE(colourNear(twice, 25, 50, kRed));
}

TEST_F(OutlineDrawing, FillOfContoursUsesWinding) {
    // An outer square and a hole drawn the other way round.
    TQVObject* o = polyline({{1000, 1000, 0},
                             {9000, 1000, 1},
                             {9000, 9000, 1},
                             {1000, 9000, 1},
                             {1000, 1000, 1},
                             {3000, 3000, 0},
                             {3000, 7000, 1},
                             {7000, 7000, 1},
                             {7000, 3000, 1},
                             {3000, 3000, 1}},
                            kRed);
    // Inside the hole the two contours count +1 and -1, which adds up to 0 and stays unfilled. If
    // both ran the same way round, the sum would be 2 or -2 and the middle would turn blue.
    o->Part.edit().UseFillColor = 1;
    o->Part.edit().FillColor = kBlue;
    QImage image = blankImage();
    drawOne(o, image);
    EXPECT_TRUE(colourNear(image, 20, 50, kBlue));
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
}

TEST_F(OutlineDrawing, LargeOutlinesAreDrawnWhole) {
    // Far more points and contours than any fixed buffer of old held.
    TQVObject* o = addShape(qokPolyline, 0, 0, 0, 0);
    // 400 contours of 61 points make 24400 points. They lie 20 units apart, five to a pixel row,
    // and the last one is at 1000 + 399 * 20 = 8980.
    for (int c = 0; c < 400; ++c) {
        const int32_t y = 1000 + c * 20;
        o->AddPoint(1000, y, 0);
        for (int k = 1; k <= 60; ++k)
            o->AddPoint(1000 + k * 100, y, 1);
    }
    // The contours are flat and enclose nothing, so filling adds no area and the red must come
    // from the lines themselves.
    o->Part.edit().UseFillColor = 1;
    QImage image = blankImage();
    drawOne(o, image);
    EXPECT_TRUE(colourNear(image, 50, 88, kRed));
    EXPECT_EQ(o->OuterBottom, 1000 + 399 * 20);
}

TEST_F(OutlineDrawing, TextFrameSidesNotEngravedShowDashedOnTheEditor) {
    TQVObject* block = addShape(qokTextBlock, 2000, 2000, 8000, 8000, kBlue);
    block->FlagSet = TextFlag | (1u << 19); // only the top side is engraved
    // The pen is down at the second corner alone, so the top is the one side drawn as an outline.
    // The other three are moves, which the editor has to show by its dashed helper line.
    block->AddPoint(2000, 2000, 0);
    block->AddPoint(8000, 2000, 1);
    block->AddPoint(8000, 8000, 0);
    block->AddPoint(2000, 8000, 0);
    block->AddPoint(2000, 2000, 0);
    QImage image = blankImage();
    drawOne(block, image, TCanvasRole::DrawingSurface);
    EXPECT_TRUE(colourNear(image, 50, 20, kBlue));
    EXPECT_TRUE(colourNear(image, 80, 50, render::renderOptions().programColor)); // right side, dashed
    // Now the metafile flag is set and the role is no longer the editor's, so the helper line must
    // be missing.
    RenderToMetafile = 1;
    QImage page = blankImage();
    drawOne(block, page);
    EXPECT_FALSE(colourNear(page, 80, 50, render::renderOptions().programColor));
}

TEST_F(OutlineDrawing, VariableTextsAreHatchedOnTheEditorOnly) {
    TQVObject* block = addShape(qokTextBlock, 2000, 2000, 8000, 8000, kBlue);
    block->FlagSet = VariableTextFlag;
    for (auto [x, y, pen] :
         {std::tuple{2000, 2000, 0}, {8000, 2000, 1}, {8000, 8000, 1}, {2000, 8000, 1}, {2000, 2000, 1}})
        block->AddPoint(x, y, uint8_t(pen));
    QImage editor = blankImage();
    drawOne(block, editor, TCanvasRole::DrawingSurface);
    // The hatch is counted over the whole image because the exact place of its lines does not
    // matter. Its grey is neither the blue of the outline nor the white of the paper.
    EXPECT_GT(countColour(editor, 0xC0C0C0), 100);
    PrintingToPrinter = 1;
    QImage printed = blankImage();
    drawOne(block, printed);
    EXPECT_EQ(countColour(printed, 0xC0C0C0), 0);
}

TEST_F(OutlineDrawing, ItalicCharactersLeanWithTheirBlock) {
    TQVObject* block = addShape(qokTextBlock, 0, 0, 10000, 10000);
    block->GroupId = 3;
    block->FlagSet = TextFlag;
    // The character leans about the anchor of the block that shares its GroupId. The foot of the
    // stroke at y 10000 lies on the anchor's line and stays at 5000, while the top moves right by
    // about 2266, which gives an outer right of 7266.
    block->ReferenceX = 0;
    block->ReferenceY = 10000;
    TQVObject* ch = addShape(qokCharacter, 5000, 0, 6000, 10000);
    ch->GroupId = 3;
    ch->TrueType = 1;
    ch->AddPoint(5000, 10000, 0);
    ch->AddPoint(5000, 0, 1);
    QImage upright = blankImage();
    drawOne(ch, upright);
    EXPECT_EQ(ch->OuterRight, 5000);
    ch->FontStyle = fsItalic;
    QImage italic = blankImage();
    drawOne(ch, italic);
    // The top, 10000 above the anchor's line, moves by sin(0.2286) of that.
    EXPECT_EQ(ch->OuterRight, 5000 + int32_t(std::lround(std::sin(0.2286) * 10000)));
}

TEST_F(OutlineDrawing, ScaledCharacterHasTheSameExtentForTheMachineAsOnTheScreen) {
    // The machine output works the extent out without drawing; it must agree
    // with the extent of the drawn points, halves and mirroring included.
    struct Case {
        double scaleX, scaleY;
        int32_t left, right, top, bottom; // worked out by hand
    };
    // Distances from the box corner (1000, 2000) are scaled, rounded and added back. The points
    // span 1 to 5 in x and 0 to 7 in y. With scales 1.5 and 0.5, x runs from 1.5 to 7.5, rounded
    // to 2 and 8, and y from 0 to 3.5, rounded to 4: hence 1002 to 1008 and 2000 to 2004. A scale
    // of 0 collapses the width onto the corner.
    for (const Case& c : {
             Case{1.0, 1.0, 1001, 1005, 2000, 2007},
             Case{0.5, 1.0, 1000, 1002, 2000, 2007}, // 0.5 and 2.5 round to even
             Case{1.5, 0.5, 1002, 1008, 2000, 2004}, // 3.5 rounds to 4
             Case{-1.0, 1.0, 995, 999, 2000, 2007},  // mirrored: the ends swap
             Case{0.0, -0.5, 1000, 1000, 1996, 2000},
         }) {
        for (uint8_t machine : {uint8_t(0), uint8_t(1)}) {
            TQVObject* ch = addShape(qokCharacter, 1000, 2000, 1010, 2010);
            ch->TrueType = 0;
            ch->ScaleX = c.scaleX;
            ch->ScaleY = c.scaleY;
            ch->AddPoint(1003, 2001, 0);
            ch->AddPoint(1001, 2007, 1);
            ch->AddPoint(1005, 2000, 1);
            ch->AddPoint(1002, 2003, 0);
            MachineOutputMode = machine;
            QImage image = blankImage();
            drawOne(ch, image);
            // The mode is global, so it goes back to 0 before the next object is drawn.
            MachineOutputMode = 0;
            SCOPED_TRACE(testing::Message() << c.scaleX << " x " << c.scaleY << ", machine " << int(machine));
            EXPECT_EQ(ch->OuterLeft, c.left);
            EXPECT_EQ(ch->OuterRight, c.right);
            EXPECT_EQ(ch->OuterTop, c.top);
            EXPECT_EQ(ch->OuterBottom, c.bottom);
        }
    }
}

TEST_F(OutlineDrawing, PlateOverrunOnTheEditor) {
    TQVObject* plate = CurrentJob->PlateObject();
    plate->BorderType = 0;
    struct Case {
        int32_t left, right;
        int32_t rotation;
        TCanvasRole role;
        bool warned;
    };
    // The plate is 10000 wide and 20 units of overrun pass on either side: -20 and 10020 are
    // accepted, -21 and 10021 are not.
    for (Case c :
         {Case{100, 9000, 0, TCanvasRole::DrawingSurface, false},
          Case{-21, 9000, 0, TCanvasRole::DrawingSurface, true},
          Case{-20, 10020, 0, TCanvasRole::DrawingSurface, false},
          Case{100, 10021, 0, TCanvasRole::DrawingSurface, true},
          Case{-500, 9000, 300, TCanvasRole::DrawingSurface, false}, // turned objects are never tested
          Case{-500, 9000, 0, TCanvasRole::Other, false}}) {
        CurrentJob->Clear();
        TQVObject* o = addShape(qokPolyline, 0, 0, 0, 0);
        o->AddPoint(c.left, 5000, 0);
        o->AddPoint(c.right, 5000, 1);
        // Turned by 30 degrees about its middle at x 4250, the line spans about 136 to 8364, while
        // its stored points still start at -500. Those unturned points must not raise the warning.
        if (c.rotation) {
            o->Rotation = c.rotation;
            o->ReferenceX = (c.left + c.right) / 2;
            o->ReferenceY = 5000;
        }
        QImage image = blankImage();
        ui->statuses.clear();
        draw(image, c.role);
        // One status arrives per drawing, empty when there is nothing to warn of, so the warning
        // is told by its text and not by the count. The list is cleared before each drawing for
        // the same reason.
        ASSERT_EQ(ui->statuses.size(), 1u);
        EXPECT_EQ(!ui->statuses[0].isEmpty(), c.warned) << c.left << " " << c.right;
        if (c.warned) EXPECT_EQ(ui->statuses[0], MessageText54);
    }
    EXPECT_EQ(ui->markToolRequests, 0);
}

TEST_F(OutlineDrawing, OvalPlateOverrunAsksForTheMarkTool) {
    TQVObject* plate = CurrentJob->PlateObject();
    plate->BorderType = 1;
    double a, b;
    // Inside the oval, a point's distances from the centre, divided by the half axes and squared,
    // add up to less than 1. On this square plate (500, 500) gives 0.81 + 0.81 = 1.62 and is
    // outside, while the rectangle's corner at (3000, 3000) gives 0.16 + 0.16 = 0.32.
    OvalPlateHalfAxes(*plate, a, b);
    EXPECT_EQ(a, 5000);
    EXPECT_TRUE(PointInOvalPlate(*plate, a, b, 5000, 5000));
    EXPECT_FALSE(PointInOvalPlate(*plate, a, b, 500, 500));

    TQVObject* inside = addShape(qokRectangle, 3000, 3000, 7000, 7000);
    QImage image = blankImage();
    draw(image, TCanvasRole::DrawingSurface);
    EXPECT_EQ(ui->markToolRequests, 0);
    EXPECT_TRUE(ui->statuses.back().isEmpty());

    inside->BoxLeft = 500;
    inside->BoxTop = 500;
    // Drawing gives a rectangle its corner points. Dropping those of the old box makes the next
    // drawing work from the moved one.
    inside->ClearPoints();
    draw(image, TCanvasRole::DrawingSurface);
    EXPECT_EQ(ui->markToolRequests, 1);
    EXPECT_EQ(ui->statuses.back(), MessageText54);
}

TEST_F(OutlineDrawing, ToolSimulationDrawsTheToolWidth) {
    CurrentJob->ToolSimulation = 1;
    TQVObject* o = polyline({{1000, 5000, 0}, {9000, 5000, 1}});
    // The width spreads evenly about the path: it covers rows 47 to 53 around row 50, and row 45
    // stays white.
    o->EngravingParameters.edit().ToolWidth = 600; // 6 pixels
    QImage image = blankImage();
    drawOne(o, image);
    EXPECT_TRUE(colourNear(image, 50, 47, kRed));
    EXPECT_TRUE(colourNear(image, 50, 53, kRed));
    EXPECT_FALSE(colourNear(image, 50, 45, kRed));
}

} // namespace

namespace {

TEST_F(OutlineDrawing, TheSelectionDrawsItsObjectsThroughTheRenderer) {
    render::connectSelectionToRenderer();
    TQVObject* o = polyline({{2000, 5000, 0}, {8000, 5000, 1}}, kBlue);
    o->Selected = 1;
    QImage image = blankImage();
    {
        QPainter painter(&image);
        // The test sets no canvas role, so the fuchsia line shows that the hook draws as for the
        // editor. The hook must also clear the global canvas again, because this painter is gone
        // at the end of the block.
        model::selectionEngineHooks().drawSelectedObject(painter, *o);
    }
    EXPECT_TRUE(colourNear(image, 50, 50, kFuchsia));
    EXPECT_EQ(CurrentCanvas, nullptr);

    TQVObject* rect = addShape(qokRectangle, 1000, 1000, 3000, 2000);
    model::selectionEngineHooks().drawJobOnSurface();
    // Drawing the job gives the rectangle its outline: four corners, and the first one again to
    // close it.
    EXPECT_EQ(rect->PointCount(), 5);
    EXPECT_EQ(rect->OuterRight, 3000);
    // The hooks outlive the test, so the connection is undone for the tests that follow.
    model::resetSelectionServices();
}

} // namespace

// Counts the points of the polylines drawn on it.
class PointCounter : public QPaintDevice {
  public:
    // Running total over all drawing calls; the test takes a fresh device for each count, so it
    // starts at 0.
    int points = 0;
    QPaintEngine* paintEngine() const override { return &engine_; }

  protected:
    // The device holds no pixels. These figures just give QPainter a size, a resolution and a
    // depth to start with.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        // Qt carries this ratio as a scaled integer, so a ratio of 1 is the scale factor itself.
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

  private:
    // Accepts the painter's calls and draws nothing. begin() has to return true, or the painter
    // would not become active and no points would arrive.
    class Engine : public QPaintEngine {
      public:
        explicit Engine(PointCounter& owner) : owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // QPainter passes an integer polyline on as a polygon in polyline mode, so the outline's
        // points arrive here, and the mode does not matter for counting them.
        void drawPolygon(const QPoint*, int count, PolygonDrawMode) override { owner_.points += count; }
        Type type() const override { return User; }

      private:
        PointCounter& owner_;
    };
    // paintEngine() is const but must hand out an engine that can be changed, hence mutable. The
    // engine merely keeps the reference to its owner while the owner is still being built.
    mutable Engine engine_{*this};
};

TEST_F(OutlineDrawing, PrintsLeaveOutPointsThatCannotShow) {
    // A circle flattened in 1/100 mm steps: the screen gets every point, a printer only
    // what is more than half a dot off the line.
    TQVObject* o = addShape(qokPolyline, 0, 0, 0, 0);
    // Steps of a tenth of a degree, with the last point falling on the first, make 3601 points
    // about 7 units apart.
    for (int i = 0; i <= 3600; ++i) {
        const double a = i * kPi / 1800.0;
        o->AddPoint(int32_t(std::lround(5000 + 4000 * std::cos(a))),
                    int32_t(std::lround(5000 + 4000 * std::sin(a))), i == 0 ? 0 : 1);
    }
    ScreenFactors->Scale = 0.1; // ten pixels to the millimetre
    auto count = [&](bool printer) {
        // The device is declared before the painter and so destroyed after it; a painter must end
        // while its device still exists.
        PointCounter device;
        QPainter painter(&device);
        PrintingToPrinter = printer ? 1 : 0;
        CurrentCanvas = &painter;
        CurrentObject = o;
        Engrave->DrawPolyObject();
        CurrentCanvas = nullptr;
        PrintingToPrinter = 0;
        return device.points;
    };
    EXPECT_EQ(count(false), 3601);
    // The radius is 400 dots. A chord that strays half a dot from such an arc spans about 0.1
    // radian, so roughly 63 points are enough. The bounds leave wide room around that, yet show
    // that the circle neither collapses nor keeps its full count.
    const int printed = count(true);
    EXPECT_GT(printed, 8);
    EXPECT_LT(printed, 3601 / 3);
}

namespace {

// The content streams of a PDF written by Qt, inflated one after the other.
QByteArray pageContent(const QString& pdf) {
    QFile file(pdf);
    // A file that cannot be opened gives an empty text, on which the count of outlines in the test
    // then fails.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    QByteArray text;
    for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at)) {
        at += 7;
        const qsizetype end = bytes.indexOf("endstream", at);
        if (end < 0) break;
        // Room for 1 MiB of inflated text. A stream that needs more, or is not deflated at all,
        // makes uncompress() fail and is left out of the result.
        QByteArray inflated(1 << 20, '\0');
        uLongf size = uLongf(inflated.size());
        // size goes in as the room available and comes back as the length really written, which is
        // why the buffer is cut to it afterwards.
        if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                       reinterpret_cast<const Bytef*>(bytes.constData() + at), uLong(end - at)) == Z_OK)
            text += inflated.left(qsizetype(size));
        at = end;
    }
    return text;
}

// The same shape at two places of a printed page, in 1/100 mm, as printed at 1 dot per 1/10 mm.
constexpr int kShape[][2] = {{1000, 1000}, {3000, 1500}, {2000, 4000}};
constexpr int kSecondPlace = 5000;

// One look of a line, given twice: as the tool width the object gets, in 1/100 mm, and as the
// width of an ordinary pen in dots. At scale 0.1 a tool width of 300 makes 30 dots.
struct PdfLineCase {
    const char* what;
    int32_t toolWidth; // with tool simulation; 0: the hairline
    double dotsWide;   // the pen a plain painter draws the same look with
};

// Runs the outline fixture at printing scale, once per case. print() draws the shape at both
// places with one painter but as two objects, so a single PDF holds both outlines for comparison.
class PdfOutlines : public OutlineDrawing, public testing::WithParamInterface<PdfLineCase> {
  protected:
    void SetUp() override {
        OutlineDrawing::SetUp();
        // Set after the base class has done its own set-up, so that this scale is the one that
        // stays.
        ScreenFactors->Scale = 0.1;
    }
    void print(const QString& pdf) {
        if (GetParam().toolWidth > 0) CurrentJob->ToolSimulation = 1;
        QPdfWriter writer(pdf);
        // 254 dots per inch are 10 dots per millimetre, which matches the scale of 0.1 dot per
        // 1/100 mm.
        writer.setResolution(254);
        QPainter painter(&writer);
        painter.setPen(QPen(Qt::black, 0)); // the printout's thinnest line
        PrintingToPrinter = 1;
        for (const int offset : {0, kSecondPlace}) {
            TQVObject* o = polyline({{kShape[0][0] + offset, kShape[0][1], 0},
                                     {kShape[1][0] + offset, kShape[1][1], 1},
                                     {kShape[2][0] + offset, kShape[2][1], 1}});
            o->EngravingParameters.edit().ToolWidth = GetParam().toolWidth;
            CurrentCanvas = &painter;
            CurrentObject = o;
            Engrave->DrawPolyObject();
            CurrentCanvas = nullptr;
        }
        PrintingToPrinter = 0;
    }
};

TEST_P(PdfOutlines, WrittenFromTheirFirstPointWithTheSameLook) {
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    print(printed);
    const QByteArray content = pageContent(printed);
    // Each outline from its first point: the second place writes the same bytes as the first.
    const QByteArray relative = "0 0 m\n200 50 l\n100 300 l\nS\n";
    // In dots the first shape runs (100, 100), (300, 150), (200, 400). Measured from its first
    // point that is (0, 0), (200, 50), (100, 300). The second place lies 500 dots to the right,
    // which must not show in these numbers.
    EXPECT_EQ(content.count(relative), 2) << content.constData();
    // A line width of 0 in a PDF asks for the thinnest line the output device can draw.
    if (GetParam().toolWidth == 0) EXPECT_TRUE(content.contains("0 w ")) << content.constData();

    // The look of the same lines drawn where they lie with the plain pen.
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    {
        QPdfWriter writer(plain);
        writer.setResolution(254);
        QPainter painter(&writer);
        QPen pen(render::windowsColor(kRed), GetParam().dotsWide, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        for (const int offset : {0, kSecondPlace}) {
            // The same points worked out in dots; all coordinates are multiples of 10, so the
            // division loses nothing.
            QPoint points[3];
            for (int k = 0; k < 3; ++k)
                points[k] = QPoint((kShape[k][0] + offset) / 10, kShape[k][1] / 10);
            painter.drawPolyline(points, 3);
        }
    }
    const QImage look = pdftools::pageImage(plain, 300);
    // Two null images would compare as equal, so a failed rendering has to stop the test here.
    ASSERT_FALSE(look.isNull());
    EXPECT_EQ(pdftools::pageImage(printed, 300), look);
}

INSTANTIATE_TEST_SUITE_P(Cases, PdfOutlines,
                         testing::Values(PdfLineCase{"hairline", 0, 0.0}, PdfLineCase{"tool width", 300, 30.0}),
                         [](const testing::TestParamInfo<PdfLineCase>& info) {
                             // Test names may hold just letters, digits and underscores, so the
                             // spaced description in the case cannot serve as one.
                             return std::string(info.param.toolWidth > 0 ? "ToolWidth" : "Hairline");
                         });

} // namespace
