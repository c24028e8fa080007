#pragma once
// Program-wide state of the text table and the variable expansion: the main
// window's table and its saved copy, the switches around expansion, and the
// services installed by the layers above. createTextTableGlobals() makes a
// fresh set (at start and in tests).
#include <QStringList>
#include <cstdint>
#include <functional>

#include "texttable/Clock.h"
#include "model/TextGrid.h"
#include "texttable/VariableSwitches.h"

namespace texttable {
class GlobalCounterProvider;
class JobVariableSources;
class VariableExpander;
class VariableSources;
} // namespace texttable

// The visible text table and its hidden saved copy.
extern texttable::TextGrid* TextList;
extern texttable::TextGrid* TLSaveList;
// Set while TextList shows only the marked rows of TLSaveList.
extern bool MarkedRowsView;

// The switches of the expansion (members of texttable::programSwitches()).
extern bool& VarExpansionOn;
extern bool& RealOutputRunning;
extern bool& CounterListMode;
extern QStringList& CounterValueList;
extern bool& CopyCounterUsed;
extern bool& GlobalCounterAdvance;
extern bool& GlobalCounterStepRequest;
extern bool& GlobalCounterRewindRequest;
extern bool& GlobalCounterLocked;
extern bool& GlobalCounterStopped;
extern bool& MatrixPreviewMode;

namespace texttable {

VariableSwitches& programSwitches();

// What the table needs of the layers above; each has a harmless default.
struct TextTableHooks {
    // Empties the value lists of the job's objects with a valid column
    // assignment; unset, the current job's variable texts are cleared here.
    std::function<void()> clearAssignedObjectValues;
    // Refreshes the print panel after a row was appended.
    std::function<void()> refreshPrintPanel;
    // The cable marker's diameter column, -1 for none.
    std::function<int32_t()> diameterColumn;
    // Stored (engraving) order of a text: right-to-left runs shaped and reversed.
    std::function<QString(const QString&)> textToVisualOrder;
    // The marked-rows view was entered or left (the panel's show-selected button follows).
    std::function<void()> markedRowsViewChanged;
};
TextTableHooks& textTableHooks();

// Services the expansion reads; not owned. Null puts back the default, which
// reads the current job and the functions set on jobVariableSources().
void installVariableSources(VariableSources* sources);
JobVariableSources& jobVariableSources();
void installGlobalCounters(GlobalCounterProvider* counters);
void installClock(Clock clock);
VariableSources& variableSources();

// The expander over TextList and the program's switches and services.
VariableExpander& programExpander();

// Fresh tables, switches, hooks and services.
void createTextTableGlobals();

} // namespace texttable
