/*
 * Sends the current job to the route of an output device and looks after the state around that
 * run: the busy and abort flags, the printed counter and the closing message. The Run functions
 * differ in the device they hand to runDevice, which picks the route from a table indexed by the
 * device byte and calls the hooks afterwards. The counting functions use the same panel values,
 * program options and matrix to tell how many labels and pages a range gives. Panel values and
 * hooks are single objects handed out by reference, so a change made through them takes effect
 * here at once.
 */
#include "printing/OutputDispatch.h"

#include <QDir>
#include <array>
#include <optional>
#include <tuple>

#include "devices/Globals.h"
#include "devices/Spooler.h"
#include "printing/ValentinOutput.h"
#include "language/LanguageText.h"
#include "machine/Transport.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "printing/JobPrinter.h"
#include "printing/MarkerOutput.h"
#include "printing/PrinterOutput.h"
#include "printing/SheetLayoutRules.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/ModulePrinting.h"
#include "model/TextGrid.h"
#include "texttable/TextTable.h"

// runDevice clears this before and after a run and reads it when the route returns. Code running
// inside a route can raise it to withhold completion.
bool PrintAbort = false;
bool ModulePrintingRunning = false;
bool ModuleLastLabel = false;

namespace printing {

namespace {

PrintPanelValues gPanel;
OutputHooks gHooks;

// The Windows-printer device: module printing before block printing before
// the plain route, as the table asks.
bool printerRoute() {
    if (ProgramOptions && ProgramOptions->SendLBVal && IsKTLabelPrinter()) ReadMaterialLightBarrier();
    if (IsModulePrinting()) return ModulePrintOutput();
    if (HasPrinterCommands()) return BlockPrintOutput();
    // Raised for the plain route alone; module and block printing have returned before this point.
    render::FlagGuard real(RealOutputRunning, true);
    return PrintOutput();
}

using DeviceRoute = bool (*)();
// One route per output device, in the order of the device byte; a device
// whose route is not built yet has none and is not offered.
constexpr std::array<DeviceRoute, kOutputDeviceCount> kRoutes = {
    &EngraveOutput, // engraving machine
    &LaserOutput,   // engraving laser
    &printerRoute,  // Windows printer
    &ValentinOutput, // KT label printer
    &MarkerOutput,   // cable marker
};

void call(const std::function<void()>& f) {
    if (f) f();
}

// Days are compared as text, so any different day counts as new, even an earlier one. The new day
// is stored in the options and written out at once, which keeps later outputs of that day from
// clearing the counter again.
void resetPrintedCounterOnNewDay() {
    if (!ProgramOptions || !CurrentJob || !ProgramOptions->ResetPrintCounterOnDateChange) return;
    const QDate today = gHooks.today ? gHooks.today() : QDate::currentDate();
    const QString text = today.toString(QStringLiteral("dd-MM-yyyy"));
    if (text == ProgramOptions->ResetPrintCounterLastDate) return;
    ProgramOptions->ResetPrintCounterLastDate = text;
    CurrentJob->PrintedCounter = 0;
    ProgramOptions->WriteMainIniString(QStringLiteral("PROGRAM"), QStringLiteral("RESETPRINTCOUNTERLASTDATE"),
                                       text);
}

} // namespace

PrintPanelValues& printPanelValues() {
    return gPanel;
}

OutputHooks& outputHooks() {
    return gHooks;
}

// Without ProgramOptions or PlateMatrix the fields they supply keep their defaults. perPage
// reflects the last layout, so ApplyPrintLayout has to run first if the sheet has changed.
RangeRequest panelRangeRequest() {
    RangeRequest r;
    r.kind = gPanel.range;
    r.startLabel = gPanel.startLabel;
    if (ProgramOptions) {
        r.first = ProgramOptions->StartPrintValue;
        r.last = ProgramOptions->LastPrintValue;
        r.copies = ProgramOptions->Copies;
    }
    if (PlateMatrix) r.perPage = PlateMatrix->Columns * PlateMatrix->Rows;
    return r;
}

int32_t CountOutputPages() {
    if (!PlateMatrix || !ProgramOptions) return 0;
    // A count is a look: the page offsets and per-page counts the layout copies into the job
    // for an output go back, so that a plate shown holds what its file holds.
    if (CurrentJob) {
        TQVJob& job = *CurrentJob;
        // The tuple holds copies, while std::tie below refers to the job's fields. Both lists must
        // name the same fields in the same order, or values return to the wrong place.
        const auto kept =
            std::tuple(job.PageOffsetsOn, job.PageOffsetsX, job.PageOffsetsY, job.ValueN, job.ValueO);
        PlateMatrix->ApplyPrintLayout();
        std::tie(job.PageOffsetsOn, job.PageOffsetsX, job.PageOffsetsY, job.ValueN, job.ValueO) = kept;
    }
    const int64_t perPage = int64_t(PlateMatrix->Columns) * PlateMatrix->Rows;
    if (perPage <= 0) return 0;
    // Both ends count: 3 to 7 gives 5. A last value below the first gives 0 or less, which is
    // raised to 0 after the switch.
    const int64_t span = int64_t(ProgramOptions->LastPrintValue) - ProgramOptions->StartPrintValue + 1;
    int64_t n = 0;
    switch (gPanel.range) {
    case RangeKind::All:
        n = TextList ? TextList->labelCount() : 0;
        break;
    case RangeKind::Pages:
        n = span * perPage;
        break;
    case RangeKind::Area:
        n = span;
        break;
    case RangeKind::Selection:
        n = TextList ? TextList->labelCount(true) : 0;
        break;
    }
    n = std::max<int64_t>(n, 0);
    // Skipped start positions take up room like labels: 10 labels in 2 copies from start label 4
    // need 10 * 2 + 3 = 23 positions.
    const int64_t positions = n * std::max(1, ProgramOptions->Copies) + std::max(1, gPanel.startLabel) - 1;
    return pagesFor(positions, int32_t(std::min<int64_t>(perPage, INT32_MAX)));
}

PanelFigures panelFigures(int32_t across, int32_t down) {
    PanelFigures f;
    if (!ProgramOptions || !CurrentJob) return f;
    const int64_t perSheet = int64_t(across) * down;
    const int64_t copies = ProgramOptions->Copies;
    const int64_t span = int64_t(ProgramOptions->LastPrintValue) - ProgramOptions->StartPrintValue + 1;
    if (across > 0 && down > 0) {
        switch (gPanel.range) {
        case RangeKind::All:
            // With fewer than two table rows the figures keep their defaults and showsAllRows is
            // not set.
            if (TextList && TextList->rowCount() >= 2) {
                f.labels = int64_t(TextList->labelCount()) * copies;
                f.pages = (f.labels + perSheet - 1) / perSheet;
                f.showsAllRows = true;
            }
            break;
        case RangeKind::Pages:
            // Copies repeat whole pages here: 3 pages of 8 labels in 2 copies are 48 labels on 6
            // pages.
            f.labels = perSheet * span * copies;
            f.pages = span * copies;
            break;
        case RangeKind::Area:
            f.labels = span * copies;
            f.pages = f.labels > 0 ? (f.labels + perSheet - 1) / perSheet : 0;
            break;
        // The figures stay at their defaults; a selection is counted only in comingPages.
        case RangeKind::Selection:
            break;
        }
    }
    const TSheetLayout& sheet = CurrentJob->PrintLayout;
    const int64_t blocks = int64_t(sheet.MaterialsAcross) * sheet.MaterialsDown;
    // With automatic raster each block holds a full sheet of labels: 2 x 3 blocks of 8 give 48.
    // Otherwise the number of positions takes the place of the blocks.
    f.pageLabels = !sheet.MultiMatrix ? perSheet
                   : sheet.AutoRaster ? blocks * perSheet
                                      : int64_t(sheet.PositionCount) * perSheet;
    // Several sheets can share a printer page: 7 sheets on 2 x 3 blocks need (7 + 5) / 6 = 2
    // pages. The floor of 1 prevents a division by 0.
    const int64_t perPrinterPage = CurrentJob->MultiMatrixPageCount ? std::max<int64_t>(blocks, 1) : 1;
    f.pages = (f.pages + perPrinterPage - 1) / perPrinterPage;
    f.comingPages = CountOutputPages();
    return f;
}

void followTableLabels() {
    // OutputBusy is also set while a PreviewPageSetup lives, so the plate counts stay put during a
    // preview as well.
    if (!TextList || OutputBusy) return;
    const int32_t labels = TextList->labelCount();
    if (PlateMatrix) PlateMatrix->PlateCount = labels;
    if (CurrentJob) CurrentJob->PlateCount = labels;
}

void followFilledTableLabels() {
    if (TextList && TextList->holdsData()) followTableLabels();
}

bool outputDeviceOffered(uint8_t device) {
    // The range test must come first, because it guards the table access; runDevice passes the
    // job's device byte in unchecked.
    return device < kOutputDeviceCount && kRoutes[device] != nullptr;
}

namespace {

bool runDevice(std::optional<uint8_t> forcedDevice, bool showCompletion) {
    PrintAbort = false;
    if (OutputBusy || !CurrentJob) return false;
    // Emptying the buffer would send this output's bytes to the marker as firmware.
    if (Spooler && Spooler->RefuseWhileSpooling()) return false;
    bool completed = false;
    {
        render::FlagGuard busy(OutputBusy, uint8_t(1));
        // The closing message reads both the note and the file name, so what an earlier output
        // left must go before the route runs.
        machine::clearDeliveryNote();
        setLastPrintoutFile(QString());
        if (Spooler) Spooler->Clear();
        resetPrintedCounterOnNewDay();
        const uint8_t device = forcedDevice.value_or(CurrentJob->OutputDevice);
        if (outputDeviceOffered(device)) {
            completed = kRoutes[device]();
        } else if (device < kOutputDeviceCount) {
            // A known device without a route gets this message. A byte beyond the table gets none,
            // but ends as not completed too.
            platform::showMessage(GetLanguageText(kTextDeviceNotOffered), GetLanguageText(kTextOutputCaption),
                                  platform::PromptIcon::Warning);
        }
        // A refused, failed or cancelled route never reports completion.
        if (!completed) PrintAbort = true;
        // A route that returned true still counts as not completed if PrintAbort was raised while
        // it ran.
        completed = !PrintAbort;
        if (completed) {
            if (showCompletion) {
                // Where it went: the port and its bytes, or the PDF file standing in for a printer.
                QString text = GetLanguageText(kTextOutputComplete);
                if (const QString sent = machine::deliveryNote(); !sent.isEmpty()) text += u'\n' + sent;
                if (!lastPrintoutFile().isEmpty())
                    text += u'\n' + GetLanguageText(kTextPrintedToPdf).arg(QDir::toNativeSeparators(lastPrintoutFile()));
                platform::showMessage(text, GetLanguageText(kTextOutputCaption));
                call(gHooks.closeSendProgress);
            }
            // Reset only after a completed output, so a failed one can be repeated with the same
            // copies.
            if (ProgramOptions && ProgramOptions->ResetNoOfCopies) ProgramOptions->Copies = 1;
            if (ProgramOptions && ProgramOptions->ResetPrintCounterOnPrint && CurrentJob)
                CurrentJob->PrintedCounter = 0;
        }
    }
    OutputBusy = 0;
    call(gHooks.processMessages);
    call(gHooks.invalidateSurface);
    call(gHooks.updatePrintPanel);
    // Cleared after the hooks, which can thus still see whether this output was aborted.
    PrintAbort = false;
    return completed;
}

} // namespace

bool RunOutput(bool showCompletion) {
    return runDevice(std::nullopt, showCompletion);
}

bool RunPrinterOutput(bool showCompletion) {
    return runDevice(uint8_t(OutputDevice::Printer), showCompletion);
}

bool RunLabelPrinterOutput(bool showCompletion) {
    return runDevice(uint8_t(OutputDevice::LabelPrinter), showCompletion);
}

// Assigns new contents to the same objects, so references handed out earlier stay valid.
void resetOutputDispatch() {
    gPanel = PrintPanelValues();
    gHooks = OutputHooks();
    PrintAbort = false;
    ModulePrintingRunning = false;
    ModuleLastLabel = false;
}

} // namespace printing
