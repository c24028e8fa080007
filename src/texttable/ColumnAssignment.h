#pragma once
// The column assignment of a variable text: the list of text-table columns
// whose values it prints ("2,5}No. {mm"), its checks, the pouring of table
// rows into the job's variable texts, and the header marks and header clicks
// that show and edit the assignment of the selected text.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class TQVJob;
class TMarkObj;

namespace texttable {

class TextGrid;

// One item of the list: the column, the text put in front of the line so far
// ("}" text) and the text put after the cell value ("{" text).
struct AssignmentItem {
    int32_t column = 0;
    QString front;
    QString back;
};

// The no-columns keyword (language text 990).
QString noColumnsKeyword();

// The items of an assignment; items whose column is not a number get column -1.
std::vector<AssignmentItem> parseAssignment(const QString& assignment);

// The joining string of an object's columns: the line-break string when its
// flag is set, else the separator string when its flag is set, else nothing.
QString columnJoiner(uint8_t useLineBreak, const QString& lineBreak, uint8_t useSeparator,
                     const QString& separator);

// What pouring reads of a table: whether a cell is empty and its value.
struct PourSource {
    std::function<bool(int32_t column, int32_t row)> hasCell;
    std::function<QString(int32_t column, int32_t row)> value;
};

// Rows first .. last of the source into every object of job that takes part
// (group kind, text or variable-text flag, valid assignment); empty > 0 puts
// a leading empty line with that copy count in front. With reverse, label k
// reads row first + last - r.
void pourTable(TQVJob& job, const PourSource& source, int32_t first, int32_t last, int32_t empty,
               bool reverse);
// Whether any object of job takes part in a pour: one pours nothing otherwise.
bool anyObjectTakesPart(const TQVJob& job);

// The new assignment after a click on the header of column: added in front,
// or alone when the old one names it already or names no columns.
QString assignmentWithColumn(const QString& assignment, int32_t column);
// The assignment without the first item naming column (and one neighbouring
// ","); the keyword when the list had a single item.
QString assignmentWithoutColumn(const QString& assignment, int32_t column);

// Marks on the column headers of grid.
void markAssignedColumns(TextGrid& grid, const QString& assignment);
void clearColumnMarks(TextGrid& grid);

} // namespace texttable

// Every item, cut at its first "}" and then at its first "{", is an integer;
// with mode 1 the no-columns keyword counts too. An empty text is invalid.
bool IsValidColumnAssignment(const QString& text, int mode);

// Pours rows first .. last of the main text table into the current job, with
// the options' reverse-order switch.
void ApplyTextTableToLayout(int32_t first, int32_t last, int32_t empty);

// Marks of the main text table.
void MarkAssignedColumns(const QString& assignment);
void ClearColumnMarks();
// Clears the marks and marks the columns of a single selected variable text.
void ShowSelectionColumns();

// The header-click edits on the single selected variable text; false when
// the selection does not allow them (nothing changes then).
bool AddColumnToAssignment(int32_t column);
bool RemoveColumnFromAssignment(int32_t column);
// A click on the header of column c (c >= 1): removes a marked column,
// adds an unmarked one, then pours the whole table. True when it changed.
bool TextTableHeaderClick(int32_t column);
