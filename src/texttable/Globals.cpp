/*
 * Keeps one set of grids, switches, hooks and services, and hands it out through accessors and
 * global names. The switch names at the end are references into the one switches object, so code
 * using either route sees the same value. The expander is built from the installed sources and
 * counters and is rebuilt whenever one of them changes. A reset assigns into the existing objects,
 * except the two grids, which are replaced.
 */
#include "texttable/Globals.h"

#include <memory>

#include "texttable/JobVariableSources.h"
#include "texttable/ModulePrinting.h"
#include "texttable/RawPrinterSink.h"
#include "texttable/TextTable.h"
#include "texttable/VariableExpander.h"
#include "texttable/VariableSources.h"

namespace texttable {
namespace {

VariableSwitches gSwitches;
std::unique_ptr<TextGrid> gTextList = std::make_unique<TextGrid>();
std::unique_ptr<TextGrid> gSaveList = std::make_unique<TextGrid>();
TextTableHooks gHooks;
JobVariableSources gDefaultSources;
VariableSources* gSources = nullptr;
GlobalCounterProvider* gCounters = nullptr;
Clock gClock;

// The clock and the table are looked up at each call, but the sources and counters are handed over
// as the pointers of this moment. Changing either pointer therefore needs a new expander, while
// installClock needs none.
VariableExpander makeExpander() {
    return VariableExpander(
        gSwitches, [] { return gClock ? gClock() : systemNow(); }, gSources ? gSources : &gDefaultSources,
        gCounters, [](int32_t c, int32_t r) { return GetTextTableValue(c, r); });
}

VariableExpander& expanderStorage() {
    static VariableExpander expander = makeExpander();
    return expander;
}

} // namespace

VariableSwitches& programSwitches() {
    return gSwitches;
}
TextTableHooks& textTableHooks() {
    return gHooks;
}

void installVariableSources(VariableSources* sources) {
    gSources = sources;
    expanderStorage() = makeExpander();
}

void installGlobalCounters(GlobalCounterProvider* counters) {
    gCounters = counters;
    expanderStorage() = makeExpander();
}

void installClock(Clock clock) {
    gClock = std::move(clock);
}

VariableSources& variableSources() {
    return gSources ? *gSources : gDefaultSources;
}

JobVariableSources& jobVariableSources() {
    return gDefaultSources;
}

VariableExpander& programExpander() {
    return expanderStorage();
}

// Frees the old grids, so grid pointers taken earlier dangle. Functions set on
// jobVariableSources() are dropped too and must be installed again afterwards.
void createTextTableGlobals() {
    gTextList = std::make_unique<TextGrid>();
    gSaveList = std::make_unique<TextGrid>();
    TextList = gTextList.get();
    TLSaveList = gSaveList.get();
    MarkedRowsView = false;
    // Assigned in place, because the global switch references stay bound to this object.
    gSwitches = VariableSwitches{};
    gHooks = TextTableHooks{};
    gDefaultSources = JobVariableSources{};
    gSources = nullptr;
    gCounters = nullptr;
    gClock = nullptr;
    // Comes after the services are cleared, or the new expander would keep the old pointers.
    expanderStorage() = makeExpander();
    resetModuleGlobals();
    installRawPrinterSink(nullptr);
}

} // namespace texttable

// Must stay below the grids' definitions: within one source file, globals are initialised in
// order.
texttable::TextGrid* TextList = texttable::gTextList.get();
texttable::TextGrid* TLSaveList = texttable::gSaveList.get();
bool MarkedRowsView = false;

bool& VarExpansionOn = texttable::gSwitches.varExpansionOn;
bool& RealOutputRunning = texttable::gSwitches.realOutputRunning;
bool& CounterListMode = texttable::gSwitches.counterListMode;
QStringList& CounterValueList = texttable::gSwitches.counterValueList;
bool& CopyCounterUsed = texttable::gSwitches.copyCounterUsed;
bool& GlobalCounterAdvance = texttable::gSwitches.globalCounterAdvance;
bool& GlobalCounterStepRequest = texttable::gSwitches.globalCounterStepRequest;
bool& GlobalCounterRewindRequest = texttable::gSwitches.globalCounterRewindRequest;
bool& GlobalCounterLocked = texttable::gSwitches.globalCounterLocked;
bool& GlobalCounterStopped = texttable::gSwitches.globalCounterStopped;
bool& MatrixPreviewMode = texttable::gSwitches.matrixPreviewMode;
