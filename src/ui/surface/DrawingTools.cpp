/*
 * Turns what the drawing tools collect into new objects and display texts. MakeShape and
 * MakeDrillMark both start from NewObjectFromDefaults, then set the box, derive width and height
 * from it and let UpdateAnchor run last, when the geometry is final. The caller owns the returned
 * object and has to put it into the job itself; null means there is nothing to insert.
 * MeasureTexts stands apart and only formats numbers.
 */
#include "ui/surface/DrawingTools.h"

#include <cmath>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"

namespace ui {

namespace {

void warn(uint32_t text) {
    platform::prompts().message(GetLanguageText(text), GetLanguageText(51), platform::PromptIcon::Warning,
                                platform::PromptButtons::Ok);
}

constexpr uint32_t kTextDiameterSetToTool = 228;
constexpr uint32_t kTextToolSetToDiameter = 229;

} // namespace

std::unique_ptr<TQVObject> NewObjectFromDefaults(uint8_t kind) {
    auto o = std::make_unique<TQVObject>();
    if (DefaultObject) TQVJob::CopyObject(DefaultObject, o.get());
    // Set after the copy, so that the requested kind holds whatever the copy brought along.
    o->Kind = kind;
    return o;
}

std::unique_ptr<TQVObject> MakeShape(uint8_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    auto o = NewObjectFromDefaults(kind);
    o->BoxLeft = left;
    o->BoxTop = top;
    o->BoxRight = right;
    o->BoxBottom = bottom;
    o->Width = right - left;
    o->Height = bottom - top;
    o->UpdateAnchor();
    // The sizes are signed, so left/top must be the smaller corner. 101 x 0 passes, 100 x 100
    // gives null.
    if (o->Width > 100 || o->Height > 100) return o;
    return nullptr;
}

std::unique_ptr<TQVObject> MakeDrillMark(int32_t px, int32_t py, DrillEdits& edits, double unitFactor) {
    if (edits.Type == 0) {
        auto o = NewObjectFromDefaults(qokDrillPoint);
        o->BoxLeft = o->BoxRight = px;
        o->BoxTop = o->BoxBottom = py;
        o->Width = o->Height = 1;
        o->AddPoint(px, py, 0);
        o->AddPoint(px, py, 1);
        o->UpdateAnchor();
        return o;
    }
    const double f = unitFactor;
    std::optional<double> diameter = core::parseLocaleDouble(edits.Diameter);
    std::optional<double> tool = core::parseLocaleDouble(edits.ToolWidth);
    if (!diameter && !tool) {
        warn(kTextDiameterSetToTool);
        return nullptr;
    }
    if (!diameter) {
        diameter = tool;
        // The edits belong to the caller, so the text is changed with the number and the window
        // can show what was really used.
        edits.Diameter = edits.ToolWidth;
        warn(kTextDiameterSetToTool);
    }
    // Radii, rounded half to even: with factor 100 a diameter of 0.25 gives 12.5 and so 12.
    int32_t r = core::roundHalfEven(f * *diameter / 2);
    int32_t t = r;
    if (tool) {
        t = core::roundHalfEven(f * *tool / 2);
    } else {
        tool = diameter;
        edits.ToolWidth = edits.Diameter;
        warn(kTextToolSetToDiameter);
    }
    // A hole can't be narrower than its tool: diameter 2 with tool 3 and factor 100 gives r = 100
    // and t = 150, so r becomes 150. A value borrowed above makes r equal to t, so a call shows at
    // most one message.
    if (r < t) {
        r = t;
        edits.Diameter = edits.ToolWidth;
        warn(kTextDiameterSetToTool);
    }
    auto o = NewObjectFromDefaults(qokDrillHole);
    if (edits.Type == 2) {
        o->EngravingType = 3;
        o->BorderColor = model::optionBreachColor();
        const int32_t inner = r - t; // the tool path lies inside the hole by the tool radius
        // Diameter 10 and tool 2 with factor 100 give r = 500, t = 100 and inner = 400: the path
        // is 800 wide and the tool cuts out to 1000. With equal radii the box shrinks to the
        // centre point.
        o->BoxLeft = px - inner;
        o->BoxTop = py - inner;
        o->BoxRight = px + inner;
        o->BoxBottom = py + inner;
        o->EngravingParameters.edit().ToolWidth = core::roundHalfEven(f * *tool);
    } else {
        // Here the box is the full hole. The tool width isn't stored, but it may have widened r
        // above.
        o->EngravingType = 1;
        o->BorderColor = model::optionSubstrateColor();
        o->BoxLeft = px - r;
        o->BoxTop = py - r;
        o->BoxRight = px + r;
        o->BoxBottom = py + r;
    }
    o->Width = o->BoxRight - o->BoxLeft;
    o->Height = o->BoxBottom - o->BoxTop;
    o->UpdateAnchor();
    return o;
}

MeasureInfo MeasureTexts(int32_t dx, int32_t dy, double unitFactor, const QString& numberFormat) {
    const double f = unitFactor > 0.0 ? unitFactor : 100.0;
    MeasureInfo info;
    const double x = dx / f, y = dy / f;
    info.Distance = core::formatFloat(numberFormat, std::sqrt(x * x + y * y));
    // The slope dy / dx has no value for dx = 0, so this case has a fixed text, also when both
    // distances are 0. Otherwise 300 and 300 give 45 degrees.
    if (dx == 0)
        info.Angle = QStringLiteral("90,00 °");
    else
        info.Angle = core::formatFloat(QStringLiteral("0.00"), std::atan(double(dy) / dx) * 180.0 / M_PI) +
                     QStringLiteral(" °");
    info.X = core::formatFloat(numberFormat, x);
    info.Y = core::formatFloat(numberFormat, y);
    return info;
}

} // namespace ui
