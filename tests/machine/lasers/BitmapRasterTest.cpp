// Pictures engraved line by line: the runs of the rows, and their commands
// in the engraver language, in HPGL and as points of the ordered writer.
#include <gtest/gtest.h>

#include <QImage>

#include "machine/MachineFixture.h"
#include "machine/lasers/BitmapRaster.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/QVJob.h"

using machine::RasterRun;
using machinetest::expectProgram;

namespace {

// A picture from rows of "#" (black) and "." (white).
QImage picture(std::initializer_list<const char*> rows) {
    const int w = int(strlen(*rows.begin()));
    QImage image(w, int(rows.size()), QImage::Format_RGB32);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, row[x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        ++y;
    }
    return image;
}

constexpr bool up = true, down = false;

TEST(BitmapRaster, RunsOfTheRows) {
    struct Case {
        const char* what;
        QImage image;
        bool invert;
        std::vector<RasterRun> runs;
    } cases[] = {
        {"a final single pixel is dropped, the row still ends at its far edge",
         picture({"##.#"}),
         false,
         {{2, 0, down}, {1, 0, up}, {1, 0, up}, {0, 1, up}}},
        {"a white row only moves to its end", picture({"..."}), false, {{3, 0, up}, {0, 1, up}}},
        {"inverted, white is engraved", picture({"..."}), true, {{3, 0, down}, {0, 1, up}}},
        {"rows alternate their direction",
         picture({"###", "#.."}),
         false,
         {{3, 0, down}, {0, 1, up}, {-2, 0, up}, {-1, 0, up}, {0, 1, up}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(machine::RasterRuns(c.image, c.invert), c.runs);
    }
}

class BitmapRasterTest : public machinetest::MachineTest {
  protected:
    // A picture of two black pixels in a box of 2 x 1 mm at (10, 10) mm: 1 mm a pixel.
    TQVObject* addPicture() {
        TQVObject* o = addObject(qokBitmap);
        o->EngravingType = 1;
        o->EngravingParameters = TEngraveParameters();
        o->BoxLeft = 1000;
        o->BoxTop = 1000;
        o->BoxRight = 1200;
        o->BoxBottom = 1100;
        o->Part.edit().Picture = picture({"##"});
        o->Part.edit().Picture.setPixel(0, 0, qRgb(200, 10, 10)); // a colour, to be kept
        return o;
    }
    void SetUp() override {
        MachineTest::SetUp();
        OutputOriginX = 100;
        DefaultObject->EngravingParameters = TEngraveParameters();
    }
};

TEST_F(BitmapRasterTest, EngraverLanguageStartsAtTheCornerAndCountsEveryRun) {
    TQVObject* o = addPicture();
    addPath({{1300, 1100, 0}, {1400, 1100, 1}});
    expectProgram(write(), {"M1100,1000,", "200,0,", "M0,100,", // the picture
                            "M100,0,", "100,0,"}); // the path after it, from where the raster ended
    EXPECT_EQ(o->Part->Picture.pixel(0, 0), qRgb(200, 10, 10)) << "the job's picture keeps its colours";
    EXPECT_EQ(o->Part->Picture.format(), QImage::Format_RGB32);
}

TEST_F(BitmapRasterTest, HpglAbsoluteRoundedFromTheExactPosition) {
    setup_.protocol = 1;
    addPicture();
    expectProgram(write(), {"PU433,-394,", "PD512,-394,", "PU512,-433,"});
}

TEST_F(BitmapRasterTest, OrderedWriterTakesThePictureAsPoints) {
    setup_.protocol = 5;
    TQVObject* o = addPicture();
    expectProgram(write(), {"M1100,1000,", "200,0,", "M0,100,"});
    EXPECT_EQ(o->Points, (std::vector<TPolyPoint>{{1000, 1000, 0}, {1200, 1000, 1}, {1200, 1100, 0}}));
}

} // namespace
