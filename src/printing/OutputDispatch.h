#pragma once
// The one way every output request takes: one output at a time, the printed
// counter's daily reset, the job's output device routed to its device
// routine, and the completion message only for an output that really
// completed. The print panel's range choice and start label live here, since
// every route reads them.
#include <QDate>
#include <cstdint>
#include <functional>

#include "texttable/PrintRange.h"

// The running or pending output was cancelled or refused; cleared at the
// start and end of every dispatch.
extern bool PrintAbort;
// Module printing runs, and the module being printed is the last one.
extern bool ModulePrintingRunning;
extern bool ModuleLastLabel;

namespace printing {

// The job's output device byte.
enum class OutputDevice : uint8_t { Engraver = 0, Laser = 1, Printer = 2, LabelPrinter = 3, Marker = 4 };
constexpr int kOutputDeviceCount = 5;

// What the print panel holds besides the options: the range radio and the start label.
struct PrintPanelValues {
    RangeKind range = RangeKind::All;
    int32_t startLabel = 1;
};
PrintPanelValues& printPanelValues();

// The range request of an output from the panel's values and the options.
RangeRequest panelRangeRequest();

// The print panel's figures for its range choice.
struct PanelFigures {
    int64_t labels = 0;        // labels to print
    int64_t pages = 0;         // pages (printer pages with blocks counted together)
    int64_t pageLabels = 0;    // labels per printer page
    int32_t comingPages = 0;   // pages the printer route would print now
    bool showsAllRows = false; // the last-value edit shows the label count
};
// across x down labels per sheet; the figures of the options, the panel's
// values, the job's sheet layout and the main text table.
PanelFigures panelFigures(int32_t across, int32_t down);
// Pages the printer route would print with the panel's values; 0 without columns or rows.
int32_t CountOutputPages();

// The table's labels changed: the plate count an earlier output or preview
// left in the matrix and in the job becomes the table's label count.
void followTableLabels();

// A job was loaded, or a send without the print panel begins: the table's
// label count while the table holds data; without data, the count an earlier
// output left, or the one the file stored, holds for such a send.
void followFilledTableLabels();

// True when the device's route is built and offered.
bool outputDeviceOffered(uint8_t device);

// What the dispatcher needs of the window; each has a harmless default.
struct OutputHooks {
    std::function<void()> updatePrintPanel;
    std::function<void()> invalidateSurface;
    std::function<void()> closeSendProgress;
    std::function<void()> processMessages;
    std::function<QDate()> today; // unset: the system's date
};
OutputHooks& outputHooks();

constexpr uint32_t kTextOutputMissingLayout = 27700;
constexpr uint32_t kTextOutputComplete = 27701;
constexpr uint32_t kTextOutputCaption = 27702;
constexpr uint32_t kTextPrintedToPdf = 50004;
constexpr uint32_t kTextDeviceNotOffered = 41920;

// One output request; true when the output completed. A request while an
// output runs is dropped (false).
bool RunOutput(bool showCompletion);
// The same request on the printer whatever the job's device: a job meant for
// the engraver is printed, not engraved.
bool RunPrinterOutput(bool showCompletion);
// The same request on the KT label printer ("Drucken" of its tab).
bool RunLabelPrinterOutput(bool showCompletion);

// Fresh panel values, hooks and flags (at start and in tests).
void resetOutputDispatch();

} // namespace printing
