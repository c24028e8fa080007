#pragma once
// Moves the object-properties roll-up out of the way of every dialog or window
// the program shows, modal or not, and back where it stood when that window
// goes. The places come from RollUpPlacement.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;

namespace ui {

class RollUpDodger : public QObject {
  public:
    // Watches the whole application while it lives (a child of the roll-up).
    // menuBand: the main window's menu bar and top toolbars on the screen.
    RollUpDodger(QWidget& rollUp, std::function<QRect()> menuBand);
    ~RollUpDodger() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool watches(const QWidget& window) const;
    QRect screenArea() const;
    void stepAside(QWidget& window);
    void goBack(const QWidget& gone);

    QPointer<QWidget> rollUp_;
    std::function<QRect()> menuBand_;
    QPointer<QWidget> dodged_; // the window the roll-up last stepped aside for
    QPoint home_;              // where it stood before
    QPoint placed_;            // where it was put
};

} // namespace ui
