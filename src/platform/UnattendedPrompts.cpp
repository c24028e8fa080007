/*
 * Answers prompts at once while a scope is alive. The service turns each prompt into a record,
 * passes it to the innermost scope and returns a declining answer. Scopes form a chain through
 * activeScope: the constructor puts itself in front and the destructor puts the outer one back, so
 * they must end in the reverse order of their making.
 */
#include "platform/UnattendedPrompts.h"

#include "platform/PromptService.h"

namespace platform {

namespace {

UnattendedScope* activeScope = nullptr;

void take(UnattendedPrompt::Kind kind, const QString& text, PromptIcon icon = PromptIcon::None) {
    if (activeScope) activeScope->take({kind, text, icon});
}

// What a chooser asks for: its caption, else its file types.
QString chooserText(const QString& caption, const QString& filters) {
    return caption.isEmpty() ? filters : caption;
}

class UnattendedService : public PromptService {
  public:
    PromptResult message(const QString& text, const QString&, PromptIcon icon,
                         PromptButtons buttons) override {
        if (buttons == PromptButtons::Ok) {
            take(UnattendedPrompt::Message, text, icon);
            return PromptResult::Ok;
        }
        take(UnattendedPrompt::Question, text, icon);
        // Each button set is declined with an answer of its own.
        switch (buttons) {
        case PromptButtons::YesNo:
            return PromptResult::No;
        case PromptButtons::AbortRetryIgnore:
            return PromptResult::Abort;
        default:
            return PromptResult::Cancel;
        }
    }
    QString openFileName(const QString& caption, const QString&, const QString& filter) override {
        take(UnattendedPrompt::Chooser, chooserText(caption, filter));
        return QString();
    }
    QString saveFileName(const QString& caption, const QString&, const QString& filter) override {
        take(UnattendedPrompt::Chooser, chooserText(caption, filter));
        return QString();
    }
    QString existingFolder(const QString& caption, const QString& dir) override {
        take(UnattendedPrompt::Chooser, chooserText(caption, dir));
        return QString();
    }
    FileAnswer chooseFile(const FileChoice& choice) override {
        take(UnattendedPrompt::Chooser,
             chooserText(choice.caption, choice.filters.join(QStringLiteral(", "))));
        return {};
    }
    QString textInput(const QString& caption, const QString& label, const QString&, bool, bool* ok) override {
        take(UnattendedPrompt::Chooser, chooserText(caption, label));
        // A false ok tells a cancelled input from an empty text that was entered.
        if (ok) *ok = false;
        return QString();
    }
};

} // namespace

UnattendedScope::UnattendedScope(std::function<void(const UnattendedPrompt&)> report)
    : report_(std::move(report)), outer_(activeScope) {
    activeScope = this;
}

UnattendedScope::~UnattendedScope() {
    activeScope = outer_;
}

void UnattendedScope::take(const UnattendedPrompt& prompt) {
    // A box with only OK declines nothing, so it leaves refused_ alone.
    if (prompt.kind != UnattendedPrompt::Message) refused_ = true;
    // The kind is part of the key, so a message and a question with the same text are both
    // reported; a different icon alone does not make a prompt new.
    const QString key = QString::number(int(prompt.kind)) + u':' + prompt.text;
    if (seen_.contains(key)) return;
    // Noted before the report runs, so a report that raises the same prompt again does not call
    // itself endlessly.
    seen_ << key;
    if (report_) report_(prompt);
}

bool unattended() {
    return activeScope != nullptr;
}

PromptService* unattendedPromptService() {
    static UnattendedService service;
    return activeScope ? &service : nullptr;
}

} // namespace platform
