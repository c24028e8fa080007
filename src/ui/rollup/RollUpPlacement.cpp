#include "ui/rollup/RollUpPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "ui/rollup/RollUpPanels.h"

namespace ui {

namespace {
constexpr int kGap = 4;

int64_t area(const QRect& r) {
    return r.isEmpty() ? 0 : int64_t(r.width()) * r.height();
}
} // namespace

QRect RollUpPlacement::onScreen(QRect r) const {
    if (screen_.isEmpty()) return r;
    if (r.right() > screen_.right()) r.moveRight(screen_.right());
    if (r.left() < screen_.left()) r.moveLeft(screen_.left());
    if (r.bottom() > screen_.bottom()) r.moveBottom(screen_.bottom());
    if (r.top() < screen_.top()) r.moveTop(screen_.top());
    return r;
}

QRect RollUpPlacement::clear(QRect r) const {
    r = onScreen(r);
    if (!menuBand_.isEmpty() && r.intersects(menuBand_)) r.moveTop(menuBand_.bottom() + 1 + kGap);
    r.moveTopLeft(rollUpBesideToolColumn(r, toolColumn_));
    // Back onto the screen's right edge, and its bottom edge only as far as the band lets it:
    // a roll-up taller than the room below the band reaches below the screen, not over the menu.
    const QRect back = onScreen(r);
    r.moveLeft(back.left());
    const bool underBand = !menuBand_.isEmpty() && r.left() <= menuBand_.right() && menuBand_.left() <= r.right() &&
                           r.top() > menuBand_.bottom();
    if (back.top() < r.top()) r.moveTop(underBand ? std::max(back.top(), menuBand_.bottom() + 1) : back.top());
    return r;
}

QPoint RollUpPlacement::startPlace(const QRect& rollUp) const {
    return clear(rollUp).topLeft();
}

QPoint RollUpPlacement::stepAside(const QRect& rollUp, const QRect& window) const {
    if (window.isEmpty() || !rollUp.intersects(window)) return rollUp.topLeft();
    const QRect candidates[] = {
        rollUp.translated(window.right() + 1 + kGap - rollUp.left(), 0),   // right of it
        rollUp.translated(window.left() - kGap - rollUp.right() - 1, 0),   // left of it
        rollUp.translated(0, window.bottom() + 1 + kGap - rollUp.top()),   // below it
        rollUp.translated(0, window.top() - kGap - rollUp.bottom() - 1),   // above it
    };
    QRect best = rollUp;
    std::tuple<bool, bool, int64_t, int64_t> bestScore{true, true, INT64_MAX, INT64_MAX};
    for (const QRect& c : candidates) {
        // Covering a bit of the window is better than covering the menu or the tool column.
        const QRect placed = clear(c);
        const bool onBand = !menuBand_.isEmpty() && placed.intersects(menuBand_);
        const bool onColumn = !toolColumn_.isEmpty() && placed.intersects(toolColumn_);
        const int64_t distance =
            std::abs(placed.left() - rollUp.left()) + std::abs(placed.top() - rollUp.top());
        const std::tuple<bool, bool, int64_t, int64_t> score{onBand, onColumn, area(placed & window), distance};
        if (score < bestScore) {
            bestScore = score;
            best = placed;
        }
    }
    return best.topLeft();
}

} // namespace ui
