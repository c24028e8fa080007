/*
 * Checks a text table whose row 0 and column 0 are headers that also store state as text. A
 * leading "*" is a mark, "#C...@" holds a colour number and "#P" names the positioning column.
 * Inserting and deleting therefore has to renumber the headers while carrying the right markers
 * along, and the tests compare whole rows or columns to see both data and headers. Sizes include
 * the headers, so filled(4, 6) has three data columns and five data rows.
 */
#include <gtest/gtest.h>
#include <vector>

#include "texttable/QStringPrinter.h"

#include "model/TextGrid.h"

using texttable::TextGrid;

namespace {

// A grid of cols x rows with numbered headers and data cells "c,r".
TextGrid filled(int32_t cols, int32_t rows) {
    TextGrid g;
    // The size must come first, because setCell ignores cells outside the grid.
    g.setSize(cols, rows);
    for (int32_t c = 1; c < cols; ++c)
        g.setCell(c, 0, texttable::columnHeaderText(c));
    for (int32_t r = 1; r < rows; ++r) {
        g.setCell(0, r, QString::number(r));
        for (int32_t c = 1; c < cols; ++c)
            g.setCell(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
    }
    return g;
}

// The first entry is the column header, so list positions match row numbers.
QStringList column(const TextGrid& g, int32_t c) {
    QStringList out;
    for (int32_t r = 0; r < g.rowCount(); ++r)
        out << g.cell(c, r);
    return out;
}

QStringList row(const TextGrid& g, int32_t r) {
    QStringList out;
    for (int32_t c = 0; c < g.columnCount(); ++c)
        out << g.cell(c, r);
    return out;
}

// The letters count like spreadsheet columns, with no zero digit: 53 = 2 * 26 + 1 gives BA and 702
// = 26 * 26 + 26 gives ZZ.
TEST(TextGrid, ColumnHeadersCarryNumberAndLetters) {
    const std::pair<int, const char*> cases[] = {{1, "1 / A"},    {26, "26 / Z"},  {27, "27 / AA"},
                                                 {28, "28 / AB"}, {53, "53 / BA"}, {702, "702 / ZZ"}};
    for (const auto& [c, text] : cases)
        EXPECT_EQ(texttable::columnHeaderText(c), QString::fromUtf8(text));
}

TEST(TextGrid, StartsAndResetsAsTwoByTwo) {
    TextGrid g = filled(4, 6);
    g.setColumnWidth(1, 120);
    g.reset();
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.columnCount(), 2);
    EXPECT_EQ(row(g, 0), (QStringList{"", "1 / A"}));
    EXPECT_EQ(row(g, 1), (QStringList{"1", ""}));
    // The headers hold text, but only data cells count here.
    EXPECT_TRUE(g.isEmpty());
    EXPECT_EQ(TextGrid().columnWidth(1), texttable::kDefaultColumnWidth);
    g.setCell(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(g.isEmpty());
}

TEST(TextGrid, InsertedRowIsEmptyAndMovedRowsKeepMarkAndColour) {
    TextGrid g = filled(3, 4);
    g.markRow(2);
    g.setRowColour(2, 255);
    g.insertRow(2);
    EXPECT_EQ(g.rowCount(), 5);
    EXPECT_EQ(row(g, 2), (QStringList{"2", "", ""}));
    // The old row 2 gets the new number 3 between its mark and its colour, both of which it keeps.
    EXPECT_EQ(row(g, 3), (QStringList{"*3#C255@", "1,2", "2,2"}));
    EXPECT_EQ(row(g, 4), (QStringList{"4", "1,3", "2,3"}));
    EXPECT_TRUE(g.isRowMarked(3));
    EXPECT_EQ(g.rowColour(3), 255u);
    EXPECT_FALSE(g.isRowMarked(2));
    EXPECT_EQ(g.rowColour(2), texttable::kSilver);
    g.appendRow();
    EXPECT_EQ(row(g, 5), (QStringList{"5", "", ""}));
}

TEST(TextGrid, DeletedRowRenumbersTheRestAndStopsAtTwoRows) {
    TextGrid g = filled(2, 4);
    g.markRow(3);
    g.deleteRow(1);
    // The marked row 3 moves up and becomes "*2".
    EXPECT_EQ(column(g, 0), (QStringList{"", "1", "*2"}));
    EXPECT_EQ(column(g, 1), (QStringList{"1 / A", "1,2", "1,3"}));
    g.deleteRow(1);
    g.deleteRow(1); // the last data row stays
    EXPECT_EQ(g.rowCount(), 2);
    EXPECT_EQ(column(g, 1), (QStringList{"1 / A", "1,3"}));
}

// Unlike rows, columns get fresh headers on a move: the colour of column 3 goes with it to column
// 4, but the "#P" of column 2 is lost, so no positioning column is found afterwards.
TEST(TextGrid, InsertedColumnMovesDataButOnlyColoursTravelWithHeaders) {
    TextGrid g = filled(4, 3);
    g.setCell(2, 0, QStringLiteral("2 / B#P"));
    g.setColumnColour(3, 255);
    g.insertColumn(2);
    EXPECT_EQ(row(g, 0), (QStringList{"", "1 / A", "2 / B", "3 / C", "4 / D#C255@"}));
    EXPECT_EQ(row(g, 1), (QStringList{"1", "1,1", "", "2,1", "3,1"}));
    EXPECT_EQ(g.findPositionColumn(), -1);
    EXPECT_EQ(g.columnColour(4), 255u);
    g.appendColumn();
    EXPECT_EQ(g.cell(5, 0), QStringLiteral("5 / E"));
}

TEST(TextGrid, DeletedColumnRebuildsHeadersAndStopsAtTwoColumns) {
    TextGrid g = filled(4, 2);
    g.setColumnColour(3, 65280);
    g.deleteColumn(1);
    EXPECT_EQ(row(g, 0), (QStringList{"", "1 / A", "2 / B#C65280@"}));
    EXPECT_EQ(row(g, 1), (QStringList{"1", "2,1", "3,1"}));
    // The first of these two calls leaves one data column; the second has no effect, as the header
    // column and one data column must remain.
    g.deleteColumn(1);
    g.deleteColumn(1);
    EXPECT_EQ(g.columnCount(), 2);
    EXPECT_EQ(row(g, 1), (QStringList{"1", "3,1"}));
}

TEST(TextGrid, ColoursReadFromTheMarkerOrSilver) {
    TextGrid g = filled(5, 3);
    g.setColumnColour(3, 255);
    EXPECT_EQ(g.cell(3, 0), QStringLiteral("3 / C#C255@"));
    EXPECT_EQ(g.columnColour(3), 255u);
    EXPECT_EQ(g.columnColour(1), texttable::kSilver);
    // A positioning or diameter column without a colour is silver too.
    g.setCell(2, 0, QStringLiteral("2 / B#P"));
    g.setCell(4, 0, QStringLiteral("4 / D#V"));
    EXPECT_EQ(g.columnColour(2), texttable::kSilver);
    EXPECT_EQ(g.columnColour(4), texttable::kSilver);
    // A marker without a valid number falls back to silver.
    EXPECT_EQ(TextGrid::headerColour(QStringLiteral("1#Cxx@")), texttable::kSilver);
    // System colours are stored as negative numbers.
    g.setRowColour(1, 0x8000000F);
    // 0x8000000F read as a signed 32-bit number is 2147483663 - 4294967296 = -2147483633; reading
    // the colour turns it back into the unsigned value.
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("1#C-2147483633@"));
    EXPECT_EQ(g.rowColour(1), 0x8000000Fu);

    g.markRow(1);
    g.removeRowColour(1);
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("*1"));
    g.setCell(2, 0, QStringLiteral("*2 / B#C99@#P"));
    // Only the "#C99@" part is cut out. The mark before it and the "#P" after it survive, and the
    // column is still found by its "#P".
    g.removeColumnColour(2);
    EXPECT_EQ(g.cell(2, 0), QStringLiteral("*2 / B#P"));
    EXPECT_EQ(g.findPositionColumn(), 2);
}

