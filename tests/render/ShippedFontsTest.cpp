#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "core/CodePage.h"
#include "platform/Folders.h"
#include "render/letters/EngravingCharacters.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingGlyph.h"
#include "support/ModelFixture.h"

namespace {

const QStringList kShipped = {
    QStringLiteral("Norm West 1L (1451-3).EF2"),
    QStringLiteral("VUtility.ef2"),
    QStringLiteral("Helvet1.ef2"),
    QStringLiteral("UNIVRS55.EF2"),
    QStringLiteral("Hershey Sans.EF2"),
    QStringLiteral("Hershey Sans Duplex.EF2"),
    QStringLiteral("Hershey Serif.EF2"),
    QStringLiteral("Hershey Script.EF2"),
};

} // namespace

TEST(ShippedFonts, EveryFontHasEveryWindowsLetter) {
    render::setEngravingFontFolder(QString()); // the program folder's own
    for (const QString& name : kShipped) {
        SCOPED_TRACE(name.toStdString());
        auto font = render::loadEngravingFont(name);
        ASSERT_TRUE(font->IsValid()) << font->loadError().toStdString();
        EXPECT_TRUE(font->V42);
        EXPECT_EQ(font->Units, 1500);
        EXPECT_EQ(font->GetAdvance(' ') > 0, true);
        for (int b = 0x21; b <= 0xFF; ++b) {
            const char16_t c = core::decode8BitChar(uint8_t(b));
            if (c == u'?' && b != '?') continue; // no character at that code
            if (QChar(c).isLetterOrNumber()) EXPECT_TRUE(font->HasGlyph(c)) << "code " << b;
        }
        for (char16_t c : {u'\u20AC', u'\u00B0', u'\u00B1', u'\u00B5', u'\u00A7', u'\u00A9', u'\u2013'})
            EXPECT_TRUE(font->HasGlyph(c)) << int(c);
        EXPECT_FALSE(font->KerningPairs.empty());
    }
}

TEST(ShippedFonts, DefaultFontKernsTheClassicPairs) {
    render::setEngravingFontFolder(QString());
    auto font = render::loadEngravingFont(QStringLiteral("Norm West 1L (1451-3).EF2"));
    EXPECT_LT(font->GetKerning('A', 'V'), 0);
    EXPECT_LT(font->GetKerning('T', 'o'), 0);
    EXPECT_EQ(font->GetKerning('H', 'H'), 0);
    // Line height: cap height plus room below, 1.4 times the character height.
    EXPECT_EQ(render::engravingLineHeight(*font, 1000), 1400);
}

class ShippedFontJob : public testsupport::ModelFixture {};

TEST_F(ShippedFontJob, CharactersOfAJobGetTheirStrokes) {
    render::setEngravingFontFolder(QString());
    render::resetEngravingFontCache();
    const QString text = QString::fromUtf8("Maß ä");
    int32_t x = 0;
    for (int k = 0; k < text.size(); ++k) {
        TQVObject* o = addObject(qokCharacter, 3);
        o->TrueType = 0;
        o->Part.edit().FontName = QStringLiteral("Norm West 1L (1451-3).EF2");
        o->Part.edit().Lines = QStringList{QString(text[k])};
        o->Part.edit().FontHeight = 500;
        const int32_t w = EngravingCharWidth(text[k].unicode(), o->Part->FontName, 500, 1.0);
        o->BoxLeft = x;
        o->BoxRight = x + w;
        o->BoxTop = 0;
        o->BoxBottom = 500;
        o->GroupIndex = k + 1;
        x += w;
    }
    RenderEngravingCharacters(*CurrentJob, render::glyphContextFor(*CurrentJob, false, false));
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        SCOPED_TRACE(o.Part->Lines.first().toStdString());
        if (o.Part->Lines.first() == QStringLiteral(" ")) {
            EXPECT_EQ(o.PointCount(), 2);
            EXPECT_FALSE(HasDrawnPoint(o));
            continue;
        }
        ASSERT_TRUE(HasDrawnPoint(o));
        for (const TPolyPoint& p : o.Points) {
            EXPECT_GE(p.X, o.BoxLeft - 50);
            EXPECT_LE(p.X, o.BoxRight + 50);
            EXPECT_GE(p.Y, -150); // accents rise above the cap height
            EXPECT_LE(p.Y, 700);
        }
    }
}

