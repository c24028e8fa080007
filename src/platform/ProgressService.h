#pragma once
// The progress display of long operations (the main window's progress
// window): lower layers report through this interface, the main window
// installs the real one at start, tests a recording one. The default shows
// nothing and is never cancelled.
#include <QString>
#include <memory>

namespace platform {

class ProgressService {
  public:
    virtual ~ProgressService() = default;
    // Shows the display with a caption, an action line and the range
    // minimum..maximum at position minimum; clears the cancel request.
    virtual void start(const QString& caption, const QString& action, int minimum, int maximum,
                       bool cancelVisible) {}
    virtual void setAction(const QString& action) {}
    virtual void setPosition(int position) {}
    // The user asked to stop (only possible while the cancel button shows).
    virtual bool cancelled() const { return false; }
    // Closes the display; its cancel button shows again for the next user.
    virtual void finish() {}
};

ProgressService& progress();
// Installs service (null: the silent default) and returns the previous one.
std::unique_ptr<ProgressService> setProgressService(std::unique_ptr<ProgressService> service);

// Shows the progress display for a scope and closes it on every way out.
class ProgressScope {
  public:
    ProgressScope(const QString& caption, const QString& action, int minimum, int maximum,
                  bool cancelVisible);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    // Advances the position by one, up to the maximum.
    void step();
    int position() const { return position_; }

  private:
    int position_;
    int maximum_;
};

} // namespace platform
