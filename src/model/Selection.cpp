#include "model/Selection.h"

#include <QPainter>

void TSelection::Draw(QPainter& painter) const {
    // The surface colour drawn in XOR over the surface, framed by its
    // complement: black inside and white around, on every surface colour.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(Left, Top, Right - Left, Bottom - Top), Qt::black);
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(Left - 1, Top - 1, Right - Left + 1, Bottom - Top + 1));
    painter.restore();
}
