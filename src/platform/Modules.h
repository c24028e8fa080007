#pragma once
// Libraries that only some commands need (Poppler, qpdf) live in modules of
// their own beside the executable, loaded at their first use, so that the
// program's start does not load and relocate them.
#include <QString>

namespace platform {

// The folder the modules are loaded from: the executable's own unless set
// (tests and benchmarks point it at the laid-out program folder).
QString moduleFolder();
void setModuleFolder(const QString& path);

// The address of symbol in the module file fileName (a fixed name of ours,
// never one from outside input) in the module folder, the module loaded at
// the first call and kept; null, with the reason on stderr, when either is
// missing.
void* moduleSymbol(const char* fileName, const char* symbol);

} // namespace platform
