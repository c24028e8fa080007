#pragma once
// The auto-job files of the watched folder that the manual window keeps for
// itself: its standard job ("MANUALFILE") and the job its manual page shows.
// Each is a template rewritten on every manual print, so the folder watcher
// passes them over instead of printing them and moving them to the archive.
#include <QString>

namespace labels {

// The manual page's job as the manual window shows it (empty: none).
void setManualPageJob(const QString& name);
// Whether fileName, a file of the watched folder, is one of those templates.
bool isManualJobFile(const QString& fileName);

} // namespace labels
