/*
 * Keeps a working copy of the display options: show fills it from the stored options, the dialog
 * edits it, and ok writes it back. Two values change form on the way: the outline mode is
 * inverted, and the roll-up delay is stored in thousandths but edited as text in seconds. The
 * colours go through one table of pointers that serves both directions.
 */
#include "settings/dialogs/DisplaySetupLogic.h"

#include "core/FormatFloat.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "settings/dialogs/DialogNumbers.h"
#include "settings/ProgramOption.h"

namespace settings {

namespace {
// The entries must keep the order of DisplayColor, which indexes the same positions in colors. The
// pointers lead into o and are valid as long as it lives.
std::array<int32_t*, DisplayColorCount> colorFields(TProgramOption& o) {
    return {&o.SurfaceColor, &o.SubstrateColor, &o.BreachColor, &o.NoEngraveColor,
            &o.ProgramColor, &o.WorkspaceColor, &o.MenueColor,  &o.ToolbarColor};
}
} // namespace

void DisplaySetupLogic::show(const TProgramOption& options) {
    unitSystem = options.MSystem;
    resolution = options.Resolution;
    outlineMode = !options.NoFillMode;
    toolSimulation = options.ToolSim;
    showTextFrames = options.ShowTextFrames;
    // The cast lets loading share the table with ok; nothing is written through it here.
    const auto fields = colorFields(const_cast<TProgramOption&>(options));
    for (int i = 0; i < DisplayColorCount; ++i)
        colors[size_t(i)] = *fields[size_t(i)];
    dynamicRollup = options.UseDynamicRollup;
    rollupDelay = core::formatFloat(QStringLiteral("0.00"), options.DynamicRollupDelay / 1000.0);
}

void DisplaySetupLogic::systemColors() {
    colors[ColorToolbar] = kColorButtonFace;
    colors[ColorMenu] = kColorButtonFace;
    colors[ColorWorkspace] = 0xFFFFFF;
}

bool DisplaySetupLogic::ok(TProgramOption& options) const {
    const std::optional<double> delay = typedNumber(rollupDelay);
    if (!delay) return false;
    options.MSystem = uint8_t(unitSystem);
    options.Resolution = uint8_t(resolution);
    options.NoFillMode = !outlineMode;
    options.ToolSim = toolSimulation;
    options.ShowTextFrames = showTextFrames;
    const auto fields = colorFields(options);
    for (int i = 0; i < DisplayColorCount; ++i)
        *fields[size_t(i)] = colors[size_t(i)];
    options.UseDynamicRollup = dynamicRollup;
    // A typed 1.5 is stored as 1500; a fraction of a thousandth is cut off.
    options.DynamicRollupDelay = core::truncToInt(core::roundToReal48(*delay * 1000.0));
    return true;
}

} // namespace settings
