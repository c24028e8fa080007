#pragma once
// The rules behind the main window's text-table panel that need no widget:
// the text export, copies from a column, dropped files, range marking and the
// gathering of merged tables.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace texttable {

class TextGrid;

using CellTextFn = std::function<QString(int32_t column, int32_t row)>;

// One line per data row, the cells of columns 1.. joined by divider, each
// line ended by CR LF, as UTF-16LE; withBom puts U+FEFF before the first line.
QByteArray tableAsText(int32_t columns, int32_t rows, const CellTextFn& cellText, const QString& divider,
                       bool withBom);

// Rows from 1 whose cell in column reads as a number k: k > 0 gets k - 1 copies
// below it (that column empty in the copies), k = 0 removes the row (the last
// data row stays and ends the walk); other cells are skipped.
void createCopiesFromColumn(TextGrid& grid, int32_t column);

// Files dropped on data cell (column, row): each name goes into the current
// cell, a row is appended below the last, and the current row moves down.
// False (nothing done) when the cell is not a data cell.
bool dropFilesOnCell(TextGrid& grid, int32_t column, int32_t row, const QStringList& files);

// Marks every unmarked row between anchor and row, both included.
void markRowRange(TextGrid& grid, int32_t anchor, int32_t row);

// Marking rows by dragging the mouse down the header column: the press marks
// or unmarks its row (the anchor); each data row the pointer then enters,
// other than the anchor and the row toggled last, is toggled once more.
struct RowDragMarking {
    bool active = false;
    int32_t anchorRow = -1;
    int32_t lastMarkedRow = -1;
};

// The pointer is on row while the button is down: true when that row was toggled.
bool dragOverRow(RowDragMarking& drag, TextGrid& grid, int32_t row);

// Appends the data rows of loaded below those of gathered, widening it to the
// loaded columns; headers get number and letters, column 0 the row number.
// A gathered table of 1 x 1 is the empty start.
void appendGatheredTable(TextGrid& gathered, const TextGrid& loaded);

} // namespace texttable
