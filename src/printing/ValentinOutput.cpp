/*
 * Sends the chosen label range to the label printer as one image job. The print layout is applied
 * and checked first, then the device page is set, and only then is the range opened and handed to
 * ValentinConverter, which works together with the shared Spooler. OutputBusy, PrintAbort and
 * ScreenFactors are global state that this run touches, and the transform is put back before
 * returning.
 */
#include "printing/ValentinOutput.h"

#include "devices/Globals.h"
#include "devices/Spooler.h"
#include "devices/ValentinConvert.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/SheetFit.h"
#include "platform/PromptService.h"
#include "printing/JobPrinter.h"
#include "printing/OutputDispatch.h"
#include "texttable/PrintRange.h"
#include "printing/PrinterOutput.h"
#include "printing/SheetLayoutRules.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

bool ValentinOutput() {
    if (!CurrentJob || !PlateMatrix || !ProgramOptions || !ScreenFactors || !CurrentJob->PlateObject() ||
        !ValentinConverter || !Spooler)
        return false;
    // The flag is held for the rest of the function; PrintVarPageSize refuses to start while it is
    // set.
    render::FlagGuard busy(OutputBusy, uint8_t(1));
    TQVJob& job = *CurrentJob;
    if (CurrentSelection) CurrentSelection->DeselectAll();
    PlateMatrix->ApplyPrintLayout();
    // This has to follow ApplyPrintLayout, because the check is on the grid of the applied layout.
    // Fewer than one column or row leaves nothing to print.
    if (PlateMatrix->Columns < 1 || PlateMatrix->Rows < 1) {
        platform::showMessage(model::noLayoutRefusal(job), GetLanguageText(printing::kTextOutputCaption),
                              platform::PromptIcon::Warning);
        return false;
    }
    ApplyOutputDevicePage();
    if (ProgramOptions->SetPaperSize) {
        const TSheetLayout& sheet = job.PrintLayout;
        if (sheet.MultiMatrix)
            SetPrinterPaperSize(sheet.MultiPageWidth, sheet.MultiPageHeight);
        else
            SetPrinterPaperSize(sheet.PageWidth, sheet.PageHeight);
        // The paper size has just changed, so the device page is applied again; for device 2 that
        // captures the printer's settings and measures its page anew.
        ApplyOutputDevicePage();
    }
    // The pages are rendered at the printer's scale; the drawing surface gets its own back.
    const TScreenFactors view = *ScreenFactors;
    const bool done = printing::withPrintHost([&] {
        printing::OutputRangeRun range;
        // A refused range returns before end is reached, so begin and end stay paired for accepted
        // ranges.
        if (!range.begin(printing::panelRangeRequest(), printing::OutputRoute::LabelPrinter,
                         ProgramOptions->SortedPrintOutput))
            return false;
        bool delivered = false;
        {
            // The spooler is kept open just for the image job; the inner block ends the guard
            // before the range is closed.
            const render::FlagGuard keepOpen(Spooler->KeepOpen, true);
            // The converter is given the number of pages before the job starts.
            ValentinConverter->PageCount = range.plan().pages;
            delivered = ValentinConverter->PrintImageJob();
        }
        range.end(delivered);
        return delivered;
    });
    *ScreenFactors = view;
    // A refused range counts as a failure here too and sets PrintAbort, unlike the early returns
    // above.
    if (!done) PrintAbort = true;
    if (const auto& f = printing::outputHooks().invalidateSurface) f();
    return done;
}
