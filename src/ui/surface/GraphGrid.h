#pragma once
// The snap grid of the drawing surface: grid points every step x and step y
// plate units from the plate's top-left corner, or from its bottom-left
// corner when the rulers count upward. A step of 0 or less means no grid at
// all: no dots and no snapping.
#include <QColor>
#include <QPoint>
#include <cstdint>

class QPainter;

class TGraphGrid {
  public:
    int32_t StepX = 500; // 1/100 mm
    int32_t StepY = 500;
    int32_t OriginX = 0; // surface pixels of grid point (0, 0)
    int32_t PaintWidth = 0;
    int32_t OriginY = 0;
    int32_t PaintHeight = 0;
    bool Snapping = false;
    uint8_t RulerOrigin = 1; // 1: rows from the top edge, 7: from the bottom edge
    int32_t PlateHeight = 0; // for rows counted from the bottom edge

    bool HasGrid() const { return StepX > 0 && StepY > 0; }
    bool SnapsNow() const { return Snapping && HasGrid(); }
    // World values onto the grid (1/100 mm); unchanged without a grid.
    int32_t SnapWorldX(int32_t a) const;
    int32_t SnapWorldY(int32_t a) const;
    // A surface pixel distance from the plate origin onto the grid, in 1/100 mm.
    int32_t SnapScreenX(int32_t d) const;
    int32_t SnapScreenY(int32_t d) const;
    // The nearest grid point on screen while snapping; the point itself otherwise.
    QPoint SnapPoint(QPoint p) const;
    // Dots of radius pointSize (0..4) over the paint area.
    void PaintGrid(QPainter& painter, int pointSize, const QColor& color) const;
};

namespace ui {
// The grid of the current job (steps, snap flag) under the current view and options.
TGraphGrid currentEditorGrid(int32_t paintWidth = 0, int32_t paintHeight = 0);
} // namespace ui
