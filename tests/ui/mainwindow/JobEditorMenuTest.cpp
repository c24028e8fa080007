// The item "&Editor" of the "Autojob" submenu opens the auto-job editor modally.
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "production/autojobs/JobEditorDlg.h"
#include "language/LanguageText.h"
#include "settings/ProgramOption.h"
#include "ui/ProgramWindowFixture.h"

namespace {

// Opens the auto-job editor from the main window's menu and works through it while it is modal.
// The checks on the open editor run in a zero timer queued before the trigger, since the trigger
// returns only after the OK click at the lambda's end. The seen flag carries the visible and modal
// state out to the test, which then checks that the window is hidden but still exists, and that
// its entries are gone.
class JobEditorMenuTest : public uitest::ProgramWindowFixture {};

TEST_F(JobEditorMenuTest, TheEditorItemOpensTheEditorModally) {
    ASSERT_TRUE(window->JobEditorProp);
    EXPECT_EQ(window->JobEditorProp->text(), QStringLiteral("&Editor"));
    EXPECT_TRUE(window->AutoJobMenu->actions().contains(window->JobEditorProp));
    EXPECT_EQ(labels::JobEditorDlg, nullptr) << "made at its first opening, not at the start";

    bool seen = false;
    QTimer::singleShot(0, [&] {
        // A failed assertion here returns from the lambda alone; seen then stays false, so the
        // check after the trigger fails too.
        ASSERT_TRUE(labels::JobEditorDlg);
        labels::TJobEditorDlg& editor = *labels::JobEditorDlg;
        seen = editor.isVisible() && editor.isModal();
        EXPECT_EQ(editor.windowTitle(), GetLanguageText(55364)); // "Job - Editor"
        EXPECT_EQ(editor.JobList->model()->headerData(1, Qt::Horizontal).toString(),
                  GetLanguageText(55351)); // "Layoutname"
        EXPECT_EQ(editor.JobList->columnWidth(1), 280);

        // The answer is queued before the click, because the button asks for the file straight
        // away.
        prompts->answerFile(ProgramOptions->DirJobs + QStringLiteral("/plate.bxf"));
        editor.NewLabelButton->click();
        EXPECT_EQ(editor.JobList->model()->index(0, 1).data().toString(),
                  ProgramOptions->DirJobs + QStringLiteral("/plate.bxf"));
        // Enter on the placeholder clears it; Enter again adds a row; the keys store the grid.
        QTableView* grid = editor.LabelTextGrid;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        // Both rows have reached the logic's entry 1 through the keys alone, before OK is clicked.
        EXPECT_EQ(editor.logic().entryRows(1).size(), 2u);
        // From the only column, the Right key adds a second one.
        QTest::keyClick(grid, Qt::Key_Right);
        EXPECT_EQ(grid->model()->columnCount(), 2);
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("2 / B"));

        const QImage shot = editor.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (!qEnvironmentVariableIsEmpty("QV_SCREENSHOT")) shot.save(qEnvironmentVariable("QV_SCREENSHOT"));
        editor.OkButton->click();
    });
    window->JobEditorProp->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(labels::JobEditorDlg->isVisible());
    // The entries live only while the window is open.
    EXPECT_TRUE(labels::JobEditorDlg->logic().entryRows(1).empty());
}

} // namespace
