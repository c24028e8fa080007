#include "ui/mainwindow/ProgramStart.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include "production/autojobs/AutoJobArchivePages.h"
#include "production/autojobs/AutoJobManualDlg.h"
#include "production/autojobs/AutoJobProcessDlg.h"
#include "production/autojobs/AutoJobSerialDlg.h"
#include "production/autojobs/JobEditorDlg.h"
#include "production/autojobs/ReadScanDlg.h"
#include "language/LanguageText.h"
#include "language/MessageTexts.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/StandardIcons.h"
#include "devices/PCXImage.h"
#include "printing/dialogs/PrintJobInfoWin.h"
#include "printing/dialogs/PrintOrderDlg.h"
#include "printing/dialogs/PrintingDialog.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/dialogs/SelectUserWin.h"
#include "settings/UserData.h"
#include "settings/dialogs/UsrManWin.h"
#include "texttable/dialogs/SelAsciiDlg.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/common/Edition.h"
#include "ui/common/FontPreviews.h"
#include "ui/common/Globals.h"
#include "ui/common/LoadedJob.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/plate/LayoutDatabaseDialog.h"
#include "ui/wizards/LayoutWizardLogic.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/text/MultiTextGrid.h"
#include "ui/plate/NewDialog.h"
#include "ui/surface/ObjectListWindow.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/output/OutputCommands.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/spool/PrinterScriptEditorDlg.h"
#include "ui/output/SendProgressWin.h"
#include "ui/text/TextEdit.h"
#include "ui/common/DialogActivation.h"
#include "ui/common/DialogPlacement.h"
#include "ui/text/TextEntryDialog.h"
#include "ui/text/TextTablePanel.h"
#include "ui/text/VTextEingabe.h"

