#pragma once
// The main window's keys: arrows and the numeric keypad nudge the selection,
// a fixed set of function and Ctrl keys run commands, Tab and keypad +
// step through the objects. Keys typed into an edit field are never taken.
#include <Qt>

namespace ui {

// What the keys need of the drawing surface's tools; the tool state machine
// gives it, so this room stays below the surface.
class KeyboardSurface {
  public:
    virtual ~KeyboardSurface() = default;
    // With the text list in use, keys act only after a click on the surface.
    virtual bool surfaceWasClicked() const = 0;
    virtual void clearRubberBand() = 0;
    // The selection's corners in the status bar, after a move the mouse did not make.
    virtual void showSelectionCorners() {}
};

class KeyboardHost {
  public:
    virtual ~KeyboardHost() = default;
    virtual bool mainWindowActive() const { return true; }
    // The focus lies in a field that takes typed text (edits, spin boxes, tables).
    virtual bool focusTakesText() const { return false; }
    virtual bool textTableHasFocus() const { return false; }
    virtual bool rollUpActive() const { return false; }
    virtual void repaintSurface() {}
    virtual void showHelp() {}
    virtual void openJob() {}
    virtual void sendJob() {}           // F9
    virtual void fullScreenPreview() {} // Ctrl+G
    virtual void zoomBack() {}
    virtual void allObjectsMax() {}
    // The text grid editor on a page (0 texts, 1 layout, 3 effects).
    virtual void openTextEditor(int page) {}
};

class KeyboardShortcuts {
  public:
    KeyboardShortcuts(KeyboardHost& host, KeyboardSurface& tools) : host_(host), tools_(tools) {}
    // One key press; true when it is used up and no control may see it.
    bool KeyPress(int key, Qt::KeyboardModifiers modifiers);

    // The object after the first selected one, or object 1; its group with it.
    static void SelectNextObject();

  private:
    bool gatePasses() const;
    bool nudge(int key, Qt::KeyboardModifiers modifiers);
    void moveSelection(int dx, int dy);
    void handleShortcut(int key, Qt::KeyboardModifiers modifiers);

    KeyboardHost& host_;
    KeyboardSurface& tools_;
};

} // namespace ui
