#pragma once
// Small engraving-font files written by the tests, in every version's layout.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "render/letters/EngravingFontV2.h"

namespace fixtures {

struct GlyphSpec {
    uint16_t code = 0;
    uint16_t advance = 0;
    std::vector<TEngravingStroke> strokes;
    int16_t verticalOffset = 0;
};

struct FontSpec {
    QByteArray magic = "V4.2";
    uint16_t units = 1500;
    int32_t lineMetric1 = 1500;
    int32_t lineMetric2 = 600;
    QString sample = QStringLiteral("Sample");
    std::vector<TKerningPair> pairs;
    std::vector<GlyphSpec> glyphs;
};

// The bytes of a font file; the body is enciphered for V3.0 and V4.x.
QByteArray fontBytes(const FontSpec& spec);
// Writes the font into folder and returns its path.
QString writeFont(const QString& folder, const QString& name, const FontSpec& spec);

// A glyph of one straight line from (0, 0) up to (0, height) and its reference point.
GlyphSpec lineGlyph(uint16_t code, uint16_t advance, int32_t height = 1000);

} // namespace fixtures
