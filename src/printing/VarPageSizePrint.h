#pragma once
// Every label of the chosen range as a print document of its own, one label
// per page turned by 90 degrees, the page as long as the label's drawing
// needs: the plate's width, or further when the drawing reaches beyond it.
#include <QStringList>
#include <cstdint>

namespace printing {

// The page length of one label (1/100 mm) and the matrix height it is drawn
// with: the plate's width while its drawing stays inside the plate, else the
// drawing's right edge + the plate's right outer margin; the page runs on by
// the correction.
struct VarPageLength {
    int32_t pageLength = 0;
    int32_t matrixHeight = 0;
    bool operator==(const VarPageLength&) const = default;
};
VarPageLength varPageLength(int32_t plateWidth, int32_t drawnWidth, int32_t drawnRight, int32_t outerRight,
                            int32_t correction);

// The print panel's range as documents on the job's printer; the job's
// printed counter grows by the labels printed. False when refused (after its
// message) or when a document could not be printed.
bool PrintVarPageSize();

// The PDF files the last run wrote on the PDF file printer, one per label.
QStringList lastVarPageSizeFiles();

} // namespace printing
