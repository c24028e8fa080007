// The checks before a machine output (travel, objects off the plate, a plate
// larger than the machine), the quarter turn and the split steps.
#include <gtest/gtest.h>

#include <QDir>
#include <QRect>

#include "MachineFixture.h"
#include "machine/OutputChecks.h"
#include "machine/OutputState.h"
#include "machine/SplitPlate.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

using platform::PromptResult;

// Gives each test a machine with a travel of 25000 by 20000 and puts a callback in place of the
// split window. The callback counts its calls in windowShown_, hands back choice_ and reports that
// the user confirmed, so no test waits for input.
class OutputChecksTest : public machinetest::MachineTest {
  protected:
    // The base set-up has to run first because folder_ is used for the option paths. The options
    // must exist before XSize and YSize are written through the global pointer.
    void SetUp() override {
        MachineTest::SetUp();
        TOptionPaths paths;
        paths.ProgramFolder = folder_ + QStringLiteral("/program");
        paths.UserDataRoot = folder_ + QStringLiteral("/user");
        paths.DocumentsFolder = folder_ + QStringLiteral("/documents");
        QDir().mkpath(paths.ProgramFolder);
        settings::createProgramOptions(paths);
        ProgramOptions->XSize = 25000;
        ProgramOptions->YSize = 20000;
        // The callback captures this fixture, so it must be taken out again before the fixture is
        // gone; TearDown does that first.
        machine::setSplitPlateDialog([this](machine::SplitPlateChoice& c) {
            ++windowShown_;
            c = choice_;
            return true;
        });
    }
    void TearDown() override {
        machine::setSplitPlateDialog(nullptr);
        settings::destroyProgramOptions();
        MachineTest::TearDown();
    }
    QStringList asked() {
        QStringList out;
        for (const auto& a : prompts_->asked())
            out << a.text;
        return out;
    }
    // Adds a single stroke from corner to corner, pen up at the first point and down at the
    // second. Both rectangles, Box and Outer, are set here by hand to the same corners.
    TQVObject* addBox(int32_t l, int32_t t, int32_t r, int32_t b, uint8_t type = 1) {
        TQVObject* o = addPath({{l, t, 0}, {r, b, 1}}, type);
        o->BoxLeft = o->OuterLeft = l;
        o->BoxTop = o->OuterTop = t;
        o->BoxRight = o->OuterRight = r;
        o->BoxBottom = o->OuterBottom = b;
        return o;
    }

    machine::MachineOutputChecks checks_;
    machine::SplitPlateChoice choice_;
    int windowShown_ = 0;
};

TEST_F(OutputChecksTest, TravelFromTheStartPoint) {
    // Start 0 asks even with the origin at 0, while starts 1 and 8 do not. An origin equal to
    // XSize (25000) still passes, and one unit more (25001) asks.
    struct Case {
        int16_t start;
        int32_t originX;
        bool asks;
    } cases[] = {{0, 0, true}, {1, 0, false}, {8, 0, false}, {8, 25001, true}, {3, 25000, false}};
    PlateMatrix->MaterialWidth = 30000;
    PlateMatrix->MaterialHeight = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        prompts_->clear();
        CurrentJob->PlateObject()->EngravingParameters.edit().StartPoint = c.start;
        CurrentJob->OriginX = c.originX;
        // With No as the answer, the check returns false exactly when it asked, so the result and
        // the recorded texts can be compared with the same flag.
        prompts_->answer(PromptResult::No);
        EXPECT_EQ(checks_.CheckMachineTravel(), !c.asks);
        EXPECT_EQ(asked(), c.asks ? QStringList{GetLanguageText(241)} : QStringList{});
    }
}

