/*
 * Translates between PCX file bytes and QImage pictures. Reading checks the header and the palette
 * block first, then unpacks the coded lines into a new picture, and only a complete success
 * replaces what the object held. Writing goes the other way: Encode builds header, coded lines and
 * palette from Bitmap into File, and the save methods put File's bytes out. Bitmap and File are
 * thus two separate states: assigning or resizing a picture leaves File as it was until the next
 * Encode, which SaveToStream does not call itself.
 */
#include "devices/PCXImage.h"

#include <QFile>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>

#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "platform/PictureFormats.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr int kPaletteBlockSize = 769;
constexpr int kMaxWidth = 4096;
// Larger pictures are refused before anything is allocated for them.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

const QString kEmpty = QStringLiteral("The bitmap is empty");

int readWord(const std::array<uint8_t, 128>& h, int at) {
    return h[at] | (h[at + 1] << 8);
}

void writeWord(std::array<uint8_t, 128>& h, int at, int value) {
    h[at] = uint8_t(value & 0xFF);
    h[at + 1] = uint8_t((value >> 8) & 0xFF);
}

// Reads run-length coded lines from the encoded data, never past its end.
class LineDecoder {
  public:
    explicit LineDecoder(const QByteArray& data) : data_(data) {}

    // Fills exactly length bytes and leaves pos_ at the next code, so calls must follow the order
    // of the lines in the file. False means the data ended early, with out partly filled.
    bool line(uint8_t* out, int length) {
        int filled = 0;
        while (filled < length) {
            if (pos_ >= data_.size()) return false;
            const uint8_t b = uint8_t(data_[pos_++]);
            // Above 0xC0 the low six bits are a repeat count for the next byte; 0xC0 itself would
            // count zero and is taken as a plain value.
            if (b > 0xC0) {
                if (pos_ >= data_.size()) return false;
                const uint8_t value = uint8_t(data_[pos_++]);
                // A run that would pass the line's end is cut there and its rest dropped: with 8
                // of 10 bytes filled, 0xC5 writes 2, not 5.
                const int count = std::min(int(b & 0x3F), length - filled);
                std::fill_n(out + filled, count, value);
                filled += count;
            } else {
                out[filled++] = b;
            }
        }
        return true;
    }

  private:
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

bool isWhite(const QImage& picture, int index) {
    if (index < picture.colorCount()) return qGray(picture.color(index)) >= 128;
    return index == 1; // without a colour table 0 is black and 1 white
}

} // namespace

// --- TPCXFile ---

int TPCXFile::bytesPerLine() const {
    return readWord(Header, 66);
}

QString TPCXFile::LoadFromBytes(const QByteArray& bytes) {
    if (bytes.size() < kHeaderSize) return GetLanguageText(printing::kTextPcxTruncated);
    std::array<uint8_t, 128> header{};
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()), kHeaderSize, header.begin());
    if (header[0] != 10) return QStringLiteral("Illegal identification byte in PCX file header");
    if (header[1] != 5) return QStringLiteral("Only PC Paintbrush (plus) V3.0 and higher are supported");
    // Both corners belong to the picture, hence the 1: columns 0 to 639 are 640 wide.
    const int width = readWord(header, 8) - readWord(header, 4) + 1;
    const int height = readWord(header, 10) - readWord(header, 6) + 1;
    // A picture without pixels is refused like a negative size.
    if (width <= 0) return QStringLiteral("Illegal width entry in PCX file header");
    if (height <= 0) return QStringLiteral("Illegal height entry in PCX file header");
    if (width >= kMaxWidth) return QStringLiteral("Width of PCX image is too large to handle");
    if (int64_t(width) * height > kMaxPixels) return GetLanguageText(printing::kTextPcxTooLarge);
    // Bits per plane times planes: 8 x 3 is 24, while 1 x 4 gives 4 and is refused below.
    const int depth = header[3] * header[65];
    if (depth != 1 && depth != 8 && depth != 24) return QStringLiteral("Unsupported PCX format");

    QByteArray data;
    uint8_t marker = 0;
    std::array<uint8_t, 768> palette = Palette;
    bool hasPalette = false;
    const qsizetype rest = bytes.size() - kHeaderSize;
    if (depth == 24) {
        data = bytes.mid(kHeaderSize);
    } else {
        // Keeps the palette block from reaching into the header; a negative length would make mid
        // take everything to the end.
        if (rest < kPaletteBlockSize) return QStringLiteral("Invalid palette signature found");
        data = bytes.mid(kHeaderSize, rest - kPaletteBlockSize);
        const qsizetype at = bytes.size() - kPaletteBlockSize;
        marker = uint8_t(bytes[at]);
        if (marker != 12) return QStringLiteral("Invalid palette signature found");
        std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()) + at + 1, 768, palette.begin());
        hasPalette = true;
    }
    // Nothing from here on can fail, so the fields change together or not at all.
    Header = header;
    Width = width;
    Height = height;
    Depth = depth;
    Colors = 1 << depth;
    Data = data;
    if (hasPalette) {
        PaletteMarker = marker;
        Palette = palette;
    }
    HasPalette = hasPalette;
    return {};
}

