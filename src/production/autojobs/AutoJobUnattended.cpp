#include "production/autojobs/AutoJobUnattended.h"

#include "production/autojobs/AutoJobProcess.h"
#include "language/LanguageText.h"

namespace labels {

namespace {
bool isError(const platform::UnattendedPrompt& prompt) {
    return prompt.kind != platform::UnattendedPrompt::Message || prompt.icon == platform::PromptIcon::Error ||
           prompt.icon == platform::PromptIcon::Warning;
}
} // namespace

QString unattendedReason(const platform::UnattendedPrompt& prompt) {
    switch (prompt.kind) {
    case platform::UnattendedPrompt::Chooser:
        return GetLanguageText(kTextUnattendedChooser).arg(prompt.text);
    case platform::UnattendedPrompt::Question:
        return GetLanguageText(kTextUnattendedQuestion).arg(prompt.text);
    case platform::UnattendedPrompt::Message:
        break;
    }
    return prompt.text;
}

QString unattendedStatusLine(const platform::UnattendedPrompt& prompt) {
    return isError(prompt) ? QStringLiteral("FEHLER! ") + unattendedReason(prompt) : unattendedReason(prompt);
}

UnattendedStatus::UnattendedStatus(std::function<void(const QString&)> addLine)
    : addLine_(std::move(addLine)), scope_([this](const platform::UnattendedPrompt& p) { take(p); }) {}

UnattendedStatus::UnattendedStatus(TAutoJobProcess& processor)
    : UnattendedStatus([&processor](const QString& line) {
          const QStringList& lines = processor.JobLines();
          if (lines.isEmpty() || lines.last() != line) processor.AddStatusLine(line);
      }) {}

void UnattendedStatus::take(const platform::UnattendedPrompt& prompt) {
    if (addLine_) addLine_(unattendedStatusLine(prompt));
    if (refusalKept_ || !isError(prompt)) return;
    reason_ = unattendedReason(prompt);
    refusalKept_ = prompt.kind != platform::UnattendedPrompt::Message;
}

} // namespace labels
