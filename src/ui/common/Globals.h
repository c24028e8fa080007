#pragma once
// Program-wide instances and flags of the main window and its forms. The
// forms are made once by the program start and live for the whole run;
// their pointers are null before that and after the main window is gone.
#include <QString>
#include <cstdint>

class TForm1;
class TSendProgressWin;
class TSelectUserWin;
class TUsrManWin;
class TTexteingabe;
class TDebugFenster;
class TLumetraMultiText;
class TAlignmentDlg;
class TAusrichtungDialog;
class TSignPasswordDialog;

extern TForm1* Form1;
extern TSendProgressWin* SendProgressWin;
extern TSelectUserWin* SelectUserWin;
extern TUsrManWin* UsrManWin;
extern TTexteingabe* Texteingabe;
extern TDebugFenster* DebugFenster;
extern TLumetraMultiText* LumetraMultiText;
extern TAlignmentDlg* AlignmentDlg;
extern TAusrichtungDialog* AusrichtungDialog;
extern TSignPasswordDialog* SignPasswordDialog;

// 0, 1 or 2; 1 unless the first command-line argument names another edition.
extern int32_t EditionIndex;
// Number format of the unit system: "0.00" for millimetres and centimetres,
// "0.000" for inches; empty until the job defaults were first applied.
extern QString UnitFormat;
// The main window has accepted to close: nothing is painted any more.
extern bool ProgramClosing;
// A full repaint of the drawing surface runs.
extern bool RepaintRunning;
// No file chooser of the run has been confirmed yet (the USECURRENTDIR rule).
extern bool FirstFileDialog;

namespace ui {
// Start values of the flags above (the forms are left alone).
void resetUiFlags();
} // namespace ui
