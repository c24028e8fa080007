#include "ui/rollup/RollUpPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A main window at (100, 50) whose menu bar and top toolbars end at 139, its tool column below them.
const QRect kBand(100, 50, 1200, 90);
const QRect kColumn(100, 140, 70, 600);
const QRect kScreen(0, 0, 1600, 1000);

// Maximised main windows on 1024 x 768 and 1366 x 768 screens with every toolbar area: the menu
// band ends at 116, the tool column is 150 wide, the bottom toolbars and the status bar start at 683.
const ui::ToolbarAreas kNarrow{{0, 21, 1024, 96}, {0, 117, 150, 566}, {0, 683, 1024, 85}, {}};
const ui::ToolbarAreas kWide{{0, 21, 1366, 96}, {0, 117, 150, 566}, {0, 683, 1366, 85}, {}};
const QRect kNarrowScreen(0, 0, 1024, 768);
const QRect kWideScreen(0, 0, 1366, 768);

bool onToolbar(const QRect& r, const ui::ToolbarAreas& a) {
    for (const QRect& area : {a.top, a.left, a.bottom, a.right})
        if (r.intersects(area)) return true;
    return false;
}

TEST(RollUpPlacement, AtStartTheRollUpHidesNoMenuAndNoToolColumn) {
    // A maximised main window on a 1024 x 768 screen: its band ends at 116, its column is 34 wide.
    const QRect smallBand(0, 21, 1024, 96);
    const QRect smallColumn(0, 117, 34, 600);
    const QRect smallScreen(0, 0, 1024, 768);
    const struct {
        ui::ToolbarAreas toolbars;
        QRect screen;
        QRect rollUp;
        QPoint expected;
        bool tall = false; // taller than the room between the bands: over the bottom band, not over the menu
    } cases[] = {
        // clang-format off
        {{kBand, kColumn}, kScreen, {40, 90, 190, 400}, {174, 144}},     // over the "File" menu: below the band, right of the column
        {{kBand, kColumn}, kScreen, {400, 60, 190, 400}, {400, 144}},    // over the toolbars: below them
        {{kBand, kColumn}, kScreen, {400, 300, 190, 400}, {400, 300}},   // clear of both: where it is
        {{kBand, kColumn}, kScreen, {1500, 900, 190, 400}, {1410, 600}}, // beyond the screen's edge: back on it
        // clang-format on
        // Stored left of and above the screen: on it, clear of the band and the column.
        {{smallBand, smallColumn}, smallScreen, {-300, -50, 190, 560}, {38, 121}},
        {{smallBand, smallColumn}, smallScreen, {-300, 400, 190, 560}, {38, 208}},
        {{smallBand, smallColumn}, smallScreen, {900, -50, 190, 560}, {834, 121}},
        // Taller than the room below the band: it reaches below the screen rather than over the menu.
        {{smallBand, smallColumn}, smallScreen, {-300, -50, 190, 700}, {38, 117}, true},
        // Stored low on the screen: above the bottom toolbars.
        {kNarrow, kNarrowScreen, {900, 600, 190, 332}, {834, 347}},
        {kNarrow, kNarrowScreen, {500, 700, 190, 332}, {500, 347}},
        {kWide, kWideScreen, {1300, 700, 190, 332}, {1176, 347}},
        {kNarrow, kNarrowScreen, {40, 90, 190, 332}, {154, 121}}, // the factory place
        {kNarrow, kNarrowScreen, {-300, -50, 190, 700}, {154, 117}, true},
        // A toolbar docked on the right: left of it.
        {{kBand, kColumn, {}, {1230, 140, 70, 600}}, kScreen, {1200, 300, 190, 400}, {1036, 300}},
    };
    for (const auto& c : cases) {
        const ui::RollUpPlacement placement(c.toolbars, c.screen);
        const QPoint placed = placement.startPlace(c.rollUp);
        EXPECT_EQ(placed, c.expected) << c.rollUp.x() << "," << c.rollUp.y();
        const QRect r(placed, c.rollUp.size());
        if (c.tall) {
            EXPECT_FALSE(r.intersects(c.toolbars.top));
            EXPECT_FALSE(r.intersects(c.toolbars.left));
        } else {
            EXPECT_FALSE(onToolbar(r, c.toolbars)) << c.rollUp.x() << "," << c.rollUp.y();
            EXPECT_TRUE(c.screen.contains(r));
        }
        EXPECT_GE(r.left(), c.screen.left());
        EXPECT_GE(r.top(), c.screen.top());
        EXPECT_LE(r.right(), c.screen.right());
    }
}