namespace ui {

void createAutoJobWindows(TForm1* mainWindow) {
    labels::AutoJobProcessDlg = new labels::TAutoJobProcessDlg(mainWindow);
    labels::AutoJobPropDlg = new labels::TAutoJobPropDlg(mainWindow);
    labels::JobEditorDlg = new labels::TJobEditorDlg(mainWindow);
    labels::AutoJobWindowLogic::Hooks& hooks = labels::AutoJobProcessDlg->logic().hooks();
    // Closed as the program ends, the window brings back no main window that would ask again.
    hooks.showMainWindowMaximized = [] {
        if (Form1 && !ProgramClosing) Form1->showMaximized();
    };
    hooks.bringRollUpToFront = [] {
        if (ObjektSettings && ObjektSettings->isVisible()) ObjektSettings->raise();
    };
    labels::AutoJobSerialDlg = new labels::TAutoJobSerialDlg(mainWindow);
    labels::AutoJobSerialLogic::Hooks& serialHooks = labels::AutoJobSerialDlg->logic().hooks();
    serialHooks.showMainWindowMaximized = hooks.showMainWindowMaximized;
    serialHooks.bringRollUpToFront = hooks.bringRollUpToFront;
    serialHooks.repaint = [] {
        if (Form1 && Form1->Zeichenflaeche) Form1->Zeichenflaeche->Invalidate();
    };
    labels::AutoJobManualDlg = new labels::TAutoJobManualDlg(mainWindow);
    labels::AutoJobManualLogic::Hooks& manual = labels::AutoJobManualDlg->logic().hooks();
    manual.showMainWindowMaximized = hooks.showMainWindowMaximized;
    manual.bringRollUpToFront = hooks.bringRollUpToFront;
    manual.folderWatched = [] {
        return labels::AutoJobProcessDlg && labels::AutoJobProcessDlg->logic().TimerActive();
    };
    labels::ReadScanDlg = new labels::TReadScanDlg(mainWindow);
    // A printed job opened from either window's list is shown as File > Open shows a job.
    labels::printedJobShown() = [] {
        if (Form1) Form1->UpdatePlateInfo();
        ui::RefreshRollUp();
        ui::afterJobLoaded();
    };
}

void ensureAutoJobWindows() {
    if (!labels::AutoJobProcessDlg && Form1) createAutoJobWindows(Form1);
}

std::unique_ptr<TForm1> ProgramBlock(const QStringList& arguments) {
    const QString first = arguments.value(0);
    language::setCommandLineArguments(arguments);
    EditionIndex = editionOfArgument(first);
    QGuiApplication::setApplicationDisplayName(editionApplicationTitle(EditionIndex));

    printing::registerPcxFormat();
    platform::deferStandardIcons();
    auto mainWindow = std::make_unique<TForm1>();
    ui::installDialogPlacement(mainWindow.get());
    ui::installDialogActivation(mainWindow.get());

    LoadLanguageFiles();
    LoadMessageTexts();
    mainWindow->setWindowTitle(editionMainWindowCaption(EditionIndex));

    // The other forms, in their order of creation; each lives as long as the main window.
    LanguagePropertyDialog = new TLanguagePropertyDialog(mainWindow.get());
    QObject::connect(LanguagePropertyDialog, &QObject::destroyed, [] { LanguagePropertyDialog = nullptr; });
    SelectUserWin = new TSelectUserWin(UserData, mainWindow.get());
    SendProgressWin = new TSendProgressWin(mainWindow.get());
    Texteingabe = new TTexteingabe(mainWindow.get());
    LumetraMultiText = new TLumetraMultiText(mainWindow.get());
    if (ObjektSettings) CreateFontPreviews(ObjektSettings->EngravingFontList);
    NewDialog = new TNewDialog(mainWindow.get());
    // A layout taken as a new plate shows its record; what is confirmed there is a change to save.
    ui::setLayoutRecordHook([] { return Form1 && ui::showLayoutTemplateRecord(Form1); });
    // The text grid editor's "Variablen Text eingeben" opens the value editor.
    ui::TextEditServices textEdit;
    textEdit.editVariableValues = [](TQVObject& block, QWidget* parent) {
        ui::editVariableText(block, parent);
    };
    // Its text-file and clipboard buttons bring lines into the layout or, while shown, the table.
    auto tableShowsImport = [](bool imported) {
        if (imported && Form1 && Form1->TabPanel) Form1->TabPanel->model().reload();
        return imported;
    };
    textEdit.importTextFile = [tableShowsImport](QWidget* parent, int) {
        return tableShowsImport(SelAsciiDlg().ImportTextFile(parent));
    };
    textEdit.importClipboard = [tableShowsImport](QWidget* parent, int) {
        return tableShowsImport(
            SelAsciiDlg().ImportClipboardText(parent, QGuiApplication::clipboard()->text()));
    };
    ui::setTextEditServices(std::move(textEdit));
    // The print-preview menu's proof print and job information sheet.
    ui::outputRoutes().proofPrint = [] {
        if (Form1) printing::showPrintingDialog(Form1);
    };
    ui::outputRoutes().jobInfoSheet = [] {
        if (Form1) printing::showPrintJobInfoWin(Form1);
    };
    // "Auftrag erstellen" of the print-layout dialog reads its edits as they stand when OK is pressed.
    ui::TPrinterLayoutDef::orderSheet() = [](QWidget* parent) {
        QPointer<ui::TPrinterLayoutDef> layout = qobject_cast<ui::TPrinterLayoutDef*>(parent);
        printing::showPrintOrderDlg(
            parent,
            [layout] {
                printing::OrderLayoutTexts t;
                if (!layout) return t;
                t.materialWidth = layout->MaterialWidthEdit->text();
                t.materialLength = layout->MaterialLengthEdit->text();
                t.multiWidth = layout->MultiMatrixWidthEdit->text();
                t.multiLength = layout->MultiMatrixLengthEdit->text();
                t.borderLeft = layout->BorderLeftEdit->text();
                t.borderRight = layout->BorderRightEdit->text();
                t.borderTop = layout->BorderTopEdit->text();
                t.borderBottom = layout->BorderBottomEdit->text();
                t.matrixPerPageX = layout->MatrixPerPageXEdit->text();
                t.matrixPerPageY = layout->MatrixPerPageYEdit->text();
                t.rowDistance = layout->RowDistanceEdit->text();
                t.columnDistance = layout->ColDistanceEdit->text();
                t.gapX = layout->GapXEdit->text();
                t.gapY = layout->GapYEdit->text();
                return t;
            },
            [] {
                // A run that saved the job moved it to the order's folder: the info bar names the new file.
                if (Form1) Form1->UpdatePlateInfo();
            });
    };
    // The wizard's Finish opens the material layout when the options ask for it.
    ui::setMaterialLayoutHook([] {
        if (Form1) ui::EditMaterialLayout(Form1);
    });

    if (ProgramOptions->AutoJobAutoStart) {
        // Automatic job processing: the main window waits minimised.
        ensureAutoJobWindows();
        mainWindow->showMinimized();
        if (ProgramOptions->AutoJobMode == 1 && labels::AutoJobProcessDlg) labels::AutoJobProcessDlg->show();
        if (ProgramOptions->AutoJobMode == 2 && labels::AutoJobManualDlg) labels::AutoJobManualDlg->show();
        if (ProgramOptions->AutoJobMode == 3 && labels::AutoJobManualDlg)
            labels::AutoJobManualDlg->showForScanning();
        return mainWindow;
    }
    mainWindow->show();
    if (mainWindow->startAborted()) return mainWindow;
    // A name given at start names the first new plate when no such file is there yet.
    NewDialog->logic().setGivenFileName(first);
    const QString given = NewDialog->logic().givenFileName();
    if (!given.isEmpty() && QFileInfo(given).isFile()) NewDialog->logic().SpeedButton3Click();
    return mainWindow;
}

bool startPageAtStart(const QStringList& arguments) {
    return arguments.value(0).isEmpty() && ProgramOptions && ProgramOptions->NewDlg &&
           !ProgramOptions->AutoJobAutoStart && NewDialog && Form1 && !Form1->startAborted();
}

} // namespace ui
