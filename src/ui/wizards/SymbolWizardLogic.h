#pragma once
// The symbol wizard's block: one character of a TrueType font as a text
// block whose top-left corner is the plate centre.
#include <QString>
#include <cstdint>

#include "platform/MeasuringDevice.h"

class TQVObject;

namespace ui {

inline constexpr int kFirstSymbolCode = 33;
inline constexpr int kLastSymbolCode = 255;

// The font record the advance is measured with: height in millimetres from
// the typed height h (display unit) and the unit factor f, weight and slant
// from the font style.
platform::LogFont symbolFontRecord(double f, double h, uint8_t fontStyle, const QString& face);

// The list entry (0-based; -1 none chosen) as a character code.
int symbolCode(int listIndex);

// Appends the block and its character, both selected, for code in font at
// height h (display unit, unit factor f); returns the block. Null, with
// nothing added, when the height is not above zero.
TQVObject* CreateSymbolBlock(int code, const QString& font, double f, double h);

} // namespace ui
