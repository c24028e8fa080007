#pragma once
// The job's password lock: an editing guard kept in the plate file, not a
// protection of its contents. Every command that changes the job asks
// requireEditableJob() first; mouse and key paths that must stay silent ask
// jobLocked().
#include <QString>

class TQVJob;

namespace ui {

// The current job carries the lock.
bool jobLocked();
// False, with a message saying why, while the current job is locked.
bool requireEditableJob();

// The longest password the plate file holds.
inline constexpr int kMaxLockPasswordLength = 255;

enum class LockResult { Locked, Unlocked, WrongPassword, ConfirmationDiffers, NotStorable };

// Locks an unlocked job when both entries agree (the password is cut to what
// the file holds; a character the file's code page lacks is refused, since the
// reopened job could never be unlocked); unlocks a locked one when the entry equals the stored
// password exactly. Nothing changes on a refusal.
LockResult lockOrUnlock(TQVJob& job, const QString& password, const QString& confirmation);

} // namespace ui
