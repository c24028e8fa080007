/*
 * Checks how ApplyAutoKerning moves the characters of a text block, and what kerningProfile and
 * the kerning dump produce. The fixture writes three small fonts into a temporary folder; a test
 * then adds a block and its characters to one group, kerns the block and reads the boxes back.
 * Fonts marked V4.0 or V4.1 are kerned from their pair table, the V3.0 font from the gap between
 * its strokes. The last two tests need no model and call the profile functions directly. Font
 * folder, cache, options and problem handler are global, so SetUp sets them anew.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "render/FontFixtures.h"
#include "platform/Folders.h"
#include "render/letters/EngravingCharacters.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingKerning.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int32_t kGroup = 7;

// A job with one text block and its characters, fonts in a folder of the test's own.
class AutoKerning : public testsupport::ModelFixture {
  protected:
    // The cache is emptied because each test writes fonts of the same three names into its own
    // folder.
    void SetUp() override {
        ModelFixture::SetUp();
        folder = testsupport::makeTempFolder();
        render::setEngravingFontFolder(folder);
        render::resetEngravingFontCache();
        render::resetReportedFontProblems();
        render::engravingTextOptions() = render::EngravingTextOptions();
        render::setFontProblemHandler([](const QString&, const QString&) {});

        fixtures::FontSpec v41;
        v41.magic = "V4.1";
        for (char16_t c : {u'A', u'V', u'T', u'o', u'\u20AC'})
            v41.glyphs.push_back(fixtures::lineGlyph(c, 1000));
        // Pair values are in font units and get scaled by character height / 1500: at height 1000,
        // -100 becomes -67, -50 becomes -33 and -150 becomes -100.
        v41.pairs = {{'A', 'V', -100}, {'V', 'V', -50}, {0x20AC, 'A', -150}, {'T', 'o', 30}};
        fixtures::writeFont(folder, QStringLiteral("K41.EF2"), v41);
        fixtures::FontSpec v40 = v41;
        v40.magic = "V4.0";
        // This font stores the euro sign under 0x80 instead of 0x20AC.
        v40.pairs = {{0x80, 'A', -150}};
        fixtures::writeFont(folder, QStringLiteral("K40.EF2"), v40);
        fixtures::FontSpec v3 = v41;
        v3.magic = "V3.0";
        v3.pairs.clear();
        fixtures::writeFont(folder, QStringLiteral("K3.EF2"), v3);
    }
    void TearDown() override {
        render::setFontProblemHandler(nullptr);
        render::setEngravingFontFolder(QString());
        render::resetEngravingFontCache();
        ModelFixture::TearDown();
    }

    // The flags replace FlagSet as a whole, so a caller that wants an alignment has to pass
    // TextFlag along with it. The characters are added separately and numbered on through all
    // lines.
    TQVObject* block(const QStringList& lines, uint32_t flags = TextFlag) {
        TQVObject* b = addObject(qokTextBlock, kGroup);
        b->Part.edit().Lines = lines;
        b->Part.edit().CharacterSpacing = 1.0;
        b->FlagSet = flags;
        return b;
    }

    // Character k (1-based) at x, 1000 wide, height 1000, with a vertical stroke at
    // its middle so that it has ink.
    TQVObject* character(int32_t index, QChar c, int32_t x, const QString& font = QStringLiteral("K41.EF2"),
                         int32_t height = 1000) {
        TQVObject* o = addObject(qokCharacter, kGroup);
        o->GroupIndex = index;
        o->Part.edit().Lines = QStringList{QString(c)};
        o->Part.edit().FontName = font;
        o->TrueType = 0;
        o->Part.edit().FontHeight = height;
        // Every character is 1000 wide whatever its height, so one placed at the right edge of its
        // neighbour touches it, and a change of BoxLeft is the kerning alone.
        o->BoxLeft = o->OuterLeft = x;
        o->BoxRight = o->OuterRight = x + 1000;
        o->BoxTop = o->OuterTop = 0;
        o->BoxBottom = o->OuterBottom = height;
        o->Part.edit().CharacterSpacing = 1.0;
        o->Part.edit().LineSpacing = 1.0;
        o->EngravingParameters.edit().ToolWidth = 0;
        o->AddPoint(x + 500, 0, 0);
        o->AddPoint(x + 500, height, 1);
        return o;
    }

    QString folder;
};

} // namespace

TEST_F(AutoKerning, Version4PairMovesTheSecondCharacter) {
    TQVObject* b = block({QStringLiteral("AV")});
    TQVObject* a = character(1, 'A', 0);
    TQVObject* v = character(2, 'V', 1000);
    ApplyAutoKerning(*b);
    EXPECT_EQ(a->BoxLeft, 0);
    EXPECT_EQ(v->BoxLeft, 1000 - 67); // 1000 / 1500 * -100, rounded
    EXPECT_EQ(v->BoxRight, 2000 - 67);
    EXPECT_TRUE(b->FlagSet & KerningDoneFlag);
    // Done once: with SELFKERN the block is not kerned again.
    ApplyAutoKerning(*b);
    EXPECT_EQ(v->BoxLeft, 1000 - 67);
}

// Tool widths are added in font units, before scaling: 30 from the pair and 45 from the widths
// make 75, which is 50 at height 1000. Scaling the pair alone would give 20 + 45 = 65.
TEST_F(AutoKerning, ToolWidthsAndPositivePairsWiden) {
    TQVObject* b = block({QStringLiteral("To")});
    TQVObject* t = character(1, 'T', 0);
    TQVObject* o = character(2, 'o', 1000);
    t->EngravingParameters.edit().ToolWidth = 30;
    o->EngravingParameters.edit().ToolWidth = 60;
    ApplyAutoKerning(*b);
    EXPECT_EQ(o->BoxLeft, 1000 + 50); // (30 + (30 + 60) / 2) * 1000 / 1500
}

TEST_F(AutoKerning, CharactersAfterAnUnkernedPairFollowTheShift) {
    TQVObject* b = block({QStringLiteral("AVV")});
    character(1, 'A', 0);
    TQVObject* v1 = character(2, 'V', 1000);
    TQVObject* v2 = character(3, 'V', 2000, QStringLiteral("K41.EF2"), 2000); // taller: no pair with v1
    ApplyAutoKerning(*b);
    EXPECT_EQ(v1->BoxLeft, 1000 - 67);
    // Only the -67 gathered so far in the line is carried over; the -50 of the pair V, V is not
    // added to it.
    EXPECT_EQ(v2->BoxLeft, 2000 - 67);
}

TEST_F(AutoKerning, SpacesAndKerningSignsAreNotKerned) {
    TQVObject* b = block({QStringLiteral("A-V")});
    character(1, 'A', 0);
    TQVObject* dash = character(2, '-', 1000);
    TQVObject* v = character(3, 'V', 2000);
    ApplyAutoKerning(*b);
    EXPECT_EQ(dash->BoxLeft, 1000);
    EXPECT_EQ(v->BoxLeft, 2000);
}

TEST_F(AutoKerning, AlignedLinesShiftByTheirKerning) {
    struct Case {
        // Expected move of the first character: the full 67 that the line lost when right-aligned,
        // half of it cut down to 33 when centred, otherwise nothing.
        uint32_t flag;
        int32_t aMove;
    };
    for (const Case& c : {Case{TWXCENTER, 33}, Case{TWXRIGHT, 67}, Case{0, 0}}) {
        SCOPED_TRACE(c.flag);
        // Each case uses the same group number and counts its characters from 1 again, so it
        // starts with newly created model globals.
        model::createModelGlobals();
        TQVObject* b = block({QStringLiteral("AV"), QStringLiteral("VV")}, TextFlag | c.flag);
        TQVObject* a = character(1, 'A', 0);
        TQVObject* v = character(2, 'V', 1000);
        TQVObject* w1 = character(3, 'V', 0);
        TQVObject* w2 = character(4, 'V', 1000);
        ApplyAutoKerning(*b);
        EXPECT_EQ(a->BoxLeft, c.aMove);
        EXPECT_EQ(v->BoxLeft, 1000 - 67 + c.aMove);
        // The second line has its own shift: one pair of -50 gives 33.
        EXPECT_EQ(w1->BoxLeft, c.flag == TWXCENTER ? 16 : c.flag == TWXRIGHT ? 33 : 0);
        EXPECT_EQ(w2->BoxLeft - w1->BoxLeft, 1000 - 33);
    }
}

TEST_F(AutoKerning, PairsAreLookedUpByTheCodesTheirVersionStores) {
    // The text holds 0x20AC for both fonts, but the pair in K40 is found only under 0x80. A lookup
    // by the wrong code would leave the A at 1000 instead of 900.
    for (const QString& font : {QStringLiteral("K41.EF2"), QStringLiteral("K40.EF2")}) {
        SCOPED_TRACE(font.toStdString());
        model::createModelGlobals();
        TQVObject* b = block({QString(QChar(0x20AC)) + u'A'});
        character(1, QChar(0x20AC), 0, font);
        TQVObject* a = character(2, 'A', 1000, font);
        ApplyAutoKerning(*b);
        EXPECT_EQ(a->BoxLeft, 1000 - 100);
    }
}

// Both neighbouring pairs contain the V, whose font file does not exist, so nothing is kerned and
// the block is not marked as done.
TEST_F(AutoKerning, TrueTypeOrMissingFontsGetNoKerning) {
    TQVObject* b = block({QStringLiteral("AVA")});
    TQVObject* a = character(1, 'A', 0, QStringLiteral("Arial"));
    a->TrueType = 1;
    TQVObject* v = character(2, 'V', 1000, QStringLiteral("Missing.EF2"));
    TQVObject* a2 = character(3, 'A', 2000);
    ApplyAutoKerning(*b);
    EXPECT_EQ(v->BoxLeft, 1000);
    EXPECT_EQ(a2->BoxLeft, 2000);
    EXPECT_FALSE(b->FlagSet & KerningDoneFlag);
}

TEST_F(AutoKerning, OlderFontsCloseTheGapBetweenInkProfiles) {
    // Strokes at x 500 and 1500: a gap of 1000; the character spacing keeps 200 of it.
    TQVObject* b = block({QStringLiteral("AV")});
    character(1, 'A', 0, QStringLiteral("K3.EF2"));
    TQVObject* v = character(2, 'V', 1000, QStringLiteral("K3.EF2"));
    ApplyAutoKerning(*b);
    // The stroke of the V goes from 1500 to 700, which is 200 from the stroke of the A.
    EXPECT_EQ(v->BoxLeft, 1000 - 800);
    EXPECT_FALSE(b->FlagSet & KerningDoneFlag);
}

TEST_F(AutoKerning, OlderFontsWithoutCommonInkBandsStayApart) {
    TQVObject* b = block({QStringLiteral("AV")});
    TQVObject* a = character(1, 'A', 0, QStringLiteral("K3.EF2"));
    // The ink of the A ends at y 100 and that of the V begins at 900, so no band holds both and
    // there is no gap to close.
    a->Points = {{500, 0, 0}, {500, 100, 1}};
    TQVObject* v = character(2, 'V', 1000, QStringLiteral("K3.EF2"));
    v->Points = {{1500, 900, 0}, {1500, 1000, 1}};
    ApplyAutoKerning(*b);
    EXPECT_EQ(v->BoxLeft, 1000);
}

TEST(KerningProfile, BandsTakeTheInkEdgesOfCrossingSegments) {
    // A diagonal from (0, 0) to (1024, 1024); the band area reaches 150 beyond the
    // outer box, so with outer top 150 and bottom 874 each of 90 bands is 11 high.
    render::KerningCharacter ch;
    ch.outerLeft = 0;
    ch.outerTop = 150;
    ch.outerBottom = 874;
    ch.groupPoints = {{0, 0, 0}, {1024, 1024, 1}};
    std::vector<int32_t> left, right;
    // The last argument picks the edge: false gives the smallest x of the ink in a band, true the
    // largest.
    render::kerningProfile(ch, left, 90, false);
    render::kerningProfile(ch, right, 90, true);
    ASSERT_EQ(left.size(), 90u);
    for (int j = 0; j < 90; ++j) {
        // On the diagonal x equals y: band 3 covers y 33 to 43, so its ink runs from x 33 to 43.
        EXPECT_EQ(left[size_t(j)], 11 * j) << j;
        EXPECT_EQ(right[size_t(j)], 11 * j + 10) << j;
    }
    // A move inside one band leaves it empty.
    ch.groupPoints = {{100, 5, 1}, {200, 6, 0}};
    render::kerningProfile(ch, left, 90, false);
    EXPECT_EQ(left[0], render::kProfileEmptyLeft);
}

TEST(KerningDump, WrittenOnlyWhenSwitchedOnAndBounded) {
    const QString path = platform::userDataFolder() + QStringLiteral("/Kerning.dbg");
    QFile::remove(path);
    render::KerningCharacter ch;
    ch.groupIndex = 4;
    ch.groupPoints = {{0, 0, 0}, {10, 100, 1}};
    std::vector<int32_t> table;
    render::engravingTextOptions().kerningDump = false;
    render::kerningProfile(ch, table, 90, false);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(platform::programFolder() + QStringLiteral("/Kerning.dbg")));

    render::engravingTextOptions().kerningDump = true;
    render::kerningProfile(ch, table, 90, false);
    // Switched off before the ASSERT below, which leaves the test on failure and would keep the
    // global option on for later tests.
    render::engravingTextOptions().kerningDump = false;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    EXPECT_EQ(lines[0], "Zeichen : 4");
    EXPECT_EQ(lines[1], QByteArray(36, '='));
    EXPECT_EQ(lines[5], "Gesamte Tabelle");
    f.close();

    // The limit of 200 lines holds for the whole file, not for one call, so five more dumps must
    // not push it past that.
    for (int i = 0; i < 5; ++i)
        render::appendKerningDump(i, table, 200);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_LE(f.readAll().count('\n'), 200);
}
