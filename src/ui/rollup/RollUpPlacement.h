#pragma once
// Where the object-properties roll-up stands, in screen coordinates: clear of
// the main window's menu bar and toolbars at start, and out of the way of every
// window shown while it floats over the main window.
#include <QPoint>
#include <QRect>

namespace ui {

class RollUpPlacement {
  public:
    // menuBand: the menu bar with the toolbars above the work area; toolColumn:
    // the left toolbars; screen: the screen's available area (empty: no bounds).
    RollUpPlacement(const QRect& menuBand, const QRect& toolColumn, const QRect& screen)
        : menuBand_(menuBand), toolColumn_(toolColumn), screen_(screen) {}

    // The place at start: on the screen (a place left of or above it comes
    // back first), below the menu band where it meets the band, right of the
    // tool column where it meets the column.
    QPoint startPlace(const QRect& rollUp) const;
    // Where the roll-up stands clear of window: where it is when it does not
    // meet it, else the nearest place beside, below or above the window on the
    // screen. It never goes onto the menu band, and onto the tool column only
    // for want of any other place; without room anywhere, the place that covers
    // the least of the window.
    QPoint stepAside(const QRect& rollUp, const QRect& window) const;

  private:
    QRect onScreen(QRect r) const;
    // r on the screen, then clear of the menu band and the tool column.
    QRect clear(QRect r) const;
    QRect menuBand_;
    QRect toolColumn_;
    QRect screen_;
};

} // namespace ui
