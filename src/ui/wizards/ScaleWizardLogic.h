#pragma once
// The scale wizard's geometry: a straight horizontal or vertical scale or a
// dial, as one polyline (base line and ticks) and one label per labelled
// tick, centred on the plate.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/PolyPoint.h"

namespace ui {

struct ScaleParams {
    int32_t Width = 5000; // lengths in 1/100 mm
    int32_t Height = 5000;
    double StartValue = 0;
    double EndValue = 100;
    uint8_t Kind = 0; // 0 horizontal, 1 vertical, 2 dial
    int32_t Radius = 3000;
    int32_t StartAngle = 0; // 1/10 degree
    int32_t EndAngle = 3600;
    uint8_t LinePosition = 1; // 0 top, 1 middle, 2 bottom, 3 none
    double Step = 1.0;
    int32_t LabelStep = 10;
    bool UseLarge = true;
    bool UseMiddle = true;
    bool UseSmall = true;
    int32_t LargeInterval = 10;
    int32_t MiddleInterval = 5;
    int32_t LargeLength = 800;
    int32_t MiddleLength = 500;
    int32_t SmallLength = 300;
    QString FontName;
    uint8_t TrueType = 0;
    int32_t CharHeight = 200;
};

// The defaults of a new wizard; inch: the unit system is inch.
ScaleParams defaultScaleParams(bool inch);

struct ScaleLabel {
    int32_t X = 0; // centre
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Rotation = 0; // 1/10 degree
    QString Text;
    bool operator==(const ScaleLabel&) const = default;
};

struct ScaleGeometry {
    std::vector<TPolyPoint> Points;
    std::vector<ScaleLabel> Labels;
};

// Empty when the parameters make a scale; else the message that refuses them.
QString scaleParamsError(const ScaleParams& p);

// The scale on a plate of plateWidth x plateHeight; the parameters must pass scaleParamsError.
ScaleGeometry buildScale(const ScaleParams& p, int32_t plateWidth, int32_t plateHeight);

// A label's text: general format with at most 7 significant digits.
QString scaleValueText(double value);

// Adds the labels and the scale object to the current job, all selected.
void CreateScale(const ScaleParams& p);

} // namespace ui
