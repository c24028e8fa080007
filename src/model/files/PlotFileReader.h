#pragma once
// Plot files (".plt", a small part of HP-GL) read into the points of one
// object: pen moves become pairs of points, fitted into the object's box.
#include <QByteArray>

class TQVObject;

namespace model {

// How a drawing is fitted into the box ([IMPORT] SCALEVARGRAFIKIMPORT and SCALEVARGRAFIKMAX).
struct PlotFitOptions {
    bool scale = true;    // scale the drawing to the box; else one plotter unit is one world unit
    bool stretch = false; // scale each axis on its own instead of keeping the aspect ratio
};

// The fit options of the program options (the factory values without them).
PlotFitOptions currentPlotFitOptions();

// Reads the bytes of a plot file into the object: its points are replaced,
// its kind becomes polyline and its group id 0. False when a number cannot be
// read; reading then stops and the points added so far stay, unfitted.
bool readPlotData(TQVObject& object, const QByteArray& data, const PlotFitOptions& options);

} // namespace model
