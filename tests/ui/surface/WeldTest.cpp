/*
 * Builds small shapes in the current job, welds the selected ones and checks which objects and
 * outlines are left. Each weld test follows one path: square() adds selected shapes to CurrentJob,
 * WeldSelected works on the whole job, and the result is read back from index 1, as index 0 is
 * taken by an entry the tests do not add. The last three tests call the geometry helpers directly
 * with fixed points. Outlines are compared as sets of corners, so the checks do not depend on
 * where an outline starts or which way it runs.
 */
#include "ui/surface/Weld.h"

#include <set>

#include "language/LanguageText.h"
#include "model/MarkObj.h"
#include "platform/ProgressService.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using Corners = std::set<std::pair<int32_t, int32_t>>;

// Turns progress calls into lines of text, so that a test can compare their order and values in
// one go. The list belongs to the caller and is held by reference, so it must outlive the service
// and can still be read after the service has been replaced.
struct ProgressLog : platform::ProgressService {
    explicit ProgressLog(QStringList& log) : log_(log) {}
    void start(const QString& caption, const QString&, int minimum, int maximum, bool cancel) override {
        // The second text is left out of the entry. The cancel flag is written as a number, so a
        // start without cancel from 1 to 3 ends in "1..3 0".
        log_ << QStringLiteral("start %1 %2..%3 %4").arg(caption).arg(minimum).arg(maximum).arg(cancel);
    }
    void setPosition(int position) override { log_ << QStringLiteral("at %1").arg(position); }
    void finish() override { log_ << QStringLiteral("finish"); }
    QStringList& log_;
};

class WeldTest : public testsupport::ModelFixture {
  protected:
    // A closed square outline, selected.
    static TQVObject* square(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b) {
        // The object already belongs to the job when it is returned; callers use the pointer only
        // to adjust or check it.
        TQVObject* o = addObject(kind);
        o->BoxLeft = o->OuterLeft = l;
        o->BoxTop = o->OuterTop = t;
        o->BoxRight = o->OuterRight = r;
        o->BoxBottom = o->OuterBottom = b;
        // Pen 0 begins an outline and pen 1 draws to the point. The first corner comes again as a
        // fifth point, so the closing side is a drawn segment too.
        o->AddPoint(l, t, 0);
        o->AddPoint(r, t, 1);
        o->AddPoint(r, b, 1);
        o->AddPoint(l, b, 1);
        o->AddPoint(l, t, 1);
        o->Selected = 1;
        return o;
    }
    static Corners places(const TQVObject& o) {
        // The set drops the order and the repeated closing point, so a closed square gives four
        // places. An extra point in the middle of a side would still show up as a further place.
        Corners result;
        for (const TPolyPoint& p : o.Points)
            result.insert({p.X, p.Y});
        return result;
    }
    static int parts(const TQVObject& o) {
        // Each point with pen 0 starts a new part, so the number of such points is the number of
        // separate outlines.
        int n = 0;
        for (const TPolyPoint& p : o.Points)
            n += p.Pen == 0;
        return n;
    }
    // Every drawn segment lies on a side of the box (l, t)-(r, b).
    static bool onlyOuterSegments(const TQVObject& o, int32_t l, int32_t t, int32_t r, int32_t b) {
        // GetPoint counts from 1, so the first segment runs from point 1 to point 2.
        for (int i = 2; i <= o.PointCount(); ++i) {
            const TPolyPoint& p = o.GetPoint(i - 1);
            const TPolyPoint& q = o.GetPoint(i);
            // A point with pen 0 is reached without drawing, so the step between two parts is no
            // segment.
            if (q.Pen == 0) continue;
            // With the box (0, 0)-(200, 100), a segment from (100, 0) to (100, 100) fails both
            // tests, while the top side may be split at (100, 0) and still pass.
            const bool vertical = p.X == q.X && (p.X == l || p.X == r);
            const bool horizontal = p.Y == q.Y && (p.Y == t || p.Y == b);
            if (!vertical && !horizontal) return false;
        }
        return true;
    }

    testsupport::ScriptedPrompts prompts;
};

