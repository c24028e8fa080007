#pragma once
// One grip of the selection box, in screen pixels.
#include <cstdint>

class QPainter;

// What a point on the drawing surface hits: a grip kind 3..11, or one of these.
enum TSelectionHit : uint8_t {
    shInsideTextBlock = 0, // inside the box of the one selected text block
    shInsideSelection = 1,
    shOutside = 2
    // 3..11: the grip of that kind
};

class TSelection {
  public:
    explicit TSelection(uint8_t kind = 3) : Kind(kind) {}

    uint8_t Kind; // 3 top-left … 11 bottom-right, row by row
    int32_t Height = 6;
    int32_t Width = 6;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    // Paints the grip as the surface shows it: a dark square on a light frame
    // one pixel wider, whatever lies beneath.
    void Draw(QPainter& painter) const;
    // Strictly inside.
    bool Contains(int32_t x, int32_t y) const { return Left < x && x < Right && Top < y && y < Bottom; }
};
