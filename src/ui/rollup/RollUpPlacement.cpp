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

bool meets(const QRect& r, const QRect& area) {
    return !area.isEmpty() && r.intersects(area);
}

// r stands above or below the area.
bool sharesColumns(const QRect& r, const QRect& area) {
    return !area.isEmpty() && r.left() <= area.right() && area.left() <= r.right();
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
    const QRect& top = toolbars_.top;
    r = onScreen(r);
    if (meets(r, top)) r.moveTop(top.bottom() + 1 + kGap);
    if (meets(r, toolbars_.bottom)) {
        r.moveBottom(toolbars_.bottom.top() - 1 - kGap);
        // No room between the bands: it reaches over the bottom band, never over the menu.
        if (sharesColumns(r, top) && r.top() <= top.bottom()) r.moveTop(top.bottom() + 1 + kGap);
    }
    r.moveTopLeft(rollUpBesideToolColumn(r, toolbars_.left));
    if (meets(r, toolbars_.right)) r.moveRight(toolbars_.right.left() - 1 - kGap);
    // Back onto the screen's right edge, and its bottom edge only as far as the band lets it:
    // a roll-up taller than the room below the band reaches below the screen, not over the menu.
    const QRect back = onScreen(r);
    r.moveLeft(back.left());
    const bool underTop = sharesColumns(r, top) && r.top() > top.bottom();
    if (back.top() < r.top()) r.moveTop(underTop ? std::max(back.top(), top.bottom() + 1) : back.top());
    return r;
}

bool RollUpPlacement::onToolbar(const QRect& r) const {
    return meets(r, toolbars_.top) || meets(r, toolbars_.left) || meets(r, toolbars_.bottom) ||
           meets(r, toolbars_.right);
}

QPoint RollUpPlacement::startPlace(const QRect& rollUp) const {
    return clear(rollUp).topLeft();
}

std::optional<QPoint> RollUpPlacement::stepAside(const QRect& rollUp, const QRect& window,
                                                 const std::vector<QRect>& buttons) const {
    if (window.isEmpty() || !rollUp.intersects(window)) return rollUp.topLeft();
    const QRect candidates[] = {
        rollUp.translated(window.right() + 1 + kGap - rollUp.left(), 0), // right of it
        rollUp.translated(window.left() - kGap - rollUp.right() - 1, 0), // left of it
        rollUp.translated(0, window.bottom() + 1 + kGap - rollUp.top()), // below it
        rollUp.translated(0, window.top() - kGap - rollUp.bottom() - 1), // above it
    };
    std::optional<QPoint> best;
    std::tuple<int64_t, int64_t> bestScore{INT64_MAX, INT64_MAX};
    for (const QRect& c : candidates) {
        // Covering a bit of the window is better than covering a toolbar; its buttons stay free.
        const QRect placed = clear(c);
        if (onToolbar(placed) ||
            std::any_of(buttons.begin(), buttons.end(), [&](const QRect& b) { return meets(placed, b); }))
            continue;
        const int64_t distance =
            std::abs(placed.left() - rollUp.left()) + std::abs(placed.top() - rollUp.top());
        const std::tuple<int64_t, int64_t> score{area(placed & window), distance};
        if (score < bestScore) {
            bestScore = score;
            best = placed.topLeft();
        }
    }
    return best;
}

} // namespace ui
