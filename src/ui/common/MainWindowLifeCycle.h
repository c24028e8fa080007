#pragma once
// The rules of the main window's life that need no widget: closing with a
// modified job, the once-only first showing, and the start values that the
// first showing gives the job and the text table.
#include <QString>
#include <functional>

class TQVJob;
class TProgramOption;

namespace texttable {
class TextGrid;
}

namespace ui {

enum class CloseDecision { Close, KeepOpen };

// Closing: a modified job asks Yes, No or Cancel. Yes runs save and closes
// only when the job is saved afterwards, so a cancelled Save As or a missing
// right keeps the program running; No closes; Cancel keeps it open.
CloseDecision decideClose(const TQVJob& job, const std::function<bool()>& save);

// The first showing of the main window runs once: restoring the window from
// minimised shows it again but must not rename the job or reapply defaults.
class FirstShowGuard {
  public:
    // True exactly once.
    bool take() {
        const bool first = pending_;
        pending_ = false;
        return first;
    }
    bool pending() const { return pending_; }

  private:
    bool pending_ = true;
};

// The name of a job that was never saved (language text 90).
QString untitledJobName();
// The job still carries the untitled name (no file chosen yet).
bool isUntitled(const TQVJob& job);

// The job's sheet layout back to one plate on a page of the plate's size.
void resetSheetLayout(TQVJob& job, const TProgramOption& options);
// The text table's start state: 2 x 2, row 1 numbered, column 1 headed.
void resetTextTable(texttable::TextGrid& table);

} // namespace ui
