// The auto-job editor's grids typed into as a user does: each typed cell is
// kept when Enter ends it, Enter acts once on the stored cell, and Qt has
// nothing to warn about.
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "AutoJobFixture.h"
#include "production/autojobs/JobEditorDlg.h"
#include "support/GridTyping.h"

namespace {

// Each test starts with the dialog already holding one label, so typing goes into the text grid of
// entry 1.
class JobEditorGridTest : public autojobtest::AutoJobFixture {
  protected:
    // The file answer is queued before the click because the click asks for the layout file. The
    // grid must be on show before keys can reach its cells, so a failure there ends the set-up.
    void SetUp() override {
        AutoJobFixture::SetUp();
        ProgramOptions->DivString = QStringLiteral(" | ");
        editor = std::make_unique<labels::TJobEditorDlg>();
        editor->FormShow();
        prompts->answerFile(ProgramOptions->DirJobs + QStringLiteral("/plate.bxf"));
        editor->NewLabelButton->click();
        ASSERT_TRUE(testsupport::showForTyping(editor->LabelTextGrid));
    }
    // The dialog is destroyed before the base fixture takes down the options and prompts it works
    // with.
    void TearDown() override {
        editor.reset();
        AutoJobFixture::TearDown();
    }
    std::unique_ptr<labels::TJobEditorDlg> editor;
};

// View rows count from 0 and leave out the header. AAA in row 0 makes two rows and moves to row 1,
// BBB makes three and moves to row 2. An Enter acting twice would give three rows after AAA.
TEST_F(JobEditorGridTest, EnterAfterEachTypedCellKeepsItAndAddsOneRow) {
    QTableView* grid = editor->LabelTextGrid;
    const testsupport::FailOnQtWarnings failOnWarnings;
    ASSERT_TRUE(testsupport::typeIntoCell(grid, 0, 0, QStringLiteral("AAA")));
    EXPECT_EQ(grid->model()->rowCount(), 2);
    ASSERT_EQ(grid->currentIndex().row(), 1);
    ASSERT_TRUE(testsupport::typeIntoCell(grid, 1, 0, QStringLiteral("BBB")));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    const std::vector<QStringList> rows{{"AAA"}, {"BBB"}, {""}};
    EXPECT_EQ(editor->logic().entryRows(1), rows);
}

TEST_F(JobEditorGridTest, ACellStillOpenIsKeptByTheInsertRowButton) {
    QTableView* grid = editor->LabelTextGrid;
    const testsupport::FailOnQtWarnings failOnWarnings;
    ASSERT_TRUE(testsupport::typeIntoCell(grid, 0, 0, QStringLiteral("AAA"), Qt::Key_unknown));
    // The tool button takes no focus from the open cell.
    QTest::mouseClick(editor->InsertTextRowButton, Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // The new row may push AAA down, so the row is searched for and not read at a fixed index.
    const auto& rows = editor->logic().entryRows(1);
    EXPECT_TRUE(std::find(rows.begin(), rows.end(), QStringList{"AAA"}) != rows.end());
}

TEST_F(JobEditorGridTest, RowsTypedWithEnterAndARowInsertedGiveNoWarning) {
    QTableView* grid = editor->LabelTextGrid;
    const testsupport::FailOnQtWarnings failOnWarnings;
    ASSERT_TRUE(testsupport::typeIntoCell(grid, 0, 0, QStringLiteral("AAA")));
    ASSERT_TRUE(testsupport::typeIntoCell(grid, 1, 0, QStringLiteral("BBB")));
    ASSERT_TRUE(testsupport::typeIntoCell(grid, 1, 0, QStringLiteral("CCC"), Qt::Key_unknown));
    QTest::mouseClick(editor->InsertTextRowButton, Qt::LeftButton);
    // Queued events run while the warning guard still lives, so late warnings count too.
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->rowCount(), 4);
    const auto& rows = editor->logic().entryRows(1);
    EXPECT_TRUE(std::find(rows.begin(), rows.end(), QStringList{"CCC"}) != rows.end());
}

TEST_F(JobEditorGridTest, TheCopiesTypedIntoTheJobListAreKept) {
    const testsupport::FailOnQtWarnings failOnWarnings;
    // Column 2 holds the copies, after the number and the layout.
    ASSERT_TRUE(testsupport::typeIntoCell(editor->JobList, 0, 2, QStringLiteral("7")));
    EXPECT_EQ(editor->logic().jobList.at(0).copies, QStringLiteral("7"));
}

} // namespace
