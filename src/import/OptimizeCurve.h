#pragma once
// Contour optimisation: the strokes of a polyline follow one another by
// nearest neighbour, each entered at its nearer end, and a stroke whose
// entry lies within the tolerance continues the previous one drawn. The
// rules of the dialog "Kontur optimieren" live here.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/NumericChecks.h"

class TQVObject;

namespace import {

// A run of points from a move point up to the next one; 1-based point numbers.
struct ContourStroke {
    int first = 1, last = 1;
    bool operator==(const ContourStroke&) const = default;
};

// The strokes of o in the order of its point list; the first starts at point 1
// whatever its pen byte.
std::vector<ContourStroke> contourStrokes(const TQVObject& o);

// Rebuilds the points of o; distances are measured between the placed points
// (after rotation, slant and groups), while the stored points are what the
// object keeps, so that its transforms apply once. tolerance in plate units.
// False (o unchanged) when o has no points.
bool OptimizeContour(TQVObject& o, int32_t tolerance, bool autoClose);

enum class OptimizeOutcome { Done, NoObject, BadTolerance };

class OptimizeCurveLogic {
  public:
    model::PlainNumberEdit toleranceEdit{QStringLiteral("0,2")};
    bool autoClose = true; // kept between shows

    // The tolerance starts at 0.2 in the job's unit on every show.
    void formShow();
    // Runs on the first selected object. Without one that has points, or with
    // a refused tolerance (with its message), the object stays unchanged.
    OptimizeOutcome startOpt();
};

} // namespace import
