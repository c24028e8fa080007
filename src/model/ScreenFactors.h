#pragma once
// The world-to-screen transform of the drawing surface. A plate point (x, y)
// lies on the surface at (WorldToScreen(x) + OffsetX, WorldToScreen(y) + OffsetY).
#include <QSize>
#include <cstdint>

class TScreenFactors {
  public:
    double Scale = 0.0;          // Real48, pixels per 1/100 mm; 0 until the first zoom
    double PrintFitFactor = 1.0; // Real48, extra factor of the dimension-drawing printout
    int32_t OffsetX = 0;         // surface x of plate x = 0
    int32_t OffsetY = 0;
};

// Lengths through the global ScreenFactors.
int32_t WorldToScreen(int32_t length);
// A scale of 0 (no zoom yet) gives 0.
int32_t ScreenToWorld(int32_t length);
// Fits an area of w x h plate units into the paint box with 150 pixels to spare
// on each axis, centred. Nothing changes while a zoomed view is held, for an
// empty area, or for a paint box too small to leave a positive scale.
void ZoomToFit(int32_t w, int32_t h, QSize paintBox);
