#pragma once
// The cable-marker job: the current job turned into one stream of 8-bit
// fields, each ended by a comma, with the device parameters of the current
// marker configuration, the label texts and every label's picture as
// run-length coded dot rows. One label is one page of the plate matrix.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class TMarker;

namespace labels {

// The label geometry of one label, in feed steps and dots.
struct MarkerLabelGeometry {
    int32_t width = 0;      // label width in feed steps
    int32_t rows = 0;       // label length in feed steps
    int32_t fixedRows = 0;  // the fixed label length in feed steps
    int32_t totalRows = 0;  // the whole marker in feed steps
    int32_t headDots = 0;   // the printable width in dots
    int32_t offsetRows = 0; // the blank feed in feed steps
};

// Draws the current matrix page into bitmap: scale is dots per 1/100 mm,
// originX the dot column of the plate's left edge.
using MarkerPageRenderer = std::function<void(QImage& bitmap, double scale, int32_t originX)>;

constexpr uint32_t kTextBadDiameter = 31043;    // "... (Zeile %1)!"
constexpr uint32_t kTextBadCableLength = 31044; // "... (Zeile %1)!"
constexpr uint32_t kTextErrorCaption = 42402;   // "Fehler", shared

} // namespace labels

class TMarkerConvert {
  public:
    int32_t LabelCount = 0;
    QStringList Diameters;    // whole millimetres per label, in label order
    QStringList CableLengths; // per label, from the "#P" column
    QImage MarkBitmap;

    void ClearLabelValues();
    void AddDiameter(const QString& text) { Diameters << text; }
    void AddCableLength(const QString& text) { CableLengths << text; }
    // True (after a message naming the label) when an entry is no whole number.
    bool CheckDiameters() const;
    bool CheckCableLengths() const;
    // Label n from 1; a label without an entry takes the configuration's value.
    int32_t LabelDiameter(int32_t n) const;
    int32_t LabelCableLength(int32_t n) const;
    labels::MarkerLabelGeometry LabelGeometry() const;

    // Appends the whole job to out. The marker's scale is in dots only while
    // it runs; its diameter is left at the last label's.
    void ConvertJob(QByteArray& out);

    // What the conversion reads besides the marker; set by the caller.
    TMarker* marker = nullptr;
    labels::MarkerPageRenderer renderPage;
    QString divString = QStringLiteral(" | ");
    // The last plate a page may reach (labels x copies and blanks).
    int32_t lastPlate = 0;
    // Where the inspection bitmaps go; none are written when empty.
    QString bitmapFolder;

  private:
    // The configuration's diameter when the conversion began.
    std::optional<int32_t> configDiameter_;
    void writeHeader(QByteArray& out);
    void writeTexts(QByteArray& out);
    void writeLabel(QByteArray& out, int32_t n);
    void renderLabel(const labels::MarkerLabelGeometry& g, QImage& picture);
    void saveBitmap(const QImage& image, const char* name) const;
};

namespace labels {

// One pixel row as runs: "length,value," with value 1 for any colour but
// pure white; neighbouring pixels share a run only when their whole 32-bit
// colours are equal.
void appendRuns(QByteArray& out, const QImage& image, int y);
// src's rectangle (which may reach beyond src: white there) stretched to
// dst's size, nearest pixel, no blending.
void stretchNearest(const QImage& src, int left, int top, int width, int height, QImage& dst, int dx, int dy,
                    int dw, int dh);

} // namespace labels
