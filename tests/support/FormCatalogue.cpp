/*
 * Keeps a table of the program's forms, each with a function that makes it, and can make the whole
 * set with the language switched halfway. A table entry creates nothing by itself; its function
 * runs when a caller invokes make, and reads the program's global objects at that moment.
 * makeEveryFormInIndexMode goes through the table twice: first for the lasting forms, then, after
 * the language is applied, for those made anew for each showing. The global services have to exist
 * before the forms are made. A second, separate list names the widget classes that count as parts
 * of a form.
 */
#include "support/FormCatalogue.h"

#include <QPlainTextEdit>

#include "import/ImportFilter.h"
#include "language/LanguageText.h"
#include "production/autojobs/AutoJobManualDlg.h"
#include "production/autojobs/AutoJobProcessDlg.h"
#include "production/autojobs/AutoJobSerialDlg.h"
#include "production/DimensioningDlg.h"
#include "devices/Globals.h"
#include "production/HelpDocCenter.h"
#include "production/autojobs/JobEditorDlg.h"
#include "production/KT2Dialogs.h"
#include "production/MarkerHardwareDialog.h"
#include "production/MarkerSetupDialog.h"
#include "production/ProjectDlg.h"
#include "production/autojobs/ReadScanDlg.h"
#include "production/StartBMPDlg.h"
#include "production/ValentinPropertyDlg.h"
#include "printing/dialogs/CABExtras.h"
#include "printing/dialogs/PrintJobInfoWin.h"
#include "printing/dialogs/PrintOrderDlg.h"
#include "printing/dialogs/PrinterXYOffsetDlg.h"
#include "printing/dialogs/Printer_Test.h"
#include "printing/dialogs/PrintingDialog.h"
#include "printing/dialogs/SpecPrinterConfigDlg.h"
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
#include "settings/dialogs/SelectUserWin.h"
#include "settings/dialogs/StandardWin.h"
#include "settings/UserData.h"
#include "settings/dialogs/UsrManWin.h"
#include "texttable/dialogs/AutoNoDialog.h"
#include "texttable/dialogs/CharOverviewDlg.h"
#include "texttable/dialogs/ComTxtImDlg.h"
#include "texttable/dialogs/ConvertTextDialog.h"
#include "texttable/dialogs/GlobalCounterPropDlg.h"
#include "texttable/dialogs/GlobalCounterPropLogic.h"
#include "texttable/dialogs/ModuleEditorDlg.h"
#include "texttable/dialogs/SelAsciiDlg.h"
#include "texttable/dialogs/SelectLayoutOrder.h"
#include "texttable/dialogs/SheetPropDlg.h"
#include "texttable/dialogs/SysVarConfigDlg.h"
#include "texttable/dialogs/TextBorderDialog.h"
#include "ui/options/AboutDlg.h"
#include "ui/surface/AlignmentDlg.h"
#include "ui/surface/AusrichtungDialog.h"
#include "ui/output/CounterPrintPanel.h"
#include "ui/surface/CreateStamp.h"
#include "ui/surface/DepthWindow.h"
#include "ui/wizards/DrillWizard.h"
#include "ui/spool/DxfSpoolWin.h"
#include "ui/plate/ExtOpenDialog.h"
#include "ui/text/ExtendedTextEditWin.h"
#include "ui/output/FullScreenPreview.h"
#include "ui/common/Globals.h"
#include "ui/text/ImportFilterDialog.h"
#include "ui/spool/JobTransferWin.h"
#include "ui/output/KT2Panel.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/options/OptionsDialogs.h"
#include "ui/spool/LaserSpoolerWin.h"
#include "ui/plate/LayoutDatabaseDialog.h"
#include "ui/wizards/LayoutWizard.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/output/MatrixPreviewWin.h"
#include "ui/output/MatrixToolbar.h"
#include "ui/text/MultiTextGrid.h"
#include "ui/plate/NewDialog.h"
#include "ui/surface/ObjectListWindow.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/plate/OpenTemplateDlg.h"
#include "ui/surface/OptimizeCurveDlg.h"
#include "ui/output/OutputDlg.h"
#include "ui/output/PlateDefErrorList.h"
#include "ui/plate/PlateDialog.h"
#include "ui/output/PrintPanel.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/spool/PrinterScriptEditorDlg.h"
#include "ui/output/RasterOutputDlg.h"
#include "ui/text/ReadTextDataDlg.h"
#include "ui/output/RunTimeWin.h"
#include "ui/wizards/ScaleWizard.h"
#include "ui/output/SendForm.h"
#include "ui/output/SendProgressWin.h"
#include "ui/options/SignPasswordDialog.h"
#include "ui/surface/SpellCheck.h"
#include "ui/plate/SplitPlateWin.h"
#include "ui/wizards/SymbolWizard.h"
#include "ui/text/TextAnKreis.h"
#include "ui/text/TextEdit.h"
#include "ui/text/TextEntryDialog.h"
#include "ui/text/TextTableDialogs.h"
#include "ui/text/TextTablePanel.h"
#include "ui/text/VTextEingabe.h"
#include "ui/rollup/ZintModuleSettings.h"

