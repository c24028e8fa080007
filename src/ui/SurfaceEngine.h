#pragma once
// What the drawing surface uses of the engine: the job drawn on its painter
// and the engine's busy and output flags.
#include <cstdint>
#include <functional>

class QPainter;

namespace ui {

// Draws every object of the current job on painter under the current ScreenFactors.
void drawJobOnSurface(QPainter& painter);
// Machine output builds geometry: the surface is not painted.
bool machineOutputRunning();
// The program-wide busy flag (an output, a save or a repaint runs).
uint8_t& outputBusyFlag();

// Stand-in until the engine draws on the surface.
std::function<void(QPainter&)>& jobDrawingHook();

} // namespace ui
