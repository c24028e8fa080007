#pragma once
// The saved copy of the text table and the view that shows only its marked
// rows (used to print the selected rows).
#include <QString>
#include <cstdint>
#include <functional>

namespace texttable {

class TextGrid;

using CellValueFn = std::function<QString(int32_t column, int32_t row)>;

// to gets the size, cells and column widths of from.
void saveTable(const TextGrid& from, TextGrid& to);

// Rebuilds view (in its 2 x 2 start state) from the rows of saved whose header
// holds "*": each cell, header column included, is savedValue of that cell,
// so variable cells arrive expanded for the row they came from and headers
// read "*" with the row's old number. Column headers become plain numbers.
void showMarkedRows(TextGrid& view, const TextGrid& saved, const CellValueFn& savedValue);

// view gets the size, cells and column widths of saved.
void restoreTable(TextGrid& view, const TextGrid& saved);

} // namespace texttable
