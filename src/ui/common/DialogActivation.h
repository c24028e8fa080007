#pragma once
// After a dialog closes, the keys go to the window the user is looking at: the
// window the dialog was opened over, or the main window. A window manager may
// hand the activation to whatever window it finds next, such as the roll-up
// that shows again as the dialog goes; a window shown without activating
// (Qt::WA_ShowWithoutActivating) never keeps an activation a dialog left.
#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

class DialogActivation : public QObject {
  public:
    explicit DialogActivation(QWidget* mainWindow);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void activateAfter(QWidget* dialog, QWidget* over);
    QPointer<QWidget> mainWindow_;
};

// Watches every dialog of the application for as long as mainWindow lives.
void installDialogActivation(QWidget* mainWindow);

} // namespace ui
