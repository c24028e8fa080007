// The depth window shows mixed values empty, with no pause button checked,
// and stays open after a refused OK.
#include "ui/surface/DepthWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

// Edits go through numbers and text, so an English locale is held for each test to make the point
// the decimal sign.
class DepthWindowTest : public testsupport::ModelFixture {
  protected:
    // Adds a selected rectangle whose cut-out depth is always 25, so two of them can differ only
    // in depth and pause mode.
    static TQVObject* selected(int32_t depth, uint8_t pause) {
        TQVObject* o = addObject(qokRectangle);
        o->Selected = 1;
        o->EngravingType = 1;
        o->EngravingParameters = TEngraveParameters();
        o->EngravingParameters.edit().Depth = depth;
        o->EngravingParameters.edit().CutOutDepth = 25;
        o->PauseMode = pause;
        return o;
    }
    testsupport::LocaleScope locale_{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    testsupport::ScriptedPrompts prompts_;
};

// The depths 50 and 75 differ and show as empty, while the shared 25 shows as 0.25, a hundredth of
// the unit being one step.
TEST_F(DepthWindowTest, MixedValuesAndRefusedOk) {
    TQVObject* a = selected(50, 1);
    selected(75, 2);
    TDepthWindow win;
    win.FormShow();
    EXPECT_TRUE(win.Totaledit->text().isEmpty());
    EXPECT_EQ(win.PassEdit->text(), QStringLiteral("0.25"));
    EXPECT_FALSE(win.NoneP->isChecked() || win.EveryP->isChecked() || win.LastP->isChecked());
    EXPECT_EQ(win.MassLabel1->text(), CurrentJob->UnitName);

    // A zero pass depth is refused with one prompt, and nothing is written to the object.
    win.PassEdit->setText(QStringLiteral("0"));
    EXPECT_FALSE(win.OKButtonClick());
    EXPECT_EQ(prompts_->asked().size(), 1u);
    EXPECT_EQ(a->EngravingParameters->CutOutDepth, 25);

    win.PassEdit->setText(QStringLiteral("0.20"));
    win.LastP->setChecked(true);
    EXPECT_TRUE(win.OKButtonClick());
    EXPECT_EQ(a->EngravingParameters->CutOutDepth, 20);
    EXPECT_EQ(a->PauseMode, 2);
    // The total was left empty, so OK must not overwrite the differing depths.
    EXPECT_EQ(a->EngravingParameters->Depth, 50);
}

} // namespace
