#include "render/letters/TrueTypeMetrics.h"

#include <cmath>

#include "core/Rounding.h"

namespace render {
platform::DeviceMapping printerMeasureMapping() {
    return {950, 19000};
}
} // namespace render

int32_t TrueTypeCharAdvance(char16_t code, const platform::LogFont& font, double spacing) {
    const platform::DeviceMapping mapping = render::printerMeasureMapping();
    const platform::DeviceTextMetrics tm = platform::deviceTextMetrics(font, mapping);
    // The glyph is scaled to five times the cell height over the em part above
    // the baseline; a degenerate tiny font keeps its own size.
    const int32_t emAscent = tm.ascent - tm.internalLeading;
    const double f = emAscent > 0 ? double(tm.height) / double(emAscent) : 1.0;
    // As a FIXED value: whole part and a fraction truncated to 1/65536.
    const double whole = std::trunc(5.0 * f);
    const double scale = whole + std::trunc((5.0 * f - whole) * 65536.0) / 65536.0;
    const platform::GlyphMatrix matrix{scale, 0.0, 0.0, scale};
    const double extra = (spacing - 1.0) * platform::deviceGlyphCellIncX(font, U' ', matrix, mapping);
    return core::roundHalfEven(extra + platform::deviceGlyphCellIncX(font, code, matrix, mapping));
}

int32_t PrinterFontLineHeight(const platform::LogFont& font) {
    const platform::DeviceTextMetrics tm = platform::deviceTextMetrics(font, render::printerMeasureMapping());
    return tm.height + tm.descent;
}

int32_t TrueTypeLineHeight(const QString& fontName, int32_t size) {
    platform::LogFont font;
    font.height = size / 100;
    font.outPrecision = 7; // TrueType only
    font.quality = 2;      // proof
    font.faceName = fontName.left(31);
    return PrinterFontLineHeight(font) * 100;
}
