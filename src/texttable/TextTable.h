#pragma once
// The operations every part of the program uses on the main window's text
// table (TextList) and its saved copy (TLSaveList), and the expansion of
// variable texts with the program's switches and services.
#include <QString>
#include <cstdint>

// Structure.
void InsertTextRow(int32_t row);
void DeleteTextRow(int32_t row);
void InsertTextColumn(int32_t column);
void DeleteTextColumn(int32_t column);
void AddTextRow();
void AddTextColumn();
// Back to 2 x 2; with clearObjectValues the objects bound to columns lose their values.
void ClearTextTable(bool clearObjectValues);
bool IsTextRowEmpty(int32_t row);
bool IsTextTableEmpty();

// Marks and colours.
void MarkTextRow(int32_t row);
void UnmarkTextRow(int32_t row);
bool IsTextRowMarked(int32_t row);
bool IsTextColumnMarked(int32_t column);
int32_t CountMarkedTextRows();
bool AnyTextRowMarked();
void SetColumnColour(int32_t column, uint32_t colour);
void SetRowColour(int32_t row, uint32_t colour);
uint32_t GetColumnColour(int32_t column);
uint32_t GetRowColour(int32_t row);
// Of the current column or row.
void RemoveColumnColour();
void RemoveRowColour();
int32_t GetDiameterColumn();
int32_t FindPositionColumn();
// " / " and the letters of a column header, for the column number.
QString GetColumnLetters(int32_t column);

// Values.
QString GetTextTableValue(int32_t column, int32_t row);
QString GetSavedTableValue(int32_t column, int32_t row);

// Saved copy and marked-rows view.
void SaveTextTable();
void ShowMarkedTextRows();
void RestoreTextTable();

// Variable texts. text may be rewritten by a reset counter during real output.
QString ExpandTextVariables(QString& text, int32_t n);
// Whether ExpandTextVariables now gives a non-null text without "@#" back as it is.
bool TokenFreeTextStays();
QString ExpandGlobalCounter(const QString& token, int32_t n);
QString GetScanVariable();
// Writes an advanced reset-counter token into the job.
void StoreResetCounterToken(const QString& oldToken, const QString& newToken);

namespace texttable {
class TextGrid;
// Shows only the marked rows; the full table waits in TLSaveList.
void enterMarkedRowsView();
// Brings the full table back; nothing happens outside the view.
void leaveMarkedRowsView();
// The table a save stores: the full one, also while the view shows the marked rows.
const TextGrid& fullTextTable();
} // namespace texttable
