#include "render/letters/TrueTypeMetrics.h"

#include <gtest/gtest.h>

#include "core/Rounding.h"
#include "render/EasyLayout.h"
#include "render/letters/EngravingFontServices.h"

namespace {

platform::LogFont arial(int32_t height) {
    platform::LogFont font;
    font.height = height;
    font.faceName = QStringLiteral("Arial");
    return font;
}

TEST(TrueTypeMetrics, LineHeightIsCellHeightPlusDescent) {
    // A cell of 10 units holds an ascent of 8 and a descent of 2.
    EXPECT_EQ(PrinterFontLineHeight(arial(10)), 12);
    EXPECT_EQ(TrueTypeLineHeight(QStringLiteral("Arial"), 1000), 1200);
    EXPECT_EQ(TrueTypeLineHeight(QStringLiteral("Arial"), 1099), 1200); // sizes count in whole millimetres
    EXPECT_EQ(TrueTypeLineHeight(QStringLiteral("Arial"), 2000), 2400);
}

TEST(TrueTypeMetrics, UnknownFacesAreMeasuredWithTheSubstitute) {
    EXPECT_GT(TrueTypeLineHeight(QStringLiteral("No Such Face Quorvel"), 1000), 0);
}

TEST(TrueTypeMetrics, AdvanceGrowsWithHalfTheSpaceAtSpacing150) {
    // The em part above the baseline (7 of 10 units) is scaled to five device
    // pixels per unit of height: "M" is 1065 and the space 355 wide.
    EXPECT_EQ(TrueTypeCharAdvance(u'M', arial(10), 1.0), 1065);
    EXPECT_EQ(TrueTypeCharAdvance(u' ', arial(10), 1.0), 355);
    EXPECT_EQ(TrueTypeCharAdvance(u'M', arial(10), 1.5), 1242); // 1242.5 rounds to even
    EXPECT_EQ(TrueTypeCharAdvance(u'M', arial(10), 0.5), 888);  // 887.5 rounds to even
}

struct LayoutCase {
    TEasyLayoutMetric metric;
    int32_t expected;
};

TEST(EasyLayout, LineHeightByKind) {
    auto fixed = [](int32_t h, double f) {
        TEasyLayoutMetric m;
        m.kind = 0;
        m.fixedHeight = h;
        m.factor = f;
        return m;
    };
    auto average = [](uint8_t kind, int32_t a, int32_t b, double f) {
        TEasyLayoutMetric m;
        m.kind = kind;
        m.firstValue = a;
        m.secondValue = b;
        m.firstFont = m.secondFont = QStringLiteral("Arial");
        m.factor = f;
        return m;
    };
    const LayoutCase cases[] = {
        {fixed(250, 0.5), 125},
        {fixed(251, 0.5), 126}, // 125.5 rounds to even
        {average(1, 300, 500, 1.2), 480},
        {average(1, 301, 500, 1.0), 400}, // 400.5 rounds to even
        {average(2, 1000, 2000, 1.0), 1800},
        {average(2, 1000, 1000, 1.5), 1800},
        {average(3, 1000, 1000, 1.0), 0},
    };
    for (const LayoutCase& c : cases)
        EXPECT_EQ(EasyLayoutLineHeight(c.metric), c.expected) << int(c.metric.kind);
}

TEST(EasyLayout, EngravingFontsUseTheirOwnLineHeight) {
    const QString font = QStringLiteral("Norm West 1L (1451-3).EF2");
    TEasyLayoutMetric m;
    m.kind = 2;
    m.firstValue = 1000;
    m.firstFont = font;
    m.firstIsEngravingFont = true;
    m.secondValue = 1000;
    m.secondFont = QStringLiteral("Arial");
    const int32_t engraving = EngravingLineHeight(font, 1000);
    ASSERT_NE(engraving, 1200);
    EXPECT_EQ(EasyLayoutLineHeight(m), core::roundHalfEven((engraving + 1200) / 2.0));
}

} // namespace
