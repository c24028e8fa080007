#pragma once
// Pieces shared by the plate-file header and the object record: pixel rows,
// string lists with a 16-bit count, and Unicode strings whose count may be
// zero or negative (empty).
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "core/BinaryStream.h"

namespace model {

// Int32 count n, then n UTF-16 units; n <= 0 is an empty string.
QString readWideString(core::BinaryReader& r);

// h rows from the top, each of w colours 0x00BBGGRR from the left (int32, or one
// byte each where 0 is black and anything else white). No pixels unless w and h
// are both above 0. The size is checked against the data left before anything is made.
QImage readPixelRows(core::BinaryReader& r, int w, int h, bool bytePixels = false);
void writePixelRows(core::BinaryWriter& w, const QImage& image);
// The image made the given size (scaled to fill); a null image gives white.
QImage fittedImage(const QImage& image, int size);

// Int16 count n, then n short strings; n <= 0 reads none.
QStringList readShortStringList(core::BinaryReader& r);
void writeShortStringList(core::BinaryWriter& w, const QStringList& list);

inline uint32_t colorOfPixel(QRgb p) {
    return uint32_t(qRed(p)) | (uint32_t(qGreen(p)) << 8) | (uint32_t(qBlue(p)) << 16);
}
inline QRgb pixelOfColor(uint32_t c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace model
