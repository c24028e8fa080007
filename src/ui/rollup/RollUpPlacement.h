#pragma once
// Where the object-properties roll-up stands, in screen coordinates: clear of
// the main window's menu bar and toolbars at start, and out of the way of every
// window shown while it floats over the main window.
#include <QPoint>
#include <QRect>
#include <optional>
#include <vector>

namespace ui {

// The main window's toolbar areas on the screen; an empty one holds nothing.
struct ToolbarAreas {
    QRect top;    // the menu bar with the toolbars above the work area
    QRect left;   // the tool column
    QRect bottom; // the toolbars and the status bar below the work area
    QRect right;
};

class RollUpPlacement {
  public:
    // screen: the screen's available area (empty: no bounds).
    RollUpPlacement(const ToolbarAreas& toolbars, const QRect& screen)
        : toolbars_(toolbars), screen_(screen) {}

    // The place at start: on the screen (a place left of or above it comes
    // back first), below the top band, above the bottom band and beside a
    // column where it meets them. A roll-up taller than the room between the
    // bands stands right below the top band.
    QPoint startPlace(const QRect& rollUp) const;
    // Where the roll-up stands clear of window: where it is when it does not
    // meet it, else the nearest place beside, below or above the window on the
    // screen, covering as little of the window as it can. It never goes onto a
    // toolbar nor onto one of buttons (the window's controls on the screen):
    // without such a place, none (it is hidden while the window shows).
    std::optional<QPoint> stepAside(const QRect& rollUp, const QRect& window,
                                    const std::vector<QRect>& buttons = {}) const;

  private:
    QRect onScreen(QRect r) const;
    // r on the screen, then clear of the toolbars.
    QRect clear(QRect r) const;
    bool onToolbar(const QRect& r) const;
    ToolbarAreas toolbars_;
    QRect screen_;
};

} // namespace ui
