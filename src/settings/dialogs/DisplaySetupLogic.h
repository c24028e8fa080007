#pragma once
// The rules of the display options ("Anzeige"): the fields the dialog shows,
// loaded from the options and stored back on OK.
#include <QString>
#include <array>
#include <cstdint>

class TProgramOption;

namespace settings {

// The colour panels, in the order of the dialog.
enum DisplayColor {
    ColorSurface,
    ColorSubstrate,
    ColorBreach,
    ColorNoEngrave,
    ColorProgram,
    ColorWorkspace,
    ColorMenu,
    ColorToolbar,
    DisplayColorCount
};

class DisplaySetupLogic {
  public:
    int unitSystem = 1;      // 1 mm, 2 cm, 3 inch
    int resolution = 2;      // 0 "grob", 1 "mittel", 2 "fein"
    bool outlineMode = true; // "Umrißmodus": the inverse of NOFILLMODE
    bool toolSimulation = false;
    bool showTextFrames = true;
    std::array<int32_t, DisplayColorCount> colors{};
    bool dynamicRollup = false;
    QString rollupDelay; // seconds

    void show(const TProgramOption& options);
    // "Systemfarben": menu and toolbars in the system's button face, the editor background white.
    void systemColors();
    // Stores every field; false, with nothing stored, when the delay is no number.
    bool ok(TProgramOption& options) const;
};

} // namespace settings
