#pragma once
// The auto-job routes that run with nobody at the screen (the watched folder,
// the serial source, jobs received by the serial conversion window): while an
// UnattendedStatus lives, every message, question or file chooser met becomes
// a status line instead of a modal dialog, and a question or chooser is
// answered as cancelled, so that the job fails with its reason.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/UnattendedPrompts.h"

class TAutoJobProcess;

namespace labels {

// Why a prompt met with nobody at the screen stops the job (a message: its text).
QString unattendedReason(const platform::UnattendedPrompt& prompt);

class UnattendedStatus {
  public:
    explicit UnattendedStatus(std::function<void(const QString&)> addLine);
    // Into the list as words said in the chosen language, error or not.
    explicit UnattendedStatus(std::function<void(const QString& words, bool error)> addWords);
    // Into the processor's status list; a line that the list ends with already is not repeated.
    explicit UnattendedStatus(TAutoJobProcess& processor);

    // Why the job cannot go on: the first question or chooser answered as
    // cancelled, else the last error message; empty when there was none.
    const QString& reason() const { return reason_; }
    bool refused() const { return scope_.refused(); }

  private:
    void take(const platform::UnattendedPrompt& prompt);

    std::function<void(const QString& words, bool error)> addWords_;
    QString reason_;
    bool refusalKept_ = false;
    platform::UnattendedScope scope_;
};

constexpr uint32_t kTextUnattendedChooser = 50801;
constexpr uint32_t kTextUnattendedQuestion = 50802;

} // namespace labels
