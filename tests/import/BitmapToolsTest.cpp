/*
 * Exercises the picture tools in two ways: as commands that find the selected picture object in
 * the job and change its image, and as the stamp routine run straight on a QImage. The fixture
 * puts selected picture objects into a job and scripts the user's answers, so message boxes can be
 * counted. The small colour image serves the pixel-for-pixel commands, while the black image with
 * one white column serves the stamp, whose grey ramps are easy to work out along a row.
 */
#include "import/BitmapTools.h"

#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

class BitmapToolsTest : public testsupport::ModelFixture {
  protected:
    TQVObject* picture(const QImage& image) {
        TQVObject* o = addObject(qokBitmap);
        o->Part.edit().Picture = image;
        o->Selected = 1;
        return o;
    }
    static QImage colourful() {
        QImage image(3, 2, QImage::Format_ARGB32);
        // Six different pixels on an uneven grid show a swapped row or column at once; index 4,
        // for instance, lands at column 1, row 1. The alphas 128 and 4 make changes to
        // transparency visible.
        const QRgb pixels[] = {qRgba(10, 20, 30, 255), qRgba(200, 100, 0, 128), qRgba(255, 255, 255, 255),
                               qRgba(0, 0, 0, 255),    qRgba(1, 2, 3, 4),       qRgba(90, 180, 45, 255)};
        for (int i = 0; i < 6; ++i)
            image.setPixel(i % 3, i / 3, pixels[i]);
        return image;
    }
    testsupport::ScriptedPrompts prompts_;
};

TEST_F(BitmapToolsTest, ThePictureAmongTheSelectionIsChangedElseAMessage) {
    TQVObject* text = addObject(qokTextBlock);
    text->Selected = 1;
    EXPECT_FALSE(import::InvertBitmapObject());
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->asked().back().icon, platform::PromptIcon::Error);

    TQVObject* other = picture(colourful());
    // picture() selects what it adds, so this one is deselected to leave a single selected picture
    // as the target.
    other->Selected = 0;
    TQVObject* target = picture(colourful());
    EXPECT_TRUE(import::InvertBitmapObject());
    EXPECT_EQ(target->Part->Picture.pixel(0, 0), qRgba(245, 235, 225, 255));
    EXPECT_EQ(target->Part->Picture.pixel(1, 0), qRgba(55, 155, 255, 128)); // alpha unchanged
    EXPECT_EQ(other->Part->Picture, colourful());
    EXPECT_EQ(target->PictureChanged, 1);
    EXPECT_EQ(prompts_->messageCount(), 1);
}

TEST_F(BitmapToolsTest, GreyAndMirrors) {
    TQVObject* o = picture(colourful());
    ASSERT_TRUE(import::MirrorBitmapObjectX());
    // A mirrored column x moves to 2 - x, so the pixel from (0, 0) is now at (2, 0) and the one
    // from (2, 1) at (0, 1).
    EXPECT_EQ(o->Part->Picture.pixel(2, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(o->Part->Picture.pixel(0, 1), qRgba(90, 180, 45, 255));
    ASSERT_TRUE(import::MirrorBitmapObjectX());
    EXPECT_EQ(o->Part->Picture, colourful());
    ASSERT_TRUE(import::MirrorBitmapObjectY());
    EXPECT_EQ(o->Part->Picture.pixel(0, 0), qRgba(0, 0, 0, 255));
    ASSERT_TRUE(import::MirrorBitmapObjectY());
    EXPECT_EQ(o->Part->Picture, colourful());

    ASSERT_TRUE(import::GrayscaleBitmapObject());
    // The weights add up to 256, so white keeps its full value; here 37755 / 256 is cut to 147.
    const int grey = (61 * 90 + 174 * 180 + 21 * 45) / 256;
    EXPECT_EQ(o->Part->Picture.pixel(2, 1), qRgba(grey, grey, grey, 255));
    // (61 * 1 + 174 * 2 + 21 * 3) / 256 is cut from 1.8 to 1, and the pixel's alpha of 4 has
    // become 255.
    EXPECT_EQ(o->Part->Picture.pixel(1, 1), qRgba(1, 1, 1, 255));
}

QImage blackWithWhiteColumn(int column) {
    QImage image(21, 9, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < image.height(); ++y)
        image.setPixel(column, y, qRgb(255, 255, 255));
    return image;
}

TEST_F(BitmapToolsTest, StampRampsRiseOnBothSidesOfAWhiteLine) {
    QImage image = blackWithWhiteColumn(10);
    import::stampRelief(image, 10);
    struct Case {
        int x, y, grey;
    } cases[] = {
        {9, 4, 230}, {11, 4, 230}, {5, 4, 130},  {15, 4, 130},
        {4, 4, 0},   {16, 4, 0},   {10, 4, 255}, {10, 0, 255}, // white stays white, border rows too
        {9, 0, 205}, // the border takes a ramp from the edge below it
        {5, 0, 105}, // the largest ramp: 255 - 25 * (5 + 1) from the edge at (10, 1)
    };
    // At slope 10 a pixel loses 25 for each step away from the line: one step gives 230, five give
    // 130, and at six steps along the row black remains.
    for (const Case& c : cases)
        EXPECT_EQ(import::ReadPixelInfo(image, c.x, c.y).grey, c.grey) << c.x << "," << c.y;
}

TEST_F(BitmapToolsTest, StampLeavesPicturesWithoutEdgesAndFlatSlopesAlone) {
    QImage white(8, 8, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage black(8, 8, QImage::Format_RGB32);
    black.fill(Qt::black);
    // A white line on the border is no edge.
    const QImage border = blackWithWhiteColumn(0);
    for (const QImage& original : {white, black, border}) {
        QImage image = original;
        import::stampRelief(image, 10);
        EXPECT_EQ(image, original);
    }
    for (int slope : {0, 1}) {
        QImage image = blackWithWhiteColumn(10);
        import::stampRelief(image, slope);
        EXPECT_EQ(image, blackWithWhiteColumn(10)) << slope;
    }
}

TEST_F(BitmapToolsTest, MonochromePictureIsStampedOnlyWhenTheUserAgrees) {
    const QImage mono = blackWithWhiteColumn(10).convertToFormat(QImage::Format_Mono);
    TQVObject* o = picture(mono);
    for (platform::PromptResult answer : {platform::PromptResult::No, platform::PromptResult::Cancel}) {
        prompts_->answer(answer);
        EXPECT_FALSE(import::CreateStampOnTarget(10));
        EXPECT_EQ(o->Part->Picture, mono);
    }
    prompts_->answer(platform::PromptResult::Yes);
    EXPECT_TRUE(import::CreateStampOnTarget(10));
    EXPECT_EQ(import::ReadPixelInfo(o->Part->Picture, 9, 4).grey, 230);
    EXPECT_EQ(prompts_->asked().back().buttons, platform::PromptButtons::YesNoCancel);
}

} // namespace