TEST_F(OutputChecksTest, ObjectsOffThePlateAreQuestionedOnce) {
    addBox(-10, 0, 100, 100);            // within the tolerance
    addBox(-5000, -5000, -100, -100, 2); // a frame is never questioned
    // The tolerance is 10 units: -10 passes above, -11 here is one too far. The next box ends at
    // 5011, 11 beyond a plate height of 5000.
    addBox(-11, 0, 100, 100);
    addBox(0, 0, 100, 5011);
    EXPECT_TRUE(checks_.CheckObjectsOnPlate(10000, 5000)) << "Yes holds for both";
    EXPECT_EQ(asked(), QStringList({GetLanguageText(239)}));

    prompts_->clear();
    EXPECT_TRUE(checks_.CheckObjectsOnPlate(10000, 5011)) << "the lower one within the tolerance";
    EXPECT_EQ(asked(), QStringList({GetLanguageText(239)})) << "the left one alone";

    prompts_->clear();
    prompts_->answer(PromptResult::No);
    EXPECT_FALSE(checks_.CheckObjectsOnPlate(10000, 5000));
    EXPECT_EQ(asked().size(), 1) << "no second question after No";
}

TEST_F(OutputChecksTest, PlateLargerThanTheMachine) {
    // A 30000 wide plate exceeds the 25000 travel and is turned, but its 30000 then exceeds the
    // height of 20000, so the window follows. At 20000 x 30000 a turn would not help the width.
    // The last case equals the travel exactly and needs neither.
    struct Case {
        int32_t w, h;
        bool turned, window;
    } cases[] = {{30000, 15000, true, true},
                 {20000, 30000, false, true},
                 {15000, 24000, true, true},
                 {25000, 20000, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        prompts_->clear();
        windowShown_ = 0;
        // The turn computes the new x from the plate object's height, so it must agree with the
        // height passed to the check.
        CurrentJob->PlateObject()->Height = c.h;
        EXPECT_TRUE(checks_.CheckPlateFitsMachine(c.w, c.h));
        EXPECT_EQ(JobTurnedForSplit != 0, c.turned);
        EXPECT_EQ(SplitPlateActive, c.window);
        EXPECT_EQ(windowShown_, c.window ? 1 : 0);
        EXPECT_EQ(asked(),
                  c.turned ? QStringList{GetLanguageText(15) + u'\r' + GetLanguageText(16)} : QStringList{});
        // The job is shared by all cases, so a turned one is turned back before the next starts.
        if (JobTurnedForSplit) checks_.UnturnJobQuarter();
    }
}

TEST_F(OutputChecksTest, TurningAndTurningBackRestoresEveryValue) {
    CurrentJob->PlateObject()->Height = 5000;
    TQVObject* o = addBox(1000, 2000, 3000, 2500);
    o->ScaleX = 2.0;
    // This point lies outside the box and has a negative y: it turns to x = 5000 + 56 = 5056, and
    // turning back must give -56 again.
    o->AddPoint(1234, -56, 1);
    const std::vector<TPolyPoint> points = o->Points;
    checks_.TurnJobQuarter();
    EXPECT_EQ(JobTurnedForSplit, 1);
    EXPECT_EQ(o->Points[0], TPolyPoint(3000, 1000, 0)) << "(x, y) becomes (plate height - y, x)";
    // The old bottom edge becomes the left one: 5000 - 2500 = 2500. The old left edge, 1000,
    // becomes the top.
    EXPECT_EQ(o->BoxLeft, 2500);
    EXPECT_EQ(o->BoxTop, 1000);
    EXPECT_EQ(o->ScaleY, 2.0);
    checks_.UnturnJobQuarter();
    EXPECT_EQ(JobTurnedForSplit, 0);
    EXPECT_EQ(o->Points, points);
    EXPECT_EQ(QRect(QPoint(o->BoxLeft, o->BoxTop), QPoint(o->BoxRight, o->BoxBottom)),
              QRect(QPoint(1000, 2000), QPoint(3000, 2500)));
    EXPECT_EQ(QRect(QPoint(o->OuterLeft, o->OuterTop), QPoint(o->OuterRight, o->OuterBottom)),
              QRect(QPoint(1000, 2000), QPoint(3000, 2500)));
    EXPECT_EQ(o->ScaleX, 2.0);
}

TEST(SplitPlate, CutPoints) {
    EXPECT_EQ(machine::CutPointAtY({100, 8000}, {300, 12000}, 10000), QPoint(200, 10000));
    EXPECT_EQ(machine::CutPointAtY({0, 0}, {-10, 3}, 1), QPoint(-3, 1)) << "truncated toward zero";
    // Both ends have the same y, so there is no height to divide by; the first end is the expected
    // result.
    EXPECT_EQ(machine::CutPointAtY({50, 10000}, {90, 10000}, 10000), QPoint(50, 10000))
        << "segment on the line";
}

TEST_F(OutputChecksTest, SplitSteps) {
    constexpr int32_t Y = 10000;
    // With steps 10000 high, a cut keeps the original at step 0 and adds two parts: plate,
    // original and parts make 4. An object moved whole goes to step 2, which then starts at the
    // object's top, 8000 instead of 10000. A bottom exactly on the line does not count as
    // crossing.
    struct Case {
        const char* what;
        int32_t top, bottom;
        bool cutGraphics;
        int32_t pages;
        int objects;             // in the job afterwards, plate included
        uint8_t step;            // of the object itself
        int32_t secondStepStart; // where step 2 begins
    } cases[] = {
        {"crossing, cut", 8000, 12000, true, 2, 4, 0, Y},
        {"crossing, moved whole", 8000, 12000, false, 2, 2, 2, 8000},
        {"taller than the machine, always cut", 5000, 25000, false, 2, 4, 0, Y},
        {"exactly as tall as the machine", 5000, 15000, false, 2, 2, 2, 5000},
        {"within step 1", 1000, 10000, false, 1, 2, 1, Y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Splitting adds objects and sets their steps, so each case needs a fresh job. Only the
        // model part is rebuilt; the options and the callback stay.
        testsupport::ModelFixture::TearDown();
        testsupport::ModelFixture::SetUp();
        addBox(100, c.top, 100, c.bottom);
        choice_.cutGraphics = c.cutGraphics;
        EXPECT_EQ(machine::ComputeSplitSteps(*CurrentJob, Y, choice_), c.pages);
        EXPECT_EQ(CurrentJob->Count(), c.objects);
        EXPECT_EQ(CurrentJob->Items(1)->OutputPage, c.step);
        EXPECT_EQ(SplitStepTable[2].Start, c.secondStepStart);
    }
}

TEST_F(OutputChecksTest, CutPartsMeetOnTheLine) {
    addBox(100, 8000, 300, 12000);
    choice_.cutGraphics = true;
    ASSERT_EQ(machine::ComputeSplitSteps(*CurrentJob, 10000, choice_), 2);
    // Stops the test here if the parts are missing, since items 2 and 3 are read next.
    ASSERT_EQ(CurrentJob->Count(), 4);
    const TQVObject& upper = *CurrentJob->Items(2);
    const TQVObject& lower = *CurrentJob->Items(3);
    EXPECT_EQ(upper.OutputPage, 1);
    EXPECT_EQ(lower.OutputPage, 2);
    EXPECT_EQ(upper.DriverObject, 1);
    EXPECT_EQ(upper.Points, (std::vector<TPolyPoint>{{100, 8000, 0}, {200, 10000, 1}}));
    // Half of the height lies above the line, so the cut is at x = 100 + 200 / 2 = 200. The lower
    // part begins there with the pen up, and both parts share the point.
    EXPECT_EQ(lower.Points, (std::vector<TPolyPoint>{{200, 10000, 0}, {300, 12000, 1}}));
}

TEST_F(OutputChecksTest, MoreThan255StepsAreRefused) {
    // The box reaches down to 3005, which takes 301 steps of 10; the refusal is reported as 0
    // pages.
    addBox(0, 3000, 100, 3005);
    EXPECT_EQ(machine::ComputeSplitSteps(*CurrentJob, 10, choice_), 0);

    // Now the machine itself is only 10 high and the plate 4000, or 400 steps. The refusal must
    // reach the caller as false, with one message and no question about turning.
    ProgramOptions->YSize = 10;
    CurrentJob->PlateObject()->Width = 100;
    CurrentJob->PlateObject()->Height = 4000;
    EXPECT_FALSE(checks_.CheckPlateFitsMachine(100, 4000));
    EXPECT_EQ(asked(), QStringList{GetLanguageText(41520)});
}

} // namespace
