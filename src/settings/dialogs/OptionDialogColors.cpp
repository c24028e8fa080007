/*
 * Converts packed option colours to QColor and back, red in the lowest byte: 0x00FF8000 gives red
 * 0, green 128, blue 255.
 */
#include "settings/dialogs/OptionDialogColors.h"

#include <QApplication>
#include <QPalette>

#include "settings/ProgramOption.h"

namespace settings {

QColor screenColor(int32_t value) {
    // Tested first, before the value is split into bytes.
    if (value == kColorButtonFace) return QApplication::palette().color(QPalette::Button);
    const auto v = uint32_t(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int32_t storedColor(const QColor& color) {
    return int32_t(uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16);
}

} // namespace settings
