#pragma once
// The preview of the print layout dialog: the label sheet as it runs through
// the printer, every label in its shape and place with a small orientation
// symbol, the sheet turned by the layout's orientation, on a multi-matrix
// page every piece of material, and the printer's unprintable borders hatched.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "model/SheetLayout.h"

class QPainter;

namespace printing {

struct PreviewPlate {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t shape = 0; // 0 rectangle, 1 ellipse, 3 rectangle with corner radius
    int32_t radius = 0;
};

struct PreviewInput {
    TSheetLayout sheet;
    QStringList positionsX, positionsY;
    PreviewPlate plate;
    QString symbolFolder; // holds "quib.bmp", "quibXM.bmp" and "quibYM.bmp"
};

// The symbol file for an orientation.
QString previewSymbolName(uint8_t orientation);

// Draws the preview into a box of that size and returns the material picture
// as drawn (turned by the orientation); null when the sheet has no size.
QImage drawPrintLayoutPreview(QPainter& painter, QSize box, const PreviewInput& input);

// The same for the current job, saving the material picture as "scrbmp.bmp"
// in the temporary folder for the order sheet.
void paintJobLayoutPreview(QPainter& painter, QSize box);
QString previewPictureFile();

} // namespace printing
