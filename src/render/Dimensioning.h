#pragma once
// Dimension lines around the plate, drawn at the end of a walk while the
// dimensioning display is on: object positions measured from the plate's
// left and bottom edges, optionally their sizes, and the corner radius. They
// go onto the walk's canvas through the screen transform and never become
// part of the job.
#include <QString>
#include <cstdint>

class QPainter;
class TQVJob;

// What the last drawing of dimension lines covered, in 1/100 mm: the least
// and greatest x and y of its lines, the depth of the dimension area below
// the plate and its width left of the plate. The printouts and the proof
// print read it.
struct TDimensionExtent {
    int32_t MinX = 0;
    int32_t MaxX = 0;
    int32_t MinY = 0;
    int32_t MaxY = 0;
    int32_t DepthBelow = 0;
    int32_t WidthLeft = 0;
};

extern TDimensionExtent DimensionExtent;

namespace render {

// The dimensioning settings a drawing reads (lengths in 1/100 mm).
struct DimensioningOptions {
    int mode = 1; // 1 centres, 2 centres and sizes, 3 corners, 4 corners and sizes
    bool graphObjects = true;
    bool textFrames = false;
    bool texts = false;
    bool plateRadius = false;
    int32_t linePos = 300;
    int32_t objLinePos = 300;
    int32_t textSize = 200;
    int32_t arrowSize = 200;
};

// The program options' settings; the defaults without options.
DimensioningOptions dimensioningOptionsFromProgram();
// Whether the display is switched on.
bool dimensioningShown();

// Draws the dimensioning of job on painter with the global screen transform
// and resets DimensionExtent before. The number format is the unit system's
// ("0.00", "0.000"); printing sizes the texts for the printer.
void drawDimensioning(QPainter& painter, const TQVJob& job, const DimensioningOptions& options,
                      const QString& numberFormat, bool printing);

// Whether the walk running now makes production output (a printed label, a
// machine program, a label printer's or a marker's picture, a laser job):
// dimension lines never go there, only on screen and in the dimensioned drawings.
bool productionOutputRuns();
// The render step: the program's settings on CurrentCanvas for CurrentJob,
// when the display is on and no production output runs.
void drawDimensioningStep();

} // namespace render
