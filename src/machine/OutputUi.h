#pragma once
// What the machine output asks of the windows above it: the send progress
// window with its cancel button, the cursor, pending window messages and the
// repaint after an output. The default shows the progress through the
// program's progress display (platform::progress()) and lets pending events
// run; the main window may install one that also sets the cursor, disables
// itself while sending and repaints. Tests install a recording fake.
#include <QString>
#include <cstdint>
#include <memory>

namespace machine {

class OutputUi {
  public:
    virtual ~OutputUi() = default;

    // The send progress window, range 0..maximum, cancel button visible and
    // its cancel flag cleared; the main window and the roll-up are disabled
    // until endProgress.
    virtual void beginProgress(const QString& caption, const QString& action, int64_t maximum);
    virtual void setProgress(int64_t position);
    // The cancel flag of the progress window (TSendProgressWin.Aborted).
    virtual bool aborted() const;
    // Closes the progress window, enables the main window and brings it to the front.
    virtual void endProgress();

    // Lets pending window messages run (the output keeps the window alive).
    virtual void processEvents();
    virtual void setBusyCursor(bool busy) {}
    // The main window and the roll-up while a machine query talks to the port.
    virtual void setWindowsEnabled(bool enabled) {}
    // The drawing surface after an output.
    virtual void repaintSurface() {}
};

OutputUi& outputUi();
// Installs ui (null: the default) and returns the previous one.
std::unique_ptr<OutputUi> setOutputUi(std::unique_ptr<OutputUi> ui);

} // namespace machine
