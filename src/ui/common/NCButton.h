#pragma once
// A small push button painted into a window's caption strip. The window
// forwards the strip's mouse events and painting to it; coordinates are
// window pixels with the window's top-left corner at (0, 0).
#include <QPixmap>
#include <cstdint>

class QPainter;

class TNCButton {
  public:
    // A square at (50, 6) whose side is the caption height less 4.
    explicit TNCButton(int32_t captionHeight);

    int32_t left = 50;
    int32_t right = 0;
    int32_t top = 6;
    int32_t bottom = 0;
    QPixmap glyph;
    bool pressed = false;

    // Edges included.
    bool HitTest(int32_t x, int32_t y) const;
    // Moves the button keeping its width.
    void SetLeft(int32_t x);
    // Records the state and paints: light grey face, sunken or raised edge, the glyph.
    void DrawButton(QPainter& painter, bool down);
    int32_t side() const { return bottom - top; }
};

namespace ui {
// The 10 x 10 pictures of the roll button: a triangle pointing up ("ROLLUP",
// shown while the window is open) or down ("ROLLDOWN", while rolled up).
QPixmap rollGlyph(bool up);
} // namespace ui
