/*
 * Creates the settings dialogs together on first need, connects them to the current job and the
 * main window, and offers the handlers that open them. Before a dialog works, its prepare callback
 * can copy the job's unit and plate size into its logic; after OK, afterOk passes the new options
 * on and repaints. The configuration manager opens further dialogs through openers set per node.
 * The dialogs are shared through global pointers, which stay null until ensureOptionsDialogs finds
 * a main window and become null again in forgetOptionsDialogs, so the handlers test them before
 * use.
 */
#include "ui/options/OptionsDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>

#include "core/FormatFloat.h"
#include "devices/Globals.h"
#include "devices/Marker.h"
#include "production/MarkerHardwareDialog.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "printing/dialogs/SpecPrinterConfigDlg.h"
#include "render/letters/EngravingFontServices.h"
#include "settings/dialogs/DisplaySetupWin.h"
#include "settings/dialogs/EditOptWin.h"
#include "settings/machines/EngraverSetupDialog.h"
#include "settings/dialogs/FolderPropertyDialog.h"
#include "settings/machines/GGISPropertyDialog.h"
#include "settings/Globals.h"
#include "settings/machines/GravParaWin.h"
#include "settings/machines/GravPropWin.h"
#include "settings/machines/Laserparameter.h"
#include "settings/machines/MachinePropertyDialog.h"
#include "settings/dialogs/PrgConfigDialog.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"
#include "settings/dialogs/StandardWin.h"
#include "settings/UserData.h"
#include "settings/dialogs/UsrManWin.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Globals.h"
#include "ui/common/JobDefaults.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/common/MainWindowLifeCycle.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/plate/PlateDialog.h"
#include "ui/text/TextTablePanel.h"

// Null before createOptionsDialogs and after forgetOptionsDialogs. The callbacks below capture
// none of these pointers but read them when they run.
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
TGravParaWin* GravParaWin = nullptr;
TStandardWin* StandardWin = nullptr;

