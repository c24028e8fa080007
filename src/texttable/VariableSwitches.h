#pragma once
// The switches around variable expansion. The program has one set (see
// Globals.h); tests make their own.
#include <QStringList>

namespace texttable {

struct VariableSwitches {
    // Tokens expand only while set; callers set it with a ScopedFlag.
    bool varExpansionOn = false;
    // Real output runs: reset counters write back, global counters lock,
    // the scanner variable reads the scanned text.
    bool realOutputRunning = false;
    // Counter printing: counters of modes 0, 3 and 4 take entry n of the list.
    bool counterListMode = false;
    QStringList counterValueList;
    // Set whenever a copy counter (mode 5) is expanded.
    bool copyCounterUsed = false;
    // Set by the page builder per plate; cleared by the next global-counter expansion.
    bool globalCounterAdvance = false;
    bool globalCounterStepRequest = false;
    bool globalCounterRewindRequest = false;
    // A global counter file was claimed during real output.
    bool globalCounterLocked = false;
    // During real output a global counter could not be claimed or advanced:
    // the output stops before it sends the plate, so that no number is
    // printed twice. The output clears it before it starts.
    bool globalCounterStopped = false;
    // The on-screen matrix preview is shown: global counters advance in memory.
    bool matrixPreviewMode = false;
};

} // namespace texttable
