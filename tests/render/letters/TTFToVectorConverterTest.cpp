/*
 * Checks the conversion of TrueType outlines into whole-number strokes from the bottom up: first
 * the stroke list, then the flattening of a single quadratic spline, then outlines put together by
 * hand, and last glyphs taken from fonts. The early tests need no font, while several later ones
 * compare exact numbers and so depend on the metrics of the face installed as Arial. The converter
 * carries state between calls: its widths describe the character converted last, so tests read
 * them directly after GlyphToStrokes. A null result means that there is nothing to draw.
 */
#include "render/letters/TTFToVectorConverter.h"

#include <gtest/gtest.h>

#include "support/TestFonts.h"

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of TStroke; inside the unnamed namespace below, failed comparisons would no longer use it.
void PrintTo(const TStroke& s, std::ostream* os) {
    *os << "{" << s.Contour << ": " << s.X1 << "," << s.Y1 << " -> " << s.X2 << "," << s.Y2 << "}";
}

namespace {

using platform::OutlinePoint;

TEST(StrokeCollection, BoundsHoldEveryEndPoint) {
    TStrokeCollection strokes;
    EXPECT_EQ(strokes.GetBounds(), (TStrokeBounds{0, 0, 0, 0}));
    // The stroke runs from (3,9) to (1,4), right to left and upwards, so the expected Left and Top
    // come from its end and Right and Bottom from its start. A Left of 1 also shows that the zeros
    // of the empty list are not merged in.
    strokes.Add({0, 3, 9, 1, 4});
    EXPECT_EQ(strokes.GetBounds(), (TStrokeBounds{1, 4, 3, 9}));
    strokes.Add({1, -5, 20, 2, 2});
    EXPECT_EQ(strokes.GetBounds(), (TStrokeBounds{-5, 2, 3, 20}));
    strokes.Clear();
    EXPECT_EQ(strokes.GetBounds(), (TStrokeBounds{0, 0, 0, 0}));
    strokes.Add({0, 7, 8, 6, 9});
    EXPECT_EQ(strokes.GetBounds(), (TStrokeBounds{6, 8, 7, 9})) << "nothing of the strokes cleared";
}

TEST(StrokeCollection, GetOutsideTheListCopiesNothing) {
    TStrokeCollection strokes;
    strokes.Add({0, 1, 2, 3, 4});
    // The sevens are a marker: index 1 is one past the only stroke and -1 lies before it, and both
    // failed calls must leave the marker as it is.
    TStroke s{7, 7, 7, 7, 7};
    EXPECT_FALSE(strokes.Get(1, s));
    EXPECT_FALSE(strokes.Get(-1, s));
    EXPECT_EQ(s, (TStroke{7, 7, 7, 7, 7}));
    EXPECT_TRUE(strokes.Get(0, s));
    EXPECT_EQ(s, (TStroke{0, 1, 2, 3, 4}));
    strokes.Clear();
    EXPECT_EQ(strokes.Count(), 0);
}

TEST(FlattenQuadSpline, EightStepsEndingOnTheLastPoint) {
    TStrokeCollection strokes;
    // These control points give x = 128t and y = 256t(1-t), which are whole numbers at each
    // eighth: k = 1 gives (16,28) and k = 4 gives (64,64). The check can therefore use std::lround
    // without depending on how halves are rounded.
    const OutlinePoint p0{0, 0}, p1{64, 128}, p2{128, 0};
    const OutlinePoint last = render::FlattenQuadSpline(strokes, 3, p0, p1, p2, 8);
    EXPECT_EQ(last, p2);
    ASSERT_EQ(strokes.Count(), 8);
    for (int k = 1; k <= 8; ++k) {
        const double t = k / 8.0;
        TStroke s;
        ASSERT_TRUE(strokes.Get(k - 1, s));
        EXPECT_EQ(s.Contour, 3);
        EXPECT_EQ(s.X2, std::lround(128 * t));
        EXPECT_EQ(s.Y2, std::lround(2 * (1 - t) * t * 128)) << k;
    }
}

TEST(FlattenQuadSpline, ACollapsedPieceAddsNothing) {
    TStrokeCollection strokes;
    const OutlinePoint p{5.5, -2.25};
    // The returned point keeps its fractions, so the next piece of a contour can start from the
    // exact position even though no stroke was added.
    EXPECT_EQ(render::FlattenQuadSpline(strokes, 0, p, p, p, 8), p);
    EXPECT_EQ(strokes.Count(), 0);
}

TEST(FlattenQuadSpline, AnUnevenPrecisionStillEndsAtOne) {
    TStrokeCollection strokes;
    // A third has no exact binary form, so a parameter summed up step by step could miss 1. The
    // test asks for exactly three strokes, the last one ending on x = 90.
    render::FlattenQuadSpline(strokes, 0, {0, 0}, {30, 0}, {90, 0}, 3);
    ASSERT_EQ(strokes.Count(), 3);
    TStroke last;
    strokes.Get(2, last);
    EXPECT_EQ(last.X2, 90);
}

platform::OutlinePolygon polygon(OutlinePoint start, std::vector<platform::OutlineCurve> curves) {
    return {start, std::move(curves)};
}

TEST(OutlineToStrokes, AThreePointSplineIsTwoPiecesThroughTheMidpoint) {
    // Precision 1: each piece is one stroke from its start to its end.
    platform::GlyphOutline outline;
    // The first two points are controls and the last is the end. The curve passes through the
    // middle of the controls, ((10+30)/2, 40) = (20,40), which splits it into two pieces; with the
    // closing stroke that makes three.
    outline.polygons.push_back(polygon({0, 0}, {{platform::kPrimQSpline, {{10, 40}, {30, 40}, {40, 0}}}}));
    TStrokeCollection strokes;
    render::OutlineToStrokes(outline, 1, strokes);
    ASSERT_EQ(strokes.Count(), 3);
    TStroke s;
    strokes.Get(0, s);
    EXPECT_EQ(s, (TStroke{0, 0, 0, 20, 40})); // to the midpoint of (10,40) and (30,40)
    strokes.Get(1, s);
    EXPECT_EQ(s, (TStroke{0, 20, 40, 40, 0}));
    strokes.Get(2, s);
    EXPECT_EQ(s, (TStroke{0, 40, 0, 0, 0})); // closing
}

TEST(OutlineToStrokes, ContoursAreNumberedAndClosedUnlessAlreadyClosed) {
    platform::GlyphOutline outline;
    // Open at the end: closed by a stroke back to the start.
    outline.polygons.push_back(polygon({0, 0}, {{platform::kPrimLine, {{10, 0}, {10, 10}}}}));
    // Ends on its start: no closing stroke; an unknown record adds nothing.
    outline.polygons.push_back(polygon({20, 0}, {{platform::kPrimLine, {{30, 0}, {30, 10}}},
                                                 {3, {{99, 99}}},
                                                 {platform::kPrimQSpline, {{20, 10}, {20, 0}}}}));
    TStrokeCollection strokes;
    // Precision 2 evaluates the last spline at t = 0.5, starting from (30,10) because the skipped
    // record does not move the current point: x = 7.5 + 10 + 5 = 22.5 and y = 2.5 + 5 + 0 = 7.5.
    render::OutlineToStrokes(outline, 2, strokes);
    const std::vector<TStroke> expected{
        {0, 0, 0, 10, 0},   {0, 10, 0, 10, 10}, {0, 10, 10, 0, 0}, {1, 20, 0, 30, 0},
        {1, 30, 0, 30, 10}, {1, 30, 10, 22, 8}, {1, 22, 8, 20, 0}, // (22.5, 7.5) rounds to even
    };
    EXPECT_EQ(strokes.strokes(), expected);
}

TEST(OutlineToStrokes, RoundsHalvesToEven) {
    platform::GlyphOutline outline;
    // The four halves tell the rounding rules apart: 0.5, 1.5, 2.5 and -0.5 become 0, 2, 2 and 0,
    // where rounding away from zero would give 1, 2, 3 and -1.
    outline.polygons.push_back(polygon({0.5, 1.5}, {{platform::kPrimLine, {{2.5, -0.5}}}}));
    TStrokeCollection strokes;
    render::OutlineToStrokes(outline, 8, strokes);
    TStroke s;
    strokes.Get(0, s);
    EXPECT_EQ(s, (TStroke{0, 0, 2, 2, 0}));
}

TTTFToVectorConverter converterFor(const QString& name, int32_t size) {
    TTTFToVectorConverter c;
    c.Font = render::TrueTypeFont{name, size, 0};
    return c;
}

// Each contour of a glyph is one closed chain of strokes.
void expectClosedChains(const TStrokeCollection& strokes) {
    const auto& s = strokes.strokes();
    // Index of the first stroke of the current contour. This works only while the strokes of a
    // contour lie next to each other in the list; an empty list passes without a check.
    size_t begin = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // The test for the end of the list has to come first, as it keeps s[i + 1] from being read
        // past the last stroke.
        const bool lastOfContour = i + 1 == s.size() || s[i + 1].Contour != s[i].Contour;
        if (!lastOfContour) {
            EXPECT_EQ(s[i].X2, s[i + 1].X1);
            EXPECT_EQ(s[i].Y2, s[i + 1].Y1);
            continue;
        }
        EXPECT_EQ(s[i].X2, s[begin].X1);
        EXPECT_EQ(s[i].Y2, s[begin].Y1);
        begin = i + 1;
    }
}

