/*
 * Holds an ordered list of named routines that put new language texts on the program's forms, and
 * runs them one after another. A routine searches the application's existing widgets for its form
 * type and calls the form's text method, so forms need not register anywhere. Dialogs built anew
 * for a showing have an entry without a routine, which the run passes over. The spelling language
 * is spread to the text editors through the same widget search. The many form headers are needed
 * because the search casts to the complete form types.
 */
#include "ui/FormRecaption.h"

#include <QApplication>
#include <QWidget>

#include "labels/AutoJobManualDlg.h"
#include "labels/AutoJobProcessDlg.h"
#include "labels/AutoJobSerialDlg.h"
#include "labels/DimensioningDlg.h"
#include "labels/HelpDocCenter.h"
#include "labels/JobEditorDlg.h"
#include "labels/KT2Dialogs.h"
#include "labels/MarkerHardwareDialog.h"
#include "labels/MarkerSetupDialog.h"
#include "labels/ProjectDlg.h"
#include "labels/ReadScanDlg.h"
#include "labels/StartBMPDlg.h"
#include "labels/ValentinPropertyDlg.h"
#include "language/MessageTexts.h"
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
#include "settings/GravParaWin.h"
#include "settings/GravPropWin.h"
#include "settings/Laserparameter.h"
#include "settings/MachinePropertyDialog.h"
#include "settings/PrgConfigDialog.h"
#include "settings/SelectUserWin.h"
#include "settings/StandardWin.h"
#include "settings/UsrManWin.h"
#include "texttable/AutoNoDialog.h"
#include "texttable/CharOverviewDlg.h"
#include "texttable/ComTxtImDlg.h"
#include "texttable/ConvertTextDialog.h"
#include "texttable/GlobalCounterPropDlg.h"
#include "texttable/ModuleEditorDlg.h"
#include "texttable/SelectLayoutOrder.h"
#include "texttable/SheetPropDlg.h"
#include "texttable/SysVarConfigDlg.h"
#include "texttable/TextBorderDialog.h"
#include "ui/AboutDlg.h"
#include "ui/AlignmentDlg.h"
#include "ui/AusrichtungDialog.h"
#include "ui/DepthWindow.h"
#include "ui/DrillWizard.h"
#include "ui/DxfSpoolWin.h"
#include "ui/ExtendedTextEditWin.h"
#include "ui/Globals.h"
#include "ui/JobTransferWin.h"
#include "ui/LanguagePropertyDialog.h"
#include "ui/LayoutDatabaseDialog.h"
#include "ui/LayoutWizard.h"
#include "ui/MainWindow.h"
#include "ui/MultiTextGrid.h"
#include "ui/NewDialog.h"
#include "ui/ObjectListWindow.h"
#include "ui/ObjektSettings.h"
#include "ui/OpenTemplateDlg.h"
#include "ui/OptimizeCurveDlg.h"
#include "ui/OutputDlg.h"
#include "ui/PlateDefErrorList.h"
#include "ui/PlateDialog.h"
#include "ui/PrinterLayoutDef.h"
#include "ui/PrinterScriptEditorDlg.h"
#include "ui/RasterOutputDlg.h"
#include "ui/ReadTextDataDlg.h"
#include "ui/RunTimeWin.h"
#include "ui/ScaleWizard.h"
#include "ui/SendProgressWin.h"
#include "ui/SignPasswordDialog.h"
#include "ui/SpellCheck.h"
#include "ui/SplitPlateWin.h"
#include "ui/SymbolWizard.h"
#include "ui/TextAnKreis.h"
#include "ui/TextEdit.h"
#include "ui/TextEntryDialog.h"
#include "ui/TextTableDialogs.h"
#include "ui/VTextEingabe.h"
#include "ui/ZintModuleSettings.h"

