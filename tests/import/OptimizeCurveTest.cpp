/*
 * Checks how the strokes of a polyline are reordered to shorten the moves between them, joined
 * where a gap is within the tolerance, and closed on request. In a point, a third value of 0
 * starts a stroke and 1 draws on to the point. Two ways lead in: the dialog's logic, which looks
 * for the contour itself and reads the tolerance from its text field once formShow() has filled
 * it, and OptimizeContour(), which is handed one object and a tolerance in units. Both rewrite the
 * points in place.
 */
#include "import/OptimizeCurve.h"

#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using P = std::vector<TPolyPoint>;

class OptimizeCurveTest : public testsupport::ModelFixture {
  protected:
    TQVObject* contour(const P& points) {
        TQVObject* o = addObject(qokPolyline);
        o->Points = points;
        // startOpt() is passed no object, so the contour has to be in the job and marked before
        // the logic runs.
        o->Selected = 1;
        return o;
    }
    testsupport::ScriptedPrompts prompts_;
    // Gives the decimal comma that the expected tolerance texts, such as 0,20, contain.
    testsupport::LocaleScope locale_{QLocale(QLocale::German)};
};

TEST_F(OptimizeCurveTest, StrokesAreTakenNearestFirstAndJoinedWithinTheUnitsTolerance) {
    // From the end of the first stroke (100, 0): the third stroke starts 10 away, then the
    // second stroke's last point lies 250 away, nearer than its first.
    const P strokes{{0, 0, 0}, {100, 0, 1}, {700, 0, 0}, {450, 0, 1}, {110, 0, 0}, {200, 0, 1}};
    // The shown tolerance times the unit factor gives 20, 200 and 508 units. The gap of 10 is
    // joined in all three cases, so (110, 0) disappears; the gap of 250 is joined in the last one
    // alone. The closing point (0, 0, 1) comes from autoClose, left at its default here.
    struct Case {
        double unitFactor;
        QString shown;
        P points;
    } cases[] = {
        {100, QStringLiteral("0,20"),
         P{{0, 0, 0}, {100, 0, 1}, {200, 0, 1}, {450, 0, 0}, {700, 0, 1}, {0, 0, 1}}},
        {1000, QStringLiteral("0,20"),
         P{{0, 0, 0}, {100, 0, 1}, {200, 0, 1}, {450, 0, 0}, {700, 0, 1}, {0, 0, 1}}},
        // 0.2 inch is 508 units: the reversed stroke is drawn on from the previous one.
        {2540, QStringLiteral("0,200"), P{{0, 0, 0}, {100, 0, 1}, {200, 0, 1}, {700, 0, 1}, {0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitFactor);
        CurrentJob->UnitFactor = c.unitFactor;
        TQVObject* o = contour(strokes);
        import::OptimizeCurveLogic logic;
        logic.formShow();
        EXPECT_EQ(logic.toleranceEdit.text(), c.shown);
        EXPECT_EQ(logic.startOpt(), import::OptimizeOutcome::Done);
        EXPECT_EQ(o->Points, c.points);
        // The contour goes before the next case adds its own, so that startOpt() has a single one
        // to find.
        CurrentJob->DeleteObject(CurrentJob->IndexOf(o));
    }
}

TEST_F(OptimizeCurveTest, TiesClosingAndSingleStrokes) {
    // In the second case both free strokes start 300 away from (100, 0). In the last, (105, 0)
    // lies 5 away, within the 20 units, so the start is merged and no point is left to draw.
    struct Case {
        const char* what;
        P before;
        bool autoClose;
        P after;
    } cases[] = {
        // (300, 0) is the first point of one stroke and the last of another, both 200 away.
        {"a last point wins over a first point",
         P{{0, 0, 0}, {100, 0, 1}, {300, 0, 0}, {400, 0, 1}, {350, 50, 0}, {300, 0, 1}}, false,
         // From (350, 50) both ends of the other stroke lie 71 away: entered at its last point again.
         P{{0, 0, 0}, {100, 0, 1}, {300, 0, 0}, {350, 50, 1}, {400, 0, 0}, {300, 0, 1}}},
        {"the earlier of two equal strokes wins",
         P{{0, 0, 0}, {100, 0, 1}, {100, 300, 0}, {100, 400, 1}, {100, -300, 0}, {100, -400, 1}}, false,
         P{{0, 0, 0}, {100, 0, 1}, {100, 300, 0}, {100, 400, 1}, {100, -300, 0}, {100, -400, 1}}},
        {"one stroke keeps its order and is closed", P{{0, 0, 1}, {100, 0, 1}, {100, 100, 1}}, true,
         P{{0, 0, 1}, {100, 0, 1}, {100, 100, 1}, {0, 0, 1}}},
        {"a closed contour gains no point", P{{0, 0, 0}, {100, 0, 1}, {0, 0, 1}}, true,
         P{{0, 0, 0}, {100, 0, 1}, {0, 0, 1}}},
        {"a joined stroke of one point adds nothing", P{{0, 0, 0}, {100, 0, 1}, {105, 0, 0}}, false,
         P{{0, 0, 0}, {100, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQVObject o;
        o.Kind = qokPolyline;
        o.Points = c.before;
        EXPECT_TRUE(import::OptimizeContour(o, 20, c.autoClose));
        EXPECT_EQ(o.Points, c.after);
    }
}

TEST_F(OptimizeCurveTest, TurnedContourKeepsItsStoredPoints) {
    // From (100, 0) the third stroke starts 100 away, the second ends 800 away. From (300, 0) the
    // second stroke is then entered at its last point, (900, 0), and so runs backwards.
    TQVObject* o = contour({{0, 0, 0}, {100, 0, 1}, {1000, 0, 0}, {900, 0, 1}, {200, 0, 0}, {300, 0, 1}});
    o->Rotation = 900;
    o->BoxRight = 1000;
    o->UpdateAnchor();
    import::OptimizeCurveLogic logic;
    logic.autoClose = false;
    logic.formShow();
    ASSERT_EQ(logic.startOpt(), import::OptimizeOutcome::Done);
    // Ordered as placed, stored as they were: the turn applies once when drawn.
    EXPECT_EQ(o->Points, (P{{0, 0, 0}, {100, 0, 1}, {200, 0, 0}, {300, 0, 1}, {900, 0, 0}, {1000, 0, 1}}));
}

TEST_F(OptimizeCurveTest, RefusedToleranceOrNoContourChangesNothing) {
    import::OptimizeCurveLogic logic;
    // Without a contour the answer is NoObject, although formShow() has not filled the tolerance
    // yet.
    EXPECT_EQ(logic.startOpt(), import::OptimizeOutcome::NoObject);
    // A run with a valid tolerance would enter the second stroke at (110, 0) and reverse it, so
    // unchanged points prove that nothing ran.
    const P points{{0, 0, 0}, {100, 0, 1}, {500, 0, 0}, {110, 0, 1}};
    TQVObject* o = contour(points);
    for (const char* bad : {"abc", "", "-1"}) {
        SCOPED_TRACE(bad);
        prompts_->clear();
        logic.toleranceEdit.setText(QString::fromLatin1(bad));
        EXPECT_EQ(logic.startOpt(), import::OptimizeOutcome::BadTolerance);
        EXPECT_EQ(o->Points, points);
        EXPECT_EQ(prompts_->messageCount(), 1);
    }
    o->Points.clear();
    // Puts a valid tolerance back in place of the "-1", so that the refusal can only come from the
    // contour without points.
    logic.formShow();
    EXPECT_EQ(logic.startOpt(), import::OptimizeOutcome::NoObject);
}

} // namespace
