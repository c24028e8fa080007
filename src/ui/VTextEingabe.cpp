/*
 * Both entries return false and leave their arguments untouched.
 */
#include "ui/VTextEingabe.h"

namespace ui {

bool editVariableText(TQVObject&, QWidget*) {
    return false;
}

bool enterNewVariableText(const QRect&, QWidget*) {
    return false;
}

} // namespace ui
