/*
 * Saves the toolbar layout of one window into an ini object held in memory and loads it into
 * another, then compares docks, visibility and positions. Each toolbar has a section named
 * "TOOLBARS" plus its object name, so the windows on both sides must use the same object names.
 * The windows are never shown; hidden state and geometry are therefore read in ways that work
 * without a visible window. Two tests cover ini data that lacks the sections or the line numbers,
 * where the built layout must stay.
 */
#include "ui/mainwindow/ToolbarLayout.h"

#include <QLayout>
#include <QMainWindow>
#include <QToolBar>
#include <array>

#include "core/IniFile.h"

namespace {

struct Window {
    QMainWindow window;
    // Created without a parent; addToolBar makes the window their parent, which then deletes them.
    QToolBar* first = new QToolBar(QStringLiteral("First"));
    QToolBar* second = new QToolBar(QStringLiteral("Second"));
    Window() {
        first->setObjectName(QStringLiteral("FirstToolbar"));
        second->setObjectName(QStringLiteral("SecondToolbar"));
        window.addToolBar(Qt::TopToolBarArea, first);
        window.addToolBar(Qt::TopToolBarArea, second);
    }
};

TEST(ToolbarLayoutTest, DockAndVisibilityComeBackFromTheMainIni) {
    core::IniFile ini;
    {
        // The saving window is gone before the loading one is built, so the ini is all that
        // connects them.
        Window w;
        // The toolbar already stands at the top; adding it again moves it to the left.
        w.window.addToolBar(Qt::LeftToolBarArea, w.second);
        w.first->hide();
        ui::saveToolbarLayout(w.window, ini);
    }
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("TOOLBARSFirstToolbar")));
    // The left dock is stored as 3; the default 0 would show that the key is missing.
    EXPECT_EQ(ini.readInteger(QStringLiteral("TOOLBARSSecondToolbar"), QStringLiteral("Dock"), 0), 3);
    Window w;
    ui::loadToolbarLayout(w.window, ini);
    // isHidden tells of an explicit hide, whereas isVisible would be false for every toolbar of a
    // window not shown.
    EXPECT_TRUE(w.first->isHidden());
    EXPECT_FALSE(w.second->isHidden());
    EXPECT_EQ(w.window.toolBarArea(w.second), Qt::LeftToolBarArea);
    EXPECT_EQ(w.window.toolBarArea(w.first), Qt::TopToolBarArea);
}

TEST(ToolbarLayoutTest, AToolbarWithoutASectionStaysWhereItIs) {
    core::IniFile ini;
    Window w;
    ui::loadToolbarLayout(w.window, ini);
    EXPECT_EQ(w.window.toolBarArea(w.second), Qt::TopToolBarArea);
    EXPECT_FALSE(w.second->isHidden());
}

// Six toolbars on two lines at the top and two at the bottom, as a program lays them out
// on its first start; a later start builds them all on one line and then loads the layout.
struct LinedWindow {
    QMainWindow window;
    std::array<QToolBar*, 6> bars{};
    // With laidOut, the top holds bars 0 and 1, then 2; the bottom holds 3, then 4 and 5. Without
    // it, all six share one line at the top.
    explicit LinedWindow(bool laidOut) {
        for (size_t i = 0; i < bars.size(); ++i) {
            bars[i] = new QToolBar(&window);
            bars[i]->setObjectName(QStringLiteral("Bar%1").arg(i));
            // An action gives the bar a content and thus a width of its own.
            bars[i]->addAction(QStringLiteral("Action of bar %1").arg(i));
        }
        if (!laidOut) {
            for (QToolBar* b : bars)
                window.addToolBar(Qt::TopToolBarArea, b);
        } else {
            window.addToolBar(Qt::TopToolBarArea, bars[0]);
            window.addToolBar(Qt::TopToolBarArea, bars[1]);
            // The break starts a new line, and bars added to this area afterwards go there.
            window.addToolBarBreak(Qt::TopToolBarArea);
            window.addToolBar(Qt::TopToolBarArea, bars[2]);
            window.addToolBar(Qt::BottomToolBarArea, bars[3]);
            window.addToolBarBreak(Qt::BottomToolBarArea);
            window.addToolBar(Qt::BottomToolBarArea, bars[4]);
            window.addToolBar(Qt::BottomToolBarArea, bars[5]);
        }
        // Every window gets the same size, so rectangles of different windows can be compared
        // exactly.
        window.resize(900, 600);
    }
    std::array<QRect, 6> geometries() {
        // An unshown window has not been laid out yet; without this the rectangles would not
        // reflect the dock lines.
        window.layout()->activate();
        std::array<QRect, 6> g;
        for (size_t i = 0; i < bars.size(); ++i)
            g[i] = bars[i]->geometry();
        return g;
    }
};

TEST(ToolbarLayoutTest, TheLinesOfEveryDockComeBackAsTheyWereSaved) {
    core::IniFile ini;
    LinedWindow first(true);
    const std::array<QRect, 6> saved = first.geometries();
    ui::saveToolbarLayout(first.window, ini);
    // Rows count from 0 within each dock, so Bar2 and Bar5 both have row 1. The default -1 keeps a
    // missing key apart from a real row.
    EXPECT_EQ(ini.readInteger(QStringLiteral("TOOLBARSBar2"), QStringLiteral("Row"), -1), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("TOOLBARSBar5"), QStringLiteral("Row"), -1), 1);

    LinedWindow second(false);
    ui::loadToolbarLayout(second.window, ini);
    const std::array<QRect, 6> loaded = second.geometries();
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_EQ(loaded[i], saved[i]) << "toolbar " << i;
    // Two lines each at the top and the bottom, the second line further from the edge.
    EXPECT_EQ(loaded[0].y(), loaded[1].y());
    EXPECT_GT(loaded[2].y(), loaded[0].y());
    EXPECT_EQ(loaded[4].y(), loaded[5].y());
    EXPECT_LT(loaded[4].y(), loaded[3].y());

    // Saved again unchanged, the layout stays as it is start after start.
    core::IniFile again;
    // Saves what was loaded, not what was built, so a shift that load and save add up would show
    // in the third window.
    ui::saveToolbarLayout(second.window, again);
    LinedWindow third(false);
    ui::loadToolbarLayout(third.window, again);
    EXPECT_EQ(third.geometries(), saved);
}

TEST(ToolbarLayoutTest, SectionsWithoutLinesLeaveTheBuiltLayout) {
    // As written before the lines were kept: every toolbar of a dock on one line.
    core::IniFile ini;
    // The sections exist but have no Row. They put all six bars into one dock while the window
    // uses two, so following them would move some bars.
    for (int i = 0; i < 6; ++i) {
        const QString section = QStringLiteral("TOOLBARSBar%1").arg(i);
        ini.writeBool(section, QStringLiteral("Visible"), true);
        ini.writeInteger(section, QStringLiteral("Dock"), 1);
        ini.writeInteger(section, QStringLiteral("Order"), i);
    }
    LinedWindow built(true);
    const std::array<QRect, 6> before = built.geometries();
    ui::loadToolbarLayout(built.window, ini);
    EXPECT_EQ(built.geometries(), before);
}

} // namespace
