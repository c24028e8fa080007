/*
 * Checks how a column assignment such as "2}No.{mm" is validated, split, edited and poured from
 * the text table into text objects. The first tests work on plain strings; the fixture tests fill
 * the global table, add objects and compare the lines and copy counts they end up with. Tests that
 * change the selection or the assignment directly call ShowSelectionColumns before they look at
 * the column marks.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"
#include "model/MarkObj.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "model/ScopedFlag.h"
#include "texttable/TextTable.h"

namespace {

using texttable::noColumnsKeyword;

// Mode 1 differs from mode 0 in these cases just by accepting "Keine", the keyword for no columns.
// One bad entry spoils the whole list, as in "1,x", and so does an empty one, as in "1,,2"; in
// "a}1" the number does not come first.
TEST(ColumnAssignment, ValidityOfLists) {
    const struct {
        const char* text;
        bool mode0;
        bool mode1;
    } cases[] = {
        {"1", true, true},    {"2,5", true, true},    {"12}No. {mm", true, true},
        {"3{kg", true, true}, {"1,x", false, false},  {"a}1", false, false},
        {"", false, false},   {"1,,2", false, false}, {"Keine", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidColumnAssignment(QString::fromUtf8(c.text), 0), c.mode0) << c.text;
        EXPECT_EQ(IsValidColumnAssignment(QString::fromUtf8(c.text), 1), c.mode1) << c.text;
    }
    EXPECT_EQ(noColumnsKeyword(), QStringLiteral("Keine"));
}

// After the number, } opens the front text and { the back text, and blanks in both are kept:
// "12}No. {mm" gives 12, "No. " and "mm".
TEST(ColumnAssignment, ItemsCarryColumnFrontAndBackTexts) {
    const auto items = texttable::parseAssignment(QStringLiteral("12}No. {mm,2,7{ kg"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].column, 12);
    EXPECT_EQ(items[0].front, QStringLiteral("No. "));
    EXPECT_EQ(items[0].back, QStringLiteral("mm"));
    EXPECT_EQ(items[1].column, 2);
    EXPECT_TRUE(items[1].front.isEmpty());
    EXPECT_EQ(items[2].column, 7);
    EXPECT_EQ(items[2].back, QStringLiteral(" kg"));
}

// Adding column 1 to "12" gives "1,12", but adding a column the list already holds shrinks the
// list to that column: "1,2}a{b,3" becomes "2" and loses its texts. Removing takes the whole entry
// out, and yields "Keine" for a column that is not in the list.
TEST(ColumnAssignment, HeaderClickEditsOfTheList) {
    const struct {
        const char* before;
        int column;
        const char* added;
        const char* removed;
    } cases[] = {
        {"12", 1, "1,12", "Keine"},   {"12,2", 2, "2", "12"},     {"2,12", 2, "2", "12"},
        {"1,2}a{b,3", 2, "2", "1,3"}, {"Keine", 4, "4", "Keine"}, {"x", 4, "4", "Keine"},
    };
    for (const auto& c : cases) {
        const QString before = QString::fromUtf8(c.before);
        EXPECT_EQ(texttable::assignmentWithColumn(before, c.column), QString::fromUtf8(c.added)) << c.before;
        EXPECT_EQ(texttable::assignmentWithoutColumn(before, c.column), QString::fromUtf8(c.removed))
            << c.before;
    }
}

class PourTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        settings::createProgramOptions();
        // Row 0 and column 0 hold the headers, so cells up to column 3 and row 5 need 4 columns
        // and 6 rows.
        while (TextList->columnCount() < 4)
            TextList->appendColumn();
        while (TextList->rowCount() < 6)
            TextList->appendRow();
        // Columns 1..3, rows 1..5: "r<row>c<column>", one empty cell.
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 3; ++c)
                TextList->setCell(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
        TextList->setCell(2, 3, QString());
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        texttable::createTextTableGlobals();
        ModelFixture::TearDown();
    }
    // Adds a text block that holds the line "typed" with 3 copies. Pouring replaces both, so an
    // object that still shows them was left out.
    static TQVObject* variableText(const QString& assignment, uint32_t flags = VariableTextFlag) {
        TQVObject* o = addObject(qokTextBlock);
        o->FlagSet = flags;
        o->Part.edit().FieldText = assignment;
        o->Part.edit().UseLineBreak = 0;
        o->Part.edit().LineBreakString.clear();
        o->Part.edit().UseSeparator = 1;
        o->Part.edit().SeparatorString = QStringLiteral(" | ");
        o->AddLine(QStringLiteral("typed"));
        o->AddLineCopies(3);
        return o;
    }
    // An empty line at the start shows as a leading slash; no lines and one empty line look the
    // same.
    static QString lines(const TQVObject* o) { return o->GetLines().join(u'/'); }
    static QString copies(const TQVObject* o) { return o->GetLineCopiesList().join(u'/'); }
};

// An empty count of 4 puts one blank line with 4 copies before the rows, reverse order starts at
// the last row, and a first row behind the last one gives no lines. For "2,1" in row 3 the empty
// cell comes first, so r3c1 stands without a separator.
TEST_F(PourTest, RowsBecomeLinesByTheAssignment) {
    const struct {
        const char* assignment;
        int first, last, empty;
        bool reverse;
        const char* lines;
        const char* copies;
    } cases[] = {
        {"1", 1, 3, 0, false, "r1c1/r2c1/r3c1", "1/1/1"},
        {"1", 1, 2, 4, false, "/r1c1/r2c1", "4/1/1"},
        {"1", 3, 5, 0, true, "r5c1/r4c1/r3c1", "1/1/1"},
        // The empty cell in row 3 leaves that label without separator and column.
        {"1,2", 2, 4, 0, false, "r2c1 | r2c2/r3c1/r4c1 | r4c2", "1/1/1"},
        {"2,1", 3, 3, 0, false, "r3c1", "1"},
        // A front text stands in front of the line so far, then the separator.
        {"2}No.{mm", 1, 1, 0, false, "No. | r1c2mm", "1"},
        {"1,3}<{>", 1, 1, 0, false, "<r1c1 | r1c3>", "1"},
        // Columns beyond the table and the row headers give nothing.
        {"9,0,1", 1, 1, 0, false, "r1c1", "1"},
        {"1", 4, 3, 0, false, "", ""},
    };
    for (const auto& c : cases) {
        CurrentJob->Clear();
        TQVObject* o = variableText(QString::fromUtf8(c.assignment));
        // Set for each case, since a reversed one would otherwise carry over to the next.
        ProgramOptions->ChangePrintOrder = c.reverse;
        ApplyTextTableToLayout(c.first, c.last, c.empty);
        EXPECT_EQ(lines(o), QString::fromUtf8(c.lines)) << c.assignment << " " << c.first << ".." << c.last;
        EXPECT_EQ(copies(o), QString::fromUtf8(c.copies)) << c.assignment;
    }
}

// A fixed text with a valid list is poured and becomes variable. The keyword, a broken list, the
// lack of both text flags and a kind other than text block each keep an object out.
TEST_F(PourTest, OnlyTextBlocksWithAValidListTakePart) {
    TQVObject* fixed = variableText(QStringLiteral("1"), TextFlag);
    TQVObject* keyword = variableText(noColumnsKeyword());
    TQVObject* broken = variableText(QStringLiteral("1,b"));
    TQVObject* plain = variableText(QStringLiteral("1"), 0);
    TQVObject* line = variableText(QStringLiteral("1"));
    line->Kind = qokPolyline;
    TQVObject* lineBreak = variableText(QStringLiteral("1,3"));
    // The separator stays switched on as well; the line break text wins between the columns.
    lineBreak->Part.edit().UseLineBreak = 1;
    lineBreak->Part.edit().LineBreakString = QStringLiteral("\t");

    ApplyTextTableToLayout(1, 2, 0);
    EXPECT_EQ(lines(fixed), QStringLiteral("r1c1/r2c1"));
    EXPECT_TRUE(fixed->FlagSet & VariableTextFlag);
    EXPECT_EQ(lines(lineBreak), QStringLiteral("r1c1\tr1c3/r2c1\tr2c3"));
    for (const TQVObject* untouched : {keyword, broken, plain, line}) {
        EXPECT_EQ(lines(untouched), QStringLiteral("typed"));
        EXPECT_EQ(copies(untouched), QStringLiteral("3"));
    }
}

// Six values, 1 to 3 twice, meet five rows: unsorted copies follow each other as 1/1/2/2/3, sorted
// ones run through as 1/2/3/1/2. The third counter has 0 as its end value and counts on to 5.
TEST_F(PourTest, VariableCellsExpandPerRowAndStayInTheTable) {
    // A counter from 1 to 3 with 2 copies, unsorted and sorted, down rows 1..5.
    TextList->setCell(1, 1, QStringLiteral("@#CNT0_1_3_1#@@#FN6#@@#COPY2#@"));
    TextList->setCell(2, 1, QStringLiteral("@#CNT0_1_3_1#@@#FN6#@@#COPY2;1#@"));
    TextList->setCell(3, 1, QStringLiteral("@#CNT0_1_0_1#@@#FN5#@"));
    for (int r = 2; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c)
            TextList->setCell(c, r, QStringLiteral("@#AT1#@"));
    TQVObject* unsorted = variableText(QStringLiteral("1"));
    TQVObject* sorted = variableText(QStringLiteral("2"));
    TQVObject* endless = variableText(QStringLiteral("3"));
    const QString before = TextList->cell(1, 1);

    ApplyTextTableToLayout(1, 5, 0);
    EXPECT_EQ(lines(unsorted), QStringLiteral("1/1/2/2/3"));
    EXPECT_EQ(lines(sorted), QStringLiteral("1/2/3/1/2"));
    EXPECT_EQ(lines(endless), QStringLiteral("1/2/3/4/5"));
    EXPECT_EQ(TextList->cell(1, 1), before);
}

TEST_F(PourTest, ResetCountersInCellsExpandAndAreNeverWrittenBack) {
    texttable::installClock(texttable::fixedClock(QDateTime(QDate(2024, 3, 1), QTime(12, 0))));
    const QString token = QStringLiteral("@#CNT4_41_:#1#d100:00#05.03.24#1_1#@");
    TextList->setCell(1, 1, token);
    TQVObject* o = variableText(QStringLiteral("1"));
    texttable::ScopedFlag real(RealOutputRunning, true);
    ApplyTextTableToLayout(1, 2, 0);
    EXPECT_EQ(lines(o), QStringLiteral("42/r2c1"));
    EXPECT_EQ(TextList->cell(1, 1), token);
    // Gives 42 again, since the first pour left the token with its 41 in the cell.
    ApplyTextTableToLayout(1, 1, 0);
    EXPECT_EQ(lines(o), QStringLiteral("42"));
}

// Column 3 is listed twice and out of order, yet its header gets a single star.
TEST_F(PourTest, MarksFollowTheSelectedVariableText) {
    TQVObject* o = variableText(QStringLiteral("3,1,3"));
    o->Selected = 1;
    ShowSelectionColumns();
    EXPECT_EQ(TextList->cell(1, 0), QStringLiteral("*1 / A"));
    EXPECT_EQ(TextList->cell(2, 0), QStringLiteral("2 / B"));
    EXPECT_EQ(TextList->cell(3, 0), QStringLiteral("*3 / C"));

    o->Part.edit().FieldText = QStringLiteral("2,9");
    ShowSelectionColumns();
    EXPECT_FALSE(TextList->isColumnMarked(1));
    EXPECT_TRUE(TextList->isColumnMarked(2));
    EXPECT_FALSE(TextList->isColumnMarked(3));

    o->Selected = 0;
    ShowSelectionColumns();
    EXPECT_FALSE(TextList->isColumnMarked(2));
}

// A click adds a column that is missing from the list and removes one that is there, so "2" turns
// into "1,2", "1" and then "Keine"; the object's lines follow at once.
TEST_F(PourTest, HeaderClicksAddAndRemoveColumnsOfTheOneSelectedText) {
    TQVObject* o = variableText(QStringLiteral("2"));
    TQVObject* other = variableText(QStringLiteral("1"));
    o->Selected = 1;
    ShowSelectionColumns();

    ASSERT_TRUE(TextTableHeaderClick(1));
    EXPECT_EQ(o->Part->FieldText, QStringLiteral("1,2"));
    EXPECT_EQ(lines(o).section(u'/', 0, 0), QStringLiteral("r1c1 | r1c2"));
    EXPECT_TRUE(TextList->isColumnMarked(1) && TextList->isColumnMarked(2));

    ASSERT_TRUE(TextTableHeaderClick(2));
    EXPECT_EQ(o->Part->FieldText, QStringLiteral("1"));
    EXPECT_FALSE(TextList->isColumnMarked(2));

    ASSERT_TRUE(TextTableHeaderClick(1));
    EXPECT_EQ(o->Part->FieldText, noColumnsKeyword());
    EXPECT_EQ(o->LineCount(), 0);
    EXPECT_FALSE(TextList->isColumnMarked(1));

    // Two selected items, or a fixed text: nothing changes.
    other->Selected = 1;
    EXPECT_FALSE(TextTableHeaderClick(3));
    other->Selected = 0;
    o->FlagSet = TextFlag;
    EXPECT_FALSE(TextTableHeaderClick(3));
    EXPECT_EQ(o->Part->FieldText, noColumnsKeyword());
    EXPECT_EQ(other->Part->FieldText, QStringLiteral("1"));
}

} // namespace
