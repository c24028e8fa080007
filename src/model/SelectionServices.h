#pragma once
// What the selection asks of the parts of the program above and beside the
// model. The main window installs its services at start; the text block
// layout and the renderer fill the engine hooks. Until then (and in tests
// that install nothing) every call does nothing and every question gets the
// answer of an idle program.
#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class TQVObject;

namespace model {

// The main window, its object-settings roll-up, the text entry dialogs and
// the text table.
class SelectionServices {
  public:
    virtual ~SelectionServices() = default;

    // Roll-up: clear its updating flag, refill its panels from the selection,
    // refresh its tool panel.
    virtual void refreshObjectSettings() {}
    // Roll-up: clear its updating flag and refresh its tool panel only.
    virtual void refreshToolPanel() {}
    virtual bool objectSettingsEnabled() { return false; }
    // Roll-up: refill its panels from the selection (nothing else).
    virtual void refillObjectSettings() {}
    virtual void updatePrintPanel() {}
    virtual void setUndoEnabled(bool enabled) {}
    virtual void invalidateSurface() {}
    // The drawing tool in use, masked with 0x7F; 5..13 while a grip is dragged.
    virtual uint8_t toolInUse() { return 0; }
    // The edited-block key of both text entry dialogs (fixed and variable text).
    virtual void setEditedTextBlockKey(int32_t groupId) {}
    // Removes the text table's column marks and repaints the table.
    virtual void clearColumnMarks() {}
    // Current plate := the text table's current row; variable texts filled
    // from the text table's rows 1 to the last.
    virtual void refreshVariableTexts() {}
};

// Replaces the installed services (null installs the idle ones).
void installSelectionServices(std::unique_ptr<SelectionServices> services);
SelectionServices& selectionServices();

// Filled by the text block layout and the renderer at start; an empty hook does nothing.
struct SelectionEngineHooks {
    // Lays out the text block with that group id from its frame.
    std::function<void(int32_t groupId)> layoutTextBlock;
    // Draws the current job on the drawing surface, which rebuilds the
    // generated points and outer boxes of every object.
    std::function<void()> drawJobOnSurface;
    // Draws one selected object's outline and fill with the renderer's object
    // drawing, its transform set as the job renderer sets it.
    std::function<void(QPainter& painter, TQVObject& object)> drawSelectedObject;
};

SelectionEngineHooks& selectionEngineHooks();
// Idle services and empty engine hooks.
void resetSelectionServices();

} // namespace model
