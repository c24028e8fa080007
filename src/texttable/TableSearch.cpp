/*
 * Finds and replaces text in the data cells of a grid and strips separators from them. searchTable
 * and replaceAll share cellMatches, so both agree on what a hit is. The search moves the grid's
 * current cell, which is also where the next search starts; the two editing functions leave it
 * alone and return the number of cells changed.
 */
#include "texttable/TableSearch.h"

#include "model/TextGrid.h"

#include <algorithm>

namespace texttable {

bool cellMatches(const QString& cell, const QString& search, bool wholeCell) {
    // Case-folded comparison without copies: a search visits every cell.
    if (wholeCell) return cell.compare(search, Qt::CaseInsensitive) == 0;
    // Every text contains the empty one, so an empty search is refused here. In whole-cell mode it
    // finds the empty cells instead.
    return !search.isEmpty() && cell.contains(search, Qt::CaseInsensitive);
}

bool searchTable(TextGrid& grid, const QString& search, bool wholeCell, bool forward) {
    const int32_t lastCol = grid.columnCount() - 1;
    const int32_t lastRow = grid.rowCount() - 1;
    if (lastCol < 1 || lastRow < 1) return false;
    // The current cell may lie in a header; it is brought to the nearest data cell first.
    const int32_t c0 = std::clamp(grid.currentColumn(), 1, lastCol);
    const int32_t r0 = std::clamp(grid.currentRow(), 1, lastRow);
    int32_t c = c0;
    int32_t r = r0;
    // Steps before it compares, so the starting cell comes last, after a full round: a single hit
    // under the cursor is still found. With 3 data columns, forward from column 3 of row 1 leads
    // to column 1 of row 2.
    do {
        if (forward) {
            if (++c > lastCol) {
                c = 1;
                if (++r > lastRow) r = 1;
            }
        } else if (--c < 1) {
            c = lastCol;
            if (--r < 1) r = lastRow;
        }
        if (cellMatches(grid.cell(c, r), search, wholeCell)) {
            grid.setCurrentCell(c, r);
            return true;
        }
    } while (c != c0 || r != r0);
    return false;
}

int32_t replaceAll(TextGrid& grid, const QString& search, const QString& replacement, bool wholeCell) {
    int32_t changed = 0;
    for (int32_t r = 1; r < grid.rowCount(); ++r)
        for (int32_t c = 1; c < grid.columnCount(); ++c) {
            const QString& cell = grid.cell(c, r);
            if (!cellMatches(cell, search, wholeCell)) continue;
            const QString now = wholeCell ? replacement : QString(cell).replace(search, replacement);
            // A cell that already reads as the result is neither written nor counted.
            if (now == cell) continue;
            grid.setCell(c, r, now);
            ++changed;
        }
    return changed;
}

QString cleanUpSeparator(int32_t choice, const QString& ownText) {
    switch (choice) {
    case 1:
        return QStringLiteral("\t");
    case 2:
        return QStringLiteral("\t\t");
    case 3:
        return QStringLiteral("\n");
    // Every other choice takes the user's own text, which may be empty and then removes nothing.
    default:
        return ownText;
    }
}

int32_t cleanSeparators(TextGrid& grid, const QString& separator, bool trimSpaces) {
    int32_t changed = 0;
    for (int32_t r = 1; r < grid.rowCount(); ++r)
        for (int32_t c = 1; c < grid.columnCount(); ++c) {
            const QString& cell = grid.cell(c, r);
            if (cell.isEmpty()) continue;
            QString text = cell;
            if (trimSpaces) {
                // Only plain spaces are trimmed; tabs stay, as they may be the separator.
                qsizetype from = 0;
                while (from < text.size() && text[from] == u' ')
                    ++from;
                qsizetype to = text.size();
                while (to > from && text[to - 1] == u' ')
                    --to;
                text = text.mid(from, to - from);
            }
            // One at a time: a removal may join the pieces of a new separator.
            if (!separator.isEmpty())
                for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator))
                    text.remove(at, separator.size());
            if (text == cell) continue;
            grid.setCell(c, r, text);
            ++changed;
        }
    return changed;
}

} // namespace texttable
