/*
 * Keeps one ordered list of named routines; a typical one searches the application's widgets for
 * the living windows of one class and has them take their captions again. The list is made at the
 * first call of recaptionRoutines and kept for the run, and recaptionForms walks it from front to
 * back, passing over entries without a routine. Forms do not register themselves: a form is found
 * because it exists when the search runs, so one made later must take its texts on its own. The
 * same search lets setSpellUiLanguage reach the open text editors.
 */
#include "ui/mainwindow/FormRecaption.h"

#include <QApplication>
#include <QWidget>
#include <typeinfo>
#include <unordered_map>

#include "production/autojobs/AutoJobManualDlg.h"
#include "production/autojobs/AutoJobProcessDlg.h"
#include "production/autojobs/AutoJobSerialDlg.h"
#include "production/DimensioningDlg.h"
#include "production/HelpDocCenter.h"
#include "production/autojobs/JobEditorDlg.h"
#include "production/KT2Dialogs.h"
#include "production/MarkerHardwareDialog.h"
#include "production/MarkerSetupDialog.h"
#include "production/ProjectDlg.h"
#include "production/autojobs/ReadScanDlg.h"
#include "production/StartBMPDlg.h"
#include "production/ValentinPropertyDlg.h"
#include "language/MessageTexts.h"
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
#include "settings/machines/GravParaWin.h"
#include "settings/machines/GravPropWin.h"
#include "settings/machines/Laserparameter.h"
#include "settings/machines/MachinePropertyDialog.h"
#include "settings/dialogs/PrgConfigDialog.h"
#include "settings/dialogs/SelectUserWin.h"
#include "settings/dialogs/StandardWin.h"
#include "settings/dialogs/UsrManWin.h"
#include "texttable/dialogs/AutoNoDialog.h"
#include "texttable/dialogs/CharOverviewDlg.h"
#include "texttable/dialogs/ComTxtImDlg.h"
#include "texttable/dialogs/ConvertTextDialog.h"
#include "texttable/dialogs/GlobalCounterPropDlg.h"
#include "texttable/dialogs/ModuleEditorDlg.h"
#include "texttable/dialogs/SelectLayoutOrder.h"
#include "texttable/dialogs/SheetPropDlg.h"
#include "texttable/dialogs/SysVarConfigDlg.h"
#include "texttable/dialogs/TextBorderDialog.h"
#include "ui/options/AboutDlg.h"
#include "ui/surface/AlignmentDlg.h"
#include "ui/surface/AusrichtungDialog.h"
#include "ui/surface/DepthWindow.h"
#include "ui/wizards/DrillWizard.h"
#include "ui/spool/DxfSpoolWin.h"
#include "ui/text/ExtendedTextEditWin.h"
#include "ui/common/Globals.h"
#include "ui/spool/JobTransferWin.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/plate/LayoutDatabaseDialog.h"
#include "ui/wizards/LayoutWizard.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/text/MultiTextGrid.h"
#include "ui/plate/NewDialog.h"
#include "ui/surface/ObjectListWindow.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/plate/OpenTemplateDlg.h"
#include "ui/surface/OptimizeCurveDlg.h"
#include "ui/output/FullScreenPreview.h"
#include "ui/output/OutputDlg.h"
#include "ui/output/PlateDefErrorList.h"
#include "ui/plate/PlateDialog.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/spool/PrinterScriptEditorDlg.h"
#include "ui/output/RasterOutputDlg.h"
#include "ui/text/ReadTextDataDlg.h"
#include "ui/output/RunTimeWin.h"
#include "ui/wizards/ScaleWizard.h"
#include "ui/output/SendProgressWin.h"
#include "ui/options/SignPasswordDialog.h"
#include "ui/surface/SpellCheck.h"
#include "ui/plate/SplitPlateWin.h"
#include "ui/wizards/SymbolWizard.h"
#include "ui/text/TextAnKreis.h"
#include "ui/text/TextEdit.h"
#include "ui/text/TextEntryDialog.h"
#include "ui/text/TextTableDialogs.h"
#include "ui/text/VTextEingabe.h"
#include "ui/rollup/ZintModuleSettings.h"