QByteArray TPCXFile::SaveToBytes() const {
    QByteArray out(reinterpret_cast<const char*>(Header.data()), kHeaderSize);
    out += Data;
    if (Depth == 1 || Depth == 8) {
        out += char(PaletteMarker);
        out += QByteArray(reinterpret_cast<const char*>(Palette.data()), 768);
    }
    return out;
}

namespace printing {

// Codes repeats of up to 63, the most six bits hold, as a count byte and the value. A lone byte
// from 0xC0 up gets a count of 1, or the reader would take it for a count itself. 100 zero bytes
// become FF 00 E5 00 (63 and 37), a lone 0xC5 becomes C1 C5. At worst the output is twice the
// input.
void encodePcxLine(const uint8_t* line, int length, QByteArray& out) {
    int i = 0;
    while (i < length) {
        const uint8_t b = line[i];
        int run = 1;
        while (i + run < length && run < 63 && line[i + run] == b)
            ++run;
        if (run > 1 || b >= 0xC0) out += char(0xC0 + run);
        out += char(b);
        i += run;
    }
}

void registerPcxFormat() {
    platform::PictureFormat format;
    format.extension = kPcxExtension;
    format.description = kPcxDescription;
    format.load = [](const QString& path, QImage& picture) {
        TPCXImage pcx;
        const QString error = pcx.LoadFromFile(path);
        if (error.isEmpty()) picture = pcx.Bitmap;
        return error;
    };
    format.save = [](const QString& path, const QImage& picture) {
        TPCXImage pcx;
        pcx.Assign(picture);
        return pcx.SaveToFile(path);
    };
    platform::registerPictureFormat(format);
}

void unregisterPcxFormat() {
    platform::unregisterPictureFormat(kPcxExtension);
}

} // namespace printing

// --- TPCXImage ---

QString TPCXImage::LoadFromBytes(const QByteArray& bytes) {
    // Starting from a copy keeps the present palette when the new file has none, and leaves File
    // alone if the checks fail.
    TPCXFile file = File;
    if (QString error = file.LoadFromBytes(bytes); !error.isEmpty()) return error;
    TPCXImage read;
    read.File = file;
    // Decoded in a separate object, because the lines can still prove too short after the header
    // was accepted; this object is replaced last.
    if (QString error = read.decode(); !error.isEmpty()) return error;
    *this = read;
    return {};
}

QString TPCXImage::LoadFromFile(const QString& path) {
    QFile f;
    platform::NamedFileError why;
    if (!platform::openNamedFile(f, path, &why)) {
        const QString reason = language::namedFileReason(why);
        return reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(why.error)) : reason;
    }
    return LoadFromStream(f);
}

QString TPCXImage::LoadFromStream(QIODevice& stream) {
    // The largest picture accepted, coded at its worst, with header and palette.
    const qint64 limit = kHeaderSize + kMaxPixels * 6 + kPaletteBlockSize;
    if (!stream.isSequential() && stream.size() - stream.pos() > limit)
        return GetLanguageText(printing::kTextPcxTooLarge);
    // The extra byte reveals an oversized stream whose length could not be asked beforehand.
    const QByteArray bytes = stream.read(limit + 1);
    if (bytes.size() > limit) return GetLanguageText(printing::kTextPcxTooLarge);
    return LoadFromBytes(bytes);
}

