/*
 * Paints the whole drawing surface into a QImage and checks single pixels of the plate, its
 * margins, a drill hole, the objects and the grips. The repaint works on global state: the current
 * job, the selection, the program options and the busy flags, all of which the fixture sets up and
 * takes down again. It also fits the plate into the image, so the pixel positions follow from
 * ScreenFactors after a paint. Picture tiling is checked apart, without any of these globals.
 */
#include "ui/surface/SurfaceRepaint.h"

#include <QPainter>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"

namespace {

const QRgb kWorkspace = qRgb(0x80, 0x80, 0x80);
// Stored colours have red in the lowest byte, while QRgb has it in the third, so yellow is
// 0x00FFFF in the job and red is 0x0000FF in the options.
const QRgb kSurface = qRgb(0xFF, 0xFF, 0x00); // stored as 0x00FFFF
const QRgb kProgram = qRgb(0xFF, 0x00, 0x00);

class SurfaceRepaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::resetUiFlags();
        model::createModelGlobals();
        render::createEngineState();
        const QString base = testsupport::makeTempFolder(QStringLiteral("repaint"));
        TProgramOption& o =
            settings::createProgramOptions(TOptionPaths{base + "/program", base + "/data", base + "/docs"});
        o.WorkspaceColor = 0x808080;
        o.ProgramColor = 0x0000FF;
        TQVObject& plate = *CurrentJob->PlateObject();
        plate.Width = 10000;
        plate.Height = 8000;
        CurrentJob->SurfaceColor = 0x00FFFF;
    }
    // Takes the globals down in the reverse order of SetUp().
    void TearDown() override {
        settings::destroyProgramOptions();
        render::destroyEngineState();
        model::destroyModelGlobals();
        ui::resetUiFlags();
    }

    // The image starts out black, a colour the workspace does not have, so a repaint that draws
    // nothing can be told from one that fills the background.
    QImage paint(uint8_t tool = 0, TCanvasRole role = TCanvasRole::DrawingSurface) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        ui::ZeichenflaecheRepaintObjects(p, image.size(), tool, role);
        return image;
    }
    // Screen position of a world coordinate under the current scale and offset. Call it after
    // paint(), so that it uses the factors the picture was drawn with.
    static int px(int32_t x) { return WorldToScreen(x) + ScreenFactors->OffsetX; }
    static int py(int32_t y) { return WorldToScreen(y) + ScreenFactors->OffsetY; }
};

TEST_F(SurfaceRepaintTest, RectangularPlateWithShadowOnTheWorkspace) {
    // Less 150 pixels the image leaves 250 x 150. The height decides: 150 / 8000 = 0.01875 pixels
    // per unit against 250 / 10000 = 0.025, so the plate is 187.5 pixels wide, 188 after rounding.
    const QImage image = paint();
    // Fitted with 150 pixels to spare: 10000 x 8000 in a 400 x 300 box.
    EXPECT_EQ(px(10000) - px(0), 188);
    EXPECT_EQ(image.pixel(5, 290), kWorkspace);
    EXPECT_EQ(image.pixel(px(5000), py(4000)), kSurface);
    EXPECT_EQ(image.pixel(px(0), py(4000)), qRgb(0, 0, 0));         // outline
    EXPECT_EQ(image.pixel(px(10000) + 2, py(4000)), qRgb(0, 0, 0)); // shadow on the right
    EXPECT_EQ(image.pixel(px(5000), py(8000) + 2), qRgb(0, 0, 0));  // shadow below
}

TEST_F(SurfaceRepaintTest, NoCaptionIsWrittenOverTheWorkspace) {
    // With an empty text the corner would stay grey even if the caption were drawn, and the test
    // would prove nothing.
    ASSERT_FALSE(GetLanguageText(999).isEmpty());
    for (TCanvasRole role : {TCanvasRole::DrawingSurface, TCanvasRole::FullScreenPreview}) {
        const QImage image = paint(0, role);
        // The 60 x 30 corner searched below must lie wholly outside the plate, or the plate's own
        // pixels would be counted.
        ASSERT_GT(px(0), 60);
        ASSERT_GT(py(0), 30);
        int other = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                other += image.pixel(x, y) != kWorkspace;
        EXPECT_EQ(other, 0) << int(role);
    }
}

TEST_F(SurfaceRepaintTest, PlateWithoutOutlineIsNotDrawn) {
    // This border type leaves out the surface fill as well as the outline, so the workspace shows
    // through at the centre and at the edge.
    CurrentJob->PlateObject()->BorderType = 2;
    const QImage image = paint();
    EXPECT_EQ(image.pixel(px(5000), py(4000)), kWorkspace);
    EXPECT_EQ(image.pixel(px(0), py(4000)), kWorkspace);
}

