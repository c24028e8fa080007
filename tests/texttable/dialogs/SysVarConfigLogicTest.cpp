/*
 * Checks the row of tokens behind the system variable dialog without any widget. begin splits a
 * variable string into cells, fields holds the token being edited, addToken writes it into the row
 * and buildResult joins the row again, with totals added in table mode. Calls such as selectCell
 * decide which cell the next edit affects, so their order matters. The previews go through the
 * expander of the shared fixture, with its fake counters and switches.
 */
#include <gtest/gtest.h>

#include "texttable/ExpansionFixture.h"
#include "texttable/dialogs/SysVarConfigLogic.h"

using namespace texttable;

namespace {

class SysVarConfigLogicTest : public texttable_test::ExpansionFixture {
  protected:
    SysVarConfigLogic logic;
    // tokens leaves out empty cells, whereas cells returns them as well; tests about gaps and row
    // length need the latter.
    QStringList row() const { return logic.tokens(); }
};

} // namespace

TEST_F(SysVarConfigLogicTest, TableModeAddsCopiesAndRowCount) {
    // FN is the number of counter values times the copies: 1 to 5 gives 5, and three copies make
    // 15. COPY is added from the second copy on, and sorted output appends ";1" to it.
    struct Case {
        const char* copies;
        bool sorted;
        const char* result;
    } const cases[] = {
        {"3", false, "@#CNT0_1_5_1#@@#FN15#@@#COPY3#@"},
        {"3", true, "@#CNT0_1_5_1#@@#FN15#@@#COPY3;1#@"},
        {"1", false, "@#CNT0_1_5_1#@@#FN5#@"},
    };
    for (const Case& c : cases) {
        // begin also clears the row left by the previous case, which is why one logic can serve
        // them all.
        logic.begin(QString(), true);
        logic.fields().end = QStringLiteral("5");
        logic.addToken();
        logic.copies = QString::fromUtf8(c.copies);
        logic.sortedOutput = c.sorted;
        EXPECT_EQ(logic.buildResult(), QString::fromUtf8(c.result));
    }
    // In object mode the copies are ignored, so neither FN nor COPY follows the counter.
    logic.begin(QString(), false);
    logic.fields().end = QStringLiteral("5");
    logic.addToken();
    logic.copies = QStringLiteral("3");
    EXPECT_EQ(logic.buildResult(), QStringLiteral("@#CNT0_1_5_1#@"));
    logic.begin(QString(), true);
    EXPECT_EQ(logic.buildResult(), QString()); // nothing to count
}

TEST_F(SysVarConfigLogicTest, ReopeningATableVariableShowsItsTokensAndCopies) {
    logic.sortedOutput = true;
    logic.begin(QStringLiteral("@#TEXT0_Nr #@@#CNT0_1_5_1#@@#FN15#@@#COPY3;1#@"), true);
    EXPECT_EQ(row(), (QStringList{"@#TEXT0_Nr #@", "@#CNT0_1_5_1#@"}));
    EXPECT_EQ(logic.copies, QStringLiteral("3"));
    EXPECT_TRUE(logic.sortedOutput);
    // The first token is loaded into the fields.
    EXPECT_EQ(logic.fields().type, svText);
    // Everything between the first underscore and the closing mark belongs to the text, the
    // trailing blank included.
    EXPECT_EQ(logic.fields().text, QStringLiteral("Nr "));
    EXPECT_TRUE(logic.selectCell(1));
    EXPECT_EQ(logic.fields().type, svCounter);
    EXPECT_EQ(logic.fields().end, QStringLiteral("5"));
    // The round trip must be exact: FN15 and COPY3;1 are taken off on entry and worked out again,
    // with the text token adding nothing to the five values.
    EXPECT_EQ(logic.buildResult(), logic.entryText());
}

TEST_F(SysVarConfigLogicTest, AddingWritesTheCurrentCellOrAppends) {
    logic.begin(QStringLiteral("@#TLC1#@@#TLC2#@"), false);
    // With cell 1 current, addToken replaces TLC2 and does not insert beside it.
    logic.selectCell(1);
    logic.fields().tableColumn = QStringLiteral("7");
    logic.pending = true;
    logic.addToken();
    EXPECT_FALSE(logic.pending);
    EXPECT_EQ(row(), (QStringList{"@#TLC1#@", "@#TLC7#@"}));
    // showType and showKind can write defaults into the fields, so the format is set after them.
    logic.showType(svPresets);
    logic.showKind(1);
    logic.fields().format = 1;
    logic.addToken();
    // One time preset adds four tokens behind the two present, which makes six; the first of them
    // is at index 2.
    EXPECT_EQ(row().size(), 6);
    EXPECT_EQ(row().mid(2, 1), QStringList{"@#TIME2_1#@"});
}

TEST_F(SysVarConfigLogicTest, TimePresetPreviewsHoursMinutesAndUhr) {
    logic.begin(QString(), false);
    logic.showType(svPresets);
    logic.showKind(1);
    logic.fields().format = 1;
    logic.addToken();
    EXPECT_EQ(logic.preview(expander), QStringLiteral("13:05 Uhr"));
    // The preset is split into hour, colon, minute and suffix, and the full preview is these cells
    // joined. mid limits the check to the filled cells.
    EXPECT_EQ(logic.cellPreviews(expander).mid(0, 4), (QStringList{"13", ":", "05", " Uhr"}));
}

