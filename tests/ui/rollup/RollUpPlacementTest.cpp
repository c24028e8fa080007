#include "ui/rollup/RollUpPlacement.h"

#include <gtest/gtest.h>

namespace {

// A main window at (100, 50) whose menu bar and top toolbars end at 139, its tool column below them.
const QRect kBand(100, 50, 1200, 90);
const QRect kColumn(100, 140, 70, 600);
const QRect kScreen(0, 0, 1600, 1000);

TEST(RollUpPlacement, AtStartTheRollUpHidesNoMenuAndNoToolColumn) {
    // A maximised main window on a 1024 x 768 screen: its band ends at 116, its column is 34 wide.
    const QRect smallBand(0, 21, 1024, 96);
    const QRect smallColumn(0, 117, 34, 600);
    const QRect smallScreen(0, 0, 1024, 768);
    const struct {
        QRect band, column, screen;
        QRect rollUp;
        QPoint expected;
    } cases[] = {
        {kBand, kColumn, kScreen, {40, 90, 190, 400}, {174, 144}},     // over the "File" menu: below the band, right of the column
        {kBand, kColumn, kScreen, {400, 60, 190, 400}, {400, 144}},    // over the toolbars: below them
        {kBand, kColumn, kScreen, {400, 300, 190, 400}, {400, 300}},   // clear of both: where it is
        {kBand, kColumn, kScreen, {1500, 900, 190, 400}, {1410, 600}}, // beyond the screen's edge: back on it
        // Stored left of and above the screen: on it, clear of the band and the column.
        {smallBand, smallColumn, smallScreen, {-300, -50, 190, 560}, {38, 121}},
        {smallBand, smallColumn, smallScreen, {-300, 400, 190, 560}, {38, 208}},
        {smallBand, smallColumn, smallScreen, {900, -50, 190, 560}, {834, 121}},
        // Taller than the room below the band: it reaches below the screen rather than over the menu.
        {smallBand, smallColumn, smallScreen, {-300, -50, 190, 700}, {38, 117}},
    };
    for (const auto& c : cases) {
        const ui::RollUpPlacement placement(c.band, c.column, c.screen);
        const QPoint placed = placement.startPlace(c.rollUp);
        EXPECT_EQ(placed, c.expected) << c.rollUp.x() << "," << c.rollUp.y();
        const QRect r(placed, c.rollUp.size());
        EXPECT_FALSE(r.intersects(c.band));
        EXPECT_FALSE(r.intersects(c.column));
        EXPECT_GE(r.left(), c.screen.left());
        EXPECT_GE(r.top(), c.screen.top());
        EXPECT_LE(r.right(), c.screen.right());
    }
}

TEST(RollUpPlacement, ItStepsAsideForAWindowToTheNearestFreePlaceNeverOntoTheMenu) {
    const ui::RollUpPlacement placement(kBand, kColumn, kScreen);
    const QRect rollUp(300, 200, 190, 400);
    const struct {
        QRect window;
        QPoint expected;
        bool clear; // of the window
    } cases[] = {
        {{600, 200, 400, 300}, {300, 200}, true},  // not met: it stays
        {{350, 250, 400, 300}, {300, 554}, true},  // below it: left of it lies the tool column
        {{160, 100, 400, 700}, {564, 200}, true},  // right of it: no room left, below or above
        {{0, 150, 1600, 300}, {300, 454}, true},   // a wide window: below it
        {{700, 150, 400, 300}, {300, 200}, true},  // not met
        // A window down to the bottom: below the band, over a little of the window, not over the menu.
        {{0, 500, 1600, 500}, {300, 144}, false},
    };
    for (const auto& c : cases) {
        const QPoint placed = placement.stepAside(rollUp, c.window);
        EXPECT_EQ(placed, c.expected) << c.window.x() << "," << c.window.y();
        const QRect r(placed, rollUp.size());
        EXPECT_EQ(!r.intersects(c.window), c.clear);
        EXPECT_FALSE(r.intersects(kBand));
        EXPECT_FALSE(r.intersects(kColumn));
        EXPECT_TRUE(kScreen.contains(r));
    }
    // A window over the whole screen: it stays on the screen below the band, covering as little as it can.
    const QPoint placed = placement.stepAside(rollUp, kScreen);
    EXPECT_TRUE(kScreen.contains(QRect(placed, rollUp.size())));
    EXPECT_FALSE(QRect(placed, rollUp.size()).intersects(kBand));
}

TEST(RollUpPlacement, OnASmallScreenADialogOverAllPushesItNeitherOntoTheMenuNorOntoTheToolColumn) {
    // 1024 x 768, the main window maximised: the roll-up at its start place, a large dialog centred.
    const QRect band(0, 21, 1024, 96);
    const QRect column(0, 117, 34, 600);
    const QRect screen(0, 0, 1024, 768);
    const ui::RollUpPlacement placement(band, column, screen);
    const QRect rollUp(38, 121, 190, 560);
    for (const QRect& dialog : {QRect(62, 34, 900, 700), QRect(0, 0, 1024, 768), QRect(112, 84, 800, 600)}) {
        const QRect placed(placement.stepAside(rollUp, dialog), rollUp.size());
        EXPECT_FALSE(placed.intersects(band)) << dialog.width();
        EXPECT_FALSE(placed.intersects(column)) << dialog.width();
        EXPECT_GE(placed.left(), 0);
        EXPECT_LE(placed.right(), screen.right());
    }
}

} // namespace
