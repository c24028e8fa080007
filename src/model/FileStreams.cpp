/*
 * Converts between stream data and Qt strings, images and string lists. The readers return an
 * empty result for a count or size that is not positive. Pixel rows are written as 32-bit colours
 * without their dimensions, so the caller has to store width and height itself and pass them back
 * for reading.
 */
#include "model/FileStreams.h"

namespace model {

QString readWideString(core::BinaryReader& r) {
    const int32_t n = r.readInt32();
    if (n <= 0) return QString();
    // readUnicodeString reads the count itself, so the position goes back over the four bytes just
    // consumed.
    r.seek(r.pos() - 4);
    return r.readUnicodeString();
}

QImage readPixelRows(core::BinaryReader& r, int w, int h, bool bytePixels) {
    if (w <= 0 || h <= 0) return QImage();
    const qsizetype bytesPerPixel = bytePixels ? 1 : 4;
    // Widening w first keeps the product out of int arithmetic: 50000 x 50000 pixels already
    // exceed a 32-bit int.
    r.require(qsizetype(w) * h * bytesPerPixel);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = bytePixels ? (r.readUInt8() ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
                                 : pixelOfColor(r.readUInt32());
    }
    return image;
}

void writePixelRows(core::BinaryWriter& w, const QImage& image) {
    if (image.isNull()) return;
    // Other formats are converted first, because the loop reads each scan line as 32-bit QRgb
    // values.
    const QImage rgb =
        image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            w.writeUInt32(colorOfPixel(line[x]));
    }
}

QImage fittedImage(const QImage& image, int size) {
    if (image.isNull()) {
        QImage white(size, size, QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }
    if (image.width() == size && image.height() == size) return image;
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QStringList readShortStringList(core::BinaryReader& r) {
    const int16_t n = r.readInt16();
    QStringList list;
    if (n <= 0) return list;
    // Each entry takes 256 bytes, so a count of 3 needs 768.
    r.require(qsizetype(n) * 256);
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list << r.readShortString();
    return list;
}

void writeShortStringList(core::BinaryWriter& w, const QStringList& list) {
    w.writeInt16(int16_t(list.size()));
    for (const QString& s : list)
        w.writeShortString(s);
}

} // namespace model
