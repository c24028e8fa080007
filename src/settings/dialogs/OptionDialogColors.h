#pragma once
// Colours of the options (0x00BBGGRR, or the system's button face) on screen.
#include <QColor>
#include <cstdint>

namespace settings {
QColor screenColor(int32_t value);
int32_t storedColor(const QColor& color);
} // namespace settings
