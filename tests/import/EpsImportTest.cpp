/*
 * Checks the import of PostScript drawings, first step by step and then as a whole. Hand-made
 * records go through the protocol parser, the object builder and the echo text, while the later
 * tests write small files and hand them to ImportEpsFile. Records hold millimetres with y growing
 * upward; the built polylines hold hundredths of a millimetre with y growing downward from the
 * top. Imports append to the shared CurrentJob, so a test notes Count() beforehand and looks only
 * at what follows.
 */
#include "import/EpsImport.h"

#include <QFile>

#include "platform/ProgressService.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

using import::TEpsRecord;
using P = std::vector<TPolyPoint>;

TEpsRecord moveTo(double x, double y) {
    return {import::EpsMove, x, y};
}
// A line keeps its end point in the last pair, where a curve has its end point too; a move uses
// the first pair.
TEpsRecord lineTo(double x, double y) {
    return {import::EpsLine, 0, 0, 0, 0, x, y};
}

class EpsImportTest : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        CurrentJob->PlateObject()->Width = 20000;
        CurrentJob->PlateObject()->Height = 10000;
    }
    // Pass the Count() taken before an import to get just the polylines it appended, in job order.
    // Other kinds are skipped, so a check that nothing was added must compare Count() instead.
    std::vector<TQVObject*> lines(int from) const {
        std::vector<TQVObject*> found;
        for (int i = from; i < CurrentJob->Count(); ++i)
            if (CurrentJob->Items(i)->Kind == qokPolyline) found.push_back(CurrentJob->Items(i));
        return found;
    }
    QString file(const QString& name, const QByteArray& bytes) const {
        return testsupport::writeTestFile(folder_, name, bytes);
    }
    QString folder_ = testsupport::makeTempFolder();
    testsupport::ScriptedPrompts prompts_;
};

// Six marked lines give five records. Text without the @QV mark is ignored, Z turns into a line
// back to the last move at (1.5, 2), and the L line without numbers yields no record but does not
// stop the parser. Exponents are read too: 1.0e-02 is 0.01.
TEST(EpsProtocolTest, OurLinesBecomeRecordsAndClosepathDrawsBack) {
    const QByteArray output = "GPL Ghostscript says hello\n"
                              "@QV M 1.5 2\n"
                              "@QV L 3 4.25\n"
                              "@QV C 1 2 3 4 5 6\n"
                              "@QV Z\n"
                              "@QV L x y\n"
                              "@QV M 1.0e-02 -7\n";
    const std::vector<TEpsRecord> expected{moveTo(1.5, 2),
                                           lineTo(3, 4.25),
                                           {import::EpsCurve, 1, 2, 3, 4, 5, 6},
                                           lineTo(1.5, 2),
                                           moveTo(0.01, -7)};
    EXPECT_EQ(import::parseEpsProtocol(output), expected);
}

TEST(EpsProtocolTest, TheUsersFileComesAfterDashFAndSafer) {
    const QStringList args = import::ghostscriptArguments(QStringLiteral("-x.eps"));
    EXPECT_TRUE(args.contains(QStringLiteral("-dSAFER")));
    EXPECT_FALSE(args.contains(QStringLiteral("-dNOSAFER")));
    ASSERT_GE(args.size(), 2);
    EXPECT_EQ(args[args.size() - 2], QStringLiteral("-f"));
    EXPECT_EQ(args.back(), QStringLiteral("-x.eps"));
}

