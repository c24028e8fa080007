/*
 * Checks the drill, scale and symbol wizards at two depths: the planning functions are called with
 * plain numbers and their geometry is compared point by point, while the creating functions and
 * the dialogs are run against CurrentJob. Lengths are in hundredths of a millimetre, so a typed
 * 12.5 becomes 1250, and y grows downwards. Tests that create objects note the job's count first,
 * run the wizard, and then read the objects from that index on. Refused input has to leave the
 * count alone, and a refusing dialog has to raise exactly one message through the scripted
 * prompts. The last test saves pictures of the dialogs and is skipped unless an environment
 * variable names a folder.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "model/TextBlockLayout.h"
#include "support/TestEnvironment.h"
#include "ui/wizards/DrillWizard.h"
#include "ui/wizards/DrillWizardLogic.h"
#include "ui/wizards/ScaleWizard.h"
#include "ui/wizards/ScaleWizardLogic.h"
#include "ui/wizards/SymbolWizard.h"
#include "ui/wizards/SymbolWizardLogic.h"
#include "ui/UiFixture.h"

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

// Shared base of the tests below. The locale is set to US English because the tests type and
// compare numbers as text, such as "12.5".
class WizardsTest : public uitest::ToolFixture {
  protected:
    // Returns the objects from index from to the end of the job. This relies on new objects being
    // appended: a test passes the count taken before the action and gets what the action made, in
    // creation order. The tests use the pointers for reading and never delete them.
    std::vector<TQVObject*> added(size_t from) const {
        std::vector<TQVObject*> objects;
        for (size_t i = from; i < size_t(CurrentJob->Count()); ++i)
            objects.push_back(CurrentJob->Items(int(i)));
        return objects;
    }
    size_t count() const { return size_t(CurrentJob->Count()); }
    testsupport::ScriptedPrompts prompts;
    testsupport::LocaleScope english{QLocale(QLocale::English, QLocale::UnitedStates)};
};

// --- Drill wizard ---

TEST_F(WizardsTest, DrillLayoutsPutTheirCentresFromThePlateEdges) {
    // A plate of 100 by 50 mm with the centres 5 mm from the edges. The order of the points is
    // part of the check: left before right, then top before bottom.
    const int32_t W = 10000, H = 5000, d = 500;
    EXPECT_EQ(ui::drillCentres(ui::DrillLayout::Corners, W, H, d, 0, 0),
              (Points{{500, 500}, {9500, 500}, {500, 4500}, {9500, 4500}}));
    EXPECT_EQ(ui::drillCentres(ui::DrillLayout::TopCorners, W, H, d, 0, 0),
              (Points{{500, 500}, {9500, 500}}));
    // The odd height shows how the middle is found: 5001 / 2 gives 2500, with the half cut off.
    EXPECT_EQ(ui::drillCentres(ui::DrillLayout::LeftRight, W, 5001, d, 0, 0),
              (Points{{500, 2500}, {9500, 2500}}));
    EXPECT_EQ(ui::drillCentres(ui::DrillLayout::TopBottom, W, H, d, 0, 0),
              (Points{{5000, 500}, {5000, 4500}}));
    EXPECT_EQ(ui::drillCentres(ui::DrillLayout::TopCentre, W, H, d, 0, 0), (Points{{5000, 500}}));
    // 90, 180, 270 and 360 degrees round the centre; y grows downwards.
    EXPECT_EQ(ui::drillCentres(ui::DrillLayout::Circle, W, H, 0, 4, 2500),
              (Points{{5000, 5000}, {2500, 2500}, {5000, 0}, {7500, 2500}}));
}

TEST_F(WizardsTest, DrillHoleKindsGiveTheirObjectsAndBoxes) {
    // Makes the plate in the job agree with the 10000 by 5000 handed to planDrillHoles below.
    CurrentJob->PlateObject()->Height = 5000;
    ui::DrillWizardInput in;
    in.kind = ui::DrillKind::PointMark;
    // 100.0 is the factor from typed millimetres to plate units. The untouched input stands for
    // four corner holes 5 mm from the edges, hence the last centre at 9500, 4500.
    ui::DrillPlan plan = ui::planDrillHoles(in, 100.0, 10000, 5000);
    ASSERT_TRUE(plan.error.isEmpty());
    size_t before = count();
    EXPECT_EQ(ui::CreateDrillObjects(plan.holes, in.kind, plan.cutter), 4);
    std::vector<TQVObject*> made = added(before);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[3]->Kind, qokDrillPoint);
    // A point mark is a line of no length: the same position twice, with 0 as the third value of
    // the first point and 1 for the second.
    EXPECT_EQ(made[3]->Points, (std::vector<TPolyPoint>{{9500, 4500, 0}, {9500, 4500, 1}}));
    EXPECT_EQ(made[3]->Width, 1);

    // A 5 mm hole milled with a 1 mm cutter: the path runs 0.5 mm inside.
    in.kind = ui::DrillKind::CutOut;
    // One hole at 5000, 500 keeps the sums simple. The input is reused, so this layout also holds
    // for the circle mark further down.
    in.layout = ui::DrillLayout::TopCentre;
    plan = ui::planDrillHoles(in, 100.0, 10000, 5000);
    before = count();
    ui::CreateDrillObjects(plan.holes, in.kind, plan.cutter);
    made = added(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Kind, qokDrillHole);
    EXPECT_EQ(made[0]->EngravingType, 3);
    EXPECT_EQ(made[0]->EngravingParameters->ToolWidth, 100);
    // The hole's radius is 250 and half the cutter is 50, so the path has a radius of 200 and a
    // width of 400.
    EXPECT_EQ(made[0]->BoxLeft, 5000 - 200);
    EXPECT_EQ(made[0]->BoxRight, 5000 + 200);
    EXPECT_EQ(made[0]->Width, 400);

    in.kind = ui::DrillKind::CircleMark;
    in.circleDiameter = QStringLiteral("3");
    plan = ui::planDrillHoles(in, 100.0, 10000, 5000);
    before = count();
    ui::CreateDrillObjects(plan.holes, in.kind, plan.cutter);
    made = added(before);
    EXPECT_EQ(made[0]->EngravingType, 1);
    // A 3 mm circle has a radius of 150 round the centre at y 500, so its box starts at 350. No
    // cutter is taken off here, and the height stays the full 300.
    EXPECT_EQ(made[0]->BoxTop, 500 - 150);
    EXPECT_EQ(made[0]->Height, 300);
}

TEST_F(WizardsTest, UnusableDrillFieldsMakeNoHoles) {
    // One layout and kind to be refused; field is printed with a failed check to tell which case
    // it was.
    struct Case {
        ui::DrillLayout layout;
        ui::DrillKind kind;
        const char* field;
    };
    const Case cases[] = {
        {ui::DrillLayout::Circle, ui::DrillKind::PointMark, "count 0"},
        {ui::DrillLayout::Corners, ui::DrillKind::PointMark, "distance"},
        {ui::DrillLayout::Manual, ui::DrillKind::PointMark, "empty row"},
        {ui::DrillLayout::Corners, ui::DrillKind::CutOut, "cutter wider than the hole"},
        {ui::DrillLayout::Corners, ui::DrillKind::CircleMark, "diameter 0"},
    };
    // The same unusable texts go into each input, and just the layout and the kind change between
    // the cases. A refused plan must carry an error text and also an empty hole list, so both are
    // checked.
    for (const Case& c : cases) {
        ui::DrillWizardInput in;
        in.layout = c.layout;
        in.kind = c.kind;
        in.holeCount = QStringLiteral("0");
        in.distance = QStringLiteral("5mm");
        in.positions = {{QStringLiteral("10"), QStringLiteral("10")}, {QString(), QString()}};
        in.cutter = QStringLiteral("6");
        in.circleDiameter = QStringLiteral("0");
        const ui::DrillPlan plan = ui::planDrillHoles(in, 100.0, 10000, 5000);
        EXPECT_FALSE(plan.error.isEmpty()) << c.field;
        EXPECT_TRUE(plan.holes.empty()) << c.field;
    }
}

TEST_F(WizardsTest, DrillWizardPagesAndManualRows) {
    TDrillWizard wizard;
    wizard.ShowPage(0);
    EXPECT_FALSE(wizard.PreviousButton->isEnabled());
    EXPECT_FALSE(wizard.CreateButton->isEnabled());
    // On the page reached here Next is off and Create is on, the reverse of what a first page
    // needs.
    wizard.ShowPage(5);
    EXPECT_FALSE(wizard.NextButton->isEnabled());
    EXPECT_TRUE(wizard.CreateButton->isEnabled());

    wizard.ManualDrillLayoutRadioButton->setChecked(true);
    // Typing the number of drills resizes the table at once, without a button. Column 0 holds the
    // row number counted from 1, so row 7 shows "8".
    wizard.DrillsEdit->setText(QStringLiteral("8"));
    ASSERT_EQ(wizard.DrillStringGrid->rowCount(), 8);
    EXPECT_EQ(wizard.DrillStringGrid->item(7, 0)->text(), QStringLiteral("8"));
    // Rows left empty refuse the whole layout with a message.
    const size_t before = count();
    EXPECT_FALSE(wizard.CreateButtonClick());
    EXPECT_EQ(count(), before);
    EXPECT_EQ(prompts->messageCount(), 1);
    // Shrinking the table to one row removes the empty rows that caused the refusal. Columns 1 and
    // 2 take x and y, and the table owns the items given to it.
    wizard.DrillsEdit->setText(QStringLiteral("1"));
    wizard.DrillStringGrid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("12.5")));
    wizard.DrillStringGrid->setItem(0, 2, new QTableWidgetItem(QStringLiteral("7")));
    EXPECT_TRUE(wizard.CreateButtonClick());
    ASSERT_EQ(count(), before + 1);
    // 12.5 and 7 mm arrive as 1250 and 700, measured straight from the plate's origin.
    EXPECT_EQ(CurrentJob->Items(int(before))->Points.front(), TPolyPoint(1250, 700, 0));
}

// --- Scale wizard ---

// Tick i of a horizontal scale with the base line: points 2 + 2i and 3 + 2i.
std::pair<TPolyPoint, TPolyPoint> tick(const ui::ScaleGeometry& g, size_t i, size_t baseLinePoints = 2) {
    // baseLinePoints is the number of points that come before the first tick: 2 with a base line,
    // 0 for a scale built without one. Tick i must exist, since the index isn't checked.
    return {g.Points[baseLinePoints + 2 * i], g.Points[baseLinePoints + 2 * i + 1]};
}

TEST_F(WizardsTest, DefaultHorizontalScaleHasTicksInThreeLengthsAndTenLabels) {
    const ui::ScaleGeometry g = ui::buildScale(ui::defaultScaleParams(false), 10000, 8000);
    // Two points for the base line and two for each of the 101 ticks: 100 steps have a tick at
    // both ends. The line is 5000 long and centred on the plate, from 2500 to 7500 at half the
    // height.
    ASSERT_EQ(g.Points.size(), 2u + 2 * 101);
    EXPECT_EQ(g.Points[0], TPolyPoint(2500, 4000, 0));
    EXPECT_EQ(g.Points[1], TPolyPoint(7500, 4000, 1));
    // Large, small and middle ticks stand across the middle base line.
    EXPECT_EQ(tick(g, 0), std::make_pair(TPolyPoint(2500, 3600, 0), TPolyPoint(2500, 4400, 1)));
    // 5000 / 100 puts the ticks 50 apart, so tick 1 is at 2550 and tick 5 at 2750. The lengths are
    // 300 for a small tick, 500 for a middle one and 800 for a large one, half of each on either
    // side of y 4000.
    EXPECT_EQ(tick(g, 1), std::make_pair(TPolyPoint(2550, 3850, 0), TPolyPoint(2550, 4150, 1)));
    EXPECT_EQ(tick(g, 5), std::make_pair(TPolyPoint(2750, 3750, 0), TPolyPoint(2750, 4250, 1)));
    EXPECT_EQ(tick(g, 100), std::make_pair(TPolyPoint(7500, 3600, 0), TPolyPoint(7500, 4400, 1)));
    // A label at every tenth tick, both ends included, makes 11. They stand 400 above the upper
    // end of the large ticks: 3600 - 400 = 3200.
    ASSERT_EQ(g.Labels.size(), 11u);
    EXPECT_EQ(g.Labels[0], (ui::ScaleLabel{2500, 3200, 200, 0, QStringLiteral("0")}));
    EXPECT_EQ(g.Labels[10], (ui::ScaleLabel{7500, 3200, 200, 0, QStringLiteral("100")}));
}

TEST_F(WizardsTest, ScaleStepCountsAndValueDirection) {
    // kind 0 is the horizontal scale and 1 the vertical one; ticks is the expected number, one
    // more than the steps.
    struct Case {
        uint8_t kind;
        double end;
        size_t ticks;
    };
    // 2.5 steps: 2 either way; 3.5 steps: cut to 3 horizontally, rounded to 4 vertically.
    const Case cases[] = {{0, 2.5, 3}, {1, 2.5, 3}, {0, 3.5, 4}, {1, 3.5, 5}};
    for (const Case& c : cases) {
        ui::ScaleParams p = ui::defaultScaleParams(false);
        p.Kind = c.kind;
        p.EndValue = c.end;
        // Position 3 leaves out the base line, so the points are ticks alone and their number is
        // exactly twice the tick count.
        p.LinePosition = 3;
        EXPECT_EQ(ui::buildScale(p, 10000, 8000).Points.size(), 2 * c.ticks) << int(c.kind) << " " << c.end;
    }
    ui::ScaleParams p = ui::defaultScaleParams(false);
    // A falling scale still has a positive step; the direction comes from start and end. The
    // values count down while the labels keep running from left to right.
    p.StartValue = 100;
    p.EndValue = 0;
    p.Step = 10;
    p.LabelStep = 1;
    QStringList texts;
    std::vector<int32_t> xs;
    for (const ui::ScaleLabel& l : ui::buildScale(p, 10000, 8000).Labels) {
        texts << l.Text;
        xs.push_back(l.X);
    }
    EXPECT_EQ(texts.join(','), QStringLiteral("100,90,80,70,60,50,40,30,20,10,0"));
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

TEST_F(WizardsTest, VerticalScaleTicksStandLeftOfTheirStart) {
    ui::ScaleParams p = ui::defaultScaleParams(false);
    p.Kind = 1;
    p.LinePosition = 0;
    // The line is 5000 long and centred on the height of 8000, from 1500 to 6500, with the first
    // value at the upper end.
    const ui::ScaleGeometry g = ui::buildScale(p, 10000, 8000);
    EXPECT_EQ(g.Points[0], TPolyPoint(2500, 1500, 0));
    EXPECT_EQ(g.Points[1], TPolyPoint(2500, 6500, 1));
    // The tick starts 800 to the right of the line and ends on it. The label is 400 beyond the
    // tick's start, the same gap as on the horizontal scale.
    EXPECT_EQ(tick(g, 0), std::make_pair(TPolyPoint(3300, 1500, 0), TPolyPoint(2500, 1500, 1)));
    EXPECT_EQ(g.Labels[0], (ui::ScaleLabel{3700, 1500, 200, 0, QStringLiteral("0")}));
}

TEST_F(WizardsTest, DialScalesRunOverTheTopAndLabelAFullCircleOnce) {
    ui::ScaleParams p = ui::defaultScaleParams(false);
    p.Kind = 2;
    // Angles are in tenths of a degree, so 1800 is a half circle and 3600 further down a full one.
    p.EndAngle = 1800;
    p.Step = 10;
    p.LabelStep = 1;
    p.LargeInterval = 1;
    ui::ScaleGeometry g = ui::buildScale(p, 10000, 8000);
    // Left of the centre; the arc's points are cut toward zero, and sin(-pi) is a hair below 0.
    EXPECT_EQ(g.Points.front(), TPolyPoint(2000, 3999, 0));
    ASSERT_EQ(g.Labels.size(), 11u);
    // Steps of 10 from 0 to 100 give 11 labels, and number 5 is the middle one, upright at the top
    // of the dial. The first is turned by a quarter turn one way and the last by a quarter turn
    // the other way, with one tenth of a degree allowed for rounding.
    const ui::ScaleLabel& top = g.Labels[5];
    EXPECT_EQ(top.Rotation, 0);
    EXPECT_EQ(top.X, 5000);
    EXPECT_LT(top.Y, 4000 - 3000);
    EXPECT_NEAR(g.Labels.front().Rotation, 900, 1);
    EXPECT_NEAR(g.Labels.back().Rotation, -900, 1);
    EXPECT_LT(g.Labels.front().X, 5000);
    EXPECT_GT(g.Labels.back().X, 5000);

    // On a full circle the first and the last tick fall on the same place. The label "0" is
    // dropped there in favour of "100", or the two would be printed over each other.
    p.EndAngle = 3600;
    g = ui::buildScale(p, 10000, 8000);
    ASSERT_EQ(g.Labels.size(), 10u);
    EXPECT_EQ(g.Labels.front().Text, QStringLiteral("10"));
    EXPECT_EQ(g.Labels.back().Text, QStringLiteral("100"));
}

TEST_F(WizardsTest, ScaleWithoutBaseLineOrTicks) {
    ui::ScaleParams p = ui::defaultScaleParams(false);
    p.LinePosition = 3;
    ui::ScaleGeometry g = ui::buildScale(p, 10000, 8000);
    EXPECT_EQ(g.Points.size(), 2u * 101);
    // Without the base line the list begins with the first tick, which keeps the place it had with
    // the middle line.
    EXPECT_EQ(g.Points[0], TPolyPoint(2500, 3600, 0));
    EXPECT_EQ(g.Labels.size(), 11u);
    p.LinePosition = 1;
    // With all three tick kinds off just the base line is left, and the labels go too because they
    // belong to ticks.
    p.UseLarge = p.UseMiddle = p.UseSmall = false;
    g = ui::buildScale(p, 10000, 8000);
    EXPECT_EQ(g.Points.size(), 2u);
    EXPECT_TRUE(g.Labels.empty());
}

TEST_F(WizardsTest, InchDefaultsAndRefusedScaleParameters) {
    const ui::ScaleParams inch = ui::defaultScaleParams(true);
    // The inch defaults are round parts of 2540 units: a width of 2 inches, a radius of 1, and
    // ticks of 0.3 and 0.1 inch.
    EXPECT_EQ(inch.Width, 5080);
    EXPECT_EQ(inch.Radius, 2540);
    EXPECT_EQ(inch.LargeLength, 762);
    EXPECT_EQ(inch.SmallLength, 254);
    EXPECT_TRUE(ui::scaleParamsError(ui::defaultScaleParams(false)).isEmpty());
    // Changes one value of the default parameters, which were accepted just above, so a refusal
    // can come from that change alone.
    auto refused = [](auto change) {
        ui::ScaleParams p = ui::defaultScaleParams(false);
        change(p);
        return !ui::scaleParamsError(p).isEmpty();
    };
    EXPECT_TRUE(refused([](ui::ScaleParams& p) { p.Step = 0; }));
    EXPECT_TRUE(refused([](ui::ScaleParams& p) { p.EndValue = 0.5; }));
    EXPECT_TRUE(refused([](ui::ScaleParams& p) { p.LabelStep = 0; }));
    EXPECT_TRUE(refused([](ui::ScaleParams& p) { p.MiddleInterval = 0; }));
    EXPECT_TRUE(refused([](ui::ScaleParams& p) { p.Width = 0; }));
    // The range of 100 divided by this step would ask for 100,000,000,000 ticks, so a positive
    // step can be refused as well.
    EXPECT_TRUE(refused([](ui::ScaleParams& p) { p.Step = 1e-9; }));
}

TEST_F(WizardsTest, ScaleWizardMakesSelectedLabelsAndTheScaleAndKeepsItsSettings) {
    TScalWizWin wizard;
    wizard.FormShow();
    // Three clicks lead to the last of the four pages, where Next is switched off.
    for (int i = 0; i < 3; ++i)
        wizard.NextButtonClick();
    EXPECT_FALSE(wizard.NextButton->isEnabled());
    wizard.StepEdit->setText(QStringLiteral("10"));
    wizard.TextStepEdit->setText(QStringLiteral("5"));
    const size_t before = count();
    // On the last page this call creates the scale. Steps of 10 with a label at every fifth tick
    // give the texts 0, 50 and 100.
    wizard.CancelButtonClick();
    const std::vector<TQVObject*> made = added(before);
    // Labels 0, 50, 100 with their characters, then the scale.
    ASSERT_EQ(made.size(), (1 + 1) + (1 + 2) + (1 + 3) + 1u);
    for (TQVObject* o : made)
        EXPECT_TRUE(o->Selected);
    // Each label is a text block followed by its characters, so the indices are 0 and 1 for "0", 2
    // to 4 for "50", 5 to 8 for "100", and 9 for the scale itself.
    EXPECT_EQ(made.back()->Kind, qokPolyline);
    EXPECT_EQ(made.back()->BoxLeft, 2500);
    EXPECT_EQ(made[2]->Kind, qokTextBlock);
    EXPECT_EQ(made[2]->Part->Lines, QStringList{QStringLiteral("50")});
    EXPECT_EQ(made[3]->Kind, qokCharacter);
    // A label's block and characters share a group id, with the first character at group index 1.
    // Different labels have different ids.
    EXPECT_EQ(made[3]->GroupIndex, 1);
    EXPECT_EQ(made[3]->GroupId, made[2]->GroupId);
    EXPECT_NE(made[0]->GroupId, made[2]->GroupId);
    EXPECT_EQ(wizard.params().Step, 10.0);

    // The settings of the made scale come back; a refused one makes nothing.
    wizard.FormShow();
    EXPECT_EQ(wizard.StepEdit->text(), QStringLiteral("10"));
    wizard.StepEdit->setText(QStringLiteral("0"));
    EXPECT_FALSE(wizard.CreateScaleFromControls());
    EXPECT_EQ(count(), before + made.size());
    EXPECT_EQ(prompts->messageCount(), 1);
}

// --- Symbol wizard ---

TEST_F(WizardsTest, SymbolFontRecordFollowsHeightAndStyle) {
    // Bit 0 of the style makes the font heavy and bit 1 makes it italic, so 3 is both.
    struct Case {
        uint8_t style;
        int32_t weight;
        uint8_t italic;
    };
    for (const Case& c : {Case{0, 100, 0}, Case{1, 900, 0}, Case{2, 100, 1}, Case{3, 900, 1}}) {
        const platform::LogFont f = ui::symbolFontRecord(100.0, 10.0, c.style, QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(f.height, 10);
        EXPECT_EQ(f.weight, c.weight);
        EXPECT_EQ(f.italic, c.italic);
        // These three values must stay the same whatever the style is.
        EXPECT_EQ(f.charSet, 128);
        EXPECT_EQ(f.outPrecision, 7);
        EXPECT_EQ(f.quality, 2);
    }
    // The code is the list row plus 33. Row -1, which a Qt list reports when nothing is chosen,
    // therefore gives 32, the space.
    EXPECT_EQ(ui::symbolCode(-1), 32);
    EXPECT_EQ(ui::symbolCode(0), 33);
}

TEST_F(WizardsTest, SymbolBlockStandsWithItsTopLeftCornerOnThePlateCentre) {
    DefaultObject->ReferenceX = 123; // the defaults' anchor must not carry the block away
    DefaultObject->ReferenceY = 456;
    const size_t before = count();
    // 0x41 is "A". A height of 10 at 100 units each makes the block 1000 high, from the centre at
    // y 4000 down to 5000.
    TQVObject* block = ui::CreateSymbolBlock(0x41, QStringLiteral("DejaVu Sans"), 100.0, 10.0);
    ASSERT_NE(block, nullptr);
    const std::vector<TQVObject*> made = added(before);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], block);
    EXPECT_EQ(block->Kind, qokTextBlock);
    EXPECT_EQ(block->BoxLeft, 5000);
    EXPECT_EQ(block->BoxTop, 4000);
    EXPECT_EQ(block->BoxBottom, 5000);
    // The width depends on the installed font, so the test checks that there is one and that the
    // right edge agrees with it.
    EXPECT_GT(block->Width, 0);
    EXPECT_EQ(block->BoxRight, 5000 + block->Width);
    EXPECT_EQ(block->Part->FontHeight, 1000);
    EXPECT_TRUE(block->FlagSet & TextFlag);
    EXPECT_EQ(block->Part->Lines, QStringList{QStringLiteral("A")});
    EXPECT_EQ(block->GroupIndex, 0);
    const TQVObject* ch = made[1];
    EXPECT_EQ(ch->Kind, qokCharacter);
    EXPECT_EQ(ch->GroupId, block->GroupId);
    EXPECT_EQ(ch->GroupIndex, 1);
    EXPECT_EQ(ch->BoxLeft, 5000);
    EXPECT_EQ(ch->Part->Lines, block->Part->Lines);
    EXPECT_TRUE(block->Selected && ch->Selected);
    // A height of zero returns null before anything is added, which the unchanged count confirms.
    EXPECT_EQ(ui::CreateSymbolBlock(0x41, QStringLiteral("DejaVu Sans"), 100.0, 0.0), nullptr);
    EXPECT_EQ(count(), before + 2);
}

TEST_F(WizardsTest, SymbolWizardListsCodes33To255AndRefusesAHeightThatIsNoNumber) {
    TSymbolWizWin wizard;
    // Codes 33 to 255 make 255 - 33 + 1 = 223 rows, so row 222 holds code 255.
    ASSERT_EQ(wizard.SymbolListBox->count(), 223);
    EXPECT_EQ(wizard.SymbolListBox->item(0)->text(), QStringLiteral("!"));
    EXPECT_EQ(wizard.SymbolListBox->item(222)->text(), QString(QChar(255)));
    wizard.FormShow();
    wizard.HeightEdit->setText(QStringLiteral("zehn"));
    const size_t before = count();
    EXPECT_FALSE(wizard.CreateButtonClick());
    EXPECT_EQ(count(), before);
    EXPECT_EQ(prompts->messageCount(), 1);
}

} // namespace

namespace {

// QV_SCREENSHOT_DIR=<folder> keeps pictures of every page of the three wizards.
TEST_F(WizardsTest, Screenshots) {
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    // Without the variable the test is reported as skipped, not as passed.
    if (dir.isEmpty()) GTEST_SKIP() << "QV_SCREENSHOT_DIR not set";
    TDrillWizard drill;
    drill.Prepare();
    drill.show();
    for (int page = 0; page < 2; ++page) {
        drill.ShowPage(page);
        // save returns false when the picture can't be written. It doesn't create folders, so the
        // one named must already exist.
        EXPECT_TRUE(drill.grab().save(dir + QStringLiteral("/drill%1.png").arg(page)));
    }
    TScalWizWin scale;
    scale.show();
    for (int page = 0; page < 4; ++page) {
        // The picture is taken before the click, so page 0 is included and the last click follows
        // the last picture.
        EXPECT_TRUE(scale.grab().save(dir + QStringLiteral("/scale%1.png").arg(page)));
        scale.NextButtonClick();
    }
    TSymbolWizWin symbol;
    symbol.show();
    EXPECT_TRUE(symbol.grab().save(dir + QStringLiteral("/symbol.png")));
}

} // namespace
