/*
 * Checks how counter and date tokens behave in table columns: how many rows a token's range
 * covers, which tokens a definition cell carries, and how the reference cells below it are filled,
 * found and cleared. The grid tests share the global TextList, which the fixture rebuilds and
 * sizes before each test, and they read results back as one joined column.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "texttable/VariableCells.h"

namespace {

TEST(VariableCells, CountCounterRange) {
    const struct {
        const char* text;
        int count;
    } cases[] = {
        {"@#CNT0_1_10_3#@", 4},
        {"@#CNT1_A_Z_1#@", 26},
        {"@#CNT2_AA_ZZ_5#@", 6},
        {"@#CNT3_5_1_-1#@", 5},
        {"@#FCNT4_0_1_5_1#@", 5},
        {"@#FCNT4_1_A_C_1#@", 3},
        {"@#CNT0_1_0_1#@", 0}, // no end
        {"@#CNT4_1_0_1#@", 0},
        {"@#TEXT0_x#@", 0},
        // Other tokens keep the count before them; the largest count wins.
        {"@#CNT0_1_3_1#@@#DATE0_1#@@#CNT0_1_2_1#@", 3},
        {"@#CNT0_1_2_1#@@#CNT0_1_7_1", 2}, // an unclosed token ends the scan
        {"@#CNT0_5_5_0#@", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountCounterRange(QString::fromUtf8(c.text)), c.count) << c.text;
}

TEST(VariableCells, DefinitionCarriesRowsAndCopies) {
    // FN holds values times copies: 3 values with 2 copies give 6. A date has no range and counts
    // as one value, so 3 copies give FN3. COPY is left out for a single copy, and the flag only
    // adds ";1" to it.
    const QString counter = QStringLiteral("@#CNT0_1_3_1#@");
    EXPECT_EQ(texttable::definitionCell(counter, 2, true), counter + QStringLiteral("@#FN6#@@#COPY2;1#@"));
    EXPECT_EQ(texttable::definitionCell(counter, 2, false), counter + QStringLiteral("@#FN6#@@#COPY2#@"));
    EXPECT_EQ(texttable::definitionCell(counter, 1, false), counter + QStringLiteral("@#FN3#@"));
    const QString date = QStringLiteral("@#DATE0_1#@");
    EXPECT_EQ(texttable::definitionCell(date, 3, false), date + QStringLiteral("@#FN3#@@#COPY3#@"));
}

class VariableCellsGridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        texttable::createTextTableGlobals();
        TextList->setSize(3, 5); // rows 1..4
    }
    void TearDown() override { texttable::createTextTableGlobals(); }
    // Joins from row 1, so an empty cell shows as nothing between two bars.
    static QString column(int c) {
        QStringList cells;
        for (int r = 1; r < TextList->rowCount(); ++r)
            cells << TextList->cell(c, r);
        return cells.join(u'|');
    }
};

TEST_F(VariableCellsGridTest, FillingRunsBelowADefinition) {
    const struct {
        const char* definition;
        int row;
        int rowsAfter;
        const char* cells; // column 2 below the definition row
    } cases[] = {
        // 1..5, one copy, in row 3 of a 4-row table: rows 4..7, then one empty row.
        {"@#CNT0_1_5_1#@@#FN5#@", 3, 9, "@#AT3#@|@#AT3#@|@#AT3#@|@#AT3#@|"},
        // No counter and no row count: every row to the end of the table.
        {"@#DATE0_1#@", 1, 5, "@#AT1#@|@#AT1#@|@#AT1#@"},
        {"@#CNT0_1_0_1#@@#FN0#@", 2, 5, "old|old"},
        {"@#FN2#@", 1, 5, "@#AT1#@|old|old"},
        {"plain", 1, 5, "old|old|old"},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh 5-row table, because the first one grows it to 9 rows.
        SetUp();
        for (int r = 1; r < 5; ++r)
            TextList->setCell(2, r, QStringLiteral("old"));
        TextList->setCell(2, c.row, QString::fromUtf8(c.definition));
        EXPECT_TRUE(FillReferenceRows(2, c.row)) << c.definition;
        EXPECT_EQ(TextList->rowCount(), c.rowsAfter) << c.definition;
        // Entry 0 of the list is row 1, so mid(c.row) starts one row below the definition.
        QStringList below = column(2).split(u'|').mid(c.row);
        EXPECT_EQ(below.join(u'|'), QString::fromUtf8(c.cells)) << c.definition;
    }
}

TEST_F(VariableCellsGridTest, AnOverlongRunIsRefusedWithAMessage) {
    testsupport::ScriptedPrompts prompts;
    // The run asks for 2000000 rows; the message names 1000000, and the table keeps its 5 rows.
    TextList->setCell(1, 1, QStringLiteral("@#CNT0_1_2000000_1#@@#FN2000000#@"));
    EXPECT_FALSE(FillReferenceRows(1, 1));
    EXPECT_EQ(TextList->rowCount(), 5);
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("1000000")));
}

TEST_F(VariableCellsGridTest, ClearingARunStopsAtTheFirstCellThatIsNoReference) {
    TextList->setSize(3, 9);
    const QStringList cells = {"@#CNT0_1_3_1#@@#FN3#@", "@#AT1#@", "@#AT1#@", "x",
                               "@#DATE0_1#@",           "@#AT5#@", "@#AT5#@", "y"};
    for (int r = 1; r <= 8; ++r)
        TextList->setCell(2, r, cells[r - 1]);
    // The current row is what GetDefinitionRow falls back to for the "x" in row 4.
    TextList->setCurrentCell(2, 5);
    EXPECT_EQ(GetDefinitionRow(2, 3), 1);
    EXPECT_EQ(GetDefinitionRow(2, 4), 5); // no reference: the current row
    TextList->setCell(1, 2, QStringLiteral("@#AT0#@"));
    EXPECT_EQ(GetDefinitionRow(1, 2), 2); // never the header row
    // Started on a reference in row 3, clearing also takes the definition in row 1 and ends before
    // "x" in row 4.
    ClearVariableCells(2, 3);
    EXPECT_EQ(column(2), QStringLiteral("|||x|@#DATE0_1#@|@#AT5#@|@#AT5#@|y"));
    ClearVariableCells(2, 6);
    EXPECT_EQ(column(2), QStringLiteral("|||x||||y"));
}

} // namespace
