// Raster HPGL text of tiny bitmaps and the bitmap sizes a scale gives.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "printing/RasterHpgl.h"

namespace {

// A bitmap from rows of '.' (white) and '#' (black).
QImage bitmap(const QStringList& rows) {
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == u'#') image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

TEST(RasterHpgl, RowsAlternateAndRunsBecomePenMoves) {
    struct Case {
        QStringList rows;
        QSize sheet;
        const char* text;
    } cases[] = {
        // White only: one pen-up move to the far edge, one down; rows alternate.
        {{"...", "..."}, {300, 200}, "IN,PU118,0,PU118,-39,PU0,-39,PU0,-79,"},
        // A row that starts black starts with a stroke.
        {{"#.."}, {300, 100}, "IN,PD39,0,PU118,0,PU118,-39,"},
        // The backward row scans from the right.
        {{"..", ".#"}, {200, 200}, "IN,PU79,0,PU79,-39,PD39,-39,PU0,-39,PU0,-79,"},
        // Near white is not white.
        {{"#"}, {254, 254}, "IN,PD100,0,PU100,-100,"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printing::RasterHpglText(bitmap(c.rows), c.sheet), QByteArray(c.text)) << c.text;
    QImage grey(1, 1, QImage::Format_RGB32);
    grey.fill(qRgb(254, 255, 255));
    EXPECT_EQ(printing::RasterHpglText(grey, {254, 254}), QByteArray("IN,PD100,0,PU100,-100,"));
}

TEST(RasterHpgl, ATenthScaleOnA100By50MmSheet) {
    const auto size = printing::RasterBitmapSize(0.1, {10000, 5000});
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, QSize(1000, 500));
    QImage white(*size, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QByteArray text = printing::RasterHpglText(white, {10000, 5000});
    EXPECT_TRUE(text.startsWith("IN,PU3937,0,PU3937,-4,PU0,-4,PU0,-8,")) << text.left(60).constData();
    EXPECT_TRUE(text.endsWith("PU0,-1969,")); // 500 rows of 10: round(5000 / 2.54)
    EXPECT_EQ(text.count("PU"), 1000);        // one run and one step down per row
}

TEST(RasterHpgl, ScalesOutsideTheBitmapLimitsAreRefused) {
    const QSize sheet(10000, 5000);
    for (double scale : {0.0, -0.1, 0.00001, 10.0, std::nan(""), double(INFINITY)})
        EXPECT_FALSE(printing::RasterBitmapSize(scale, sheet).has_value()) << scale;
    EXPECT_EQ(printing::RasterBitmapSize(0.5, sheet), QSize(5000, 2500));
}

} // namespace
