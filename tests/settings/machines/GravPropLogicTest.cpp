/*
 * Checks how engraving properties pass between text fields and the selected objects. show fills
 * the fields with what the selection has in common and leaves a number field empty where the
 * objects differ; ok checks the entries first and then writes the filled ones to the selected
 * objects, or writes nothing. Lengths are typed in units and held in hundredths, so 2.50 is 250.
 * Pass depth, thickness and pass count depend on one another, so a change to one can replace
 * another. Objects have to be selected before show reads them.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "model/MarkObj.h"
#include "settings/machines/GravPropLogic.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

using settings::GravPropLogic;

namespace {

class GravPropTest : public testsupport::ModelFixture {
  protected:
    testsupport::ScriptedPrompts prompts;
    testsupport::LocaleScope locale{QLocale::c()};
    GravPropLogic logic;

    // Starts from default parameters, so a test sets only the values it compares; Selected = 1
    // makes the object part of CurrentSelection.
    TQVObject* addSelected() {
        TQVObject* o = addObject(qokPolyline);
        o->Selected = 1;
        o->EngravingParameters = TEngraveParameters();
        return o;
    }
};

TEST(CutOutPassCount, ThicknessOverDepth) {
    testsupport::LocaleScope locale{QLocale::c()};
    struct Case {
        const char* thickness;
        const char* depth;
        int passes; // -1: none
    } cases[] = {
        {"1.6", "0.4", 4}, {"1.6", "0.5", 4}, {"1.6", "0.7", 3}, {"3", "1", 3},
        {"0.3", "0.1", 3}, // decimal fractions do not round up to 4
        {"1.6", "0", -1},  {"", "0.4", -1},   {"x", "0.4", -1},  {"0", "0.4", -1},
    };
    for (const Case& c : cases) {
        const std::optional<int> n = settings::cutOutPassCount(c.thickness, c.depth);
        EXPECT_EQ(n.value_or(-1), c.passes) << c.thickness << " / " << c.depth;
    }
}

// The depth is the thickness divided by the count, rounded up to the next hundredth. For 3 passes
// 1.6 / 3 is 0.533 and becomes 0.54; at 0.53 three passes would reach only 1.59 and leave
// material.
TEST_F(GravPropTest, TypedPassCountDerivesTheDepth) {
    struct Case {
        const char* passes;
        const char* depth; // after leaving the count
    } cases[] = {{"3", "0.54"}, {"7", "0.23"}, {"4", "0.4"}, {"0", "0.4"}, {"1001", "0.4"}};
    for (const Case& c : cases) {
        logic.fields[GravPropLogic::Thickness] = QStringLiteral("1.6");
        logic.fields[GravPropLogic::PassDepth] = QStringLiteral("0.4");
        logic.passes = QString::fromLatin1(c.passes);
        logic.passesExit();
        EXPECT_EQ(logic.fields[GravPropLogic::PassDepth], QString::fromLatin1(c.depth)) << c.passes;
    }
    // Out of range: the count of the two fields comes back.
    EXPECT_EQ(logic.passes, QStringLiteral("4"));
    EXPECT_EQ(prompts->messageCount(), 1);
}

TEST_F(GravPropTest, ShowsWhatTheSelectionShares) {
    TQVObject* a = addSelected();
    TQVObject* b = addSelected();
    a->EngravingParameters.edit().ToolWidth = b->EngravingParameters.edit().ToolWidth = 250;
    a->EngravingParameters.edit().Speed = 1000;
    b->EngravingParameters.edit().Speed = 2000;
    a->EngravingParameters.edit().CutOutHeight = b->EngravingParameters.edit().CutOutHeight = 400;
    a->EngravingParameters.edit().CutOutDepth = 40;
    b->EngravingParameters.edit().CutOutDepth = 50;
    a->EngravingParameters.edit().Delay = b->EngravingParameters.edit().Delay = 150;
    a->EngravingType = 3;
    a->Part.edit().FillMode = b->Part.edit().FillMode = 2;
    a->Part.edit().ToolPathCorrection = 1;
    b->Part.edit().ToolPathCorrection = 2;
    logic.show(*CurrentSelection);
    EXPECT_EQ(logic.fields[GravPropLogic::ToolWidth], QStringLiteral("2.50"));
    EXPECT_EQ(logic.fields[GravPropLogic::Speed], QString());
    EXPECT_EQ(logic.fields[GravPropLogic::Delay], QStringLiteral("1.50"));
    EXPECT_EQ(logic.fields[GravPropLogic::CutOutHeight], QStringLiteral("4.00"));
    // Pass depth differs, so thickness and count are emptied with it.
    EXPECT_EQ(logic.fields[GravPropLogic::PassDepth], QString());
    EXPECT_EQ(logic.fields[GravPropLogic::Thickness], QString());
    EXPECT_EQ(logic.passes, QString());
    EXPECT_EQ(logic.engraveType, 3);
    // The list index is not the stored mode: FillMode 2 is entry 3, and after OK with entry 2 in
    // the next test FillMode is 0.
    EXPECT_EQ(logic.fillItem, 3);
    // The corrections 1 and 2 differ, and a choice has no empty text, so -1 stands for nothing in
    // common.
    EXPECT_EQ(logic.toolPathCorrection, -1);
}

TEST_F(GravPropTest, OkSetsFilledFieldsAndKeepsEmptyOnes) {
    TQVObject* a = addSelected();
    TQVObject* b = addSelected();
    a->EngravingParameters.edit().Speed = 1000;
    b->EngravingParameters.edit().Speed = 2000;
    a->EngravingParameters.edit().CutOutPasses = b->EngravingParameters.edit().CutOutPasses = 5;
    a->Part.edit().UseFillColor = b->Part.edit().UseFillColor = 0;
    a->Part.edit().UseBorderColor = b->Part.edit().UseBorderColor = 0;
    a->BorderColor = b->BorderColor = 0x123456;
    logic.show(*CurrentSelection);
    logic.fields[GravPropLogic::ToolWidth] = QStringLiteral("0.305"); // 30.5 -> 30
    logic.fillItem = 2;                                               // "Spiral-Fill"
    logic.toolPathCorrection = 2;
    ASSERT_TRUE(logic.ok(*CurrentSelection));
    // The speeds differed, so the field was empty on OK and each object keeps its own value.
    EXPECT_EQ(a->EngravingParameters->Speed, 1000);
    EXPECT_EQ(b->EngravingParameters->Speed, 2000);
    for (TQVObject* o : {a, b}) {
        EXPECT_EQ(o->EngravingParameters->ToolWidth, 30);
        EXPECT_EQ(o->EngravingParameters->CutOutPasses, 0);
        EXPECT_EQ(o->BorderColor, 0u);
        EXPECT_EQ(o->Part->FillMode, 0);
        EXPECT_EQ(o->Part->ToolPathCorrection, 2);
    }
}

TEST_F(GravPropTest, OkStoresNothingWhileAFieldIsRefused) {
    TQVObject* a = addSelected();
    a->EngravingParameters.edit().ToolWidth = 100;
    a->EngravingParameters.edit().Delay = 300;
    a->EngravingType = 1;
    logic.show(*CurrentSelection);
    struct Case {
        int field;
        const char* typed;
        const char* restored;
    } cases[] = {
        {GravPropLogic::Delay, "25", "3"},           {GravPropLogic::ToolWidth, "abc", "1.00"},
        {GravPropLogic::ToolWidth, "45.01", "1.00"}, {GravPropLogic::Speed, "0", "15.00"},
        {GravPropLogic::Height, "60.01", "2.00"},
    };
    for (const Case& c : cases) {
        logic.show(*CurrentSelection);
        // A valid change waits beside the refused field. EngravingType staying at 1 shows that ok
        // checks before it stores.
        logic.engraveType = 0;
        logic.fields[size_t(c.field)] = QString::fromLatin1(c.typed);
        int failed = -1;
        EXPECT_FALSE(logic.ok(*CurrentSelection, &failed)) << c.typed;
        EXPECT_EQ(failed, c.field);
        EXPECT_EQ(logic.fields[size_t(c.field)], QString::fromLatin1(c.restored));
        EXPECT_EQ(a->EngravingType, 1);
    }
    EXPECT_EQ(prompts->messageCount(), 5);
}

// A speed of 0 is refused when typed, as the test before shows. Here the text is unchanged since
// show, so ok lets it pass, and an object holding an out-of-range value can still have its other
// properties set.
TEST_F(GravPropTest, OkPassesValuesShownAsTheObjectsHoldThem) {
    TQVObject* a = addSelected();
    a->EngravingParameters.edit().Speed = 0; // below the range, but not typed
    logic.show(*CurrentSelection);
    EXPECT_TRUE(logic.ok(*CurrentSelection));
    EXPECT_EQ(a->EngravingParameters->Speed, 0);
    EXPECT_EQ(prompts->messageCount(), 0);
}

// Types 2 and 3 share BreachColor. Three different option values make a mix-up visible, and fill
// and border take the same colour.
TEST_F(GravPropTest, TypeRadiosTakeTheOptionColours) {
    TProgramOption options;
    options.NoEngraveColor = 1;
    options.SubstrateColor = 2;
    options.BreachColor = 3;
    const std::pair<int, uint32_t> cases[] = {{0, 1u}, {1, 2u}, {2, 3u}, {3, 3u}};
    for (auto [type, color] : cases) {
        logic.typeClicked(type, options);
        EXPECT_EQ(logic.fillColor, color);
        EXPECT_EQ(logic.borderColor, color);
    }
}

} // namespace
