#pragma once
// Where the main window's toolbars stand, kept in the main INI in one
// section per toolbar: "TOOLBARS" followed by the toolbar's name, with the
// keys Visible, Dock (1 top, 2 bottom, 3 left, 4 right), Row (the line within
// the dock, counted from the window's edge inwards) and Order (over all toolbars, line by line).
#include <QRect>
#include <QString>
#include <Qt>

class QMainWindow;
class QToolBar;

namespace core {
class IniFile;
}

namespace ui {

QString toolbarSection(const QToolBar& toolbar);
// Every toolbar of the window into ini.
void saveToolbarLayout(const QMainWindow& window, core::IniFile& ini);
// Puts the toolbars back where ini has them; a toolbar without a section, or
// with one that has no Row, stays as it is.
void loadToolbarLayout(QMainWindow& window, const core::IniFile& ini);
// The screen rectangle the shown toolbars of one dock cover; empty when none is shown.
QRect dockedToolbarsOnScreen(const QMainWindow& window, Qt::ToolBarArea area);

} // namespace ui
