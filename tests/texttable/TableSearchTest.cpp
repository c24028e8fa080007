/*
 * Exercises the rules that work on a TextGrid: searching, replacing and cleaning cells, exporting
 * data, duplicating rows by a count, filling in dropped files, marking rows and joining tables.
 * Row 0 and column 0 hold headers and row numbers, so data begins at 1 and the helpers fill and
 * read it from there. The tests build small grids of their own, run a rule and check the cells,
 * marks or current cell it leaves.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include "texttable/TablePanelRules.h"
#include "texttable/TableSearch.h"
#include "model/TextGrid.h"

using texttable::TextGrid;

namespace {

// Data rows given as lists of cells; headers numbered.
TextGrid table(const std::vector<QStringList>& rows) {
    TextGrid g;
    // One column and one row more than the data, for the headers. The width comes from the first
    // row, so there must be at least one row, and no later row may be shorter.
    g.setSize(int32_t(rows.front().size()) + 1, int32_t(rows.size()) + 1);
    for (int32_t c = 1; c < g.columnCount(); ++c)
        g.setCell(c, 0, texttable::columnHeaderText(c));
    for (int32_t r = 1; r < g.rowCount(); ++r) {
        g.setCell(0, r, QString::number(r));
        for (int32_t c = 1; c < g.columnCount(); ++c)
            g.setCell(c, r, rows[size_t(r - 1)][c - 1]);
    }
    return g;
}

QStringList dataColumn(const TextGrid& g, int32_t c) {
    QStringList out;
    for (int32_t r = 1; r < g.rowCount(); ++r)
        out << g.cell(c, r);
    return out;
}

// The current cell is both the start and the result: a hit moves it, a miss leaves it. The walk
// wraps at either end and tests the start cell last, so a forward search for "a" from 3,2 arrives
// at 1,1. Both modes ignore case.
TEST(TableSearch, SearchWalksAndWraps) {
    struct Case {
        const char* what;
        int32_t startCol, startRow;
        QString search;
        bool whole, forward, found;
        int32_t col, row;
    };
    const Case cases[] = {
        {"substring in another case", 1, 1, "ell", false, true, true, 2, 1},
        {"whole cell ignores a cell that only holds it", 1, 1, "ell", true, true, false, 1, 1},
        {"whole cell in any case", 1, 1, "shell", true, true, true, 2, 1},
        {"forward from the last cell wraps to row 1", 3, 2, "a", true, true, true, 1, 1},
        {"backward from the first cell wraps to the last", 1, 1, "Z", true, false, true, 3, 2},
        {"backward steps to the previous column", 3, 2, "shell", false, false, true, 2, 1},
        {"start cell is tested last", 2, 1, "SHELL", false, true, true, 2, 1},
        {"no match leaves the current cell", 2, 2, "nothing", false, true, false, 2, 2},
        {"empty search never matches a substring", 1, 1, "", false, true, false, 1, 1},
    };
    for (const Case& k : cases) {
        TextGrid g = table({{"a", "SHELL", "x"}, {"b", "y", "z"}});
        g.setCurrentCell(k.startCol, k.startRow);
        EXPECT_EQ(texttable::searchTable(g, k.search, k.whole, k.forward), k.found) << k.what;
        EXPECT_EQ(g.currentColumn(), k.col) << k.what;
        EXPECT_EQ(g.currentRow(), k.row) << k.what;
    }
}

// Unlike in the search, case counts in substring mode: "ab" turns "abcab" into "xcx" but leaves
// "ABc". Whole-cell mode ignores case, so "AB" replaces the cell "ab".
TEST(TableSearch, ReplaceAll) {
    struct Case {
        const char* what;
        QString search, replacement;
        bool whole;
        QStringList column1;
    };
    const Case cases[] = {
        {"every occurrence in exact case", "ab", "x", false, {"xcx", "ABc", "x"}},
        {"whole cell in any case", "AB", "x", true, {"abcab", "ABc", "x"}},
    };
    for (const Case& k : cases) {
        TextGrid g = table({{"abcab"}, {"ABc"}, {"ab"}});
        texttable::replaceAll(g, k.search, k.replacement, k.whole);
        EXPECT_EQ(dataColumn(g, 1), k.column1) << k.what;
        EXPECT_EQ(g.cell(1, 0), texttable::columnHeaderText(1)) << k.what;
    }
}

TEST(TableSearch, HeadersAndRowNumbersAreNeverChanged) {
    TextGrid g = table({{"1"}});
    // This header holds the separator, and the row number in cell 0,1 equals the search text, so
    // both would change if row 0 or column 0 were visited.
    g.setCell(1, 0, QStringLiteral("1 | x"));
    texttable::replaceAll(g, QStringLiteral("1"), QStringLiteral("2"), true);
    texttable::cleanSeparators(g, QStringLiteral(" | "), true);
    EXPECT_EQ(g.cell(1, 0), QStringLiteral("1 | x"));
    EXPECT_EQ(g.cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(g.cell(1, 1), QStringLiteral("2"));
}

// Removal repeats until no separator is left: "aabb" without "ab" becomes "ab" and then empty. An
// empty separator needs its own rule, since an empty string is found in every text and repeating
// would not end.
TEST(TableSearch, SeparatorCleanUp) {
    struct Case {
        const char* what;
        QString cell, separator;
        bool trim;
        QString result;
    };
    const Case cases[] = {
        {"separator and spaces", "  a | b  ", " | ", true, "ab"},
        {"spaces kept", "  a | b  ", " | ", false, "  ab  "},
        {"removal joining a new separator", "aabb", "ab", false, ""},
        {"empty separator removes nothing", "a b ", "", false, "a b "},
        {"two tabs", "a\t\tb\tc", texttable::cleanUpSeparator(2, {}), false, "ab\tc"},
        {"line feed", "a\nb", texttable::cleanUpSeparator(3, {}), false, "ab"},
    };
    for (const Case& k : cases) {
        TextGrid g = table({{k.cell}});
        texttable::cleanSeparators(g, k.separator, k.trim);
        EXPECT_EQ(g.cell(1, 1), k.result) << k.what;
    }
}

TEST(TablePanelRules, ExportIsUtf16WithDividerBetweenColumnsOnly) {
    const TextGrid g = table({{"a", "b", "c"}, {"d", "e", "f"}});
    const auto cell = [&](int32_t c, int32_t r) { return g.cell(c, r); };
    const QByteArray withBom =
        texttable::tableAsText(g.columnCount(), g.rowCount(), cell, QStringLiteral(" | "), true);
    // The counts passed in include the headers, but only data is written. Each row ends in CR LF,
    // the last one too.
    const QString expected = QStringLiteral("a | b | c\r\nd | e | f\r\n");
    QByteArray utf16;
    // The expected characters are all ASCII, so the low byte followed by a zero byte is their
    // UTF-16 little-endian form.
    for (QChar ch : expected)
        utf16.append(char(ch.unicode())).append('\0');
    EXPECT_EQ(withBom, QByteArray("\xFF\xFE", 2) + utf16);
    EXPECT_EQ(texttable::tableAsText(g.columnCount(), g.rowCount(), cell, QStringLiteral(" | "), false),
              utf16);
}

TEST(TablePanelRules, CopiesFromColumn) {
    TextGrid g = table({{"x", "3"}, {"y", "0"}, {"z", "n"}});
    // The count in column 2 is the number of rows wanted: 3 adds two rows with an empty count, 0
    // removes the row, and a text that is no number leaves it alone.
    texttable::createCopiesFromColumn(g, 2);
    EXPECT_EQ(dataColumn(g, 1), (QStringList{"x", "x", "x", "z"}));
    EXPECT_EQ(dataColumn(g, 2), (QStringList{"3", "", "", "n"}));

    // A count of 0 does not remove the only data row.
    TextGrid last = table({{"only", "0"}});
    texttable::createCopiesFromColumn(last, 2);
    EXPECT_EQ(dataColumn(last, 1), QStringList{"only"});
}

TEST(TablePanelRules, DroppedFilesGoDownTheColumn) {
    TextGrid g = table({{"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"", ""}});
    const QStringList files{"/a.bmp", "/b.bmp", "/c.bmp"};
    // Three files from row 5 on need row 7, but the table ends at 6, so it grows. The current cell
    // ends below the last file, on the empty row 8.
    EXPECT_TRUE(texttable::dropFilesOnCell(g, 2, 5, files));
    EXPECT_EQ(dataColumn(g, 2).mid(4), (QStringList{"/a.bmp", "/b.bmp", "/c.bmp", ""}));
    EXPECT_EQ(g.currentRow(), 8);
    EXPECT_EQ(g.currentColumn(), 2);
    EXPECT_FALSE(texttable::dropFilesOnCell(g, 0, 1, files));
    EXPECT_FALSE(texttable::dropFilesOnCell(g, 1, 0, files));
}

TEST(TablePanelRules, ShiftRangeMarksBothEnds) {
    TextGrid g = table({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}});
    g.markRow(5);
    // The ends come in reverse order. Row 5 is already marked and stays so, because the range is
    // set and not toggled.
    texttable::markRowRange(g, 7, 3);
    for (int32_t r = 1; r <= 8; ++r)
        EXPECT_EQ(g.isRowMarked(r), r >= 3 && r <= 7) << r;
}

TEST(TablePanelRules, DraggingTogglesEachRowEnteredOnce) {
    struct Case {
        const char* what;
        std::vector<int32_t> path; // rows the pointer is on after the press on row 3
        std::vector<int32_t> marked;
    };
    const Case cases[] = {
        {"down", {3, 4, 4, 5, 6}, {4, 5, 6}},
        {"up and back onto the anchor", {2, 1, 3, 3}, {1, 2}},
        {"back over a row toggles it again", {4, 5, 4}, {5}},
        {"header and rows past the end are left alone", {0, -1, 9, 12}, {}},
    };
    for (const Case& c : cases) {
        TextGrid g = table({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}});
        g.markRow(5);
        g.unmarkRow(5);
        texttable::RowDragMarking drag{true, 3, -1};
        // The drag state carries over between calls, so a row toggles on entry and not again while
        // the pointer stays on it. The path 4, 5, 4 marks both rows and then unmarks 4. The anchor
        // row 3 is passed over.
        for (const int32_t row : c.path)
            texttable::dragOverRow(drag, g, row);
        std::vector<int32_t> marked;
        for (int32_t r = 1; r < g.rowCount(); ++r)
            if (g.isRowMarked(r)) marked.push_back(r);
        EXPECT_EQ(marked, c.marked) << c.what;
    }
    TextGrid g = table({{"1"}, {"2"}});
    texttable::RowDragMarking released{false, 1, -1};
    EXPECT_FALSE(texttable::dragOverRow(released, g, 2));
    EXPECT_FALSE(g.isRowMarked(2));
}

TEST(TablePanelRules, GatheringWidensAndAppends) {
    TextGrid gathered;
    gathered.setSize(1, 1);
    texttable::appendGatheredTable(gathered, table({{"a", "b"}, {"c", "d"}, {"e", "f"}}));
    texttable::appendGatheredTable(gathered, table({{"1", "2", "3", "4"}, {"5", "6", "7", "8"}}));
    // One header row plus 3 and 2 data rows make 6, and the wider table sets the columns. Earlier
    // rows get empty cells there, and numbering runs on: row 2 of the second table becomes 5.
    EXPECT_EQ(gathered.rowCount(), 6);
    EXPECT_EQ(gathered.columnCount(), 5);
    EXPECT_EQ(dataColumn(gathered, 1), (QStringList{"a", "c", "e", "1", "5"}));
    EXPECT_EQ(dataColumn(gathered, 4), (QStringList{"", "", "", "4", "8"}));
    EXPECT_EQ(gathered.cell(4, 0), QStringLiteral("4 / D"));
    EXPECT_EQ(gathered.cell(0, 5), QStringLiteral("5"));
}

} // namespace
