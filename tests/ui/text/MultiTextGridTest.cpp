/*
 * Checks the grid that shows one column for each text block and one row for each plate. Fill reads
 * the blocks of the current job into columns, the cells are then changed by typing or from a file,
 * and WriteBack or the form's OK button stores the variable texts again. Fixed texts are shown but
 * never stored. The first tests work on TMultiTextGrid alone, the last three on the form, which
 * takes its number of rows from PlateMatrix.
 */
#include "ui/text/MultiTextGrid.h"

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "support/GridTyping.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"

namespace {

using ui::TMultiTextGrid;

class MultiTextGridTest : public testsupport::ModelFixture {
  protected:
    // Adds a block and, if asked, its letters with the same group id and flags, numbered from 1.
    // The letters stay blank, as the tests only count them.
    static TQVObject* block(int32_t groupId, uint32_t flags, const QStringList& lines, int letters = 0) {
        TQVObject* b = addObject(qokTextBlock, groupId);
        b->FlagSet = flags;
        b->Part.edit().Lines = lines;
        for (int i = 0; i < letters; ++i) {
            TQVObject* ch = addObject(qokCharacter, groupId);
            ch->FlagSet = flags;
            ch->GroupIndex = i + 1;
        }
        return b;
    }
    // Each call replaces the same file. The file is closed when the function returns, so its data
    // is complete before the grid reads it.
    QString writeFile(const QByteArray& data) {
        const QString path = dir.filePath(QStringLiteral("lines.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(MultiTextGridTest, AJobWithoutTextBlocksHasNoColumns) {
    addObject(qokRectangle);
    addObject(qokTextBlock, 3); // a plain group
    TMultiTextGrid grid;
    grid.Fill(3);
    EXPECT_TRUE(grid.Columns().isEmpty());
    // The number of plates is kept even if there is no column to show it.
    EXPECT_EQ(grid.Plates(), 3);
}

TEST_F(MultiTextGridTest, ColumnsShowVariableLinesPerPlateAndTheFirstFixedLine) {
    block(1, VariableTextFlag, {"a1", "a2"}, 2);
    block(2, TextFlag, {"fixed", "second"}, 3);
    // A block without lines still gets a column, with an empty cell for each plate.
    block(3, TextFlag, {});
    TMultiTextGrid grid;
    grid.Fill(3);
    ASSERT_EQ(grid.Columns().size(), 3);
    EXPECT_EQ(grid.Columns()[0].header, QStringLiteral("Line 1(V)"));
    // The variable text has two lines for three plates, so the last cell is empty. The fixed text
    // repeats its first line and never shows the second.
    EXPECT_EQ(grid.Columns()[0].cells, (QStringList{"a1", "a2", ""}));
    EXPECT_EQ(grid.Columns()[1].header, QStringLiteral("Line 2(F)"));
    EXPECT_EQ(grid.Columns()[1].cells, (QStringList{"fixed", "fixed", "fixed"}));
    EXPECT_EQ(grid.Columns()[2].cells, (QStringList{"", "", ""}));
    // Editable counts columns from 1, while the list of columns starts at 0. Column 4 does not
    // exist and is reported as not editable.
    EXPECT_TRUE(grid.Editable(1));
    EXPECT_FALSE(grid.Editable(2));
    EXPECT_FALSE(grid.Editable(4));
}

TEST_F(MultiTextGridTest, WriteBackGivesEachVariableTextOneLinePerPlate) {
    TQVObject* variable = block(1, VariableTextFlag, {"a1"}, 2);
    // The old line was to be made four times; after writing back, each plate has a line of its own
    // and the count must be 1.
    variable->Part.edit().LineCopies = QStringList{"4"};
    TQVObject* fixed = block(2, TextFlag, {"fixed"}, 5);
    TMultiTextGrid grid;
    grid.Fill(3);
    grid.Columns()[0].cells = QStringList{"x", "", "z"};
    // These changes must not reach the job, since the column belongs to a fixed text.
    grid.Columns()[1].cells = QStringList{"changed", "changed", "changed"};
    grid.WriteBack();
    // The empty line in the middle has to stay, otherwise "z" would move from the third plate to
    // the second.
    EXPECT_EQ(variable->Part->Lines, (QStringList{"x", "", "z"}));
    EXPECT_EQ(variable->Part->LineCopies, (QStringList{"1", "1", "1"}));
    EXPECT_TRUE(variable->Selected);
    EXPECT_EQ(fixed->Part->Lines, QStringList{"fixed"});
    int letters1 = 0, letters2 = 0;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        const TQVObject* o = CurrentJob->Items(i);
        if (o->Kind != qokCharacter) continue;
        (o->GroupId == 1 ? letters1 : letters2)++;
    }
    // The letters of the rewritten text no longer fit its lines and are removed, while the five of
    // the fixed text stay.
    EXPECT_EQ(letters1, 0);
    EXPECT_EQ(letters2, 5);
}

TEST_F(MultiTextGridTest, FillingFromLinesWritesOnlyEmptyCells) {
    struct Case {
        QStringList cells, lines, expected;
    };
    const Case cases[] = {
        {{"", "kept", "", ""}, {"l1", "l2"}, {"l1", "kept", "l2", ""}},
        {{"", ""}, {"l1", "l2", "l3"}, {"l1", "l2"}},
        {{"a", "b"}, {"l1"}, {"a", "b"}},
        {{"", ""}, {}, {"", ""}},
    };
    for (const Case& c : cases) {
        QStringList cells = c.cells;
        // The cells are changed in place. A filled cell uses up no line: in the first case l1 goes
        // to the first cell, "kept" stays, and l2 goes to the third. Surplus lines are dropped and
        // surplus cells stay empty.
        TMultiTextGrid::FillEmptyCells(cells, c.lines);
        EXPECT_EQ(cells, c.expected) << c.cells.join(u'|').toStdString();
    }
}

TEST_F(MultiTextGridTest, FillingFromAFileReadsItsLines) {
    block(1, VariableTextFlag, {"", "kept"});
    TMultiTextGrid grid;
    grid.Fill(4);
    // The file starts with a UTF-8 byte order mark and ends its lines with CR and LF; none of
    // these may end up in a cell. The second line skips the filled cell and lands in the third.
    ASSERT_TRUE(grid.FillFromFile(1, writeFile("\xEF\xBB\xBFone\r\nzw\xC3\xB6lf\r\n")));
    EXPECT_EQ(grid.Columns()[0].cells, (QStringList{"one", "kept", QString::fromUtf8("zwölf"), ""}));
    // Not UTF-8: Windows-1252.
    grid.Columns()[0].cells[3].clear();
    // Only the last cell is empty now, so the single line has to go there.
    ASSERT_TRUE(grid.FillFromFile(1, writeFile("gr\xFC\xDF")));
    EXPECT_EQ(grid.Columns()[0].cells[3], QString::fromUtf8("grüß"));
}

TEST_F(MultiTextGridTest, EnterKeepsTheTypedCellForOk) {
    TQVObject* variable = block(1, VariableTextFlag, {"a1"}, 2);
    // The plate count must be set before the form is shown, as the second row depends on it.
    PlateMatrix->PlateCount = 2;
    TLumetraMultiText form;
    ASSERT_TRUE(testsupport::showForTyping(form.VTextGrid));
    const testsupport::FailOnQtWarnings failOnWarnings;
    // Row 0 holds the headings, so row 2 is the second plate, and column 1 is the first text.
    ASSERT_TRUE(testsupport::typeIntoCell(form.VTextGrid, 2, 1, QStringLiteral("b2")));
    EXPECT_EQ(form.VTextGrid->item(2, 1)->text(), QStringLiteral("b2"));
    form.OkButtonClick();
    EXPECT_EQ(variable->Part->Lines, (QStringList{"a1", "b2"}));
}

TEST_F(MultiTextGridTest, AFileFillsTheEmptyCellsAroundACellStillOpen) {
    block(1, VariableTextFlag, {"a1"}, 2);
    PlateMatrix->PlateCount = 3;
    testsupport::ScriptedPrompts prompts;
    prompts->answerFile(writeFile("from file\r\n"));
    TLumetraMultiText form;
    ASSERT_TRUE(testsupport::showForTyping(form.VTextGrid));
    // The key passed here does not finish the entry, so the cell is still open when the button is
    // clicked.
    ASSERT_TRUE(testsupport::typeIntoCell(form.VTextGrid, 2, 1, QStringLiteral("b2"), Qt::Key_unknown));
    // The tool button takes no focus from the open cell.
    QTest::mouseClick(form.ASCIISpeedButton, Qt::LeftButton);
    EXPECT_EQ(form.VTextGrid->item(2, 1)->text(), QStringLiteral("b2"));
    // The typed text must count as filled although its cell is open. Otherwise the only line of
    // the file would go to row 2 and not to row 3.
    EXPECT_EQ(form.VTextGrid->item(3, 1)->text(), QStringLiteral("from file"));
}

TEST_F(MultiTextGridTest, AnUnreadableFileGivesAMessageAndLeavesTheGrid) {
    block(1, VariableTextFlag, {"a1"});
    testsupport::ScriptedPrompts prompts;
    // The path lies in the test's own directory, where no file of that name has been written.
    prompts->answerFile(dir.filePath(QStringLiteral("missing.txt")));
    TLumetraMultiText form;
    PlateMatrix->PlateCount = 2;
    form.FormShow();
    // One column holds the plate numbers and the other the only text.
    ASSERT_EQ(form.VTextGrid->columnCount(), 2);
    form.ASCIISpeedButtonClick();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(form.VTextGrid->item(1, 1)->text(), QStringLiteral("a1"));
    EXPECT_EQ(form.VTextGrid->item(2, 1)->text(), QString());
    EXPECT_EQ(form.VTextGrid->item(0, 0)->text(), QStringLiteral("Plate no."));
}

} // namespace
