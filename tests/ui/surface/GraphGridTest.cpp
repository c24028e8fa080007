/*
 * Checks grid snapping and dot painting on plain TGraphGrid values, whose public fields are set
 * before any method is called. SnapWorldX and SnapWorldY work in world units, while SnapPoint
 * takes a screen point and so also depends on the origin and on the Snapping flag. PaintGrid draws
 * into a QImage whose pixels are then read back, which is why the painter is ended first.
 */
#include "ui/surface/GraphGrid.h"

#include <QImage>
#include <QPainter>

#include "ui/UiFixture.h"

namespace {

class GraphGridTest : public uitest::ToolFixture {};

TEST_F(GraphGridTest, WorldValuesSnapToTheNearestColumnAndNegativesTowardZero) {
    TGraphGrid grid;
    grid.StepX = 500;
    // A tie goes to the lower column: 250 lies halfway between 0 and 500 and gives 0, while 251
    // gives 500. Below zero the result leans toward zero, so -300 gives 0 although -500 is nearer.
    const std::pair<int32_t, int32_t> cases[] = {{249, 0},  {250, 0},     {251, 500},
                                                 {-300, 0}, {-600, -500}, {1000, 1000}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(grid.SnapWorldX(in), out) << in;
}

TEST_F(GraphGridTest, RowsCountedFromTheBottomEdgeSnapToTheNearestRow) {
    TGraphGrid grid;
    grid.StepY = 100;
    grid.PlateHeight = 1030;
    grid.RulerOrigin = 7;
    // 160 lies 1030 - 160 = 870 above the bottom edge; the nearest row is 900, and 1030 - 900 =
    // 130.
    const std::pair<int32_t, int32_t> cases[] = {{160, 130}, {75, 30},     {181, 230},
                                                 {230, 230}, {1030, 1030}, {10, 30}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(grid.SnapWorldY(in), out) << in;
    // With this origin the rows count from the top, so 160 goes to 200 whatever the plate height.
    grid.RulerOrigin = 1;
    EXPECT_EQ(grid.SnapWorldY(160), 200);
}

TEST_F(GraphGridTest, AZeroStepMeansNoGridNoSnappingAndNoDots) {
    TGraphGrid grid;
    grid.StepX = 0;
    grid.StepY = 0;
    // Snapping is switched on so that only the zero steps can make SnapsNow() false.
    grid.Snapping = true;
    grid.PaintWidth = 200;
    grid.PaintHeight = 200;
    EXPECT_FALSE(grid.SnapsNow());
    EXPECT_EQ(grid.SnapWorldX(123), 123);
    EXPECT_EQ(grid.SnapWorldY(-77), -77);
    EXPECT_EQ(grid.SnapPoint(QPoint(13, 17)), QPoint(13, 17));
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    grid.PaintGrid(painter, 2, Qt::red);
    painter.end();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
}

TEST_F(GraphGridTest, SnapPointGoesToTheNearestGridPointOnScreen) {
    // Scale 0.1: a 500-unit step is 50 pixels from the origin (100, 50).
    TGraphGrid grid;
    grid.OriginX = 100;
    grid.OriginY = 50;
    grid.Snapping = true;
    EXPECT_EQ(grid.SnapPoint(QPoint(124, 76)), QPoint(100, 100));
    EXPECT_EQ(grid.SnapPoint(QPoint(126, 74)), QPoint(150, 50));
    grid.Snapping = false;
    EXPECT_EQ(grid.SnapPoint(QPoint(124, 76)), QPoint(124, 76));
}

TEST_F(GraphGridTest, DotsOfSizeTwoAreFilledCirclesOnTheGridPoints) {
    TGraphGrid grid;
    grid.OriginX = 100;
    grid.OriginY = 50;
    grid.PaintWidth = 300;
    grid.PaintHeight = 200;
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    grid.PaintGrid(painter, 2, Qt::red);
    painter.end();
    // Columns at 0, 50, 100 ... 250 and rows at 0 (outside), 50, 100, 150.
    for (int x : {50, 100, 150, 250})
        for (int y : {50, 100, 150})
            EXPECT_EQ(QColor(image.pixel(x, y)), QColor(Qt::red)) << x << ',' << y;
    EXPECT_EQ(QColor(image.pixel(125, 75)), QColor(Qt::white));
    // Five pixels from a dot's centre is already bare, which bounds the dot's size.
    EXPECT_EQ(QColor(image.pixel(105, 50)), QColor(Qt::white));
}

} // namespace
