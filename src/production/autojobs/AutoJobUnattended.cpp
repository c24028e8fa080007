/*
 * Turns each prompt that reaches the scope into words with an error mark, passes them to
 * addWords_, then decides whether they become the job's reason. The other two constructors only
 * wrap their target in such a callback.
 */
#include "production/autojobs/AutoJobUnattended.h"

#include "production/autojobs/AutoJobProcess.h"
#include "language/LanguageText.h"

namespace labels {

namespace {
bool isError(const platform::UnattendedPrompt& prompt) {
    // A question or chooser counts as an error whatever its icon; a message needs the error or
    // warning icon.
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

UnattendedStatus::UnattendedStatus(std::function<void(const QString&)> addLine)
    : UnattendedStatus([addLine = std::move(addLine)](const QString& words, bool error) {
          if (addLine) addLine(error ? QStringLiteral("FEHLER! ") + words : words);
      }) {}

// scope_ is declared last, so the fields that take() uses exist before it and outlive it; the
// lambda holds this, so the object must not move.
UnattendedStatus::UnattendedStatus(std::function<void(const QString& words, bool error)> addWords)
    : addWords_(std::move(addWords)), scope_([this](const platform::UnattendedPrompt& p) { take(p); }) {}

UnattendedStatus::UnattendedStatus(TAutoJobProcess& processor)
    : UnattendedStatus([&processor](const QString& words, bool error) {
          const StatusLine line{0, {}, error, words, {0}};
          const QStringList& lines = processor.JobLines();
          // Only the last line is compared: A, A adds one line, but A, B, A adds three.
          if (lines.isEmpty() || lines.last() != line.stored()) processor.AddStatusText(line);
      }) {}

void UnattendedStatus::take(const platform::UnattendedPrompt& prompt) {
    if (addWords_) addWords_(unattendedReason(prompt), isError(prompt));
    // Warning A, question B, error C: all are passed on, reason_ goes from A to B, and
    // refusalKept_ then keeps C out.
    if (refusalKept_ || !isError(prompt)) return;
    reason_ = unattendedReason(prompt);
    refusalKept_ = prompt.kind != platform::UnattendedPrompt::Message;
}

} // namespace labels
