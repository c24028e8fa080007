/*
 * Works out the distance between two lines of a layout by scaling a fixed height, or the mean of
 * two heights, with a factor; in the typographic case each line's own font supplies its height.
 */
#include "render/EasyLayout.h"

#include "core/Rounding.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/TrueTypeMetrics.h"

namespace {
int32_t fontLineHeight(const QString& font, int32_t size, bool engravingFont) {
    return engravingFont ? EngravingLineHeight(font, size) : TrueTypeLineHeight(font, size);
}
} // namespace

int32_t EasyLayoutLineHeight(const TEasyLayoutMetric& m) {
    switch (m.kind) {
    case 0:
        return core::roundHalfEven(m.fixedHeight * m.factor);
    case 1:
        // Summing as double keeps the half of an odd sum: 301 and 400 with factor 2.0 give 701,
        // where an integer mean would give 700.
        return core::roundHalfEven((double(m.firstValue) + double(m.secondValue)) / 2.0 * m.factor);
    case 2: {
        const int32_t h1 = fontLineHeight(m.firstFont, m.firstValue, m.firstIsEngravingFont);
        const int32_t h2 = fontLineHeight(m.secondFont, m.secondValue, m.secondIsEngravingFont);
        return core::roundHalfEven((double(h1) + double(h2)) / 2.0 * m.factor);
    }
    default:
        return 0;
    }
}
