#pragma once
// Command rows of the text table. Module printing: cell (1,1) switches it on
// (":#moduleprinting", optionally a length column ":#DL" n ";"), and
// ":#labelend" rows end each module with its options. Printer commands: a
// data cell holding ":%" ("cutlabel", "nextjob") makes the label printer cut
// or start a new print job after its row.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace texttable {

class TextGrid;

struct ModuleEnd {
    int32_t copies = 1;
    int32_t markerSize = 2;
    int32_t markerX = 0;
    int32_t markerY = 0;
    QString markerComment;
    bool cutLabel = false;
    bool pause = false;
};

// The cut command of the label printer: SOH "FCDD--r1-------" ETB.
QByteArray cutLabelCommand();

// Fresh module globals (at start and in tests).
void resetModuleGlobals();

// The same routines on any grid; failures carry the row they concern.
struct ModuleLength {
    std::optional<int32_t> length; // 1/100 mm
    int32_t badRow = 0;            // the row whose length cell is not a number above 0
};
bool isModulePrinting(const TextGrid& grid, int32_t* lengthColumn);
ModuleLength moduleLength(const TextGrid& grid, int32_t lengthColumn, int32_t first, int32_t last,
                          int32_t minimum, int32_t plateWidth);
// The first label-end row at or below row, 0 when none.
int32_t findLabelEnd(const TextGrid& grid, int32_t row);
// The options of the label-end cell in row; none when an item is damaged.
// An empty marker comment takes moduleNumber.
std::optional<ModuleEnd> parseModuleEnd(const QString& cell, const ModuleEnd& before, int32_t moduleNumber,
                                        bool* badCopies);
int32_t findModuleStart(const TextGrid& grid, int32_t row);
void numberModuleRows(TextGrid& grid);
int32_t findNextPrinterCommandRow(const TextGrid& grid, int32_t row);
QString rowPrinterCommand(const TextGrid& grid, int32_t row);

} // namespace texttable

// The length column named in cell (1,1), 0 for none.
extern int32_t ModuleLengthColumn;
// The options of the module end last read.
extern texttable::ModuleEnd ModuleEndOptions;

// On the main text table.
bool IsModulePrinting();
// The module's length in 1/100 mm from its length cells, or the plate's width
// per row (at least minimum); none, after a message naming the row, when a
// length cell is not a number above 0.
std::optional<int32_t> GetModuleLength(int32_t first, int32_t last, int32_t minimum);
// The first label-end row at or below row (0 when none) with its options in
// ModuleEndOptions; -1, after a message naming the row, when its copies or
// marker item is damaged (the options stay as they were).
int32_t ReadModuleEnd(int32_t row);
int32_t FindModuleStart(int32_t row);
void NumberModuleRows();
void MarkModuleRows(int32_t row);
void UnmarkModuleRows(int32_t row);
bool HasPrinterCommands();
int32_t FindNextPrinterCommandRow(int32_t row);
QString GetRowPrinterCommand(int32_t row);
// With "cutlabel" in command, the cut command goes raw to the label printer.
// False when it could not be sent.
bool SendCutLabelCommand(const QString& command);
