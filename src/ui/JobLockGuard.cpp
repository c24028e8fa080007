/*
 * Decides whether the current job may be changed, and warns the user about a locked one unless
 * asked to be quiet.
 */
#include "ui/JobLockGuard.h"

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"

namespace ui {

namespace {
constexpr uint32_t kTextJobLocked = 41280;
}

bool JobEditable(bool quiet) {
    // No job also means not editable, but without a message.
    if (!CurrentJob) return false;
    if (!CurrentJob->Locked) return true;
    if (!quiet)
        platform::prompts().message(GetLanguageText(kTextJobLocked), GetLanguageText(51),
                                    platform::PromptIcon::Warning, platform::PromptButtons::Ok);
    return false;
}

} // namespace ui
