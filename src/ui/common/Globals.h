#pragma once
// Program-wide instances and flags of the main window and its forms. The
// forms are made once by the program start and live for the whole run;
// their pointers are null before that and after the main window is gone.
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/SpellCheckerUi.h"

class QWidget;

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

// What the dialogs and panels below the main window ask of it. The main
// window installs these when it is made and removes them when it goes; each
// reaches it through Form1. Without a main window (as in many tests) an empty
// hook does nothing, as the window's calls did with no window.
struct MainWindowHooks {
    // The main window, as parent of the dialogs made on its behalf; null without one.
    std::function<QWidget*()> window;
    // The drawing surface repainted.
    std::function<void()> repaintSurface;
    // The drawing surface's picture as last painted; null without one.
    std::function<QImage()> surfaceCanvas;
    std::function<void()> updatePlateInfo;
    std::function<void()> updateObjectInfo;
    std::function<void()> updatePrintPanel;
    // The whole window repainted.
    std::function<void()> updateWindow;
    // The print panel's printer set-up.
    std::function<void()> printerSetup;
    // The window's Save; true when the job was saved.
    std::function<bool()> saveJob;
    std::function<void()> openJob;
    std::function<void()> jobTransfer;
    // The whole page in view.
    std::function<void()> fullPage;
    std::function<void()> closeWindow;
    // The plate settings dialog of the Options menu.
    std::function<void()> plateSettings;
    // The material layout (print layout) dialog.
    std::function<void()> materialLayout;
    // The auto-job windows made unless they are made already.
    std::function<void()> ensureAutoJobWindows;
    // The text table panel's font.
    std::function<void(const QString&)> textTableFont;
    // The kerning toolbar items show the option; the drill edits show the drill values.
    std::function<void()> showKerningOption;
    std::function<void()> showDrillValues;
    // The language change: the spell checkers' language and every form's texts.
    std::function<void(TSpellLanguageType)> spellUiLanguage;
    std::function<void()> recaptionForms;
};
const MainWindowHooks& mainWindowHooks();
void installMainWindowHooks(MainWindowHooks hooks);

// Runs a hook when one is installed; otherwise gives the empty value. A copy
// runs, so a hook that closes the window (and so removes the hooks) is safe.
template <typename R, typename... Params, typename... Args>
R callHook(const std::function<R(Params...)>& hook, Args&&... args) {
    const std::function<R(Params...)> run = hook;
    if (run) return run(std::forward<Args>(args)...);
    return R();
}
} // namespace ui
