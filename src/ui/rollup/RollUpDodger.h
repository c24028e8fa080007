#pragma once
// Where the object-properties roll-up stands while the program runs: at its
// start place, placed again whenever the main window is placed or moved or the
// roll-up changes its size, until the user moves it; and out of the way of every
// dialog or window the program shows, modal or not, and back where it stood
// when that window goes; hidden while such a window leaves it no place clear of
// the toolbars and of the window's buttons. The places come from RollUpPlacement.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

// A window with this property true (a production window an operator watches)
// is kept clear of as a whole, as buttons are: where the screen leaves no such
// place, the roll-up hides while the window shows.
inline constexpr char kRollUpKeepsClear[] = "rollUpKeepsClear";

class RollUpPlacement;
struct ToolbarAreas;

class RollUpDodger : public QObject {
  public:
    // Watches the whole application while it lives (a child of the roll-up).
    // toolbars: the main window's toolbar areas on the screen now; startPlace:
    // where a roll-up of that rectangle stands clear of them now; showAside:
    // hides the roll-up (false) and shows it again as it was (true).
    // Places the roll-up at once.
    RollUpDodger(QWidget& rollUp, std::function<ToolbarAreas()> toolbars,
                 std::function<QPoint(const QRect&)> startPlace, std::function<void(bool)> showAside);
    ~RollUpDodger() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool watches(const QWidget& window) const;
    QRect screenArea() const;
    RollUpPlacement placement() const;
    void placeAgain();
    void placeSoon();
    void ownEvent(QWidget& rollUp, QEvent& event);
    void moveRollUp(QPoint to);
    void stepAside(QWidget& window);
    void goBack(const QWidget& gone);
    void showAside(bool shown);

    QPointer<QWidget> rollUp_;
    std::function<ToolbarAreas()> toolbars_;
    std::function<QPoint(const QRect&)> startPlace_;
    std::function<void(bool)> showAside_;
    QPoint wanted_;             // the stored place it is placed from
    bool movedByUser_ = false;  // then it is no longer placed again
    bool moving_ = false;       // inside its own move
    bool placeDue_ = false;     // a placement waits for the main window's layout
    std::vector<QPoint> asked_; // places put and not yet reported back by the window system
    bool putAgain_ = false;     // the last place was given again after a late report
    QPointer<QWidget> dodged_;  // the window the roll-up last stepped aside for
    bool hidden_ = false;       // hidden while dodged_ shows
    bool showingAside_ = false; // inside its own hiding or showing
    QPoint home_;               // where it stood before
    QPoint placed_;             // where it was put
};

} // namespace ui
