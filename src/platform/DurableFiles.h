#pragma once
// Files written under a temporary name and renamed into place reach the disk
// before the rename, as QSaveFile does: after a power loss the name holds the
// old file or the whole new one, never an empty or cut-off one.
#include <QString>

namespace platform {

// Flushes the file's data to the disk; false when it cannot be opened or synced.
bool syncToDisk(const QString& path);
bool syncToDisk(int fd);

// Flushes from to the disk, then renames it over to (same file system, no
// copy); false when either step fails, with from left where it was.
bool renameSynced(const QString& from, const QString& to);

} // namespace platform
