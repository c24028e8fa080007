#pragma once
// Before a job that loads its own layout replaces the current plate: a plate
// with unsaved changes is first saved, with its text table, into a file of its
// own, so that nothing the user made is lost without a trace.
#include <QString>

class TQVJob;

namespace model {

struct KeptPlate {
    bool ok = true; // false: the plate needed keeping and could not be saved
    QString path;   // the file it was saved to; empty when nothing needed keeping
};

// Saves job into folder under a name no plate or backup holds in any letter
// case, after its own name; the job keeps its name and its unsaved state.
KeptPlate keepUnsavedPlate(TQVJob& job, const QString& folder);

} // namespace model
