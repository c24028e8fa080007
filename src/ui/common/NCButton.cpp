/*
 * Places, hit-tests and paints a small button in window pixels, and draws the triangle pictures
 * for it. The constructor fixes the square from the caption height, and SetLeft keeps that size
 * for hit tests and painting alike.
 */
#include "ui/common/NCButton.h"

#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <qdrawutil.h>

// A caption height of 20 gives bottom 22 and right 66, a side of 16.
TNCButton::TNCButton(int32_t captionHeight) {
    bottom = captionHeight + 2;
    right = left + (bottom - top);
}

bool TNCButton::HitTest(int32_t x, int32_t y) const {
    return left <= x && x <= right && top <= y && y <= bottom;
}

void TNCButton::SetLeft(int32_t x) {
    // Needs the old left, so it comes before left is overwritten.
    right += x - left;
    left = x;
}

void TNCButton::DrawButton(QPainter& painter, bool down) {
    pressed = down;
    painter.save();
    const QRect face(left, top, right - left, bottom - top);
    const QColor grey(0xC0, 0xC0, 0xC0);
    painter.fillRect(face, grey);
    QPalette palette;
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Midlight, grey);
    palette.setColor(QPalette::Button, grey);
    // Without a fill brush this draws just the edges, so the face is filled beforehand.
    qDrawWinButton(&painter, face, palette, down);
    if (!glyph.isNull()) painter.drawPixmap(left + 2, top + 2, glyph);
    painter.restore();
}

namespace ui {

QPixmap rollGlyph(bool up) {
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const QPolygon triangle = up ? QPolygon({QPoint(1, 7), QPoint(9, 7), QPoint(5, 3)})
                                 : QPolygon({QPoint(1, 3), QPoint(9, 3), QPoint(5, 7)});
    p.drawPolygon(triangle);
    return pixmap;
}

} // namespace ui
