/*
 * Checks the reading of engraving font files in their versions, and the cipher that covers their
 * contents. The fonts are described as a FontSpec, turned into bytes by the fixtures and loaded
 * from memory or from a file. A load that fails leaves a status, an error text and an empty font
 * with usable defaults, so callers can go on measuring with it. The cipher tests work on raw
 * blocks, whose first byte says how many of the following bytes are enciphered.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "render/FontFixtures.h"
#include "render/letters/EngravingFontCipher.h"
#include "render/letters/EngravingFontV2.h"
#include "support/TestEnvironment.h"

using fixtures::FontSpec;

namespace {

// Glyph 'A' has four strokes, an advance of 900 and a vertical offset of -20. The pair A, V
// appears twice with different values to show which one wins. Pairs are added for version 4 alone,
// as the older versions load none.
FontSpec twoGlyphFont(const QByteArray& magic) {
    FontSpec s;
    s.magic = magic;
    s.glyphs.push_back({'A', 900, {{0, 0, 0}, {2, 0, 0}, {6, 450, 1500}, {6, 900, 0}}, -20});
    s.glyphs.push_back({132, 700, {{0, 0, 0}, {2, 10, 20}}});
    if (magic.startsWith("V4")) s.pairs = {{'A', 'V', -120}, {'A', 'V', -50}, {'T', 'o', 40}};
    return s;
}

// The result of the load is dropped on purpose: the tests read it from the font, failed loads
// included.
TEngravingFontV2 load(const QByteArray& bytes) {
    TEngravingFontV2 f;
    f.LoadFromBytes(bytes);
    return f;
}

} // namespace

TEST(EngravingFontV2, NewFontHoldsTheDefaults) {
    TEngravingFontV2 f;
    EXPECT_EQ(f.Units, 0);
    EXPECT_EQ(f.SampleText, QStringLiteral("AaBb12"));
    EXPECT_EQ(f.LineMetric1, 1500);
    EXPECT_EQ(f.LineMetric2, 600);
    // Asking for a glyph that is not there gives an empty one that carries the code asked for.
    EXPECT_EQ(f.glyph(0x1234).code, 0x1234);
    EXPECT_EQ(f.StrokeCount(0x1234), 0);
    EXPECT_FALSE(f.IsValid());
}

TEST(EngravingFontV2, EveryVersionLoadsItsGlyphs) {
    struct Case {
        QByteArray magic;
        bool v4;
        int minor;
    };
    for (const Case& c : {Case{"V2.0", false, 0}, Case{"V3.0", false, 0}, Case{"V4.0", true, 0},
                          Case{"V4.1", true, 1}, Case{"V4.2", true, 2}}) {
        SCOPED_TRACE(c.magic.toStdString());
        TEngravingFontV2 f = load(fixtures::fontBytes(twoGlyphFont(c.magic)));
        ASSERT_TRUE(f.IsValid()) << f.loadError().toStdString();
        EXPECT_EQ(f.MajorVersion, c.magic[1] - '0');
        EXPECT_EQ(f.MinorVersion, c.minor);
        EXPECT_EQ(f.Units, 1500);
        EXPECT_EQ(f.GetAdvance('A'), 900);
        EXPECT_EQ(f.GetVerticalOffset('A'), -20);
        ASSERT_EQ(f.StrokeCount('A'), 4);
        const TEngravingStroke s = f.GetStroke('A', 2);
        EXPECT_EQ(s.pen, 6);
        EXPECT_EQ(s.x, 450);
        EXPECT_EQ(s.y, 1500);
        EXPECT_TRUE(f.HasGlyph(132));
        EXPECT_FALSE(f.HasGlyph('B'));
        EXPECT_EQ(f.glyph('A').reserved1, 7);
        // Version 4 gives the value as one 32-bit number; the older ones give two 16-bit halves of
        // 150, which make 150 * 65536 + 150 = 9830550.
        EXPECT_EQ(f.glyph('A').reservedValue, c.v4 ? 0x01020304u : (150u << 16 | 150u));
        EXPECT_EQ(f.KerningPairs.size(), c.v4 ? 3u : 0u);
        EXPECT_EQ(f.SampleText, c.v4 ? QStringLiteral("Sample") : QStringLiteral("AaBb12"));
        EXPECT_EQ(f.TextField2, c.v4 ? QStringLiteral("Field two") : QString());
        // Only V4.2 brings its own line metrics; the others get ten times the defaults.
        EXPECT_EQ(f.LineMetric1, c.magic == "V4.2" ? 1500 : 15000);
        EXPECT_EQ(f.LineMetric2, c.magic == "V4.2" ? 600 : 6000);
    }
}

// Of the two A, V pairs, -120 comes first and hides the -50; the values are not added. The order
// of the letters counts, so V, A finds nothing.
TEST(EngravingFontV2, KerningTakesTheFirstMatchingPairOnly) {
    TEngravingFontV2 f = load(fixtures::fontBytes(twoGlyphFont("V4.1")));
    EXPECT_EQ(f.GetKerning('A', 'V'), -120);
    EXPECT_EQ(f.GetKerning('V', 'A'), 0);
    EXPECT_EQ(f.GetKerning('T', 'o'), 40);
}

TEST(EngravingFontV2, V40PairsHoldByteCodes) {
    FontSpec s = twoGlyphFont("V4.0");
    // 0x80 has the top bit of its byte set. Read as a signed byte it would become -128 and the
    // pair would not be found.
    s.pairs = {{0x80, 'A', -77}};
    TEngravingFontV2 f = load(fixtures::fontBytes(s));
    EXPECT_EQ(f.GetKerning(0x80, 'A'), -77);
}

TEST(EngravingFontV2, UnknownMinorOfVersion4ReadsAsV42) {
    FontSpec s = twoGlyphFont("V4.7");
    // These values differ from the defaults of 1500, 600 and 1500, so the checks below prove that
    // they came from the file.
    s.lineMetric1 = 1100;
    s.lineMetric2 = 400;
    s.units = 1000;
    TEngravingFontV2 f = load(fixtures::fontBytes(s));
    ASSERT_TRUE(f.IsValid());
    EXPECT_TRUE(f.V42);
    EXPECT_EQ(f.MinorVersion, 7);
    EXPECT_EQ(f.LineMetric1, 1100);
    EXPECT_EQ(f.LineMetric2, 400);
    EXPECT_EQ(f.Units, 1000);
}

// The second header replaces the first, but the strokes are appended: 2 + 3 = 5. The strokeCount
// field then says 3 while StrokeCount() says 5, so the field cannot serve as the bound when
// walking the strokes.
TEST(EngravingFontV2, RepeatedCodeKeepsLastHeaderAndAllStrokes) {
    FontSpec s;
    s.magic = "V4.1";
    s.glyphs.push_back({'A', 100, {{0, 0, 0}, {2, 1, 1}}});
    s.glyphs.push_back({'A', 200, {{0, 0, 0}, {2, 2, 2}, {6, 3, 3}}});
    TEngravingFontV2 f = load(fixtures::fontBytes(s));
    EXPECT_EQ(f.GetAdvance('A'), 200);
    EXPECT_EQ(f.glyph('A').strokeCount, 3);
    ASSERT_EQ(f.StrokeCount('A'), 5);
    EXPECT_EQ(f.GetStroke('A', 1).x, 1);
    EXPECT_EQ(f.GetStroke('A', 4).x, 3);
}

// NotAFont stands for a magic that is not a known version, Damaged for contents that end too
// early, an empty file included. In each case the glyphs and pairs are empty and effectiveUnits()
// still gives 1500, so a division by it holds.
TEST(EngravingFontV2, FontsThatCannotBeReadAreInvalidAndEmpty) {
    QByteArray truncated = fixtures::fontBytes(twoGlyphFont("V4.2"));
    truncated.chop(5);
    struct Case {
        const char* what;
        QByteArray bytes;
        TEngravingFontV2::LoadStatus status;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), TEngravingFontV2::LoadStatus::Damaged},
        {"magic without digits", QByteArray("VX.Y and more"), TEngravingFontV2::LoadStatus::NotAFont},
        {"unknown version", fixtures::fontBytes(twoGlyphFont("V5.0")),
         TEngravingFontV2::LoadStatus::NotAFont},
        {"V2 with a minor version", fixtures::fontBytes(twoGlyphFont("V2.3")),
         TEngravingFontV2::LoadStatus::NotAFont},
        {"cut inside a stroke", truncated, TEngravingFontV2::LoadStatus::Damaged},
        {"header too short", QByteArray("V4.2\x05"), TEngravingFontV2::LoadStatus::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEngravingFontV2 f = load(c.bytes);
        EXPECT_FALSE(f.IsValid());
        EXPECT_EQ(f.loadStatus(), c.status);
        EXPECT_FALSE(f.loadError().isEmpty());
        EXPECT_FALSE(f.HasGlyph('A')); // what was read before the fault is not kept
        EXPECT_EQ(f.StrokeCount('A'), 0);
        EXPECT_TRUE(f.KerningPairs.empty());
        EXPECT_EQ(f.effectiveUnits(), 1500.0);
    }
}

TEST(EngravingFontV2, MissingFileIsUnreadable) {
    TEngravingFontV2 f;
    f.FileName = testsupport::makeTempFolder() + QStringLiteral("/none.EF2");
    EXPECT_FALSE(f.LoadFromFile());
    EXPECT_EQ(f.loadStatus(), TEngravingFontV2::LoadStatus::Unreadable);
    // Even a failed load leaves ten times the default metric, unlike a new font, which has 1500.
    EXPECT_EQ(f.LineMetric1, 15000);
}

TEST(EngravingFontV2, EncipheredFontsLoadWithoutTemporaryFiles) {
    const QString folder = testsupport::makeTempFolder();
    TEngravingFontV2 f;
    f.FileName = fixtures::writeFont(folder, QStringLiteral("A.EF2"), twoGlyphFont("V4.2"));
    ASSERT_TRUE(f.LoadFromFile());
    // The folder holds the font and nothing else after loading, so the deciphering left no file
    // beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("A.EF2")});
}

TEST(EngravingFontCipher, ConstantsDecipherAKnownBlock) {
    // Pins the constants: fonts written with them must stay readable.
    QByteArray block("\x03\x10\x20\x30\x40", 5);
    render::decipherFontBlock(block.data(), int(block.size()));
    EXPECT_EQ(block, QByteArray("\x03\x2c\xd9\xc3\x40", 5));
}

// The body is cut into blocks of 256 bytes, each a count byte and up to 255 more; 600 bytes make
// 256 + 256 + 88. The count bytes stay plain, since deciphering needs them to know how far to go.
TEST(EngravingFontCipher, BlocksRoundTripAndKeepTheirCountByte) {
    QByteArray plain;
    for (int i = 0; i < 600; ++i)
        plain.append(char((i * 37 + 11) & 0xFF)); // last block 88 bytes
    plain[0] = char(255);
    plain[256] = char(10);  // only 10 bytes of the second block are enciphered
    // The last block has 87 bytes after its count, so a count of 200 must stop at the end of the
    // data.
    plain[512] = char(200); // more than the short last block holds
    const QByteArray stored = render::encipherFontBody(plain);
    ASSERT_EQ(stored.size(), plain.size());
    EXPECT_EQ(stored[0], plain[0]);
    EXPECT_EQ(stored[256], plain[256]);
    EXPECT_NE(stored.mid(257, 10), plain.mid(257, 10));
    // Bytes 267 to 511 lie past the ten counted ones and are stored as they are.
    EXPECT_EQ(stored.mid(267, 245), plain.mid(267, 245));
    EXPECT_EQ(render::decipherFontBody(stored), plain);
}
