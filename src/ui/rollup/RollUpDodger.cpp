#include "ui/rollup/RollUpDodger.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "ui/rollup/RollUpPlacement.h"

namespace ui {

namespace {
// Places put while the window system lags behind: enough for a drag of the main window.
constexpr size_t kAskedKept = 32;
} // namespace

RollUpDodger::RollUpDodger(QWidget& rollUp, std::function<QRect()> menuBand, std::function<QRect()> toolColumn,
                           std::function<QPoint(const QRect&)> startPlace)
    : QObject(&rollUp), rollUp_(&rollUp), menuBand_(std::move(menuBand)), toolColumn_(std::move(toolColumn)),
      startPlace_(std::move(startPlace)),
      wanted_(rollUp.pos()), placed_(rollUp.pos()) {
    qApp->installEventFilter(this);
    placeAgain();
    placeSoon(); // once more when the main window's first layout has settled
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

RollUpPlacement RollUpDodger::placement() const {
    return RollUpPlacement(menuBand_ ? menuBand_() : QRect(), toolColumn_ ? toolColumn_() : QRect(), screenArea());
}

bool RollUpDodger::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::Hide)
        return false;
    if (!rollUp_ || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (window == rollUp_) {
        ownEvent(*window, *event);
        return false;
    }
    // The window manager places the main window only after it has shown, the
    // roll-up with it; the toolbars follow a new size only after this event.
    if (window == rollUp_->parentWidget()) {
        if (type == QEvent::Move || type == QEvent::Resize) placeSoon();
        return false;
    }
    if (!watches(*window)) return false;
    if (type == QEvent::Hide)
        goBack(*window);
    else if (window->isVisible() && rollUp_->isVisible())
        stepAside(*window);
    return false;
}

void RollUpDodger::ownEvent(QWidget& rollUp, QEvent& event) {
    // It grows when it first shows its panel: placed with the size it has.
    if (event.type() == QEvent::Resize) placeAgain();
    if (event.type() != QEvent::Move || moving_) return;
    const QPoint at = rollUp.pos();
    if (at == placed_) {
        asked_.clear();
        return;
    }
    // A late report of an earlier place is no move of the user's; it may have undone
    // a later place given while the roll-up was hidden: that one is given again, once.
    if (std::find(asked_.begin(), asked_.end(), at) != asked_.end()) {
        if (!putAgain_) {
            putAgain_ = true;
            moveRollUp(placed_);
        }
        return;
    }
    movedByUser_ = true;
    asked_.clear();
}

void RollUpDodger::moveRollUp(QPoint to) {
    if (to != placed_) putAgain_ = false;
    if (to != rollUp_->pos()) {
        moving_ = true;
        rollUp_->move(to);
        moving_ = false;
        if (asked_.size() == kAskedKept) asked_.erase(asked_.begin());
        asked_.push_back(rollUp_->pos());
    }
    placed_ = rollUp_->pos();
}

void RollUpDodger::placeAgain() {
    if (!rollUp_ || movedByUser_ || !startPlace_) return;
    const QSize size = rollUp_->frameGeometry().size();
    QPoint to = startPlace_(QRect(wanted_, size));
    // Stepped aside for a window that still shows: it comes back to the new place.
    if (dodged_ && dodged_->isVisible()) {
        home_ = to;
        to = placement().stepAside(QRect(to, size), dodged_->frameGeometry());
    }
    moveRollUp(to);
}

void RollUpDodger::placeSoon() {
    if (placeDue_ || movedByUser_) return;
    placeDue_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            placeDue_ = false;
            placeAgain();
        },
        Qt::QueuedConnection);
}

void RollUpDodger::stepAside(QWidget& window) {
    const QPoint to = placement().stepAside(rollUp_->frameGeometry(), window.frameGeometry());
    if (to == rollUp_->pos()) return;
    if (!dodged_) home_ = rollUp_->pos();
    dodged_ = &window;
    moveRollUp(to);
}

void RollUpDodger::goBack(const QWidget& gone) {
    if (&gone != dodged_) return;
    dodged_ = nullptr;
    // Moved by the user since: it stays where it was put.
    if (!rollUp_->isVisible() || rollUp_->pos() != placed_) return;
    const RollUpPlacement around = placement();
    QRect back(home_, rollUp_->frameGeometry().size());
    QWidget* still = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &gone && w->isVisible() && watches(*w) && back.intersects(w->frameGeometry())) {
            back.moveTopLeft(around.stepAside(back, w->frameGeometry()));
            still = w;
        }
    moveRollUp(back.topLeft());
    if (still) dodged_ = still;
}

} // namespace ui
