#include "ui/rollup/RollUpPlacement.h"

#include <gtest/gtest.h>

namespace {

// A main window at (100, 50) whose menu bar and top toolbars end at 139, its tool column below them.
const QRect kBand(100, 50, 1200, 90);
const QRect kColumn(100, 140, 70, 600);
const QRect kScreen(0, 0, 1600, 1000);

TEST(RollUpPlacement, AtStartTheRollUpHidesNoMenuAndNoToolColumn) {
    const ui::RollUpPlacement placement(kBand, kColumn, kScreen);
    const struct {
        QRect rollUp;
        QPoint expected;
    } cases[] = {
        {{40, 90, 190, 400}, {174, 144}},   // over the "File" menu: below the band, right of the column
        {{400, 60, 190, 400}, {400, 144}},  // over the toolbars: below them
        {{400, 300, 190, 400}, {400, 300}}, // clear of both: where it is
        {{1500, 900, 190, 400}, {1410, 600}}, // beyond the screen's edge: back on it
    };
    for (const auto& c : cases) {
        const QPoint placed = placement.startPlace(c.rollUp);
        EXPECT_EQ(placed, c.expected) << c.rollUp.x() << "," << c.rollUp.y();
        const QRect r(placed, c.rollUp.size());
        EXPECT_FALSE(r.intersects(kBand));
        EXPECT_FALSE(r.intersects(kColumn));
    }
}

TEST(RollUpPlacement, ItStepsAsideForAWindowToTheNearestFreePlace) {
    const ui::RollUpPlacement placement(kBand, kColumn, kScreen);
    const QRect rollUp(300, 200, 190, 400);
    const struct {
        QRect window;
        QPoint expected;
    } cases[] = {
        {{600, 200, 400, 300}, {300, 200}},   // not met: it stays
        {{350, 250, 400, 300}, {156, 200}},   // left of it, the nearest
        {{160, 100, 400, 700}, {564, 200}},   // right of it: no room left, below or above
        {{0, 150, 1600, 300}, {300, 454}},    // a wide window: below it
        {{0, 500, 1600, 500}, {300, 96}},     // a window down to the bottom: above it, over the band for want of room
    };
    for (const auto& c : cases) {
        const QPoint placed = placement.stepAside(rollUp, c.window);
        EXPECT_EQ(placed, c.expected) << c.window.x() << "," << c.window.y();
        EXPECT_FALSE(QRect(placed, rollUp.size()).intersects(c.window));
        EXPECT_TRUE(kScreen.contains(QRect(placed, rollUp.size())));
    }
    // A window over the whole screen: it stays on the screen, covering as little as it can.
    const QPoint placed = placement.stepAside(rollUp, kScreen);
    EXPECT_TRUE(kScreen.contains(QRect(placed, rollUp.size())));
}

} // namespace