TEST_F(WeldTest, TwoOverlappingSquaresBecomeTheirOutline) {
    // The default differs from the value given to both shapes, otherwise the last check could not
    // tell the sources apart.
    DefaultObject->EngravingType = 3;
    square(qokRectangle, 0, 0, 100, 100)->EngravingType = 1;
    square(qokPolyline, 50, 50, 150, 150)->EngravingType = 1;
    EXPECT_TRUE(WeldSelected());
    // One entry is the job's index 0, the other the single outline that replaced both squares.
    ASSERT_EQ(CurrentJob->Count(), 2);
    const TQVObject& o = *CurrentJob->Items(1);
    EXPECT_EQ(o.Kind, qokPolyline);
    EXPECT_TRUE(o.Selected);
    // The squares share the area from 50 to 100 on both axes. Their sides cross at (100, 50) and
    // (50, 100), which become corners, while (100, 100) and (50, 50) lie inside the other square
    // and disappear.
    EXPECT_EQ(places(o),
              (Corners{{0, 0}, {100, 0}, {100, 50}, {150, 50}, {150, 150}, {50, 150}, {50, 100}, {0, 100}}));
    EXPECT_EQ(parts(o), 1);
    // The outline must end where it began, as the input squares do.
    EXPECT_EQ(o.GetPoint(o.PointCount()).X, o.GetPoint(1).X);
    EXPECT_EQ(o.GetPoint(o.PointCount()).Y, o.GetPoint(1).Y);
    // The box has to span both shapes: the left side comes from the first square, the bottom from
    // the second.
    EXPECT_EQ(o.BoxLeft, 0);
    EXPECT_EQ(o.OuterBottom, 150);
    // Its engraving settings come from the defaults, not from the two shapes.
    EXPECT_EQ(o.EngravingType, 3);
}

