/*
 * Checks the tick marks and labels a TRuler works out for a given scale, unit and length.
 * SetUpRuler() fills the ruler from the origin in pixels, the length in 1/100 mm and the unit
 * factor; Marks() then returns the lines and label positions, so nothing has to be painted. The
 * scale comes from the global ScreenFactors, which must be set before the ruler is set up.
 */
#include "ui/surface/Ruler.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/Globals.h"
#include "model/ScreenFactors.h"

namespace {

// One unit and scale with the ticks and labels expected on a ruler of 21000, that is 210 mm.
struct RulerCase {
    const char* name;
    double scale;  // pixels per 1/100 mm
    // World units per labelled unit: 100 for millimetres and 1000 for centimetres, so 21000 ends
    // at 210 or at 21.
    double factor; // unit factor
    bool millimetres;
    size_t ticks; // forward pass
    size_t labels;
    QString firstLabels;
    QString lastLabel;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const RulerCase& c, std::ostream* os) {
    *os << c.name;
}

class RulerTest : public ::testing::TestWithParam<RulerCase> {
  protected:
    void SetUp() override {
        model::createModelGlobals();
        ScreenFactors->Scale = GetParam().scale;
    }
    void TearDown() override { model::destroyModelGlobals(); }
};

TEST_P(RulerTest, TicksAndLabelsFollowTheUnitAndTheScale) {
    const RulerCase& c = GetParam();
    TRuler ruler;
    ruler.Height = 20;
    ruler.Width = 26;
    ui::SetUpRuler(ruler, 7, 21000, c.factor, c.millimetres);
    const std::vector<TRuler::Mark> marks = ruler.Marks();
    // The size is unsigned, so an empty list would wrap round in the subtraction below.
    ASSERT_GE(marks.size(), 1u);
    // The backward pass draws tick 0 once more.
    EXPECT_EQ(marks.size() - 1, c.ticks) << c.name;
    QStringList labels;
    // Stops before the last mark, the repeated tick 0, whose label would otherwise be counted
    // twice.
    for (size_t i = 0; i + 1 < marks.size(); ++i)
        if (marks[i].labelled) labels << marks[i].label;
    EXPECT_EQ(size_t(labels.size()), c.labels) << c.name;
    EXPECT_TRUE(labels.join(u' ').startsWith(c.firstLabels))
        << c.name << ": " << labels.join(u' ').toStdString();
    EXPECT_EQ(labels.last(), c.lastLabel) << c.name;
}

// At 4 pixels per mm there is a tick each millimetre, 0 to 210, hence 211, and a label every tenth
// tick, hence 22. At 0.5 pixels per mm ticks are 10 mm (5 pixels) apart, hence 22, and labels 50
// mm apart, hence 5. The index serves as test name because GoogleTest allows no spaces or slashes
// there.
INSTANTIATE_TEST_SUITE_P(
    Units, RulerTest,
    ::testing::Values(RulerCase{"mm at 4 px/mm", 0.04, 100, true, 211, 22, "0 10 20", "210"},
                      RulerCase{"cm at 4 px/mm", 0.04, 1000, false, 211, 22, "0 1 2", "21"},
                      RulerCase{"mm at 0.5 px/mm", 0.005, 100, true, 22, 5, "0 50 100", "200"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(RulerMarks, TickLengthsLabelShiftsAndUpwardCounting) {
    model::createModelGlobals();
    ScreenFactors->Scale = 0.04;
    TRuler ruler;
    ruler.Height = 20;
    ruler.Width = 26;
    ui::SetUpRuler(ruler, 7, 21000, 100, true);
    const auto marks = ruler.Marks();
    // Tick 1 short, 5 medium, 10 long, at 4 pixels a tick from the origin.
    EXPECT_EQ(marks[1].x1, 11);
    EXPECT_EQ(marks[1].y2, 20 - 5);
    EXPECT_EQ(marks[5].y2, 20 - 8);
    EXPECT_EQ(marks[10].y2, 20 - 12);
    // Labels: one digit 2 pixels left, two digits 6, three digits 10.
    EXPECT_EQ(marks[0].labelX, 7 - 2);
    EXPECT_EQ(marks[10].labelX, 47 - 6);
    EXPECT_EQ(marks[100].labelX, 407 - 10);

    TRuler vertical;
    vertical.Kind = TRuler::Vertical;
    vertical.Width = 26;
    ui::SetUpRuler(vertical, 300, 5000, 100, true);
    // Upward counting subtracts from the origin, so tick 10 lies at 300 - 40 = 260.
    vertical.CountUpward = true;
    const auto up = vertical.Marks();
    EXPECT_EQ(up[0].y1, 300);
    EXPECT_EQ(up[10].y1, 300 - 40); // 10 mm above the bottom edge
    EXPECT_EQ(up[10].label, QStringLiteral("10"));
    EXPECT_EQ(up[10].labelY, 260 - 6);
    model::destroyModelGlobals();
}

} // namespace
