/*
 * Saves dock, order and visibility of the main window's toolbars in an ini file and restores them.
 * Saving numbers the bars as they stand on screen; loading adds them again in that order, so each
 * lands behind its predecessor.
 */
#include "ui/ToolbarLayout.h"

#include <QMainWindow>
#include <QToolBar>
#include <algorithm>
#include <vector>

#include "core/IniFile.h"

namespace ui {

namespace {

const QString kVisible = QStringLiteral("Visible");
const QString kDock = QStringLiteral("Dock");
const QString kOrder = QStringLiteral("Order");

// Number of a dock in the ini file, the inverse of dockArea. Saved files hold these numbers, so
// both functions must change together. Anything but bottom, left and right counts as 1, the top.
int dockNumber(Qt::ToolBarArea area) {
    switch (area) {
    case Qt::BottomToolBarArea:
        return 2;
    case Qt::LeftToolBarArea:
        return 3;
    case Qt::RightToolBarArea:
        return 4;
    default:
        return 1;
    }
}

// An unknown number, say 7, falls back to the top dock.
Qt::ToolBarArea dockArea(int number) {
    switch (number) {
    case 2:
        return Qt::BottomToolBarArea;
    case 3:
        return Qt::LeftToolBarArea;
    case 4:
        return Qt::RightToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}

// The toolbars in the order they stand: by dock, then along the dock.
std::vector<QToolBar*> orderedToolbars(const QMainWindow& window) {
    std::vector<QToolBar*> bars;
    for (QToolBar* t : window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        bars.push_back(t);
    std::stable_sort(bars.begin(), bars.end(), [&](QToolBar* a, QToolBar* b) {
        const int da = dockNumber(window.toolBarArea(a)), db = dockNumber(window.toolBarArea(b));
        if (da != db) return da < db;
        // Docks 3 and 4 are left and right, where bars stand one below the other and y decides; at
        // the top and bottom x does.
        const bool vertical = da >= 3;
        return vertical ? a->y() < b->y() : a->x() < b->x();
    });
    return bars;
}

} // namespace

// The object name makes the section, so it has to be unique and must stay the same between runs.
QString toolbarSection(const QToolBar& toolbar) {
    return QStringLiteral("TOOLBARS") + toolbar.objectName();
}

void saveToolbarLayout(const QMainWindow& window, core::IniFile& ini) {
    const std::vector<QToolBar*> bars = orderedToolbars(window);
    for (size_t i = 0; i < bars.size(); ++i) {
        const QString section = toolbarSection(*bars[i]);
        // A hidden window reports its toolbars hidden; what counts is whether the user closed one.
        ini.writeBool(section, kVisible, !bars[i]->isHidden());
        ini.writeInteger(section, kDock, dockNumber(window.toolBarArea(bars[i])));
        // Counts across all docks: two bars at the top and one on the left get 0, 1 and 2.
        ini.writeInteger(section, kOrder, int(i));
    }
}

void loadToolbarLayout(QMainWindow& window, const core::IniFile& ini) {
    struct Stored {
        QToolBar* bar;
        int dock;
        int order;
        bool visible;
    };
    std::vector<Stored> stored;
    for (QToolBar* t : window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString section = toolbarSection(*t);
        // A toolbar without a saved section stays where it is.
        if (!ini.sectionExists(section)) continue;
        stored.push_back({t, ini.readInteger(section, kDock, 1), ini.readInteger(section, kOrder, 0),
                          ini.readBool(section, kVisible, true)});
    }
    // addToolBar appends at the end of a dock, so the bars must be added in ascending order.
    std::stable_sort(stored.begin(), stored.end(),
                     [](const Stored& a, const Stored& b) { return a.order < b.order; });
    for (const Stored& s : stored) {
        window.addToolBar(dockArea(s.dock), s.bar);
        s.bar->setVisible(s.visible);
    }
}

} // namespace ui
