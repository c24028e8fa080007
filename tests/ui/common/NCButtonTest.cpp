/*
 * Checks the place, the hit area and the drawing of a small square button whose size follows from
 * the caption height.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/common/NCButton.h"

namespace {

TEST(NCButton, IsASquareOfTheCaptionHeightLessFour) {
    TNCButton b(18);
    // The side is 18 - 4 = 14, so the button runs from 50 to 64 and from 6 to 20. SetLeft moves
    // the right edge along and keeps the side.
    EXPECT_EQ(b.left, 50);
    EXPECT_EQ(b.top, 6);
    EXPECT_EQ(b.right, 64);
    EXPECT_EQ(b.bottom, 20);
    b.SetLeft(133);
    EXPECT_EQ(b.left, 133);
    EXPECT_EQ(b.right, 133 + 14);
}

TEST(NCButton, HitTestIncludesTheEdges) {
    const TNCButton b(18);
    EXPECT_TRUE(b.HitTest(64, 20));
    EXPECT_TRUE(b.HitTest(50, 6));
    EXPECT_FALSE(b.HitTest(65, 10));
    EXPECT_FALSE(b.HitTest(55, 21));
    EXPECT_FALSE(b.HitTest(49, 10));
}

TEST(NCButton, DrawsAGreyFaceWithTheGlyph) {
    TNCButton b(18);
    QPixmap glyph(10, 10);
    glyph.fill(Qt::red);
    b.glyph = glyph;
    QImage image(80, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    b.DrawButton(p, true);
    // The painter must be finished before the image is read.
    p.end();
    EXPECT_TRUE(b.pressed);
    EXPECT_EQ(image.pixelColor(b.left + 6, b.top + 6), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(b.right - 2, b.bottom - 2), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixelColor(b.right + 3, b.top + 3), QColor(Qt::white));
}

} // namespace
