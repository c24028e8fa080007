#pragma once
// What the layers below ask of the main window, installed into their hooks
// at start: the selection's repaint and tool questions, the options' toolbar
// layout, the model's unit format. Every service reaches the window through
// Form1 and does nothing once the window is gone.
namespace ui {

// Hands the program options to the layers that keep their own copy: the
// language index, the engraving-font folder and text options, the global
// counters of the variable expansion and the model's option sources.
void connectOptionsToLowerLayers();

void installMainWindowServices();
// The idle services again (the window is being destroyed).
void removeMainWindowServices();

} // namespace ui
