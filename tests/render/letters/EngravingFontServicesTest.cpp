/*
 * Checks the services that measure engraving text: character codes, character widths, line
 * heights, and the finding, caching and reporting of font files. The tests write small fonts into
 * a temporary folder and then ask for them by file name. The folder, the cache, the list of
 * problems already reported, the text options and the problem handler are shared state outside the
 * fixture, so they are set up again before each font test. The widths follow from advance / units
 * * height, with 1500 units in the fonts used for them.
 */
#include <QDir>
#include <gtest/gtest.h>
#include <vector>

#include "render/FontFixtures.h"
#include "render/letters/EngravingFontServices.h"
#include "support/TestEnvironment.h"

using fixtures::FontSpec;

namespace {

// A font folder of its own for each test, and the engine's state reset around it.
class FontServices : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testsupport::makeTempFolder();
        render::setEngravingFontFolder(folder);
        render::resetEngravingFontCache();
        // A problem is reported once until this reset, so without it a font missing in an earlier
        // test would go unreported here.
        render::resetReportedFontProblems();
        // One test switches manual kerning off; the fresh options keep that from reaching the
        // next.
        render::engravingTextOptions() = render::EngravingTextOptions();
        render::setFontProblemHandler([this](const QString& name, const QString&) { reported.append(name); });
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be gone before the fixture is destroyed.
        render::setFontProblemHandler(nullptr);
        render::setEngravingFontFolder(QString());
        render::resetEngravingFontCache();
        render::resetReportedFontProblems();
    }
    QString folder;
    QStringList reported;
};

// The letter "ä" has two glyphs of different advance, 900 and 450, so a width tells which code the
// lookup used. There is no glyph for 'Z' or '<', which the tests rely on.
FontSpec widthFont(const QByteArray& magic) {
    FontSpec s;
    s.magic = magic;
    s.glyphs.push_back({' ', 600, {}});
    s.glyphs.push_back(fixtures::lineGlyph('A', 750));
    s.glyphs.push_back(fixtures::lineGlyph('>', 333));
    s.glyphs.push_back(fixtures::lineGlyph(132, 900)); // "ä" under its code page 850 code
    s.glyphs.push_back(fixtures::lineGlyph(228, 450)); // "ä" under its Unicode code
    return s;
}

} // namespace

