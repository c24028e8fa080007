// The object defaults: display classes, the OK rebuilds, the field checks and
// the hatch values that the dialog hands to the hatch command.
#include "settings/dialogs/StandardLogic.h"
#include "settings/SettingsFixture.h"
#include "render/HatchFill.h"
#include "settings/Globals.h"

namespace {

using namespace settingstest;
using L = settings::StandardLogic;

class StandardTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        setMainIni(QString::fromLatin1(kStarted));
        options = &settings::createProgramOptions(paths_);
        options->LoadOptions();
    }
    void TearDown() override {
        // The hatch settings are global and outlive the test. Without this reset, values shown by
        // one test would reach the hatch test, which starts from the state before the first
        // showing.
        settings::hatchSettings() = settings::HatchSettings();
        settings::destroyProgramOptions();
        SettingsTest::TearDown();
    }
    // Not owned: it points to the object made in SetUp and is valid until destroyProgramOptions.
    TProgramOption* options = nullptr;
    testsupport::ScriptedPrompts prompts;
    L logic;
};

TEST_F(StandardTest, ShowsAndStoresEachDisplayClass) {
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    // An inch job.
    logic.unitFactor = 2540;
    // Lengths are divided by unitFactor and shown with these three decimals: FontSize 600 / 2540 =
    // 0.236 and VarPageSizeCorr 500 / 2540 = 0.197.
    logic.unitFormat = QStringLiteral("0.000");
    options->FontSize = 600;
    options->MachinePrice = 6050;
    options->HPGLFactor = 2540;
    options->UpCharSize = 0.5;
    options->LRMargin = 5;
    options->LineDist = 150;
    options->VarPageSizeCorr = 500;
    logic.show(*options);
    // The fields differ in scale: the price is in hundredths (6050 shows 60,500), the HPGL factor
    // in thousandths (1,5 stores 1500), UpCharSize is a ratio shown in percent (0.5 shows 50,000),
    // and LineDist is a plain whole number. Typing the shown font size again turns 600 into 599,
    // because the text has lost digits.
    struct Case {
        int number;
        const char* shown;
        const char* typed;
        // A function rather than a value, so that the option is read after OK and not while the
        // table is built.
        std::function<int64_t()> stored;
        int64_t expected;
    } cases[] = {
        {L::FontSize, "0,236", "0,236", [&] { return options->FontSize; }, 599}, // 0.236 x 2540 = 599.44
        {L::MachinePrice, "60,500", "12,125", [&] { return options->MachinePrice; }, 1212}, // half to even
        {L::HPGLFactor, "2,540", "1,5", [&] { return options->HPGLFactor; }, 1500},
        {L::UpCharSize, "50,000", "25", [&] { return int64_t(options->UpCharSize * 100); }, 25},
        {L::LRMargin, "5,000", "7,5", [&] { return options->LRMargin; }, 8},
        {L::LineDist, "150", "120", [&] { return options->LineDist; }, 120},
        {L::VarPageSizeCorr, "0,197", "1", [&] { return options->VarPageSizeCorr; }, 2540},
    };
    for (const Case& c : cases) {
        // The fields are filled first and stored by a single OK, which also shows that they do not
        // disturb one another.
        EXPECT_EQ(logic.numbers[size_t(c.number)], QLatin1String(c.shown)) << c.number;
        logic.numbers[size_t(c.number)] = QLatin1String(c.typed);
    }
    ASSERT_TRUE(logic.ok(*options));
    for (const Case& c : cases)
        EXPECT_EQ(c.stored(), c.expected) << c.number;
}

TEST_F(StandardTest, OkRebuildsBitSetsAndKeepsAnUnshownEngravingType) {
    testsupport::LocaleScope c{QLocale::c()};
    // Both sets start with more bits than the dialog has boxes for. OK builds them from zero, so
    // bits without a box are lost.
    options->TextFlags = 0xFFFFFFFF;
    options->FontStyle = 0xFF;
    options->EngraveType = 2;
    options->BarcodeVersion = 2;
    logic.show(*options);
    // Type 2 has no entry in the dialog. It shows as -1, and OK then leaves the option alone
    // instead of storing -1.
    EXPECT_EQ(logic.engraveType, -1);
    EXPECT_TRUE(logic.switches[L::BarcodeVersion2]);
    // show() has filled these from the options, so they are cleared before two are chosen. Their
    // bits give 1 << 2 = 4 and 1 << 8 = 256.
    logic.fitting.fill(false);
    logic.fitting[0] = true; // horizontal stretch, bit 2
    logic.fitting[5] = true; // horizontal centre, bit 8
    logic.switches[L::Italic] = false;
    logic.switches[L::BarcodeVersion2] = false;
    ASSERT_TRUE(logic.ok(*options));
    EXPECT_EQ(options->TextFlags, 4u | 256u);
    EXPECT_EQ(options->FontStyle, FontStyleBold | FontStyleUnderline);
    EXPECT_EQ(options->EngraveType, 2);
    // The version is a switch in the dialog: on stands for 2, off for 1.
    EXPECT_EQ(options->BarcodeVersion, 1);
}

TEST_F(StandardTest, ScaleModeOfTheTwoImportKeys) {
    // Two keys make three modes: 0 with both off, 1 with import alone, 2 as soon as max is set.
    // The last row is a pair that OK does not write itself: mode 2 stores both keys, so false and
    // true become true and true.
    struct Case {
        bool import, max;
        int mode;
        bool storedImport, storedMax; // after OK with mode unchanged
    } cases[] = {
        {false, false, 0, false, false},
        {true, false, 1, true, false},
        {true, true, 2, true, true},
        {false, true, 2, true, true},
    };
    for (const Case& c : cases) {
        options->ScaleVarGrafikImport = c.import;
        options->ScaleVarGrafikMax = c.max;
        logic.show(*options);
        EXPECT_EQ(logic.scaleMode, c.mode);
        ASSERT_TRUE(logic.ok(*options));
        EXPECT_EQ(options->ScaleVarGrafikImport, c.storedImport);
        EXPECT_EQ(options->ScaleVarGrafikMax, c.storedMax);
    }
}