// Fonts of lines, curves and ellipses at sizes and scales that keep glyphs.
struct KeptGlyphFontCase {
    const char* font;
    int32_t height;
    double scaleY;
};
static const KeptGlyphFontCase kKeptGlyphFontCases[] = {{"Norm West 1L (1451-3).EF2", 600, 1.0},
                                                        {"Hershey Script.EF2", 400, 0.9},
                                                        {"Helvet1.ef2", 613, 1.25},
                                                        {"UNIVRS55.EF2", 250, 1.0}};

// Builds 60 places of a row of letters twice, the second time with glyphs
// kept, in fonts of lines, curves and ellipses; both must give the same points.
static void expectKeptGlyphsEqualNewBuilds(const std::function<void(int, int, render::EngravingCharacter&)>& place) {
    render::setEngravingFontFolder(QString());
    const QString text = QString::fromUtf8("Ag8@&%QßO0");
    render::GlyphBuildContext ctx;
    ctx.machineOutputMode = true;
    for (const KeptGlyphFontCase& c : kKeptGlyphFontCases) {
        SCOPED_TRACE(c.font);
        const auto font = render::loadEngravingFont(QString::fromLatin1(c.font));
        ASSERT_TRUE(font->IsValid());
        const auto build = [&] {
            std::vector<std::vector<render::GlyphPoint>> glyphs;
            for (int at = 0; at < 60; ++at)
                for (int i = 0; i < text.size(); ++i) {
                    render::EngravingCharacter ch;
                    ch.text = text.mid(i, 1);
                    ch.fontHeight = c.height;
                    ch.scaleY = c.scaleY;
                    place(at, i, ch);
                    render::buildEngravingGlyph(ch, *font, ctx);
                    glyphs.push_back(std::move(ch.points));
                }
            return glyphs;
        };
        const auto fresh = build();
        render::GlyphReuseScope scope;
        EXPECT_EQ(build(), fresh);
        EXPECT_GT(scope.reused(), 0);
    }
}

// Glyphs kept while a page is written and moved to another plate's height are
// exactly the glyphs a new build gives there: rows of an odd pitch, across
// powers of two.
TEST(ShippedFonts, KeptGlyphsMovedToAnotherHeightEqualNewBuilds) {
    expectKeptGlyphsEqualNewBuilds([](int row, int i, render::EngravingCharacter& ch) {
        ch.boxLeft = 300 + 411 * i;
        ch.boxBottom = 900 + 2713 * row; // up to 161,000, past 2^17
    });
}

// The same for glyphs moved sideways to another column of plates: columns of an
// odd pitch from left of 0 to past 2^17, each letter also a little lower.
TEST(ShippedFonts, KeptGlyphsMovedToAnotherColumnEqualNewBuilds) {
    expectKeptGlyphsEqualNewBuilds([](int column, int i, render::EngravingCharacter& ch) {
        ch.boxLeft = -3000 + 411 * i + 2713 * column; // up to 160,000
        ch.boxBottom = 900 + (column % 3);
    });
}

