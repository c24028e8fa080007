#pragma once
// Program-wide instances of the settings.
#include <QString>

class TProgramOption;
struct TOptionPaths;

// The options of the run; null until created.
extern TProgramOption* ProgramOptions;
// File name of the main INI in the user data folder.
extern const QString MainIniName;

namespace settings {

// Replaces ProgramOptions by a freshly constructed object (LoadOptions not yet called).
TProgramOption& createProgramOptions();
TProgramOption& createProgramOptions(const TOptionPaths& paths);
// Frees ProgramOptions and sets it to null.
void destroyProgramOptions();

// Points the model's option sources (DIVSTRING, NOENGRAVE, BREACH) at
// ProgramOptions; the model's other sources stay as installed.
void connectModelToOptions();

} // namespace settings