TEST(AnsiToFontCode, MapsTheWindowsLettersToCodePage850) {
    const std::pair<uint16_t, uint16_t> cases[] = {
        {196, 142}, {223, 225}, {228, 132}, {252, 129}, {161, 173},       {176, 248}, {255, 255}, {129, 192},
        {130, 193}, {131, 194}, {177, 177}, {'A', 'A'}, {0x20AC, 0x20AC}, {208, 208}, {233, 130}, {248, 155},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(AnsiToFontCode(in), out) << in;
    int changed = 0;
    for (int c = 0; c < 256; ++c)
        changed += AnsiToFontCode(uint16_t(c)) != c;
    // The pairs above are samples. The count covers the other codes below 256: a mapping added or
    // lost by mistake changes it.
    EXPECT_EQ(changed, 66);
}

TEST_F(FontServices, CharWidthScalesTheAdvanceAndAddsSpacing) {
    fixtures::writeFont(folder, QStringLiteral("W.EF2"), widthFont("V4.1"));
    // 750 / 1500 * 1000 = 500.
    EXPECT_EQ(EngravingCharWidth('A', QStringLiteral("W.EF2"), 1000, 1.0), 500);
    // Spacing 1.5 adds half the scaled width of the space: 0.5 * 600 / 1500 * 1000.
    EXPECT_EQ(EngravingCharWidth('A', QStringLiteral("W.EF2"), 1000, 1.5), 700);
    // A character without a glyph is only its spacing.
    EXPECT_EQ(EngravingCharWidth('Z', QStringLiteral("W.EF2"), 1000, 1.5), 200);
    // Version 4 fonts are looked up by the character's own code.
    EXPECT_EQ(EngravingCharWidth(228, QStringLiteral("W.EF2"), 1500, 1.0), 450);
}

TEST_F(FontServices, OldFontsFindLettersUnderTheirCodePage850Codes) {
    for (const QByteArray magic : {QByteArray("V2.0"), QByteArray("V3.0")}) {
        const QString name = QString::fromLatin1(magic) + QStringLiteral(".EF2");
        fixtures::writeFont(folder, name, widthFont(magic));
        // Code 228 is looked up as 132 here, whose advance is 900; the version 4 font in the test
        // above gives 450.
        EXPECT_EQ(EngravingCharWidth(228, name, 1500, 1.0), 900) << magic.toStdString();
    }
}

// With manual kerning on, '>' steps forward and '<' back by height / 10, and the advance of 333 in
// the font is ignored. With it off they are ordinary characters: '>' takes its advance, and '<',
// which has no glyph, gives 0.
TEST_F(FontServices, ManualKerningCharactersStepByATenthOfTheHeight) {
    fixtures::writeFont(folder, QStringLiteral("W.EF2"), widthFont("V4.1"));
    EXPECT_EQ(EngravingCharWidth('>', QStringLiteral("W.EF2"), 250, 1.0), 25);
    EXPECT_EQ(EngravingCharWidth('<', QStringLiteral("W.EF2"), 250, 1.0), -25);
    render::engravingTextOptions().manualKerning = false;
    EXPECT_EQ(EngravingCharWidth('>', QStringLiteral("W.EF2"), 1500, 1.0), 333);
    EXPECT_EQ(EngravingCharWidth('<', QStringLiteral("W.EF2"), 1500, 1.0), 0);
}

TEST_F(FontServices, LineHeightFollowsTheMetrics) {
    FontSpec v42 = widthFont("V4.2");
    v42.units = 1000;
    v42.lineMetric1 = 1200;
    v42.lineMetric2 = 300;
    fixtures::writeFont(folder, QStringLiteral("M42.EF2"), v42);
    fixtures::writeFont(folder, QStringLiteral("M41.EF2"), widthFont("V4.1"));
    // (1200 + 300) / 1000 * 500 = 750.
    EXPECT_EQ(EngravingLineHeight(QStringLiteral("M42.EF2"), 500), 750);
    // Without metrics of its own a font stands 14 times its height.
    EXPECT_EQ(EngravingLineHeight(QStringLiteral("M41.EF2"), 100), 1400);
}

// Metrics read from a file may add up beyond 32 bits: the height is their true
// sum, the largest when that does not fit, never a wrapped negative one.
TEST_F(FontServices, LineHeightOfMetricsBeyond32BitsDoesNotWrap) {
    // The metrics add up to 4000000000, which 32 bits would wrap to a negative number. Divided by
    // 1500 units and rounded, height 1 gives 2666667; height 1000 goes past the range and is held
    // at its end.
    const struct {
        int32_t metric1, metric2, height, expected;
    } cases[] = {
        {2000000000, 2000000000, 1, 2666667},
        {2000000000, 2000000000, 1000, 2147483647},
        {-2000000000, -2000000000, 1, -2666667},
        {-2000000000, -2000000000, 1000, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metric1);
        FontSpec spec = widthFont("V4.2");
        spec.units = 1500;
        spec.lineMetric1 = c.metric1;
        spec.lineMetric2 = c.metric2;
        fixtures::writeFont(folder, QStringLiteral("FAR.EF2"), spec);
        // The file is rewritten under the same name, and the cache goes by the name, so it would
        // still serve the font of the previous case.
        render::resetEngravingFontCache();
        EXPECT_EQ(EngravingLineHeight(QStringLiteral("FAR.EF2"), c.height), c.expected);
    }
}

TEST_F(FontServices, CacheReloadsOnlyForAnotherName) {
    fixtures::writeFont(folder, QStringLiteral("W.EF2"), widthFont("V4.1"));
    render::EngravingFontCache& cache = render::engravingFontCache();
    const TEngravingFontV2* first = &cache.font(QStringLiteral("W.EF2"));
    EXPECT_EQ(&cache.font(QStringLiteral("W.EF2")), first);
    cache.font(QStringLiteral("Other.EF2"));
    // A font that cannot be found still takes the place of the cached one. The pointer taken above
    // is not compared after this, because the cache now holds another font.
    EXPECT_EQ(cache.cachedName(), QStringLiteral("Other.EF2"));
    EXPECT_TRUE(cache.font(QStringLiteral("W.EF2")).IsValid());
}

// Texts of the name held apart (each block its own) are each known by the
// cache; once another font is loaded none of them stands for it.
TEST_F(FontServices, CacheKnowsEqualNamesUntilAnotherFontLoads) {
    fixtures::writeFont(folder, QStringLiteral("W.EF2"), widthFont("V4.1"));
    render::EngravingFontCache& cache = render::engravingFontCache();
    std::vector<QString> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(QString::fromLatin1("W.EF2"));
    const TEngravingFontV2* first = &cache.font(names[0]);
    for (int round = 0; round < 2; ++round)
        for (const QString& name : names)
            EXPECT_EQ(&cache.font(name), first);
    // The failed load replaces the font. If the cache still took one of the earlier texts for the
    // current name, it would hand out this invalid font in the loop below.
    EXPECT_FALSE(cache.font(QStringLiteral("Missing.EF2")).IsValid());
    for (const QString& name : names)
        EXPECT_TRUE(cache.font(name).IsValid());
}

TEST_F(FontServices, FontNamesAreFoundWithoutRegardToCase) {
    fixtures::writeFont(folder, QStringLiteral("VUtility.ef2"), widthFont("V4.1"));
    EXPECT_TRUE(render::loadEngravingFont(QStringLiteral("VUTILITY.EF2"))->IsValid());
}

TEST_F(FontServices, MissingFontFallsBackToDefaultsAndIsReportedOnce) {
    const QString name = QStringLiteral("Missing.EF2");
    // Without a space glyph even a spacing of 2.0 adds nothing, as the second width below shows.
    EXPECT_EQ(EngravingCharWidth('A', name, 1000, 1.0), 0);
    EXPECT_EQ(EngravingLineHeight(name, 100), 1400);
    // Emptying the cache forces another load attempt, so the single report at the end comes from
    // the remembered problem and not from the cache.
    render::resetEngravingFontCache();
    EXPECT_EQ(EngravingCharWidth('A', name, 1000, 2.0), 0);
    EXPECT_EQ(render::engravingFontCache().font(name).effectiveUnits(), 1500.0);
    EXPECT_EQ(reported, QStringList{name});
}

TEST_F(FontServices, FontNamesWithFoldersAreRefused) {
    const QString outside = testsupport::makeTempFolder();
    fixtures::writeFont(outside, QStringLiteral("Evil.EF2"), widthFont("V4.1"));
    const QString relative = QStringLiteral("../") + QDir(outside).dirName() + QStringLiteral("/Evil.EF2");
    // The font really exists at the absolute path, so it is refused for its name and not because
    // it is missing. Names with backslashes are refused too, also where the system does not treat
    // them as separators.
    for (const QString& name : {relative, outside + QStringLiteral("/Evil.EF2"),
                                QStringLiteral("..\\Evil.EF2"), QStringLiteral("C:\\Fonts\\Evil.EF2")}) {
        EXPECT_TRUE(render::engravingFontPath(name).isEmpty()) << name.toStdString();
        EXPECT_FALSE(render::loadEngravingFont(name)->IsValid()) << name.toStdString();
    }
    // One report for each of the four names.
    EXPECT_EQ(reported.size(), 4);
}
