/*
 * Applies the toolbars' choices to the selection and keeps the two drill edits consistent. The
 * selection commands check their input first and return false without setting anything when it
 * doesn't fit; text changes are followed by a new layout of the selected text blocks. The drill
 * functions touch no object: they take both texts and hand back the pair to show, with a warning
 * number. Typed numbers go through parseGermanNumber.
 */
#include "ui/mainwindow/ToolbarCommands.h"

#include <QLocale>
#include <cmath>

#include "core/Rounding.h"
#include "model/MarkObj.h"
#include "model/ModelHooks.h"
#include "model/EngraveParameters.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace ui {

namespace {

constexpr uint32_t kTextDiameterSetToTool = 228;
constexpr uint32_t kTextToolSetToDiameter = 229;
constexpr uint16_t kToolWidthBit = 1u << 0;

} // namespace

std::optional<double> parseGermanNumber(const QString& text) {
    QLocale german(QLocale::German, QLocale::Germany);
    // The point groups thousands in German, so without this "1.234" would be read as 1234 instead
    // of being refused.
    german.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = german.toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

bool applyLineWidthItem(TMarkObj& selection, int item) {
    if (item < 0 || item >= int(kLineWidths.size()) || selection.SelectedObjectCount() < 1) return false;
    TEngraveParameters params;
    // Starts with bits 0 to 14 set; a bit still set after the call marks a value common to the
    // selection. The same mask goes back to SetEngraveParams, with only ToolWidth altered.
    uint16_t mask = 0x7FFF;
    selection.GetCommonEngraveParams(params, mask);
    if (!(mask & kToolWidthBit)) return false;
    params.ToolWidth = kLineWidths[size_t(item)].toolWidth;
    selection.SetEngraveParams(params, mask);
    return true;
}

std::array<ColorEntry, kColorEntryCount> colorEntries() {
    const uint32_t noEngrave = model::optionNoEngraveColor();
    const uint32_t breach = model::optionBreachColor();
    const uint32_t frame = ProgramOptions ? uint32_t(ProgramOptions->EngBorColor) : 0;
    using A = ColorAction;
    // The position of an entry picks its language text, so order and count must stay in step with
    // those texts. For EngraveType the value is what gets applied and the colour is only the
    // swatch; entries 2 and 3 carry the types 3 and 2.
    return {{{A::EngraveType, noEngrave, 0},
             {A::EngraveType, 0, 1},
             {A::EngraveType, breach, 3},
             {A::EngraveType, frame, 2},
             {A::Nothing, 0, 0},
             {A::Colors, 0x000000, 0},
             {A::Colors, 0xFFFFFF, 0},
             {A::Colors, 0x0000FF, 0},
             {A::Colors, 0x00FFFF, 0},
             {A::Colors, 0xFF0000, 0},
             {A::Colors, 0x008000, 0},
             {A::Colors, 0xC0C0C0, 0},
             {A::Colors, 0xA4A0A0, 0},
             {A::Colors, 0x808080, 0},
             {A::Nothing, 0, 0},
             {A::Fill, 0, 1},
             {A::Fill, 0xFFFFFF, 0}}};
}

bool applyColorItem(TMarkObj& selection, const ColorEntry& entry) {
    if (selection.SelectedObjectCount() < 1) return false;
    switch (entry.action) {
    case ColorAction::EngraveType:
        selection.SetEngraveType(entry.value);
        break;
    case ColorAction::Colors:
        selection.SetBorderColor(entry.color);
        selection.SetFillColor(entry.color);
        break;
    case ColorAction::Fill:
        // Both Fill entries turn the border colour on; they differ only in the fill.
        selection.SetUseBorderColor(1);
        selection.SetUseFillColor(entry.value);
        break;
    case ColorAction::Nothing:
        break;
    }
    return true;
}

bool applyFontHeightText(TMarkObj& selection, const QString& text) {
    const std::optional<double> height = parseGermanNumber(text);
    // Heights of zero and below, or beyond what a 32-bit length holds, count as no number.
    if (!height || !(*height > 0.0) || !(*height * 100.0 < 2.0e9)) return false;
    // "2,5" becomes 250; a tie goes to the even number, so "1,125" gives 112. The size must be set
    // before the blocks are laid out again.
    selection.SetFontSize(0, core::roundHalfEven(*height * 100.0));
    selection.RelayoutSelectedTextBlocks();
    return true;
}

bool toggleSelectionBold(TMarkObj& selection, bool boldChecked) {
    uint8_t style = 0;
    if (!selection.GetCommonFontStyle(style)) return false;
    // Only bit 0 is bold and the other style bits stay: 6 becomes 7, and 7 becomes 6 again.
    style = boldChecked ? uint8_t(style & ~1u) : uint8_t(style | 1u);
    selection.SetFontStyle(0, style);
    selection.RelayoutSelectedTextBlocks();
    return true;
}

bool invertSelectionColors(TMarkObj& selection) {
    if (selection.SelectedObjectCount() < 1) return false;
    selection.SwapColors();
    return true;
}

// The edit just left wins when both are numbers: diameter "2,0" against tool "3,0" turns the tool
// into "2,0" with warning 229. Equal values pass without a warning, and texts are copied as typed.
DrillEditsFix diameterEditLeft(const QString& diameter, const QString& toolWidth) {
    DrillEditsFix fix{diameter, toolWidth, 0};
    const std::optional<double> d = parseGermanNumber(diameter);
    const std::optional<double> t = parseGermanNumber(toolWidth);
    if (!d || !t) {
        fix.diameter = toolWidth;
        fix.warning = kTextDiameterSetToTool;
    } else if (*d < *t) {
        fix.toolWidth = diameter;
        fix.warning = kTextToolSetToDiameter;
    }
    return fix;
}

// The mirror case: tool "3,0" against diameter "2,0" raises the diameter to "3,0" with warning
// 228. Either way the diameter ends up no smaller than the tool.
DrillEditsFix toolWidthEditLeft(const QString& diameter, const QString& toolWidth) {
    DrillEditsFix fix{diameter, toolWidth, 0};
    const std::optional<double> d = parseGermanNumber(diameter);
    const std::optional<double> t = parseGermanNumber(toolWidth);
    if (!d || !t) {
        fix.toolWidth = diameter;
        fix.warning = kTextToolSetToDiameter;
    } else if (*t > *d) {
        fix.diameter = toolWidth;
        fix.warning = kTextDiameterSetToTool;
    }
    return fix;
}

} // namespace ui
