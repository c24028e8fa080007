/*
 * Saves the toolbars' dock and visibility to an ini object and loads them into a fresh window. The
 * object name ties a toolbar to its section: "TOOLBARS" followed by that name, so names must match
 * between saving and loading.
 */
#include "ui/ToolbarLayout.h"

#include <QMainWindow>
#include <QToolBar>

#include "core/IniFile.h"

namespace {

// addToolBar gives the window ownership of both toolbars, so the plain pointers need no delete.
struct Window {
    QMainWindow window;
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
        Window w;
        // Adding a toolbar the window already has moves it to the new area.
        w.window.addToolBar(Qt::LeftToolBarArea, w.second);
        w.first->hide();
        ui::saveToolbarLayout(w.window, ini);
    }
    EXPECT_TRUE(ini.sectionExists(QStringLiteral("TOOLBARSFirstToolbar")));
    // The left area is stored as 3; the default 0 would reveal a missing key.
    EXPECT_EQ(ini.readInteger(QStringLiteral("TOOLBARSSecondToolbar"), QStringLiteral("Dock"), 0), 3);
    Window w;
    ui::loadToolbarLayout(w.window, ini);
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

} // namespace
