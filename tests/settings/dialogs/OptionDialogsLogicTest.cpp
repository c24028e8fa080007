// The display and editor options: every field reaches its main-INI key.
#include <functional>
#include <tuple>

#include "settings/SettingsFixture.h"
#include "language/MessageTexts.h"
#include "model/NumericChecks.h"
#include "settings/dialogs/DisplaySetupLogic.h"
#include "settings/dialogs/EditOptLogic.h"

namespace {

using namespace settingstest;
using settings::DisplaySetupLogic;
using settings::EditOptLogic;

// Starts each test with options loaded from the smallest main INI. Prompts are scripted, so a
// refused field can be checked by the message it raises.
class OptionDialogsTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The order matters: the base class makes the folders, then the INI is written, and only
        // then can the options be loaded from it.
        setMainIni(QString::fromLatin1(kStarted));
        options = loadOptions();
    }
    // Saves and reads the main INI back as a fresh start would.
    QString stored(const QString& section, const QString& key) {
        EXPECT_TRUE(options->SaveOptions());
        return mainIni().readString(section, key, QStringLiteral("<none>"));
    }
    // Members are built before SetUp runs, so the German locale already holds while the options
    // load. Numbers are therefore typed and shown with a decimal comma.
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};
    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<TProgramOption> options;
};

TEST_F(OptionDialogsTest, DisplayFieldsReachTheirKeys) {
    // Most values are stored as typed, but outlineMode is the inverse of NOFILLMODE, and colours
    // are written in decimal: 0x123456 becomes 1193046. The delay is typed in seconds and stored
    // in whole milliseconds with the rest cut off, so 0,7509 gives 750, while 1,57 must still
    // reach 1570.
    const struct {
        // Plays the user's input: it changes one field between show and ok.
        std::function<void(DisplaySetupLogic&)> type;
        const char* section;
        const char* key;
        const char* stored;
    } cases[] = {
        {[](auto& d) { d.unitSystem = 3; }, "PROGRAM", "MSYSTEM", "3"},
        {[](auto& d) { d.resolution = 0; }, "PROGRAM", "RESOLUTION", "0"},
        {[](auto& d) { d.outlineMode = false; }, "PROGRAM", "NOFILLMODE", "1"},
        {[](auto& d) { d.toolSimulation = true; }, "PROGRAM", "TOOLSIM", "1"},
        {[](auto& d) { d.showTextFrames = false; }, "PROGRAM", "SHOWTEXTFRAMES", "0"},
        {[](auto& d) { d.colors[settings::ColorSurface] = 0x123456; }, "COLOR", "SURFACE", "1193046"},
        {[](auto& d) { d.colors[settings::ColorSubstrate] = 7; }, "COLOR", "SUBSTRATE", "7"},
        {[](auto& d) { d.colors[settings::ColorBreach] = 8; }, "COLOR", "BREACH", "8"},
        {[](auto& d) { d.colors[settings::ColorNoEngrave] = 9; }, "COLOR", "NOENGRAVE", "9"},
        {[](auto& d) { d.colors[settings::ColorProgram] = 10; }, "COLOR", "PROGRAM", "10"},
        {[](auto& d) { d.colors[settings::ColorWorkspace] = 11; }, "COLOR", "WORKSPACECOLOR", "11"},
        {[](auto& d) { d.colors[settings::ColorMenu] = 12; }, "COLOR", "MENUECOLOR", "12"},
        {[](auto& d) { d.colors[settings::ColorToolbar] = 13; }, "COLOR", "TOOLBARCOLOR", "13"},
        {[](auto& d) { d.dynamicRollup = true; }, "PROGRAM", "USEDYNAMICROLLUP", "1"},
        {[](auto& d) { d.rollupDelay = QStringLiteral("0,75"); }, "PROGRAM", "DYNAMICROLLUPDELAY", "750"},
        {[](auto& d) { d.rollupDelay = QStringLiteral("0,7509"); }, "PROGRAM", "DYNAMICROLLUPDELAY", "750"},
        {[](auto& d) { d.rollupDelay = QStringLiteral("1,57"); }, "PROGRAM", "DYNAMICROLLUPDELAY", "1570"},
    };
    // The options are shared by all cases, so what earlier cases stored stays in force; only the
    // dialog state is new.
    for (const auto& c : cases) {
        DisplaySetupLogic d;
        d.show(*options);
        c.type(d);
        ASSERT_TRUE(d.ok(*options)) << c.key;
        EXPECT_EQ(stored(QLatin1String(c.section), QLatin1String(c.key)), QLatin1String(c.stored)) << c.key;
    }
}

