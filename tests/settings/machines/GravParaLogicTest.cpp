// The plate's engraving parameters and the named material sets of the main INI.
#include "settings/machines/GravParaLogic.h"
#include "settings/SettingsFixture.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/Globals.h"

namespace {

using namespace settingstest;
using settings::GravPropLogic;

// Set keys with the values of a record whose tool width is w.
QString setText(int n, const char* name, int w, int xOffset = 0, int yOffset = 0) {
    // Lengths are in hundredths of the unit shown, so w = 250 appears as 2.50. Sections count from
    // 1. BNUMGRAV=1 goes with the CutOutPasses of 1 in plateLikeSet, and the two helpers must
    // agree for a set to match the plate.
    return QStringLiteral("[PARA%1]\r\nNAME=%2\r\nTOOLWIDTH=%3\r\nBNUMGRAV=1\r\nXOFFSET=%4\r\nYOFFSET=%5\r\n")
        .arg(n)
        .arg(QLatin1String(name))
        .arg(w)
        .arg(xOffset)
        .arg(yOffset);
}

class GravParaTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        model::createModelGlobals();
    }
    // The tests that loop have already destroyed the options at the end of their last round, so
    // destroyProgramOptions also runs here with none left. The base fixture goes last.
    void TearDown() override {
        model::destroyModelGlobals();
        settings::destroyProgramOptions();
        SettingsTest::TearDown();
    }
    // Options from a main INI holding these sets; extra keys go to [PROGRAM].
    TProgramOption& withSets(const QStringList& sets, const QString& extra = QString()) {
        // The extra text stands directly before [PARAINFO], so bare keys still belong to
        // [PROGRAM]. It may open a section of its own, as a later test does with [DEFAULT], but
        // only after its [PROGRAM] keys.
        QString text = QString::fromLatin1(kStarted) + extra +
                       QStringLiteral("[PARAINFO]\r\nNUMPARA=%1\r\n").arg(sets.size());
        for (const QString& s : sets)
            text += s;
        setMainIni(text);
        // LoadOptions reads the INI, so the file is written first. The returned reference ends
        // with destroyProgramOptions, and a loop has to fetch it anew in each round.
        settings::createProgramOptions(paths_).LoadOptions();
        return *ProgramOptions;
    }
    TQVObject& plate() { return *CurrentJob->PlateObject(); }
    // The plate as a set with that tool width would make it.
    void plateLikeSet(int toolWidth) {
        plate().EngravingParameters = TEngraveParameters();
        plate().EngravingParameters.edit().ToolWidth = toolWidth;
        plate().EngravingParameters.edit().CutOutPasses = 1;
    }
    QString key(int n, const char* k) {
        return core::IniFile(mainIniPath()).readString(QStringLiteral("PARA%1").arg(n), QLatin1String(k));
    }
    int setCount() {
        return core::IniFile(mainIniPath())
            .readInteger(QStringLiteral("PARAINFO"), QStringLiteral("NUMPARA"), -1);
    }

    testsupport::LocaleScope locale{QLocale::c()};
    testsupport::ScriptedPrompts prompts;
    settings::GravParaLogic logic;
};

// A set counts as selected only when its parameters equal the plate's and its offsets equal the
// program's origin. One logic object serves all cases, so show has to replace the list and
// selection of the round before.
TEST_F(GravParaTest, OpensWithTheSetMatchingPlateAndOrigin) {
    struct Case {
        int plateWidth;
        const char* origin; // [PROGRAM] keys
        // Items count from 0 and sections from 1: width 250 is in [PARA2], hence item 1.
        int item;           // -1: no set matches
    } cases[] = {
        {250, "", 1},                 // parameters and origin of set 2
        {250, "XORIGIN=100\r\n", -1}, // the origin differs from the offsets
        {300, "", 3},                 // sets 3 and 4 are equal: the later one
        {999, "", -1},                // no set has those parameters
        {250, "XORIGIN=100\r\nYORIGIN=5\r\n", -1},
    };
    for (const Case& c : cases) {
        TProgramOption& o =
            withSets({setText(1, "A", 100), setText(2, "B", 250), setText(3, "C", 300), setText(4, "D", 300)},
                     QLatin1String(c.origin));
        plateLikeSet(c.plateWidth);
        logic.show(o, *CurrentJob);
        EXPECT_EQ(logic.setNames, QStringList({"A", "B", "C", "D"}));
        EXPECT_EQ(logic.setItem, c.item) << c.plateWidth << " " << c.origin;
        EXPECT_EQ(logic.setText, c.item >= 0 ? logic.setNames[c.item] : QStringLiteral("verändert"));
        settings::destroyProgramOptions();
    }
}