TEST_F(SurfaceRepaintTest, MarginLineIsDottedInTheProgramColour) {
    TQVObject& plate = *CurrentJob->PlateObject();
    plate.OuterLeft = plate.OuterRight = plate.OuterTop = plate.OuterBottom = 1000;
    const QImage image = paint();
    int onLine = 0;
    // The stretch is about 75 pixels long. The bounds, over a quarter and under all of it, accept
    // any phase of the dots but reject both a missing and a solid line.
    for (int y = py(2000); y < py(6000); ++y)
        if (image.pixel(px(1000), y) == kProgram) ++onLine;
    // Dotted: about every other pixel, red ANDed with the yellow surface stays red.
    EXPECT_GT(onLine, (py(6000) - py(2000)) / 4);
    EXPECT_LT(onLine, py(6000) - py(2000));
}

TEST_F(SurfaceRepaintTest, DrillHoleShowsACrossTwiceItsDiameter) {
    auto hole = std::make_unique<TQVObject>();
    hole->Kind = qokDrillHole;
    hole->BoxLeft = 4000;
    hole->BoxRight = 5000; // 10 mm
    hole->BoxTop = 3000;
    hole->BoxBottom = 4000;
    CurrentJob->AddObject(std::move(hole));
    const QImage image = paint();
    auto redBetween = [&](int x1, int x2, int y) {
        int n = 0;
        for (int x = x1; x <= x2; ++x)
            if (image.pixel(x, y) == kProgram) ++n;
        return n;
    };
    // The hole's centre is (4500, 3500) and its diameter 1000, so the cross runs 1000 to either
    // side, from 3500 to 5500.
    const int y = py(3500);
    EXPECT_GT(redBetween(px(3500), px(5500), y), 5);
    // Starts two pixels beyond the end of the arm, which leaves room for rounding.
    EXPECT_EQ(redBetween(px(3500) - 6, px(3500) - 2, y), 0);
    EXPECT_EQ(redBetween(px(5500) + 2, px(5500) + 6, y), 0);
}

TEST_F(SurfaceRepaintTest, NothingIsDrawnAfterClosingOrWhileBusy) {
    ProgramClosing = true;
    EXPECT_EQ(paint().pixel(5, 5), qRgb(0, 0, 0));
    ProgramClosing = false;
    // Cleared again by hand below, as the flag would block the last paint too.
    OutputBusy = 1;
    EXPECT_EQ(paint().pixel(5, 5), qRgb(0, 0, 0));
    OutputBusy = 0;
    EXPECT_EQ(paint().pixel(5, 290), kWorkspace);
    // The repaint must leave both flags as it found them, or the next one would be refused.
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_FALSE(RepaintRunning);
}

TEST_F(SurfaceRepaintTest, ObjectsAreDrawnByTheEngineWithTheGripsOverThem) {
    auto o = std::make_unique<TQVObject>();
    o->Kind = qokRectangle;
    o->Part.edit().UseBorderColor = 1;
    o->BoxLeft = o->OuterLeft = 2000;
    o->BoxTop = o->OuterTop = 2000;
    o->BoxRight = o->OuterRight = 6000;
    o->BoxBottom = o->OuterBottom = 5000;
    CurrentJob->AddObject(std::move(o))->Selected = 1;
    const QImage image = paint();
    // A selected object is outlined in fuchsia.
    EXPECT_EQ(image.pixel(px(2000), py(2500)), qRgb(0xFF, 0x00, 0xFF));
    // Back to zero once the repaint is over.
    EXPECT_EQ(SurfaceRepaintActive, 0);
    // The grips get their screen positions during the repaint, so they are read after it. The
    // pixel tested below lies outside the rectangle but on the plate, where without a grip the
    // surface colour would show.
    const TSelection& bottomRight = CurrentSelection->Grips[8];
    EXPECT_EQ(bottomRight.Left, px(6000));
    EXPECT_NE(image.pixel(bottomRight.Left + 3, bottomRight.Top + 3), kSurface);
}

TEST(SurfacePictureTilingTest, TilesStartAtTheCornerAndAreCutAtTheEdges) {
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        picture.setPixel(0, y, qRgb(0, 0, 255)); // the first column marks each tile's left edge
    struct Case {
        int width;
        int tiles; // tile starts across
    };
    // The tiles start at x = 2. A width of 25 puts them at 2, 12 and 22, the last one cut to 5
    // pixels; 30 holds exactly three, and no fourth may start at 32.
    for (const Case c : {Case{10, 1}, Case{25, 3}, Case{30, 3}}) {
        QImage target(40, 12, QImage::Format_RGB32);
        target.fill(Qt::white);
        QPainter p(&target);
        ui::tileSurfacePicture(p, picture, QRect(2, 1, c.width, 10));
        p.end();
        int starts = 0;
        for (int x = 0; x < 40; ++x)
            if (target.pixel(x, 5) == qRgb(0, 0, 255)) ++starts;
        EXPECT_EQ(starts, c.tiles) << c.width;
        EXPECT_EQ(target.pixel(2, 1), qRgb(0, 0, 255));
        EXPECT_EQ(target.pixel(2 + c.width, 5), qRgb(255, 255, 255)) << c.width; // nothing past the edge
        // The last column inside the area is still covered, so the cut comes neither too early nor
        // too late.
        EXPECT_NE(target.pixel(1 + c.width, 5), qRgb(255, 255, 255)) << c.width;
    }
}

} // namespace
