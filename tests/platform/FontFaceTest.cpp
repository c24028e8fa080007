/*
 * Checks how fonts asked for by Windows names are resolved to installed files, opened as shared
 * faces and measured. The face tests go from name to face to outline and widths; the device tests
 * start from a LogFont and compare results in logical units or device pixels. Opened faces sit in
 * a cache shared by the whole process, so tests that need a fresh face empty it first. Many
 * expected numbers are design units of Liberation Sans, which stands in for Arial.
 */
#include "platform/FontFace.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "platform/MeasuringDevice.h"
#include "support/TestEnvironment.h"
#include "support/TestFonts.h"

namespace {

// The check is non-fatal because gtest's ASSERT macros need a function returning void. A failed
// open is reported here, and the null pointer still goes back to the caller.
std::shared_ptr<const platform::FontFace> arial() {
    auto face = platform::openFontFace(QStringLiteral("Arial"), false, false);
    EXPECT_NE(face, nullptr);
    return face;
}

// Comparing shared pointers compares object identity. Two spellings of Arial and the name of the
// substitute font all yield one object, so sharing follows the resolved file and style, not the
// name asked for.
TEST(FontFace, FacesAreSharedPerFileAndStyle) {
    auto a = arial();
    EXPECT_EQ(a, platform::openFontFace(QStringLiteral("arial"), false, false));
    EXPECT_EQ(a, platform::openFontFace(QStringLiteral("Liberation Sans"), false, false));
    EXPECT_NE(a, platform::openFontFace(QStringLiteral("Arial"), true, false));
}

TEST(FontFace, OpeningByNameAgainFollowsTheStyleAndTheCache) {
    const auto regular = arial();
    const auto bold = platform::openFontFace(QStringLiteral("Arial"), true, false);
    const auto italic = platform::openFontFace(QStringLiteral("Arial"), false, true);
    EXPECT_NE(bold, regular);
    EXPECT_NE(italic, regular);
    EXPECT_NE(italic, bold);
    EXPECT_EQ(platform::openFontFace(QStringLiteral("Arial"), true, false), bold);
    EXPECT_NE(platform::openFontFace(QStringLiteral("Liberation Serif"), false, false), regular);
    EXPECT_EQ(platform::openFontFace(QStringLiteral("Arial"), false, false), regular);
    // The old face is still held by "regular", so its address cannot be reused, and a different
    // pointer afterwards really means a new object.
    platform::clearFontFaceCache();
    const auto reopened = platform::openFontFace(QStringLiteral("Arial"), false, false);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened, regular) << "opened anew after the cache was emptied";
    EXPECT_EQ(reopened->source().file, regular->source().file);
}

// A font file replaced at the same path is read afresh only once the cache was emptied.
TEST(FontFace, ClearingTheCacheOpensAFileAnew) {
    const platform::ResolvedFace sans =
        platform::resolveFontFace(QStringLiteral("Liberation Sans"), false, false);
    const platform::ResolvedFace serif =
        platform::resolveFontFace(QStringLiteral("Liberation Serif"), false, false);
    ASSERT_TRUE(sans.valid() && serif.valid());
    platform::ResolvedFace copy;
    copy.file = testsupport::makeTempFolder(QStringLiteral("faces")) + QStringLiteral("/face.ttf");
    ASSERT_TRUE(QFile::copy(sans.file, copy.file));
    const auto first = platform::openFontFaceFile(copy);
    ASSERT_NE(first, nullptr);
    const int sansAscent = first->metrics().ascent;
    const platform::AbcWidths sansWidths = first->abcWidths(U'g', 100.0);

    // QFile::copy does not overwrite an existing file, so the old one has to be removed first. The
    // path stays the same, which is why the next lookup still finds the cached face.
    ASSERT_TRUE(QFile::remove(copy.file) && QFile::copy(serif.file, copy.file));
    EXPECT_EQ(platform::openFontFaceFile(copy), first);
    platform::clearFontFaceCache();
    const auto second = platform::openFontFaceFile(copy);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->metrics().ascent, sansAscent);
    // A face still held keeps working on the file it was opened from.
    EXPECT_EQ(first->abcWidths(U'g', 100.0), sansWidths);
}

