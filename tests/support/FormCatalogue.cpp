#include "support/FormCatalogue.h"

#include <QPlainTextEdit>

#include "import/ImportFilter.h"
#include "labels/AutoJobManualDlg.h"
#include "labels/AutoJobProcessDlg.h"
#include "labels/AutoJobSerialDlg.h"
#include "labels/DimensioningDlg.h"
#include "labels/Globals.h"
#include "labels/HelpDocCenter.h"
#include "labels/JobEditorDlg.h"
#include "labels/KT2Dialogs.h"
#include "labels/MarkerHardwareDialog.h"
#include "labels/MarkerSetupDialog.h"
#include "labels/ProjectDlg.h"
#include "labels/ReadScanDlg.h"
#include "labels/StartBMPDlg.h"
#include "labels/ValentinPropertyDlg.h"
#include "printing/CABExtras.h"
#include "printing/PrintJobInfoWin.h"
#include "printing/PrintOrderDlg.h"
#include "printing/PrinterXYOffsetDlg.h"
#include "printing/Printer_Test.h"
#include "printing/PrintingDialog.h"
#include "printing/SpecPrinterConfigDlg.h"
#include "settings/DisplaySetupWin.h"
#include "settings/EditOptWin.h"
#include "settings/EngraverSetupDialog.h"
#include "settings/FolderPropertyDialog.h"
#include "settings/GGISPropertyDialog.h"
#include "settings/Globals.h"
#include "settings/GravParaWin.h"
#include "settings/GravPropWin.h"
#include "settings/Laserparameter.h"
#include "settings/MachinePropertyDialog.h"
#include "settings/PrgConfigDialog.h"
#include "settings/ProgramOption.h"
#include "settings/SelectUserWin.h"
#include "settings/StandardWin.h"
#include "settings/UserData.h"
#include "settings/UsrManWin.h"
#include "texttable/AutoNoDialog.h"
#include "texttable/CharOverviewDlg.h"
#include "texttable/ComTxtImDlg.h"
#include "texttable/ConvertTextDialog.h"
#include "texttable/GlobalCounterPropDlg.h"
#include "texttable/GlobalCounterPropLogic.h"
#include "texttable/ModuleEditorDlg.h"
#include "texttable/SelAsciiDlg.h"
#include "texttable/SelectLayoutOrder.h"
#include "texttable/SheetPropDlg.h"
#include "texttable/SysVarConfigDlg.h"
#include "texttable/TextBorderDialog.h"
#include "ui/AboutDlg.h"
#include "ui/AlignmentDlg.h"
#include "ui/AusrichtungDialog.h"
#include "ui/CounterPrintPanel.h"
#include "ui/CreateStamp.h"
#include "ui/DepthWindow.h"
#include "ui/DrillWizard.h"
#include "ui/DxfSpoolWin.h"
#include "ui/ExtOpenDialog.h"
#include "ui/ExtendedTextEditWin.h"
#include "ui/FullScreenPreview.h"
#include "ui/Globals.h"
#include "ui/ImportFilterDialog.h"
#include "ui/JobTransferWin.h"
#include "ui/KT2Panel.h"
#include "ui/LanguagePropertyDialog.h"
#include "ui/LaserSpoolerWin.h"
#include "ui/LayoutDatabaseDialog.h"
#include "ui/LayoutWizard.h"
#include "ui/MainWindow.h"
#include "ui/MatrixPreviewWin.h"
#include "ui/MatrixToolbar.h"
#include "ui/MultiTextGrid.h"
#include "ui/NewDialog.h"
#include "ui/ObjectListWindow.h"
#include "ui/ObjektSettings.h"
#include "ui/OpenTemplateDlg.h"
#include "ui/OptimizeCurveDlg.h"
#include "ui/OutputDlg.h"
#include "ui/PlateDefErrorList.h"
#include "ui/PlateDialog.h"
#include "ui/PrintPanel.h"
#include "ui/PrinterLayoutDef.h"
#include "ui/PrinterScriptEditorDlg.h"
#include "ui/RasterOutputDlg.h"
#include "ui/ReadTextDataDlg.h"
#include "ui/RunTimeWin.h"
#include "ui/ScaleWizard.h"
#include "ui/SendForm.h"
#include "ui/SendProgressWin.h"
#include "ui/SignPasswordDialog.h"
#include "ui/SpellCheck.h"
#include "ui/SplitPlateWin.h"
#include "ui/SymbolWizard.h"
#include "ui/TextAnKreis.h"
#include "ui/TextEdit.h"
#include "ui/TextEntryDialog.h"
#include "ui/TextTableDialogs.h"
#include "ui/TextTablePanel.h"
#include "ui/VTextEingabe.h"
#include "ui/ZintModuleSettings.h"

