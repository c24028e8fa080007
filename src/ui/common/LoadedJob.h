#pragma once
// The variable texts as the next output fills them, and the step every route
// that loads a job into the window ends with.

#include <functional>

namespace ui {

// The variable texts take the whole text table as the next output pours it, so
// the plate and every preview show what the job prints. Not while an output
// holds its own rows in them.
void refillVariableTexts();

// After a load: the variable texts refilled, so the plate and every preview
// show at once what the job prints, and the job's label count a filled
// table's (without table data the count the file stored holds); then the
// print panel counts the labels and the drawing surface repaints.
void afterJobLoaded();

// The text-table panel shown anew after every load (the main window sets it; unset: nothing).
std::function<void()>& tablePanelRefresh();

} // namespace ui