TEST(TTFToVectorConverter, OGivesTwoClosedContours) {
    TTTFToVectorConverter c = converterFor(QStringLiteral("Arial"), 1000);
    // A start value outside the expected range, so the checks below fail if the call does not
    // write the descent. Ink below the baseline makes it negative.
    double descent = 99;
    auto strokes = c.GlyphToStrokes(u'O', descent);
    ASSERT_NE(strokes, nullptr);
    EXPECT_EQ(strokes->strokes().front().Contour, 0);
    EXPECT_EQ(strokes->strokes().back().Contour, 1);
    expectClosedChains(*strokes);
    // "O" overshoots the baseline a little.
    EXPECT_LE(descent, 0);
    EXPECT_GE(descent, -20);
    // The three widths add up to the advance of the character: 1593 x 1333 / 2048 = 1036.9,
    // rounded to 1037.
    EXPECT_EQ(c.AbcA() + int32_t(c.AbcB()) + c.AbcC(), 1037); // 1593/2048 of 1333 pixels
}

TEST(TTFToVectorConverter, ASpaceGivesNoStrokesButItsWidths) {
    TTTFToVectorConverter c = converterFor(QStringLiteral("Arial"), 1000);
    double descent = 42;
    EXPECT_EQ(c.GlyphToStrokes(u' ', descent), nullptr);
    // Without strokes the descent is not written, so a caller has to give it a value beforehand;
    // the widths are set all the same.
    EXPECT_EQ(descent, 42);
    EXPECT_EQ(c.AbcA() + int32_t(c.AbcB()) + c.AbcC(), 370); // 569/2048 of 1333 pixels
}

