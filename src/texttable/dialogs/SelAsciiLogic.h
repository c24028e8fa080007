#pragma once
// The lines of a text file or of the clipboard ("von" .. "bis") brought into
// the layout's text blocks or into the text table, without the full import
// dialog.
#include <QString>
#include <QStringList>
#include <optional>

namespace texttable {

class TextGrid;

enum class LineTarget {
    InsertIntoTable,   // from the current cell down, a new row for every line after the first
    AppendToTable,     // below the last row
    AppendTextBlocks,  // a new text block per line
    ReplaceBlockTexts, // line k into the k-th text block
    FillVariableBlocks // the fields of each line as values of the variable text blocks
};

// Lines from .. to, counted from 1.
struct LineRange {
    int from = 1;
    int to = 1;
};
// None when either text is not a whole number.
std::optional<LineRange> parseLineRange(const QString& from, const QString& to);

// With the table shown the lines go there; otherwise appending makes new
// blocks, and inserting fills the variable blocks when there are any.
LineTarget fileLineTarget(bool useTextList, bool append, bool hasVariableBlocks);
LineTarget clipboardLineTarget(bool useTextList, bool hasVariableBlocks);
// The current job holds a variable text block.
bool jobHasVariableBlocks();

struct LineImport {
    QStringList source;
    LineRange range;
    LineTarget target = LineTarget::InsertIntoTable;
    QString divString;  // between the columns of a table line
    QString varTextDiv; // between the values of a variable-text line
};

// Handles the lines of the range that the source holds (an empty line counts
// as one space) and returns how many there were. The layout targets change the
// current job, the table targets table from its current cell (none: nothing).
int importLines(const LineImport& import, TextGrid* table);

} // namespace texttable
