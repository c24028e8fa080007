#pragma once
// The settings dialogs of the Options menu: made together at the first
// opening of any of them (not while the program starts), as children of the
// main window, and opened by its menu items.
class QWidget;
class TDisplaySetupWin;
class TEditOptWin;
class TEngraverSetupDialog;
class TFolderPropertyDialog;
class TGGISPropertyDialog;
class TGravParaWin;
class TGravPropWin;
class TLaserparameter;
class TMachinePropertyDialog;
class TPrgConfigDialog;
class TSpecPrinterConfigDlg;
class TStandardWin;

extern TPrgConfigDialog* PrgConfigDialog;
extern TDisplaySetupWin* DisplaySetupWin;
extern TEditOptWin* EditOptWin;
extern TMachinePropertyDialog* MachinePropertyDialog;
extern TFolderPropertyDialog* FolderPropertyDialog;
extern TGGISPropertyDialog* GGISPropertyDialog;
extern TEngraverSetupDialog* EngraverSetupDialog;
extern TLaserparameter* Laserparameter;
extern TSpecPrinterConfigDlg* SpecPrinterConfigDlg;
extern TGravPropWin* GravPropWin;
extern TGravParaWin* GravParaWin;
extern TStandardWin* StandardWin;

namespace ui {

// Makes the dialogs as children of the main window and gives the
// configuration manager the dialogs of its nodes.
void createOptionsDialogs(QWidget* mainWindow);
// Makes them with the main window as their parent unless they are made
// already; every route that opens one of them passes here first.
void ensureOptionsDialogs();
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
// "Laserparameter": the laser sets of the current job.
void LaserParameterItemClick();
// The output set-up of the job's device: the engraver set-up for the
// engraving machine, the laser parameters for the laser. False for the
// other devices, whose set-up lies elsewhere.
bool OutputSetupClick();
// "Gravureigenschaften": the engraving properties of the selected objects
// (right EngraveProperties, at least one object selected).
void ObjPropertiesTBXItemClick();
// "Gravurparameter": the plate's engraving parameters and the material sets,
// without a check (the rights decide what can be changed).
void EngraveParamterTXBItemClick();
// "&Objekte" (right Objects): the defaults of new objects.
void ObjectSettingsClick();

} // namespace ui
