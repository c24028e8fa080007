#pragma once
// The step every route that loads a job into the window ends with.

namespace ui {

// The variable texts take the text table as the next output pours it, so the
// plate and every preview show at once what the job prints; then the print
// panel counts the labels and the drawing surface repaints.
void afterJobLoaded();

} // namespace ui
