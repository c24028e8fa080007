#include "ui/OptionsDialogs.h"

#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "printing/SpecPrinterConfigDlg.h"
#include "settings/DisplaySetupWin.h"
#include "settings/EditOptWin.h"
#include "settings/PrgConfigDialog.h"
#include "settings/UserData.h"
#include "settings/UsrManWin.h"
#include "ui/DrawingSurface.h"
#include "ui/Globals.h"
#include "ui/MainWindow.h"

TPrgConfigDialog* PrgConfigDialog = nullptr;
TDisplaySetupWin* DisplaySetupWin = nullptr;
TEditOptWin* EditOptWin = nullptr;
TSpecPrinterConfigDlg* SpecPrinterConfigDlg = nullptr;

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
    PrgConfigDialog = new TPrgConfigDialog(mainWindow);
    settings::PrgConfigLogic& nodes = PrgConfigDialog->logic();
    nodes.setOpener(settings::ConfigNode::Users, [](int) {
        if (UsrManWin) UsrManWin->Execute();
    });
    SpecPrinterConfigDlg = new TSpecPrinterConfigDlg(mainWindow);
    // Modal: the manager beneath is modal and would block a window beside it.
    nodes.setOpener(settings::ConfigNode::Printer, [](int) {
        if (SpecPrinterConfigDlg) SpecPrinterConfigDlg->exec();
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
    SpecPrinterConfigDlg = nullptr;
}

void applyOptionsDialogsLanguage() {
    if (PrgConfigDialog) PrgConfigDialog->ApplyLanguageTexts();
    if (DisplaySetupWin) DisplaySetupWin->ApplyLanguageTexts();
    if (EditOptWin) EditOptWin->ApplyLanguageTexts();
    if (SpecPrinterConfigDlg) SpecPrinterConfigDlg->ApplyLanguageTexts();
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

} // namespace ui
