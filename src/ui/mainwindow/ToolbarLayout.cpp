#include "ui/mainwindow/ToolbarLayout.h"

#include <QLayout>
#include <QMainWindow>
#include <QToolBar>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "core/IniFile.h"

namespace ui {

namespace {

const QString kVisible = QStringLiteral("Visible");
const QString kDock = QStringLiteral("Dock");
const QString kRow = QStringLiteral("Row");
const QString kOrder = QStringLiteral("Order");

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

struct Placed {
    QToolBar* bar;
    int dock;
    int line; // the row (top, bottom) or column (left, right) within the dock
    int along;
};

// The toolbars as they stand: by dock, then line by line, then along the line.
std::vector<Placed> placedToolbars(const QMainWindow& window) {
    // Geometry is only current once the window's layout has run.
    if (QLayout* layout = window.layout()) layout->activate();
    std::vector<Placed> bars;
    for (QToolBar* t : window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int dock = dockNumber(window.toolBarArea(t));
        const bool vertical = dock >= 3;
        // A dock's lines run from the window's edge inwards, as they are added.
        const bool fromFarEdge = dock == 2 || dock == 4;
        const int across = vertical ? t->x() : t->y();
        bars.push_back({t, dock, fromFarEdge ? -across : across, vertical ? t->y() : t->x()});
    }
    // Toolbars of one line share their edge across the dock; number the edges.
    // A closed toolbar keeps the place it last had, or none: it joins the line
    // at or before its old edge.
    std::map<int, std::set<int>> edges;
    for (const Placed& p : bars)
        if (!p.bar->isHidden()) edges[p.dock].insert(p.line);
    for (Placed& p : bars) {
        const std::set<int>& e = edges[p.dock];
        auto after = e.upper_bound(p.line);
        p.line = after == e.begin() ? 0 : int(std::distance(e.begin(), after)) - 1;
    }
    std::stable_sort(bars.begin(), bars.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.dock, a.line, a.along) < std::tie(b.dock, b.line, b.along);
    });
    return bars;
}

} // namespace

QString toolbarSection(const QToolBar& toolbar) {
    return QStringLiteral("TOOLBARS") + toolbar.objectName();
}

void saveToolbarLayout(const QMainWindow& window, core::IniFile& ini) {
    const std::vector<Placed> bars = placedToolbars(window);
    for (size_t i = 0; i < bars.size(); ++i) {
        const QString section = toolbarSection(*bars[i].bar);
        // A hidden window reports its toolbars hidden; what counts is whether the user closed one.
        ini.writeBool(section, kVisible, !bars[i].bar->isHidden());
        ini.writeInteger(section, kDock, bars[i].dock);
        ini.writeInteger(section, kRow, bars[i].line);
        ini.writeInteger(section, kOrder, int(i));
    }
}

void loadToolbarLayout(QMainWindow& window, const core::IniFile& ini) {
    struct Stored {
        QToolBar* bar;
        int dock;
        int row;
        int order;
        bool visible;
    };
    std::vector<Stored> stored;
    for (QToolBar* t : window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString section = toolbarSection(*t);
        // Sections written without the line lost the lines: the toolbar stays where it
        // was built, shown or hidden as the user left it.
        if (!ini.valueExists(section, kRow)) {
            if (ini.valueExists(section, kVisible)) t->setVisible(ini.readBool(section, kVisible, true));
            continue;
        }
        stored.push_back({t, dockNumber(dockArea(ini.readInteger(section, kDock, 1))),
                          ini.readInteger(section, kRow, 0), ini.readInteger(section, kOrder, 0),
                          ini.readBool(section, kVisible, true)});
    }
    std::stable_sort(stored.begin(), stored.end(), [](const Stored& a, const Stored& b) {
        return std::tie(a.dock, a.row, a.order) < std::tie(b.dock, b.row, b.order);
    });
    // Taken out first, so that each goes back into a line of its own dock and
    // no line is left half of what it held.
    for (const Stored& s : stored)
        window.removeToolBar(s.bar);
    for (size_t i = 0; i < stored.size(); ++i) {
        const Stored& s = stored[i];
        const bool newLine = i > 0 && stored[i - 1].dock == s.dock && stored[i - 1].row != s.row;
        if (newLine) window.addToolBarBreak(dockArea(s.dock));
        window.addToolBar(dockArea(s.dock), s.bar);
        s.bar->setVisible(s.visible);
    }
}

QRect dockedToolbarsOnScreen(const QMainWindow& window, Qt::ToolBarArea area) {
    if (QLayout* layout = window.layout()) layout->activate();
    QRect covered;
    for (QToolBar* t : window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (t->isVisible() && window.toolBarArea(t) == area)
            covered |= QRect(t->mapToGlobal(QPoint(0, 0)), t->size());
    return covered;
}

} // namespace ui
