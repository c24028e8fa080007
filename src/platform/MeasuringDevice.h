#pragma once
// The fixed virtual 600-dpi device on which text is measured wherever a
// printer's metrics are asked for, so that layouts are the same on every
// machine, with or without a printer. Fonts are described as on Windows (a
// LOGFONT); lengths are logical units of an isotropic mapping to device pixels.
#include <QString>
#include <cstdint>

#include "platform/FontFace.h"

namespace platform {

constexpr int kMeasuringDeviceDpi = 600;

// A font description in the Windows LOGFONT layout. Height > 0 asks for the
// cell height, < 0 for the em height, in logical units.
struct LogFont {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0; // 600 and above is bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    QString faceName; // at most 31 characters

    bool bold() const { return weight >= 600; }
};

// Logical units per device pixels: window extent to viewport extent.
struct DeviceMapping {
    int32_t windowExtent = 1;
    int32_t viewportExtent = 1;
    double devicePerLogical() const {
        return windowExtent != 0 ? double(viewportExtent) / double(windowExtent) : 1.0;
    }
};

// Text metrics in logical units, each rounded from device pixels.
struct DeviceTextMetrics {
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t internalLeading = 0;
};

// The face a LogFont selects, at its size on the device: pixels per em and
// the scale from font units to device pixels.
struct DeviceFont {
    std::shared_ptr<const FontFace> face;
    double ppem = 0.0;
    double scale = 0.0;
};

DeviceFont selectDeviceFont(const LogFont& font, const DeviceMapping& mapping);
DeviceTextMetrics deviceTextMetrics(const LogFont& font, const DeviceMapping& mapping);
// The transformed cell advance of code in device pixels (GGO_METRICS' gmCellIncX).
int32_t deviceGlyphCellIncX(const LogFont& font, char32_t code, const GlyphMatrix& matrix,
                            const DeviceMapping& mapping);

} // namespace platform
