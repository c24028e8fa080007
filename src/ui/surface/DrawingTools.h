#pragma once
// What the drawing tools make: objects from the object defaults, drill
// marks from the drill edits, and the measure drag's values.
#include <QString>
#include <cstdint>
#include <memory>

class TQVObject;

namespace ui {

// A new object as a copy of DefaultObject, of the given kind.
std::unique_ptr<TQVObject> NewObjectFromDefaults(uint8_t kind);

// A rectangle (kind 7) or ellipse (kind 4) over a world box; null when the
// box is not larger than 1 mm in at least one direction.
std::unique_ptr<TQVObject> MakeShape(uint8_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The drill tool's edits on the main window, in the job's display unit.
struct DrillEdits {
    int Type = 0; // 0 point, 1 hole, 2 cut-out
    QString Diameter;
    QString ToolWidth;
};

// A drill point or hole at (px, py) in world units. Edits that hold no
// number take the other edit's text with a message; when both hold none,
// message 228 and no object. unitFactor: world units per display unit.
std::unique_ptr<TQVObject> MakeDrillMark(int32_t px, int32_t py, DrillEdits& edits, double unitFactor);

// The measure drag in world units: horizontal and vertical distance (both
// not negative), and the texts the object info bar shows for them.
struct MeasureInfo {
    QString Distance;
    QString Angle;
    QString X;
    QString Y;
};
MeasureInfo MeasureTexts(int32_t dx, int32_t dy, double unitFactor, const QString& numberFormat);

} // namespace ui