namespace ui {

namespace {
constexpr uint32_t kTextNothingSelected = 41761;

void repaint() {
    callHook(mainWindowHooks().repaintSurface);
}

// The current job's unit for the dialogs that show lengths.
template <typename Logic> void takeJobUnit(Logic& logic) {
    if (!CurrentJob) return;
    logic.unitFactor = CurrentJob->UnitFactor;
    logic.unitName = CurrentJob->UnitName;
    if (!UnitFormat.isEmpty()) logic.unitFormat = UnitFormat;
}
// The preview picture of an engraving font: "<font>.PRV" in the engraving-font
// folder, its name in any letter case.
QImage fontPreviewPicture(const QString& font) {
    const QString folder = render::engravingFontFolder();
    if (folder.isEmpty()) return QImage();
    // The last suffix is replaced, not extended: "Roman.abc" looks for "Roman.PRV", and "A.B.abc"
    // for "A.B.PRV".
    const QString file = QFileInfo(font).completeBaseName() + QStringLiteral(".PRV");
    const QDir dir(folder);
    QString path = dir.filePath(file);
    // Compares names itself because a file system may distinguish letter case. With no match, path
    // keeps the plain spelling, and loading a file that does not exist gives a null image.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(file, Qt::CaseInsensitive) == 0) path = dir.filePath(entry);
    return QImage(path);
}

void createStandardWin(QWidget* mainWindow) {
    StandardWin = new TStandardWin(mainWindow);
    StandardWin->prepare = [](settings::StandardLogic& logic) {
        takeJobUnit(logic);
        // Handles both a missing job and a job without a plate object; either way the logic keeps
        // its own plate size.
        if (const TQVObject* plate = CurrentJob ? CurrentJob->PlateObject() : nullptr) {
            logic.plateWidth = plate->Width;
            logic.plateHeight = plate->Height;
        }
    };
    // The dialog's own font list is copied before it is replaced. The new function calls that copy
    // for TrueType fonts; going through StandardWin->fontList there would call itself without end.
    auto systemFonts = StandardWin->fontList;
    StandardWin->fontList = [systemFonts](bool trueType) {
        if (trueType) return systemFonts(true);
        // Looked up at each call, since ObjektSettings may not exist yet when the dialog is
        // created.
        return ObjektSettings ? ObjektSettings->EngravingFontList : QStringList();
    };
    StandardWin->previewPicture = fontPreviewPicture;
    StandardWin->unicodeFontChanged = [](const QString& name) {
        callHook(mainWindowHooks().textTableFont, name);
    };
    // The new defaults are applied first, so that the steps after them work with the new values;
    // the repaint closes the sequence and shows the result of them all.
    StandardWin->afterOk = [] {
        ApplyObjectDefaults();
        callHook(mainWindowHooks().showKerningOption);
        settings::relayoutAfterDefaults();
        callHook(mainWindowHooks().showDrillValues);
        repaint();
    };
}

} // namespace

// Meant to run once per main window, through ensureOptionsDialogs: a direct second call would put
// new dialogs in the global pointers while the old ones still exist. Every dialog made here
// receives the main window as its parent.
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
        takeJobUnit(logic);
        // Item 0 supplies the plate size here. The count is tested first, so an empty job leaves
        // the logic's own size in place.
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
        // The new plate size is taken over before the steps that follow from it, starting with the
        // marker's diameter.
        labels::takePlateSize();
        if (MarkerDevice) MarkerDevice->SetDiameter(MarkerDevice->DiameterFromLabelLength());
        ApplyObjectDefaults();
        RefreshEngraveTypeColors();
        // The sheet layout is reset only if the option ties the material size to the plate;
        // otherwise the user's layout stays.
        if (CurrentJob && ProgramOptions && ProgramOptions->AdjustMaterialSizeToPlateSize)
            resetSheetLayout(*CurrentJob, *ProgramOptions);
    };
    PlateDialog->materialLayout = [] { callHook(mainWindowHooks().materialLayout); };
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
    GravParaWin = new TGravParaWin(mainWindow);
    GravParaWin->prepare = [](settings::GravParaLogic& logic) { takeJobUnit(logic); };
    GravParaWin->afterOk = [] {
        repaint();
        RefreshOptions();
        callHook(mainWindowHooks().updatePlateInfo);
    };
    createStandardWin(mainWindow);

    PrgConfigDialog = new TPrgConfigDialog(mainWindow);
    // A user manager that already exists is kept, so its pointer is not overwritten.
    if (!UsrManWin) UsrManWin = new TUsrManWin(UserData, mainWindow); // the manager's node "Users"
    // The openers decide what the manager does for a node. Each receives an int, which only the
    // Machine node uses; the others ignore it. A new node of the manager needs its own opener
    // here.
    settings::PrgConfigLogic& nodes = PrgConfigDialog->logic();
    nodes.setOpener(settings::ConfigNode::Users, [](int) {
        if (UsrManWin) UsrManWin->Execute();
    });
    nodes.setOpener(settings::ConfigNode::Machines, [](int) { EngraverSetupDialog->exec(); });
    nodes.setOpener(settings::ConfigNode::Machine, [](int machine) {
        // One dialog serves every machine, so the number must be set before Execute; otherwise it
        // would open for the machine shown last.
        MachinePropertyDialog->machine = machine;
        MachinePropertyDialog->Execute();
    });
    nodes.setOpener(settings::ConfigNode::Ggis, [](int) { GGISPropertyDialog->Execute(); });
    nodes.setOpener(settings::ConfigNode::Language, [](int) {
        // The language dialog is not created here and may be missing, hence the test.
        if (LanguagePropertyDialog) LanguagePropertyDialog->SelectLanguage();
    });
    nodes.setOpener(settings::ConfigNode::Folders, [](int) { FolderPropertyDialog->Execute(); });
    SpecPrinterConfigDlg = new TSpecPrinterConfigDlg(mainWindow);
    // Modal: the manager beneath is modal and would block a window beside it.
    nodes.setOpener(settings::ConfigNode::Printer, [](int) {
        if (SpecPrinterConfigDlg) SpecPrinterConfigDlg->exec();
    });
    // Not modal: the hardware dialog stays open beside the manager, as its child.
    nodes.setOpener(settings::ConfigNode::MarkerHardware,
                    [](int) { labels::showMarkerHardware(PrgConfigDialog); });
    // No job counts as not modified, so there is nothing to save in that case.
    PrgConfigDialog->resetJob.modified = [] { return CurrentJob && !CurrentJob->Saved(); };
    PrgConfigDialog->resetJob.save = [] { callHook(mainWindowHooks().saveJob); };
    PrgConfigDialog->closeProgram = [] { callHook(mainWindowHooks().closeWindow); };
}

