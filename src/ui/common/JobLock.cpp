/*
 * Answers whether the current job may be edited and switches the lock of a given job, with the
 * job's Locked field as the only state that decides.
 */
#include "ui/common/JobLock.h"

#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"

namespace ui {

namespace {
enum : uint32_t { kTextCaption = 51, kTextJobLocked = 41320 };
} // namespace

bool jobLocked() {
    return CurrentJob && CurrentJob->Locked != 0;
}

bool requireEditableJob() {
    if (!jobLocked()) return true;
    platform::prompts().message(GetLanguageText(kTextJobLocked), GetLanguageText(kTextCaption),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
    return false;
}

LockResult lockOrUnlock(TQVJob& job, const QString& password, const QString& confirmation) {
    if (job.Locked) {
        if (password != job.LockPassword) return LockResult::WrongPassword;
        // LockPassword keeps its old value; the next locking overwrites it.
        job.Locked = 0;
        return LockResult::Unlocked;
    }
    // Compared before the cut, so entries that differ only after character 255 are refused too.
    if (password != confirmation) return LockResult::ConfirmationDiffers;
    const QString stored = password.left(kMaxLockPasswordLength);
    if (core::fromCp1252(core::toCp1252(stored)) != stored) return LockResult::NotStorable;
    // Reached only after both checks, so a refusal leaves the job as it was.
    job.Locked = 1;
    job.LockPassword = stored;
    return LockResult::Locked;
}

} // namespace ui
