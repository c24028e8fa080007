/*
 * Creates the settings dialogs and ties them to the job, the options and the main window. Before a
 * dialog opens, its prepare callback can hand it the job's units; after OK, its afterOk callback
 * carries the new settings on and repaints. The configuration dialog acts as a hub whose nodes
 * open the other dialogs. The click handlers at the end check that the dialog exists, and where
 * needed the user's right, before opening it. The dialog pointers are shared globals, valid
 * between createOptionsDialogs() and forgetOptionsDialogs().
 */
#include "ui/OptionsDialogs.h"

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "printing/SpecPrinterConfigDlg.h"
#include "settings/DisplaySetupWin.h"
#include "settings/EditOptWin.h"
#include "settings/Globals.h"
#include "settings/EngraverSetupDialog.h"
#include "settings/FolderPropertyDialog.h"
#include "settings/GGISPropertyDialog.h"
#include "settings/GravPropWin.h"
#include "settings/Laserparameter.h"
#include "settings/MachinePropertyDialog.h"
#include "settings/PrgConfigDialog.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"
#include "settings/UserData.h"
#include "settings/UsrManWin.h"
#include "ui/DrawingSurface.h"
#include "ui/Globals.h"
#include "ui/JobDefaults.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowLifeCycle.h"
#include "ui/PlateDialog.h"

// Null until createOptionsDialogs() runs and again after forgetOptionsDialogs(), which is why the
// click handlers test them.
TPrgConfigDialog* PrgConfigDialog = nullptr;
TDisplaySetupWin* DisplaySetupWin = nullptr;
TEditOptWin* EditOptWin = nullptr;
TMachinePropertyDialog* MachinePropertyDialog = nullptr;
TFolderPropertyDialog* FolderPropertyDialog = nullptr;
TGGISPropertyDialog* GGISPropertyDialog = nullptr;
TEngraverSetupDialog* EngraverSetupDialog = nullptr;
TLaserparameter* Laserparameter = nullptr;
TSpecPrinterConfigDlg* SpecPrinterConfigDlg = nullptr;
TGravPropWin* GravPropWin = nullptr;

