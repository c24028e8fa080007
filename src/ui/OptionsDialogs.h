#pragma once
// The settings dialogs of the Options menu: made once with the main window,
// opened by its menu items.
class QWidget;
class TDisplaySetupWin;
class TEditOptWin;
class TPrgConfigDialog;

extern TPrgConfigDialog* PrgConfigDialog;
extern TDisplaySetupWin* DisplaySetupWin;
extern TEditOptWin* EditOptWin;

namespace ui {

// Makes the dialogs as children of the main window and gives the
// configuration manager the dialogs of its nodes.
void createOptionsDialogs(QWidget* mainWindow);
// Forgets the dialogs (their parent deletes them).
void forgetOptionsDialogs();
void applyOptionsDialogsLanguage();

// Menu handlers: the configuration manager, then a repaint.
void Konfirguration1Click();
// "&Anzeige" (right DisplayOptions) and "&Gitter" (right Editor).
void Anzeige1Click();
void GridTBXItemClick();
// "&Schild" (right PlateOptions): the plate dialog on its first page, then a repaint.
void PlateSettingsMenuItemClick();

} // namespace ui
