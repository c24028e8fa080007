/*
 * Checks a caption label that draws an etched line beside its text: a counter shows when it
 * repaints, and pixels of a grabbed image show where the line lies.
 */
#include "platform/GroupLabel.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

namespace {

TEST(GroupLabel, RepaintsOnlyForANewCaption) {
    TGroupLabel label;
    label.resize(300, 16);
    label.show();
    const int before = label.refreshCount();
    label.SetCaption(label.Caption());
    EXPECT_EQ(label.refreshCount(), before);
    label.SetCaption(QStringLiteral("Parameter"));
    EXPECT_EQ(label.refreshCount(), before + 1);
    EXPECT_EQ(label.Caption(), QStringLiteral("Parameter"));
}

TEST(GroupLabel, DrawsTheEtchedDividerRightOfTheCaption) {
    TGroupLabel label;
    label.SetCaption(QStringLiteral("Abc"));
    label.resize(200, 16);
    const QImage image = label.grab().toImage();
    const int y = QFontMetrics(label.Font()).height() / 2;
    // Halfway between the start of the line and the right edge, so the point is on the line
    // whatever the caption's width in this font: a start at 40 gives 120.
    const int x = (label.dividerStart() + 200) / 2;
    EXPECT_EQ(image.pixel(x, y), label.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(x, y + 1), label.palette().color(QPalette::Light).rgb());

    // A caption wider than the control leaves no room for the line.
    label.SetCaption(QStringLiteral("A caption far wider than the control itself"));
    label.resize(60, 16);
    EXPECT_GE(label.dividerStart(), label.width());
    const QImage narrow = label.grab().toImage();
    // The font has not changed, so y still holds; the row is searched along its full width.
    for (int px = 0; px < narrow.width(); ++px)
        EXPECT_NE(narrow.pixel(px, y + 1), label.palette().color(QPalette::Light).rgb()) << px;
}

} // namespace
