#pragma once
// A window's close routine takes back what its Cancel takes back. A click on
// Cancel first takes the focus from the field being typed in, which sends its
// value before the take-back; Escape and the window manager's close leave the
// focus where it is, and the field would send its value only as the window
// hides, after the take-back.
class QWidget;

namespace platform {

// Takes the focus from the field of window that holds it without letting the
// field send what was typed: call it first in a close routine that takes back.
void dropFocusedEdit(QWidget* window);

} // namespace platform
