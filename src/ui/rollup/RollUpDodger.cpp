#include "ui/rollup/RollUpDodger.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <utility>

#include "ui/rollup/RollUpPlacement.h"

namespace ui {

RollUpDodger::RollUpDodger(QWidget& rollUp, std::function<QRect()> menuBand)
    : QObject(&rollUp), rollUp_(&rollUp), menuBand_(std::move(menuBand)) {
    qApp->installEventFilter(this);
}

RollUpDodger::~RollUpDodger() {
    qApp->removeEventFilter(this);
}

bool RollUpDodger::watches(const QWidget& window) const {
    if (!window.isWindow() || &window == rollUp_ || &window == rollUp_->parentWidget()) return false;
    // Menus, tooltips and tool windows (floating toolbars and docks) are not stepped aside for.
    const Qt::WindowType type = window.windowType();
    return type == Qt::Dialog || type == Qt::Window || type == Qt::Sheet;
}

QRect RollUpDodger::screenArea() const {
    const QScreen* screen = rollUp_->screen();
    return screen ? screen->availableGeometry() : QRect();
}

bool RollUpDodger::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Hide)
        return false;
    if (!rollUp_ || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!watches(*window)) return false;
    if (type == QEvent::Hide)
        goBack(*window);
    else if (window->isVisible() && rollUp_->isVisible())
        stepAside(*window);
    return false;
}

void RollUpDodger::stepAside(QWidget& window) {
    const RollUpPlacement placement(menuBand_ ? menuBand_() : QRect(), QRect(), screenArea());
    const QPoint to = placement.stepAside(rollUp_->frameGeometry(), window.frameGeometry());
    if (to == rollUp_->pos()) return;
    if (!dodged_) home_ = rollUp_->pos();
    dodged_ = &window;
    rollUp_->move(to);
    placed_ = rollUp_->pos();
}

void RollUpDodger::goBack(const QWidget& gone) {
    if (&gone != dodged_) return;
    dodged_ = nullptr;
    // Moved by the user since: it stays where it was put.
    if (!rollUp_->isVisible() || rollUp_->pos() != placed_) return;
    const RollUpPlacement placement(menuBand_ ? menuBand_() : QRect(), QRect(), screenArea());
    QRect back(home_, rollUp_->frameGeometry().size());
    QWidget* still = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &gone && w->isVisible() && watches(*w) && back.intersects(w->frameGeometry())) {
            back.moveTopLeft(placement.stepAside(back, w->frameGeometry()));
            still = w;
        }
    rollUp_->move(back.topLeft());
    if (still) {
        dodged_ = still;
        placed_ = rollUp_->pos();
    }
}

} // namespace ui