TEST_F(OptionDialogsTest, DisplayShowsTheOptionsAndSystemColours) {
    // These values are set in memory and not saved, so show must read the options object and not
    // the file. The delay of 1250 ms appears as 1,25.
    options->NoFillMode = true;
    options->DynamicRollupDelay = 1250;
    options->MSystem = 2;
    DisplaySetupLogic d;
    d.show(*options);
    EXPECT_FALSE(d.outlineMode);
    EXPECT_EQ(d.rollupDelay, QStringLiteral("1,25"));
    EXPECT_EQ(d.unitSystem, 2);
    // Replaces the colours held by the dialog: menu and toolbar take the button face, the
    // workspace turns white.
    d.systemColors();
    EXPECT_EQ(d.colors[settings::ColorMenu], kColorButtonFace);
    EXPECT_EQ(d.colors[settings::ColorToolbar], kColorButtonFace);
    EXPECT_EQ(d.colors[settings::ColorWorkspace], 0xFFFFFF);
}

TEST_F(OptionDialogsTest, DisplayRefusesADelayThatIsNoNumberAndStoresNothing) {
    DisplaySetupLogic d;
    d.show(*options);
    // Two valid changes go along with the bad delay. If ok stored fields before it had checked
    // them all, MSystem would become 3 and ToolSim true.
    d.unitSystem = 3;
    d.toolSimulation = true;
    d.rollupDelay = QStringLiteral("abc");
    EXPECT_FALSE(d.ok(*options));
    EXPECT_EQ(prompts->lastMessage(), MessageText1);
    EXPECT_EQ(options->MSystem, 1);
    EXPECT_FALSE(options->ToolSim);
}

TEST_F(OptionDialogsTest, EditorFieldsReachTheirKeys) {
    // Typed lengths are multiplied by 100 and rounded to whole numbers, with halves going to the
    // even neighbour: 0,005 is 0.5 and becomes 0, while 0,015 is 1.5 and becomes 2.
    const struct {
        std::function<void(EditOptLogic&)> type;
        const char* section;
        const char* key;
        const char* stored;
    } cases[] = {
        {[](auto& e) { e.gridX = QStringLiteral("2,5"); }, "PROGRAM", "GRIDXSIZE", "250"},
        {[](auto& e) { e.gridY = QStringLiteral("12"); }, "PROGRAM", "GRIDYSIZE", "1200"},
        {[](auto& e) { e.useGrid = true; }, "PROGRAM", "USEGRID", "1"},
        {[](auto& e) { e.showGrid = false; }, "PROGRAM", "SHOWGRID", "0"},
        {[](auto& e) { e.gridPointSize = 4; }, "PROGRAM", "GRIDPOINTSIZE", "4"},
        {[](auto& e) { e.rulerOrigin = 7; }, "PROGRAM", "RULERORIGN", "7"},
        {[](auto& e) { e.usePlateMargin = false; }, "PROGRAM", "USEPLATEMARGIN", "0"},
        {[](auto& e) { e.smallStepX = QStringLiteral("0,25"); }, "PROGRAM", "SSTEPX", "25"},
        {[](auto& e) { e.smallStepY = QStringLiteral("0,005"); }, "PROGRAM", "SSTEPY", "0"},
        {[](auto& e) { e.largeStepX = QStringLiteral("10"); }, "PROGRAM", "LSTEPX", "1000"},
        {[](auto& e) { e.largeStepY = QStringLiteral("0,015"); }, "PROGRAM", "LSTEPY", "2"},
    };
    for (const auto& c : cases) {
        EditOptLogic e;
        // Grid steps are checked against the plate, so its size must be known before ok. At 20000
        // it leaves room for the largest step typed here, 12, stored as 1200.
        e.plateWidth = e.plateHeight = 20000;
        e.show(*options);
        c.type(e);
        ASSERT_TRUE(e.ok(*options)) << c.key;
        EXPECT_EQ(stored(QLatin1String(c.section), QLatin1String(c.key)), QLatin1String(c.stored)) << c.key;
    }
    // Row i names the key of switch i, so the rows must follow the order of the dialog's switches
    // and cover kEditorSwitchCount of them. One key lies in TEXTIMPORT, hence the section in each
    // row.
    const char* switchKeys[][2] = {
        {"PROGRAM", "SHOWPRINTERSETTINGS"},
        {"PROGRAM", "USEBACKGROUNDPRINT"},
        {"PROGRAM", "SHOWMATERIALLAYOUTSETUP"},
        {"PROGRAM", "ADJUSTMATERIALSIZETOPLATESIZE"},
        {"PROGRAM", "RESETPRINTCOUNTERONDELETE"},
        {"PROGRAM", "RESETPRINTCOUNTERONPRINT"},
        {"PROGRAM", "RESETPRINTCOUNTERONDATECHANGE"},
        {"PROGRAM", "RESETNOOFCOPIES"},
        {"PROGRAM", "USECURRENTDIR"},
        {"TEXTIMPORT", "REMOVEQUOTE"},
        {"PROGRAM", "SAVEJOBONPRINTING"},
        {"PROGRAM", "SAVEBACKUP"},
    };
    for (int i = 0; i < settings::kEditorSwitchCount; ++i) {
        EditOptLogic e;
        e.show(*options);
        // Flipping the shown value makes the check independent of the default and ensures that ok
        // has a change to store.
        const bool flipped = !e.switches[size_t(i)];
        e.switches[size_t(i)] = flipped;
        ASSERT_TRUE(e.ok(*options));
        EXPECT_EQ(stored(QLatin1String(switchKeys[i][0]), QLatin1String(switchKeys[i][1])),
                  flipped ? QStringLiteral("1") : QStringLiteral("0"))
            << switchKeys[i][1];
    }
}

