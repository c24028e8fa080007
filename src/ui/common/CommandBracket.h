#pragma once
// Every command of the user, from the press or key that starts it until the
// program is idle again with no mouse button held, no pop-up menu open and no
// dialog opened on the way, runs as one model::JobCommand: Undo then gives
// back the job as it was before it. A drag is one command, and so is a menu
// pick or a dialog with everything done in it.
#include <QObject>
#include <memory>

class QWidget;

namespace model {
class JobCommand;
}

namespace ui {

class CommandBracket : public QObject {
  public:
    // Watches the whole application's input while it lives.
    explicit CommandBracket(QObject* parent);
    ~CommandBracket() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Ends the command now if the program has settled; true when none is open after.
    bool settle();

  private:
    void endLater(int delayMs);
    std::unique_ptr<model::JobCommand> command_;
    QWidget* modalAtStart_ = nullptr;
    bool endPending_ = false;
};

} // namespace ui
