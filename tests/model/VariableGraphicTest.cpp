/*
 * Checks which picture model::variableGraphic picks for a name and what it falls back to. The
 * fixture fills a temporary folder with pictures of different widths, so the width of the result
 * tells which file was used. Metafiles go through a callback in the options that needs no real
 * metafile.
 */
#include "model/VariableGraphic.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/TestEnvironment.h"

namespace {

// A picture of w x h pixels saved under path in format.
void savePicture(const QString& path, int w, int h, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path, format));
}

class VariableGraphicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testsupport::makeTempFolder(QStringLiteral("vargraphic"));
        savePicture(path("both.bmp"), 11, 1, "BMP");
        savePicture(path("both.jpg"), 12, 1, "JPG");
        savePicture(path("jpgonly.jpg"), 13, 1, "JPG");
        // Width 14 would give away a match that ignores case; the expected 3 is the error
        // picture's width.
        savePicture(path("upper.BMP"), 14, 1, "BMP");
        QFile wmf(path("drawing.wmf"));
        ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
        wmf.write("metafile");
        wmf.close();
        savePicture(path("Fehler.jpg"), 3, 3, "JPG");
        options.errorPicture = path("Fehler.jpg");
        options.metafileResolution = 4;
        // The size grows with the resolution, so a result shows which resolution was asked for:
        // 100 * 4 gives the 400 expected below. The lambda holds this and must not outlive the
        // fixture.
        options.metafile = [this](const QString& file, int32_t resolution) {
            metafileCalls << file;
            return QImage(100 * resolution, 50 * resolution, QImage::Format_RGB32);
        };
    }
    QString path(const char* name) const { return folder + u'/' + QLatin1String(name); }

    QString folder;
    model::VariableGraphicOptions options;
    QStringList metafileCalls;
};

TEST_F(VariableGraphicTest, RulesInOrder) {
    struct Case {
        const char* name;
        int width;
    };
    const Case cases[] = {
        {"both", 11},        // ".bmp" before ".jpg"
        {"jpgonly", 13},     // ".jpg" added
        {"jpgonly.jpg", 13}, // the name itself
        {"upper.BMP", 3},    // the extension is compared as written: the error picture
        {"drawing", 400},    // the metafile at four times its size
        {"missing", 3},      // the error picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(model::variableGraphic(path(c.name), options).width(), c.width) << c.name;
    // One call in all: neither the bitmaps nor the missing name may reach the metafile callback.
    EXPECT_EQ(metafileCalls, QStringList{path("drawing.wmf")});
}

TEST_F(VariableGraphicTest, MetafileIsDrawnAtItsSizeWithTheBitmapOptionOff) {
    // metafileResolution is still 4, yet the size must be the one the callback gives for
    // resolution 1.
    options.metafileAsBitmap = false;
    EXPECT_EQ(model::variableGraphic(path("drawing.wmf"), options).size(), QSize(100, 50));
}

TEST_F(VariableGraphicTest, MissingErrorPictureLeavesTheBitmapEmpty) {
    options.errorPicture = path("nothere.jpg");
    EXPECT_TRUE(model::variableGraphic(path("missing"), options).isNull());
    // The file exists but breaks off after its first bytes, so finding a file is not enough; the
    // result is a null image.
    QFile damaged(path("damaged.bmp"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("BMxx");
    damaged.close();
    EXPECT_TRUE(model::variableGraphic(path("damaged"), options).isNull());
}

} // namespace
