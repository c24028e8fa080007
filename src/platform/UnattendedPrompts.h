#pragma once
// Routes that run with nobody at the screen (a watched folder, a serial line)
// must never wait at a modal dialog. While an UnattendedScope lives, no
// message box, question or file chooser is shown: each goes to the scope's
// report, a question or chooser answered as cancelled, so that the route can
// fail with its reason instead of waiting for a person.
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/PromptService.h"

namespace platform {

struct UnattendedPrompt {
    enum Kind {
        Message,  // a box with only OK: text is the message
        Question, // a box with a choice: answered as cancelled
        Chooser,  // a file or folder chooser or a text input: answered as cancelled
    } kind = Message;
    QString text; // the message, the question, or what the chooser asks for
    PromptIcon icon = PromptIcon::None;
};

class UnattendedScope {
  public:
    // Each distinct prompt is reported once; the innermost scope reports.
    explicit UnattendedScope(std::function<void(const UnattendedPrompt&)> report);
    ~UnattendedScope();
    UnattendedScope(const UnattendedScope&) = delete;
    UnattendedScope& operator=(const UnattendedScope&) = delete;

    // Whether a question or chooser was answered as cancelled while it lived.
    bool refused() const { return refused_; }
    void take(const UnattendedPrompt& prompt);

  private:
    std::function<void(const UnattendedPrompt&)> report_;
    QStringList seen_;
    bool refused_ = false;
    UnattendedScope* outer_;
};

// Whether a scope lives.
bool unattended();
// The service that stands in while a scope lives; null otherwise.
PromptService* unattendedPromptService();

} // namespace platform
