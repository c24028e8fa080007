/*
 * Checks that TScreenBitmap turns, resizes, shears and fades the image it is built from. Each test
 * draws a small picture, applies one step and then looks at the size of Picture and a few telling
 * pixels. The sampled pixels sit well inside their areas, so smoothing at the edges does not
 * matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/ScreenBitmap.h"
#include "support/RenderFixture.h"

namespace {

class ScreenBitmap : public testsupport::RenderFixture {
  protected:
    // w x h in black with a red block at the right end of the middle row.
    static QImage marked(int w, int h) {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(Qt::black);
        // For 200 x 100 the block covers x 180 to 194 and y 45 to 54. It fits only if w is at
        // least 20 and h at least 10.
        for (int y = h / 2 - 5; y < h / 2 + 5; ++y)
            for (int x = w - 20; x < w - 5; ++x)
                image.setPixelColor(x, y, Qt::red);
        return image;
    }
};

TEST_F(ScreenBitmap, RotateTurnsCounterClockwiseIntoTheTurnedBounds) {
    TScreenBitmap b(marked(200, 100));
    ASSERT_TRUE(b.Rotate(90));
    // Source pixel (x, y) lands at (y, 199 - x), so the block moves to x 45 to 54 and y 5 to 19; a
    // clockwise turn would put it at the bottom.
    EXPECT_EQ(b.Picture.size(), QSize(100, 200));
    // The right end now points up, as a plate object turned by 90 degrees.
    EXPECT_EQ(b.Picture.pixelColor(50, 12), QColor(Qt::red));
    EXPECT_EQ(b.Picture.pixelColor(50, 187), QColor(Qt::black));
}

TEST_F(ScreenBitmap, Rotate45StandsOnTheSurfaceColour) {
    CurrentJob->SurfaceColor = 0x00FF00; // green
    QImage square(100, 100, QImage::Format_ARGB32);
    square.fill(Qt::black);
    TScreenBitmap b(square);
    ASSERT_TRUE(b.Rotate(45));
    // The square's diagonal is 100 * sqrt(2) = 141.4, and (2, 2) lies in a corner that the turned
    // square does not reach.
    EXPECT_EQ(b.Picture.size(), QSize(141, 141));
    EXPECT_EQ(b.Picture.pixelColor(2, 2), QColor(Qt::green));
    EXPECT_EQ(b.Picture.pixelColor(70, 70), QColor(Qt::black));
}

TEST_F(ScreenBitmap, ResizeGivesExactlyTheSize) {
    for (QSize s : {QSize(1, 1), QSize(37, 3), QSize(400, 250)}) {
        TScreenBitmap b(marked(200, 100));
        ASSERT_TRUE(b.Resize(s.width(), s.height()));
        EXPECT_EQ(b.Picture.size(), s);
    }
    TScreenBitmap b(marked(200, 100));
    EXPECT_FALSE(b.Resize(0, 10));
    EXPECT_EQ(b.Picture.size(), QSize(200, 100)); // a failed step keeps the picture
}

TEST_F(ScreenBitmap, ShearLeansByTheTangent) {
    QImage column(100, 100, QImage::Format_ARGB32);
    column.fill(Qt::white);
    for (int y = 0; y < 100; ++y)
        for (int x = 45; x < 55; ++x)
            column.setPixelColor(x, y, Qt::black);
    TScreenBitmap b(column);
    ASSERT_TRUE(b.Shear(15));
    const double t = std::tan(15 * M_PI / 180);
    EXPECT_EQ(b.Picture.width(), int(std::lround(100 + 100 * t)));
    EXPECT_EQ(b.Picture.height(), 100);
    // The column leans right toward the top, by tan(15°) of the height above the middle.
    const int centre = b.Picture.width() / 2;
    // Rows 10 and 90 lie 40 from the middle row 50, so the shift is 40 * 0.268 = 10.7, rounded to
    // 11.
    const int shift = int(std::lround(40 * t));
    EXPECT_EQ(b.Picture.pixelColor(centre + shift, 10), QColor(Qt::black));
    EXPECT_EQ(b.Picture.pixelColor(centre - shift, 90), QColor(Qt::black));
    EXPECT_EQ(b.Picture.pixelColor(centre - shift, 10), QColor(Qt::white));
}

TEST_F(ScreenBitmap, FadeBlendsTowardWhite) {
    QImage black(10, 10, QImage::Format_ARGB32);
    black.fill(Qt::black);
    TScreenBitmap gone(black);
    gone.Fade(0);
    EXPECT_EQ(gone.Picture.size(), QSize(10, 10));
    EXPECT_EQ(gone.Picture.pixelColor(5, 5), QColor(Qt::white));
    TScreenBitmap half(black);
    half.Fade(128);
    // Black at 128 of 255 takes on 255 - 128 = 127 of white; the margin of 2 allows for rounding.
    EXPECT_NEAR(half.Picture.pixelColor(5, 5).red(), 127, 2);
    TScreenBitmap kept(black);
    kept.Fade(255);
    EXPECT_EQ(kept.Picture.pixelColor(5, 5), QColor(Qt::black));
}

} // namespace