// In a unit whose shown text rounds the stored length, the editor confirmed as shown keeps every length.
TEST_F(OptionDialogsTest, EditorConfirmedAsShownKeepsItsLengths) {
    // The two lengths are spread crosswise over X and Y, so a mix-up between axes or between small
    // and large steps would show.
    options->SStepX = options->LStepY = 1000;
    options->SStepY = options->LStepX = 1001;
    EditOptLogic e;
    // 1000 / 2540 is 0.3937 and 1001 / 2540 is 0.3941, so three decimals show both as 0,394. Read
    // back, that text gives 1000.76, which would turn 1000 into 1001.
    e.unitFactor = 2540.0;
    e.unitFormat = QStringLiteral("0.000");
    // The grid steps come from the snap values, not from the options; ok then stores them as
    // GridXSize and GridYSize.
    e.snapX = 1000;
    e.snapY = 1001;
    e.plateWidth = e.plateHeight = 20000;
    e.show(*options);
    // With equal texts, the different results below can only come from the lengths kept behind
    // them.
    ASSERT_EQ(e.smallStepX, e.smallStepY); // the two lengths show alike
    ASSERT_TRUE(e.ok(*options));
    EXPECT_EQ(std::tuple(options->GridXSize, options->GridYSize), std::tuple(1000, 1001));
    EXPECT_EQ(std::tuple(options->SStepX, options->SStepY, options->LStepX, options->LStepY),
              std::tuple(1000, 1001, 1001, 1000));
    // A length typed anew is read from its text.
    e.show(*options);
    // 0,5 times the factor 2540 gives 1270.
    e.smallStepX = QStringLiteral("0,5");
    ASSERT_TRUE(e.ok(*options));
    EXPECT_EQ(options->SStepX, 1270);
}

