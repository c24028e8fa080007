/*
 * Exports a table as UTF-16 bytes and edits a TextGrid in place: row copies, file names, row marks
 * and appended tables. Row 0 and column 0 are headers, so data loops start at 1 and stop below the
 * count. Nothing is remembered between calls here; a drag carries its state in the RowDragMarking
 * passed in.
 */
#include "texttable/TablePanelRules.h"

#include "model/TextGrid.h"

#include <algorithm>

namespace texttable {

QByteArray tableAsText(int32_t columns, int32_t rows, const CellTextFn& cellText, const QString& divider,
                       bool withBom) {
    QString text;
    if (withBom) text += QChar(0xFEFF);
    for (int32_t r = 1; r < rows; ++r) {
        for (int32_t c = 1; c < columns; ++c) {
            if (c > 1) text += divider;
            text += cellText(c, r);
        }
        text += QStringLiteral("\r\n");
    }
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar ch : text) {
        // Low byte first: "A" becomes 41 00 and the mark U+FEFF becomes FF FE. Surrogate halves
        // are written one after the other.
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
    return bytes;
}

void createCopiesFromColumn(TextGrid& grid, int32_t column) {
    if (column < 1 || column >= grid.columnCount()) return;
    int32_t r = 1;
    while (r < grid.rowCount()) {
        bool ok = false;
        const int32_t k = grid.cell(column, r).trimmed().toInt(&ok);
        if (!ok || k < 0) {
            ++r;
            continue;
        }
        if (k == 0) {
            // Two rows are the header and the last data row, which is kept.
            if (grid.rowCount() <= 2) break;
            // The row index stays, because the next row has moved up into this place.
            grid.deleteRow(r);
            continue;
        }
        for (int32_t i = 1; i < k; ++i) {
            grid.insertRow(r + i);
            for (int32_t c = 1; c < grid.columnCount(); ++c)
                if (c != column) grid.setCell(c, r + i, grid.cell(c, r));
        }
        // Steps over the copies too: a 3 in row 5 fills rows 6 and 7, and the walk goes on at row
        // 8.
        r += k;
    }
}

bool dropFilesOnCell(TextGrid& grid, int32_t column, int32_t row, const QStringList& files) {
    if (column < 1 || row < 1 || column >= grid.columnCount() || row >= grid.rowCount()) return false;
    grid.setCurrentCell(column, row);
    for (const QString& file : files) {
        const int32_t current = grid.currentRow();
        grid.setCell(column, current, file.left(260));
        // Appended before the move, so the row below exists. After a drop onto the last row an
        // empty row is left at the end.
        if (current == grid.rowCount() - 1) grid.appendRow();
        grid.setCurrentCell(column, current + 1);
    }
    return true;
}

void markRowRange(TextGrid& grid, int32_t anchor, int32_t row) {
    // An anchor of -1 or 0 is raised to 1, so the header row is never marked.
    const int32_t from = std::max(1, std::min(anchor, row));
    const int32_t to = std::min(grid.rowCount() - 1, std::max(anchor, row));
    for (int32_t r = from; r <= to; ++r)
        if (!grid.isRowMarked(r)) grid.markRow(r);
}

bool dragOverRow(RowDragMarking& drag, TextGrid& grid, int32_t row) {
    if (!drag.active || row < 1 || row >= grid.rowCount() || row == drag.anchorRow ||
        row == drag.lastMarkedRow)
        return false;
    grid.setCurrentCell(std::max(1, grid.currentColumn()), row);
    grid.isRowMarked(row) ? grid.unmarkRow(row) : grid.markRow(row);
    // Further mouse moves within this row then change nothing; coming back to it after another row
    // was toggled toggles it again.
    drag.lastMarkedRow = row;
    return true;
}

void appendGatheredTable(TextGrid& gathered, const TextGrid& loaded) {
    const int32_t r0 = gathered.rowCount();
    const int32_t dataRows = loaded.rowCount() - 1;
    gathered.setSize(std::max(gathered.columnCount(), loaded.columnCount()), r0 + dataRows);
    for (int32_t c = 1; c < gathered.columnCount(); ++c)
        gathered.setCell(c, 0, columnHeaderText(c));
    for (int32_t b = 1; b <= dataRows; ++b) {
        // With 4 rows gathered and 2 data rows loaded, the size becomes 6 and the new rows are 4
        // and 5. From the empty start of one row they begin at 1.
        const int32_t row = r0 + b - 1;
        gathered.setCell(0, row, QString::number(row));
        for (int32_t c = 1; c < loaded.columnCount(); ++c)
            gathered.setCell(c, row, loaded.cell(c, b));
    }
}

} // namespace texttable
