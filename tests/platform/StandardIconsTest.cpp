// The style that reads its standard icons when they are first used draws each
// one exactly as the style it wraps, in either layout direction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <memory>

#include "platform/StandardIcons.h"

namespace {

QImage drawn(const QIcon& icon, int side) {
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(StandardIcons, DeferredIconsDrawAsTheWrappedStyleDoes) {
    const QString styleName = QApplication::style()->name();
    platform::deferStandardIcons();
    QStyle* deferring = QApplication::style();
    platform::deferStandardIcons();
    EXPECT_EQ(QApplication::style(), deferring) << "a second call keeps the style";

    const std::unique_ptr<QStyle> plain(QStyleFactory::create(styleName));
    ASSERT_TRUE(plain);
    const struct {
        QStyle::StandardPixmap which;
        Qt::LayoutDirection direction;
    } cases[] = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight},
        {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::RightToLeft},
        {QStyle::SP_ToolBarVerticalExtensionButton, Qt::LeftToRight},
        {QStyle::SP_ArrowBack, Qt::RightToLeft},
        {QStyle::SP_DialogSaveButton, Qt::LeftToRight},
        {QStyle::SP_FileIcon, Qt::LeftToRight},
    };
    for (const auto& c : cases) {
        QStyleOption option;
        option.direction = c.direction;
        const QIcon expected = plain->standardIcon(c.which, &option);
        const QIcon deferred = deferring->standardIcon(c.which, &option);
        ASSERT_FALSE(expected.isNull()) << c.which;
        EXPECT_FALSE(deferred.isNull()) << c.which;
        for (const int side : {16, 32})
            EXPECT_EQ(drawn(deferred, side), drawn(expected, side)) << c.which << " " << c.direction << " " << side;
    }

    // What a widget asks for goes the same way.
    QWidget widget;
    EXPECT_EQ(drawn(platform::standardIcon(widget, QStyle::SP_DialogOpenButton), 16),
              drawn(plain->standardIcon(QStyle::SP_DialogOpenButton), 16));
}

} // namespace
