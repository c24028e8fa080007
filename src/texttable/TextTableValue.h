#pragma once
// The display and output value of a text-table cell: header markers turned
// into captions, command cells into their names, variable cells expanded for
// the label number of their row.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>

namespace texttable {

class TextGrid;
class VariableExpander;

// Stored (engraving) order of a text; the renderer provides the real one.
using VisualOrderFn = std::function<QString(const QString&)>;

struct CopyToken {
    bool present = false;
    int32_t copies = 1;
    bool sorted = false;
};

// "@#COPY" k "#@" (unsorted) or "@#COPY" k ";1#@" (sorted); any text after
// ";" means sorted.
CopyToken parseCopyToken(QStringView text);

// The row a reference cell ("@#AT" row "#@") points to, -1 when the cell
// holds no well-formed reference.
int32_t referencedRow(QStringView cell);

// The label number that a variable cell in row expands with: 1 in its own
// row, row - d + 1 in a reference to row d, repeated k times for k unsorted
// copies. source receives the text to expand.
int32_t variableCellLabel(const TextGrid& grid, int32_t column, int32_t row, QString& source);

// The value of cell (column, row) of grid. Variable cells expand with the
// expander, whose expansion switch is set only for this call.
QString tableCellValue(const TextGrid& grid, int32_t column, int32_t row, VariableExpander& expander,
                       const VisualOrderFn& visualOrder = {});

} // namespace texttable
