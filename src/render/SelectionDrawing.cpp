// The renderer's part in the selection: selected objects drawn over the
// surface, and a geometry walk after the selection changed sizes.
#include "model/QVObject.h"
#include "model/SelectionServices.h"
#include "render/Engrave.h"

void TEngrave::DrawSelectedObject(QPainter& painter, TQVObject& object) {
    if (walkRunning_) return;
    render::FlagGuard canvas(CurrentCanvas, &painter);
    render::FlagGuard role(CurrentCanvasRole, TCanvasRole::DrawingSurface);
    render::FlagGuard current(CurrentObject, &object);
    // The scales as the walk leaves them for the object's kind.
    ObjectScaleX = object.ScaleX;
    ObjectScaleY = object.ScaleY;
    if (object.Kind == qokCharacter) {
        if (object.TrueType)
            ObjectScaleX = ObjectScaleY = 1.0;
        else if (JobTurnedForOutput)
            ObjectScaleX = 1.0;
        else
            ObjectScaleY = 1.0;
    }
    DrawPolyObject();
}

namespace render {

void connectSelectionToRenderer() {
    model::SelectionEngineHooks& hooks = model::selectionEngineHooks();
    hooks.drawSelectedObject = [](QPainter& painter, TQVObject& object) {
        if (Engrave) Engrave->DrawSelectedObject(painter, object);
    };
    hooks.drawJobOnSurface = [] {
        if (Engrave) Engrave->DrawJobOnCanvas(nullptr, TCanvasRole::DrawingSurface);
    };
}

} // namespace render