TEST(FontFace, LiberationSansHasTheWindowsCellMetricsOfArial) {
    const platform::FaceMetrics& m = arial()->metrics();
    EXPECT_EQ(m.unitsPerEm, 2048);
    // Ascent and descent make a cell of 2288 units, 240 more than the em; that excess is the
    // internal leading in the device metrics below.
    EXPECT_EQ(m.ascent, 1854);
    EXPECT_EQ(m.descent, 434);
    EXPECT_GT(m.capHeight, 1400);
}

TEST(FontFace, OHasTwoClosedQuadraticContours) {
    const platform::GlyphOutline o = arial()->outline(U'O', 1333.0);
    ASSERT_EQ(o.polygons.size(), 2u);
    for (const platform::OutlinePolygon& p : o.polygons) {
        ASSERT_FALSE(p.curves.empty());
        bool quadratic = false;
        for (const platform::OutlineCurve& c : p.curves) {
            // A contour may mix straight pieces and splines, so one spline in it is enough.
            quadratic = quadratic || c.type == platform::kPrimQSpline;
            ASSERT_FALSE(c.points.empty());
        }
        EXPECT_TRUE(quadratic);
        // A curve back to the start ends on it; a straight one is implied.
        const platform::OutlineCurve& last = p.curves.back();
        if (last.type == platform::kPrimQSpline) EXPECT_EQ(last.points.back(), p.start);
    }
    // The outer ring's black box at 1333 pixels per em: about 0.7 em high, on the baseline.
    EXPECT_LE(o.originY - o.blackBoxY, 0);
    // 1333 * 0.72 is about 960, so heights from 920 to 1000 pass.
    EXPECT_NEAR(o.blackBoxY, 1333 * 0.72, 40);
}

TEST(FontFace, CoordinatesLieOnTheFixedPointGrid) {
    // The matrix stretches and slants the glyph, so the points must be on the grid after the
    // transform too. Multiplying by 65536, a power of two, is exact for a double and adds no
    // rounding error of its own.
    const platform::GlyphOutline o = arial()->outline(U'S', 97.0, {1.1, 0.0, 0.3, 1.0});
    ASSERT_FALSE(o.empty());
    for (const auto& p : o.polygons)
        for (const auto& c : p.curves)
            for (const auto& pt : c.points) {
                EXPECT_EQ(pt.x * 65536.0, std::nearbyint(pt.x * 65536.0));
                EXPECT_EQ(pt.y * 65536.0, std::nearbyint(pt.y * 65536.0));
            }
}

TEST(FontFace, BlanksAndMissingCharactersHaveNoOutlineButAnAdvance) {
    auto face = arial();
    EXPECT_TRUE(face->outline(U' ', 1333.0).empty());
    EXPECT_FALSE(face->hasCharacter(U'\uE123'));
    EXPECT_TRUE(face->outline(U'\uE123', 1333.0).empty());

    const platform::AbcWidths space = face->abcWidths(U' ', 1333.0);
    EXPECT_EQ(space.a, 0);
    EXPECT_EQ(space.b, 0u);
    // With no ink, a and b are zero and the whole rounded advance falls to c.
    EXPECT_EQ(space.c, std::lround(face->advance(U' ', 1333.0)));
    EXPECT_GT(face->abcWidths(U'\uE123', 1333.0).c, 0);
}

TEST(FontFace, AbcWidthsAddUpToTheRoundedAdvance) {
    auto face = arial();
    for (char32_t c : {U'M', U'i', U'W', U'j', U'\u00C4'}) {
        const platform::AbcWidths abc = face->abcWidths(c, 1333.0);
        EXPECT_GT(abc.b, 0u);
        // b is unsigned; the cast keeps the sum signed, as a and c can be negative where ink
        // reaches beyond the advance.
        EXPECT_EQ(abc.a + int32_t(abc.b) + abc.c, std::lround(face->advance(c, 1333.0))) << uint32_t(c);
    }
    // "M" of Arial: 1706 units of 2048 wide.
    EXPECT_NEAR(face->advance(U'M', 2048.0), 1706.0, 1e-9);
}

