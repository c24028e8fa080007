#pragma once
// Answers the modal window a command opens, for window tests. A window may
// build its contents while it shows and let events run meanwhile, so a single
// shot at once can find nothing modal yet; this waits until a window of the
// wanted kind is the active modal one and acts on it once. Whatever is still
// modal at the time-out is closed, also when the answer itself waits in a
// window opened from it, so a test fails instead of hanging.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace uitest {

class ModalScript {
  public:
    explicit ModalScript(int timeoutMs = 20000) {
        // Two timers: a timer does not fire again while its own slot waits in a nested loop.
        poll_.setInterval(10);
        QObject::connect(&poll_, &QTimer::timeout, [this] { tick(); });
        guard_.setSingleShot(false);
        guard_.setInterval(timeoutMs);
        QObject::connect(&guard_, &QTimer::timeout, [this] { rescue(); });
    }

    // act runs once on the first active modal window of type T.
    template <class T>
    void on(std::function<void(T*)> act) {
        find_ = [] { return qobject_cast<T*>(QApplication::activeModalWidget()); };
        act_ = [act](QWidget* w) { act(static_cast<T*>(w)); };
        poll_.start();
        guard_.start();
    }

    bool answered() const { return answered_; }
    bool timedOut() const { return timedOut_; }

  private:
    void tick() {
        QWidget* w = find_ ? find_() : nullptr;
        if (!w) return;
        poll_.stop();
        answered_ = true;
        act_(w);
        if (!find_()) guard_.stop(); // answered and closed

    }
    void rescue() {
        timedOut_ = true;
        guard_.setInterval(100);
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            poll_.stop();
            guard_.stop();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer poll_, guard_;
    std::function<QWidget*()> find_;
    std::function<void(QWidget*)> act_;
    bool answered_ = false, timedOut_ = false;
};

} // namespace uitest