TEST(StandardFontList, StoredNameSelectsItsEntry) {
    // Names are compared without regard to case, as the second row shows. A name that is not in
    // the list selects the last entry, here index 2.
    const QStringList fonts = {"Arial", "Norm West 1L (1451-3).EF2", "Times"};
    struct Case {
        const char* name;
        int entry;
    } cases[] = {{"Arial", 0}, {"NORM WEST 1L (1451-3).ef2", 1}, {"times", 2}, {"Missing", 2}, {"", 2}};
    for (const Case& c : cases)
        EXPECT_EQ(L::fontEntry(fonts, QLatin1String(c.name)), c.entry) << c.name;
    // An empty list has no last entry to fall back on, hence -1.
    EXPECT_EQ(L::fontEntry({}, QStringLiteral("Arial")), -1);
}

TEST_F(StandardTest, RefusedFieldsGetTheirResetValue) {
    testsupport::LocaleScope c{QLocale::c()};
    options->FontSize = 600;
    options->LineDist = 150;
    options->TxtPerA = 45;
    options->NumLines = 5;
    options->FLine = 1;
    options->TLine = 3;
    // The limit is in stored units. This job shows 600 as 6.00, a factor of 100, so "51" means
    // 5100 and exceeds 5000.
    logic.plateWidth = 5000;
    struct Case {
        int number;
        const char* typed;
        const char* reset; // "" when accepted
    } cases[] = {
        {L::FLine, "6", "1"},                                // beyond the number of lines
        {L::FLine, "5", ""},           {L::TLine, "0", "3"}, // before the from-line
        {L::LineDist, "abc", "150"},                         // a whole percent number, as shown
        {L::LineDist, "10001", "150"}, {L::TxtPerA, "0.05", "45"},
        {L::FontSize, "51", "6.00"}, // wider than the plate
        {L::FontSize, "0.5", "6.00"},  {L::FontSize, "1", ""},
        {L::FillLines, "-1", "0"},     {L::MachinePrice, "abc", ""}, // no check on leaving; OK checks it
    };
    for (const Case& c : cases) {
        // Shown anew for each row, so the text of the row before is gone and the other fields hold
        // valid values.
        logic.show(*options);
        logic.numbers[size_t(c.number)] = QLatin1String(c.typed);
        const bool accepted = logic.numberExit(*options, c.number);
        EXPECT_EQ(accepted, *c.reset == 0) << c.number << " " << c.typed;
        // An accepted text stays as typed: "1" is not rewritten as "1.00". A refused one is
        // replaced.
        EXPECT_EQ(logic.numbers[size_t(c.number)], *c.reset ? QLatin1String(c.reset) : QLatin1String(c.typed))
            << c.number << " " << c.typed;
    }
}

TEST_F(StandardTest, OkStoresNothingWhileAFieldIsRefused) {
    testsupport::LocaleScope c{QLocale::c()};
    // The witness for the test: each round types "2", which would be stored as 200, so a remaining
    // 100 proves that nothing was stored.
    options->DrillMeas = 100;
    options->TxtPerA = 45;
    // The reset texts come from the options, formatted as show() would do it. 400 x 100 = 40000 is
    // above 32767, the largest signed 16-bit value.
    struct Case {
        int number;
        const char* typed;
        const char* reset;
    } cases[] = {
        {L::MachinePrice, "abc", "60.00"},
        {L::TxtPerA, "4.5", "45"}, // no whole number
        {L::HatchOverlap, "", "75"},
        {L::VarPageSizeCorr, "400", "5.00"}, // beyond 16 bits
    };
    for (const Case& k : cases) {
        logic.show(*options);
        logic.numbers[L::DrillMeas] = QStringLiteral("2");
        logic.numbers[size_t(k.number)] = QLatin1String(k.typed);
        // ok() reports the number of the refused field here. It starts at -1, which is no field,
        // so an unset result would be noticed.
        int failed = -1;
        EXPECT_FALSE(logic.ok(*options, &failed)) << k.number;
        EXPECT_EQ(failed, k.number);
        EXPECT_EQ(logic.numbers[size_t(k.number)], QLatin1String(k.reset)) << k.number;
        EXPECT_EQ(options->DrillMeas, 100);
    }
    // One message for each refusal: the valid fields must not raise further ones.
    EXPECT_EQ(prompts->messageCount(), int(std::size(cases)));
}

TEST_F(StandardTest, HatchReadsWhatTheDialogShowsOrShowedLast) {
    // Before the first showing: the form's own values, whatever the options hold.
    options->HatchOverlap = 40;
    // The overlap is a percentage of the argument: 100 x 75 / 100 = 75, although the option
    // already holds 40.
    EXPECT_EQ(render::hatchStep(100), 75);
    EXPECT_EQ(render::hatchLinkLimit(100), 200);
    // Showing the dialog is enough to hand the option over to the hatch settings. No OK is needed.
    logic.show(*options);
    EXPECT_EQ(render::hatchStep(100), 40);
    // An edit kept after Cancel still counts; a text that is no number gives the option.
    settings::hatchSettings().overlap = QStringLiteral("50");
    EXPECT_EQ(render::hatchStep(100), 50);
    settings::hatchSettings().overlap = QStringLiteral("x");
    EXPECT_EQ(render::hatchStep(100), 40);
}

} // namespace
