#include "import/ImportGroup.h"

#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "render/EngineState.h"
#include "render/Engrave.h"

namespace import {

int32_t groupImported(int32_t rotation) {
    if (!CurrentJob || !CurrentSelection || CurrentSelection->SelectedCount() < 1) return 0;
    const int32_t id = CurrentJob->NewGroupId();
    CurrentSelection->GroupSelection(id, 1);
    CurrentSelection->SetRotation(id, rotation, 1);
    if (Engrave) Engrave->DrawJobOnCanvas(nullptr); // every object's outer box
    CurrentSelection->RecalcGroupBox(id);
    CurrentSelection->RecalcBox(); // the size the dialog shows and scales from
    CurrentSelection->PlaceHandles();
    return id;
}

} // namespace import
