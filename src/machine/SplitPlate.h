#pragma once
// A plate taller than the machine's working area is engraved in steps along
// Y: the plate is moved on the machine between steps and each step engraves
// the objects of that step with its own Y offset. Here the steps are worked
// out and objects crossing a step boundary are cut into two temporary
// polylines (output helpers, deleted after the output).
#include <QPoint>
#include <cstdint>
#include <functional>

class TQVJob;
class TQVObject;

namespace machine {

// The two check boxes of the split-plate window.
struct SplitPlateChoice {
    bool cutGraphics = false;   // cut graphic elements at step boundaries
    bool cutCharacters = false; // cut characters (the window keeps it off)
};

// Where the segment p1-p2 crosses the horizontal line y (x truncated toward zero).
QPoint CutPointAtY(QPoint p1, QPoint p2, int32_t y);

// Cuts object at the line y into an upper part (step - 1) and a lower part
// (step), both appended to job; the object itself gets step 0.
void SplitObjectAtY(TQVJob& job, TQVObject& object, int32_t step, int32_t y);

// The step table, the objects' steps and the cuts for a machine ySize tall.
// Returns the number of steps, or 0 when the plate needs more than 255.
int32_t ComputeSplitSteps(TQVJob& job, int32_t ySize, const SplitPlateChoice& choice);

// The split-plate window: fills choice and answers false on Cancel.
using SplitPlateDialog = std::function<bool(SplitPlateChoice& choice)>;
// Installed by the windows; without one the window's first state is taken.
void setSplitPlateDialog(SplitPlateDialog dialog);
bool showSplitPlateDialog(SplitPlateChoice& choice);

} // namespace machine
