/*
 * Saves the options and reports the outcome in a message box, and picks the label for default or
 * changed options.
 */
#include "settings/dialogs/OptionsCommands.h"

#include <QDir>

#include "platform/PromptService.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTexts.h"

namespace settings {

bool saveOptionsAsDefault(TProgramOption& options) {
    if (options.SaveOptions()) {
        platform::prompts().message(text(TextOptionsSaved), text(TextMessageCaption),
                                    platform::PromptIcon::Information, platform::PromptButtons::Ok);
        return true;
    }
    // The error text has three lines: the message, the ini path in the platform's notation and the
    // reason from SaveError().
    platform::prompts().message(
        text(TextOptionsNotSaved) + u'\n' + QDir::toNativeSeparators(options.MainIniPath()) + u'\n' +
            options.SaveError(),
        text(TextMessageCaption), platform::PromptIcon::Error, platform::PromptButtons::Ok);
    return false;
}

QString defaultLabelText(bool optionsAreDefault) {
    return text(optionsAreDefault ? TextStandard : TextFree);
}

} // namespace settings