TEST_F(OptionDialogsTest, DelimitersShowAndStoreTheirChoices) {
    // Two tabs have to be recognised before one, because any other text that begins with a tab
    // counts as a single tab, even "\tx". A line feed counts only when it stands alone; inside
    // other text it belongs to the user's own delimiter.
    const struct {
        QString stored;
        int choice;
        QString edit;
    } shown[] = {
        {QStringLiteral("\t\t"), settings::DelimiterTwoTabs, QString()},
        {QStringLiteral("\tx"), settings::DelimiterTab, QString()},
        {QStringLiteral(" | "), settings::DelimiterOwn, QStringLiteral(" | ")},
        {QStringLiteral("\n"), settings::DelimiterLineFeed, QString()},
        {QStringLiteral("a\nb"), settings::DelimiterOwn, QStringLiteral("a\nb")},
    };
    for (const auto& c : shown) {
        // Starts with old text, so a fixed choice has to clear the edit and not merely leave it
        // alone.
        QString edit = QStringLiteral("old");
        EXPECT_EQ(EditOptLogic::delimiterChoice(c.stored, edit), c.choice);
        EXPECT_EQ(edit, c.edit);
    }

    options->DivString = QStringLiteral("\t\t");
    EditOptLogic e;
    e.show(*options);
    EXPECT_EQ(e.lineBreakChoice, settings::DelimiterTwoTabs);
    EXPECT_TRUE(e.lineBreakText.isEmpty());
    // This choice belongs to VarTextDiv, the line break choice to DivString. Only the first is
    // changed, so the two tabs must survive ok as they were shown.
    e.objectChangeChoice = settings::DelimiterLineFeed;
    ASSERT_TRUE(e.ok(*options));
    EXPECT_EQ(options->VarTextDiv, QStringLiteral("\n"));
    ASSERT_TRUE(options->SaveOptions());
    const std::unique_ptr<TProgramOption> again = loadOptions();
    EXPECT_EQ(again->DivString, QStringLiteral("\t\t"));
    EXPECT_EQ(again->VarTextDiv, QStringLiteral("\n"));
    // A raw line feed would end the INI line, so the file holds four acute accents in its place
    // and loading turns them back.
    EXPECT_EQ(mainIni().readString(QStringLiteral("PROGRAM"), QStringLiteral("VARTEXTDIV")),
              QStringLiteral("\u00b4\u00b4\u00b4\u00b4"));
    EditOptLogic shownAgain;
    shownAgain.show(*again);
    EXPECT_EQ(shownAgain.objectChangeChoice, settings::DelimiterLineFeed);
}

TEST_F(OptionDialogsTest, GridStepsAreCheckedAgainstOneMillimetreAndThePlate) {
    // One object serves all cases. The plate allows steps up to 50 across and 30 down, so 50,01
    // and 31 are too large. A refused edit gets its snap value back: 250 shows as 2,5 and 1000 as
    // 10,0.
    EditOptLogic e;
    e.plateWidth = 5000;
    e.plateHeight = 3000;
    e.snapX = 250;
    e.snapY = 1000;
    const struct {
        QString text;
        bool x; // for the horizontal edit, else the vertical one
        bool accepted;
        QString after;
    } cases[] = {
        {QStringLiteral("0,5"), true, false, QStringLiteral("2,5")},
        {QStringLiteral("1"), true, true, QStringLiteral("1")},
        {QStringLiteral("50"), true, true, QStringLiteral("50")},
        {QStringLiteral("50,01"), true, false, QStringLiteral("2,5")},
        {QStringLiteral("31"), false, false, QStringLiteral("10,0")},
        {QStringLiteral("x"), false, false, QStringLiteral("10,0")},
    };
    for (const auto& c : cases) {
        // Clears earlier messages, so the count below belongs to this case alone.
        prompts->clear();
        model::PlainNumberEdit edit(c.text);
        EXPECT_EQ(c.x ? e.gridXExit(edit) : e.gridYExit(edit), c.accepted) << c.text.toStdString();
        // An accepted text stays as typed: 1 is not rewritten as 1,0.
        EXPECT_EQ(edit.text(), c.after) << c.text.toStdString();
        EXPECT_EQ(prompts->messageCount(), c.accepted ? 0 : 1) << c.text.toStdString();
    }
}

TEST_F(OptionDialogsTest, EditorStoresNothingWhenAFieldIsRefused) {
    EditOptLogic e;
    e.plateWidth = e.plateHeight = 20000;
    e.show(*options);
    // Both changes are valid and must still be dropped, because the step further down is no
    // number.
    e.showGrid = false;
    e.switches[0] = !e.switches[0];
    e.largeStepY = QStringLiteral("zehn");
    EXPECT_FALSE(e.ok(*options));
    EXPECT_EQ(prompts->lastMessage(), MessageText1);
    EXPECT_TRUE(options->ShowGrid);
    // The switch was flipped in the dialog only, so the option still holds the opposite value.
    EXPECT_EQ(options->ShowPrinterSettings, !e.switches[0]);

    e.largeStepY = QStringLiteral("5");
    // Now each text is a number, but 0,5 is below the smallest grid step of 1. This refusal comes
    // from the range check, which resets the field to 5,0 and again leaves the options alone.
    e.gridX = QStringLiteral("0,5");
    EXPECT_FALSE(e.ok(*options));
    EXPECT_EQ(e.gridX, QStringLiteral("5,0"));
    EXPECT_TRUE(options->ShowGrid);
}

} // namespace