TEST(TextGrid, MarksAreCountedAndRemovedOnce) {
    TextGrid g = filled(2, 5);
    g.markRow(2);
    g.markRow(4);
    g.markRow(0); // the corner is never marked
    EXPECT_EQ(g.countMarkedRows(), 2);
    EXPECT_TRUE(g.anyRowMarked());
    EXPECT_EQ(g.cell(0, 0), QString());
    g.unmarkRow(2);
    EXPECT_EQ(g.cell(0, 2), QStringLiteral("2"));
    EXPECT_EQ(g.countMarkedRows(), 1);
    // Column marks use the same leading "*", here written straight into the header cell.
    g.setCell(1, 0, QStringLiteral("*1 / A"));
    EXPECT_TRUE(g.isColumnMarked(1));
}

// Runs through all 32 ways to mark five data rows and uses repeated single deletion as the
// reference for the bulk call. The coloured row 3 makes wrongly carried headers visible as well.
TEST(TextGrid, DeletingMarkedRowsMatchesDeletingOneAtATime) {
    for (int pattern = 0; pattern < 32; ++pattern) {
        SCOPED_TRACE(pattern);
        TextGrid fast = filled(3, 6);
        for (int r = 1; r <= 5; ++r)
            if (pattern & (1 << (r - 1))) fast.markRow(r);
        fast.setRowColour(3, 7);
        TextGrid slow = fast;
        fast.deleteMarkedRows();
        // The search starts again after each deletion because the rows below move up. The stop at
        // two rows is needed when all rows are marked: deleteRow keeps the last data row, so the
        // loop would never end.
        for (;;) {
            int first = -1;
            for (int r = 1; r < slow.rowCount() && first < 0; ++r)
                if (slow.isRowMarked(r)) first = r;
            if (first < 0 || slow.rowCount() <= 2) break;
            slow.deleteRow(first);
        }
        ASSERT_EQ(fast.rowCount(), slow.rowCount());
        for (int r = 0; r < slow.rowCount(); ++r)
            EXPECT_EQ(row(fast, r), row(slow, r));
    }
}