TEST(TTFToVectorConverter, AnUnusableFontGivesNothing) {
    TTTFToVectorConverter c = converterFor(QStringLiteral("Arial"), 0);
    double descent = 0;
    EXPECT_EQ(c.GlyphToStrokes(u'O', descent), nullptr);
    EXPECT_EQ(c.ReferenceHeight(), 0);
}

TEST(TTFToVectorConverter, GlyphUnitsArePixelsOfA96DpiScreen) {
    // Points become pixels by the factor 96/72: 1000 gives 1333.3 and 28 gives 37.3, both rounded
    // to the nearest whole pixel.
    EXPECT_EQ(render::screenPixelsPerEm(1000), 1333);
    EXPECT_EQ(render::screenPixelsPerEm(28), 37);
    EXPECT_EQ(render::screenPixelsPerEm(1), 1);
    EXPECT_EQ(render::screenPixelsPerEm(0), 0);
}

TEST(TTFToVectorConverter, TheAnsiCallTakesWindows1252Codes) {
    TTTFToVectorConverter unicode = converterFor(QStringLiteral("Arial"), 100);
    TTTFToVectorConverter ansi = converterFor(QStringLiteral("Arial"), 100);
    ansi.UNICODE = false;
    double d1 = 0, d2 = 0;
    auto euro = unicode.GlyphToStrokes(u'\u20AC', d1);
    // With UNICODE off the argument is a Windows-1252 code, where 0x80 is the euro sign, so both
    // converters must arrive at the same glyph.
    auto byte = ansi.GlyphToStrokes(0x80, d2);
    ASSERT_NE(euro, nullptr);
    ASSERT_NE(byte, nullptr);
    EXPECT_EQ(euro->strokes(), byte->strokes());
}