TEST(RollUpPlacement, ItStepsAsideForAWindowToTheNearestFreePlaceNeverOntoTheMenu) {
    const ui::RollUpPlacement placement({kBand, kColumn}, kScreen);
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
        const std::optional<QPoint> aside = placement.stepAside(rollUp, c.window);
        ASSERT_TRUE(aside) << c.window.x() << "," << c.window.y();
        const QPoint placed = *aside;
        EXPECT_EQ(placed, c.expected) << c.window.x() << "," << c.window.y();
        const QRect r(placed, rollUp.size());
        EXPECT_EQ(!r.intersects(c.window), c.clear);
        EXPECT_FALSE(r.intersects(kBand));
        EXPECT_FALSE(r.intersects(kColumn));
        EXPECT_TRUE(kScreen.contains(r));
    }
    // A window over the whole screen: it stays on the screen below the band, covering as little as it can.
    const std::optional<QPoint> placed = placement.stepAside(rollUp, kScreen);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(kScreen.contains(QRect(*placed, rollUp.size())));
    EXPECT_FALSE(QRect(*placed, rollUp.size()).intersects(kBand));
}

TEST(RollUpPlacement, OnASmallScreenADialogOverAllPushesItNeitherOntoTheMenuNorOntoTheToolColumn) {
    // 1024 x 768, the main window maximised: the roll-up at its start place, a large dialog centred.
    const QRect band(0, 21, 1024, 96);
    const QRect column(0, 117, 34, 600);
    const QRect screen(0, 0, 1024, 768);
    const ui::RollUpPlacement placement({band, column}, screen);
    const QRect rollUp(38, 121, 190, 560);
    for (const QRect& dialog : {QRect(62, 34, 900, 700), QRect(0, 0, 1024, 768), QRect(112, 84, 800, 600)}) {
        const std::optional<QPoint> aside = placement.stepAside(rollUp, dialog);
        ASSERT_TRUE(aside) << dialog.width();
        const QRect placed(*aside, rollUp.size());
        EXPECT_FALSE(placed.intersects(band)) << dialog.width();
        EXPECT_FALSE(placed.intersects(column)) << dialog.width();
        EXPECT_GE(placed.left(), 0);
        EXPECT_LE(placed.right(), screen.right());
    }
}

// Screens and dialogs with every toolbar area: the roll-up at its factory place steps aside clear of
// every toolbar and of the dialog's buttons and button row; with no such place left it is hidden.
TEST(RollUpPlacement, ItStepsAsideClearOfEveryToolbarAndOfTheDialogsButtonsOrHides) {
    const QRect rollUp(154, 121, 190, 332);
    // The script editor, 1000 x 600 and centred: its Close button in the row at its bottom.
    const QRect editorNarrow(12, 92, 1002, 626);
    const QRect editorWide(183, 92, 1002, 626);
    const auto rowOf = [](const QRect& dialog) {
        return QRect(QPoint(dialog.left(), dialog.bottom() - 36), dialog.bottomRight());
    };
    const auto closeOf = [](const QRect& dialog) {
        return QRect(dialog.right() - 104, dialog.bottom() - 36, 95, 28);
    };
    const struct {
        const char* what;
        ui::ToolbarAreas toolbars;
        QRect screen;
        QRect dialog;
        std::vector<QRect> buttons;
        std::optional<QPoint> expected; // none: hidden while the dialog shows
    } cases[] = {
        // clang-format off
        // Below it the bottom toolbars and the Close button: right of it, over the least of it.
        {"editor 1024", kNarrow, kNarrowScreen, editorNarrow, {closeOf(editorNarrow), rowOf(editorNarrow)}, QPoint(834, 121)},
        {"editor 1366", kWide, kWideScreen, editorWide, {closeOf(editorWide), rowOf(editorWide)}, QPoint(1176, 121)},
        // Room right of it.
        {"left half", kNarrow, kNarrowScreen, {0, 117, 600, 560}, {{490, 640, 95, 28}, {0, 640, 600, 37}}, QPoint(604, 121)},
        // A wide, low dialog at the top: below it, above the bottom toolbars.
        {"wide low", kNarrow, kNarrowScreen, {0, 100, 1024, 240}, {{920, 305, 95, 28}, {0, 300, 1024, 40}}, QPoint(154, 344)},
        // Over the whole screen, buttons across its middle and a row at its bottom: no place left.
        {"whole screen", kNarrow, kNarrowScreen, kNarrowScreen, {{100, 300, 824, 30}, {0, 640, 1024, 128}}, std::nullopt},
        // Buttons down its right side and across its left half: no place left.
        {"buttons everywhere", kNarrow, kNarrowScreen, editorNarrow,
         {{900, 120, 100, 280}, {30, 400, 350, 30}, closeOf(editorNarrow), rowOf(editorNarrow)}, std::nullopt},
        // clang-format on
    };
    for (const auto& c : cases) {
        const ui::RollUpPlacement placement(c.toolbars, c.screen);
        const std::optional<QPoint> aside = placement.stepAside(rollUp, c.dialog, c.buttons);
        EXPECT_EQ(aside, c.expected) << c.what;
        if (!aside) continue;
        const QRect r(*aside, rollUp.size());
        EXPECT_FALSE(onToolbar(r, c.toolbars)) << c.what;
        for (const QRect& b : c.buttons)
            EXPECT_FALSE(r.intersects(b)) << c.what;
        EXPECT_TRUE(c.screen.contains(r)) << c.what;
    }
}

} // namespace