QString TPCXImage::decode() {
    const int w = File.Width;
    const int h = File.Height;
    const QByteArray data = File.Data;
    LineDecoder decoder(data);
    const QString truncated = GetLanguageText(printing::kTextPcxTruncated);
    // Every line takes at least one byte per 63 of its bytes: a short file is
    // refused before its picture is allocated.
    const int lineLength = File.Depth == 1 ? (w + 7) / 8 : w;
    const int64_t lines = int64_t(h) * (File.Depth == 24 ? 3 : 1);
    // An 8-bit picture of 640 x 480 needs at least 480 x 11 = 5280 bytes, as (640 + 62) / 63 gives
    // 11.
    if (data.size() < lines * ((lineLength + 62) / 63)) return truncated;
    QImage picture;
    if (File.Depth == 1 || File.Depth == 8) {
        // One-bit widths grow to whole bytes, so Bitmap can be wider than File.Width: 10 pixels
        // become 16.
        const int pixels = File.Depth == 1 && w % 8 ? lineLength * 8 : w;
        picture = QImage(pixels, h, File.Depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
        if (picture.isNull()) return GetLanguageText(printing::kTextPcxTooLarge);
        QList<QRgb> colours;
        for (int i = 0; i < (File.Depth == 1 ? 2 : 256); ++i)
            colours << qRgb(File.Palette[3 * i], File.Palette[3 * i + 1], File.Palette[3 * i + 2]);
        picture.setColorTable(colours);
        for (int y = 0; y < h; ++y)
            if (!decoder.line(picture.scanLine(y), lineLength)) return truncated;
    } else {
        picture = QImage(w, h, QImage::Format_RGB888);
        if (picture.isNull()) return GetLanguageText(printing::kTextPcxTooLarge);
        std::vector<uint8_t> planes(size_t(w) * 3);
        for (int y = 0; y < h; ++y) {
            // Each row is stored as a whole red, then green, then blue line; all three are
            // gathered before they are woven into RGB triples.
            for (int p = 0; p < 3; ++p)
                if (!decoder.line(planes.data() + size_t(p) * w, w)) return truncated;
            uint8_t* row = picture.scanLine(y);
            for (int x = 0; x < w; ++x) {
                row[3 * x] = planes[x];
                row[3 * x + 1] = planes[size_t(w) + x];
                row[3 * x + 2] = planes[size_t(2) * w + x];
            }
        }
    }
    Bitmap = picture;
    return {};
}

QString TPCXImage::encodeIndexed(int bits, int lineBytes) {
    const int w = Bitmap.width();
    const int h = Bitmap.height();
    QByteArray data;
    data.reserve(qsizetype(2) * lineBytes * h);
    std::vector<uint8_t> line(size_t(lineBytes), 0);
    std::array<uint8_t, 768> palette{};
    if (bits == 1) {
        // Whatever the picture's colour table says, a set bit is written white.
        const QImage mono =
            Bitmap.format() == QImage::Format_Mono ? Bitmap : Bitmap.convertToFormat(QImage::Format_Mono);
        const bool white0 = isWhite(Bitmap, 0);
        const bool white1 = isWhite(Bitmap, 1);
        const int tail = w % 8;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = mono.constScanLine(y);
            for (int i = 0; i < lineBytes; ++i) {
                const uint8_t b = row[i];
                // A picture whose index 0 is white and index 1 dark has its bits turned: 0x0F
                // becomes 0xF0. If both colours are white or both dark, the line is uniform.
                line[i] = white1 ? (white0 ? 0xFF : b) : (white0 ? uint8_t(~b) : 0x00);
            }
            // Fills the unused bits of the last byte with white: 10 pixels leave a tail of 2, and
            // 0xFF >> 2 sets the lower six.
            if (tail) line[lineBytes - 1] |= uint8_t(0xFF >> tail);
            printing::encodePcxLine(line.data(), lineBytes, data);
        }
        std::fill_n(palette.begin() + 3, 3, 255);
    } else {
        const bool gray = Bitmap.format() == QImage::Format_Grayscale8;
        // Only w bytes are coded: QImage pads its rows to four bytes, and the padding must stay
        // out of the file.
        for (int y = 0; y < h; ++y)
            printing::encodePcxLine(Bitmap.constScanLine(y), w, data);
        for (int i = 0; i < 256; ++i) {
            // Greyscale images need no colour table, so their ramp is made here; indices beyond a
            // short table get black.
            const QRgb c = gray ? qRgb(i, i, i) : i < Bitmap.colorCount() ? Bitmap.color(i) : 0;
            palette[3 * i] = uint8_t(qRed(c));
            palette[3 * i + 1] = uint8_t(qGreen(c));
            palette[3 * i + 2] = uint8_t(qBlue(c));
        }
    }
    File.Data = data;
    File.Palette = palette;
    File.PaletteMarker = 12;
    File.HasPalette = true;
    return {};
}