TEST_F(EpsImportTest, EveryMoveStartsAnObjectFlippedAboutTheTop) {
    struct Case {
        const char* what;
        std::vector<TEpsRecord> records;
        // Expected points are x, y and a third number that is 0 at the starting move and 1 at a
        // line's end.
        std::vector<P> objects;
    } cases[] = {
        {"two strokes, y flipped about the top at 20 mm",
         {moveTo(0, 0), lineTo(10, 20), moveTo(5, 5), lineTo(5, 10)},
         {P{{0, 2000, 0}, {1000, 0, 1}}, P{{500, 1500, 0}, {500, 1000, 1}}}},
        {"all below 0: flipped about 0", {moveTo(0, -1), lineTo(2, -3)}, {P{{0, 100, 0}, {200, 300, 1}}}},
        {"two moves in a row leave a lone move point",
         {moveTo(0, 0), moveTo(1, 0), lineTo(2, 0)},
         {P{{0, 0, 0}}, P{{100, 0, 0}, {200, 0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one job, so the start index is taken again for each of them. The top is
        // found over all records of a case: with a top of 20 mm, y = 5 in the second stroke
        // becomes (20 - 5) * 100 = 1500.
        const int before = CurrentJob->Count();
        const import::EpsBuildResult built = import::buildEpsObjects(c.records);
        const std::vector<TQVObject*> made = lines(before);
        // Must stop the test on a mismatch, because the loop below indexes c.objects by the number
        // of objects made.
        ASSERT_EQ(made.size(), c.objects.size());
        EXPECT_EQ(built.objects, int(c.objects.size()));
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->Points, c.objects[i]);
            EXPECT_EQ(made[i]->GroupId, built.groupId);
        }
        EXPECT_NE(built.groupId, 0);
    }
}

TEST_F(EpsImportTest, CurvesEndOnTheirEndPointAndCountForTheTop) {
    // A hump from (0, 0) to (10, 0) rising to 7.5 mm: the top lies on the curve, not at a record.
    const std::vector<TEpsRecord> records{moveTo(0, 0), {import::EpsCurve, 0, 10, 10, 10, 10, 0}};
    EXPECT_DOUBLE_EQ(import::epsTopY(records), 7.5);
    const int before = CurrentJob->Count();
    import::buildEpsObjects(records);
    const std::vector<TQVObject*> made = lines(before);
    ASSERT_EQ(made.size(), 1u);
    const P& points = made[0]->Points;
    ASSERT_GT(points.size(), 10u);
    EXPECT_EQ(points.front(), (TPolyPoint{0, 750, 0}));
    EXPECT_EQ(points.back(), (TPolyPoint{1000, 750, 1}));
    int32_t highest = INT32_MAX;
    for (size_t i = 1; i < points.size(); ++i) {
        highest = std::min(highest, points[i].Y);
        const double dx = points[i].X - points[i - 1].X, dy = points[i].Y - points[i - 1].Y;
        // The last step is exempt: the end point is fixed and may fall close to the point before
        // it. 80 is a squared distance, so other neighbours lie more than about 8.9 units, or
        // 0.089 mm, apart.
        if (i + 1 < points.size()) {
            EXPECT_GT(dx * dx + dy * dy, 80.0); // no crowded points
        }
    }
    EXPECT_LE(highest, 10); // the hump reaches the top
}

TEST_F(EpsImportTest, EchoNamesTheTypeAndFourteenValues) {
    // German numbers use a decimal comma, which is also the separator between fields. So
    // "1,50,-2,00" is two values, and the twelve zeros after them make fourteen although a record
    // carries only six.
    testsupport::LocaleScope german{QLocale(QLocale::German)};
    EXPECT_EQ(import::echoEpsRecord(moveTo(1.5, -2)),
              QStringLiteral("Move,0,0,0,1,50,-2,00") + QStringLiteral(",0,00").repeated(12));
    EXPECT_TRUE(import::echoEpsRecord({import::EpsCurve}).startsWith(QStringLiteral("Spline,0,0,0,")));
}

TEST_F(EpsImportTest, GhostscriptReadsTheDrawing) {
    // A triangle closed by closepath, and a stroked line drawn at twice the scale.
    const QString path = file(QStringLiteral("drawing.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n"
                                                             "%%BoundingBox: 0 0 100 100\n"
                                                             "newpath 0 0 moveto 72 0 lineto 72 72 lineto "
                                                             "closepath fill\n"
                                                             "2 2 scale 0 9 moveto 36 9 lineto stroke\n"
                                                             "showpage\n");
    const int before = CurrentJob->Count();
    const import::EpsImportResult result = import::ImportEpsFile(path);
    ASSERT_EQ(result.outcome, import::EpsOutcome::Done) << prompts_->lastMessage().toStdString();
    EXPECT_EQ(prompts_->messageCount(), 0);
    const std::vector<TQVObject*> made = lines(before);
    ASSERT_EQ(made.size(), 2u);
    // 72 points are one inch; the top is the triangle's tip at 25.4 mm.
    EXPECT_EQ(made[0]->Points, (P{{0, 2540, 0}, {2540, 2540, 1}, {2540, 0, 1}, {0, 2540, 1}}));
    // The scale counts: 9 units drawn at twice the size are 18 points, or 6.35 mm, above the base
    // line. In x, 36 units become 72 points, the full 25.4 mm.
    EXPECT_EQ(made[1]->Points, (P{{0, 2540 - 635, 0}, {2540, 2540 - 635, 1}}));
    EXPECT_EQ(made[0]->GroupId, made[1]->GroupId);
    // The triangle gives a move, two lines and the closing line, the stroke a move and a line.
    // Entry 3 is therefore the closepath, echoed as an ordinary line.
    ASSERT_EQ(result.protocol.size(), 6);
    EXPECT_TRUE(result.protocol[0].startsWith(QStringLiteral("Move,")));
    EXPECT_TRUE(result.protocol[3].startsWith(QStringLiteral("Line,")));
}

TEST_F(EpsImportTest, FailuresAddNothingAndSaySo) {
    struct Case {
        const char* what;
        QByteArray content;
        import::EpsOutcome outcome;
    } cases[] = {
        {"not PostScript", "GIF89a", import::EpsOutcome::NotEps},
        {"a PostScript error", "%!PS-Adobe-3.0 EPSF-3.0\n0 0 moveto nosuchoperator\n",
         import::EpsOutcome::Failed},
        {"reading a file outside is refused", "%!PS\n(/etc/hostname) (r) file pop\n",
         import::EpsOutcome::Failed},
        {"no path painted", "%!PS-Adobe-3.0 EPSF-3.0\n0 0 moveto 10 10 lineto newpath showpage\n",
         import::EpsOutcome::Empty},
    };
    // Each case overwrites the same bad.eps, and the prompts are cleared first so that the count
    // of one message belongs to this case alone. In the last case newpath drops the path before
    // anything paints it, so the run succeeds but has nothing to import.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts_->clear();
        const int before = CurrentJob->Count();
        const QString path = file(QStringLiteral("bad.eps"), c.content);
        EXPECT_EQ(import::ImportEpsFile(path).outcome, c.outcome);
        EXPECT_EQ(CurrentJob->Count(), before);
        EXPECT_EQ(prompts_->messageCount(), 1);
        EXPECT_TRUE(prompts_->lastMessage().contains(path));
    }
}

// Says yes the first time the import asks, so a run stops at its first check for cancelling.
class CancelAtOnce : public platform::ProgressService {
  public:
    bool cancelled() const override { return true; }
};

// The file loops for ever, so the first two runs can end only by being stopped. Cancelling is
// silent, while the time limit and the program that cannot start each give a message; the counts
// add up to 2 because the prompts are not cleared in between.
TEST_F(EpsImportTest, CancelAndAMissingProgramAddNothing) {
    const QString path = file(QStringLiteral("loop.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n{ } loop\n");
    const int before = CurrentJob->Count();
    CancelAtOnce cancel;
    EXPECT_EQ(import::ImportEpsFile(path, &cancel).outcome, import::EpsOutcome::Cancelled);
    EXPECT_EQ(prompts_->messageCount(), 0);
    // An endless file meets the time limit.
    EXPECT_EQ(import::ImportEpsFile(path, nullptr, 300).outcome, import::EpsOutcome::TimedOut);
    EXPECT_EQ(prompts_->messageCount(), 1);

    import::setGhostscriptProgram(QStringLiteral("/nonexistent/gs"));
    // The program name outlives this call. An EXPECT lets the test go on after a failure, so the
    // line below that sets the name again is still reached.
    EXPECT_EQ(import::ImportEpsFile(path).outcome, import::EpsOutcome::NotStarted);
    import::setGhostscriptProgram(QString());
    EXPECT_EQ(prompts_->messageCount(), 2);
    EXPECT_EQ(CurrentJob->Count(), before);
}

} // namespace
