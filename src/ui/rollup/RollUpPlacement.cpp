#include "ui/rollup/RollUpPlacement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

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

QPoint RollUpPlacement::startPlace(const QRect& rollUp) const {
    QRect r = rollUp;
    if (!menuBand_.isEmpty() && r.intersects(menuBand_)) r.moveTop(menuBand_.bottom() + 1 + kGap);
    r.moveTopLeft(rollUpBesideToolColumn(r, toolColumn_));
    r = onScreen(r);
    // Pushed back onto a short screen it may meet the band again: below it wins where it fits.
    if (!menuBand_.isEmpty() && r.intersects(menuBand_) && r.height() <= screen_.bottom() - menuBand_.bottom())
        r.moveTop(menuBand_.bottom() + 1);
    return r.topLeft();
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
    int64_t bestScore = LLONG_MAX;
    for (const QRect& c : candidates) {
        const QRect placed = onScreen(c);
        const int64_t covered = area(placed & window);
        const bool onBand = !menuBand_.isEmpty() && placed.intersects(menuBand_);
        const int64_t distance =
            std::abs(placed.left() - rollUp.left()) + std::abs(placed.top() - rollUp.top());
        // What it covers of the window counts first, then the menu band, then the way it moves.
        const int64_t score = covered * 4'000'000 + (onBand ? 1'000'000 : 0) + distance;
        if (score < bestScore) {
            bestScore = score;
            best = placed;
        }
    }
    return best.topLeft();
}

} // namespace ui
