/*
 * Passes the global counter operations of the options on to the counter store, which is bound to
 * the public slot array and slot index of the same object. Loading alone also hands over the
 * sorted-output flag and the number of copies, as they stand at the call. The store's results come
 * back unchanged.
 */
#include "settings/ProgramOption.h"

bool TProgramOption::LoadGlobalCounter(bool claim) {
    return counterStore_.LoadGlobalCounter(claim, SortedPrintOutput, Copies);
}

bool TProgramOption::SaveGlobalCounter() {
    return counterStore_.SaveGlobalCounter();
}

bool TProgramOption::DeleteGlobalCounterFile() {
    return counterStore_.DeleteGlobalCounterFile();
}

void TProgramOption::SetGlobalCountersLoaded(bool value) {
    counterStore_.SetGlobalCountersLoaded(value);
}

bool TProgramOption::StepGlobalCounters() {
    return counterStore_.StepGlobalCounters();
}

void TProgramOption::RewindGlobalCounters() {
    counterStore_.RewindGlobalCounters();
}

void TProgramOption::CommitGlobalCounters() {
    counterStore_.CommitGlobalCounters();
}

bool TProgramOption::SaveAllGlobalCounters() {
    return counterStore_.SaveAllGlobalCounters();
}

int TProgramOption::FindGlobalCounter(const QString& name) const {
    return counterStore_.FindGlobalCounter(name);
}

void TProgramOption::ReleaseGlobalCounterClaims() {
    counterStore_.ReleaseGlobalCounterClaims();
}
