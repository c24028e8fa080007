#pragma once
// What the font, property and drill toolbars do to the selection, apart from
// the widgets: the line-width and colour lists, the font height, bold,
// inverse, and the mending of the drill edits.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class TMarkObj;

namespace ui {

// A number typed with the German decimal comma ("2,5"); a point is no separator.
std::optional<double> parseGermanNumber(const QString& text);

struct LineWidthEntry {
    const char* label;
    int32_t toolWidth; // 1/100 mm
};
inline constexpr std::array<LineWidthEntry, 8> kLineWidths{{{"0.10", 10},
                                                            {"0.20", 20},
                                                            {"0.30", 30},
                                                            {"0.50", 50},
                                                            {"0.75", 75},
                                                            {"1.00", 100},
                                                            {"1.50", 150},
                                                            {"2.00", 200}}};

// Sets the tool width of item (0-based) on the selection when every selected
// object has the same one; true when something changed.
bool applyLineWidthItem(TMarkObj& selection, int item);

enum class ColorAction { EngraveType, Colors, Fill, Nothing };
struct ColorEntry {
    ColorAction action;
    uint32_t color; // the swatch, 0x00BBGGRR
    uint8_t value;  // engraving type, or for Fill whether to fill
};
inline constexpr int kColorEntryCount = 17;
inline constexpr uint32_t kColorEntryTextBase = 41880; // language texts of the entries, in order
// The list as it is filled now: entries 0 to 3 take their swatches from the options.
std::array<ColorEntry, kColorEntryCount> colorEntries();
// The entry's action on every selected object; true when there was a selection.
bool applyColorItem(TMarkObj& selection, const ColorEntry& entry);

// The font height typed with the German comma: every selected object gets
// it in 1/100 mm. False, with nothing changed, when the text is no number
// above zero.
bool applyFontHeightText(TMarkObj& selection, const QString& text);
// Switches bold on (boldChecked false) or off for the selection; nothing
// when the selected items' styles differ. True when it changed them.
bool toggleSelectionBold(TMarkObj& selection, bool boldChecked);
// Swaps border and fill colours of the selection; false when nothing is selected.
bool invertSelectionColors(TMarkObj& selection);

// The drill toolbar's edits after one of them was left, and the warning
// (language text) to show; 0 for none.
struct DrillEditsFix {
    QString diameter;
    QString toolWidth;
    uint32_t warning = 0;
};
DrillEditsFix diameterEditLeft(const QString& diameter, const QString& toolWidth);
DrillEditsFix toolWidthEditLeft(const QString& diameter, const QString& toolWidth);

} // namespace ui