QString TPCXImage::encode24() {
    const QImage rgb = Bitmap.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    QByteArray data;
    data.reserve(qsizetype(6) * w * rgb.height());
    std::vector<uint8_t> plane(size_t(w), 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const uint8_t* row = rgb.constScanLine(y);
        // Qt holds the pixels as R, G, B triples; p picks one colour of each, so that the planes
        // are coded apart, in the order decode reads them.
        for (int p = 0; p < 3; ++p) {
            for (int x = 0; x < w; ++x)
                plane[x] = row[3 * x + p];
            printing::encodePcxLine(plane.data(), w, data);
        }
    }
    File.Data = data;
    File.HasPalette = false;
    return {};
}

QString TPCXImage::Encode() {
    const int w = Bitmap.width();
    const int h = Bitmap.height();
    // Both refusals come before File is touched, so a failed call keeps the last encoding.
    if (w == 0 || h == 0) return kEmpty;
    if (w > 0xFFFF || h > 0xFFFF) return GetLanguageText(printing::kTextPcxTooLarge);
    // Alpha8 has eight bits too, but they are opacity, not colour indices, so it is converted to
    // 24 bits like the remaining formats.
    const int bits = Bitmap.depth() == 1                                               ? 1
                     : Bitmap.depth() == 8 && Bitmap.format() != QImage::Format_Alpha8 ? 8
                                                                                       : 24;
    const int lineBytes = bits == 1 ? (w - 1) / 8 + 1 : w;
    std::array<uint8_t, 128> header{};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = bits == 1 ? 1 : 8;
    // The left and top corner stay 0, so the last column and row are stored: a width of 640 as
    // 639.
    writeWord(header, 8, w - 1);
    writeWord(header, 10, h - 1);
    writeWord(header, 12, 72);
    writeWord(header, 14, 72);
    header[65] = bits == 24 ? 3 : 1;
    writeWord(header, 66, lineBytes);
    writeWord(header, 68, 1);
    File.Header = header;
    File.Width = w;
    File.Height = h;
    File.Depth = bits;
    File.Colors = bits == 24 ? 1 << 24 : 1 << bits;
    return bits == 24 ? encode24() : encodeIndexed(bits, lineBytes);
}

QString TPCXImage::SaveToFile(const QString& path) {
    if (QString error = Encode(); !error.isEmpty()) return error;
    const platform::FileWriteResult written = platform::writeFileDurably(path, File.SaveToBytes());
    return written ? QString() : language::fileWriteReason(written);
}

QString TPCXImage::SaveToStream(QIODevice& stream) const {
    const QByteArray bytes = File.SaveToBytes();
    if (stream.write(bytes) != bytes.size()) return stream.errorString();
    return {};
}

QString TPCXImage::SaveMonochromeToStream(QIODevice& stream) {
    if (Bitmap.width() == 0 || Bitmap.height() == 0) return kEmpty;
    // Encode reads Bitmap, so the one-bit version takes its place for the call and the original is
    // put back before either exit. File keeps the one-bit encoding afterwards.
    const QImage kept = Bitmap;
    if (Bitmap.depth() != 1) Bitmap = Bitmap.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const QString error = Encode();
    Bitmap = kept;
    if (!error.isEmpty()) return error;
    if (!stream.isSequential()) stream.seek(0);
    return SaveToStream(stream);
}

// Keeps the top left part. File is untouched, so GetWidth and GetHeight show the old size until
// Encode. A zero side gives a null picture.
void TPCXImage::resize(int32_t width, int32_t height) {
    if (width < 0 || height < 0) return;
    Bitmap = Bitmap.isNull() ? QImage(width, height, QImage::Format_RGB32) : Bitmap.copy(0, 0, width, height);
}

int TPCXImage::pixelFormatBits() const {
    return File.Depth == 1 || File.Depth == 8 || File.Depth == 24 ? File.Depth : 32;
}

QString TPCXImage::LoadFromClipboardFormat(const QMimeData& data) {
    // The file bytes are preferred, as they bring palette and depth along; a plain image only sets
    // Bitmap and leaves File to a later Encode.
    if (data.hasFormat(printing::kPcxClipboardFormat))
        return LoadFromBytes(data.data(printing::kPcxClipboardFormat));
    if (data.hasImage()) {
        Assign(qvariant_cast<QImage>(data.imageData()));
        return {};
    }
    return QStringLiteral("Loading from clipboard failed");
}

void TPCXImage::SaveToClipboardFormat(QMimeData& data) const {
    if (GetEmpty()) return;
    // Encoded afresh, so that a picture assigned since the last save is the one placed.
    TPCXImage copy;
    copy.Bitmap = Bitmap;
    // Tested before either format is set, so that the clipboard gets both or neither.
    if (!copy.Encode().isEmpty()) return;
    data.setImageData(Bitmap);
    data.setData(printing::kPcxClipboardFormat, copy.File.SaveToBytes());
}