namespace ui {

namespace {
constexpr uint32_t kTextNothingSelected = 41761;

void repaint() {
    if (Form1 && Form1->Zeichenflaeche) Form1->Zeichenflaeche->Invalidate();
}

// The current job's unit for the dialogs that show lengths.
template <typename Logic> void takeJobUnit(Logic& logic) {
    // Without a job the logic keeps the unit it already has. An empty UnitFormat likewise leaves
    // the logic's own format in place.
    if (!CurrentJob) return;
    logic.unitFactor = CurrentJob->UnitFactor;
    logic.unitName = CurrentJob->UnitName;
    if (!UnitFormat.isEmpty()) logic.unitFormat = UnitFormat;
}
} // namespace

// All dialogs are handed the main window. The callbacks read the globals when they run, not when
// they are set, so they work on whichever job is current at that moment.
void createOptionsDialogs(QWidget* mainWindow) {
    DisplaySetupWin = new TDisplaySetupWin(mainWindow);
    // The options are applied first, then the colours are refreshed and the job's points cleared.
    // The repaint comes last so that it draws with all of this done.
    DisplaySetupWin->afterOk = [] {
        RefreshOptions();
        RefreshEngraveTypeColors();
        if (CurrentJob) CurrentJob->ClearAllPoints();
        repaint();
    };
    EditOptWin = new TEditOptWin(mainWindow);
    EditOptWin->prepare = [](settings::EditOptLogic& logic) {
        if (!CurrentJob) return;
        takeJobUnit(logic);
        // Item 0 supplies the plate size. An empty job has no such item, so the count is tested
        // before it is read.
        if (CurrentJob->Count() > 0) {
            logic.plateWidth = CurrentJob->Items(0)->Width;
            logic.plateHeight = CurrentJob->Items(0)->Height;
        }
    };
    EditOptWin->afterOk = [] {
        RefreshOptions();
        repaint();
    };
    RotatePlateWin = new TRotatePlateWin(mainWindow);
    PlateDialog = new TPlateDialog(mainWindow);
    // The sheet layout is reset only if the options tie the material size to the plate size;
    // otherwise the material keeps its own measures.
    PlateDialog->afterOk = [] {
        ApplyObjectDefaults();
        RefreshEngraveTypeColors();
        if (CurrentJob && ProgramOptions && ProgramOptions->AdjustMaterialSizeToPlateSize)
            resetSheetLayout(*CurrentJob, *ProgramOptions);
    };
    MachinePropertyDialog = new TMachinePropertyDialog(mainWindow);
    MachinePropertyDialog->prepare = [](settings::MachinePropertyLogic& logic) { takeJobUnit(logic); };
    FolderPropertyDialog = new TFolderPropertyDialog(mainWindow);
    GGISPropertyDialog = new TGGISPropertyDialog(mainWindow);
    EngraverSetupDialog = new TEngraverSetupDialog(mainWindow);
    EngraverSetupDialog->prepare = [](settings::EngraverSetupLogic& logic) { takeJobUnit(logic); };
    EngraverSetupDialog->afterOk = [] {
        repaint();
        RefreshOptions();
    };
    Laserparameter = new TLaserparameter(mainWindow);
    GravPropWin = new TGravPropWin(mainWindow);
    GravPropWin->prepare = [](settings::GravPropLogic& logic) { takeJobUnit(logic); };
    GravPropWin->afterOk = [] { repaint(); };

    PrgConfigDialog = new TPrgConfigDialog(mainWindow);
    // A reference to the dialog's own logic, so the openers set below are registered in the dialog
    // itself.
    settings::PrgConfigLogic& nodes = PrgConfigDialog->logic();
    nodes.setOpener(settings::ConfigNode::Users, [](int) {
        if (UsrManWin) UsrManWin->Execute();
    });
    nodes.setOpener(settings::ConfigNode::Machines, [](int) { EngraverSetupDialog->exec(); });
    // The number passed to an opener matters only here: it names the machine to edit and must be
    // set before Execute().
    nodes.setOpener(settings::ConfigNode::Machine, [](int machine) {
        MachinePropertyDialog->machine = machine;
        MachinePropertyDialog->Execute();
    });
    nodes.setOpener(settings::ConfigNode::Ggis, [](int) { GGISPropertyDialog->Execute(); });
    nodes.setOpener(settings::ConfigNode::Folders, [](int) { FolderPropertyDialog->Execute(); });
    SpecPrinterConfigDlg = new TSpecPrinterConfigDlg(mainWindow);
    // Modal: the manager beneath is modal and would block a window beside it.
    nodes.setOpener(settings::ConfigNode::Printer, [](int) {
        if (SpecPrinterConfigDlg) SpecPrinterConfigDlg->exec();
    });
    // Having no job counts as unmodified, so there is nothing to save before a reset.
    PrgConfigDialog->resetJob.modified = [] { return CurrentJob && CurrentJob->Saved == 0; };
    PrgConfigDialog->resetJob.save = [] {
        if (Form1) Form1->Speichern2Click();
    };
    // close() runs the window's closeEvent(), so an unsaved job can still keep the program open.
    PrgConfigDialog->closeProgram = [] {
        if (Form1) Form1->close();
    };
}

// Clears the pointers and deletes nothing. It must run when the dialogs go, or the null checks in
// this namespace would pass on dangling pointers.
void forgetOptionsDialogs() {
    PrgConfigDialog = nullptr;
    DisplaySetupWin = nullptr;
    EditOptWin = nullptr;
    PlateDialog = nullptr;
    RotatePlateWin = nullptr;
    MachinePropertyDialog = nullptr;
    FolderPropertyDialog = nullptr;
    GGISPropertyDialog = nullptr;
    EngraverSetupDialog = nullptr;
    Laserparameter = nullptr;
    SpecPrinterConfigDlg = nullptr;
    GravPropWin = nullptr;
}

// Each dialog is tested by itself, so a call before creation or after forgetOptionsDialogs() does
// nothing.
void applyOptionsDialogsLanguage() {
    if (PrgConfigDialog) PrgConfigDialog->ApplyLanguageTexts();
    if (DisplaySetupWin) DisplaySetupWin->ApplyLanguageTexts();
    if (EditOptWin) EditOptWin->ApplyLanguageTexts();
    if (PlateDialog) PlateDialog->ApplyLanguageTexts();
    if (RotatePlateWin) RotatePlateWin->ApplyLanguageTexts();
    if (MachinePropertyDialog) MachinePropertyDialog->ApplyLanguageTexts();
    if (FolderPropertyDialog) FolderPropertyDialog->ApplyLanguageTexts();
    if (GGISPropertyDialog) GGISPropertyDialog->ApplyLanguageTexts();
    if (EngraverSetupDialog) EngraverSetupDialog->ApplyLanguageTexts();
    if (Laserparameter) Laserparameter->ApplyLanguageTexts();
    if (SpecPrinterConfigDlg) SpecPrinterConfigDlg->ApplyLanguageTexts();
    if (GravPropWin) GravPropWin->ApplyLanguageTexts();
}

// Repaints however the dialog was left, because dialogs opened from its nodes may have changed
// settings in the meantime.
void Konfirguration1Click() {
    if (!PrgConfigDialog) return;
    PrgConfigDialog->Execute();
    repaint();
}

void Anzeige1Click() {
    // The right is asked for only if there is a dialog to open.
    if (DisplaySetupWin && settings::requireRight(settings::UserRight::DisplayOptions))
        DisplaySetupWin->exec();
}

void GridTBXItemClick() {
    if (EditOptWin && settings::requireRight(settings::UserRight::Editor)) EditOptWin->exec();
}

void PlateSettingsMenuItemClick() {
    if (!PlateDialog || !settings::requireRight(settings::UserRight::PlateOptions)) return;
    PlateDialog->Execute();
    repaint();
}

void LaserParameterItemClick() {
    if (Laserparameter) Laserparameter->exec();
}

void ObjPropertiesTBXItemClick() {
    if (!GravPropWin || !CurrentSelection) return;
    if (!settings::requireRight(settings::UserRight::EngraveProperties)) return;
    // The dialog works on the selection, so an empty one gets an error message instead. This comes
    // after the check of the right, so a user without it does not see the message.
    if (CurrentSelection->SelectedObjectCount() == 0) {
        platform::prompts().message(GetLanguageText(kTextNothingSelected),
                                    GetLanguageText(settings::kTextCaptionError), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        return;
    }
    GravPropWin->exec();
}

// The result tells whether the current output device has a setup here, not whether the user
// changed anything: device 0 gives true even if its dialog does not exist. Without a job, or for
// another device such as 2, it is false and nothing opens.
bool OutputSetupClick() {
    if (!CurrentJob) return false;
    switch (CurrentJob->OutputDevice) {
    case 0:
        if (EngraverSetupDialog) EngraverSetupDialog->exec();
        return true;
    case 1:
        LaserParameterItemClick();
        return true;
    default:
        return false;
    }
}

} // namespace ui
