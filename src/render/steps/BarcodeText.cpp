/*
 * Writes the human-readable line into a symbol picture that has already been scaled.
 * drawBarcodeText() puts one centred line below the bars of any symbology. DrawEanText() instead
 * finds the guard bars by following colour changes in the unscaled symbol, then carries those
 * positions over to the scaled picture and sets the digit groups between the guards. It reports
 * false when the expected pattern is not found, so that the caller can use the plain line. Both
 * may make the picture taller, so its height must be read again afterwards.
 */
#include "render/steps/BarcodeText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "core/Rounding.h"
#include "render/steps/BarcodeCheckDigits.h"

namespace {

constexpr int kEanTextSize = 100; // pixel size the digit groups are drawn at before they are stretched
// Counted in symbol pixels and scaled like the guard positions.
constexpr int kFirstDigitLeft = 5;

QFont textFont(const QString& name, int pixelSize) {
    QFont font(name);
    // Qt accepts only pixel sizes above zero.
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

// The text on its background in a picture of its own size.
QImage textPicture(const QString& text, const render::BarcodeTextStyle& style) {
    const QFont font = textFont(style.fontName, kEanTextSize);
    const QFontMetrics metrics(font);
    // An empty text has no width, and an image without columns could not be painted on.
    QImage image(std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()),
                 QImage::Format_RGB32);
    image.fill(style.background);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(style.colour);
    p.drawText(0, metrics.ascent(), text);
    return image;
}

// The picture grown to height rows, the new rows in the background colour.
void growTo(QImage& picture, int height, const QColor& background) {
    // Never shrinks: a picture that is already high enough stays untouched.
    if (height <= picture.height()) return;
    QImage grown(picture.width(), height, QImage::Format_RGB32);
    grown.fill(background);
    QPainter p(&grown);
    p.drawImage(0, 0, picture);
    p.end();
    picture = grown;
}

// A row of one colour means that no bars cross it. The last column is left out of the comparison.
bool rowIsUniform(const QImage& image, int row) {
    const QRgb first = image.pixel(0, row);
    for (int x = 1; x < image.width() - 1; ++x)
        if (image.pixel(x, row) != first) return false;
    return true;
}

} // namespace

// Returns the last column both when nothing changes and when the start lies outside the image.
// Chained calls therefore stop increasing once the pattern ends, which is what DrawEanText() tests
// for. The last column's own colour is never examined.
int NextColourChange(const QImage& image, int row, int x) {
    const int last = image.width() - 1;
    if (x < 0 || x > last || row < 0 || row >= image.height()) return last;
    const QRgb from = image.pixel(x, row);
    for (int i = x + 1; i < last; ++i)
        if (image.pixel(i, row) != from) return i;
    return last;
}

namespace render {

void drawBarcodeText(QImage& picture, const QString& text, const QString& centreText,
                     const BarcodeTextStyle& style) {
    if (picture.isNull() || style.pixelSize < 1) return;
    // Used when the bars reach the bottom and no uniform row is found; the text then goes below
    // them into added rows.
    int j = picture.height() - 1;
    for (int row = 0; row < picture.height() - 1; ++row)
        if (rowIsUniform(picture, row)) {
            // With the first uniform row at 50, j is 51 and the text box starts at row 53.
            j = row + 1;
            break;
        }
    const QFont font = textFont(style.fontName, style.pixelSize);
    const QFontMetrics metrics(font);
    // Two rows of gap above the text and one spare row below it.
    growTo(picture, j + metrics.height() + 3, style.background);
    if (picture.format() != QImage::Format_RGB32) picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&picture);
    p.setFont(font);
    const int x = (picture.width() - metrics.horizontalAdvance(centreText)) / 2;
    const int y = j + 2;
    // Clears whatever lies behind the text, such as remains of the symbol, over the full width of
    // the text.
    p.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), style.background);
    p.setPen(style.colour);
    p.drawText(x, y + metrics.ascent(), text);
}

