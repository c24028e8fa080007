/*
 * Checks the conversion of pen plotter commands into the points of a polyline object. Commands go
 * in as text through readPlotData, or as a file through ImportPltFile, together with an object
 * whose box is the target area. The reader collects moves as pairs of points, then shifts them to
 * the box's corner and scales them if the options ask for it. After success the object is an
 * ungrouped polyline; after a number that cannot be read, the unfitted points remain, and a
 * missing file leaves the object alone.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <vector>

#include "model/files/PlotFileReader.h"
#include "model/QVObject.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using Points = std::vector<TPolyPoint>;

// The kind, the group 4 and the one existing point are there to be noticed: a successful read must
// replace them, a failed import must keep them.
TQVObject boxObject(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    TQVObject o;
    o.Kind = qokTextBlock;
    o.GroupId = 4;
    o.BoxLeft = left;
    o.BoxTop = top;
    o.BoxRight = right;
    o.BoxBottom = bottom;
    o.AddPoint(1, 2, 1);
    return o;
}

class PlotFileReaderTest : public testsupport::ModelFixture {
  protected:
    // The default locale belongs to the whole process. Without the reset, a test that set de_DE
    // would pass it on to the tests after it.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        ModelFixture::TearDown();
    }
};

TEST_F(PlotFileReaderTest, MovesBecomePointPairsFittedIntoTheBox) {
    // The first flag turns scaling to the box on, the second lets each axis have its own factor.
    // With both off, the drawing is only shifted.
    const model::PlotFitOptions keepAspect{true, false}, stretch{true, true}, asIs{false, false};
    struct Case {
        const char* name;
        const char* data;
        model::PlotFitOptions options;
        Points points;
    };
    // A segment is two points, start and end, with 1 for pen down and 0 for pen up, so inner
    // corners appear twice. The plotter's Y axis points up and the object's points down: the
    // highest Y lands on the box's top, 300. A 200 by 100 drawing in the 1000 by 1000 box has the
    // factors 5 and 10. Keeping the aspect uses 5 for both, so Y 0 lands at 300 + 500 = 800;
    // stretching uses 10 for Y and reaches 1300.
    const Case cases[] = {
        // Shifted to the box's corner (200, 300), then scaled by 10 in both axes.
        {"scaled",
         "IN;PU0,0;PD100,0,100,100;",
         keepAspect,
         {{200, 1300, 1}, {1200, 1300, 1}, {1200, 1300, 1}, {1200, 300, 1}}},
        {"one plotter unit is one world unit",
         "IN;PU0,0;PD100,0,100,100;",
         asIs,
         {{200, 400, 1}, {300, 400, 1}, {300, 400, 1}, {300, 300, 1}}},
        {"aspect kept",
         "IN;PU0,0;PD200,0,200,100;",
         keepAspect,
         {{200, 800, 1}, {1200, 800, 1}, {1200, 800, 1}, {1200, 300, 1}}},
        {"each axis on its own",
         "IN;PU0,0;PD200,0,200,100;",
         stretch,
         {{200, 1300, 1}, {1200, 1300, 1}, {1200, 1300, 1}, {1200, 300, 1}}},
        // Only the first pen-up move positions; a later one adds a pen-up pair.
        {"pen up and down",
         "IN;PU0,0;PD10,0;PU20,0;PD30,0;",
         asIs,
         {{200, 300, 1}, {210, 300, 1}, {210, 300, 0}, {220, 300, 0}, {220, 300, 1}, {230, 300, 1}}},
        {"relative moves",
         "IN;PA;PU10,10;PR;PD5,0,0,5;",
         asIs,
         {{200, 305, 1}, {205, 305, 1}, {205, 305, 1}, {205, 300, 1}}},
        {"relative moves only",
         "IN;PR;PU10,10;PD5,0,0,5;",
         asIs,
         {{200, 305, 1}, {205, 305, 1}, {205, 305, 1}, {205, 300, 1}}},
        // The lower-case "pu" separates: 20,0 is one more pen-down pair.
        {"lower case separates",
         "IN;PU0,0;PD10,0;pu20,0;",
         asIs,
         {{200, 300, 1}, {210, 300, 1}, {210, 300, 1}, {220, 300, 1}}},
        {"blanks, line breaks and text before IN",
         "header\r\nIN \r\n PU 0 0\r\nPD 10 0",
         asIs,
         {{200, 300, 1}, {210, 300, 1}}},
        {"decimals go to the even neighbour",
         "IN;PU0.5,0;PD10.5,0,11.5,0;",
         asIs,
         {{200, 300, 1}, {210, 300, 1}, {210, 300, 1}, {212, 300, 1}}},
        {"ZM draws from the last point", "IN;PU0,0;ZM10,20,1;", asIs, {{200, 320, 1}, {210, 300, 1}}},
        {"other commands skip their numbers",
         "IN;SP1;PU0,0;AA5,5,90,2;LT;%0B;!AB7;PD10,0;LB",
         asIs,
         {{200, 300, 1}, {210, 300, 1}}},
        {"no IN: nothing", "PU0,0;PD10,0;", keepAspect, {}},
    };
    for (const Case& c : cases) {
        TQVObject o = boxObject(200, 300, 1200, 1300);
        // Data without IN also counts as success. It gives no points, yet the object still becomes
        // a polyline.
        EXPECT_TRUE(model::readPlotData(o, QByteArray(c.data), c.options)) << c.name;
        EXPECT_EQ(o.Points, c.points) << c.name;
        EXPECT_EQ(o.Kind, qokPolyline) << c.name;
        EXPECT_EQ(o.GroupId, 0) << c.name;
        // The reference point is the middle of the box, (200 + 1200) / 2 = 700 and (300 + 1300) /
        // 2 = 800, whatever part of the box the drawing fills.
        EXPECT_EQ(o.ReferenceX, 700) << c.name;
        EXPECT_EQ(o.ReferenceY, 800) << c.name;
    }
}

// German writes decimals with a comma, which separates numbers here. The 2.5 must be read as such
// in both locales and then goes to the even 2.
TEST_F(PlotFileReaderTest, NumbersTakeTheDotInEveryLocale) {
    for (const char* locale : {"en_GB", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        TQVObject o = boxObject(0, 0, 100, 100);
        EXPECT_TRUE(model::readPlotData(o, "IN;PU0,0;PD2.5,0;", {false, false})) << locale;
        EXPECT_EQ(o.Points, (Points{{0, 0, 1}, {2, 0, 1}})) << locale;
    }
}

TEST_F(PlotFileReaderTest, ANumberThatCannotBeReadStopsWithThePointsSoFar) {
    // Two dots, a minus inside a number and a lone dot each end the reading. The pair 10,0 before
    // them is complete and is kept.
    for (const char* data : {"IN;PU0,0;PD10,0,1.2.3,5;", "IN;PU0,0;PD10,0,5-3,5;", "IN;PU0,0;PD10,0,.;"}) {
        TQVObject o = boxObject(200, 300, 1200, 1300);
        // Scaling is asked for, so fitted points would be easy to tell: a width of 10 in a box of
        // 1000 would stretch the line from 200 to 1200.
        EXPECT_FALSE(model::readPlotData(o, QByteArray(data), {true, false})) << data;
        // Not fitted: the points stand as read.
        EXPECT_EQ(o.Points, (Points{{0, 0, 1}, {10, 0, 1}})) << data;
    }
}

TEST_F(PlotFileReaderTest, ImportReadsTheFileAndAMissingFileChangesNothing) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("plot"));
    QFile file(folder + QStringLiteral("/drawing.plt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("IN;PU0,0;PD100,0,100,100;");
    // Closing writes out the buffered bytes, which the import needs because it opens the file by
    // name.
    file.close();

    TQVObject o = boxObject(200, 300, 1200, 1300);
    EXPECT_TRUE(o.ImportPltFile(file.fileName()));
    // The same result as the "scaled" case above, which shows that the import fits the drawing
    // into the object's box.
    EXPECT_EQ(o.Points, (Points{{200, 1300, 1}, {1200, 1300, 1}, {1200, 1300, 1}, {1200, 300, 1}}));

    TQVObject missing = boxObject(200, 300, 1200, 1300);
    // The file has to be opened before the object is touched, since its kind, group and old point
    // must all survive the failure.
    EXPECT_FALSE(missing.ImportPltFile(folder + QStringLiteral("/missing.plt")));
    EXPECT_EQ(missing.Kind, qokTextBlock);
    EXPECT_EQ(missing.GroupId, 4);
    EXPECT_EQ(missing.Points, (Points{{1, 2, 1}}));
}

} // namespace