TEST_F(GravParaTest, SavingAppendsUnderANewNameAndOverwritesASelectedSet) {
    TProgramOption& o = withSets({setText(1, "A", 100), setText(2, "B", 250)});
    plateLikeSet(400);
    logic.show(o, *CurrentJob);
    ASSERT_EQ(logic.setItem, -1);

    // The text of an unnamed set cannot be a name.
    EXPECT_FALSE(logic.saveSet(o));
    EXPECT_EQ(setCount(), 2);
    EXPECT_EQ(prompts->messageCount(), 1);

    logic.setText = QStringLiteral("Brass");
    // An origin is typed in shown units and stored in hundredths: 1.5 becomes XOFFSET=150, and -2
    // becomes YOFFSET=-200.
    logic.xOrigin = QStringLiteral("1.5");
    logic.yOrigin = QStringLiteral("-2");
    ASSERT_TRUE(logic.saveSet(o));
    EXPECT_EQ(setCount(), 3);
    EXPECT_EQ(key(3, "NAME"), QStringLiteral("Brass"));
    EXPECT_EQ(key(3, "TOOLWIDTH"), QStringLiteral("400"));
    EXPECT_EQ(key(3, "XOFFSET"), QStringLiteral("150"));
    EXPECT_EQ(key(3, "YOFFSET"), QStringLiteral("-200"));
    EXPECT_EQ(logic.setNames.last(), QStringLiteral("Brass"));

    // No item selected: an existing name still makes a new set.
    logic.setText = QStringLiteral("A");
    ASSERT_TRUE(logic.saveSet(o));
    EXPECT_EQ(setCount(), 4);
    // Names need not be unique. The old A keeps its 100, because saveSet finds its target by the
    // selected item and not by the name.
    EXPECT_EQ(key(1, "TOOLWIDTH"), QStringLiteral("100"));

    // A selected item is overwritten; its name stays.
    logic.setItem = 1;
    logic.setText = QStringLiteral("renamed");
    logic.params.fields[GravPropLogic::ToolWidth] = QStringLiteral("0.8");
    ASSERT_TRUE(logic.saveSet(o));
    EXPECT_EQ(setCount(), 4);
    EXPECT_EQ(key(2, "TOOLWIDTH"), QStringLiteral("80"));
    EXPECT_EQ(key(2, "NAME"), QStringLiteral("B"));
}

// Deleting closes the gap in the numbering, which runs from 1 up to NUMPARA. The selection then
// moves to the item before the deleted one, stays at 0 when the first was deleted, and becomes -1
// when none is left.
TEST_F(GravParaTest, DeletingMovesLaterSetsDownAndShowsTheOneBefore) {
    struct Case {
        int sets;
        int item;
        QStringList names; // left
        int shown;         // selected item afterwards
        const char* width; // tool width shown
    } cases[] = {
        {3, 1, {"A", "C"}, 0, "1.10"},
        {3, 2, {"A", "B"}, 1, "1.20"},
        {3, 0, {"B", "C"}, 0, "1.20"},
        {1, 0, {}, -1, "1.00"}, // no set left: the defaults
    };
    for (const Case& c : cases) {
        QStringList sets;
        const char* names[] = {"A", "B", "C"};
        // Each set has its own width, which tells whose values are shown: A 110, B 120, C 130.
        // Deleting item 1 leaves A and C and shows A, hence 1.10; deleting item 0 shows B, hence
        // 1.20.
        for (int n = 1; n <= c.sets; ++n)
            sets << setText(n, names[n - 1], 100 + 10 * n, n);
        TProgramOption& o = withSets(sets);
        plateLikeSet(1);
        logic.show(o, *CurrentJob);
        logic.setItem = c.item;
        ASSERT_TRUE(logic.deleteSet(o));
        EXPECT_EQ(logic.setNames, c.names) << c.sets << " " << c.item;
        EXPECT_EQ(logic.setItem, c.shown);
        EXPECT_EQ(setCount(), c.sets - 1);
        EXPECT_TRUE(key(c.sets, "NAME").isEmpty());
        EXPECT_EQ(logic.params.fields[GravPropLogic::ToolWidth], QLatin1String(c.width));
        for (int n = 1; n < c.sets; ++n)
            EXPECT_EQ(key(n, "NAME"), c.names[n - 1]);
        settings::destroyProgramOptions();
    }
    // Looks at what the last round left, the one in which no set remains, so that case has to stay
    // at the end of the table.
    EXPECT_EQ(logic.xOrigin, QStringLiteral("0.00"));
}