bool DrawEanText(QImage& picture, const QImage& symbol, const QString& data, const BarcodeTextStyle& style) {
    if (picture.isNull() || symbol.isNull() || symbol.width() < 4) return false;
    // The left guard on row 0: its first bar starts at x1, the guard ends at x4.
    const int x1 = NextColourChange(symbol, 0, 0);
    const int x2 = NextColourChange(symbol, 0, x1);
    const int x3 = NextColourChange(symbol, 0, x2);
    const int x4 = NextColourChange(symbol, 0, x3);
    // The first data bar ends above the guards' feet: the text starts below it.
    const int column = NextColourChange(symbol, 0, x4) + 1;
    if (!(x1 < x2 && x2 < x3 && x3 < x4 && column < symbol.width())) return false;
    const QRgb bar = symbol.pixel(column, 0);
    int t = -1;
    for (int row = 1; row < symbol.height(); ++row)
        if (symbol.pixel(column, row) != bar) {
            // One row past the first change, so the scan below runs clear of the data bars' ends.
            t = row + 1;
            break;
        }
    if (t < 1 || t >= symbol.height()) return false;
    // On that row only the guards remain: the centre guard's two bars, then the right half.
    const int c = NextColourChange(symbol, t, x4);
    const int c2 = NextColourChange(symbol, t, c);
    const int c3 = NextColourChange(symbol, t, c2);
    const int c4 = NextColourChange(symbol, t, c3);
    // Width of the left half; the right half is taken to be equally wide and must fit into the
    // symbol as well.
    const int band = c - x4;
    // The last exit with false; the picture has not been changed up to here.
    if (!(x4 < c && c < c2 && c2 < c3 && c3 < c4 && c4 + band < symbol.width())) return false;

    // Symbol pixels to picture pixels.
    const double fx = double(picture.width()) / symbol.width();
    const double fy = double(picture.height()) / symbol.height();
    auto px = [&](double x) { return core::roundHalfEven(x * fx); };
    auto py = [&](double y) { return core::roundHalfEven(y * fy); };
    // Measurements from the small symbol are rounded once here, and all later drawing uses these
    // picture pixels.
    const int top = py(t);
    const int left1 = px(x1), left4 = px(x4), centre = px(c), right = px(c4);
    const int width = centre - left4;
    // A quarter is left free on each side: a half 84 pixels wide gets an inset of 21 and digits 42
    // wide.
    const int inset = width / 4;
    const int fontSize = std::max(1, style.pixelSize);

    // Done before the painter is opened, because growing replaces the image.
    growTo(picture, top + fontSize, style.background);
    if (picture.format() != QImage::Format_RGB32) picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&picture);
    // Clearing starts one row above the text, where the data bars end. The three areas leave out
    // the guards, which keep their longer feet.
    const int clearTop = py(t - 1);
    p.fillRect(QRect(0, clearTop, left1, picture.height() - clearTop), style.background);
    p.fillRect(QRect(left4, clearTop, width, picture.height() - clearTop), style.background);
    p.fillRect(QRect(right, clearTop, width, picture.height() - clearTop), style.background);

    const QImage leftText = textPicture(data.mid(1, 6), style);
    // The last digit is computed from the first twelve, so data of 12 and of 13 digits shows the
    // same text.
    const QImage rightText = textPicture(data.mid(7, 5) + QString::number(EanCheckDigit(data)), style);
    const QImage firstText = textPicture(data.left(1), style);
    const int textWidth = width - 2 * inset;
    // Too narrow for digits, but the picture is already cleared, so true keeps the caller from
    // adding the plain line.
    if (textWidth < 1) return true;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(left4 + inset, top, textWidth, fontSize), leftText);
    p.drawImage(QRect(right + inset, top, textWidth, fontSize), rightText);
    // The single first digit is squeezed by the same factor as the left group: if 336 pixels
    // shrink to 42, a digit 56 wide becomes 7.
    const double ratio = double(textWidth) / leftText.width();
    p.drawImage(QRect(px(kFirstDigitLeft), top, std::max(1, core::roundHalfEven(firstText.width() * ratio)),
                      fontSize),
                firstText);
    return true;
}

} // namespace render
