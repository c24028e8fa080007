#pragma once
// Barcode objects drawn into pictures: the data of the object, the symbol from
// libzint (the zint engine) or from the stand-in of the outside barcode
// control, fitted and aligned in the object's box, turned, with its
// human-readable text. Everything happens in memory; the caller draws the
// picture at the position it gets back.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TQVObject;
namespace model {
struct ZintSettings;
}

namespace render {

// What a barcode drawing needs of the options and of its target.
struct BarcodeTarget {
    QString divString = QStringLiteral(" | "); // [PROGRAM] DIVSTRING, removed from the data
    bool clearSpaces = true;                   // [BARCODEMODUL] CLEARSPACESFROMBARCODE
    bool viewChecksum = false;                 // [BARCODEMODUL] VIEWBARCODECHECKSUM
    bool printingToPrinter = false;
    // The canvas takes the bars as rectangles (printers and PDF): an unturned
    // symbol without human-readable text then comes as bars, not as a picture.
    bool vectorBars = false;
    uint32_t surfaceColour = 0xFFFFFF; // a colour equal to it prints white
    // The job's layout type turns the picture on the page (matrix preview, printer page).
    bool pageTurn = false;
    uint8_t layoutType = 0;
    int32_t pageWidth = 0; // plate units
    int32_t pageHeight = 0;
};

// The option part of a target from ProgramOptions (factory values without options).
BarcodeTarget barcodeTargetFromOptions();

// A barcode ready to draw: a picture, or its background with bars on it.
struct BarcodeDrawing {
    QImage image;  // screen pixels, flipped as the layout asks
    int32_t x = 0; // plate position of the top-left corner
    int32_t y = 0;
    QSize pixelSize;          // size on the canvas
    std::vector<QRectF> bars; // canvas pixels from the top-left corner, when there is no picture
    QColor barColour;
    QColor background;
};

// The engine of [BARCODEMODUL] VERSION: 2 libzint, otherwise the control's stand-in.
std::optional<BarcodeDrawing> renderBarcodeObject(TQVObject& object, const QString& data,
                                                  const BarcodeTarget& target);

// Why libzint refuses data under the symbology and options of the zint
// settings; empty when the data encodes. The data is cut as the drawing cuts
// it (divider removed, blanks cleared when the target says so).
QString barcodeRefusal(const model::ZintSettings& zint, const QString& data, const BarcodeTarget& target);

// The text that replaces empty barcode data.
QString invalidBarcodeInput();

// The picture shown for data that does not encode: "BarcodeError.bmp" of the
// program folder, or a drawn stand-in when the file is missing.
QImage barcodeErrorPicture();

// Fit factors of the text-flag bits for a natural size w0 x h0 in a box
// wb x hb; the zint rules also shrink proportionally.
void barcodeFitFactors(uint32_t flags, double w0, double h0, double wb, double hb, bool zintRules, double& sx,
                       double& sy);
// Offsets of a w x h picture in the object's box by the alignment bits.
void barcodeAlignment(const TQVObject& object, int32_t w, int32_t h, int32_t& dx, int32_t& dy);

} // namespace render

// The data of a barcode object: the line of the plate while the surface is
// repainted in full, else the renderer's working text, else line 1; tokens
// expanded through expand (when set); empty data becomes invalidBarcodeInput().
QString BarcodeData(const TQVObject& object, const QString& workingText, bool surfaceRepaint, int32_t plateNo,
                    const std::function<QString(const QString&)>& expand);

// The zint engine. The symbol picture also becomes the object's first bitmap;
// the outer box is set. Nothing when the symbol has no pixels.
std::optional<render::BarcodeDrawing> RenderZintBarcode(TQVObject& object, const QString& data,
                                                        const render::BarcodeTarget& target);
// The outside barcode control's engine, stood in for by libzint: the
// symbology and sizes of the zint settings, the control's colours and its
// human-readable text drawn by the library, the control's fit rules.
std::optional<render::BarcodeDrawing> RenderControlBarcode(TQVObject& object, const QString& data,
                                                           const render::BarcodeTarget& target);

// Picture-list pictures: the file loaded into the copy, which becomes a
// temporary bitmap object scaled into the list object's box.
void LoadListPicture(TQVObject& copy, const QString& fileName,
                     const std::function<bool(const QString&, QImage&)>& loadVariableGraphic);
