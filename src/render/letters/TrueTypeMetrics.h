#pragma once
// TrueType measurements on the measuring device (the fixed 600-dpi device that
// stands in for the printer), with the mapping of 950 logical units to 19000
// device pixels that the callers' LOGFONT heights are given in.
#include <QString>
#include <cstdint>

#include "platform/MeasuringDevice.h"

namespace render {
// 950 logical units to 19000 device pixels.
platform::DeviceMapping printerMeasureMapping();
} // namespace render

// The advance of code in font, widened by (spacing - 1) times the advance of
// the space, in device pixels (roughly 1/100 mm for a height given in mm).
int32_t TrueTypeCharAdvance(char16_t code, const platform::LogFont& font, double spacing);

// Cell height plus descent of font, in logical units.
int32_t PrinterFontLineHeight(const platform::LogFont& font);

// The line height of a TrueType font at a character size, both in 1/100 mm.
int32_t TrueTypeLineHeight(const QString& fontName, int32_t size);
