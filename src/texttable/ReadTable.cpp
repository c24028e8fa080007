/*
 * Decides whether the table saved from a plate file replaces the window's table. Call
 * forgetReadTable before reading and takeOverReadTable after it; TLSaveList carries the table
 * between them.
 */
#include "texttable/ReadTable.h"

#include "language/LanguageText.h"
#include "model/TextGrid.h"
#include "platform/PromptService.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"

namespace texttable {

namespace {

enum : uint32_t {
    kTextTakeTextTable = 32000,
    kTextTakeTextTableCaption = 32001,
};

bool userTakesTable() {
    return platform::prompts().message(GetLanguageText(kTextTakeTextTable), GetLanguageText(kTextTakeTextTableCaption),
                                       platform::PromptIcon::Question,
                                       platform::PromptButtons::YesNo) == platform::PromptResult::Yes;
}

} // namespace

void forgetReadTable() {
    leaveMarkedRowsView();
    if (TLSaveList) TLSaveList->reset();
}

// False means a missing list, no table data or a refusal by the user, and the window's table is
// then untouched. Always skips the data check too.
bool takeOverReadTable(ReadTableTakeOver how) {
    if (!TextList || !TLSaveList) return false;
    bool take = true;
    if (how != ReadTableTakeOver::Always) {
        // A file without a table has nothing to take over: the question is not asked.
        if (!TLSaveList->holdsData()) return false;
        // AskWhileHeld with an empty window table leaves take true and asks nothing.
        const bool ask = how == ReadTableTakeOver::Ask || fullTextTable().holdsData();
        if (ask) take = userTakesTable();
    }
    if (!take) return false;
    ClearTextTable(false);
    RestoreTextTable();
    return true;
}

} // namespace texttable
