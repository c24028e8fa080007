#include "ui/OptionsDialogs.h"

#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/DisplaySetupWin.h"
#include "settings/EditOptWin.h"
#include "settings/Globals.h"
#include "settings/PrgConfigDialog.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "settings/UsrManWin.h"
#include "ui/DrawingSurface.h"
#include "ui/Globals.h"
#include "ui/JobDefaults.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowLifeCycle.h"
#include "ui/PlateDialog.h"

TPrgConfigDialog* PrgConfigDialog = nullptr;
TDisplaySetupWin* DisplaySetupWin = nullptr;
TEditOptWin* EditOptWin = nullptr;

namespace ui {

namespace {
void repaint() {
    if (Form1 && Form1->Zeichenflaeche) Form1->Zeichenflaeche->Invalidate();
}
} // namespace

void createOptionsDialogs(QWidget* mainWindow) {
    DisplaySetupWin = new TDisplaySetupWin(mainWindow);
    DisplaySetupWin->afterOk = [] {
        RefreshOptions();
        RefreshEngraveTypeColors();
        if (CurrentJob) CurrentJob->ClearAllPoints();
        repaint();
    };
    EditOptWin = new TEditOptWin(mainWindow);
    EditOptWin->prepare = [](settings::EditOptLogic& logic) {
        if (!CurrentJob) return;
        logic.unitFactor = CurrentJob->UnitFactor;
        logic.unitName = CurrentJob->UnitName;
        if (!UnitFormat.isEmpty()) logic.unitFormat = UnitFormat;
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
    PlateDialog->afterOk = [] {
        ApplyObjectDefaults();
        RefreshEngraveTypeColors();
        if (CurrentJob && ProgramOptions && ProgramOptions->AdjustMaterialSizeToPlateSize)
            resetSheetLayout(*CurrentJob, *ProgramOptions);
    };
    PrgConfigDialog = new TPrgConfigDialog(mainWindow);
    settings::PrgConfigLogic& nodes = PrgConfigDialog->logic();
    nodes.setOpener(settings::ConfigNode::Users, [](int) {
        if (UsrManWin) UsrManWin->Execute();
    });
    PrgConfigDialog->resetJob.modified = [] { return CurrentJob && CurrentJob->Saved == 0; };
    PrgConfigDialog->resetJob.save = [] {
        if (Form1) Form1->Speichern2Click();
    };
    PrgConfigDialog->closeProgram = [] {
        if (Form1) Form1->close();
    };
}

void forgetOptionsDialogs() {
    PrgConfigDialog = nullptr;
    DisplaySetupWin = nullptr;
    EditOptWin = nullptr;
    PlateDialog = nullptr;
    RotatePlateWin = nullptr;
}

void applyOptionsDialogsLanguage() {
    if (PrgConfigDialog) PrgConfigDialog->ApplyLanguageTexts();
    if (DisplaySetupWin) DisplaySetupWin->ApplyLanguageTexts();
    if (EditOptWin) EditOptWin->ApplyLanguageTexts();
    if (PlateDialog) PlateDialog->ApplyLanguageTexts();
    if (RotatePlateWin) RotatePlateWin->ApplyLanguageTexts();
}

void Konfirguration1Click() {
    if (!PrgConfigDialog) return;
    PrgConfigDialog->Execute();
    repaint();
}

void Anzeige1Click() {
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

} // namespace ui
