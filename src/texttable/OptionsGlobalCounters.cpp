/*
 * Lets the variable expansion read and set the counters kept in ProgramOptions. The options are
 * looked up on each call; while they are absent, or when a slot is out of range, reads give false
 * or 0 and writes do nothing.
 */
#include "texttable/OptionsGlobalCounters.h"

#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace texttable {

namespace {
// Also tests that the options exist, so callers may dereference ProgramOptions once this has
// passed.
bool validSlot(int slot) {
    return ProgramOptions && slot >= 0 && slot < kGlobalCounterCount;
}
} // namespace

// The -1 given without options fails validSlot, so it does no harm in the other methods.
int OptionsGlobalCounters::findGlobalCounter(const QString& name) const {
    return ProgramOptions ? ProgramOptions->FindGlobalCounter(name) : -1;
}

void OptionsGlobalCounters::selectGlobalCounter(int slot) {
    if (validSlot(slot)) ProgramOptions->GlobalCounterIndex = uint8_t(slot);
}

bool OptionsGlobalCounters::isGlobalCounterLoaded(int slot) const {
    return validSlot(slot) && ProgramOptions->GlobalCounters[slot].Loaded;
}

bool OptionsGlobalCounters::loadGlobalCounter(bool claim) {
    return ProgramOptions && ProgramOptions->LoadGlobalCounter(claim);
}

bool OptionsGlobalCounters::countsCopies(int slot) const {
    return validSlot(slot) && ProgramOptions->GlobalCounters[slot].CountCopies;
}

int OptionsGlobalCounters::digits(int slot) const {
    return validSlot(slot) ? ProgramOptions->GlobalCounters[slot].Digits : 0;
}

int32_t OptionsGlobalCounters::currentValue(int slot) const {
    return validSlot(slot) ? ProgramOptions->GlobalCounters[slot].CurrentValue : 0;
}

void OptionsGlobalCounters::setCurrentValue(int slot, int32_t value) {
    if (validSlot(slot)) ProgramOptions->GlobalCounters[slot].CurrentValue = value;
}

void installOptionsGlobalCounters() {
    // Static because only its address is handed over.
    static OptionsGlobalCounters counters; // stateless: it reads ProgramOptions on every call
    installGlobalCounters(&counters);
}

} // namespace texttable
