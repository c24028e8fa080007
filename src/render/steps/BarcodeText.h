#pragma once
// The human-readable text of a zint barcode, drawn by the program itself
// under the bars: centred plain text, or the EAN-13 layout with the first
// digit left of the symbol and two groups of six under its halves.
#include <QColor>
#include <QImage>
#include <QString>

namespace render {

struct BarcodeTextStyle {
    QString fontName;
    int pixelSize = 0; // text height in picture pixels
    QColor colour;     // the bars' colour
    QColor background;
};

// The plain text centred under the symbol by the width of centreText; the
// picture grows to make room.
void drawBarcodeText(QImage& picture, const QString& text, const QString& centreText,
                     const BarcodeTextStyle& style);

// The EAN-13 layout for data of 12 or 13 digits. The marks are found in the
// natural symbol (symbol), the text drawn on its stretched copy (picture).
// False when the marks are not found; the picture is then unchanged.
bool DrawEanText(QImage& picture, const QImage& symbol, const QString& data, const BarcodeTextStyle& style);

} // namespace render

// The first column right of x (up to the second-to-last) whose colour
// differs from pixel x of the row; the last column when there is none.
int NextColourChange(const QImage& image, int row, int x);
