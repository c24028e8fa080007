#pragma once
// The 31 rights of a user, in the order of their keys in "UsrMan.ini".
#include <QString>
#include <array>
#include <cstdint>

namespace settings {

enum class UserRight : uint8_t {
    Import,
    Save,
    TextTabPage1,
    TextTabPage2,
    TextTabPage3,
    TextTabPage4,
    Align,
    EasyArc,
    Condensing,
    Kerning,
    EngraveProperties,
    CutOut,
    Fill,
    MultiPass,
    LayoutWizard,
    ScaleWizard,
    DrillWizard,
    SymbolWizard,
    PlateOptions, // first right of the page "Einstellungen"
    DisplayOptions,
    Objects,
    Editor,
    Machine,
    Language,
    Directory,
    MaterialSelection,
    Offset,
    IndividualParameters,
    ManageRights,
    ChangeAllPasswords,
    ChangeOwnPassword,
};

inline constexpr int kUserRightCount = 31;
using RightSet = std::array<bool, kUserRightCount>;

// The key of a right in a user's section.
QString userRightKey(UserRight right);
inline QString userRightKey(int index) {
    return userRightKey(static_cast<UserRight>(index));
}
// True for the rights shown on the manager's page "Einstellungen", false for
// those on "Werkzeuge / Funktionen".
inline bool isSettingsRight(UserRight right) {
    return static_cast<int>(right) >= static_cast<int>(UserRight::PlateOptions);
}

inline RightSet allRights(bool value) {
    RightSet r;
    r.fill(value);
    return r;
}

} // namespace settings
