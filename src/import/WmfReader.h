#pragma once
// Placeable Windows metafiles (16-bit records after the 0x9AC6CDD7 header),
// read once and handed record by record to a back end: the import makes
// objects of the current job, the player draws with a QPainter.
#include <QByteArray>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <cstdint>

class QPainter;

namespace import {

struct WmfHeader {
    int16_t left = 0, top = 0, right = 0, bottom = 0; // bounding box, metafile units
    uint16_t inch = 0;                                // metafile units per inch
};

struct WmfFont {
    int16_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    QString faceName;
};

// A box as the record gives it: top may lie below bottom.
struct WmfBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A monochrome picture of a StretchDIB record with its place.
struct WmfPicture {
    int16_t x = 0, y = 0, width = 0, height = 0; // destination, metafile units, origin subtracted
    int32_t pixelsPerMetreX = 0, pixelsPerMetreY = 0;
    QImage image; // one bit per pixel decoded: a set bit white, a clear bit black
};

// What the records ask for; coordinates are metafile units with the window
// origin already subtracted.
class WmfSink {
  public:
    virtual ~WmfSink() = default;
    virtual void line(QPoint from, QPoint to) = 0;
    virtual void polyline(const QPolygon& points, bool closed) = 0;
    virtual void ellipse(const WmfBox& box) = 0;
    virtual void rectangle(const WmfBox& box) = 0;
    virtual void pixel(QPoint at, uint32_t color) = 0;
    virtual void text(const QByteArray& text, QPoint at, const WmfFont& font) = 0;
    virtual void picture(const WmfPicture& picture) = 0;
};

enum class WmfOutcome { NotPlaceable, Done, Damaged };

// The placeable header; false when the data does not start with it.
bool readWmfHeader(const QByteArray& data, WmfHeader& header);

// Walks every record. Damaged: a record runs past the end of the data or
// announces fewer than three words; what was handed on before stays.
WmfOutcome readWmf(const QByteArray& data, WmfSink& sink, WmfHeader* header = nullptr);

// --- The import ---

struct WmfImportOptions {
    double factorX = 1.0, factorY = 1.0;
    int32_t posX = 0, posY = 0; // plate units
};

struct WmfImportResult {
    WmfOutcome outcome = WmfOutcome::NotPlaceable;
    int made = 0;
};

// Objects of the current job, selected; several are grouped and moved so
// that the group's top-left corner is the position. A damaged file takes
// back what it made.
WmfImportResult ImportWMF(const QByteArray& data, const WmfImportOptions& options);

// --- The player ---

// The metafile's size in pixels of a 96-dpi screen; empty when not placeable.
QSize wmfScreenSize(const QByteArray& data);
// Draws the metafile stretched over target; false when it is not placeable or
// damaged, or when a text was left out for a size or length beyond reason.
bool playWmf(const QByteArray& data, QPainter& painter, const QRectF& target);
// The metafile as one picture on white, its screen size times resolution;
// null when it is not placeable, damaged or would be too large.
QImage wmfPicture(const QByteArray& data, int resolution);

} // namespace import