// Vice on copies SXPOS and SYPOS to the origin and sets start point 2; vice off sets the origin to
// zero and start point 0. Off does not bring back the program's own origin, here XORIGIN=5, which
// would show as 0.05.
TEST_F(GravParaTest, ViceRuleSetsOriginAndStartPoint) {
    TProgramOption& o = withSets({setText(1, "A", 100, 700, 800)},
                                 QStringLiteral("SXPOS=1250\r\nSYPOS=300\r\nXORIGIN=5\r\n"));
    logic.show(o, *CurrentJob);
    logic.viceClicked(true);
    EXPECT_EQ(logic.xOrigin, QStringLiteral("12.50"));
    EXPECT_EQ(logic.yOrigin, QStringLiteral("3.00"));
    EXPECT_EQ(logic.startPoint, 2);
    logic.viceClicked(false);
    EXPECT_EQ(logic.xOrigin, QStringLiteral("0.00"));
    EXPECT_EQ(logic.startPoint, 0);
    // Picking a set shows its offsets, then the vice rule runs.
    logic.setChosen(o, 0);
    // The set's XOFFSET of 700 would show as 7.00, but with the vice off the rule puts zero in its
    // place.
    EXPECT_EQ(logic.xOrigin, QStringLiteral("0.00"));
    logic.useVice = true;
    logic.setChosen(o, 0);
    EXPECT_EQ(logic.xOrigin, QStringLiteral("12.50"));
    EXPECT_EQ(logic.params.fields[GravPropLogic::ToolWidth], QStringLiteral("1.00"));
}

// An object whose parameters equal the plate's follows the plate with either answer. One that
// differs takes the new values only on Yes.
TEST_F(GravParaTest, OkAsksAboutOwnParametersAndTheNoAnswerChangesOnlyFollowers) {
    for (const auto answer : {platform::PromptResult::No, platform::PromptResult::Yes}) {
        TProgramOption& o = withSets({});
        plateLikeSet(100);
        auto add = [](int32_t width) {
            auto obj = std::make_unique<TQVObject>();
            obj->Kind = qokPolyline;
            // Copies the plate's parameters, so that the width alone decides whether the object
            // follows: 100 equals the plate, 777 does not.
            obj->EngravingParameters = CurrentJob->PlateObject()->EngravingParameters;
            obj->EngravingParameters.edit().ToolWidth = width;
            return CurrentJob->AddObject(std::move(obj));
        };
        TQVObject* follower = add(100);
        TQVObject* own = add(777);
        logic.show(o, *CurrentJob);
        logic.params.fields[GravPropLogic::ToolWidth] = QStringLiteral("2");
        logic.params.fields[GravPropLogic::Thickness] = QStringLiteral("1.6");
        logic.params.fields[GravPropLogic::PassDepth] = QStringLiteral("0.5");
        logic.spindleSpeed = QStringLiteral("12000");
        prompts->answer(answer);
        const size_t asked = prompts->asked().size();
        ASSERT_TRUE(logic.ok(o, *CurrentJob));
        ASSERT_EQ(prompts->asked().size(), asked + 1);
        EXPECT_EQ(prompts->asked().back().buttons, platform::PromptButtons::YesNo);
        EXPECT_EQ(plate().EngravingParameters->ToolWidth, 200);
        EXPECT_EQ(follower->EngravingParameters->ToolWidth, 200);
        EXPECT_EQ(own->EngravingParameters->ToolWidth, answer == platform::PromptResult::Yes ? 200 : 777);
        // Whole part of 1.6 / 0.5, while the field shows 4.
        EXPECT_EQ(plate().EngravingParameters->CutOutPasses, 3);
        EXPECT_EQ(o.DefaultParams.ToolWidth, 200);
        EXPECT_EQ(CurrentJob->SpindleSpeed, 12000);
        // The job outlives the round, so its two added objects are removed again. The higher index
        // goes first, since removing 1 would move the object at 2.
        CurrentJob->DeleteObject(2);
        CurrentJob->DeleteObject(1);
        settings::destroyProgramOptions();
    }
}

