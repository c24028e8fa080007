#pragma once
// What a window or a failed job says when an output's file is not whole on
// the disk: the file, the step and the system's reason.
#include <QString>
#include <cstdint>

#include "platform/DurableFiles.h"

namespace language {

// The reason alone ("No space left on device (while writing)"); empty when it was written.
QString fileWriteReason(const platform::FileWriteResult& result);
// The message: the file's name and the reason.
QString fileWriteMessage(const platform::FileWriteResult& result);
// A route's own message with the reason on a line below.
QString withFileWriteReason(const QString& message, const platform::FileWriteResult& result);
// A failed save of the file under path: the file and the writer's reason; without one (nothing was
// written) the general message that the file cannot be saved, which guesses at the drive.
QString saveFailedMessage(const QString& path, const platform::FileWriteResult& result);
// The warning of a file in place whose name the folder's sync did not confirm; empty otherwise.
QString fileWriteWarning(const platform::FileWriteResult& result);
// Says that warning: a box for the user, a status line (no error) on an unattended route.
void sayFileWriteWarning(const platform::FileWriteResult& result);

constexpr uint32_t kTextFileNotWritten = 56640;
constexpr uint32_t kTextWhileCreating = 56641;
constexpr uint32_t kTextWhileWriting = 56642;
constexpr uint32_t kTextWhileSyncing = 56643;
constexpr uint32_t kTextWhileNaming = 56644;
constexpr uint32_t kTextRemovedWhileWritten = 56645;
constexpr uint32_t kTextNothingMoreWritten = 56646;
constexpr uint32_t kTextWriterFileNotWhole = 56647;
constexpr uint32_t kTextNotPlaced = 56648;
constexpr uint32_t kTextWhileOpening = 56670;
constexpr uint32_t kTextNameNotSynced = 56671;
constexpr uint32_t kTextNotRegularNotWritten = 56676;

} // namespace language
