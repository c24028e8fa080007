/*
 * Draws a caption with a two-tone rule running from just past its text to the widget's right edge.
 * The setters compare first and reach refresh only on a real change. Painting and the size hint
 * both take the rule's start from dividerStart, so text and line follow the same stored font.
 */
#include "platform/GroupLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/FontResolver.h"

TGroupLabel::TGroupLabel(QWidget* parent) : QWidget(parent), caption_(QStringLiteral("GroupLabel")) {
    QString family = platform::resolvedFontFamily(QStringLiteral("MS Sans Serif"));
    font_ = QFont(family.isEmpty() ? QFont().family() : family);
    font_.setPointSize(8);
    resize(64, 13);
    setMinimumHeight(13);
}

void TGroupLabel::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    refresh();
}

void TGroupLabel::SetFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    refresh();
}

void TGroupLabel::refresh() {
    ++refreshes_;
    updateGeometry();
    repaint();
}

int TGroupLabel::dividerStart() const {
    return QFontMetrics(font_).horizontalAdvance(caption_) + 10;
}

QSize TGroupLabel::sizeHint() const {
    const QFontMetrics metrics(font_);
    // A caption 100 pixels wide puts the rule at 110 and the hint at 130, so 20 pixels of rule
    // still show.
    return QSize(std::max(64, dividerStart() + 20), std::max(13, metrics.height()));
}

void TGroupLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics metrics(font_);
    p.setFont(font_);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(0, 0, width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop, caption_);
    const int start = dividerStart();
    // With no room left for the rule, the caption stands alone.
    if (start >= width()) return;
    const int y = metrics.height() / 2;
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(start, y, width(), y);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(start, y + 1, width(), y + 1);
}