// Character objects drawn while glyphs are kept get the points of a new build:
// plain ones take kept glyphs straight, raised, lowered and underlined ones and
// the kerning marks go the whole way, wherever the objects stand.
TEST(ShippedFonts, CharacterObjectsWithKeptGlyphsEqualNewBuilds) {
    render::setEngravingFontFolder(QString());
    const auto font = render::loadEngravingFont(QStringLiteral("Norm West 1L (1451-3).EF2"));
    ASSERT_TRUE(font->IsValid());
    struct Case {
        const char* text;
        uint32_t flags;
        uint8_t style;
        double scaleY;
        int32_t toolWidth;
    } const cases[] = {
        {"e", 0, 0, 1.0, 0},
        {"e", 0, 0, 0.8, 0},
        {"e", 0, 0, 1.0, 30},
        {"e", SuperscriptFlag, 0, 1.0, 0},
        {"e", SubscriptFlag, 0, 1.0, 0},
        {"e", 0, fsUnderline, 1.0, 0},
        {">", 0, 0, 1.0, 0},
        {" ", 0, 0, 1.0, 0},
        {"", 0, 0, 1.0, 0},
    };
    render::GlyphBuildContext ctx;
    ctx.machineOutputMode = true;
    const auto drawAll = [&] {
        std::vector<std::vector<TPolyPoint>> points;
        for (int place = 0; place < 40; ++place)
            for (const Case& c : cases) {
                TQVObject o;
                o.Kind = qokCharacter;
                o.TrueType = 0;
                o.Part.edit().Lines = QStringList{QString::fromUtf8(c.text)};
                o.FlagSet = c.flags;
                o.FontStyle = c.style;
                o.Part.edit().FontHeight = 500;
                o.ScaleY = c.scaleY;
                o.EngravingParameters.edit().ToolWidth = c.toolWidth;
                o.BoxLeft = -1000 + 2713 * (place % 20); // across powers of two, odd and even
                o.BoxRight = o.BoxLeft + 400;
                o.BoxBottom = 800 + 1901 * (place / 2);
                o.BoxTop = o.BoxBottom - 500;
                RenderEngravingCharacter(o, *font, ctx);
                points.push_back(o.Points);
            }
        return points;
    };
    const auto fresh = drawAll();
    render::GlyphReuseScope scope;
    EXPECT_EQ(drawAll(), fresh);
    EXPECT_GT(scope.reused(), 0);
}

// A character object that takes a kept glyph learns the box of its points with
// them, without a walk over them: that box is exactly the walked one, for
// glyphs of lines, curves and ellipses at several sizes and scales, moved
// across powers of two by odd and even amounts.
TEST(ShippedFonts, KeptGlyphBoxIsTheBoxOfItsPoints) {
    render::setEngravingFontFolder(QString());
    const QString text = QString::fromUtf8("Ag8@&%QßO0.-");
    render::GlyphBuildContext ctx;
    ctx.machineOutputMode = true;
    for (const KeptGlyphFontCase& c : kKeptGlyphFontCases) {
        SCOPED_TRACE(c.font);
        const auto font = render::loadEngravingFont(QString::fromLatin1(c.font));
        ASSERT_TRUE(font->IsValid());
        render::GlyphReuseScope scope;
        int boxes = 0;
        for (int place = 0; place < 40; ++place)
            for (int i = 0; i < text.size(); ++i) {
                TQVObject o;
                o.Kind = qokCharacter;
                o.TrueType = 0;
                o.Part.edit().Lines = QStringList{text.mid(i, 1)};
                o.Part.edit().FontHeight = c.height;
                o.ScaleY = c.scaleY;
                o.BoxLeft = -3000 + 411 * i + 2713 * (place % 20);
                o.BoxRight = o.BoxLeft + 400;
                o.BoxBottom = 900 + 1901 * (place / 2);
                o.BoxTop = o.BoxBottom - c.height;
                const std::optional<render::PointBox> box = RenderEngravingCharacter(o, *font, ctx);
                if (!box) continue;
                ++boxes;
                ASSERT_FALSE(o.Points.empty());
                render::PointBox walked{o.Points[0].X, o.Points[0].Y, o.Points[0].X, o.Points[0].Y};
                for (const TPolyPoint& p : o.Points) {
                    walked.left = std::min(walked.left, p.X);
                    walked.right = std::max(walked.right, p.X);
                    walked.top = std::min(walked.top, p.Y);
                    walked.bottom = std::max(walked.bottom, p.Y);
                }
                EXPECT_TRUE(*box == walked) << "place " << place << " letter " << i;
            }
        EXPECT_GT(boxes, 0);
        EXPECT_EQ(boxes, scope.reused());
    }
}
