#pragma once
// Where the object-properties roll-up stands while the program runs: at its
// start place, placed again whenever the main window is placed or moved or the
// roll-up changes its size, until the user moves it; and out of the way of every
// dialog or window the program shows, modal or not, and back where it stood
// when that window goes. The places come from RollUpPlacement.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

class RollUpPlacement;

class RollUpDodger : public QObject {
  public:
    // Watches the whole application while it lives (a child of the roll-up).
    // menuBand: the main window's menu bar and top toolbars on the screen;
    // toolColumn: its left toolbars; startPlace: where a roll-up of that
    // rectangle stands clear of the main window's menu and tool column now.
    // Places the roll-up at once.
    RollUpDodger(QWidget& rollUp, std::function<QRect()> menuBand, std::function<QRect()> toolColumn,
                 std::function<QPoint(const QRect&)> startPlace);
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

    QPointer<QWidget> rollUp_;
    std::function<QRect()> menuBand_;
    std::function<QRect()> toolColumn_;
    std::function<QPoint(const QRect&)> startPlace_;
    QPoint wanted_;             // the stored place it is placed from
    bool movedByUser_ = false;  // then it is no longer placed again
    bool moving_ = false;       // inside its own move
    bool placeDue_ = false;     // a placement waits for the main window's layout
    std::vector<QPoint> asked_; // places put and not yet reported back by the window system
    bool putAgain_ = false;     // the last place was given again after a late report
    QPointer<QWidget> dodged_;  // the window the roll-up last stepped aside for
    QPoint home_;               // where it stood before
    QPoint placed_;             // where it was put
};

} // namespace ui
