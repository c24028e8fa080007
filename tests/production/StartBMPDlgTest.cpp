// The greeting picture: where a bitmap lands in the picture area, the file
// found in any case, and the borderless window that shows it.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "production/StartBMPDlg.h"
#include "support/TestEnvironment.h"

namespace {

TEST(StartBMPDlg, TheBitmapIsScaledByTheSmallerRatioAndCentred) {
    struct Case {
        QSize bitmap;
        QRect target;
    };
    const Case cases[] = {
        {{1362, 914}, {0, 0, 681, 457}},  // halved, filling the area
        {{400, 100}, {0, 143, 681, 170}}, // enlarged by 1.7025
        {{100, 457}, {290, 0, 100, 457}}, // as it is
        {{681, 457}, {0, 0, 681, 457}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labels::startPictureTarget(c.bitmap), c.target)
            << c.bitmap.width() << "x" << c.bitmap.height();
}

TEST(StartBMPDlg, ThePictureOfTheProgramFolderIsFoundInAnyCaseAndShownFitted) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("startbmp"));
    EXPECT_TRUE(labels::startPicturePath(folder).isEmpty());
    QImage bitmap(400, 100, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    const QString path = folder + QStringLiteral("/Start.BMP");
    ASSERT_TRUE(bitmap.save(path, "BMP"));
    EXPECT_EQ(labels::startPicturePath(folder), path);

    labels::TStartBMPDlg dialog;
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog.size(), QSize(684, 511));
    EXPECT_EQ(dialog.Button1->geometry(), QRect(304, 472, 75, 25));
    EXPECT_FALSE(dialog.loadPicture(folder + QStringLiteral("/missing.bmp")));
    ASSERT_TRUE(dialog.loadPicture(path));
    const QImage shown = dialog.StartImage->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(681, 457));
    // Inside the target rows 143 to 312 the picture, above and below the window.
    for (const QPoint at : {QPoint(0, 143), QPoint(680, 312), QPoint(340, 228)})
        EXPECT_EQ(shown.pixelColor(at), QColor(Qt::red)) << at.x() << "," << at.y();
    for (const QPoint at : {QPoint(340, 142), QPoint(340, 313), QPoint(0, 0)})
        EXPECT_EQ(shown.pixelColor(at), dialog.palette().color(QPalette::Window)) << at.x() << "," << at.y();
}

} // namespace