// A refused parameter or origin goes back to the value in the options: tool width to 0.70 from
// [DEFAULT], not to the plate's 1.00, and origin to 0.30 from XORIGIN=30. Spindle speed and radius
// keep the text as typed.
TEST_F(GravParaTest, OkStoresNothingWhileAFieldIsRefused) {
    struct Case {
        const char* what;
        std::function<void(settings::GravParaLogic&)> change;
        std::function<QString(const settings::GravParaLogic&)> shownAfter;
        const char* restored;
    } cases[] = {
        {"empty tool width", [](auto& l) { l.params.fields[GravPropLogic::ToolWidth].clear(); },
         [](const auto& l) { return l.params.fields[GravPropLogic::ToolWidth]; }, "0.70"},
        {"delay of 25 s", [](auto& l) { l.params.fields[GravPropLogic::Delay] = QStringLiteral("25"); },
         [](const auto& l) { return l.params.fields[GravPropLogic::Delay]; }, "0"},
        {"origin beyond the machine", [](auto& l) { l.xOrigin = QStringLiteral("9999"); },
         [](const auto& l) { return l.xOrigin; }, "0.30"},
        {"spindle speed no whole number", [](auto& l) { l.spindleSpeed = QStringLiteral("12.5"); },
         [](const auto& l) { return l.spindleSpeed; }, "12.5"},
        {"radius no number", [](auto& l) { l.radius = QStringLiteral("x"); },
         [](const auto& l) { return l.radius; }, "x"},
    };
    for (const Case& c : cases) {
        TProgramOption& o = withSets({}, QStringLiteral("XORIGIN=30\r\n[DEFAULT]\r\nTOOLWIDTH=70\r\n"));
        plateLikeSet(100);
        const int32_t spindle = CurrentJob->SpindleSpeed;
        logic.show(o, *CurrentJob);
        // Flips the vice switch so that a valid change is waiting in each case; if ok stored it
        // before refusing the bad field, UseSt would show it.
        logic.useVice = !o.UseSt;
        c.change(logic);
        const int before = prompts->messageCount();
        EXPECT_FALSE(logic.ok(o, *CurrentJob)) << c.what;
        EXPECT_EQ(prompts->messageCount(), before + 1) << c.what;
        EXPECT_EQ(c.shownAfter(logic), QLatin1String(c.restored)) << c.what;
        EXPECT_EQ(plate().EngravingParameters->ToolWidth, 100) << c.what;
        EXPECT_EQ(o.UseSt, !logic.useVice) << c.what;
        EXPECT_EQ(CurrentJob->SpindleSpeed, spindle);
        settings::destroyProgramOptions();
    }
}

TEST_F(GravParaTest, WithoutTheOffsetRightOriginViceAndStartPointStay) {
    TProgramOption& o = withSets({}, QStringLiteral("XORIGIN=30\r\nSXPOS=40\r\n"));
    plateLikeSet(100);
    // Start point 4 is neither the 0 nor the 2 that the vice rule sets, so a write by the rule
    // would be seen.
    plate().EngravingParameters.edit().StartPoint = 4;
    logic.offsetAllowed = false;
    logic.show(o, *CurrentJob);
    logic.viceClicked(true);
    logic.xOrigin = QStringLiteral("0.5");
    // ok still succeeds without the right. The typed 0.5 would be stored as 50 and the vice
    // position is 40, yet XOrigin stays at 30.
    ASSERT_TRUE(logic.ok(o, *CurrentJob));
    EXPECT_EQ(o.XOrigin, 30);
    EXPECT_FALSE(o.UseSt);
    EXPECT_EQ(plate().EngravingParameters->StartPoint, 4);
}

} // namespace