namespace uitest {

namespace {

using namespace labels;
using namespace ui;

template <typename Form> FormFactory lasting(const char* name) {
    return {name, FormLife::Lasting, [](QWidget* p) -> QWidget* { return new Form(p); }};
}
template <typename Form> FormFactory eachShowing(const char* name) {
    return {name, FormLife::EachShowing, [](QWidget* p) -> QWidget* { return new Form(p); }};
}

std::vector<FormFactory> makeFactories() {
    return {
        {"TForm1", FormLife::Lasting, [](QWidget*) -> QWidget* { return Form1; }},
        lasting<TLanguagePropertyDialog>("TLanguagePropertyDialog"),
        {"TSelectUserWin", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new TSelectUserWin(UserData, p); }},
        lasting<TSendProgressWin>("TSendProgressWin"),
        lasting<TTexteingabe>("TTexteingabe"),
        lasting<TLumetraMultiText>("TLumetraMultiText"),
        lasting<TNewDialog>("TNewDialog"),
        {"TObjektSettings", FormLife::Lasting, [](QWidget*) -> QWidget* { return ObjektSettings; }},
        lasting<TTextEdit>("TTextEdit"),
        lasting<TTextAnKreis>("TTextAnKreis"),
        lasting<TStandardWin>("TStandardWin"),
        eachShowing<TSelAsciiPanel>("TSelAsciiPanel"),
        lasting<TPrintingDialog>("TPrintingDialog"),
        lasting<TPlateDialog>("TPlateDialog"),
        lasting<TRotatePlateWin>("TRotatePlateWin"),
        lasting<TAlignmentDlg>("TAlignmentDlg"),
        lasting<TLayoAs>("TLayoAs"),
        lasting<TDisplaySetupWin>("TDisplaySetupWin"),
        lasting<TGravPropWin>("TGravPropWin"),
        lasting<TGravParaWin>("TGravParaWin"),
        lasting<TEditOptWin>("TEditOptWin"),
        lasting<TFolderPropertyDialog>("TFolderPropertyDialog"),
        lasting<TSymbolWizWin>("TSymbolWizWin"),
        eachShowing<MatrixPreviewWin>("MatrixPreviewWin"),
        {"TFullScreenPreview", FormLife::EachShowing,
         [](QWidget* p) -> QWidget* { return new TFullScreenPreview([] {}, p); }},
        lasting<TSplitPlateWin>("TSplitPlateWin"),
        lasting<TAboutDlg>("TAboutDlg"),
        lasting<TFontsMissingWin>("TFontsMissingWin"),
        lasting<TScalWizWin>("TScalWizWin"),
        {"TImportFilterDialog", FormLife::EachShowing,
         [](QWidget* p) -> QWidget* {
             static import::ImportFilter filter;
             return new TImportFilterDialog(filter, p);
         }},
        lasting<TAusrichtungDialog>("TAusrichtungDialog"),
        lasting<TVTextEingabe>("TVTextEingabe"),
        lasting<TAutoNoDialog>("TAutoNoDialog"),
        lasting<TPrintJobInfoWin>("TPrintJobInfoWin"),
        lasting<TDepthWindow>("TDepthWindow"),
        eachShowing<TExtOpenDialog>("TExtOpenDialog"),
        eachShowing<TSymbolOpenDialogForm>("TSymbolOpenDialogForm"),
        lasting<TRunTimeWin>("TRunTimeWin"),
        lasting<TExtendedTextEditWin>("TExtendedTextEditWin"),
        lasting<TDrillWizard>("TDrillWizard"),
        {"TUsrManWin", FormLife::Lasting, [](QWidget* p) -> QWidget* { return new TUsrManWin(UserData, p); }},
        lasting<TPrgConfigDialog>("TPrgConfigDialog"),
        lasting<TMachinePropertyDialog>("TMachinePropertyDialog"),
        lasting<TPrinterLayoutDef>("TPrinterLayoutDef"),
        lasting<TConvertTextDialog>("TConvertTextDialog"),
        lasting<TCABExtras>("TCABExtras"),
        lasting<TPlateDefErrorList>("TPlateDefErrorList"),
        lasting<TSpecPrinterConfigDlg>("TSpecPrinterConfigDlg"),
        lasting<TSelectLayoutOrder>("TSelectLayoutOrder"),
        lasting<TSysVarConfigDlg>("TSysVarConfigDlg"),
        lasting<TEngraverSetupDialog>("TEngraverSetupDialog"),
        lasting<TLayoutDatabaseDialog>("TLayoutDatabaseDialog"),
        {"TOptimizeCurveDlg", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new TOptimizeCurveDlg(optimizeCurveLogic(), p); }},
        lasting<TSignPasswordDialog>("TSignPasswordDialog"),
        lasting<TCMDLineImportDialog>("TCMDLineImportDialog"),
        lasting<TPrinterXYOffsetDlg>("TPrinterXYOffsetDlg"),
        lasting<TOpenTemplateDlg>("TOpenTemplateDlg"),
        lasting<TZintModuleSettings>("TZintModuleSettings"),
        lasting<TGGISPropertyDialog>("TGGISPropertyDialog"),
        lasting<TLaserparameter>("TLaserparameter"),
        // Forms of the main window's panels and commands.
        lasting<TPrintPanel>("TPrintPanel"),
        lasting<TKT2Panel>("TKT2Panel"),
        lasting<TCounterPrintPanel>("TCounterPrintPanel"),
        lasting<TextTablePanel>("TextTablePanel"),
        {"TMatrixToolbar", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new TMatrixToolbar([] {}, p); }},
        {"TOutputDlg", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new TOutputDlg(Form1 ? Form1->PrintPanel : nullptr, p); }},
        eachShowing<TSendForm>("TSendForm"),
        lasting<TModuleEditorDlg>("TModuleEditorDlg"),
        {"TGlobalCounterPropDlg", FormLife::Lasting,
         [](QWidget* p) -> QWidget* {
             TProgramOption* o = ProgramOptions;
             auto logic = std::make_unique<texttable::GlobalCounterPropLogic>(
                 o->GlobalCounters, o->GlobalCounterIndex, o->GlobalCounterFiles(), [] { return true; });
             return new TGlobalCounterPropDlg(std::move(logic), p);
         }},
        lasting<TPrinter_Test>("TPrinter_Test"),
        lasting<TTextBorderDialog>("TTextBorderDialog"),
        lasting<TReadTextDataDlg>("TReadTextDataDlg"),
        lasting<CleanUpSeparatorDialog>("CleanUpSeparatorDialog"),
        lasting<SearchReplaceDialog>("SearchReplaceDialog"),
        {"TCreateStamp", FormLife::EachShowing,
         [](QWidget* p) -> QWidget* { return new TCreateStamp([] {}, p); }},
        lasting<TSheetPropDlg>("TSheetPropDlg"),
        lasting<TPrintOrderDlg>("TPrintOrderDlg"),
        {"TRasterOutputDlg", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new TRasterOutputDlg([] {}, p); }},
        eachShowing<TComTxtImDlg>("TComTxtImDlg"),
        eachShowing<TClipboardDlg>("TClipboardDlg"),
        lasting<TCharOverviewDlg>("TCharOverviewDlg"),
        lasting<TSpoolmanager>("TSpoolmanager"),
        {"TLaserSpooler", FormLife::EachShowing,
         [](QWidget* p) -> QWidget* { return new TLaserSpooler(QString(), p); }},
        lasting<TDebugFenster>("TDebugFenster"),
        {"SpellCheckDialog", FormLife::EachShowing,
         [](QWidget* p) -> QWidget* {
             auto* memo = new QPlainTextEdit(p);
             memo->hide();
             return new SpellCheckDialog(spellChecker(), memo, p);
         }},
        // Label printing, markers and unattended production.
        lasting<TPrinterScriptEditorDlg>("TPrinterScriptEditorDlg"),
        lasting<TAutoJobSerialDlg>("TAutoJobSerialDlg"),
        lasting<TAutoJobManualDlg>("TAutoJobManualDlg"),
        lasting<TReadScanDlg>("TReadScanDlg"),
        lasting<TAutoJobProcessDlg>("TAutoJobProcessDlg"),
        lasting<TAutoJobPropDlg>("TAutoJobPropDlg"),
        lasting<TStartBMPDlg>("TStartBMPDlg"),
        lasting<TDimensioningDlg>("TDimensioningDlg"),
        {"TMarkerSetupDialog", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new TMarkerSetupDialog(*MarkerDevice, p); }},
        {"TMarkerHardwareDialog", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new TMarkerHardwareDialog(*MarkerDevice, p); }},
        {"TMarkerCalibrateDialog", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new TMarkerCalibrateDialog(*MarkerDevice, p); }},
        lasting<TMarkerPrintSettingsDialog>("TMarkerPrintSettingsDialog"),
        lasting<TProjectDlg>("TProjectDlg"),
        lasting<TJobEditorDlg>("TJobEditorDlg"),
        {"THelpDocCenter", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new THelpDocCenter([] { return QString(); }, p); }},
        lasting<TValentinPropertyDlg>("TValentinPropertyDlg"),
        lasting<TKT2TestDlg>("TKT2TestDlg"),
        lasting<TKT2ConfigDlg>("TKT2ConfigDlg"),
    };
}

} // namespace

const std::vector<FormFactory>& formFactories() {
    static const std::vector<FormFactory> factories = makeFactories();
    return factories;
}

const std::set<std::string>& formParts() {
    static const std::set<std::string> parts = {
        // Drawing areas and previews inside a form.
        "PaintBox",
        "PreviewBox",
        "OffsetPreview",
        "DrawingSurface",
        "FontPreviewBox",
        "CaptionStrip",
        // Lists and edits that show fonts or user data.
        "FontPreviewCombo",
        "FontComboBox",
        "FontListBox",
        "TCustomUnicodeEdit",
        "HexGridView",
        "LabelGridView",
        // Controls of the platform that show the caption their form gives them.
        "TGroupLabel",
        "CommandLabel",
        // The pages of the printer-script editor.
        "PrinterScriptToolsPage",
        "PrinterScriptLineButtons",
        "PrinterScriptSetsPage",
        "PrinterScriptJobPage",
    };
    return parts;
}

} // namespace uitest
