// The run-time window: the estimate and the price shown, hidden price edits
// that still count, and a wrong number that changes nothing.
#include "ui/output/RunTimeWin.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

// Gives each test a job whose engraving time is known exactly, so times and prices can be compared
// as text.
class RunTimeWinTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        const QString folder = testsupport::makeTempFolder(QStringLiteral("runtime"));
        TOptionPaths paths;
        paths.ProgramFolder = folder + QStringLiteral("/program");
        paths.UserDataRoot = folder + QStringLiteral("/user");
        paths.DocumentsFolder = folder + QStringLiteral("/documents");
        settings::createProgramOptions(paths);
        // One hour of strokes: 36 strokes of 100 s each (10 mm at 0.1 mm/s).
        for (int i = 0; i < 36; ++i) {
            TQVObject* o = addObject(qokRectangle);
            o->EngravingType = 1;
            o->EngravingParameters = TEngraveParameters();
            // A stroke of 1000 units at speed 10 takes 100 s, and 36 of them make 3600 s, the
            // 01:00:00 expected below. Height and CutOutDepth are zero for this sum.
            o->EngravingParameters.edit().Speed = 10;
            o->EngravingParameters.edit().Height = 0;
            o->EngravingParameters.edit().CutOutDepth = 0;
            o->AddPoint(0, 0, 1);
            o->AddPoint(1000, 0, 1);
        }
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }
    testsupport::LocaleScope locale_{QLocale(QLocale::German, QLocale::Germany)};
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(RunTimeWinTest, TimeAndPrice) {
    ProgramOptions->ShowPrice = false;
    TRunTimeWin win;
    win.Prepare();
    // The window is never shown, so isVisible would be false for every edit. isHidden is true only
    // for a widget that was hidden explicitly or never shown as a window, which makes it the
    // meaningful check here.
    EXPECT_TRUE(win.Edit1->isHidden());
    EXPECT_EQ(win.Edit1->text(), QStringLiteral("60,00"));
    // Prepare fills the edits but leaves the time as a placeholder until the first calculation.
    EXPECT_EQ(win.Label4->text(), QStringLiteral("xx:xx:xx"));
    ASSERT_TRUE(win.CalculateButtonClick());
    EXPECT_EQ(win.Label4->text(), QStringLiteral("01:00:00"));
    EXPECT_EQ(win.Label7->text(), QStringLiteral("0"));
    EXPECT_EQ(win.Label12->text(), QStringLiteral("60,00")) << "hidden edits still count";

    win.Edit3->setText(QStringLiteral("zehn"));
    EXPECT_FALSE(win.CalculateButtonClick());
    EXPECT_EQ(prompts_->asked().size(), 1u);
    EXPECT_EQ(win.Label12->text(), QStringLiteral("60,00")) << "labels keep their values";

    // Edit3 gets a valid number again first, so the second refusal can come only from the zero in
    // Edit4. The prompts are not cleared in between, hence the total of 2.
    win.Edit3->setText(QStringLiteral("10,5"));
    win.Edit4->setText(QStringLiteral("0")); // travel speed the times divide by
    EXPECT_FALSE(win.CalculateButtonClick());
    EXPECT_EQ(prompts_->asked().size(), 2u);
}

} // namespace
