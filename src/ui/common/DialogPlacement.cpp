#include "ui/common/DialogPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace ui {

namespace {
// Set on a dialog this filter placed; another place was given by the dialog's own code.
constexpr char kPlacedHere[] = "qvPlacedCentred";
// Where this filter put it last (inner top left corner).
constexpr char kPlacedAt[] = "qvPlacedCentredAt";
} // namespace

QRect centredDialogRect(const QRect& over, const QSize& size, const QRect& available) {
    QRect r(QPoint(0, 0), size);
    r.moveCenter(over.center());
    if (available.isEmpty()) return r;
    // A dialog larger than the screen keeps its top left corner on it.
    r.moveLeft(std::max(available.left(), std::min(r.left(), available.right() + 1 - r.width())));
    r.moveTop(std::max(available.top(), std::min(r.top(), available.bottom() + 1 - r.height())));
    return r;
}

namespace {
void centre(QDialog& dialog) {
    const QWidget* parent = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    const QScreen* screen = parent ? parent->screen() : dialog.screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect over = parent && parent->isVisible() ? parent->geometry() : available;
    if (over.isEmpty()) return;
    dialog.setGeometry(centredDialogRect(over, dialog.size(), available));
    dialog.setProperty(kPlacedHere, true);
    dialog.setProperty(kPlacedAt, dialog.geometry().topLeft());
}
} // namespace

bool DialogPlacement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Resize) || event->spontaneous()) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow()) return false;
    if (type == QEvent::Resize) {
        // A box takes its final size in its own show handling (a message box wraps its
        // text there, after this filter saw it show): centred again until it is on the
        // screen, unless its own code has moved it since.
        const QWindow* handle = dialog->windowHandle();
        if (dialog->isVisible() && !(handle && handle->isExposed()) && dialog->property(kPlacedHere).toBool() &&
            dialog->property(kPlacedAt).toPoint() == dialog->geometry().topLeft())
            centre(*dialog);
        return false;
    }
    if (dialog->testAttribute(Qt::WA_Moved) && !dialog->property(kPlacedHere).toBool()) return false;
    centre(*dialog);
    return false;
}

void installDialogPlacement(QObject* owner) {
    if (qApp) qApp->installEventFilter(new DialogPlacement(owner));
}

} // namespace ui