namespace uitest {

namespace {

using namespace labels;
using namespace ui;

// Serves forms whose constructor can be called with the parent alone; a form that needs more gets
// an entry of its own with a written-out lambda. The name is stored as a bare pointer, so it has
// to be a string literal or something that lives as long. Nothing ties the name to the type:
// lasting<TNewDialog>("TAboutDlg") would compile and file the form under the wrong name, so change
// both together.
template <typename Form> FormFactory lasting(const char* name) {
    return {name, FormLife::Lasting, [](QWidget* p) -> QWidget* { return new Form(p); }};
}
// The same factory with the other life, which moves the form to the second pass of
// makeEveryFormInIndexMode. Choosing the wrong one of the two compiles as well, but the form is
// then made on the wrong side of the language switch.
template <typename Form> FormFactory eachShowing(const char* name) {
    return {name, FormLife::EachShowing, [](QWidget* p) -> QWidget* { return new Form(p); }};
}

// The order of entries is the order of making within each pass. Names must differ, since
// makeEveryFormInIndexMode uses them as map keys and a repeated one would replace the earlier
// form. The entries for TForm1 and TObjektSettings ignore the parent and hand out the program's
// existing object, so making them twice gives the same pointer, where the others give a new form.
// The marker dialogs dereference MarkerDevice, which therefore must be set by then, while
// TOutputDlg copes with a missing Form1 by passing a null panel.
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
        {"TFullScreenPreview", FormLife::Lasting,
         [](QWidget* p) -> QWidget* { return new TFullScreenPreview([] {}, p); }},
        lasting<TSplitPlateWin>("TSplitPlateWin"),
        lasting<TAboutDlg>("TAboutDlg"),
        lasting<TFontsMissingWin>("TFontsMissingWin"),
        lasting<TScalWizWin>("TScalWizWin"),
        {"TImportFilterDialog", FormLife::EachShowing,
         [](QWidget* p) -> QWidget* {
             // Static, because the dialog outlives this call and a local filter would be gone when
             // the lambda returns. It is built on the first make and shared by all dialogs made
             // here, so state left in it by one is there for the next.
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
             // Read when the form is made, not when the table is built, so formFactories() may be
             // called before the options exist. Making this form needs them, as the pointer is
             // dereferenced right below.
             TProgramOption* o = ProgramOptions;
             // The logic works on the counters, index and files of the program's own options
             // rather than on test data. Its last argument is a callback that answers true
             // whenever it is asked.
             auto logic = std::make_unique<texttable::GlobalCounterPropLogic>(
                 o->GlobalCounters, o->GlobalCounterIndex, o->GlobalCounterFiles(), [] { return true; });
             // The move gives the logic to the dialog, so nothing here has to delete it.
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
             // The dialog needs a text edit to work on. The memo belongs to the parent, not to the
             // dialog: it stays until the parent is deleted, and each further make adds another
             // one.
             auto* memo = new QPlainTextEdit(p);
             // Qt shows child widgets along with their parent unless they were hidden explicitly,
             // so without this the memo would appear on top of the main window.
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
    // Built on the first call and kept until the program ends, so references to the list or its
    // entries stay valid and later calls return the same list.
    static const std::vector<FormFactory> factories = makeFactories();
    return factories;
}

// A lookup in this set finds exact spellings only, so a renamed widget class has to be renamed
// here too. A leading T doesn't decide where a class belongs: TCustomUnicodeEdit and TGroupLabel
// are parts, while MatrixPreviewWin and TextTablePanel are forms with a factory.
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

// The map doesn't own the forms: new ones are given the parent, and two entries are the program's
// existing windows, so a caller shouldn't delete them through it. Its order is by name, not by
// making. The language isn't switched back at the end, so whatever runs later in the same process
// starts in INDEX mode unless it sets its own.
std::map<std::string, QWidget*> makeEveryFormInIndexMode(QWidget* parent) {
    // Comes first so that what it sets up is there before any factory runs and before the language
    // is applied.
    ui::ensureOptionsDialogs();
    std::map<std::string, QWidget*> forms;
    // Made under the language in force before the switch. TStandardWin is made here, while its
    // neighbour in the table, TSelAsciiPanel, is passed over and waits for the second loop.
    for (const FormFactory& f : formFactories())
        if (f.life == FormLife::Lasting) forms[f.name] = f.make(parent);
    // Has to come before ApplyLanguage, which would otherwise run without the INDEX argument. Both
    // calls must stay between the two loops: ahead of the first one, a lasting form that reads its
    // texts only in its constructor would get INDEX texts anyway, and the check could no longer
    // tell it from one that follows a switch.
    language::setCommandLineArguments({QStringLiteral("INDEX")});
    ApplyLanguage();
    // These take their texts while being made, so they need the new language already in force.
    // Made before the switch, they would keep the old texts and look like failures, though in the
    // program they are never open across a language change.
    for (const FormFactory& f : formFactories())
        if (f.life == FormLife::EachShowing) forms[f.name] = f.make(parent);
    return forms;
}

} // namespace uitest