TEST(FontFace, WindowsNamesDrawWhatTheWindowsFaceHas) {
    // Liberation Sans has no Arabic; Arial on Windows has.
    auto arabic = platform::openFontFaceFor(QStringLiteral("Arial"), false, false, U'\uFE91');
    ASSERT_NE(arabic, nullptr);
    EXPECT_EQ(arabic->source().family, QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(arabic->outline(U'\uFE91', 100.0).empty());
    EXPECT_EQ(platform::openFontFaceFor(QStringLiteral("Arial"), false, false, U'A'), arial());
    // Getting the shared Arial face back shows that no fallback was used for this character.
    EXPECT_EQ(platform::openFontFaceFor(QStringLiteral("Arial"), false, false, U'\u05D0'), arial());
    // A face installed under its own name draws only what it has.
    auto serif = platform::openFontFace(QStringLiteral("DejaVu Serif"), false, false);
    // Here the missing character changes nothing: the same face comes back, and the fallback
    // lookup gives an invalid result.
    EXPECT_EQ(platform::openFontFaceFor(QStringLiteral("DejaVu Serif"), false, false, U'\uFE91'), serif);
    EXPECT_FALSE(
        platform::resolveFallbackFace(QStringLiteral("DejaVu Serif"), false, false, U'\uFE91').valid());
}

TEST(FontFace, SymbolFontsAreFoundByTheirByteCodes) {
    ASSERT_TRUE(testsupport::installSymbolFont(QStringLiteral("Quorvel Symbol Test")));
    auto face = platform::openFontFace(QStringLiteral("Quorvel Symbol Test"), false, false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->source().family, QStringLiteral("Quorvel Symbol Test"));
    EXPECT_TRUE(face->hasCharacter(U'A'));
    // Both codes reach one glyph: 'A' is 0x41, and 0xF000 + 0x41 is U+F041. 'B' has no glyph under
    // its code and stays missing.
    EXPECT_TRUE(face->hasCharacter(U'\uF041'));
    EXPECT_FALSE(face->hasCharacter(U'B'));
    EXPECT_EQ(face->outline(U'A', 1000.0).polygons.size(), 1u);
}

// A positive height is that of the cell, a negative one that of the em.
struct MetricsCase {
    int32_t height;
    platform::DeviceTextMetrics expected;
};

TEST(MeasuringDevice, TextMetricsInLogicalUnits) {
    // Arial's cell is 1854 + 434 units; a cell height of 10 logical units is
    // 200 device pixels at 20 pixels per unit.
    const MetricsCase cases[] = {
        {10, {10, 8, 2, 1}},
        {100, {100, 81, 19, 10}},
        {-10, {11, 9, 2, 1}}, // em height 10
        {0, {1, 1, 0, 0}},    // below one unit: measured as one
    };
    // For height 100 the cell is 2000 pixels: ascent 2000 * 1854 / 2288 = 1620.6, descent 379.4
    // and leading 2000 * 240 / 2288 = 209.8. Divided by 20 and rounded, these give 81, 19 and 10.
    for (const MetricsCase& c : cases) {
        platform::LogFont font;
        font.faceName = QStringLiteral("Arial");
        font.height = c.height;
        const platform::DeviceTextMetrics tm = platform::deviceTextMetrics(font, {950, 19000});
        EXPECT_EQ(tm.height, c.expected.height) << c.height;
        EXPECT_EQ(tm.ascent, c.expected.ascent) << c.height;
        EXPECT_EQ(tm.descent, c.expected.descent) << c.height;
        EXPECT_EQ(tm.internalLeading, c.expected.internalLeading) << c.height;
    }
}

TEST(MeasuringDevice, CellAdvanceIsTheTransformedAdvanceInDevicePixels) {
    platform::LogFont font;
    font.faceName = QStringLiteral("Arial");
    font.height = -2048; // em of 2048 logical units = font units at 1:1
    EXPECT_EQ(platform::deviceGlyphCellIncX(font, U'M', {}, {1, 1}), 1706);
    EXPECT_EQ(platform::deviceGlyphCellIncX(font, U'M', {0.5, 0, 0, 0.5}, {1, 1}), 853);
    // Two logical units per pixel make the em 1024 pixels, so 1706 becomes 853, the same as
    // halving by the transform above.
    EXPECT_EQ(platform::deviceGlyphCellIncX(font, U'M', {}, {2, 1}), 853);
}

} // namespace
