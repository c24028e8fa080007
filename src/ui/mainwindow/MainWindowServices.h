#pragma once
// What the layers below ask of the main window, installed into their hooks
// at start: the selection's repaint and tool questions, the options' toolbar
// layout, the model's unit format. Every service reaches the window through
// Form1 and does nothing once the window is gone.
namespace ui {

void installMainWindowServices();
// The main window's hooks for the dialogs and panels below it (ui/Globals.h);
// made first, as soon as Form1 is set.
void connectMainWindowHooks();
// The idle services again (the window is being destroyed).
void removeMainWindowServices();

} // namespace ui
