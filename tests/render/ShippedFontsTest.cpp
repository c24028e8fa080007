#include <gtest/gtest.h>

#include "core/CodePage.h"
#include "platform/Folders.h"
#include "render/EngravingCharacters.h"
#include "render/EngravingFontServices.h"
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
        o->FontName = QStringLiteral("Norm West 1L (1451-3).EF2");
        o->Lines = QStringList{QString(text[k])};
        o->FontHeight = 500;
        const int32_t w = EngravingCharWidth(text[k].unicode(), o->FontName, 500, 1.0);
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
        SCOPED_TRACE(o.Lines.first().toStdString());
        if (o.Lines.first() == QStringLiteral(" ")) {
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

TEST_F(ShippedFontJob, PlacedGlyphsAreTheGlyphsBuiltInPlace) {
    render::setEngravingFontFolder(QString());
    struct Style {
        const char* what;
        int32_t height;
        double scaleX, scaleY;
        uint32_t flags;
        uint8_t fontStyle;
        bool machine;
    } styles[] = {
        {"plain", 600, 1.0, 1.0, 0, 0, true},
        {"condensed, odd height", 411, 0.9, 1.0, 0, 0, true},
        {"halves in the strokes", 250, 1.0, 1.0, 0, 0, false},
        {"stretched", 333, 1.0, 1.37, 0, 0, true},
        {"superscript", 500, 1.0, 1.0, SuperscriptFlag, 0, true},
        {"subscript underlined", 500, 0.8, 1.0, SubscriptFlag, fsUnderline, false},
    };
    // The first place builds; the others take the shape, each after its own built in place.
    const QPoint places[] = {{0, 0},          {1, 1},         {8201, 2701},      {8200, 2700},
                             {81999, 269999}, {-32769, 4097}, {1048577, 524287}, {3, 1048576}};
    const QString letters = QString::fromUtf8("AaSg8&@%ßQ0 ");
    uint64_t generation = 0; // the number a font cache gives each font it loads
    for (const QString& fontName :
         {QStringLiteral("Norm West 1L (1451-3).EF2"), QStringLiteral("Hershey Script.EF2")}) {
        auto font = render::loadEngravingFont(fontName);
        ++generation;
        ASSERT_TRUE(font->IsValid());
        for (const Style& s : styles)
            for (QChar c : letters) {
                SCOPED_TRACE(fontName.toStdString() + ", " + s.what + ", " + QString(c).toStdString());
                render::GlyphBuildContext ctx;
                ctx.machineOutputMode = s.machine;
                const auto character = [&](QPoint at) {
                    TQVObject o;
                    o.Kind = qokCharacter;
                    o.FontName = fontName;
                    o.Lines = QStringList{QString(c)};
                    o.FontHeight = s.height;
                    o.ScaleX = s.scaleX;
                    o.ScaleY = s.scaleY;
                    o.FlagSet = s.flags;
                    o.FontStyle = s.fontStyle;
                    o.EngravingParameters.ToolWidth = 30;
                    o.BoxLeft = at.x();
                    o.BoxTop = at.y();
                    o.BoxRight = at.x() + 377;
                    o.BoxBottom = at.y() + s.height;
                    return o;
                };
                for (QPoint at : places) {
                    TQVObject inPlace = character(at), placed = character(at);
                    RenderEngravingCharacter(inPlace, *font, ctx);
                    RenderEngravingCharacterPlaced(placed, *font, generation, ctx);
                    ASSERT_FALSE(placed.Points.empty());
                    EXPECT_EQ(placed.Points, inPlace.Points) << at.x() << ", " << at.y();
                }
            }
    }
}
