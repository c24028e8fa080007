#pragma once
// Search, replace and separator clean-up over the data cells of a text table
// (rows 1.., columns 1..; headers and row numbers are never touched).
#include <QString>
#include <cstdint>

namespace texttable {

class TextGrid;

// Comparison without regard to case: the whole cell, or S anywhere in it (an empty S
// never matches then).
bool cellMatches(const QString& cell, const QString& search, bool wholeCell);

// Walks from the current cell, wrapping at the row and table ends, and tests
// the start cell last. A match becomes the current cell; false when none.
bool searchTable(TextGrid& grid, const QString& search, bool wholeCell, bool forward);

// Whole-cell mode: every matching cell becomes replacement. Otherwise every
// occurrence of search in exact case is replaced, so a cell that matches only
// in another case stays as it is. Returns the number of changed cells.
int32_t replaceAll(TextGrid& grid, const QString& search, const QString& replacement, bool wholeCell);

// The separators of the clean-up choice box, by index: the given text, one
// TAB, two TABs, a line feed.
QString cleanUpSeparator(int32_t choice, const QString& ownText);

// Every non-empty data cell: leading and trailing spaces off (trimSpaces),
// then every occurrence of separator removed. Returns the changed cells.
int32_t cleanSeparators(TextGrid& grid, const QString& separator, bool trimSpaces);

} // namespace texttable
