// The style that reads its standard icons when they are first used draws each
// one exactly as the style it wraps, in either layout direction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <memory>

#include "platform/StandardIcons.h"

namespace {

// Renders an icon at a fixed size and in one pixel format, so that comparing two images compares
// their pixels and not how they are stored.
QImage drawn(const QIcon& icon, int side) {
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(StandardIcons, DeferredIconsDrawAsTheWrappedStyleDoes) {
    // Read before the application's style is replaced, since the undeferred style to compare with
    // is made from this name.
    const QString styleName = QApplication::style()->name();
    platform::deferStandardIcons();
    QStyle* deferring = QApplication::style();
    platform::deferStandardIcons();
    // The same pointer means that the style wasn't wrapped a second time.
    EXPECT_EQ(QApplication::style(), deferring) << "a second call keeps the style";

    // The factory hands over a new style that the caller owns, or null for a name it doesn't know.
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
        // The layout direction travels in the option, and a style may choose or mirror an icon by
        // it. A deferred icon that ignored the option would differ in the right-to-left cases.
        option.direction = c.direction;
        const QIcon expected = plain->standardIcon(c.which, &option);
        const QIcon deferred = deferring->standardIcon(c.which, &option);
        // Two null icons would draw alike and prove nothing, so the wrapped style must have the
        // icon in the first place.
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

// Toolbars drawn in pieces come out as the wrapped style draws them whole:
// tall and wide ones, in each dock area and place on their line.
TEST(StandardIcons, ToolbarsDrawAsTheWrappedStyleDoes) {
    platform::deferStandardIcons();
    // The cast gives null if the application's style is no proxy. The proxy is needed to find the
    // name of the style it wraps.
    const auto* ours = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_TRUE(ours);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(ours->baseStyle()->name()));
    ASSERT_TRUE(plain);
    const struct {
        QSize size;
        Qt::ToolBarArea area;
        QStyleOptionToolBar::ToolBarPosition line;
    } cases[] = {
        {{150, 473}, Qt::LeftToolBarArea, QStyleOptionToolBar::OnlyOne},
        {{150, 214}, Qt::LeftToolBarArea, QStyleOptionToolBar::Beginning},
        {{40, 700}, Qt::RightToolBarArea, QStyleOptionToolBar::End},
        {{1280, 22}, Qt::TopToolBarArea, QStyleOptionToolBar::OnlyOne},
        {{606, 39}, Qt::TopToolBarArea, QStyleOptionToolBar::Middle},
        {{1000, 130}, Qt::BottomToolBarArea, QStyleOptionToolBar::End},
        {{62, 39}, Qt::TopToolBarArea, QStyleOptionToolBar::Beginning},
    };
    for (const auto& c : cases) {
        QStyleOptionToolBar option;
        // Placed off the origin, so that mixing up the toolbar's own coordinates with the image's
        // shows. The image is 10 pixels larger each way, which leaves margins of 3 and 7 pixels at
        // the sides and 5 above and below.
        option.rect = QRect(QPoint(3, 5), c.size);
        option.palette = ours->standardPalette();
        option.toolBarArea = c.area;
        option.positionOfLine = c.line;
        option.state = QStyle::State_Enabled;
        // Toolbars at the top and bottom lie flat. The flag has to agree with the area, as a real
        // toolbar would report it.
        if (c.area == Qt::TopToolBarArea || c.area == Qt::BottomToolBarArea)
            option.state |= QStyle::State_Horizontal;
        QImage expected(c.size + QSize(10, 10), QImage::Format_ARGB32_Premultiplied);
        // A colour that stands out: pixels left unpainted inside the toolbar, or painted outside
        // it, differ from the other image.
        expected.fill(Qt::magenta);
        // Copied before anything is painted, so both images start from the same background.
        QImage inPieces = expected;
        {
            // The inner scope ends the painter before its image is read.
            QPainter p(&expected);
            plain->drawControl(QStyle::CE_ToolBar, &option, &p, nullptr);
        }
        {
            QPainter p(&inPieces);
            ours->drawControl(QStyle::CE_ToolBar, &option, &p, nullptr);
        }
        // The point lies 2 pixels inside the toolbar's corner at (3, 5). Without this check two
        // untouched images would count as equal.
        EXPECT_NE(inPieces.pixel(5, 7), qRgb(255, 0, 255)) << "the background was drawn";
        EXPECT_EQ(inPieces, expected) << c.size.width() << "x" << c.size.height() << " area " << c.area;
    }
}

} // namespace
