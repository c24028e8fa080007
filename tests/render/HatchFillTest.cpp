/*
 * Runs the hatch command on selected shapes of a model without drawing, and checks the hatch
 * lines, their place in the job, the grouping and the selection left behind. The fixture swaps in
 * a recording progress service and scripted prompts, and hatch() refreshes the selection box
 * before the command, which reads the selection. The last tests call the single steps directly:
 * collecting crossings, ordering them into a path, simplifying an outline and computing one
 * crossing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/ProgressService.h"
#include "render/HatchFill.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using Points = std::vector<TPolyPoint>;

Points rectanglePoints(int32_t l, int32_t t, int32_t r, int32_t b) {
    return {{l, t, 0}, {r, t, 1}, {r, b, 1}, {l, b, 1}, {l, t, 1}};
}

// Writes into a log owned by the fixture, since the service itself is handed over to the platform
// and is out of the test's reach from then on. The log must outlive the service.
class RecordingProgress : public platform::ProgressService {
  public:
    struct Log {
        int starts = 0, finishes = 0, lastPosition = 0, maximum = 0;
        bool cancelVisible = true;
        QString caption;
    };
    explicit RecordingProgress(Log& log) : log_(log) {}
    void start(const QString& caption, const QString&, int, int maximum, bool cancelVisible) override {
        ++log_.starts;
        log_.caption = caption;
        log_.maximum = maximum;
        log_.cancelVisible = cancelVisible;
    }
    void setPosition(int p) override { log_.lastPosition = p; }
    void finish() override { ++log_.finishes; }

  private:
    Log& log_;
};

class HatchFillTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        CurrentJob->PlateObject()->EngravingParameters.edit().ToolWidth = 100;
        // The service that was in place is kept and goes back in TearDown, before the model is
        // taken down.
        previous_ = platform::setProgressService(std::make_unique<RecordingProgress>(progress_));
    }
    void TearDown() override {
        platform::setProgressService(std::move(previous_));
        ModelFixture::TearDown();
    }

    TQVObject* addShape(const Points& points, int32_t toolWidth = 100, uint8_t kind = qokPolyline,
                        int32_t group = 0) {
        TQVObject* o = addObject(kind, group);
        o->Points = points;
        o->UpdateBoxFromPoints();
        // No walk works out the extents here, so they are copied from the box by hand.
        o->OuterLeft = o->BoxLeft, o->OuterTop = o->BoxTop, o->OuterRight = o->BoxRight,
        o->OuterBottom = o->BoxBottom;
        o->EngravingParameters.edit().ToolWidth = toolWidth;
        o->Selected = 1;
        return o;
    }

    // The main window keeps the selection box up to date; here it is taken before the command.
    static void hatch() {
        CurrentSelection->RecalcBoxQuiet();
        HatchSelectedObjects();
    }

    int selectedCount() const {
        int n = 0;
        // Index 0 is the plate, which is no candidate for the selection.
        for (int i = 1; i < CurrentJob->Count(); ++i)
            n += CurrentJob->Items(i)->Selected != 0;
        return n;
    }

    RecordingProgress::Log progress_;
    std::unique_ptr<platform::ProgressService> previous_;
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(HatchFillTest, RectangleGivesOneZigzag) {
    // 10 mm high, tool width 100, spacing 75 %: lines every 75 units, cut 75 short at both ends.
    TQVObject* rect = addShape(rectanglePoints(0, 0, 2000, 1000));
    hatch();
    ASSERT_EQ(CurrentJob->Count(), 4); // the hatch, the rectangle, the group of the hatch
    TQVObject* hatch = CurrentJob->Items(1);
    EXPECT_EQ(CurrentJob->Items(2), rect);
    EXPECT_EQ(hatch->Kind, qokPolyline);
    // Lines at y = 75, 150 and so on to 975 make 13, with two points each. Odd lines run to the
    // right, so the 13th ends at x 1925.
    ASSERT_EQ(hatch->PointCount(), 26);
    EXPECT_EQ(hatch->Points[0], TPolyPoint(75, 75, 0));
    EXPECT_EQ(hatch->Points[1], TPolyPoint(1925, 75, 1));
    EXPECT_EQ(hatch->Points[2], TPolyPoint(1925, 150, 1)); // drawn link: 75 <= 200
    EXPECT_EQ(hatch->Points[3], TPolyPoint(75, 150, 1));
    EXPECT_EQ(hatch->Points[25], TPolyPoint(1925, 975, 1));
    EXPECT_EQ(selectedCount(), 0);
    EXPECT_EQ(progress_.starts, 1);
    EXPECT_EQ(progress_.finishes, 1);
    EXPECT_FALSE(progress_.cancelVisible);
    EXPECT_EQ(progress_.caption, GetLanguageText(38400));
}

TEST_F(HatchFillTest, OverlappingRectanglesAreHatchedTogether) {
    addShape(rectanglePoints(0, 0, 1000, 1000));
    addShape(rectanglePoints(500, 500, 1500, 1500));
    hatch();
    // Plate, one hatch and two rectangles: a joint hatch brings no group object with it.
    ASSERT_EQ(CurrentJob->Count(), 4);
    TQVObject* hatch = CurrentJob->Items(1);
    ASSERT_EQ(hatch->Kind, qokPolyline);
    // At y = 600 the outlines cross at x 0, 500, 1000 and 1500. Taken in pairs these give 0 to 500
    // and 1000 to 1500, and the shared part from 500 to 1000 stays free.
    EXPECT_EQ(hatch->GroupId, 0);
    // Where both overlap, the area cancels out: the line at y = 600 has two segments.
    int segmentsAt600 = 0;
    for (int i = 1; i < hatch->PointCount(); ++i)
        if (hatch->Points[i].Y == 600 && hatch->Points[i - 1].Y == 600) ++segmentsAt600;
    EXPECT_EQ(segmentsAt600, 2);
    EXPECT_EQ(progress_.maximum, 2);
    EXPECT_EQ(selectedCount(), 0);
}

TEST_F(HatchFillTest, SeparateRectanglesGetOneHatchEachGrouped) {
    addShape(rectanglePoints(0, 0, 1000, 1000));
    addShape(rectanglePoints(2000, 0, 3000, 1000));
    hatch();
    ASSERT_EQ(CurrentJob->Count(), 6); // two hatches, two rectangles, the group object
    EXPECT_EQ(CurrentJob->Items(5)->Kind, qokTextBlock);
    // Each hatch stands directly before its rectangle: hatch, rectangle, hatch, rectangle at 1 to
    // 4, then the group object. The hatches share a new group, while the rectangle checked stays
    // outside it.
    TQVObject* first = CurrentJob->Items(1);
    TQVObject* second = CurrentJob->Items(3);
    EXPECT_LT(first->Points[0].X, 1000);
    EXPECT_GT(second->Points[0].X, 2000);
    EXPECT_NE(first->GroupId, 0);
    EXPECT_EQ(first->GroupId, second->GroupId);
    EXPECT_EQ(CurrentJob->Items(2)->GroupId, 0);
    EXPECT_EQ(selectedCount(), 0);
}

TEST_F(HatchFillTest, LettersOfOneTextAreHatchedOneByOne) {
    TQVObject* block = addObject(qokTextBlock, 5);
    block->FlagSet = TextFlag;
    // The boxes overlap just as in the joint case, yet as characters of one text they must give
    // two hatches; joined, their overlap would cancel out.
    addShape(rectanglePoints(0, 0, 1000, 1000), 100, qokCharacter, 5);
    addShape(rectanglePoints(500, 500, 1500, 1500), 100, qokCharacter, 5);
    hatch();
    int hatchCount = 0;
    for (int i = 1; i < CurrentJob->Count(); ++i)
        hatchCount += CurrentJob->Items(i)->Kind == qokPolyline;
    EXPECT_EQ(hatchCount, 2);
}

TEST_F(HatchFillTest, RingIsCutLeftPartsFirst) {
    Points ring = rectanglePoints(0, 0, 3000, 1000);
    const Points hole = rectanglePoints(1000, 300, 2000, 700);
    ring.insert(ring.end(), hole.begin(), hole.end());
    addShape(ring);
    hatch();
    const TQVObject* hatch = CurrentJob->Items(1);
    // Lines through the hole cross the outline four times. The first pass cuts the leftmost part of
    // every line as one zigzag; the second pass the right parts beside the hole.
    size_t lastMove = 0;
    // The second pass holds a single move, at its start, so the last pen-up point of the path is
    // where it begins.
    for (size_t i = 0; i < hatch->Points.size(); ++i)
        if (hatch->Points[i].Pen == 0) lastMove = i;
    const Points secondPass(hatch->Points.begin() + lastMove, hatch->Points.end());
    // Lines at 375, 450, 525, 600 and 675 pass through the hole, with two points each. The line at
    // y = 300 lies on the hole's edge and is not among them.
    ASSERT_EQ(secondPass.size(), 10u);
    EXPECT_EQ(secondPass.front(), TPolyPoint(2075, 375, 0));
    for (const TPolyPoint& p : secondPass) {
        EXPECT_TRUE(p.X == 2075 || p.X == 2925) << p.X;
        EXPECT_TRUE(p.Y > 300 && p.Y < 700) << p.Y;
    }
    const Points firstPass(hatch->Points.begin(), hatch->Points.begin() + lastMove);
    // The left part of a line through the hole ends 75 before it, at 1000 - 75 = 925.
    EXPECT_NE(std::find(firstPass.begin(), firstPass.end(), TPolyPoint(925, 450, 1)), firstPass.end());
}

TEST_F(HatchFillTest, UserOutlineKeepsItsPoints) {
    // The point (1000, 1) is one unit off the straight top edge. Whatever simplifying the hatch
    // needs must not reach the user's own points.
    const Points outline{{0, 0, 0}, {500, 0, 1}, {1000, 1, 1}, {1000, 1000, 1}, {0, 1000, 1}, {0, 0, 1}};
    TQVObject* shape = addShape(outline);
    hatch();
    EXPECT_EQ(shape->Points, outline);
}

TEST_F(HatchFillTest, SpacingBelowOneUnitRefusesTheCommand) {
    // Tool width 0 gives a spacing of 75 % of 0, although the plate's tool width is 100: the
    // shape's own width counts. Nothing is added and the selection stays.
    addShape(rectanglePoints(0, 0, 1000, 1000), 0);
    hatch();
    EXPECT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(38401));
    EXPECT_EQ(selectedCount(), 1);
}

TEST(HatchCrossingsTest, VertexOnTheScanLine) {
    // The line y = 75 passes through the outline at the vertex (1100, 75): one crossing there.
    const Points bulge{{0, 0, 0}, {1000, 0, 1}, {1100, 75, 1}, {1000, 150, 1}, {0, 150, 1}, {0, 0, 1}};
    Points crossings;
    render::collectHatchCrossings(bulge, 0, 100, 75, crossings);
    const Points expected{{1100, 75, 1}, {0, 75, 1}};
    EXPECT_EQ(crossings, expected);
    // A vertex where the outline only touches the line adds nothing.
    const Points diamond{{100, 0, 0}, {200, 100, 1}, {100, 200, 1}, {0, 100, 1}, {100, 0, 1}};
    crossings.clear();
    render::collectHatchCrossings(diamond, -75, -10, 75, crossings);
    EXPECT_TRUE(crossings.empty());
}

TEST(HatchCrossingsTest, ShortSegmentsAreLeftOutAndTheNextStartsWithAMove) {
    // Row 0 is long, row 1 too short for two steps, row 2 long again.
    const Points crossings{{0, 0, 1}, {1000, 0, 1}, {0, 75, 1}, {100, 75, 1}, {0, 150, 1}, {1000, 150, 1}};
    const Points path = render::orderHatchCrossings(crossings, 75, 200);
    const Points expected{{75, 0, 0}, {925, 0, 1}, {75, 150, 0}, {925, 150, 1}};
    EXPECT_EQ(path, expected);
}

TEST(SimplifyOutlineTest, DropsRepeatsAndStraightContinuations) {
    // The second (100, 0) is a repeat, and (200, 1) lies one unit off the line from (100, 0) to
    // (300, 0); both go.
    Points p{{0, 0, 0},   {100, 0, 1},   {100, 0, 1}, {200, 1, 1},
             {300, 0, 1}, {300, 300, 1}, {0, 300, 1}, {0, 0, 1}};
    SimplifyOutline(p);
    // (100, 0) follows the move point and stays.
    const Points expected{{0, 0, 0}, {100, 0, 1}, {300, 0, 1}, {300, 300, 1}, {0, 300, 1}, {0, 0, 1}};
    EXPECT_EQ(p, expected);
}

TEST(HatchCrossingXTest, RoundsTheCrossing) {
    // Halves go to the even neighbour, which is why 1.5 and 2.5 both give 2.
    EXPECT_EQ(HatchCrossingX(0, 0, 3, 2, 1), TPolyPoint(2, 1, 1)); // 1.5 -> 2
    EXPECT_EQ(HatchCrossingX(0, 0, 5, 2, 1), TPolyPoint(2, 1, 1)); // 2.5 -> 2
    EXPECT_EQ(CompareByX({1, 0, 0}, {2, 0, 0}), -1);
    // Y takes no part in the comparison: 9 and 0 at the same X count as equal.
    EXPECT_EQ(CompareByX({2, 9, 0}, {2, 0, 0}), 0);
}

} // namespace
