// The engraving properties through their controls: OK sets the selection,
// Cancel leaves it alone.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/MarkObj.h"
#include "settings/machines/GravPropWin.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using settings::GravPropLogic;

class GravPropWinTest : public testsupport::ModelFixture {
  protected:
    testsupport::ScriptedPrompts prompts;
    testsupport::LocaleScope german{QLocale(QLocale::German, QLocale::Germany)};

    // Values are in hundredths, so a toolWidth of 120 shows as 1,20. Type 1 is what the window
    // shows as radio 1 and what a cancelled click on radio 0 must leave.
    TQVObject* addSelected(int32_t toolWidth, int32_t speed) {
        TQVObject* o = addObject(qokPolyline);
        o->Selected = 1;
        o->EngravingParameters = TEngraveParameters();
        o->EngravingParameters.edit().ToolWidth = toolWidth;
        o->EngravingParameters.edit().Speed = speed;
        o->EngravingType = 1;
        return o;
    }
};

TEST_F(GravPropWinTest, CancelLeavesTheSelectionAndOkSetsIt) {
    TQVObject* a = addSelected(120, 1000);
    // Differs from the first object in speed only, so that field opens empty and OK must leave
    // both speeds as they are.
    TQVObject* b = addSelected(120, 2000);
    TGravPropWin win;
    int refreshed = 0;
    win.afterOk = [&] { ++refreshed; };
    win.show();
    EXPECT_EQ(win.fieldEdit(GravPropLogic::ToolWidth)->text(), QStringLiteral("1,20"));
    EXPECT_EQ(win.fieldEdit(GravPropLogic::Speed)->text(), QString());
    EXPECT_TRUE(win.typeRadio(1)->isChecked());
    if (qEnvironmentVariableIsSet("QV_GRAVPROP_SHOT"))
        win.grab().save(qEnvironmentVariable("QV_GRAVPROP_SHOT"));

    win.fieldEdit(GravPropLogic::ToolWidth)->setText(QStringLiteral("2"));
    win.typeRadio(0)->click();
    win.reject();
    EXPECT_EQ(a->EngravingParameters->ToolWidth, 120);
    EXPECT_EQ(a->EngravingType, 1);
    EXPECT_EQ(refreshed, 0);

    // Showing the window again reads the selection anew; the 2 typed before the cancel is gone.
    win.show();
    EXPECT_EQ(win.fieldEdit(GravPropLogic::ToolWidth)->text(), QStringLiteral("1,20"));
    win.fieldEdit(GravPropLogic::ToolWidth)->setText(QStringLiteral("2"));
    // The refused delay holds back the valid tool width too. The failed OK puts the delay back to
    // an accepted value, so the second OK below passes without a new entry.
    win.fieldEdit(GravPropLogic::Delay)->setText(QStringLiteral("25"));
    win.OkButtonClick();
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(a->EngravingParameters->ToolWidth, 120);

    // Entry 3 of the list is stored as FillMode 2, not under its index.
    win.fillCombo()->setCurrentIndex(3);
    win.OkButtonClick();
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(a->EngravingParameters->ToolWidth, 200);
    EXPECT_EQ(b->EngravingParameters->ToolWidth, 200);
    EXPECT_EQ(a->EngravingParameters->Speed, 1000);
    EXPECT_EQ(b->EngravingParameters->Speed, 2000);
    EXPECT_EQ(a->Part->FillMode, 2);
}

} // namespace
