#include "ui/rollup/RollUpDodger.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "ui/rollup/RollUpPlacement.h"

namespace ui {

namespace {
// Places put while the window system lags behind: enough for a drag of the main window.
constexpr size_t kAskedKept = 32;

// The window's buttons on the screen, and the row its lowest push button stands in, across the window
// down to its bottom edge: a click meant for them must not land on the roll-up.
std::vector<QRect> buttonsOf(const QWidget& window) {
    std::vector<QRect> buttons;
    const QRect frame = window.frameGeometry();
    int rowTop = INT_MAX;
    int rowBottom = INT_MIN;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        const bool push = qobject_cast<QPushButton*>(b) != nullptr;
        if (!b->isVisible() || b->window() != &window || (!push && !qobject_cast<QToolButton*>(b))) continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        buttons.push_back(r);
        if (push && r.bottom() > rowBottom) {
            rowBottom = r.bottom();
            rowTop = r.top();
        }
    }
    if (rowBottom != INT_MIN) buttons.emplace_back(QPoint(frame.left(), rowTop), frame.bottomRight());
    return buttons;
}

// Where the roll-up stands clear of window. A window an operator watches (its
// title bar, status and pages) is kept clear of as a whole, as buttons are.
std::optional<QPoint> asideOf(const RollUpPlacement& around, const QRect& rollUp, const QWidget& window) {
    const QRect frame = window.frameGeometry();
    std::vector<QRect> buttons = buttonsOf(window);
    if (window.property(kRollUpKeepsClear).toBool()) buttons.push_back(frame);
    return around.stepAside(rollUp, frame, buttons);
}
} // namespace

RollUpDodger::RollUpDodger(QWidget& rollUp, std::function<ToolbarAreas()> toolbars,
                           std::function<QPoint(const QRect&)> startPlace,
                           std::function<void(bool)> showAside)
    : QObject(&rollUp), rollUp_(&rollUp), toolbars_(std::move(toolbars)), startPlace_(std::move(startPlace)),
      showAside_(std::move(showAside)), wanted_(rollUp.pos()), placed_(rollUp.pos()) {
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
    return RollUpPlacement(toolbars_ ? toolbars_() : ToolbarAreas(), screenArea());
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
    else if (window->isVisible() && (rollUp_->isVisible() || (hidden_ && window == dodged_)))
        stepAside(*window); // hidden for it: a place may be free where it was moved
    return false;
}

void RollUpDodger::ownEvent(QWidget& rollUp, QEvent& event) {
    // Shown by the user while hidden for a window: it stays shown.
    if (event.type() == QEvent::Show && !showingAside_) hidden_ = false;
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
        if (hidden_) return;
        const std::optional<QPoint> aside = asideOf(placement(), QRect(to, size), *dodged_);
        if (!aside) {
            showAside(false);
            return;
        }
        to = *aside;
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

void RollUpDodger::showAside(bool shown) {
    hidden_ = !shown;
    showingAside_ = true;
    if (showAside_)
        showAside_(shown);
    else
        rollUp_->setVisible(shown);
    showingAside_ = false;
}

void RollUpDodger::stepAside(QWidget& window) {
    // Hidden for this window: it looks again from where it stood.
    const QRect from = hidden_ ? QRect(home_, rollUp_->frameGeometry().size()) : rollUp_->frameGeometry();
    const std::optional<QPoint> to = asideOf(placement(), from, window);
    if (!hidden_ && to == rollUp_->pos()) return;
    if (!dodged_) home_ = rollUp_->pos();
    dodged_ = &window;
    if (!to) {
        if (!hidden_) showAside(false);
        return;
    }
    moveRollUp(*to);
    if (hidden_) showAside(true);
}

void RollUpDodger::goBack(const QWidget& gone) {
    if (&gone != dodged_) return;
    dodged_ = nullptr;
    const bool wasHidden = hidden_;
    // Moved by the user since: it stays where it was put.
    if (!wasHidden && (!rollUp_->isVisible() || rollUp_->pos() != placed_)) return;
    const RollUpPlacement around = placement();
    const QSize size = rollUp_->frameGeometry().size();
    std::optional<QPoint> back = home_;
    QWidget* still = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (back && w != &gone && w->isVisible() && watches(*w) &&
            QRect(*back, size).intersects(w->frameGeometry())) {
            back = asideOf(around, QRect(*back, size), *w);
            still = w;
        }
    if (still) dodged_ = still;
    if (!back) {
        if (!wasHidden) showAside(false);
        return;
    }
    moveRollUp(*back);
    if (wasHidden) showAside(true);
}

} // namespace ui
