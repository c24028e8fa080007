/*
 * Translates key presses in the main window into moves, selection steps and commands. KeyPress is
 * the entry: it deals with plain Tab first, then asks gatePasses, sends arrows to nudge and the
 * rest to handleShortcut. It returns true only for a Tab or an arrow it has consumed; other keys
 * give false even when a command ran. The work is done on the global job, selection and options,
 * while the host and the tools supply focus, windows and repainting.
 */
#include "ui/common/KeyboardShortcuts.h"

#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "ui/common/JobLock.h"

namespace ui {

namespace {

struct Steps {
    // Step sizes used while there are no program options.
    int sx = 100, sy = 100, lx = 500, ly = 500;
};

Steps steps() {
    Steps s;
    if (ProgramOptions) {
        s.sx = ProgramOptions->SStepX;
        s.sy = ProgramOptions->SStepY;
        s.lx = ProgramOptions->LStepX;
        s.ly = ProgramOptions->LStepY;
    }
    return s;
}

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

bool KeyboardShortcuts::gatePasses() const {
    if (!host_.mainWindowActive() || host_.focusTakesText()) return false;
    const bool useTextList = ProgramOptions && ProgramOptions->UseTextList;
    // With the text list in use, the keys count only after a click on the surface.
    return !useTextList || tools_.surfaceWasClicked();
}

void KeyboardShortcuts::moveSelection(int dx, int dy) {
    // Tested before the lock, so a locked job gives no message when there is nothing to move.
    if (!CurrentSelection || CurrentSelection->SelectedCount() == 0) return;
    if (!requireEditableJob()) return;
    CurrentSelection->MoveSelection(dx, dy, true);
    tools_.showSelectionCorners();
}

bool KeyboardShortcuts::nudge(int key, Qt::KeyboardModifiers modifiers) {
    if (!isArrow(key)) return false;
    if (OutputBusy) return true; // nothing moves, and no control sees the arrow either
    const Steps s = steps();
    // With the fallback steps, Left moves by -100 and Alt+Left by -500.
    const bool large = modifiers & Qt::AltModifier;
    const int x = large ? s.lx : s.sx, y = large ? s.ly : s.sy;
    switch (key) {
    case Qt::Key_Left:
        moveSelection(-x, 0);
        break;
    case Qt::Key_Right:
        moveSelection(x, 0);
        break;
    case Qt::Key_Up:
        moveSelection(0, -y);
        break;
    // Only Down is left here, as isArrow let no other key through.
    default:
        moveSelection(0, y);
        break;
    }
    host_.repaintSurface();
    return true;
}

void KeyboardShortcuts::SelectNextObject() {
    // Item 0 is passed over throughout: the searches start at 1, so at least two items are needed.
    if (!CurrentJob || !CurrentSelection || CurrentJob->Count() < 2) return;
    int first = 0;
    // Finds the lowest selected index; 0 means that nothing is selected.
    for (int i = 1; i < CurrentJob->Count() && !first; ++i)
        if (CurrentJob->Items(i)->Selected) first = i;
    // The next item of its own: letters and group members go with their text or
    // group, and what the selection holds already is no step.
    int next = 1;
    if (first != 0) {
        for (int i = first + 1; i < CurrentJob->Count(); ++i) {
            const TQVObject* o = CurrentJob->Items(i);
            if (!o->Selected && (o->GroupId == 0 || o->Kind == qokTextBlock)) {
                next = i;
                break;
            }
        }
    }
    // Must wait until the search is over, because the search reads the Selected marks.
    CurrentSelection->DeselectAll();
    TQVObject* o = CurrentJob->Items(next);
    o->Selected = 1;
    if (o->GroupId != 0) CurrentSelection->SelectGroup(o->GroupId);
    CurrentSelection->FitBoxToSelection();
}

void KeyboardShortcuts::handleShortcut(int key, Qt::KeyboardModifiers modifiers) {
    // Without the keypad bit, a keypad key without other modifiers reaches the switch too; the bit
    // is kept apart for the cases that need it.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Delete:
            // The lock is asked last, so its message appears only when something would be deleted.
            if (CurrentSelection && CurrentSelection->SelectedCount() > 0 && requireEditableJob())
                CurrentSelection->DeleteSelected();
            host_.repaintSurface();
            tools_.clearRubberBand();
            break;
        case Qt::Key_Plus:
            // The plus of the main key block does nothing, and a locked job is passed over
            // silently.
            if (keypad && !jobLocked()) {
                SelectNextObject();
                host_.repaintSurface();
            }
            break;
        case Qt::Key_F1:
            host_.showHelp();
            break;
        case Qt::Key_F2:
            if (ProgramOptions) {
                ProgramOptions->ShowTextFrames = !ProgramOptions->ShowTextFrames;
                // The job has its own copy of the option, so both are switched together.
                if (CurrentJob) CurrentJob->LayoutFlag = ProgramOptions->ShowTextFrames ? 1 : 0;
            }
            host_.repaintSurface();
            break;
        case Qt::Key_F4:
            host_.openTextEditor(1);
            break;
        case Qt::Key_F5:
            host_.openTextEditor(3);
            break;
        case Qt::Key_F6:
            host_.openTextEditor(0);
            break;
        case Qt::Key_F9:
            host_.sendJob();
            break;
        case Qt::Key_F3:
            if (ProgramOptions) {
                ProgramOptions->ToolSim = !ProgramOptions->ToolSim;
                if (CurrentJob) {
                    CurrentJob->ToolSimulation = ProgramOptions->ToolSim ? 1 : 0;
                    CurrentJob->ClearAllPoints(); // rebuilt with or without the tool width
                }
            }
            host_.repaintSurface();
            break;
        default:
            break;
        }
    }
    // The keys F2 to F4 have a second meaning with a modifier; the switch above takes them only
    // without one, so one press does not trigger both.
    const bool ctrl = mods & Qt::ControlModifier;
    if (key == Qt::Key_O && ctrl) host_.openJob();
    if (key == Qt::Key_G && ctrl) host_.fullScreenPreview();
    if (key == Qt::Key_F2 && (mods & Qt::AltModifier) && ProgramOptions) {
        ProgramOptions->ShowGrid = !ProgramOptions->ShowGrid;
        host_.repaintSurface();
    }
    if (key == Qt::Key_F3 && ctrl) host_.zoomBack();
    if (key == Qt::Key_F4 && ctrl) host_.allObjectsMax();
    // With Num Lock on, the keypad sends digits; with it off, it sends arrows, which KeyPress
    // hands to nudge.
    if (keypad && (key == Qt::Key_2 || key == Qt::Key_4 || key == Qt::Key_6 || key == Qt::Key_8)) {
        if (host_.rollUpActive()) return;
        const Steps s = steps();
        // The reverse of nudge: large steps are the rule and Ctrl selects the small ones. With the
        // fallback steps, 8 moves by -500 vertically and Ctrl+8 by -100.
        const int x = ctrl ? s.sx : s.lx, y = ctrl ? s.sy : s.ly;
        const int dx = key == Qt::Key_4 ? -x : key == Qt::Key_6 ? x : 0;
        const int dy = key == Qt::Key_8 ? -y : key == Qt::Key_2 ? y : 0;
        moveSelection(dx, dy);
        host_.repaintSurface();
    }
}

bool KeyboardShortcuts::KeyPress(int key, Qt::KeyboardModifiers modifiers) {
    // Plain Tab has its own gate: with the text list in use it asks whether the table has the
    // focus, not whether the surface was clicked.
    if (key == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        const bool useTextList = ProgramOptions && ProgramOptions->UseTextList;
        if (!host_.mainWindowActive() || host_.focusTakesText() || (useTextList && host_.textTableHasFocus()))
            return false;
        // On a locked job the selection stays, but the key is still consumed.
        if (!jobLocked()) SelectNextObject();
        host_.repaintSurface(); // the surface keeps its last drawing until told
        return true;
    }
    if (!gatePasses()) return false;
    // Stands before the OutputBusy test because nudge makes that test itself and consumes the
    // arrow, while other keys are passed on.
    if (isArrow(key)) return nudge(key, modifiers);
    if (OutputBusy) return false;
    handleShortcut(key, modifiers);
    return false;
}

} // namespace ui
