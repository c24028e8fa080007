#pragma once
// The main window's side of who has the plate (model/PlateHold.h): the one rule
// of whether the user works on it now, and the input held back while a
// production job has it.
#include <QObject>
#include <cstdint>

class QMainWindow;
class QWidget;

namespace ui {

class ToolStateMachine;

// A window of a production route, or one opened from it (its menus, its choosers).
bool inRouteWindow(const QWidget* widget);

// The user works on the plate: a modal window or a question of the program
// stands (not a route's own window), a menu or popup is open, a gesture of
// the drawing tools is under way, or a cell editor is open.
bool userWorksOnPlate(const ToolStateMachine& tools);

// Watches the application's input while the window lives: while a job has
// the plate, the user's input to every window but the routes' own is refused,
// with a word in the window's status bar, so that no command acts on the
// job's plate and no window opens inside its run.
class JobPlateInputGuard : public QObject {
  public:
    explicit JobPlateInputGuard(QMainWindow& window);
    ~JobPlateInputGuard() override;
    JobPlateInputGuard(const JobPlateInputGuard&) = delete;
    JobPlateInputGuard& operator=(const JobPlateInputGuard&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool refuse(QObject* watched);
    QMainWindow& window_;
    Qt::MouseButtons refused_; // pressed while refused: their moves and releases go nowhere either
};

inline constexpr uint32_t kTextJobHasPlate = 57040;

} // namespace ui
