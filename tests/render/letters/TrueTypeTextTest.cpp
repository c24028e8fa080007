/*
 * Checks how a character with its box becomes a list of pen points, first on plain
 * TrueTypeCharacter values and then on TQVObject, which takes its shrink and shift factors from
 * the program options. Heights are scaled so that the reference height of the face fills the font
 * height, while widths stay in glyph units unless a scale is set. Y grows downwards and the
 * unshifted baseline is the box bottom. A point with pen 0 starts a run and points with pen 1
 * continue it; an underline comes after the letter as a run of its own.
 */
#include "render/letters/TrueTypeText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/ModelHooks.h"
#include "model/QVObject.h"
#include "render/letters/IntlTextSupport.h"
#include "render/letters/TTFToVectorConverter.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestFonts.h"

namespace render {
// It has to live in render beside PenPoint, or GoogleTest will not find it. The cast makes the pen
// print as a number, since a one-byte type would be streamed as a character.
void PrintTo(const PenPoint& p, std::ostream* os) {
    *os << "(" << p.x << "," << p.y << " pen " << int(p.pen) << ")";
}
} // namespace render

namespace {

using render::PenPoint;

// The box is exactly as high as the font, so an unscaled "M" has to reach from 2000 to 2000 +
// height. The left edge of 500 is not zero, which makes a forgotten offset visible.
render::TrueTypeCharacter character(char16_t letter, int32_t height = 1000) {
    render::TrueTypeCharacter ch;
    ch.fontName = QStringLiteral("Arial");
    ch.fontHeight = height;
    ch.boxLeft = 500;
    ch.boxTop = 2000;
    ch.boxRight = 1400;
    ch.boxBottom = 2000 + height;
    ch.lines = {QString(QChar(letter))};
    return ch;
}

struct Extent {
    int32_t left, top, right, bottom;
};
// Needs at least one point, because front() of an empty vector is undefined. Starting from the
// first point rather than from zero keeps the origin out of the result.
Extent extentOf(const std::vector<PenPoint>& points) {
    Extent e{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const PenPoint& p : points) {
        e.left = std::min(e.left, p.x);
        e.right = std::max(e.right, p.x);
        e.top = std::min(e.top, p.y);
        e.bottom = std::max(e.bottom, p.y);
    }
    return e;
}

TEST(TrueTypeText, MFillsTheBoxHeightAndStandsOnTheBaseline) {
    const render::TrueTypeCharacter ch = character(u'M');
    const std::vector<PenPoint> points = render::buildTrueTypeTextPoints(ch, {});
    ASSERT_FALSE(points.empty());
    const Extent e = extentOf(points);
    EXPECT_EQ(e.top, 2000);
    EXPECT_EQ(e.bottom, 3000);

    TTTFToVectorConverter c;
    c.Font = render::TrueTypeFont{ch.fontName, ch.fontHeight, 0};
    double descent = 0;
    // This call has to come before AbcA is read, as the widths belong to the character converted
    // last.
    const auto m = c.GlyphToStrokes(u'M', descent);
    // Widths are glyph units, starting at the left bearing.
    EXPECT_EQ(e.left, 500 + c.AbcA());
    EXPECT_EQ(e.right - e.left, m->GetBounds().Right - m->GetBounds().Left);
}

TEST(TrueTypeText, ScalesStretchTheLetter) {
    render::TrueTypeCharacter ch = character(u'M');
    const Extent plain = extentOf(render::buildTrueTypeTextPoints(ch, {}));
    ch.scaleX = 2.0;
    ch.scaleY = 0.5;
    const Extent scaled = extentOf(render::buildTrueTypeTextPoints(ch, {}));
    // Edges are rounded to whole units before the widths are taken, and doubling the plain width
    // doubles its rounding error too, so an exact match cannot be expected.
    EXPECT_NEAR(scaled.right - scaled.left, 2 * (plain.right - plain.left), 2);
    EXPECT_EQ(scaled.bottom, 2500); // scale Y times the font height below the box top
    EXPECT_EQ(scaled.top, 2000);
}

TEST(TrueTypeText, ContoursAreRunsStartingWithThePenUp) {
    const std::vector<PenPoint> points = render::buildTrueTypeTextPoints(character(u'O'), {});
    // Guards the index size() - 2 used further down.
    ASSERT_GE(points.size(), 4u);
    EXPECT_EQ(points.front().pen, 0);
    // "O" has an outer and an inner contour, and each contributes exactly one point with the pen
    // up.
    EXPECT_EQ(std::count_if(points.begin(), points.end(), [](const PenPoint& p) { return p.pen == 0; }), 2);
    // The last stroke's end is appended twice.
    EXPECT_EQ(points[points.size() - 1], points[points.size() - 2]);
    EXPECT_EQ(points.back().pen, 1);
}

TEST(TrueTypeText, LettersBelowTheBaselineReachBelowTheBox) {
    const std::vector<PenPoint> points = render::buildTrueTypeTextPoints(character(u'g'), {});
    const Extent e = extentOf(points);
    // The baseline is at 3000, so the descender has to reach more than 150 units below it. The top
    // stays under 2000 on the page, as "g" is lower than "M".
    EXPECT_GT(e.bottom, 3000 + 150);
    EXPECT_GT(e.top, 2000);
}

TEST(TrueTypeText, ASpaceHasNoPointsUnlessUnderlined) {
    render::TrueTypeCharacter ch = character(u' ');
    EXPECT_TRUE(render::buildTrueTypeTextPoints(ch, {}).empty());
    // The underline spans the box from 500 to 1400 and not the glyph, which is why a space gets
    // one as well: y = 3000 + 0.1 x 1000 = 3100.
    ch.fontStyle = fsUnderline;
    // Underline at the box bottom plus 0.1 of the font height.
    EXPECT_EQ(render::buildTrueTypeTextPoints(ch, {}),
              (std::vector<PenPoint>{{500, 3100, 0}, {1400, 3100, 1}}));
}

TEST(TrueTypeText, UnderlineFollowsTheLetter) {
    render::TrueTypeCharacter ch = character(u'x');
    ch.fontStyle = fsUnderline | fsBold;
    const std::vector<PenPoint> points = render::buildTrueTypeTextPoints(ch, {});
    ASSERT_GE(points.size(), 3u);
    // The last two points are the underline, which shows that it is appended after the strokes of
    // the letter and starts with the pen up.
    EXPECT_EQ(points[points.size() - 2], (PenPoint{500, 3100, 0}));
    EXPECT_EQ(points.back(), (PenPoint{1400, 3100, 1}));
}

// One row of the table below: the flags that are set, then the font height and the box edges
// expected for a box from 0 to 1000.
struct GeometryCase {
    bool superscript, subscript;
    int32_t fontHeight, top, bottom;
};

TEST(TrueTypeText, SuperscriptAndSubscriptShrinkAndShiftTheBox) {
    const GeometryCase cases[] = {
        {false, false, 1000, 0, 1000},
        {true, false, 500, 0, 500},    // raised by half the height
        {false, true, 500, 500, 1000}, // lowered by half the height
        {true, true, 500, 0, 500},     // superscript wins
    };
    for (const GeometryCase& c : cases) {
        render::TrueTypeCharacter ch = character(u'M');
        ch.boxTop = 0;
        ch.boxBottom = 1000;
        ch.superscript = c.superscript;
        ch.subscript = c.subscript;
        // The empty factors stand for the defaults of one half. For a superscript the height is
        // 0.5 x 1000 = 500, the bottom rises to 1000 - 500 = 500, and the top lies one reduced
        // height above it, at 0.
        const render::TrueTypeCharGeometry g = render::trueTypeCharGeometry(ch, {});
        EXPECT_EQ(g.fontHeight, c.fontHeight);
        EXPECT_EQ(g.boxTop, c.top);
        EXPECT_EQ(g.boxBottom, c.bottom);
    }
    render::TrueTypeCharacter ch = character(u'M');
    ch.boxTop = 0;
    ch.boxBottom = 1000;
    ch.superscript = true;
    const Extent e = extentOf(render::buildTrueTypeTextPoints(ch, {}));
    EXPECT_EQ(e.top, 0);
    EXPECT_EQ(e.bottom, 500);
}

TEST(TrueTypeText, AFaceWithoutMStillDraws) {
    ASSERT_TRUE(testsupport::installFontWithoutM(QStringLiteral("Quorvel Hebrew Only"), true));
    render::TrueTypeCharacter ch = character(u'\u05D0');
    ch.fontName = QStringLiteral("Quorvel Hebrew Only");
    const std::vector<PenPoint> points = render::buildTrueTypeTextPoints(ch, {});
    // A closed box takes one point with the pen up and four stroke ends, and the repeated last
    // point makes six.
    ASSERT_EQ(points.size(), 6u); // one closed box, last point twice
    const Extent e = extentOf(points);
    // The alef is as high as the cap height, so it fills the box.
    EXPECT_EQ(e.top, 2000);
    EXPECT_EQ(e.bottom, 3000);
}

TEST(TrueTypeText, ArabicAndHebrewWordsDrawInTheDefaultFace) {
    const QString words[] = {QString::fromUtf16(u"\u0633\u0644\u0627\u0645"),  // Arabic
                             QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD")}; // Hebrew
    for (const QString& word : words) {
        // The letters are taken from the visual form of the word, so the codes drawn here may
        // differ from those in the word itself.
        const QString visual = TextToVisualOrder(word, QStringLiteral(" | "));
        for (const QChar letter : visual) {
            // A new list for each letter, because the function appends; a shared one would let an
            // empty glyph pass on the points of the letter before it.
            std::vector<PenPoint> points;
            render::appendTrueTypeCharStrokes(character(letter.unicode()), 0, 0, letter.unicode(), points);
            EXPECT_GT(points.size(), 3u) << std::hex << int(letter.unicode());
        }
    }
}

TQVObject characterObject(char16_t letter) {
    TQVObject o;
    o.Kind = qokCharacter;
    o.Part.edit().FontName = QStringLiteral("Arial");
    o.Part.edit().FontHeight = 1000;
    o.BoxLeft = 0;
    o.BoxTop = 0;
    o.BoxRight = 800;
    o.BoxBottom = 1000;
    o.AddLine(QString(QChar(letter)));
    return o;
}

TEST(TrueTypeText, ACharacterObjectGetsItsLetterAndKeepsItsFields) {
    TQVObject o = characterObject(u'O');
    o.FlagSet = SuperscriptFlag;
    o.FontStyle = fsUnderline;
    BuildTrueTypeText(o);
    // The object is converted again after the build. This gives the same points only if the build
    // left its box, flags and font height alone, which the checks at the end confirm directly.
    const std::vector<PenPoint> expected =
        render::buildTrueTypeTextPoints(render::trueTypeCharacterOf(o), render::TrueTypeTextFactors{});
    ASSERT_EQ(o.PointCount(), int(expected.size()));
    // GetPoint counts from 1 and the vector from 0, hence the i - 1.
    for (int i = 1; i <= o.PointCount(); ++i)
        EXPECT_EQ(o.GetPoint(i), TPolyPoint(expected[i - 1].x, expected[i - 1].y, expected[i - 1].pen));
    // Raised to the top half; the underline under it at 500 + 0.1 x 500.
    EXPECT_EQ(o.GetPoint(o.PointCount()), TPolyPoint(800, 550, 1));
    EXPECT_EQ(o.Part->FontHeight, 1000);
    EXPECT_EQ(o.BoxTop, 0);
    EXPECT_EQ(o.BoxBottom, 1000);
}

TEST(TrueTypeText, TheProgramOptionsPlaceRaisedLetters) {
    TProgramOption& options = settings::createProgramOptions(TOptionPaths::fromPlatform());
    options.UpCharSize = 0.6;
    options.UpCharPos = 0.3;
    TQVObject o = characterObject(u'M');
    o.FlagSet = SuperscriptFlag;
    BuildTrueTypeText(o);
    // The options are global, so they are removed before the checks to keep them out of later
    // tests. The reference taken above is not to be used after this.
    settings::destroyProgramOptions();
    int32_t top = INT32_MAX, bottom = INT32_MIN;
    for (const TPolyPoint& p : o.Points) {
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    // The bottom is 1000 - 0.3 x 1000 = 700 and the letter is 0.6 x 1000 = 600 high, so its top
    // lies at 100.
    EXPECT_EQ(bottom, 700); // raised by 0.3 of the height
    EXPECT_EQ(top, 100);    // 0.6 of the height
    // Without program options the factor falls back to its default.
    EXPECT_EQ(render::trueTypeTextFactors().upCharSize, 0.5);
}

TEST(TrueTypeText, StrokesAppendToTheObjectsPoints) {
    TQVObject o = characterObject(u'l');
    // A point that was there before must stay in first place, with the new run starting behind it
    // with the pen up.
    o.AddPoint(1, 2, 0);
    TrueTypeCharToStrokes(o, 100, 200, u'l');
    ASSERT_GT(o.PointCount(), 2);
    EXPECT_EQ(o.GetPoint(1), TPolyPoint(1, 2, 0));
    EXPECT_EQ(o.GetPoint(2).Pen, 0);
    TrueTypeCharToStrokes(o, 100, 200, u' ');
    TQVObject empty = characterObject(u' ');
    BuildTrueTypeText(empty);
    EXPECT_EQ(empty.PointCount(), 0);
}

} // namespace
