/*
 * Holds the form pointers, the flags and the one set of main window hooks that the user interface
 * shares.
 */
#include "ui/common/Globals.h"

TForm1* Form1 = nullptr;
TSendProgressWin* SendProgressWin = nullptr;
TTexteingabe* Texteingabe = nullptr;
TDebugFenster* DebugFenster = nullptr;
TLumetraMultiText* LumetraMultiText = nullptr;
TSelectUserWin* SelectUserWin = nullptr;
TUsrManWin* UsrManWin = nullptr;
TAlignmentDlg* AlignmentDlg = nullptr;
TAusrichtungDialog* AusrichtungDialog = nullptr;
TSignPasswordDialog* SignPasswordDialog = nullptr;

int32_t EditionIndex = 1;
QString UnitFormat;
bool ProgramClosing = false;
bool RepaintRunning = false;
bool FirstFileDialog = true;

namespace ui {
void resetUiFlags() {
    // These values repeat the initialisers above; a start value changed in one place must change
    // in the other.
    EditionIndex = 1;
    UnitFormat.clear();
    ProgramClosing = false;
    RepaintRunning = false;
    FirstFileDialog = true;
}

namespace {
MainWindowHooks& hooks() {
    static MainWindowHooks installed;
    return installed;
}
} // namespace

const MainWindowHooks& mainWindowHooks() {
    return hooks();
}

void installMainWindowHooks(MainWindowHooks installed) {
    // Replaces the whole set: a hook left empty in the new one does not keep its earlier function.
    hooks() = std::move(installed);
}
} // namespace ui
