/*
 * Turns a font into the list of codes shown in the overview, maps grid cells to places in that
 * list and scales engraved glyphs to cell pixels.
 */
#include "texttable/dialogs/CharOverviewLogic.h"

#include <cmath>

#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingGlyph.h"

namespace texttable {

std::vector<uint16_t> trueTypeOverviewCodes() {
    std::vector<uint16_t> codes;
    codes.reserve(65534 - 32 + 1);
    for (uint32_t c = 32; c <= 65534; ++c)
        codes.push_back(uint16_t(c));
    return codes;
}

std::vector<uint16_t> engravingOverviewCodes(const TEngravingFontV2& font) {
    std::vector<uint16_t> codes;
    // The counter is wider than a code: a uint16_t would wrap after 65535 and the loop would not
    // end.
    for (uint32_t c = 0; c <= 65535; ++c)
        if (font.StrokeCount(uint16_t(c)) > 0) codes.push_back(uint16_t(c));
    return codes;
}

// Rounds up so that a partly filled last row counts: 65503 codes give (65503 + 8) / 9 = 7279 rows,
// the last with one code.
int32_t overviewRowCount(size_t codeCount) {
    return int32_t((codeCount + kOverviewColumns - 1) / kOverviewColumns);
}

int32_t overviewCode(const std::vector<uint16_t>& codes, int column, int row) {
    if (column < 0 || column >= kOverviewColumns || row < 0) return -1;
    // Codes run along the rows: column 3 of row 2 is index 2 * 9 + 3 = 21.
    const size_t i = size_t(row) * kOverviewColumns + size_t(column);
    return i < codes.size() ? int32_t(codes[i]) : -1;
}

bool isOverviewCharacter(int32_t code) {
    return code >= 0 && code <= 0xFFFF && !QChar::isSurrogate(char32_t(code));
}

std::vector<OverviewStroke> engravingOverviewStrokes(const TEngravingFontV2& font, uint16_t code) {
    constexpr int32_t kHeight = 300; // 3 mm
    render::EngravingCharacter ch;
    ch.text = QString(QChar(code));
    ch.fontHeight = kHeight;
    ch.boxTop = 0;
    ch.boxBottom = kHeight;
    ch.boxLeft = 0;
    ch.boxRight =
        render::engravingCharWidth(font, code, kHeight, 1.0, render::engravingTextOptions().manualKerning);
    render::buildEngravingGlyph(ch, font, render::GlyphBuildContext{});
    std::vector<OverviewStroke> strokes;
    strokes.reserve(ch.points.size());
    for (const render::GlyphPoint& p : ch.points) {
        // 300 units become 25 pixels, moved 10 right and 15 down: the point (150, 300) lands at
        // (23, 40).
        const int x = int(std::lround(p.x * 25.0 / kHeight + 10));
        const int y = int(std::lround(p.y * 25.0 / kHeight)) + 15;
        strokes.push_back({QPoint(x, y), p.pen != 0});
    }
    return strokes;
}

QString appendOverviewCharacter(const QString& text, int32_t code) {
    if (!isOverviewCharacter(code)) return text;
    return text + QChar(char16_t(code));
}

} // namespace texttable
