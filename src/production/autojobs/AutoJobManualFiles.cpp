/*
 * Tells whether a file in the watched folder belongs to the manual window, comparing it with the
 * page's current job and the configured standard job.
 */
#include "production/autojobs/AutoJobManualFiles.h"

#include "production/autojobs/AutoJobManualLogic.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace labels {

namespace {
QString& manualPageJob() {
    static QString name;
    return name;
}

// The file the manual window opens for a job name.
bool names(const QString& job, const QString& fileName) {
    // Without the empty test, no job at all would match a file called ".vpj".
    return !job.isEmpty() && AutoJobManualLogic::scannedJobFile(job) == fileName;
}
} // namespace

void setManualPageJob(const QString& name) {
    manualPageJob() = name;
}

bool isManualJobFile(const QString& fileName) {
    return names(manualPageJob(), fileName) ||
           (ProgramOptions && names(ProgramOptions->AutoJobManualFile, fileName));
}

} // namespace labels
