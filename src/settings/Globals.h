#pragma once
// Program-wide instances of the settings.
#include <QString>

class TProgramOption;
class TUserData;
struct TOptionPaths;

// The options of the run; null until created.
extern TProgramOption* ProgramOptions;
// The logged-in user; nobody until a log-in.
extern TUserData UserData;
// Set when the output set-up dialog was cancelled; the output commands read it.
extern bool SetupCancelled;
// File name of the main INI in the user data folder.
extern const QString MainIniName;

namespace settings {

// Replaces ProgramOptions by a freshly constructed object (LoadOptions not yet called).
TProgramOption& createProgramOptions();
TProgramOption& createProgramOptions(const TOptionPaths& paths);
// Frees ProgramOptions and sets it to null.
void destroyProgramOptions();
// Logs nobody in: a fresh UserData.
void createUserData();

// Points the model's option sources (DIVSTRING, NOENGRAVE, BREACH) and the
// option values of its upper-room hooks at ProgramOptions; the model's other
// sources stay as installed.
void connectModelToOptions();

} // namespace settings
