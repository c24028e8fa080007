#pragma once
// The value editor of a variable text: the list of values with their copy
// counts, imports, automatic numbering, the system-variable editor, the
// column assignment, separator clean-up and spell checking. The rules live
// in VTextEingabeLogic; this is the form around them.
#include <QRect>

class QWidget;
class TQVObject;

namespace ui {

// Opens the value editor on an existing text or variable text block (its
// group object): its values are loaded, and OK writes the edited list back.
// True when OK changed the block (the caller repaints).
bool editVariableText(TQVObject& block, QWidget* parent = nullptr);

// The variable-text tool's entry: a new variable text in the world frame
// drawn on the surface. True when OK put one on the plate.
bool enterNewVariableText(const QRect& frame, QWidget* parent = nullptr);

} // namespace ui
