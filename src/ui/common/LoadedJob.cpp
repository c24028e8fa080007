#include "ui/common/LoadedJob.h"

#include "model/Globals.h"
#include "model/QVJob.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "ui/common/Globals.h"

namespace ui {

void refillVariableTexts() {
    if (CurrentJob && TextList && !OutputBusy) ApplyTextTableToLayout(1, TextList->rowCount() - 1, 0);
}

std::function<void()>& tablePanelRefresh() {
    static std::function<void()> refresh;
    return refresh;
}

void afterJobLoaded() {
    // A load clears the bound texts' values or brings the ones of its save; neither is what prints.
    // Filled again from the table, they are no edit of the plate. The saved state is a full pass
    // over the plate: looked at only where texts take part in the table.
    const bool saved = CurrentJob && texttable::anyObjectTakesPart(*CurrentJob) && CurrentJob->Saved();
    refillVariableTexts();
    if (saved) CurrentJob->MarkSaved();
    // A label count the file stored is an earlier output's: a filled table's count replaces it,
    // as it does for a send.
    printing::followFilledTableLabels();
    const MainWindowHooks& hooks = mainWindowHooks();
    callHook(hooks.updatePrintPanel);
    callHook(tablePanelRefresh());
    callHook(hooks.repaintSurface);
}

} // namespace ui
