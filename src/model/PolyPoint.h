#pragma once
// One contour point of an object's point list.
#include <cstdint>

struct TPolyPoint {
    int32_t X = 0;
    int32_t Y = 0;
    uint8_t Pen = 0; // 1: reached with the pen down (drawn to); 0: moved to with the pen up

    TPolyPoint() = default;
    TPolyPoint(int32_t x, int32_t y, uint8_t pen) : X(x), Y(y), Pen(pen) {}
    bool operator==(const TPolyPoint&) const = default;
};
