/*
 * Translates a right into the key that stores it in a user's section.
 */
#include "settings/UserRights.h"

namespace settings {

QString userRightKey(UserRight right) {
    // The position is the numeric value of the right, so the order must follow UserRight. Renaming
    // a key leaves existing entries unread, and an absent right counts as granted.
    static const char* const keys[kUserRightCount] = {
        "Import",
        "Save",
        "TextTabPage1",
        "TextTabPage2",
        "TextTabPage3",
        "TextTabPage4",
        "Align",
        "EasyArc",
        "Condensing",
        "Kerning",
        "EngraveProperties",
        "CutOut",
        "Fill",
        "MultiPass",
        "LayoutWizard",
        "ScaleWizard",
        "DrillWizard",
        "SymbolWizard",
        "PlateOptions",
        "DisplayOptions",
        "Objects",
        "Editor",
        "Machine",
        "Language",
        "Directory",
        "MaterialSelection",
        "Offset",
        "IndividualParameters",
        "ManageRights",
        "ChangeAllPasswords",
        "ChangeOwnPassword",
    };
    const int i = static_cast<int>(right);
    // A value outside the table gives a null string.
    return i >= 0 && i < kUserRightCount ? QString::fromLatin1(keys[i]) : QString();
}

} // namespace settings