namespace ui {

namespace {

// Forms live as long as their owner decides (some for the whole run, some
// while open): the routine finds every one of its kind among the widgets.
template <typename Form, typename Routine> void forEachForm(Routine routine) {
    // Every widget of one class gives the same answer: the cast, slow for a
    // class that is no form, is tried once per class instead of once per widget.
    std::unordered_map<const std::type_info*, bool> ofKind;
    // allWidgets also returns hidden widgets and child widgets, so a form that exists but is not
    // shown gets its captions too. The list is a copy taken before the first call: a routine may
    // make widgets without disturbing the loop, but it must not delete others, whose pointers
    // would still be visited.
    for (QWidget* w : QApplication::allWidgets()) {
        // typeid of the dereferenced pointer gives the widget's real class, so a class derived
        // from Form has a key of its own and is found as well. With 400 labels and 2 forms of one
        // class, two keys are inserted and two casts settle the question for all 402 widgets. If
        // one class had two type_info objects, the second address would only cost another cast,
        // not a wrong answer.
        const auto [known, fresh] = ofKind.try_emplace(&typeid(*w), false);
        // fresh is true only when the key was just inserted, so the placeholder false is replaced
        // before the next line reads it.
        if (fresh) known->second = dynamic_cast<Form*>(w) != nullptr;
        // The map holds a yes or no per class and no pointer, so each matching widget is cast once
        // more to reach its own Form part.
        if (known->second) routine(*dynamic_cast<Form*>(w));
    }
}

// The lambda holds no state: the class is fixed by the template argument and the search runs anew
// at each call, so the entry stays valid while forms come and go. Form must be a complete class
// with an ApplyLanguageTexts that takes no arguments, which is why the dialogs' headers are
// included above. The name is kept as a bare pointer and must outlive the list, as a string
// literal does.
template <typename Form> RecaptionRoutine routine(const char* name) {
    return {name, [] { forEachForm<Form>([](Form& f) { f.ApplyLanguageTexts(); }); }};
}

// The empty braces make an empty std::function, which tests false in recaptionForms and would
// throw std::bad_function_call if it were called. The entry keeps the form's name and place in the
// list without doing any work.
RecaptionRoutine madeForEachShowing(const char* name) {
    return {name, {}};
}

// The order of the entries is the order of the run, so a new form belongs where its captions are
// due. LoadMessageTexts stands in the middle: routines after it already meet the reloaded message
// texts, those before it do not. It is a plain function and runs whether or not any form exists.
// TOptimizeCurveDlg has its own lambda because its method is called ApplyLanguage. A form whose
// base class is listed too would be captioned by both entries.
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
        routine<TFullScreenPreview>("TFullScreenPreview"),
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

// The static is filled at the first call, and the language guarantees that this happens once even
// if several threads arrive together. Callers may hold on to the reference, since the list is
// const and lasts until the program ends.
const std::vector<RecaptionRoutine>& recaptionRoutines() {
    static const std::vector<RecaptionRoutine> routines = makeRoutines();
    return routines;
}

void recaptionForms() {
    // Every routine makes its own pass over all widgets, so the work grows with entries times
    // widgets; that is acceptable for a language change but not for something done often. It must
    // run on the GUI thread, as it touches widgets. A kind with no living form costs a pass and
    // changes nothing.
    for (const RecaptionRoutine& r : recaptionRoutines())
        if (r.run) r.run();
}

// The language is stored first and then pushed into the editors that exist. The text entry dialog
// is reached through its global pointer, which may be null; the two other editor classes are found
// by the search, which copes with none, one or several of them.
void setSpellUiLanguage(TSpellLanguageType language) {
    storeSpellUiLanguage(language);
    if (Texteingabe) Texteingabe->AddictSpell.UILanguage = language;
    forEachForm<TTextEdit>([language](TTextEdit& f) { f.AddictSpell.UILanguage = language; });
    forEachForm<TVTextEingabe>([language](TVTextEingabe& f) { f.AddictSpell.UILanguage = language; });
}

} // namespace ui
