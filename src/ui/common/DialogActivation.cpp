#include "ui/common/DialogActivation.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ui {

DialogActivation::DialogActivation(QWidget* mainWindow) : QObject(mainWindow), mainWindow_(mainWindow) {}

bool DialogActivation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Hide) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Only a dialog the user was working in hands the keys on; another program keeps its own.
    if (!dialog || !dialog->isWindow() || !dialog->isActiveWindow()) return false;
    QWidget* over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    activateAfter(dialog, over);
    return false;
}

void DialogActivation::activateAfter(QWidget* dialog, QWidget* over) {
    // Once the dialog has gone and the window manager has chosen: it may choose the roll-up.
    QTimer::singleShot(0, this, [this, dialog = QPointer<QWidget>(dialog), over = QPointer<QWidget>(over)] {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
        QWidget* target = over && over->isVisible() && !over->testAttribute(Qt::WA_ShowWithoutActivating)
                              ? over.data()
                              : mainWindow_.data();
        if (!target || !target->isVisible() || target->isMinimized()) return;
        const QWidget* active = QApplication::activeWindow();
        // Another window the user works in keeps the keys.
        if (active && active != dialog && active->isVisible() &&
            !active->testAttribute(Qt::WA_ShowWithoutActivating))
            return;
        target->activateWindow();
    });
}

void installDialogActivation(QWidget* mainWindow) {
    if (qApp && mainWindow) qApp->installEventFilter(new DialogActivation(mainWindow));
}

} // namespace ui
