#pragma once
// The job's password lock guards every path that changes the job: the mouse
// on the drawing surface, the keyboard and the commands alike.
namespace ui {

// True when the current job may be changed. A locked job tells the user so
// (unless quiet) and is left untouched.
bool JobEditable(bool quiet = false);

} // namespace ui
