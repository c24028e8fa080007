/*
 * Checks how zooming and scrolling change the shared ScreenFactors, that is the scale and the two
 * offsets, and the scroll state kept in ZoomView. A successful zoom puts the former state on a
 * stack and ZoomBack takes it off again, so steps back must run in reverse order. A refused zoom
 * has to leave the stack and the view as they were. The expected numbers follow from a plate of
 * 10000 x 8000 units.
 */
#include "ui/surface/ZoomView.h"

#include "ui/UiFixture.h"

namespace {

// The fixture's plate: 100 x 80 mm at 0.1 pixel per unit from (100, 50), on an 1200 x 1000 surface.
class ZoomViewTest : public uitest::ToolFixture {
  protected:
    const QSize surface{1200, 1000};
    // A copy of the shared factors at one moment. The comparison allows no tolerance, so a step
    // back has to restore the scale exactly and not just come close to it.
    struct View {
        int32_t x, y;
        double scale;
        bool operator==(const View&) const = default;
    };
    static View view() { return {ScreenFactors->OffsetX, ScreenFactors->OffsetY, ScreenFactors->Scale}; }
    // A zoom window between two surface points, its world rectangle unsnapped.
    bool zoomWindow(ui::ZoomView& zoom, QPoint a, QPoint b) {
        // The offset is taken off before the conversion. At the start, the window (300, 200)-(700,
        // 500) becomes 2000..6000 x 1500..4500 in world units. Taking the smaller and larger
        // values lets a window be drawn from any corner.
        const QRect world(QPoint(ScreenToWorld(std::min(a.x(), b.x()) - ScreenFactors->OffsetX),
                                 ScreenToWorld(std::min(a.y(), b.y()) - ScreenFactors->OffsetY)),
                          QPoint(ScreenToWorld(std::max(a.x(), b.x()) - ScreenFactors->OffsetX),
                                 ScreenToWorld(std::max(a.y(), b.y()) - ScreenFactors->OffsetY)));
        return zoom.ApplyZoomWindow(a, b, world, surface, 10000, 8000);
    }
};

TEST_F(ZoomViewTest, ThreeZoomsAndThreeStepsBackRestoreTheWholePageExactly) {
    ui::ZoomView zoom;
    const View start = view();
    ASSERT_TRUE(zoomWindow(zoom, {300, 200}, {700, 500}));
    EXPECT_TRUE(zoom.ScrollBarsShown);
    const View first = view();
    const int32_t h1 = zoom.HScrollPosition, v1 = zoom.VScrollPosition;
    ASSERT_TRUE(zoomWindow(zoom, {400, 300}, {800, 700}));
    ASSERT_TRUE(zoomWindow(zoom, {500, 400}, {700, 600}));
    EXPECT_EQ(zoom.ZoomStack().size(), 3u);
    ASSERT_TRUE(zoom.ZoomBack());
    ASSERT_TRUE(zoom.ZoomBack());
    // Two of the three steps are undone, so the state after the first zoom must be back, scroll
    // positions included.
    EXPECT_EQ(view(), first);
    EXPECT_EQ(zoom.HScrollPosition, h1);
    EXPECT_EQ(zoom.VScrollPosition, v1);
    EXPECT_TRUE(zoom.ScrollBarsShown);
    ASSERT_TRUE(zoom.ZoomBack());
    EXPECT_EQ(view(), start);
    // The bars were hidden before the first zoom, and that state is restored with the rest.
    EXPECT_FALSE(zoom.ScrollBarsShown);
    EXPECT_EQ(zoom.HScrollPosition, 0);
    // With the stack empty there is nothing to go back to, which is reported as false.
    EXPECT_FALSE(zoom.ZoomBack());
}

TEST_F(ZoomViewTest, TheWindowCentreMovesToTheSurfaceCentre) {
    ui::ZoomView zoom;
    // Window (300, 250)..(500, 450): centre (400, 350) = world (3000, 3000); factor min(6, 5) = 5.
    ASSERT_TRUE(zoomWindow(zoom, {500, 450}, {300, 250}));
    EXPECT_DOUBLE_EQ(ScreenFactors->Scale, 0.5);
    // The centre at 3000 units lies 1500 pixels from the plate's corner at the new scale, and the
    // surface centre is at 600.
    EXPECT_EQ(ScreenFactors->OffsetX, 600 - 1500);
    EXPECT_EQ(ScreenFactors->OffsetY, 500 - 1500);
    // Centre 3000 of 10000 (x) and 3000 of 8000 (y) in per cent.
    EXPECT_EQ(zoom.HScrollPosition, 30);
    // 3000 of 8000 is 37.5 per cent, which is rounded up.
    EXPECT_EQ(zoom.VScrollPosition, 38);
    EXPECT_EQ(zoom.HLargeChange, 19); // 80 / ((5000 + 50) / 1200)
}

TEST_F(ZoomViewTest, DegenerateOrTooLargeZoomsChangeNothing) {
    ui::ZoomView zoom;
    const View start = view();
    EXPECT_FALSE(zoomWindow(zoom, {300, 200}, {300, 200}));
    // Half a pixel at 0.1: 5 units or less.
    EXPECT_FALSE(zoom.ApplyZoomWindow({300, 200}, {301, 260}, QRect(QPoint(0, 0), QPoint(5, 600)), surface,
                                      10000, 8000));
    ScreenFactors->Scale = 3.5;
    // The window would allow a factor of 1.2 across and 1.25 down. The smaller one counts, and it
    // already takes the result to 420, past the limit of 400.
    EXPECT_FALSE(zoom.ApplyZoomWindow({0, 0}, {1000, 800}, QRect(QPoint(0, 0), QPoint(300, 300)), surface,
                                      10000,
                                      8000)); // 3.5 x 1.2 x 100 >= 400
    EXPECT_TRUE(zoom.ZoomStack().empty());
    ScreenFactors->Scale = start.scale;
    EXPECT_EQ(view(), start);
}

TEST_F(ZoomViewTest, OneScrollUnitIsOnePercentOfThePlateOnScreen) {
    ui::ZoomView zoom;
    ScreenFactors->Scale = 0.2; // the plate is 2000 pixels wide
    zoom.HScrollPosition = 50;
    const int32_t before = ScreenFactors->OffsetX;
    EXPECT_TRUE(zoom.ScrollHorizontal(60, 10000));
    // Ten units of 20 pixels each move the plate 200 pixels to the left.
    EXPECT_EQ(ScreenFactors->OffsetX, before - 200);
    EXPECT_EQ(zoom.HScrollPosition, 60);
    // A scroll to the position already held reports that nothing changed.
    EXPECT_FALSE(zoom.ScrollHorizontal(60, 10000));
    zoom.VScrollPosition = 10;
    EXPECT_TRUE(zoom.ScrollVertical(5, 8000));
    // Going back from 10 to 5 moves the plate down. It is 1600 pixels high, so five units are 80
    // pixels.
    EXPECT_EQ(ScreenFactors->OffsetY, 50 + 80);
}

TEST_F(ZoomViewTest, AllObjectsZoomPutsTheBoxCornerWhereThePlateCornerWas) {
    ui::ZoomView zoom;
    // Box 2000..4000 x 1000..3000: factor min(5, 4) = 4; 0.1 x 100 x 4 < 300.
    ASSERT_TRUE(zoom.ZoomToBox(QRect(QPoint(2000, 1000), QPoint(4000, 3000)), 10000, 8000));
    EXPECT_NEAR(ScreenFactors->Scale, 0.4, 1e-9);
    // The box corner lies 800 pixels from the plate's corner at the new scale, so the offset has
    // to become -700 to show it at 100.
    EXPECT_EQ(WorldToScreen(2000) + ScreenFactors->OffsetX, 100);
    EXPECT_EQ(WorldToScreen(1000) + ScreenFactors->OffsetY, 50);
    // Unlike a zoom window, this zoom leaves the scroll bars hidden.
    EXPECT_FALSE(zoom.ScrollBarsShown);
    ASSERT_EQ(zoom.ZoomStack().size(), 1u);
    EXPECT_EQ(zoom.ZoomStack()[0].HScrollPosition, 0);
}

TEST_F(ZoomViewTest, AllObjectsZoomRefusesFlatSmallOrFillingBoxes) {
    ui::ZoomView zoom;
    EXPECT_FALSE(zoom.ZoomToBox(QRect(QPoint(0, 500), QPoint(9000, 500)), 10000, 8000)); // no height
    EXPECT_FALSE(zoom.ZoomToBox(QRect(QPoint(0, 0), QPoint(10, 500)), 10000, 8000));     // 10 units wide
    // The box would allow a factor of 1.11 across and 1.14 down. The smaller gives about 333,
    // above the limit of 300 that applies to this kind of zoom.
    ScreenFactors->Scale = 3.0;
    EXPECT_FALSE(
        zoom.ZoomToBox(QRect(QPoint(0, 0), QPoint(9000, 7000)), 10000, 8000)); // 3 x 100 x 1.11 >= 300
    EXPECT_TRUE(zoom.ZoomStack().empty());
}

} // namespace
