#pragma once
// The drill wizard's holes: where the chosen layout puts them on the plate,
// how large the hole kind makes them, and the job objects they become.
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace ui {

// One hole's box in 1/100 mm.
struct TDrillObject {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

enum class DrillKind { PointMark = 1, CircleMark = 2, CutOut = 3 };
// 1 to 5 the fixed layouts; then the circle round the plate centre and typed positions.
enum class DrillLayout {
    Corners = 1,
    TopCorners = 2,
    LeftRight = 3,
    TopBottom = 4,
    TopCentre = 5,
    Circle,
    Manual
};

// The wizard's fields as typed, in the job's unit.
struct DrillWizardInput {
    DrillKind kind = DrillKind::PointMark;
    QString circleDiameter = QStringLiteral("5");
    QString holeDiameter = QStringLiteral("5");
    QString cutter = QStringLiteral("1");
    DrillLayout layout = DrillLayout::Corners;
    QString distance = QStringLiteral("5");
    QString holeCount = QStringLiteral("1");
    QString radius = QStringLiteral("25");
    std::vector<std::pair<QString, QString>> positions; // manual rows: x, y
};

struct DrillPlan {
    std::vector<TDrillObject> holes;
    int32_t cutter = 0; // 1/100 mm
    // Empty when every field holds a usable number; else the message to show.
    QString error;
};

// The hole centres of a layout on a plate of w x h; d the distance from the
// edges, n and r the circle's hole count and radius (1/100 mm).
std::vector<std::pair<int32_t, int32_t>> drillCentres(DrillLayout layout, int32_t w, int32_t h, int32_t d,
                                                      int n, int32_t r);

// The message that refuses a wizard field which is no usable number.
QString unusableFieldsMessage();

// Every field is checked before anything is planned; unitFactor: 1/100 mm per display unit.
DrillPlan planDrillHoles(const DrillWizardInput& input, double unitFactor, int32_t plateWidth,
                         int32_t plateHeight);

// Appends one job object per hole; returns how many.
int CreateDrillObjects(const std::vector<TDrillObject>& holes, DrillKind kind, int32_t cutter);

} // namespace ui
