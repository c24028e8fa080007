/*
 * Reads a stored entry count and cuts it to a plausible size, warning the user when it does.
 */
#include "settings/CountKeys.h"

#include <QFileInfo>

#include <algorithm>

#include "platform/PromptService.h"
#include "settings/SettingsTexts.h"

namespace settings {

int readCount(const core::IniFile& ini, const QString& section, const QString& key, int def, int most) {
    // A few entries are believed without measuring the file.
    constexpr qsizetype kAlwaysBelieved = 64;
    const int stated = ini.readInteger(section, key, def);
    // Small counts return before the file's text is built; negative ones pass unchanged.
    if (stated <= most && stated <= kAlwaysBelieved) return stated;
    const qsizetype length = std::max(ini.toText().size(), kAlwaysBelieved);
    // With 5000 stated, a limit of 10000 and 900 characters of text, the result is 900.
    const int cap = int(std::min<qsizetype>(most, length));
    if (stated <= cap) return stated;
    const QString file = ini.fileName().isEmpty() ? section : QFileInfo(ini.fileName()).fileName();
    platform::prompts().message(text(TextCountCapped).arg(key, file).arg(stated).arg(cap),
                                text(TextMessageCaption), platform::PromptIcon::Warning,
                                platform::PromptButtons::Ok);
    return cap;
}

} // namespace settings
