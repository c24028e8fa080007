#pragma once
// The cable-marker route of the output dispatcher: the chosen range as one
// marker job written to a ".plt" file the user names.
#include <cstdint>
#include <functional>

#include "texttable/PrintRange.h"

class QImage;
class TMarkerConvert;

// The range as a marker file; true only when the file was written (or, with
// a multi-matrix sheet, the pages were printed).
bool MarkerOutput();

namespace printing {

// The converter of the program; made on first use.
TMarkerConvert& markerConverter();

// The per-label lists in label order for the table rows first..last: the
// copies and the reverse order as the range repeats the labels.
void FillMarkerList(TMarkerConvert& converter, int32_t column, bool diameters, int32_t first, int32_t last,
                    int32_t copies, bool sorted, bool reverse);

// Draws the current matrix page into a marker bitmap (the converter's renderer).
void renderMarkerPage(QImage& bitmap, double scale, int32_t originX);

constexpr uint32_t kTextMarkerFileNotWritten = 213;

} // namespace printing