TEST(TTFToVectorConverter, RepeatedConversionsGiveTheSameStrokes) {
    TTTFToVectorConverter c = converterFor(QStringLiteral("Times New Roman"), 500);
    double d1 = 0, d2 = 0;
    auto first = c.GlyphToStrokes(u'g', d1);
    // Emptying the cache makes the next call build the glyph anew, and the call after it can then
    // use the cached one. Both must match the first result, so the cache may not alter what a
    // caller sees.
    render::clearTrueTypeGlyphCache();
    auto fresh = c.GlyphToStrokes(u'g', d2);
    auto cached = c.GlyphToStrokes(u'g', d2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->strokes(), fresh->strokes());
    EXPECT_EQ(first->strokes(), cached->strokes());
    EXPECT_EQ(d1, d2);
    EXPECT_LT(d1, -100); // the descender of "g"
}

TEST(TTFToVectorConverter, TheReferenceHeightIsThatOfM) {
    TTTFToVectorConverter c = converterFor(QStringLiteral("Arial"), 1000);
    double descent = 0;
    auto m = c.GlyphToStrokes(u'M', descent);
    ASSERT_NE(m, nullptr);
    const TStrokeBounds b = m->GetBounds();
    EXPECT_EQ(c.ReferenceHeight(), b.Bottom - b.Top);
    EXPECT_EQ(descent, 0);
    // Reading the reference height keeps the widths of the last character.
    TTTFToVectorConverter d = converterFor(QStringLiteral("Arial"), 1000);
    d.GlyphToStrokes(u'i', descent);
    const int32_t a = d.AbcA();
    d.ReferenceHeight();
    EXPECT_EQ(d.AbcA(), a);
}

TEST(TTFToVectorConverter, AFaceWithoutMFallsBackToCapHeightThenAscent) {
    ASSERT_TRUE(testsupport::installFontWithoutM(QStringLiteral("Quorvel NoM Cap"), true));
    ASSERT_TRUE(testsupport::installFontWithoutM(QStringLiteral("Quorvel NoM Ascent"), false));
    // 750 points: 1000 pixels per em; cap height 700 and ascent 900 of 1000 units.
    TTTFToVectorConverter cap = converterFor(QStringLiteral("Quorvel NoM Cap"), 750);
    TTTFToVectorConverter ascent = converterFor(QStringLiteral("Quorvel NoM Ascent"), 750);
    double descent = 0;
    // Makes sure that the face really yields no "M"; if another font stepped in for it, the
    // fallback below would not be tested at all.
    ASSERT_EQ(cap.GlyphToStrokes(u'M', descent), nullptr);
    EXPECT_EQ(cap.ReferenceHeight(), 700);
    EXPECT_EQ(ascent.ReferenceHeight(), 900);
    // At 1000 pixels per em one font unit is one pixel, so the alef comes out 700 high, the same
    // as the cap height used as reference.
    auto alef = cap.GlyphToStrokes(u'\u05D0', descent);
    ASSERT_NE(alef, nullptr);
    EXPECT_EQ(alef->GetBounds().Bottom - alef->GetBounds().Top, 700);
}

} // namespace