TEST(TextGrid, CellsOutsideTheGridAreEmptyAndIgnored) {
    TextGrid g = filled(3, 3);
    EXPECT_EQ(g.cell(9, 1), QString());
    EXPECT_EQ(g.cell(-1, 1), QString());
    g.setCell(9, 9, QStringLiteral("x"));
    // Resizing keeps the cells that still fit and leaves the new column empty.
    g.setSize(4, 2);
    EXPECT_EQ(row(g, 1), (QStringList{"1", "1,1", "2,1", ""}));
    EXPECT_FALSE(g.isRowEmpty(1));
}

// The table holds data exactly when it holds a label: a cell of blanks is none.
TEST(TextGrid, EmptyRowsAtTheEndAreNoLabels) {
    // One string a data row, its two cells split at '|'; marks '*' a row marked.
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        // May be shorter than the rows; rows past its end stay unmarked.
        const char* marks;
        // Blank rows after the last filled one do not count, but those before it do: "a|1", "|",
        // "c|3" gives 3. A table with only blank data rows still counts 1, so holdsData() is
        // needed to tell it from a real single label.
        int32_t labels, markedLabels;
        bool data;
    } cases[] = {
        {"filled rows", {"a|1", "b|2", "c|3"}, "*.*", 3, 2, true},
        {"Enter on the last row", {"a|1", "b|2", "c|3", "d|4", "e|5", "|"}, "....**", 5, 1, true},
        {"several empty rows at the end", {"a|1", "b|2", "|", "|", "|"}, "*.*.*", 2, 1, true},
        {"spaces only", {"a|1", " | ", "\t|"}, "..*", 1, 1, true},
        {"an empty row between filled rows", {"a|1", "|", "c|3"}, "***", 3, 3, true},
        {"empty rows between and after", {"a|1", "|", "|", "d|4", "|"}, ".*.**", 4, 2, true},
        {"the second column alone", {"a|1", "|2"}, "", 2, 0, true},
        {"all empty", {"|", "|", "|"}, "", 1, 0, false},
        {"all blanks", {" | ", " |", "\t| \t"}, "", 1, 0, false},
        {"blanks before a filled row", {" | ", " |x"}, "", 2, 0, true},
        {"the start table", {"|"}, "*", 1, 1, false},
        {"no data row", {}, "", 0, 0, false},
    };
    for (const Case& c : cases) {
        TextGrid g;
        // One header column plus two data columns, and one header row, which is all that is left
        // in the case without data rows.
        g.setSize(3, int32_t(c.rows.size()) + 1);
        for (int32_t r = 1; r < g.rowCount(); ++r) {
            const QStringList cells = QString::fromUtf8(c.rows[size_t(r - 1)]).split(u'|');
            // value() gives an empty string when the split yields too few parts.
            g.setCell(1, r, cells.value(0));
            g.setCell(2, r, cells.value(1));
            // Marks and colours live in the row headers: they make no label.
            if (r <= int32_t(qstrlen(c.marks)) && c.marks[r - 1] == '*') g.markRow(r);
            g.setRowColour(r, 0x0000FF);
        }
        EXPECT_EQ(g.labelCount(), c.labels) << c.name;
        EXPECT_EQ(g.labelCount(true), c.markedLabels) << c.name << ", marked rows";
        EXPECT_EQ(g.holdsData(), c.data) << c.name;
    }
}

} // namespace
