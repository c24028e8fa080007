#include "platform/StandardIcons.h"

#include <QApplication>
#include <QPainter>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>
#include <map>
#include <optional>
#include <utility>

namespace platform {

QIcon standardIcon(const QWidget& widget, QStyle::StandardPixmap which) {
    return widget.style()->standardIcon(which, nullptr, &widget);
}

namespace {

class DeferredIconStyle final : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

    // The wrapped style's icon, read at the first asking.
    const QIcon& readIcon(StandardPixmap which, Qt::LayoutDirection direction) const {
        const auto key = std::make_pair(which, direction);
        auto found = icons_.find(key);
        if (found == icons_.end()) {
            QStyleOption option;
            option.direction = direction;
            found = icons_.emplace(key, baseStyle()->standardIcon(which, &option)).first;
        }
        return found->second;
    }

  private:
    mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> icons_;
};

// A standard icon that asks its style for the real one at the first use.
class DeferredIconEngine final : public QIconEngine {
  public:
    DeferredIconEngine(const DeferredIconStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : style_(style), which_(which), direction_(direction) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("QuorvelDeferredStandardIcon"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

  private:
    QIcon icon() const { return style_ ? style_->readIcon(which_, direction_) : QIcon(); }

    QPointer<const DeferredIconStyle> style_;
    QStyle::StandardPixmap which_;
    Qt::LayoutDirection direction_;
};

QIcon DeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    if (option) direction = option->direction;
    else if (widget) direction = widget->layoutDirection();
    return QIcon(new DeferredIconEngine(this, which, direction));
}

// A toolbar's gradient covers one span a row and its edge lines one span a
// pixel; the raster engine hands a fill of a hundred spans or more to its
// thread pool, so a long toolbar would wake the pool's threads for each thin
// line, and the window's first paint would start them all. Pieces of fewer
// rows and columns draw the same pixels on this thread.
void DeferredIconStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
    constexpr int kPiece = 64;
    if (element != CE_ToolBar || !option || !painter ||
        (option->rect.width() <= kPiece && option->rect.height() <= kPiece)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect area = option->rect;
    for (int top = area.top(); top <= area.bottom(); top += kPiece)
        for (int left = area.left(); left <= area.right(); left += kPiece) {
            painter->save();
            painter->setClipRect(QRect(left, top, kPiece, kPiece), Qt::IntersectClip);
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
        }
}

} // namespace

void deferStandardIcons() {
    if (dynamic_cast<DeferredIconStyle*>(QApplication::style())) return;
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));
}

} // namespace platform
