/*
 * Checks how the program options are carried over into the model globals when a job starts with
 * its defaults. Each test sets fields of the options object, calls ApplyJobDefaults and reads the
 * outcome from CurrentJob, its plate, DefaultObject, PlateMatrix and UnitFormat. All of these are
 * global state, so the fixture builds them anew for a test and tears them down after it.
 */
#include "ui/common/JobDefaults.h"

#include "core/Real48.h"
#include "language/MessageTexts.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"

namespace {

class JobDefaultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::resetUiFlags();
        model::createModelGlobals();
        const QString base = testsupport::makeTempFolder(QStringLiteral("defaults"));
        // The options get paths below a fresh temporary folder, which keeps them apart from
        // settings on the machine.
        options =
            &settings::createProgramOptions(TOptionPaths{base + "/program", base + "/data", base + "/docs"});
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        model::destroyModelGlobals();
        ui::resetUiFlags();
    }
    TProgramOption* options = nullptr;
};

TEST_F(JobDefaultsTest, UnitSystemSetsFactorNameAndFormat) {
    struct Case {
        uint8_t system;
        double factor;
        const QString* name;
        const char* format;
    };
    // The factor is the number of internal units in one shown unit. With 100 to the millimetre,
    // 1000 make a centimetre and 2540 an inch; the last is shown with three decimals.
    const Case cases[] = {{1, 100.0, &MessageText55, "0.00"},
                          {2, 1000.0, &MessageText56, "0.00"},
                          {3, 2540.0, &MessageText57, "0.000"}};
    for (const Case& c : cases) {
        options->MSystem = c.system;
        ApplyJobDefaults();
        EXPECT_EQ(CurrentJob->UnitFactor, c.factor);
        EXPECT_EQ(CurrentJob->UnitName, *c.name);
        EXPECT_EQ(UnitFormat, QLatin1String(c.format));
    }
}

TEST_F(JobDefaultsTest, UnknownUnitSystemKeepsTheUnitSetBefore) {
    options->MSystem = 3;
    ApplyJobDefaults();
    // System 4 is not known, so the second call must leave the 2540 and "0.000" that system 3 has
    // just set.
    options->MSystem = 4;
    ApplyJobDefaults();
    EXPECT_EQ(CurrentJob->UnitFactor, 2540.0);
    EXPECT_EQ(UnitFormat, QStringLiteral("0.000"));
}

TEST_F(JobDefaultsTest, UnknownUnitSystemAtStartTakesMillimetres) {
    // A factor of 0 means that no unit has been set yet. There is nothing to keep, so the unknown
    // system 9 falls back to the values of system 1.
    CurrentJob->UnitFactor = 0.0;
    options->MSystem = 9;
    ApplyJobDefaults();
    EXPECT_EQ(CurrentJob->UnitFactor, 100.0);
    EXPECT_EQ(CurrentJob->UnitName, MessageText55);
    EXPECT_EQ(UnitFormat, QStringLiteral("0.00"));
}

TEST_F(JobDefaultsTest, PlateTakesSizeMarginsBorderAndEngravingSet) {
    options->PlateWidth = 30000;
    options->PlateHeight = 12000;
    options->DMLeft = 100;
    options->DMRight = 200;
    options->DMTop = 300;
    options->DMBottom = 400;
    options->PlateType = 3;
    options->EngBor = true;
    options->DefaultParams.Depth = 77;
    options->TxtPerA = 45;
    options->GridXSize = 250;
    options->UseGrid = true;
    // The sheet starts narrower but higher than the 30000 x 12000 plate, so the width must grow
    // from 25000 to 30000 while the height stays at 20000, showing that the sheet is never shrunk
    // to the plate here.
    PlateMatrix->MaterialWidth = 25000;
    PlateMatrix->MaterialHeight = 20000;
    ApplyJobDefaults();
    // The sheet grows to take the wider plate.
    EXPECT_EQ(PlateMatrix->MaterialWidth, 30000);
    EXPECT_EQ(PlateMatrix->MaterialHeight, 20000);
    const TQVObject& plate = *CurrentJob->PlateObject();
    EXPECT_EQ(plate.Width, 30000);
    EXPECT_EQ(plate.Height, 12000);
    EXPECT_EQ(plate.BoxRight, 30000);
    EXPECT_EQ(plate.BoxBottom, 12000);
    EXPECT_EQ(plate.OuterLeft, 100);
    EXPECT_EQ(plate.OuterBottom, 400);
    // The sums join opposite margins: 100 + 200 across and 300 + 400 down.
    EXPECT_EQ(plate.MarginSumX, 300);
    EXPECT_EQ(plate.MarginSumY, 700);
    EXPECT_EQ(plate.BorderType, 3);
    EXPECT_EQ(plate.EngraveBorder, 1);
    EXPECT_EQ(plate.EngravingParameters->Depth, 77);
    // The option is a percentage, the job holds a share: 45 becomes 0.45. The expected value takes
    // the same Real48 rounding, because 0.45 has no exact binary form and a plain double would
    // differ.
    EXPECT_EQ(CurrentJob->LayoutTextShare, core::roundToReal48(0.45));
    EXPECT_EQ(CurrentJob->GridStepX, 250);
    EXPECT_EQ(CurrentJob->UseGrid, 1);
    EXPECT_EQ(CurrentJob->FlagD, 1);
}

TEST_F(JobDefaultsTest, DefaultsObjectTakesTheObjectOptions) {
    // Odd sizes show the rounding of the centre: 10001 / 2 gives 5000 and 7001 / 2 gives 3500,
    // with the half dropped.
    options->PlateWidth = 10001;
    options->PlateHeight = 7001;
    options->FontSize = 800;
    options->UseTT = true;
    options->Font = QStringLiteral("Arial");
    options->EngraveType = 3;
    options->LineDist = 150;
    options->Condensing = 2;
    options->IdealWidth = 0.8;
    ApplyJobDefaults();
    const TQVObject& d = *DefaultObject;
    EXPECT_EQ(d.ReferenceX, 5000);
    EXPECT_EQ(d.ReferenceY, 3500);
    EXPECT_EQ(d.CircleCenterX, 5000);
    // The font size goes to the object and to its part, and both have to agree.
    EXPECT_EQ(d.Height, 800);
    EXPECT_EQ(d.Part->FontHeight, 800);
    EXPECT_EQ(d.Width, 0);
    EXPECT_EQ(d.TrueType, 1);
    EXPECT_EQ(d.Part->FontKind, 1);
    EXPECT_EQ(d.Part->FontName, QStringLiteral("Arial"));
    EXPECT_EQ(d.EngravingType, 3);
    EXPECT_EQ(d.Part->FixedFrame, 1);
    // The line distance is given in percent, so 150 becomes a factor of 1.5.
    EXPECT_DOUBLE_EQ(d.Part->LineSpacing, 1.5);
    EXPECT_EQ(CurrentJob->IdealWidthFlag, 2);
    EXPECT_DOUBLE_EQ(CurrentJob->IdealWidth, 0.8);
}

} // namespace
