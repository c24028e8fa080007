#pragma once
// The per-user folders and the reset to factory defaults.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/DurableFiles.h"

class TProgramOption;
namespace core {
class IniFile;
}

// Local application data, the root of the user data folder; empty when unknown.
QString GetUserDataFolder();
// The user's documents folder; empty when unknown.
QString GetDocumentsFolder();

namespace settings {

// The user's copy of a factory file is made from the one in fromFolder when
// toFolder has none; an existing copy is never replaced. A link to nothing yet
// under the name is written through, as every later save writes. How the
// write ended (success when nothing was to be copied).
platform::FileWriteResult copyWhenMissing(const QString& fromFolder, const QString& name,
                                          const QString& toFolder);

// The settings files' copies (the main INI, "machines.ini") as copyWhenMissing makes them. The
// first that could not be written is kept, with why, until the next call.
void copySettingsWhenMissing(const QString& fromFolder, const QString& toFolder, const QStringList& names);
// The settings file the last start could not copy from the factory's (its path and why); nothing
// when every copy was written or none was needed.
const std::optional<platform::FileWriteResult>& firstStartCopyFailure();

// The first start copies the project and table templates into the documents
// folder while the program goes on; this returns when they are in place.
// The main window waits for them at the end of its making, the program's end too.
void waitForFactoryCopies();

// The first start's place of the [TOOLBAR973] toolbar, written into the main INI.
void writeFirstStartToolbarPlace(core::IniFile& ini);

// The current job, as far as the factory reset needs it.
struct ResetJobAccess {
    std::function<bool()> modified; // unsaved changes
    std::function<void()> save;     // as File > Save
};

// The configuration manager's "Standard wiederherstellen": asks, then restores
// the main INI from "default_QUORVEL.INI" and the material catalogue from
// "Default/Material" of the PROGRAM folder. True when the program must now
// close; false when the user declined at the first question.
bool ResetToFactoryDefaults(TProgramOption& options, const ResetJobAccess& job);

// The material catalogue: every file of PROGRAM/Material replaced by the files
// of PROGRAM/Default/Material. False (nothing changed) without factory files.
bool RestoreFactoryMaterial(const QString& programFolder);

} // namespace settings
