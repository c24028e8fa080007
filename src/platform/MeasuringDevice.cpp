/*
 * Turns a LogFont and a mapping into a face at device size and measures with it. The measuring
 * functions start from selectDeviceFont and return zeros when no face opens. Text metrics come
 * back in logical units, the glyph advance in device pixels.
 */
#include "platform/MeasuringDevice.h"

#include <cmath>
#include <cstdlib>

#include "core/Rounding.h"

namespace platform {

DeviceFont selectDeviceFont(const LogFont& font, const DeviceMapping& mapping) {
    DeviceFont selected;
    selected.face = openFontFace(font.faceName.left(31), font.bold(), font.italic != 0);
    if (!selected.face) return selected;
    const FaceMetrics& m = selected.face->metrics();
    // A height of 0 would be the font mapper's default size; the smallest
    // height keeps text under one unit from being measured as a large font.
    const int64_t logical = font.height == 0 ? 1 : std::llabs(int64_t(font.height));
    const double deviceHeight = double(logical) * std::abs(mapping.devicePerLogical());
    // Take 100 device pixels and a face with ascent 1000, descent 250 and 1000 units per em. As a
    // cell height that gives scale 100 / 1250 = 0.08 and ppem 80; as an em height, ppem 100 and
    // scale 0.1.
    if (font.height >= 0) {
        selected.scale = deviceHeight / double(m.ascent + m.descent);
        selected.ppem = selected.scale * m.unitsPerEm;
    } else {
        selected.ppem = deviceHeight;
        selected.scale = deviceHeight / m.unitsPerEm;
    }
    return selected;
}

DeviceTextMetrics deviceTextMetrics(const LogFont& font, const DeviceMapping& mapping) {
    DeviceTextMetrics tm;
    const DeviceFont selected = selectDeviceFont(font, mapping);
    if (!selected.face) return tm;
    const FaceMetrics& m = selected.face->metrics();
    const int64_t ascent = core::roundHalfEven64(m.ascent * selected.scale);
    const int64_t descent = core::roundHalfEven64(m.descent * selected.scale);
    // Adding the rounded parts keeps height equal to ascent plus descent in device pixels.
    // toLogical then rounds each value alone, so the logical ones can differ by a unit.
    const int64_t height = ascent + descent;
    const int64_t internalLeading = height - core::roundHalfEven64(selected.ppem);
    const double perLogical = std::abs(mapping.devicePerLogical());
    auto toLogical = [&](int64_t device) { return core::roundHalfEven(double(device) / perLogical); };
    tm.height = toLogical(height);
    tm.ascent = toLogical(ascent);
    tm.descent = toLogical(descent);
    tm.internalLeading = toLogical(internalLeading);
    return tm;
}

int32_t deviceGlyphCellIncX(const LogFont& font, char32_t code, const GlyphMatrix& matrix,
                            const DeviceMapping& mapping) {
    const DeviceFont selected = selectDeviceFont(font, mapping);
    if (!selected.face) return 0;
    return core::roundHalfEven(matrix.m11 * selected.face->advance(code, selected.ppem));
}

} // namespace platform
