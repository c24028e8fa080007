#include "texttable/LowerRoomLinks.h"

#include "core/BinaryStream.h"
#include "language/IniFileAccess.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/ModelHooks.h"
#include "model/ScopedFlag.h"
#include "model/TextTableBlock.h"
#include "render/RoomLinks.h"
#include "settings/Globals.h"
#include "settings/ModelOptionSources.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/JobVariableSources.h"
#include "texttable/TextTable.h"

namespace texttable {

namespace {

// A new plate for the global-counter expansion; a rewind or step that the last
// plate's expansion asked for is carried out now.
void beginPlateCounters() {
    GlobalCounterAdvance = true;
    if (GlobalCounterRewindRequest) {
        if (ProgramOptions) ProgramOptions->RewindGlobalCounters();
        GlobalCounterRewindRequest = false;
    }
    if (GlobalCounterStepRequest) {
        // A counter that cannot step would print its number again.
        if (ProgramOptions && !ProgramOptions->StepGlobalCounters() && RealOutputRunning)
            GlobalCounterStopped = true;
        GlobalCounterStepRequest = false;
    }
}

QByteArray textTableBlock() {
    core::BinaryWriter w;
    writeTextTableBlock(w, TextList ? fullTextTable() : TextGrid());
    return w.take();
}

void setSavedTextTable(const QByteArray& block) {
    if (!TLSaveList) return;
    try {
        core::BinaryReader r(block);
        TextGrid loaded = readTextTableBlock(r);
        // The view's full table lives in the saved copy the load replaces: bring it back first.
        leaveMarkedRowsView();
        *TLSaveList = std::move(loaded);
    } catch (const core::BinaryReadError&) {
        // The reader checked the block before the load was taken over.
    }
}

} // namespace

void connectLowerRooms() {
    language::connectIniFiles();
    settings::connectModelToOptionValues();
    render::connectModelToEngine();

    model::UpperRoomHooks hooks = model::upperRoomHooks();
    hooks.expandTextVariables = [](QString& text, int32_t n) { return ExpandTextVariables(text, n); };
    hooks.tokenFreeTextStays = [] { return TokenFreeTextStays(); };
    hooks.clearPlateCounterRequests = [] {
        GlobalCounterRewindRequest = false;
        GlobalCounterStepRequest = false;
        GlobalCounterStopped = false;
    };
    hooks.beginPlateCounters = beginPlateCounters;
    hooks.plateCountersStopped = [] { return GlobalCounterStopped; };
    hooks.textTableBlock = textTableBlock;
    hooks.setSavedTextTable = setSavedTextTable;
    model::installUpperRoomHooks(std::move(hooks));

    render::TextTableLink link;
    link.expandTextVariables = [](QString& text, int32_t plateNo) {
        ScopedFlag expanding(VarExpansionOn, true);
        return ExpandTextVariables(text, plateNo);
    };
    link.expansionSwitch = []() -> bool& { return VarExpansionOn; };
    render::installTextTableLink(std::move(link));
}

void connectPlateMatrix() {
    jobVariableSources().labelCountSource = [] { return PlateMatrix ? PlateMatrix->PlateCount : 0; };
}

} // namespace texttable
