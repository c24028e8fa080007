#pragma once
// PCX pictures (PC Paintbrush 3.0 and later, run-length coded) in 1, 8 and 24
// bits: TPCXFile holds a file's header, encoded data and palette block as they
// stand; TPCXImage decodes them into a picture and encodes a picture into them.
// In 1-bit pictures a set bit is white, whatever the palette says, as label
// printers that ignore the palette expect.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

class QIODevice;
class QMimeData;

class TPCXFile {
  public:
    int32_t Height = 0;
    int32_t Width = 0;
    std::array<uint8_t, 128> Header{};
    uint8_t PaletteMarker = 0;
    std::array<uint8_t, 768> Palette{};
    int32_t Colors = 0;
    int32_t Depth = 0; // bits per pixel x planes: 1, 8 or 24
    QByteArray Data;   // the encoded scan lines
    bool HasPalette = false;

    // Reads and checks a whole file; on failure returns the reason and keeps
    // every field as it was.
    QString LoadFromBytes(const QByteArray& bytes);
    // Header, data and (depth 1 and 8) the palette block.
    QByteArray SaveToBytes() const;

    int bytesPerLine() const;
    int planes() const { return Header[65]; }
};

class TPCXImage {
  public:
    // The picture: Format_Mono, Format_Indexed8 or Format_RGB888 after a read.
    QImage Bitmap;
    TPCXFile File;

    // Each returns an empty text on success, else the reason; a failed read
    // leaves the picture as it was, a failed save writes nothing.
    QString LoadFromFile(const QString& path);
    QString SaveToFile(const QString& path);
    QString LoadFromStream(QIODevice& stream);
    // Writes the file as it stands from the last encoding or reading.
    QString SaveToStream(QIODevice& stream) const;
    // The label printers' writer: always 1 bit, written from the stream's start.
    QString SaveMonochromeToStream(QIODevice& stream);
    QString LoadFromBytes(const QByteArray& bytes);
    // Encodes the picture by its pixel format (1 bit, 8 bit, else 24 bit).
    QString Encode();

    void Assign(const QImage& picture) { Bitmap = picture; }
    QImage AssignTo() const { return Bitmap; }

    int32_t GetWidth() const { return File.Width; }
    int32_t GetHeight() const { return File.Height; }
    // Negative sizes are ignored.
    void SetWidth(int32_t width) { resize(width, Bitmap.height()); }
    void SetHeight(int32_t height) { resize(Bitmap.width(), height); }
    bool GetEmpty() const { return Bitmap.isNull(); }
    // Bits per pixel of the last file read: 1, 8 or 24; 32 (the screen's) before any.
    int pixelFormatBits() const;

    // The clipboard: the picture as an image and the file bytes as "PCX Image".
    QString LoadFromClipboardFormat(const QMimeData& data);
    void SaveToClipboardFormat(QMimeData& data) const;

  private:
    void resize(int32_t width, int32_t height);
    QString decode();
    QString encodeIndexed(int bits, int lineBytes);
    QString encode24();
};

namespace printing {

// Run-length code of one scan line; runs never reach into the next line.
void encodePcxLine(const uint8_t* line, int length, QByteArray& out);

inline const QString kPcxExtension = QStringLiteral("PCX");
inline const QString kPcxDescription = QStringLiteral("PCX V3.0+ image");
inline const QString kPcxClipboardFormat = QStringLiteral("PCX Image");

// Registers the PCX reader and writer with the program's picture formats.
void registerPcxFormat();
void unregisterPcxFormat();

constexpr uint32_t kTextPcxTruncated = 42160;
constexpr uint32_t kTextPcxTooLarge = 42161;

} // namespace printing