TEST_F(SysVarConfigLogicTest, PreviewDoesNotAdvanceCounters) {
    // The preview runs in the middle of real output here. It may neither move the counter on from
    // 4 nor leave this switch changed.
    switches.realOutputRunning = true;
    counters.slotsByIndex[0] = texttable_test::FakeSlot{QStringLiteral("G"), true, false, 1, 4, 4};
    logic.begin(QStringLiteral("@#GLOBAL#@"), false);
    logic.preview(expander);
    logic.preview(expander);
    EXPECT_EQ(counters.slotsByIndex[0].current, 4);
    EXPECT_TRUE(switches.realOutputRunning);
}

TEST_F(SysVarConfigLogicTest, RowEditing) {
    logic.begin(QStringLiteral("@#TLC1#@@#TLC2#@@#TLC3#@"), false);
    logic.addSeparator();
    // Separators go between neighbours only, so three tokens get two of them, making five.
    EXPECT_EQ(row().size(), 5);
    logic.deleteSeparator();
    EXPECT_EQ(row(), (QStringList{"@#TLC1#@", "@#TLC2#@", "@#TLC3#@"}));
    logic.selectCell(1);
    logic.insertColumn();
    EXPECT_EQ(logic.cells().mid(0, 4), (QStringList{"@#TLC1#@", "", "@#TLC2#@", "@#TLC3#@"}));
    logic.deleteColumn();
    // The first call removes the empty cell just inserted. The current cell stays 1, where TLC2
    // has moved in, so the second call removes that token.
    logic.deleteColumn();
    EXPECT_EQ(row(), (QStringList{"@#TLC1#@", "@#TLC3#@"}));
    // Deleting refills the row with empty cells at the end, keeping its minimum length.
    EXPECT_EQ(logic.cells().size(), SysVarConfigLogic::kMinCells);
    logic.deleteAll();
    EXPECT_TRUE(row().isEmpty());
}

TEST_F(SysVarConfigLogicTest, InsertingIntoAFullRowLosesTheLastToken) {
    QString text;
    for (int i = 1; i <= SysVarConfigLogic::kMinCells; ++i)
        text += QStringLiteral("@#TLC%1#@").arg(i);
    logic.begin(text, false);
    // A full row does not grow on insertion: the tokens behind the new gap move right and the last
    // one drops out.
    logic.insertColumn();
    EXPECT_EQ(row().size(), SysVarConfigLogic::kMinCells - 1);
    EXPECT_EQ(row().last(), QStringLiteral("@#TLC%1#@").arg(SysVarConfigLogic::kMinCells - 1));
}

TEST_F(SysVarConfigLogicTest, DayOffsetSwitchesEveryDateToken) {
    logic.begin(QStringLiteral("@#DATE0_1#@@#TEXT0_.#@@#DATE1_1#@"), false);
    // The days must be in the fields before the switch, since they become the first number of each
    // date: DATE1_1 with 2 days turns into EXTDATE2_1_1. Switching off removes that number again,
    // and the text token in between is left alone.
    logic.fields().dayOffsetDays = QStringLiteral("2");
    logic.setDayOffset(true);
    EXPECT_EQ(row(), (QStringList{"@#EXTDATE2_0_1#@", "@#TEXT0_.#@", "@#EXTDATE2_1_1#@"}));
    logic.fields().dayOffsetDays = QStringLiteral("9");
    logic.dayOffsetDaysChanged();
    EXPECT_EQ(row().last(), QStringLiteral("@#EXTDATE9_1_1#@"));
    logic.setDayOffset(false);
    EXPECT_EQ(row(), (QStringList{"@#DATE0_1#@", "@#TEXT0_.#@", "@#DATE1_1#@"}));
}

// Each setter clears the other's flag when it switches its own on, so the two are not set together
// whichever comes last.
TEST_F(SysVarConfigLogicTest, CopiesAndEndBoxesExcludeEachOther) {
    logic.begin(QString(), false);
    logic.setNoCounterLimit(true);
    logic.setCountCopies(true);
    EXPECT_FALSE(logic.fields().noCounterLimit);
    logic.setNoCounterLimit(true);
    EXPECT_FALSE(logic.fields().countCopies);
}

TEST_F(SysVarConfigLogicTest, KindsSetTheirDefaults) {
    logic.begin(QString(), false);
    // No showType is needed, because an empty row starts with the counter type.
    logic.showKind(1);
    EXPECT_EQ(logic.fields().start + logic.fields().end, QStringLiteral("az"));
    logic.showKind(2);
    EXPECT_EQ(logic.fields().start + logic.fields().end, QStringLiteral("AZ"));
    logic.showType(svCombinedCounter);
    EXPECT_EQ(logic.fields().start + logic.fields().end + logic.fields().step, QStringLiteral("111"));
}

TEST_F(SysVarConfigLogicTest, CopiesMustBeAWholeNumber) {
    // Signs, fractions and letters are refused, and so is a number above the upper limit.
    // Surrounding blanks are tolerated, as " 12 " shows.
    for (const char* bad : {"x", "1.5", "-1", "1000001"}) {
        logic.copies = QString::fromUtf8(bad);
        EXPECT_FALSE(logic.copiesValid()) << bad;
    }
    logic.copies = QStringLiteral(" 12 ");
    EXPECT_TRUE(logic.copiesValid());
}
