#pragma once
// Where the program's files live on Linux.
#include <QString>

namespace platform {

// The folder that holds the executable and what ships beside it (no trailing "/").
QString programFolder();
// Tests point the program folder at the laid-out build folder.
void setProgramFolder(const QString& path);

// Local application data ("~/.local/share") plus the last component of the
// program folder ("Quorvel"); created when missing.
QString userDataFolder();
// The user's Documents folder.
QString documentsFolder();

// Turns a stored path into a native one: "\" becomes "/", and a path with a
// drive ("C:\Temp\x") maps into "<user data folder>/drive_c/Temp/x" (folder made 0700).
QString nativePath(const QString& stored);
bool hasDriveLetter(const QString& stored);

// Finds a file of the program's own below dir without regard to case, one path
// component at a time ("Material\Material.INI"). When no such file exists the
// joined path is returned with the components that do exist in their real case.
QString findFileNoCase(const QString& dir, const QString& relative);

// True when name is a bare file name: no folder separator, no "..", not empty.
bool isBareFileName(const QString& name);

} // namespace platform
