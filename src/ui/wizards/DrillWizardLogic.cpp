/*
 * Turns the wizard's texts into hole boxes and the boxes into job objects. planDrillHoles()
 * converts the entries to hundredths of a millimetre, gets the centres from drillCentres() or the
 * typed positions, and puts a box around each. It changes nothing outside its result, and an
 * unusable field yields an error and no holes. CreateDrillObjects() then builds one object per box
 * and gives it to CurrentJob. drillCentres() is shared with the wizard's icons.
 */
#include "ui/wizards/DrillWizardLogic.h"

#include <cmath>
#include <numbers>

#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "ui/surface/DrawingTools.h"

namespace ui {

namespace {

constexpr uint32_t kTextFieldsMustBeNumbers = 41917;

// A length typed in the job's unit, in 1/100 mm; nothing when it is no number
// or outside what a 32-bit length holds.
std::optional<int32_t> typedLength(const QString& text, double unitFactor) {
    const std::optional<double> value = core::parseLocaleDouble(text);
    if (!value) return std::nullopt;
    const double length = *value * unitFactor;
    // The limit lies below the 32-bit maximum, so rounding cannot overflow. Written as a negation,
    // the test also rejects NaN. With a factor of 100, 2.5 gives 250.
    if (!(std::abs(length) < 1.0e9)) return std::nullopt;
    return core::roundHalfEven(length);
}

} // namespace

QString unusableFieldsMessage() {
    return GetLanguageText(kTextFieldsMustBeNumbers);
}

// The centres are relative to a plate whose corner is (0, 0). The circle ignores d, and the other
// layouts ignore n and r.
std::vector<std::pair<int32_t, int32_t>> drillCentres(DrillLayout layout, int32_t w, int32_t h, int32_t d,
                                                      int n, int32_t r) {
    switch (layout) {
    case DrillLayout::Corners:
        return {{d, d}, {w - d, d}, {d, h - d}, {w - d, h - d}};
    case DrillLayout::TopCorners:
        return {{d, d}, {w - d, d}};
    case DrillLayout::LeftRight:
        return {{d, h / 2}, {w - d, h / 2}};
    case DrillLayout::TopBottom:
        return {{w / 2, d}, {w / 2, h - d}};
    case DrillLayout::TopCentre:
        return {{w / 2, d}};
    case DrillLayout::Circle: {
        std::vector<std::pair<int32_t, int32_t>> centres;
        // Starts one step past angle 0 and ends on it. With n 4, r 1000 and a plate of 10000 by
        // 6000, the first hole is at (5000, 4000) and the last at (6000, 3000).
        for (int k = 1; k <= n; ++k) {
            const double a = k * 2.0 * std::numbers::pi / n;
            centres.emplace_back(core::roundHalfEven(r * std::cos(a) + w / 2),
                                 core::roundHalfEven(r * std::sin(a) + h / 2));
        }
        return centres;
    }
    case DrillLayout::Manual:
        break;
    }
    return {};
}

DrillPlan planDrillHoles(const DrillWizardInput& input, double unitFactor, int32_t plateWidth,
                         int32_t plateHeight) {
    DrillPlan plan;
    auto fail = [&plan] {
        plan.holes.clear();
        plan.error = unusableFieldsMessage();
        return plan;
    };
    // A point mark keeps these values; r becomes 0 and its box shrinks to the centre itself.
    int32_t diameter = 1;
    int32_t t = 0;
    if (input.kind == DrillKind::CircleMark) {
        const auto typed = typedLength(input.circleDiameter, unitFactor);
        if (!typed || *typed <= 0) return fail();
        diameter = *typed;
    } else if (input.kind == DrillKind::CutOut) {
        const auto typedDiameter = typedLength(input.holeDiameter, unitFactor);
        const std::optional<double> cutter = core::parseLocaleDouble(input.cutter);
        // Unlike the other lengths, the cutter is kept as typed, so that its half below is rounded
        // only once.
        if (!typedDiameter || *typedDiameter <= 0 || !cutter || !(*cutter > 0) ||
            !(*cutter * unitFactor < 1.0e9))
            return fail();
        diameter = *typedDiameter;
        plan.cutter = core::roundHalfEven(*cutter * unitFactor);
        t = core::roundHalfEven(*cutter * unitFactor / 2);
        // A cutter wider than the hole would turn the box inside out.
        if (2 * t > diameter) return fail();
    }
    const int32_t r = diameter / 2;

    std::vector<std::pair<int32_t, int32_t>> centres;
    if (input.layout == DrillLayout::Manual) {
        // One unreadable position rejects the whole plan, while an empty table gives a plan with
        // neither holes nor error.
        for (const auto& [x, y] : input.positions) {
            const auto px = typedLength(x, unitFactor), py = typedLength(y, unitFactor);
            if (!px || !py) return fail();
            centres.emplace_back(*px, *py);
        }
    } else if (input.layout == DrillLayout::Circle) {
        const std::optional<int> n = core::parseInteger(input.holeCount);
        const auto radius = typedLength(input.radius, unitFactor);
        // The count is limited to 10000, since each hole becomes an object of its own.
        if (!n || *n < 1 || *n > 10000 || !radius) return fail();
        centres = drillCentres(input.layout, plateWidth, plateHeight, 0, *n, *radius);
    } else {
        const auto d = typedLength(input.distance, unitFactor);
        if (!d) return fail();
        centres = drillCentres(input.layout, plateWidth, plateHeight, *d, 0, 0);
    }
    // A cut-out box is drawn in by half the cutter on each side. Diameter 500 and cutter 100 give
    // r 250 and t 50, so a centre at x 1000 spans 800 to 1200.
    for (const auto& [x, y] : centres)
        plan.holes.push_back({x - r + t, y - r + t, x + r - t, y + r - t});
    return plan;
}

int CreateDrillObjects(const std::vector<TDrillObject>& holes, DrillKind kind, int32_t cutter) {
    if (!CurrentJob) return 0;
    for (const TDrillObject& hole : holes) {
        std::unique_ptr<TQVObject> o;
        if (kind == DrillKind::PointMark) {
            o = NewObjectFromDefaults(qokDrillPoint);
            // For a point mark, planDrillHoles() makes all four sides meet in the centre, so Left
            // and Top are the position.
            o->BoxLeft = o->BoxRight = hole.Left;
            o->BoxTop = o->BoxBottom = hole.Top;
            o->Width = o->Height = 1;
            o->AddPoint(hole.Left, hole.Top, 0);
            o->AddPoint(hole.Left, hole.Top, 1);
        } else {
            o = NewObjectFromDefaults(qokDrillHole);
            o->BoxLeft = hole.Left;
            o->BoxTop = hole.Top;
            o->BoxRight = hole.Right;
            o->BoxBottom = hole.Bottom;
            o->Width = hole.Right - hole.Left;
            o->Height = hole.Bottom - hole.Top;
            if (kind == DrillKind::CircleMark) {
                o->EngravingType = 1;
                o->BorderColor = model::optionSubstrateColor();
            } else {
                o->EngravingType = 3;
                o->BorderColor = model::optionBreachColor();
                // The cutter goes only into cut-outs; for marks the plan leaves it unset.
                o->EngravingParameters.edit().ToolWidth = cutter;
            }
        }
        // Runs once the box is final and while o still owns the object; the next line hands it to
        // the job.
        o->UpdateAnchor();
        CurrentJob->AddObject(std::move(o));
    }
    return int(holes.size());
}

} // namespace ui
