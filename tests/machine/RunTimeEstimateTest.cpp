// The run-time and price estimate: single objects worked out by hand, the
// tool changes of a job, the hh:mm:ss text and the price.
#include <gtest/gtest.h>

#include <QLocale>

#include "core/Numbers.h"
#include "machine/RunTimeEstimate.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "support/ModelFixture.h"

namespace {

// The fixture adds its objects to CurrentJob, so a test can time one object on its own or estimate
// the whole job that collected them.
class RunTimeEstimateTest : public testsupport::ModelFixture {
  protected:
    // Two points 10 mm apart, a move then a draw, 10 mm from the origin.
    static TQVObject* stroke(uint8_t kind = qokPolyline, uint8_t type = 1) {
        // The object is already part of the job when it is returned, so further calls make the job
        // longer. Callers may still change its parameters afterwards.
        TQVObject* o = addObject(kind);
        o->EngravingType = type;
        o->EngravingParameters = TEngraveParameters();
        // With coordinates in hundredths of a millimetre, 1500 means 15 mm/s: the draw of 1000
        // takes 1000/15 = 67 hundredths of a second and the lift of 200 takes 13.
        o->EngravingParameters.edit().Speed = 1500;
        o->EngravingParameters.edit().DownSpeed = 1500;
        o->EngravingParameters.edit().Height = 200;
        o->EngravingParameters.edit().Delay = 0;
        o->EngravingParameters.edit().CutOutDepth = 20;
        o->AddPoint(1000, 0, 0);
        o->AddPoint(2000, 0, 1);
        return o;
    }
};

TEST_F(RunTimeEstimateTest, ObjectTimes) {
    // The plain stroke adds up as 67 + 14 + 14 + 1 + 40 + 13 = 149, so the approach and its Z
    // cycle count once. The other expectations build on this sum or spell out their own.
    struct Case {
        const char* what;
        std::function<void(TQVObject&)> change;
        int32_t expected;
    } cases[] = {
        // approach 40, Z cycle 13, draw 67, pen change 13 + 1, polyline 13 + 1, end 1 + 40 + 13
        {"polyline of two points", [](TQVObject&) {}, 149},
        {"not a polyline: no closing Z cycle", [](TQVObject& o) { o.Kind = qokRectangle; }, 149 - 14},
        {"frames take no time", [](TQVObject& o) { o.EngravingType = 2; }, 0},
        {"one point takes no time", [](TQVObject& o) { o.Points.resize(1); }, 0},
        // passes 2: pass 1 adds a return of 1000/25 = 40, 1 x 2 plunge and a Z cycle of 13;
        // pass 2: draw 67, pen change 13 + round(40/15) = 16, polyline 13 + 2.
        {"two passes",
         [](TQVObject& o) {
             // MultiPass divides Depth by CutOutDepth: 40 / 20 gives the two passes.
             o.MultiPass = 1;
             o.EngravingParameters.edit().Depth = 40;
         },
         149 + 40 + 2 + 13 + 67 + 16 + 15},
        // cut-out: feed BSPEED 800 -> 1000/8 = 125, Z cycle 300/15 = 20, thickness 40 / 20 = 2 passes
        {"cut-out of two passes",
         [](TQVObject& o) {
             // Type 3 takes its own cut-out feed and height in place of Speed and Height; with
             // Height 200 the Z cycle would be 13, not 20.
             o.EngravingType = 3;
             o.EngravingParameters.edit().CutOutSpeed = 800;
             o.EngravingParameters.edit().CutOutDownSpeed = 1500;
             o.EngravingParameters.edit().CutOutHeight = 300;
             o.EngravingParameters.edit().MaterialThickness = 40;
         },
         /*pass 1*/ 125 + 20 + 1 + 20 + 1 + 40 + 2 + 20 + /*pass 2*/ 125 + 20 + 3 + 20 + 2 + /*end*/ 1 + 40 +
             20},
    };
    for (const Case& c : cases) {
        // A fresh stroke for each case keeps one change from leaking into the next.
        TQVObject* o = stroke();
        c.change(*o);
        EXPECT_EQ(machine::ObjectRunTime(*o, 0, 0, 25), c.expected) << c.what;
    }
    // Travel is the longer of the two axis distances, here 700, not the diagonal of about 762.
    EXPECT_EQ(machine::TravelDistance(0, 0, 300, -700), 700);
}

TEST_F(RunTimeEstimateTest, ZeroDivisorsAreRefused) {
    TQVObject* o = stroke();
    EXPECT_FALSE(machine::ObjectRunTime(*o, 0, 0, 0)) << "travel speed 0";
    o->EngravingParameters.edit().Speed = 0;
    EXPECT_FALSE(machine::ObjectRunTime(*o, 0, 0, 25)) << "feed 0";
    // The feed is restored first, so the next refusal can only come from the pass depth.
    o->EngravingParameters.edit().Speed = 1500;
    o->MultiPass = 1;
    o->EngravingParameters.edit().CutOutDepth = 0;
    EXPECT_FALSE(machine::ObjectRunTime(*o, 0, 0, 25)) << "pass depth 0";
    // One object that cannot be timed refuses the estimate of the whole job.
    EXPECT_FALSE(machine::EstimateJobRunTime(*CurrentJob, 25));
}

TEST_F(RunTimeEstimateTest, JobTimeToolChangesAndText) {
    TQVObject* text = addObject(qokTextBlock);
    text->EngravingType = 1;
    text->EngravingParameters.edit().ToolWidth = 50;
    auto onlyText = machine::EstimateJobRunTime(*CurrentJob, 25);
    ASSERT_TRUE(onlyText);
    EXPECT_EQ(onlyText->text, QStringLiteral("00:00:00")) << "texts carry no stored points";
    EXPECT_EQ(onlyText->toolChanges, 0);

    stroke()->EngravingParameters.edit().ToolWidth = 80;
    stroke()->EngravingParameters.edit().ToolWidth = 50;
    // The widths were added as 50, 80, 50, which would need two changes; grouped by width one is
    // left. Two strokes of 149 make 298, and 2.98 s is shown as 3 s, not cut to 2.
    auto two = machine::EstimateJobRunTime(*CurrentJob, 25);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->toolChanges, 1);
    EXPECT_EQ(two->hundredths, 298);
    EXPECT_EQ(two->text, QStringLiteral("00:00:03"));
    EXPECT_EQ(CurrentJob->Items(1)->EngravingParameters->ToolWidth, 50) << "reordered by cutter width";

    // Hours are not wrapped at a day, and they may grow to three digits.
    const struct {
        int64_t seconds;
        const char* text;
    } times[] = {
        {0, "00:00:00"}, {61, "00:01:01"}, {3600 * 12 + 600 + 9, "12:10:09"}, {3600 * 123, "123:00:00"}};
    for (const auto& t : times)
        EXPECT_EQ(machine::FormatRunTime(t.seconds), QString::fromLatin1(t.text));
}

TEST_F(RunTimeEstimateTest, Price) {
    // The default locale belongs to the whole process, so it is kept here and put back at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The total agrees with 60 x 2 + 15 + 10 = 145.
    const double total = machine::RunTimePrice(60, 2, 1, 15, 10);
    EXPECT_DOUBLE_EQ(total, 145.0);
    EXPECT_EQ(core::formatFixed(total, 2), QStringLiteral("145,00"));
    QLocale::setDefault(previous);
}

} // namespace
