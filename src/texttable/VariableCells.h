#pragma once
// Runs of labels written down a text-table column by one variable cell: the
// definition cell ("@#FN" rows "#@", "@#COPY" copies "#@") and the reference
// cells below it ("@#AT" row "#@"). The table panel and the system-variable
// editor build, fill and clear runs with these.
#include <QString>
#include <cstdint>
#include <functional>

namespace texttable {

class TextGrid;

// The longest run one definition may write; a longer one is refused.
constexpr int32_t kMaxRunRows = 1000000;

// The number of values of the counters in a variable text: the largest
// count of its "@#CNT" and "@#FCNT" tokens, at least 0.
int32_t countCounterRange(const QString& text);

// The variable followed by its row count and copies: k x count rows, where
// count is 1 for a variable without counters.
QString definitionCell(const QString& variable, int32_t copies, bool sorted);

// Writes the run below the definition in cell (column, row) of grid; rows
// that do not exist yet are added by appendRow. False (and nothing written)
// when the run would be longer than kMaxRunRows.
bool fillReferenceRows(TextGrid& grid, int32_t column, int32_t row, const std::function<void()>& appendRow);

// The row that cell (column, row) refers to; the grid's current row when the
// cell holds no reference, the cell's own row when the reference is damaged.
int32_t definitionRow(const TextGrid& grid, int32_t column, int32_t row);

// Empties the definition of the run that cell (column, row) belongs to and
// every reference cell below it.
void clearVariableCells(TextGrid& grid, int32_t column, int32_t row);

} // namespace texttable

// The same on the main text table; a refused run is said in a message.
int32_t CountCounterRange(const QString& text);
bool FillReferenceRows(int32_t column, int32_t row);
int32_t GetDefinitionRow(int32_t column, int32_t row);
void ClearVariableCells(int32_t column, int32_t row);
