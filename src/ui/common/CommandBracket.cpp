/*
 * An application-wide event filter opens a command at the first press, key, shortcut or drop, and
 * a timer closes it once settle finds the program idle. Further input while a command is open
 * joins it.
 */
#include "ui/common/CommandBracket.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "model/JobUndo.h"

namespace ui {

namespace {

bool startsCommand(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

CommandBracket::CommandBracket(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("CommandBracket"));
    qApp->installEventFilter(this);
}

CommandBracket::~CommandBracket() {
    qApp->removeEventFilter(this);
    if (command_) command_->dismiss();
}

bool CommandBracket::eventFilter(QObject* watched, QEvent* event) {
    if (!command_ && startsCommand(event->type())) {
        command_ = std::make_unique<model::JobCommand>();
        // Remembered so that a command begun inside an open dialog can end while that dialog stays
        // open.
        modalAtStart_ = QApplication::activeModalWidget();
        // A delay of 0 fires only after control is back in the event loop, so the starting event
        // is handled within the command.
        endLater(0);
    }
    return QObject::eventFilter(watched, event);
}

bool CommandBracket::settle() {
    if (!command_) return true;
    const QWidget* modal = QApplication::activeModalWidget();
    if (QGuiApplication::mouseButtons() != Qt::NoButton || QApplication::activePopupWidget() ||
        (modal && modal != modalAtStart_))
        return false;
    command_.reset();
    return true;
}

void CommandBracket::endLater(int delayMs) {
    if (endPending_) return;
    endPending_ = true;
    QTimer::singleShot(delayMs, this, [this] {
        // Cleared first, otherwise the retry below would return at once and the command would stay
        // open.
        endPending_ = false;
        // A drag, a menu or a dialog still under way: look again a little later.
        if (!settle()) endLater(20);
    });
}

} // namespace ui
