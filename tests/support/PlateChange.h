#pragma once
// An edit of the plate that a save writes and nothing else looks at: the job's
// information gains a line. The saved state sees it as any edit.
#include <QString>

#include "model/QVJob.h"

namespace testsupport {

inline void changePlate(TQVJob& job) {
    job.JobInformation << QStringLiteral("changed");
}

} // namespace testsupport