TEST_F(WeldTest, ASquareInsideAnotherVanishes) {
    square(qokRectangle, 0, 0, 100, 100);
    square(qokRectangle, 25, 25, 75, 75);
    EXPECT_TRUE(WeldSelected());
    ASSERT_EQ(CurrentJob->Count(), 2);
    const TQVObject& o = *CurrentJob->Items(1);
    EXPECT_EQ(places(o), (Corners{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    // A single part shows that the inner square has not been kept as a hole.
    EXPECT_EQ(parts(o), 1);
}

TEST_F(WeldTest, SquaresTouchingAtACornerKeepBothOutlines) {
    square(qokRectangle, 0, 0, 100, 100);
    square(qokRectangle, 100, 100, 200, 200);
    EXPECT_TRUE(WeldSelected());
    ASSERT_EQ(CurrentJob->Count(), 2);
    const TQVObject& o = *CurrentJob->Items(1);
    // Two squares have eight corners, but (100, 100) belongs to both, so the set holds seven. The
    // number of parts is left open here.
    EXPECT_EQ(places(o),
              (Corners{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {200, 100}, {200, 200}, {100, 200}}));
}

TEST_F(WeldTest, SquaresSharingAnEdgeLoseIt) {
    square(qokRectangle, 0, 0, 100, 100);
    square(qokRectangle, 100, 0, 200, 100);
    EXPECT_TRUE(WeldSelected());
    ASSERT_EQ(CurrentJob->Count(), 2);
    const TQVObject& o = *CurrentJob->Items(1);
    // The common side at x = 100 must be gone. Whether points remain at (100, 0) and (100, 100) is
    // left open, which is why segments are checked instead of places.
    EXPECT_TRUE(onlyOuterSegments(o, 0, 0, 200, 100));
    EXPECT_EQ(o.BoxRight, 200);
}

TEST_F(WeldTest, ThreeOverlappingShapesEndAsOne) {
    // The first and third squares do not meet, as one ends at 100 and the other begins at 120.
    // Only the middle one, from 50 to 150, joins them, so the weld has to go on with its own
    // intermediate result.
    square(qokRectangle, 0, 0, 100, 100);
    square(qokRectangle, 50, 20, 150, 80);
    square(qokRectangle, 120, 0, 220, 100);
    QStringList log;
    auto previous = platform::setProgressService(std::make_unique<ProgressLog>(log));
    EXPECT_TRUE(WeldSelected());
    // The former service goes back before the first ASSERT, since a failing ASSERT leaves the test
    // at once and would otherwise leave a service behind that refers to the local list.
    platform::setProgressService(std::move(previous));
    ASSERT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(CurrentJob->Items(1)->BoxRight, 220);
    // The range covers the three shapes, but the first position reported is 2, and finish comes
    // once at the end.
    EXPECT_EQ(log, (QStringList{QStringLiteral("start %1 1..3 0").arg(GetLanguageText(41324)), "at 2", "at 3",
                                "finish"}));
}

TEST_F(WeldTest, WhatDoesNotOverlapOrTakePartStays) {
    square(qokRectangle, 0, 0, 100, 100);
    square(qokRectangle, 300, 0, 400, 100);
    // The drill hole lies inside the first square, where a shape taking part would vanish.
    TQVObject* drill = square(qokDrillHole, 50, 50, 60, 60);
    TQVObject* flat = square(qokPolyline, 10, 10, 20, 20);
    // Two points enclose no area. This object also lies inside the first square and must survive
    // all the same.
    flat->Points.resize(2);
    EXPECT_TRUE(WeldSelected());
    // Four objects were added and none is lost; the fifth is the entry at index 0.
    EXPECT_EQ(CurrentJob->Count(), 5);
    EXPECT_TRUE(drill->Selected);
}

TEST_F(WeldTest, OnlyFixedTextBlocksGiveWayToTheirLetters) {
    // The job gets seven objects in this order: the fixed text with two letters, the barcode with
    // two bars, and the variable text. Both pairs of characters overlap, so the barcode's would
    // merge as well if it were treated like the fixed text.
    TQVObject* text = addObject(qokTextBlock, 1);
    text->FlagSet = TextFlag;
    text->Selected = 1;
    square(qokCharacter, 0, 0, 100, 100)->GroupId = 1;
    square(qokCharacter, 50, 0, 150, 100)->GroupId = 1;
    TQVObject* barcode = addObject(qokTextBlock, 2);
    barcode->FlagSet = TextFlag;
    barcode->Part.edit().FontKind = 2;
    barcode->Selected = 1;
    TQVObject* bar = square(qokCharacter, 1000, 0, 1100, 100);
    bar->GroupId = 2;
    TQVObject* bar2 = square(qokCharacter, 1050, 0, 1150, 100);
    bar2->GroupId = 2;
    TQVObject* variable = addObject(qokTextBlock, 3);
    variable->FlagSet = VariableTextFlag;
    variable->Selected = 1;
    // The characters got their group ids after they had been added to the job, so the job has to
    // be told before the weld runs.
    CurrentJob->GroupKeysChanged();

    EXPECT_TRUE(WeldSelected());
    // The letters of the fixed text are one outline; the barcode and the variable text stay whole.
    ASSERT_EQ(CurrentJob->Count(), 6);
    EXPECT_EQ(CurrentJob->Items(1)->Kind, qokPolyline);
    EXPECT_EQ(CurrentJob->Items(1)->BoxRight, 150);
    // The outline stands at index 1 in place of the fixed text and its two letters, so the barcode
    // moves from 4 to 2 and the variable text from 7 to 5.
    EXPECT_EQ(CurrentJob->IndexOf(barcode), 2);
    EXPECT_EQ(CurrentJob->IndexOf(variable), 5);
    // Blocks left whole lose their selection, unlike the drill hole in the test before.
    EXPECT_FALSE(barcode->Selected || bar->Selected || bar2->Selected || variable->Selected);
    // The bar still has the five points of its square, although it overlaps its neighbour between
    // 1050 and 1100.
    EXPECT_EQ(bar->PointCount(), 5);
}

TEST_F(WeldTest, SegmentIntersectionCases) {
    // Result 0 means no common point, 1 a single crossing and 2 an overlap along one line. A
    // negative x in the table means that the point is not compared, as for the two overlapping
    // vertical segments.
    struct Case {
        QPoint p1, p2, q1, q2;
        int result;
        double x, y;
    } cases[] = {
        {{0, 0}, {100, 100}, {0, 100}, {100, 0}, 1, 50, 50},  // crossing
        {{0, 0}, {100, 0}, {50, -10}, {50, 10}, 1, 50, 0},    // Q vertical
        {{50, -10}, {50, 10}, {0, 0}, {100, 0}, 1, 50, 0},    // P vertical
        {{0, 0}, {100, 0}, {200, -10}, {200, 10}, 0, -1, -1}, // apart
        {{0, 0}, {100, 0}, {50, 0}, {150, 0}, 2, 150, 0},     // collinear: Q2
        {{0, 0}, {100, 0}, {0, 10}, {100, 10}, 0, -1, -1},    // parallel
        {{0, 0}, {0, 100}, {0, 50}, {0, 150}, 2, -1, -1},     // both vertical, overlapping
        {{0, 0}, {100, 100}, {200, 0}, {300, 100 + 100}, 0, -1, -1},
    };
    for (const Case& c : cases) {
        double x = -1, y = -1;
        EXPECT_EQ(SegmentIntersection(c.p1, c.p2, c.q1, c.q2, x, y), c.result);
        if (c.x >= 0) {
            // In the collinear case the point is the end of Q, (150, 0), although P ends at 100.
            EXPECT_DOUBLE_EQ(x, c.x);
            EXPECT_DOUBLE_EQ(y, c.y);
        }
    }
}

TEST_F(WeldTest, RaysThroughVerticesCountPeaksTwiceAndPassingThrough) {
    // A diamond: the ray from left of its top vertex touches a peak.
    TQVObject* diamond = addObject(qokPolyline);
    for (auto [x, y, pen] : {std::tuple{50, 0, 0}, {100, 50, 1}, {50, 100, 1}, {0, 50, 1}, {50, 0, 1}})
        diamond->AddPoint(x, y, uint8_t(pen));
    // The counts show that the ray runs to the right. At y = 0 it meets only the top vertex, where
    // both sides lie below it; that counts as two and keeps the point outside.
    EXPECT_EQ(CountCrossings(-10, 0, *diamond), 2);
    EXPECT_EQ(CountCrossings(-10, 50, *diamond) % 2, 0);
    // From the centre only the right vertex (100, 50) lies ahead. Its count must be odd, which
    // marks the point as inside.
    EXPECT_EQ(CountCrossings(50, 50, *diamond) % 2, 1);
    EXPECT_EQ(CountCrossings(200, 50, *diamond), 0);

    // The ray passes a vertex where the outline goes on to the other side.
    TQVObject* zigzag = addObject(qokPolyline);
    for (auto [x, y, pen] :
         {std::tuple{0, 0, 0}, {100, 0, 1}, {80, 50, 1}, {100, 100, 1}, {0, 100, 1}, {0, 0, 1}})
        zigzag->AddPoint(x, y, uint8_t(pen));
    // Only the vertex (80, 50) lies to the right of the start. It counts three times, which is odd
    // like a plain crossing, so the point is still inside.
    EXPECT_EQ(CountCrossings(50, 50, *zigzag), 3);
}

TEST_F(WeldTest, DistancesOrderFromTheReference) {
    // The distances from (0, 0) are 5, 10 and 5, so the third point ties with the first although
    // its coordinates differ.
    const TPolyPointX near{3, 4, 1, 0}, far{6, 8, 1, 0}, same{5, 0, 0, 0};
    EXPECT_EQ(CompareWeldDistance(near, far, QPoint(0, 0)), -1);
    EXPECT_EQ(CompareWeldDistance(far, near, QPoint(0, 0)), 1);
    EXPECT_EQ(CompareWeldDistance(near, same, QPoint(0, 0)), 0);
    const TPolyPointX huge{2000000000, -2000000000, 1, 0};
    // Each axis differs by 4000000000, more than 32 bits with a sign can hold, and the sum of the
    // squares, 3.2e19, exceeds 64 bits as well. The order must still be right.
    EXPECT_EQ(CompareWeldDistance(near, huge, QPoint(-2000000000, 2000000000)), -1);
}

} // namespace