namespace ui {

namespace {

// Forms live as long as their owner decides (some for the whole run, some
// while open): the routine finds every one of its kind among the widgets.
template <typename Form, typename Routine> void forEachForm(Routine routine) {
    // allWidgets() includes hidden widgets, so a form that is closed but still alive is reached as
    // well. The list is taken once before the loop: a routine must not destroy other widgets, or a
    // later pointer would dangle, and widgets it creates are not visited. The cast also matches
    // classes derived from Form, and it works for forms without their own Q_OBJECT. If no such
    // form exists, nothing happens.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* form = dynamic_cast<Form*>(w)) routine(*form);
}

// Form must have an ApplyLanguageTexts() that can be called without arguments, otherwise the entry
// does not compile. The name is not checked against the type: the template argument alone decides
// which widgets are found, so both have to be changed together when an entry is copied.
template <typename Form> RecaptionRoutine routine(const char* name) {
    // The search sits inside the lambda, so it sees the widgets that exist when the routine runs,
    // not those present when the list was built.
    return {name, [] { forEachForm<Form>([](Form& f) { f.ApplyLanguageTexts(); }); }};
}

// The empty run member marks a form that has nothing to update between showings. TLaserSpooler is
// one: showLaserSpooler() creates it on the stack, and its constructor already fetches the texts.
// TTextBorderDialog is the opposite case, as its single object lives on after closing and needs a
// real routine.
RecaptionRoutine madeForEachShowing(const char* name) {
    return {name, {}};
}

// The order here is the order of execution. LoadMessageTexts stands among the forms, so the
// entries above it run before the message texts are loaded and those below it afterwards; keep
// this in mind when moving a form that uses them. TOptimizeCurveDlg has its own lambda because its
// method is called ApplyLanguage(). A new long-lived form needs its header included above and an
// entry here, or it keeps its old texts after a language change.
std::vector<RecaptionRoutine> makeRoutines() {
    return {
        routine<TForm1>("TForm1"),
        routine<TTexteingabe>("TTexteingabe"),
        routine<TTextEdit>("TTextEdit"),
        routine<TTextAnKreis>("TTextAnKreis"),
        routine<TStandardWin>("TStandardWin"),
        routine<TSendProgressWin>("TSendProgressWin"),
        madeForEachShowing("TSelAsciiDlg"),
        routine<TPrintingDialog>("TPrintingDialog"),
        routine<TPlateDialog>("TPlateDialog"),
        routine<TObjektSettings>("TObjektSettings"),
        routine<TAlignmentDlg>("TAlignmentDlg"),
        routine<TLayoAs>("TLayoAs"),
        routine<TDisplaySetupWin>("TDisplaySetupWin"),
        routine<TGravPropWin>("TGravPropWin"),
        routine<TGravParaWin>("TGravParaWin"),
        routine<TEditOptWin>("TEditOptWin"),
        routine<TNewDialog>("TNewDialog"),
        routine<TFolderPropertyDialog>("TFolderPropertyDialog"),
        {"LoadMessageTexts", LoadMessageTexts},
        routine<TSymbolWizWin>("TSymbolWizWin"),
        madeForEachShowing("TMtxPreWin"),
        madeForEachShowing("TFullScreenPreview"),
        routine<TRotatePlateWin>("TRotatePlateWin"),
        routine<TSplitPlateWin>("TSplitPlateWin"),
        routine<TAboutDlg>("TAboutDlg"),
        routine<TScalWizWin>("TScalWizWin"),
        madeForEachShowing("TImportFilter"),
        routine<TAusrichtungDialog>("TAusrichtungDialog"),
        routine<TVTextEingabe>("TVTextEingabe"),
        routine<TAutoNoDialog>("TAutoNoDialog"),
        routine<TPrintJobInfoWin>("TPrintJobInfoWin"),
        routine<TDepthWindow>("TDepthWindow"),
        routine<TFontsMissingWin>("TFontsMissingWin"),
        // The open and folder dialogs and their panels are made for each showing.
        madeForEachShowing("TSymbolOpenDialogForm"),
        routine<TRunTimeWin>("TRunTimeWin"),
        routine<TSelectUserWin>("TSelectUserWin"),
        routine<TExtendedTextEditWin>("TExtendedTextEditWin"),
        routine<TDrillWizard>("TDrillWizard"),
        routine<TUsrManWin>("TUsrManWin"),
        routine<TPrgConfigDialog>("TPrgConfigDialog"),
        routine<TLanguagePropertyDialog>("TLanguagePropertyDialog"),
        routine<TMachinePropertyDialog>("TMachinePropertyDialog"),
        routine<TPrinterLayoutDef>("TPrinterLayoutDef"),
        routine<TConvertTextDialog>("TConvertTextDialog"),
        routine<TCABExtras>("TCABExtras"),
        routine<TPlateDefErrorList>("TPlateDefErrorList"),
        routine<TSpecPrinterConfigDlg>("TSpecPrinterConfigDlg"),
        routine<TSelectLayoutOrder>("TSelectLayoutOrder"),
        routine<TSysVarConfigDlg>("TSysVarConfigDlg"),
        routine<TEngraverSetupDialog>("TEngraverSetupDialog"),
        routine<TMarkerSetupDialog>("TMarkerSetupDialog"),
        routine<TMarkerHardwareDialog>("TMarkerHardwareDialog"),
        // The marker, auto-job and start-picture windows, with texts of our own block.
        routine<TMarkerCalibrateDialog>("TMarkerCalibrateDialog"),
        routine<TMarkerPrintSettingsDialog>("TMarkerPrintSettingsDialog"),
        routine<labels::TAutoJobSerialDlg>("TAutoJobSerialDlg"),
        routine<labels::TAutoJobProcessDlg>("TAutoJobProcessDlg"),
        routine<labels::TAutoJobPropDlg>("TAutoJobPropDlg"),
        routine<labels::TAutoJobManualDlg>("TAutoJobManualDlg"),
        routine<labels::TReadScanDlg>("TReadScanDlg"),
        routine<labels::TJobEditorDlg>("TJobEditorDlg"),
        routine<labels::TStartBMPDlg>("TStartBMPDlg"),
        routine<TLayoutDatabaseDialog>("TLayoutDatabaseDialog"),
        {"TOptimizeCurveDlg", [] { forEachForm<TOptimizeCurveDlg>([](auto& f) { f.ApplyLanguage(); }); }},
        routine<TSignPasswordDialog>("TSignPasswordDialog"),
        routine<TCMDLineImportDialog>("TCMDLineImportDialog"),
        routine<TPrinterXYOffsetDlg>("TPrinterXYOffsetDlg"),
        routine<TOpenTemplateDlg>("TOpenTemplateDlg"),
        routine<TZintModuleSettings>("TZintModuleSettings"),
        // Not in the fixed order: dialogs that look their own texts up.
        routine<TGGISPropertyDialog>("TGGISPropertyDialog"),
        routine<TLaserparameter>("TLaserparameter"),
        // Forms that had no texts by number, with texts of our own block.
        routine<TOutputDlg>("TOutputDlg"),
        madeForEachShowing("TSendForm"),
        routine<TModuleEditorDlg>("TModuleEditorDlg"),
        routine<TGlobalCounterPropDlg>("TGlobalCounterPropDlg"),
        routine<TPrinter_Test>("TPrinter_Test"),
        routine<TTextBorderDialog>("TTextBorderDialog"),
        routine<TReadTextDataDlg>("TReadTextDataDlg"),
        routine<SearchReplaceDialog>("SearchReplaceDialog"),
        routine<CleanUpSeparatorDialog>("CleanUpSeparatorDialog"),
        madeForEachShowing("TCreateStamp"),
        routine<TSheetPropDlg>("TSheetPropDlg"),
        routine<TPrintOrderDlg>("TPrintOrderDlg"),
        routine<TRasterOutputDlg>("TRasterOutputDlg"),
        madeForEachShowing("TComTxtImDlg"),
        madeForEachShowing("TClipboardDlg"),
        routine<TCharOverviewDlg>("TCharOverviewDlg"),
        routine<TSpoolmanager>("TSpoolmanager"),
        madeForEachShowing("TLaserSpooler"),
        routine<TDebugFenster>("TDebugFenster"),
        routine<TLumetraMultiText>("TLumetraMultiText"),
        madeForEachShowing("SpellCheckDialog"),
        // Label-printer and production windows, with texts of our own block.
        routine<labels::TKT2TestDlg>("TKT2TestDlg"),
        routine<labels::TKT2ConfigDlg>("TKT2ConfigDlg"),
        routine<labels::TValentinPropertyDlg>("TValentinPropertyDlg"),
        routine<labels::THelpDocCenter>("THelpDocCenter"),
        routine<TProjectDlg>("TProjectDlg"),
        routine<TDimensioningDlg>("TDimensioningDlg"),
        routine<TPrinterScriptEditorDlg>("TPrinterScriptEditorDlg"),
    };
}

} // namespace

// The list is built on the first call and stays the same object until the program ends, so callers
// may keep the reference. Building it touches no widget, which allows a call before any form
// exists.
const std::vector<RecaptionRoutine>& recaptionRoutines() {
    static const std::vector<RecaptionRoutine> routines = makeRoutines();
    return routines;
}

// Call this on the GUI thread, since the routines change widgets directly. The new language has to
// be in place beforehand, because the forms fetch their texts during this call.
void recaptionForms() {
    // Testing run is required: calling an empty std::function would throw, and the entries from
    // madeForEachShowing() are empty.
    for (const RecaptionRoutine& r : recaptionRoutines())
        if (r.run) r.run();
}

// The value is stored first and then copied into the editors that exist at this moment. An editor
// created later is not reached by this call.
void setSpellUiLanguage(TSpellLanguageType language) {
    storeSpellUiLanguage(language);
    // This form is reached through its global pointer, which may still be null; the other two
    // kinds can have several instances and are searched for.
    if (Texteingabe) Texteingabe->AddictSpell.UILanguage = language;
    forEachForm<TTextEdit>([language](TTextEdit& f) { f.AddictSpell.UILanguage = language; });
    forEachForm<TVTextEingabe>([language](TVTextEingabe& f) { f.AddictSpell.UILanguage = language; });
}

} // namespace ui
