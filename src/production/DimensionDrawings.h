#pragma once
// The two dimensioned printouts of the dimensioning dialog: the material
// layout (the sheet with its labels and chains of dimensions) and the label
// drawing (one plate with the renderer's dimension lines). Both go through
// the program's printers; the print dialog is TPrintingDialog::printDialog().
// Every way out ends or aborts the print job and clears the flags set.
#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

#include "production/DimensioningLogic.h"
#include "model/SheetLayout.h"

class QPainter;
class TQVJob;
class QPrinter;
class QWidget;

namespace labels {

// What a printout reads of the dialog.
struct DrawingSettings {
    DimensioningFields fields;
    LegendGrid legend; // the label or the material legend
};

// Scale s (printer pixels per 1/100 mm), origin and fit of the material drawing.
struct MaterialFit {
    double scale = 0;
    double fit = 1.0;
    int originX = 0;
    int originY = 0;
};
MaterialFit fitMaterialDrawing(int32_t sheetWidth, int32_t sheetHeight, int32_t linePos, double dpi,
                               int pageWidth, int pageHeight, bool maximize, int scaleIndex);

// Fit and offsets of the label drawing: scale in printer pixels per 1/100 mm
// (the fit applied), offsets in pixels.
struct LabelFit {
    double scale = 0;
    double fit = 1.0;
    int offsetX = 0;
    int offsetY = 0;
};
// extent: the dimension drawing's width and height; page in millimetres.
LabelFit fitLabelDrawing(int32_t extentWidth, int32_t extentHeight, int32_t plateWidth, int32_t plateHeight,
                         double dpiX, double dpiY, double pageWidthMm, double pageHeightMm, bool maximize,
                         int scaleIndex);

// The frame of a printout, read before its print job starts.
struct DrawingFrame {
    FrameKind kind = FrameKind::None;
    QImage picture;      // a PDF frame's first page
    QByteArray metafile; // a WMF frame
};
// Checks and reads what a printout needs of the dialog when the frame and
// legend switch is on: the PDF resolution, the legend's numbers and the
// frame file. False with error set (nothing may be printed then).
bool prepareDrawing(const DrawingSettings& settings, DrawingFrame& frame, std::vector<LegendEntry>& legend,
                    QString& error);
// Page 1 of a PDF file as a picture at dpi; null when it cannot be read.
QImage renderFramePdf(const QString& fileName, int dpi);
void drawFrame(QPainter& painter, const DrawingFrame& frame, const QRect& target);
// Legend texts in "Arial", "Höhe" millimetres high on paper, placed in
// millimetres from the page's corner on a device of dpi.
void drawLegend(QPainter& painter, const std::vector<LegendEntry>& legend, double dpi);

// What the material drawing reads of the job.
struct MaterialJob {
    TSheetLayout sheet;
    int32_t labelWidth = 0;
    int32_t labelHeight = 0;
    int shape = 0; // 0 rectangle, 1 ellipse, 3 rounded rectangle
    int32_t radius = 0;
    int32_t across = 0;
    int32_t down = 0;
    double unitFactor = 100.0;
    QString numberFormat = QStringLiteral("0.00");
};
MaterialJob materialJobOf(const TQVJob& job, const QString& numberFormat);
// The sheet, its labels and dimensions on a page of pageSize pixels at dpi
// (frame and legend not included).
void drawMaterialDrawing(QPainter& painter, QSize pageSize, double dpi, const MaterialJob& job,
                         const DimensioningFields& fields, int32_t linePos, int32_t textSize);

// The printouts: the print dialog, the paper of the dialog, the page.
// False when nothing was printed (cancelled, an error shown, the show flag off).
bool PrintMaterialLayout(const DrawingSettings& settings, QWidget* parent);
bool PrintLabelDrawing(const DrawingSettings& settings, QWidget* parent);

} // namespace labels
