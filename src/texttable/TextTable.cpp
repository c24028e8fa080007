/*
 * Gives the rest of the program plain functions over the two global tables, TextList and its saved
 * copy TLSaveList. Most calls go straight to the grid; the others add hooks, which may be unset,
 * or the program's variable expander. The marked-rows view swaps the roles of the tables: the full
 * table is saved, TextList is refilled with the marked rows, and leaving the view restores it.
 * MarkedRowsView records which of the two holds the full table.
 */
#include "texttable/TableCleared.h"
#include "texttable/TextTable.h"

#include "model/Globals.h"
#include "texttable/Globals.h"
#include "texttable/JobVariableSources.h"
#include "texttable/MarkedRowsView.h"
#include "texttable/TextTableValue.h"
#include "texttable/VariableExpander.h"
#include "texttable/VariableSources.h"

namespace {

// Fetched anew for each value, so a hook set later takes effect; an empty one leaves texts in
// their stored order.
texttable::VisualOrderFn visualOrder() {
    return texttable::textTableHooks().textToVisualOrder;
}

} // namespace

void InsertTextRow(int32_t row) {
    TextList->insertRow(row);
}
void DeleteTextRow(int32_t row) {
    TextList->deleteRow(row);
}
void InsertTextColumn(int32_t column) {
    TextList->insertColumn(column);
}
void DeleteTextColumn(int32_t column) {
    TextList->deleteColumn(column);
}

// The print panel refresh runs once per added row, so a long run filled through FillReferenceRows
// triggers it many times.
void AddTextRow() {
    TextList->appendRow();
    if (auto& refresh = texttable::textTableHooks().refreshPrintPanel) refresh();
}

void AddTextColumn() {
    TextList->appendColumn();
}

// The table is reset before the hooks run, so they see it already cleared. The hook for object
// values takes precedence; the job's own values are cleared directly only when it is unset.
void ClearTextTable(bool clearObjectValues) {
    TextList->reset();
    // The local copy keeps the callable alive even if the call replaces the hook.
    if (const std::function<void()> cleared = texttable::tableClearedHook()) cleared();
    if (!clearObjectValues) return;
    if (auto& clear = texttable::textTableHooks().clearAssignedObjectValues)
        clear();
    else if (CurrentJob)
        texttable::clearAssignedObjectValues(*CurrentJob);
}

bool IsTextRowEmpty(int32_t row) {
    return TextList->isRowEmpty(row);
}
bool IsTextTableEmpty() {
    return TextList->isEmpty();
}

void MarkTextRow(int32_t row) {
    TextList->markRow(row);
}
void UnmarkTextRow(int32_t row) {
    TextList->unmarkRow(row);
}
bool IsTextRowMarked(int32_t row) {
    return TextList->isRowMarked(row);
}
bool IsTextColumnMarked(int32_t column) {
    return TextList->isColumnMarked(column);
}
int32_t CountMarkedTextRows() {
    return TextList->countMarkedRows();
}
bool AnyTextRowMarked() {
    return TextList->anyRowMarked();
}
void SetColumnColour(int32_t column, uint32_t colour) {
    TextList->setColumnColour(column, colour);
}
void SetRowColour(int32_t row, uint32_t colour) {
    TextList->setRowColour(row, colour);
}
uint32_t GetColumnColour(int32_t column) {
    return TextList->columnColour(column);
}
uint32_t GetRowColour(int32_t row) {
    return TextList->rowColour(row);
}
void RemoveColumnColour() {
    TextList->removeColumnColour(TextList->currentColumn());
}
void RemoveRowColour() {
    TextList->removeRowColour(TextList->currentRow());
}

// Gives -1 when no hook supplies the column.
int32_t GetDiameterColumn() {
    auto& column = texttable::textTableHooks().diameterColumn;
    return column ? column() : -1;
}

int32_t FindPositionColumn() {
    return TextList->findPositionColumn();
}
QString GetColumnLetters(int32_t column) {
    return texttable::columnLetters(column);
}

QString GetTextTableValue(int32_t column, int32_t row) {
    return texttable::tableCellValue(*TextList, column, row, texttable::programExpander(), visualOrder());
}

// withTable returns a copy, so the program's expander keeps its own table function; both still
// share the same switches. A saved cell that leads back to itself expands to nothing there,
// because expandCellOnce tracks the open cells of each grid.
QString GetSavedTableValue(int32_t column, int32_t row) {
    // Table tokens inside saved cells read the saved table too, not the view
    // being built from it.
    texttable::VariableExpander saved =
        texttable::programExpander().withTable([](int32_t c, int32_t r) { return GetSavedTableValue(c, r); });
    return texttable::tableCellValue(*TLSaveList, column, row, saved, visualOrder());
}

void SaveTextTable() {
    texttable::saveTable(*TextList, *TLSaveList);
}

void ShowMarkedTextRows() {
    texttable::showMarkedRows(*TextList, *TLSaveList,
                              [](int32_t c, int32_t r) { return GetSavedTableValue(c, r); });
}

void RestoreTextTable() {
    ClearTextTable(true);
    texttable::restoreTable(*TextList, *TLSaveList);
}

// n is the label number, counted from 1: "@#CNT0_5_20_2#@" gives 9 for n = 3, and starts again at
// 5 for n = 9.
QString ExpandTextVariables(QString& text, int32_t n) {
    return texttable::programExpander().ExpandTextVariables(text, n);
}

bool TokenFreeTextStays() {
    return texttable::programExpander().TokenFreeTextStays();
}

QString ExpandGlobalCounter(const QString& token, int32_t n) {
    return texttable::programExpander().ExpandGlobalCounter(token, n);
}

QString GetScanVariable() {
    return texttable::programExpander().GetScanVariable();
}

void StoreResetCounterToken(const QString& oldToken, const QString& newToken) {
    texttable::variableSources().storeResetCounterToken(oldToken, newToken);
}

namespace texttable {

namespace {

void viewChanged() {
    if (auto& changed = textTableHooks().markedRowsViewChanged) changed();
}

} // namespace

// Expects the full table in TextList. It must be saved before the clear, because the marked rows
// are then read from TLSaveList.
void enterMarkedRowsView() {
    MarkedRowsView = true;
    SaveTextTable();
    ClearTextTable(true);
    ShowMarkedTextRows();
    viewChanged();
}

void leaveMarkedRowsView() {
    // Outside the view the saved copy may be older than the table: restoring it would lose rows.
    if (!MarkedRowsView) return;
    ClearTextTable(false);
    RestoreTextTable();
    // Dropped only after the restore, so fullTextTable keeps pointing to the complete copy while
    // TextList is being refilled.
    MarkedRowsView = false;
    viewChanged();
}

const TextGrid& fullTextTable() {
    return MarkedRowsView ? *TLSaveList : *TextList;
}

} // namespace texttable
