/*
 * Clears a window's focused field with its signals blocked, so losing focus emits none.
 */
#include "platform/WindowClose.h"

#include <QSignalBlocker>
#include <QWidget>

namespace platform {

void dropFocusedEdit(QWidget* window) {
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (!focus) return;
    const QSignalBlocker quiet(focus);
    focus->clearFocus();
}

} // namespace platform