// PrgConfigDialog stands for the whole set: if it exists, nothing is created. Without a main
// window the call does nothing and can be repeated later, which is why callers still test the
// pointer they need.
void ensureOptionsDialogs() {
    QWidget* mainWindow = callHook(mainWindowHooks().window);
    if (!PrgConfigDialog && mainWindow) createOptionsDialogs(mainWindow);
}

// Clears the pointers without deleting the dialogs. Afterwards ensureOptionsDialogs builds a new
// set, so this belongs to the end of the main window that is their parent. A dialog added to
// createOptionsDialogs needs its line here too, or its pointer outlives it.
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
    GravParaWin = nullptr;
    StandardWin = nullptr;
}

// Can run before the dialogs exist or after they are forgotten, so each pointer is tested
// separately. A dialog missing from this list would keep its old texts after a change of language.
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
    if (GravParaWin) GravParaWin->ApplyLanguageTexts();
    if (StandardWin) StandardWin->ApplyLanguageTexts();
}

void Konfirguration1Click() {
    ensureOptionsDialogs();
    if (!PrgConfigDialog) return;
    PrgConfigDialog->Execute();
    // Repaints however the manager was left, because dialogs opened from its nodes may have
    // changed settings meanwhile.
    repaint();
}

void Anzeige1Click() {
    ensureOptionsDialogs();
    // The right is asked for only once the dialog is known to exist; the handlers below keep the
    // same order.
    if (DisplaySetupWin && settings::requireRight(settings::UserRight::DisplayOptions))
        DisplaySetupWin->exec();
}

void GridTBXItemClick() {
    ensureOptionsDialogs();
    if (EditOptWin && settings::requireRight(settings::UserRight::Editor)) EditOptWin->exec();
}

void PlateSettingsMenuItemClick() {
    ensureOptionsDialogs();
    if (!PlateDialog || !settings::requireRight(settings::UserRight::PlateOptions)) return;
    PlateDialog->Execute();
    // Not tied to OK: the surface is repainted after a cancelled dialog as well.
    repaint();
}

void LaserParameterItemClick() {
    ensureOptionsDialogs();
    if (Laserparameter) Laserparameter->exec();
}

void ObjPropertiesTBXItemClick() {
    ensureOptionsDialogs();
    // CurrentSelection may be null, and is tested here before its count is read below.
    if (!GravPropWin || !CurrentSelection) return;
    if (!settings::requireRight(settings::UserRight::EngraveProperties)) return;
    // With nothing selected, the user gets an error message instead of a dialog without an object
    // to work on.
    if (CurrentSelection->SelectedObjectCount() == 0) {
        platform::prompts().message(GetLanguageText(kTextNothingSelected),
                                    GetLanguageText(settings::kTextCaptionError), platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        return;
    }
    GravPropWin->exec();
}

void EngraveParamterTXBItemClick() {
    ensureOptionsDialogs();
    if (GravParaWin) GravParaWin->exec();
}

void ObjectSettingsClick() {
    ensureOptionsDialogs();
    if (StandardWin && settings::requireRight(settings::UserRight::Objects)) StandardWin->exec();
}

// The result tells whether the job's output device has a setup dialog here, not whether the user
// confirmed it: devices 0 and 1 give true even after Cancel. No job, or another device number,
// gives false and opens nothing.
bool OutputSetupClick() {
    if (!CurrentJob) return false;
    ensureOptionsDialogs();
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
