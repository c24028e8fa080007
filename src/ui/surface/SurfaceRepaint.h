#pragma once
// The full drawing of the drawing surface: workspace, plate with shadow,
// surface colour or tiled surface picture, background picture and margin
// line, the caption line, every object of the current job, drill marks and
// the selection's grips. It draws on any painter, so previews can use it too.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>

#include "render/EngineState.h"

class QPainter;

namespace ui {

// A Windows colour value (0x00BBGGRR, or a system colour 0x800000nn) as a colour.
QColor windowsColor(int32_t value);
// The plate in surface pixels under the current ScreenFactors.
QRect plateRectOnScreen();

// The whole paint box in the option colour WORKSPACECOLOR.
void FillSurfaceBackground(QPainter& painter, QSize paintBox);
// Tiles picture over rect from its top-left corner; tiles at the right and
// bottom edges are cut to fit.
void tileSurfacePicture(QPainter& painter, const QImage& picture, const QRect& rect);
// The full repaint. Draws nothing once the main window accepted to close or
// while an output or another repaint runs. Fits the plate into the paint box
// unless the zoom-window tool is active. The full-screen preview draws with
// its own role and without the selection's grips.
void ZeichenflaecheRepaintObjects(QPainter& painter, QSize paintBox, uint8_t toolInUse,
                                  TCanvasRole role = TCanvasRole::DrawingSurface);

} // namespace ui
