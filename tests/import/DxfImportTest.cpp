/*
 * Feeds small DXF drawings, built as pairs of group code and value, to the reader and compares the
 * objects that appear in the job. Tests of ReadDXF set the scale and the plate height themselves;
 * those of ImportDXF go through a file and add placement, selection and messages. The fixture
 * notes how many objects the job has before a reading, and what stands from that index on counts
 * as imported, so tests delete those objects between readings. Points are compared as x, y and
 * pen, with y turned down and 0 marking a move with the pen up.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "import/DxfImport.h"
#include "language/LanguageText.h"
#include "model/MarkObj.h"
#include "model/TextBlockLayout.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/HangGuard.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"

namespace {

using Pairs = std::vector<std::pair<int, const char*>>;
using P = std::vector<TPolyPoint>;

// A DXF text of group pairs, as a writer puts them: the code right-aligned in three places.
QByteArray dxf(const Pairs& pairs) {
    // Lines end in CR LF here; other data in these tests uses a bare LF, so the reader has to take
    // both.
    QByteArray out;
    for (const auto& [code, value] : pairs)
        out += QByteArray::number(code).rightJustified(3, ' ') + "\r\n" + value + "\r\n";
    return out;
}

QByteArray entities(const Pairs& body) {
    // The closing ENDSEC matters: data that ends inside a section is reported as cut and its
    // objects are taken back.
    Pairs all{{0, "SECTION"}, {2, "ENTITIES"}};
    all.insert(all.end(), body.begin(), body.end());
    all.insert(all.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return dxf(all);
}

class DxfImportTest : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        model::TextLayoutHooks hooks;
        // Engraving characters are half as wide as they are high, so text boxes do not depend on
        // font files being present.
        hooks.engravingCharWidth = [](uint16_t, const QString&, int32_t height, double) {
            return height / 2;
        };
        // The hooks outlive the test, so the former ones are kept and put back in TearDown.
        previous_ = model::installTextLayoutHooks(hooks);
        DefaultObject->TrueType = 0;
        DefaultObject->Part.edit().FontName = QStringLiteral("Default.EF2");
        CurrentJob->PlateObject()->Width = 20000;
        CurrentJob->PlateObject()->Height = 10000;
        // Imported objects are appended, so this count is the index of the first one.
        first_ = CurrentJob->Count();
    }
    void TearDown() override {
        model::installTextLayoutHooks(previous_);
        RenderFixture::TearDown();
    }

    import::DxfImportResult read(const QByteArray& data, double factor = 100.0, int32_t plateHeight = 0) {
        import::DxfImportOptions options;
    // Plate units per drawing unit: 100 for millimetres, since the plate counts hundredths, and
    // 2540 for inches.
    options.factor = factor;
    // With a height of 0, y is only negated. A plate height lets y count up from the lower edge:
    // at 10000, a drawing's y of 5 becomes 9500.
    options.plateHeight = plateHeight;
    return import::ReadDXF(data, options);
} std::vector<TQVObject*> made() const {
    std::vector<TQVObject*> out;
    for (int i = first_; i < CurrentJob->Count(); ++i)
        out.push_back(CurrentJob->Items(i));
    return out;
}

testsupport::ScriptedPrompts prompts_;
int first_ = 0;

private:
model::TextLayoutHooks previous_;
}; // namespace

TEST_F(DxfImportTest, EntitiesBecomeOnePolylineEach) {
    // In the nested case the empty block A$E and the one-vertex polyline leave no points behind,
    // so only the line of A$C2 is drawn. Its insert at (0, 1) moves it to (1, 1) and (2, 1), which
    // gives 100, -100 and 200, -100. The closed polylines repeat their first vertex, so three
    // vertices make four points.
    struct Case {
        const char* what;
        QByteArray data;
        // A pen value of 0 starts a polyline without drawing. The SOLID's first point has pen 1
        // like the rest.
        P points;
    } cases[] = {
        {"a line, y turned down",
         entities({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "5"}}),
         {{0, 0, 0}, {1000, -500, 1}}},
        {"a closed light polyline ends at its first vertex",
         entities({{0, "LWPOLYLINE"},
                   {90, "3"},
                   {70, "1"},
                   {10, "0"},
                   {20, "0"},
                   {10, "2"},
                   {20, "0"},
                   {10, "2"},
                   {20, "1"}}),
         {{0, 0, 0}, {200, 0, 1}, {200, -100, 1}, {0, 0, 1}}},
        {"a polyline closed by its own flag, not by a vertex flag",
         entities({{0, "POLYLINE"},
                   {66, "1"},
                   {10, "0"},
                   {20, "0"},
                   {70, "1"},
                   {0, "VERTEX"},
                   {10, "1"},
                   {20, "1"},
                   {70, "1"},
                   {0, "VERTEX"},
                   {10, "3"},
                   {20, "1"},
                   {0, "SEQEND"}}),
         {{100, -100, 0}, {300, -100, 1}, {100, -100, 1}}},
        {"a vertex flag alone leaves the polyline open",
         entities({{0, "POLYLINE"},
                   {70, "0"},
                   {0, "VERTEX"},
                   {10, "1"},
                   {20, "1"},
                   {70, "1"},
                   {0, "VERTEX"},
                   {10, "3"},
                   {20, "1"},
                   {0, "SEQEND"}}),
         {{100, -100, 0}, {300, -100, 1}}},
        {"a solid drawn around its corners in the order 10, 11, 13, 12",
         entities({{0, "SOLID"},
                   {10, "0"},
                   {20, "0"},
                   {11, "1"},
                   {21, "0"},
                   {12, "0"},
                   {22, "1"},
                   {13, "1"},
                   {23, "1"}}),
         {{0, 0, 1}, {100, 0, 1}, {100, -100, 1}, {0, -100, 1}, {0, 0, 1}}},
        {"a hatch boundary is closed; its seed point is no vertex",
         entities({{0, "HATCH"},
                   {10, "0"},
                   {20, "0"},
                   {91, "1"},
                   {92, "2"},
                   {72, "0"},
                   {73, "1"},
                   {93, "3"},
                   {10, "0"},
                   {20, "0"},
                   {10, "4"},
                   {20, "0"},
                   {10, "4"},
                   {20, "2"},
                   {97, "0"},
                   {75, "1"},
                   {98, "1"},
                   {10, "9"},
                   {20, "9"}}),
         {{0, 0, 0}, {400, 0, 1}, {400, -200, 1}, {0, 0, 1}}},
        {"a one-vertex polyline draws nothing and leaves nothing before the next entity",
         entities({{0, "LWPOLYLINE"},
                   {90, "1"},
                   {70, "0"},
                   {10, "50"},
                   {20, "50"},
                   {0, "LINE"},
                   {10, "1"},
                   {20, "0"},
                   {11, "2"},
                   {21, "0"}}),
         {{100, 0, 0}, {200, 0, 1}}},
        {"neither in a block: an insert is what the block draws",
         dxf({{0, "SECTION"},   {2, "BLOCKS"},    {0, "BLOCK"},  {2, "A$E"},    {0, "ENDBLK"},
              {0, "BLOCK"},     {2, "A$C2"},      {0, "POLYLINE"}, {70, "0"},   {0, "VERTEX"},
              {10, "50"},       {20, "50"},       {0, "SEQEND"}, {0, "INSERT"}, {2, "A$E"},
              {10, "60"},       {20, "60"},       {0, "LINE"},   {10, "1"},     {20, "0"},
              {11, "2"},        {21, "0"},        {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"},
              {2, "ENTITIES"},  {0, "INSERT"},    {2, "A$E"},    {10, "3"},     {20, "3"},
              {0, "INSERT"},    {2, "A$C2"},      {10, "0"},     {20, "1"},     {0, "ENDSEC"},
              {0, "EOF"}}),
         {{100, -100, 0}, {200, -100, 1}}},
        {"a comment before the first section is skipped",
         dxf({{999, "written by hand"},
              {0, "SECTION"},
              {2, "ENTITIES"},
              {0, "LINE"},
              {10, "1"},
              {20, "0"},
              {11, "2"},
              {21, "0"},
              {0, "ENDSEC"}}),
         {{100, 0, 0}, {200, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Backwards, so that no deletion shifts the index of an object still to go.
        for (int i = CurrentJob->Count() - 1; i >= first_; --i)
            CurrentJob->DeleteObject(i);
        const import::DxfImportResult r = read(c.data);
        EXPECT_TRUE(r.read);
        // One object for each case: what draws nothing, such as a one-vertex polyline, must not
        // leave an empty object either.
        ASSERT_EQ(made().size(), 1u);
        const TQVObject& o = *made()[0];
        EXPECT_EQ(o.Kind, qokPolyline);
        EXPECT_EQ(o.Selected, 0);
        EXPECT_EQ(o.Points, c.points);
        // The box's left edge is the smallest x, wherever it stands in the point list.
        EXPECT_EQ(o.BoxLeft, std::min_element(c.points.begin(), c.points.end(), [](auto& a, auto& b) {
                                 return a.X < b.X;
                             })->X);
    }
}

TEST_F(DxfImportTest, LineBoxHoldsBothEndsAndExtminPlacesTheDrawing) {
    // The drawing's origin at $EXTMIN lands on the lower left corner of a 100 mm high plate.
    const QByteArray data = dxf({{0, "SECTION"},
                                 {2, "HEADER"},
                                 {9, "$EXTMIN"},
                                 {10, "0"},
                                 {20, "0"},
                                 {30, "0"},
                                 {9, "$EXTMAX"},
                                 {10, "10"},
                                 {20, "5"},
                                 {0, "ENDSEC"},
                                 {0, "SECTION"},
                                 {2, "ENTITIES"},
                                 {0, "LINE"},
                                 {10, "0"},
                                 {20, "0"},
                                 {11, "10"},
                                 {21, "5"},
                                 {0, "ENDSEC"},
                                 {0, "EOF"}});
    read(data, 100.0, 10000);
    ASSERT_EQ(made().size(), 1u);
    const TQVObject& o = *made()[0];
    EXPECT_EQ(o.Points, (P{{0, 10000, 0}, {1000, 9500, 1}}));
    EXPECT_EQ(o.BoxLeft, 0);
    EXPECT_EQ(o.BoxRight, 1000);
    // Top is the smaller y, so the line's end gives BoxTop although it comes second.
    EXPECT_EQ(o.BoxTop, 9500);
    EXPECT_EQ(o.BoxBottom, 10000);
    EXPECT_EQ(o.Width, 1000);
    EXPECT_EQ(o.Height, 500);
}

TEST_F(DxfImportTest, CirclesAndArcs) {
    // An inch drawing: radius 1 at (1, 1).
    read(entities({{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "1"}}), 2540.0);
    ASSERT_EQ(made().size(), 1u);
    const P& circle = made()[0]->Points;
    // The radius of 2540 units gives Trunc(2540 / 15 + 10) + 1 = 180 drawn points after the
    // starting one.
    ASSERT_EQ(circle.size(), 1u + 180u);
    // The circle starts at angle 0: (1 + 1) * 2540 = 5080, and y = 1 becomes -2540.
    EXPECT_EQ(circle.front(), TPolyPoint(5080, -2540, 0));
    EXPECT_EQ(circle.back(), TPolyPoint(5080, -2540, 1)) << "closed at its start";
    // A rounded point may be off by up to half a unit in x and in y, which the tolerance of 1
    // covers.
    for (const TPolyPoint& p : circle)
        EXPECT_NEAR(std::hypot(p.X - 2540.0, p.Y + 2540.0), 2540.0, 1.0);

    CurrentJob->DeleteObject(first_);
    // A radius is held as Real48: 12.345 mm is a hair more than 1234.5 units, so both sides round outwards.
    read(entities({{0, "CIRCLE"}, {10, "0"}, {20, "0"}, {40, "12.345"}}));
    ASSERT_EQ(made().size(), 1u);
    // The centre is at 0, so rounding both sides outwards gives -1235 and 1235, a width of 2470
    // rather than 2469.
    EXPECT_EQ(made()[0]->Width, 2470);
    EXPECT_EQ(made()[0]->BoxLeft, -1235);
    EXPECT_EQ(made()[0]->Height, 2470);

    CurrentJob->DeleteObject(first_);
    read(entities({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "10"}, {50, "30"}, {51, "30"}}));
    EXPECT_TRUE(made().empty()) << "equal angles make no arc";

    // From 350 to 10 degrees: 20 degrees through 0, in about as many steps as the radius has plate units.
    read(entities({{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "10"}, {50, "350"}, {51, "10"}}));
    ASSERT_EQ(made().size(), 1u);
    const P& arc = made()[0]->Points;
    EXPECT_EQ(arc.front().Pen, 0);
    // 1000 * cos 10 degrees is 984.8 and 1000 * sin 10 degrees is 173.6. The angle 350 lies below
    // the axis in the drawing, so the start has a positive y on the plate.
    EXPECT_EQ(arc.front(), TPolyPoint(985, 174, 0));
    EXPECT_EQ(arc.back(), TPolyPoint(985, -174, 1));
    EXPECT_NEAR(double(arc.size()), 1000.0, 3.0);
    // Taking the 340 degrees the other way round would bring points far below 984.
    for (const TPolyPoint& p : arc)
        EXPECT_GE(p.X, 984);
}

TEST_F(DxfImportTest, PointsRoundToTheNearestUnitHalvesToEven) {
    struct Case {
        // 0.49999999999999994 is the largest double below one half; adding 0.5 and cutting would
        // round it up to 1. 2147483646.5 is a tie that goes to the even number and so still fits
        // 32 bits.
        const char* value;
        int32_t x, y; // the line's start x and its end y, which is turned down
    } cases[] = {
        {"0.5", 0, 0},
        {"1.5", 2, -2},
        {"2.5", 2, -2},
        {"-2.5", -2, 2},
        {"2.4", 2, -2},
        {"3.6", 4, -4},
        {"0.49999999999999994", 0, 0},
        {"-0.5", 0, 0},
        {"1e9", 1000000000, -1000000000},
        {"2147483646.5", 2147483646, -2147483646},
    };
    for (const Case& c : cases) {
        // At factor 1 a value is its own plate unit. It is given once as x and once as y, since
        // the turned y has to round the same way.
        read(entities({{0, "LINE"}, {10, c.value}, {20, "0"}, {11, "0"}, {21, c.value}}), 1.0);
        ASSERT_EQ(made().size(), 1u) << c.value;
        EXPECT_EQ(made()[0]->Points, (P{{c.x, 0, 0}, {0, c.y, 1}})) << c.value;
        CurrentJob->DeleteObject(first_);
    }
    // Past what a plate's coordinates hold once rounded: left out.
    for (const char* value : {"2147483647.5", "-2147483648.5"}) {
        // 2147483647.5 is a tie that rounds up to the even 2147483648, one more than an int32_t
        // holds.
        EXPECT_TRUE(read(entities({{0, "LINE"}, {10, value}, {20, "0"}, {11, "0"}, {21, "0"}}), 1.0).leftOut)
            << value;
        while (CurrentJob->Count() > first_)
            CurrentJob->DeleteObject(first_);
    }
}

// Ends that each fit a plate's numbers may lie further apart than a width can
// hold: such an entity is left out, one that spans the most a width holds is kept.
TEST_F(DxfImportTest, EntitiesWiderThanAWidthHoldsAreLeftOut) {
    // 1500000000 on each side of 0 makes a span of 3000000000; 1000000000 and 1147483647 make
    // exactly 2147483647, the largest int32_t. Each pair is tried across and down.
    struct Case {
        const char *x1, *y1, *x2, *y2;
        bool kept;
    } cases[] = {
        {"-1500000000", "0", "1500000000", "0", false},
        {"0", "-1500000000", "0", "1500000000", false},
        {"-1000000000", "0", "1147483647", "0", true},
        {"0", "-1147483647", "0", "1000000000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x1) + " " + c.y1);
        const import::DxfImportResult r =
            read(entities({{0, "LINE"}, {10, c.x1}, {20, c.y1}, {11, c.x2}, {21, c.y2}}), 1.0);
        EXPECT_EQ(r.leftOut, !c.kept);
        ASSERT_EQ(made().size(), c.kept ? 1u : 0u);
        if (c.kept) {
            // The span is the width in one kept case and the height in the other, and the
            // remaining side is 0.
            EXPECT_EQ(std::max(made()[0]->Width, made()[0]->Height), 2147483647);
            EXPECT_EQ(std::min(made()[0]->Width, made()[0]->Height), 0);
        }
        while (CurrentJob->Count() > first_)
            CurrentJob->DeleteObject(first_);
    }
}

// A text set so near the end of a plate's numbers that its box would pass it is
// left out with its letters; one further in is kept.
TEST_F(DxfImportTest, TextsWhoseBoxWouldPassThePlatesNumbersAreLeftOut) {
    // 2147483600 leaves 47 units to the end of the range, while the text is 100 high. For y the
    // sign turns, so the box grows from -2147483600 upwards past the lowest value.
    struct Case {
        const char *x, *y;
        bool kept;
    } cases[] = {
        {"2147483600", "0", false},
        {"-2147483600", "0", false},
        {"0", "2147483600", false},
        {"1000", "-1000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " " + c.y);
        const import::DxfImportResult r =
            read(entities({{0, "TEXT"}, {10, c.x}, {20, c.y}, {40, "100"}, {1, "ab"}}), 1.0);
        EXPECT_EQ(r.leftOut, !c.kept);
        EXPECT_EQ(made().size(), c.kept ? 3u : 0u) << "the block and its two letters";
        // The result counts the block and its letters alike, and a left-out text leaves neither
        // behind.
        EXPECT_EQ(r.objectsAdded, c.kept ? 3 : 0);
        while (CurrentJob->Count() > first_)
            CurrentJob->DeleteObject(first_);
    }
}

TEST_F(DxfImportTest, RepeatedCirclesAndArcsKeepTheirPoints) {
    const Pairs shapes[] = {
        {{0, "CIRCLE"}, {10, "3"}, {20, "2"}, {40, "4.5"}},
        {{0, "ARC"}, {10, "3.25"}, {20, "2"}, {40, "5"}, {50, "10"}, {51, "200"}},
        {{0, "ARC"}, {10, "-1"}, {20, "7"}, {40, "2"}, {50, "300"}, {51, "20"}},
    };
    // Before them: the same angles at other radii, and long arcs, more points
    // together than a drawing is expected to repeat.
    Pairs others;
    // One near copy for each shape above, with its angles but another radius; a reader that reused
    // points by angles alone would be caught.
    for (const Pairs& entity : {Pairs{{0, "CIRCLE"}, {10, "3"}, {20, "2"}, {40, "4.6"}},
                                Pairs{{0, "ARC"}, {10, "3"}, {20, "2"}, {40, "7"}, {50, "10"}, {51, "200"}},
                                Pairs{{0, "ARC"}, {10, "3"}, {20, "2"}, {40, "3"}, {50, "300"}, {51, "20"}}})
        others.insert(others.end(), entity.begin(), entity.end());
    for (const char* radius : {"1000", "1001", "1002", "1003"})
        others.insert(others.end(), {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, radius}, {50, "0"}, {51, "359"}});
    for (const Pairs& shape : shapes) {
        read(entities(shape));
        ASSERT_EQ(made().size(), 1u);
        // A copy, since the object and its points go with the deletion on the next line.
        const P alone = made()[0]->Points;
        CurrentJob->DeleteObject(first_);

        Pairs drawing = others;
        drawing.insert(drawing.end(), shape.begin(), shape.end());
        drawing.insert(drawing.end(), shape.begin(), shape.end());
        read(entities(drawing));
        // Three near copies, four long arcs and the shape twice make nine, so the shape's objects
        // are at 7 and 8.
        ASSERT_EQ(made().size(), 9u);
        EXPECT_EQ(made()[7]->Points, alone) << "after the others";
        EXPECT_EQ(made()[8]->Points, alone) << "repeated";
        while (CurrentJob->Count() > first_)
            CurrentJob->DeleteObject(first_);
    }
}

TEST_F(DxfImportTest, BulgeTurnsASegmentIntoAHalfCircle) {
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees; on a chord
    // of 1000 units that is a radius of 500 about (500, 0).
    read(entities(
        {{0, "LWPOLYLINE"}, {90, "2"}, {70, "0"}, {10, "0"}, {20, "0"}, {42, "1"}, {10, "10"}, {20, "0"}}));
    ASSERT_EQ(made().size(), 1u);
    const P& p = made()[0]->Points;
    EXPECT_EQ(p.front(), TPolyPoint(0, 0, 0));
    EXPECT_EQ(p.back(), TPolyPoint(1000, 0, 1)) << "the arc reaches its vertex";
    // Pi / 0.1 is about 31.4 steps, so more than 30 points must come out.
    ASSERT_GT(p.size(), 30u) << "a point every 0.1 radian";
    // Counter-clockwise in the drawing (y up) is below the chord there, on the plate below means +y.
    const TPolyPoint& middle = p[p.size() / 2];
    // Steps are at most about 50 units long, so the middle entry can be half a step, 25 units, off
    // the lowest point in x, but hardly at all in y.
    EXPECT_NEAR(middle.X, 500, 30);
    EXPECT_NEAR(middle.Y, 500, 5);
    for (const TPolyPoint& q : p)
        EXPECT_NEAR(std::hypot(q.X - 500.0, double(q.Y)), 500.0, 1.0);
}

TEST_F(DxfImportTest, BlocksNamedWithADollarAreDrawnAtEachInsert) {
    // A$C1 has a line of length 1 from the origin and B1 another line; A$C1 is inserted twice and
    // B1 once.
    const QByteArray data =
        dxf({{0, "SECTION"},  {2, "BLOCKS"}, {0, "BLOCK"}, {2, "A$C1"},   {70, "0"},     {10, "0"},
             {20, "0"},       {3, "A$C1"},   {0, "LINE"},  {10, "0"},     {20, "0"},     {11, "1"},
             {21, "0"},       {0, "ENDBLK"}, {0, "BLOCK"}, {2, "B1"},     {0, "LINE"},   {10, "0"},
             {20, "0"},       {11, "5"},     {21, "5"},    {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"},
             {2, "ENTITIES"}, {0, "INSERT"}, {2, "A$C1"},  {10, "2"},     {20, "3"},     {0, "INSERT"},
             {2, "A$C1"},     {10, "5"},     {20, "0"},    {0, "INSERT"}, {2, "B1"},     {10, "1"},
             {20, "1"},       {0, "ENDSEC"}, {0, "EOF"}});
    read(data);
    ASSERT_EQ(made().size(), 2u) << "a block without A$ adds nothing";
    // The insert at (2, 3) moves the line from (0, 0) and (1, 0) to (2, 3) and (3, 3).
    EXPECT_EQ(made()[0]->Points, (P{{200, -300, 0}, {300, -300, 1}}));
    EXPECT_EQ(made()[1]->Points, (P{{500, 0, 0}, {600, 0, 1}}));
    EXPECT_EQ(made()[0]->BoxLeft, 200) << "the box is taken after the block is placed";
    EXPECT_EQ(made()[0]->BoxRight, 300);
}

TEST_F(DxfImportTest, Texts) {
    // The arc comes first so that its angles, groups 50 and 51, would show up in the next text's
    // rotation if they were carried over. The second text has an insertion point and, with 72 set
    // to 2, also an alignment point at (6, 4), which wins.
    const QByteArray data = entities({{0, "ARC"},
                                      {10, "0"},
                                      {20, "0"},
                                      {40, "1"},
                                      {50, "0"},
                                      {51, "90"},
                                      {0, "TEXT"},
                                      {10, "1"},
                                      {20, "2"},
                                      {40, "5"},
                                      {1, "x%%065y"},
                                      {0, "TEXT"},
                                      {10, "3"},
                                      {20, "4"},
                                      {40, "3"},
                                      {1, "ab"},
                                      {72, "2"},
                                      {11, "6"},
                                      {21, "4"}});
    read(data);
    std::vector<TQVObject*> blocks;
    for (TQVObject* o : made())
        if (o->Kind == qokTextBlock) blocks.push_back(o);
    ASSERT_EQ(blocks.size(), 2u);
    const TQVObject& big = *blocks[0];
    ASSERT_EQ(big.Part->Lines.size(), 1u);
    EXPECT_EQ(big.Part->Lines[0], QStringLiteral("xAy")) << "%%065 is the letter A";
    EXPECT_EQ(big.Part->FontName, QStringLiteral("UNIVRS55.EF2"));
    EXPECT_EQ(big.Part->FontHeight, 500);
    EXPECT_EQ(big.Rotation, 0) << "the arc's angle does not carry over";
    EXPECT_EQ(big.ReferenceKind, apBottomLeft);
    EXPECT_EQ(big.ReferenceX, 100);
    EXPECT_EQ(big.ReferenceY, -200);
    EXPECT_EQ(big.BoxBottom, -200) << "the text stands on its insertion point";
    EXPECT_EQ(big.Selected, 0);
    int characters = 0;
    // Letters are objects of their own, tied to their block by its group number: x, A and y.
    for (TQVObject* o : made())
        if (o->Kind == qokCharacter && o->GroupId == big.GroupId) ++characters;
    EXPECT_EQ(characters, 3);

    const TQVObject& small = *blocks[1];
    EXPECT_EQ(small.Part->FontName, QStringLiteral("Default.EF2")) << "3 mm keeps the defaults' font";
    EXPECT_EQ(small.ReferenceKind, apBottomRight);
    EXPECT_EQ(small.ReferenceX, 600) << "a right-aligned text stands at its alignment point";
    EXPECT_EQ(small.BoxRight, 600);
}

TEST_F(DxfImportTest, LettersOfOneHeightShareTheirPartUntilOneIsEdited) {
    // The literal is split before the b, which would otherwise be read as a further digit of the
    // hexadecimal escape.
    read(entities({{0, "TEXT"}, {10, "0"}, {20, "0"},  {40, "3"}, {1, "a\xF0\x9F\x98\x80" "b"},
                   {0, "TEXT"}, {10, "0"}, {20, "10"}, {40, "3"}, {1, "\xF0\x9F\x98\x80" "ab"},
                   {0, "TEXT"}, {10, "0"}, {20, "20"}, {40, "2"}, {1, "ab"}}));
    std::vector<TQVObject*> letters;
    for (TQVObject* o : made())
        if (o->Kind == qokCharacter) letters.push_back(o);
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Letters come text by text in reading order; the face is one letter although QString holds it
    // as two units. Entries 0 and 4 are both an a at 300, 1 and 3 both the face, and 6 is an a at
    // 200.
    const std::vector<std::pair<QString, int32_t>> expected{{"a", 300}, {face, 300}, {"b", 300}, {face, 300},
                                                            {"a", 300}, {"b", 300},  {"a", 200}, {"b", 200}};
    ASSERT_EQ(letters.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(letters[i]->Part->Lines, QStringList{expected[i].first}) << i;
        EXPECT_EQ(letters[i]->Part->FontHeight, expected[i].second) << i;
    }
    EXPECT_TRUE(letters[0]->Part.sharesWith(letters[4]->Part)) << "the same letter at the same height";
    EXPECT_TRUE(letters[1]->Part.sharesWith(letters[3]->Part)) << "a letter of two UTF-16 units";
    EXPECT_FALSE(letters[0]->Part.sharesWith(letters[6]->Part)) << "another height";

    // Writing through a shared part has to give this letter a copy first, or letter 4 would change
    // with it.
    letters[0]->SetLine(1, QStringLiteral("z"));
    EXPECT_EQ(letters[0]->Part->Lines, QStringList{QStringLiteral("z")});
    EXPECT_EQ(letters[4]->Part->Lines, QStringList{QStringLiteral("a")}) << "an edit is the letter's own";
}

// Covers entities in sections that are not drawn, data that is no drawing at all, and entities
// that are incomplete, too far out or without a segment. The result tells the middle ones apart
// through read, missingY and leftOut.
TEST_F(DxfImportTest, WhatCreatesNothingAndDamage) {
    // Entities of other sections.
    read(dxf({{0, "SECTION"},
              {2, "TABLES"},
              {0, "LINE"},
              {10, "0"},
              {20, "0"},
              {11, "1"},
              {21, "1"},
              {0, "ENDSEC"},
              {0, "SECTION"},
              {2, "OBJECTS"},
              {0, "CIRCLE"},
              {10, "0"},
              {20, "0"},
              {40, "1"},
              {0, "ENDSEC"},
              {0, "EOF"}}));
    EXPECT_TRUE(made().empty());

    // Without a SECTION before the first entity the data is not taken for a drawing.
    const import::DxfImportResult none = read("0\nLINE\n10\n0\n20\n0\n");
    EXPECT_FALSE(none.read);
    EXPECT_TRUE(made().empty());

    // Group 20 is missing, so the start has an x but no y.
    const import::DxfImportResult lone = read(entities({{0, "LINE"}, {10, "0"}, {11, "1"}, {21, "1"}}));
    EXPECT_TRUE(lone.missingY);
    EXPECT_FALSE(lone.missingX);
    EXPECT_TRUE(made().empty()) << "a line without its start is not drawn";

    // 99999999999 * 100 is far past 32 bits.
    const import::DxfImportResult far =
        read(entities({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "99999999999"}, {21, "0"}}));
    EXPECT_TRUE(far.leftOut) << "beyond the plate's numbers: left out, never wrapped";
    EXPECT_TRUE(made().empty());

    // A closed polyline of one vertex has no segment, even back to itself or with a bulge.
    for (const Pairs& body :
         {Pairs{{0, "LWPOLYLINE"}, {70, "1"}, {10, "5"}, {20, "5"}},
          Pairs{{0, "LWPOLYLINE"}, {70, "1"}, {10, "5"}, {20, "5"}, {42, "1"}},
          Pairs{{0, "POLYLINE"}, {70, "1"}, {0, "VERTEX"}, {10, "5"}, {20, "5"}, {0, "SEQEND"}}}) {
        read(entities(body));
        EXPECT_TRUE(made().empty()) << body.front().second << " of " << body.size() << " groups";
    }
}

// A cut download or a half-written file: the reading ends at the data's end
// in every section and takes back what it made.
TEST_F(DxfImportTest, DataEndingInsideASectionIsDamagedAndAddsNothing) {
    const QByteArray line = entities({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}});
    // The cuts fall in several sections and at several depths of a block or polyline. Taking 5 off
    // the position of ENDSEC also removes the group code line before it, three characters and CR
    // LF.
    const QByteArray cases[] = {
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n",
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA$X\n0\nLINE\n10\n0\n20\n0\n",
        "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n",
        "0\nSECTION\n2\nTABLES\n",
        "0\nSECTION\n",
        line.left(line.indexOf("ENDSEC") - 5),
        // A polyline whose data ends at a vertex or inside one, in the entities or in a block.
        "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n0\nVERTEX",
        "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\n1\n20\n1\n0\nVERTEX \r\n",
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA$P\n0\nPOLYLINE\n0\nVERTEX\n10\n1\n20\n1\n",
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA$P\n0\nPOLYLINE\n0\nVERTEX\n",
    };
    for (const QByteArray& data : cases) {
        SCOPED_TRACE(data.toStdString());
        // A reader that waits for ENDSEC without watching for the data's end would run for ever;
        // the guard is there for that case.
        const testsupport::HangGuard guard("the reading of a cut drawing");
        const import::DxfImportResult result = read(data);
        // The data was recognised as a drawing, so read stays true; cut is what marks the damage.
        EXPECT_TRUE(result.read);
        EXPECT_TRUE(result.cut);
        EXPECT_EQ(result.objectsAdded, 0);
        EXPECT_TRUE(made().empty());
    }
    // The same line with its section closed is the counter-check.
    EXPECT_FALSE(read(line).cut);

    const QString file = testsupport::makeTempFolder(QStringLiteral("dxf")) + QStringLiteral("/cut.dxf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cases[0]);
    f.close();
    // The command refuses the cut file and names it in its one message.
    EXPECT_FALSE(import::ImportDXF(file));
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->asked()[0].text, GetLanguageText(36700) + u'\n' + file);
}

TEST_F(DxfImportTest, ImportCommandReportsAndKeepsTheSelectionApart) {
    const QString dir = testsupport::makeTempFolder(QStringLiteral("dxf"));
    const QString good = dir + QStringLiteral("/a.dxf"), bad = dir + QStringLiteral("/b.dxf");
    QFile g(good), b(bad);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly));
    g.write(entities({{0, "LINE"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}}));
    b.write("not a drawing");
    g.close();
    b.close();

    // An object the user had selected must end up neither selected nor in the import's group.
    TQVObject* mine = CurrentJob->AddObject(std::make_unique<TQVObject>());
    mine->Kind = qokRectangle;
    mine->Selected = 1;
    // Moved past the user's rectangle, so made() returns only imported objects.
    first_ = CurrentJob->Count();
    EXPECT_TRUE(import::ImportDXF(good));
    EXPECT_EQ(mine->Selected, 0);
    EXPECT_EQ(mine->GroupId, 0) << "never grouped with the import";
    EXPECT_EQ(made().size(), 1u);
    EXPECT_EQ(prompts_->messageCount(), 0);

    EXPECT_FALSE(import::ImportDXF(bad));
    EXPECT_FALSE(import::ImportDXF(dir + QStringLiteral("/missing.dxf")));
    ASSERT_EQ(prompts_->messageCount(), 2);
    // A file that is no drawing and one that does not exist get different messages.
    EXPECT_EQ(prompts_->asked()[0].text, GetLanguageText(255));
    EXPECT_TRUE(prompts_->asked()[1].text.startsWith(GetLanguageText(9)));
    // The one object is from the good file; the two failures added nothing.
    EXPECT_EQ(made().size(), 1u);
}

TEST_F(DxfImportTest, ImportCommandPutsADrawingItsHeaderDoesNotPlaceOnThePlate) {
    const Pairs line{{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "10"}, {20, "20"},
                     {11, "30"},     {21, "5"},       {0, "ENDSEC"}, {0, "EOF"}};
    // Puts a HEADER section with $EXTMIN alone before the drawing. The value 1e+20 stands for
    // extents never worked out and must be treated like a missing header.
    const auto withHeader = [&](const char* x, const char* y) {
        Pairs all{{0, "SECTION"}, {2, "HEADER"}, {9, "$EXTMIN"}, {10, x}, {20, y}, {30, "0"}, {0, "ENDSEC"}};
        all.insert(all.end(), line.begin(), line.end());
        return dxf(all);
    };
    // The line runs from (10, 20) to (30, 5). Unplaced, its top left is (1000, -2000), which is
    // taken off both ends: (0, 0) and (2000, 1500). With a header at 0, 0 the y is counted up from
    // the plate's lower edge: 10000 - 2000 = 8000 and 10000 - 500 = 9500.
    struct Case {
        const char* what;
        QByteArray data;
        P points;
    } cases[] = {
        // Read alone it stands above the plate, from y = -2000 to -500.
        {"no header: its top left corner on the plate's", dxf(line), {{0, 0, 0}, {2000, 1500, 1}}},
        {"extents not worked out", withHeader("1e+20", "1e+20"), {{0, 0, 0}, {2000, 1500, 1}}},
        {"the header's lower left corner on the plate's", withHeader("0", "0"), {{1000, 8000, 0}, {3000, 9500, 1}}},
    };
    const QString file = testsupport::makeTempFolder(QStringLiteral("dxfplace")) + QStringLiteral("/d.dxf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (CurrentJob->Count() > first_)
            CurrentJob->DeleteObject(first_);
        QFile f(file);
        // WriteOnly truncates, so the same file can be used again for each case.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        f.close();
        EXPECT_TRUE(import::ImportDXF(file));
        ASSERT_EQ(made().size(), 1u);
        const TQVObject& o = *made()[0];
        EXPECT_EQ(o.Points, c.points);
        // The box has to move along with the points.
        EXPECT_EQ(o.BoxLeft, c.points[0].X);
        EXPECT_EQ(o.BoxTop, std::min(c.points[0].Y, c.points[1].Y));
        EXPECT_EQ(o.Selected, 0);
    }
    EXPECT_EQ(prompts_->messageCount(), 0);
}

// A drawing written by another library, read exactly; its header marks the
// extents as not worked out (1e20), which moves nothing.
TEST_F(DxfImportTest, DrawingWrittenByEzdxf) {
    // Debian's package of the library belongs to the system's interpreter.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // A python3 found on the path is the second choice; if it lacks the library, its run fails and
    // the test is skipped below.
    if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    const QString file =
        testsupport::makeTempFolder(QStringLiteral("ezdxf")) + QStringLiteral("/drawing.dxf");
    QProcess p;
    // With -c the script's own arguments start at sys.argv[1], which is the file to write.
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import ezdxf,sys\n"
                                    "d=ezdxf.new('R2010');m=d.modelspace()\n"
                                    "m.add_line((1,2),(11,7))\n"
                                    "m.add_lwpolyline([(0,0),(4,0),(4,4)],close=True)\n"
                                    "m.add_circle((5,5),2)\n"
                                    "m.add_text('Hi',dxfattribs={'height':2.5,'insert':(3,1)})\n"
                                    "d.saveas(sys.argv[1])\n"),
                     file});
    p.waitForFinished(60000);
    if (p.exitCode() != 0) GTEST_SKIP() << "python3-ezdxf is not installed";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    f.close();

    const import::DxfImportResult r = read(data);
    EXPECT_TRUE(r.read);
    EXPECT_FALSE(r.missingX || r.missingY || r.leftOut);
    std::vector<TQVObject*> lines, blocks;
    // Letters of the text are objects too and are passed over; polylines and text blocks are what
    // is checked.
    for (TQVObject* o : made()) {
        if (o->Kind == qokPolyline) lines.push_back(o);
        if (o->Kind == qokTextBlock) blocks.push_back(o);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->Points, (P{{100, -200, 0}, {1100, -700, 1}}));
    EXPECT_EQ(lines[1]->Points, (P{{0, 0, 0}, {400, 0, 1}, {400, -400, 1}, {0, 0, 1}}));
    EXPECT_EQ(lines[2]->Points.size(), 1u + 24u) << "Trunc(200 / 15 + 10) + 1 points drawn";
    // Centre (5, 5) and radius 2 start the circle at (7, 5).
    EXPECT_EQ(lines[2]->Points.front(), TPolyPoint(700, -500, 0));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->Part->Lines.value(0), QStringLiteral("Hi"));
    EXPECT_EQ(blocks[0]->Part->FontHeight, 250);
    EXPECT_EQ(blocks[0]->ReferenceX, 300);
    EXPECT_EQ(blocks[0]->ReferenceY, -100);
}

} // namespace
