/*
 * Drives the global text table through its free functions and checks the marked-rows view, cell
 * values, clearing, colours and the write-back of reset counters. These functions share globals
 * such as TextList, MarkedRowsView and VarExpansionOn, so the fixture calls createTextTableGlobals
 * before and after each test. It also installs a fixed clock and a hook that counts how often
 * bound objects are cleared.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include "texttable/Globals.h"
#include "model/ScopedFlag.h"
#include "texttable/TextTable.h"
#include "texttable/VariableExpander.h"
#include "texttable/VariableSources.h"

namespace {

class TextTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        texttable::createTextTableGlobals();
        texttable::installClock(texttable::fixedClock(QDateTime(QDate(2024, 2, 5), QTime(9, 0))));
        // The hook captures this fixture, so it must not be called once the test object is gone.
        texttable::textTableHooks().clearAssignedObjectValues = [this] { ++objectClears; };
    }
    void TearDown() override { texttable::createTextTableGlobals(); }

    // Rows 1 to 5; column 1 a counter run, column 2 plain text.
    void fillTable() {
        for (int r = 2; r <= 5; ++r)
            AddTextRow();
        AddTextColumn();
        // Row 1 defines the run and the rows below refer to it by @#AT1#@, so rows 1 to 5 show 10
        // to 14.
        TextList->setCell(1, 1, QStringLiteral("@#CNT0_10_0_1#@@#FN5#@"));
        for (int r = 1; r <= 5; ++r) {
            if (r > 1) TextList->setCell(1, r, QStringLiteral("@#AT1#@"));
            TextList->setCell(2, r, QStringLiteral("text %1").arg(r));
        }
        TextList->setColumnWidth(2, 140);
    }

    int objectClears = 0;
};

TEST_F(TextTableTest, MarkedRowsViewShowsExpandedCopiesOfTheMarkedRows) {
    fillTable();
    MarkTextRow(2);
    MarkTextRow(5);
    SetRowColour(5, 255);

    texttable::enterMarkedRowsView();
    EXPECT_TRUE(MarkedRowsView);
    ASSERT_EQ(TextList->rowCount(), 3);
    ASSERT_EQ(TextList->columnCount(), 3);
    EXPECT_EQ(TextList->cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(TextList->cell(2, 0), QStringLiteral("2"));
    // Row heads keep their number from the full table, and so do the values: rows 2 and 5 show 11
    // and 14, not the 10 and 11 of a run counted afresh over the view.
    EXPECT_EQ(TextList->cell(0, 1), QStringLiteral("*2"));
    EXPECT_EQ(TextList->cell(0, 2), QStringLiteral("*5"));
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("11"));
    EXPECT_EQ(TextList->cell(1, 2), QStringLiteral("14"));
    EXPECT_EQ(TextList->cell(2, 2), QStringLiteral("text 5"));
    EXPECT_EQ(GetTextTableValue(1, 2), QStringLiteral("14"));

    texttable::leaveMarkedRowsView();
    EXPECT_FALSE(MarkedRowsView);
    EXPECT_EQ(TextList->rowCount(), 6);
    EXPECT_EQ(TextList->cell(1, 3), QStringLiteral("@#AT1#@"));
    // The view's row head leaves the colour suffix out, but it has to be back with the full table.
    EXPECT_EQ(TextList->cell(0, 5), QStringLiteral("*5#C255@"));
    EXPECT_EQ(TextList->columnWidth(2), 140);
    EXPECT_EQ(GetTextTableValue(1, 3), QStringLiteral("12"));
    // Entering and leaving each clear the objects bound to columns once.
    EXPECT_EQ(objectClears, 2);
}

TEST_F(TextTableTest, MarkedRowsViewWithoutMarksIsTheStartTable) {
    fillTable();
    texttable::enterMarkedRowsView();
    EXPECT_EQ(TextList->rowCount(), 2);
    EXPECT_EQ(TextList->columnCount(), 3);
    EXPECT_TRUE(TextList->isRowEmpty(1));
    texttable::leaveMarkedRowsView();
    EXPECT_EQ(TextList->rowCount(), 6);
}

TEST_F(TextTableTest, SavedCellsReadTheSavedTable) {
    fillTable();
    // Row 3 is not marked and so is absent from the view; its text can only come from the saved
    // table.
    TextList->setCell(2, 4, QStringLiteral("@#TLFR2_3#@"));
    MarkTextRow(4);
    texttable::enterMarkedRowsView();
    EXPECT_EQ(TextList->cell(2, 1), QStringLiteral("text 3"));
    texttable::leaveMarkedRowsView();
}

TEST_F(TextTableTest, CellValuesLeaveTheExpansionSwitchAsTheyFoundIt) {
    fillTable();
    {
        texttable::ScopedFlag on(VarExpansionOn, true);
        EXPECT_EQ(GetTextTableValue(1, 2), QStringLiteral("11"));
        EXPECT_TRUE(VarExpansionOn);
        QString text = QStringLiteral("@#TLC1#@");
        EXPECT_EQ(ExpandTextVariables(text, 4), QStringLiteral("13"));
    }
    EXPECT_FALSE(VarExpansionOn);
    // With the switch off, the call still expands the cell, so it must put the switch back
    // afterwards.
    GetTextTableValue(1, 2);
    EXPECT_FALSE(VarExpansionOn);
}

TEST_F(TextTableTest, ClearTableEmptiesBoundObjectsOnlyWhenAsked) {
    fillTable();
    ClearTextTable(false);
    EXPECT_EQ(objectClears, 0);
    EXPECT_TRUE(IsTextTableEmpty());
    fillTable();
    ClearTextTable(true);
    EXPECT_EQ(objectClears, 1);
    EXPECT_EQ(TextList->rowCount(), 2);
}

TEST_F(TextTableTest, AddingARowRefreshesThePrintPanel) {
    int refreshes = 0;
    texttable::textTableHooks().refreshPrintPanel = [&] { ++refreshes; };
    AddTextRow();
    AddTextColumn();
    // Only the new row counts; adding a column does not refresh.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(TextList->cell(0, 2), QStringLiteral("2"));
    EXPECT_EQ(TextList->cell(2, 0), QStringLiteral("2 / B"));
    // Letters go on after Z as in a spreadsheet: 26 is Z, 27 AA and 28 AB.
    EXPECT_EQ(GetColumnLetters(28), QStringLiteral(" / AB"));
    EXPECT_EQ(GetDiameterColumn(), -1);
    texttable::textTableHooks().diameterColumn = [] { return 3; };
    EXPECT_EQ(GetDiameterColumn(), 3);
}

TEST_F(TextTableTest, CurrentCellPicksTheColourToRemove) {
    fillTable();
    SetColumnColour(2, 255);
    SetRowColour(3, 65280);
    // The remove functions take no argument and act on the column and row of the current cell.
    TextList->setCurrentCell(2, 3);
    RemoveColumnColour();
    RemoveRowColour();
    EXPECT_EQ(GetColumnColour(2), texttable::kSilver);
    EXPECT_EQ(GetRowColour(3), texttable::kSilver);
    EXPECT_EQ(TextList->cell(2, 0), QStringLiteral("2 / B"));
}

TEST_F(TextTableTest, ResetCountersWriteBackThroughTheInstalledSources) {
    texttable::SimpleVariableSources sources;
    QStringList stored;
    sources.onStore = [&](const QString& o, const QString& n) { stored << o << n; };
    texttable::installVariableSources(&sources);
    texttable::ScopedFlag real(RealOutputRunning, true);
    texttable::ScopedFlag on(VarExpansionOn, true);
    QString text = QStringLiteral("@#CNT4_9_:#1#d100:00#06.02.24#1_1#@");
    // The fixed clock stands at 5 February, a day before the date in the token, and the counter
    // goes on from 9 to 10.
    EXPECT_EQ(ExpandTextVariables(text, 1), QStringLiteral("10"));
    ASSERT_EQ(stored.size(), 2);
    // Each store adds the old and the new token, so two entries mean one call. Expansion also
    // rewrites text in place, which makes it equal to the new token.
    EXPECT_EQ(stored[1], text);
    StoreResetCounterToken(QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(stored.size(), 4);
}

} // namespace
