#pragma once
// The one progress window of the program. A long operation shows it without
// blocking, writes its action and progress into it, lets pending events run
// between its steps and stops when Aborted is set: by the cancel button or
// the Escape key (also while the button is hidden).
#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ProgressService.h"

#include "ui/common/Globals.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TSendProgressWin : public QDialog {
    Q_OBJECT
  public:
    explicit TSendProgressWin(QWidget* parent = nullptr);

    QLabel* Label1;            // the action, set by the caller
    QLabel* Label2;            // fixed caption above the bar; a caller may hide it
    QProgressBar* ProgressBar; // 0..100 until the caller sets its range
    QPushButton* CancelButton; // shown or hidden by the caller
    uint8_t Aborted = 0;       // the user cancelled; cleared by every showing

    void CancelButtonClick();
    void ApplyLanguageTexts();

  public Q_SLOTS:
    // Escape and the window's close button cancel as the button does.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;
};

namespace ui {

// The progress window as the lower layers' progress display. Steps come far
// faster than anyone reads them (a plate each): pending events run at the
// first step and otherwise at most once per kStepInterval, so that the window
// repaints and its cancel is seen in time without each step paying for a
// round of the event loop. The last step moves the bar at once; its repaint
// waits for the next round like any other, as the window mostly closes first.
class ProgressWindowService : public platform::ProgressService {
  public:
    static constexpr int64_t kStepInterval = 50; // ms
    // clock: milliseconds of a steady clock; none: the system's.
    explicit ProgressWindowService(std::function<int64_t()> clock = {});
    void start(const QString& caption, const QString& action, int minimum, int maximum,
               bool cancelVisible) override;
    void setAction(const QString& action) override;
    void setPosition(int position) override;
    bool cancelled() const override;
    void finish() override;

  private:
    std::function<int64_t()> clock_;
    bool cancelOffered_ = false;
    bool stepShown_ = false; // the first step after start() has shown
    int64_t shownAt_ = 0;
};

} // namespace ui
