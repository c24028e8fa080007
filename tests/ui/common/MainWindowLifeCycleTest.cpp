/*
 * Checks the decisions around starting and closing the main window without creating the window.
 * Closing is decided from the job's modified state, the answer to a prompt and a save callback
 * supplied by the caller. The other tests cover the guard for the first showing, the reset of the
 * sheet layout and the text table to their starting state, and the name that marks a job as
 * untitled.
 */
#include "ui/common/MainWindowLifeCycle.h"

#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "model/TextGrid.h"
#include "support/PlateChange.h"

namespace {

using platform::PromptResult;
using ui::CloseDecision;

TEST(MainWindowLifeCycleTest, ClosingASavedJobAsksNothing) {
    testsupport::ScriptedPrompts prompts;
    TQVJob job;
    job.MarkSaved();
    int saves = 0;
    // The callback would report success, so the count of 0 shows that it was never called and not
    // merely that it failed.
    EXPECT_EQ(ui::decideClose(job, [&] { return ++saves > 0; }), CloseDecision::Close);
    EXPECT_EQ(prompts->messageCount(), 0);
    EXPECT_EQ(saves, 0);
}

TEST(MainWindowLifeCycleTest, ClosingAModifiedJobFollowsTheAnswer) {
    struct Case {
        PromptResult answer;
        bool saveWrites; // the save ran through (a cancelled Save As does not)
        CloseDecision expected;
        int saves;
    };
    // Yes leads to the save callback, and a save that did not run through keeps the window open.
    // Cancel and No do not call it; they differ in whether the window closes.
    const Case cases[] = {
        {PromptResult::Cancel, true, CloseDecision::KeepOpen, 0},
        {PromptResult::No, true, CloseDecision::Close, 0},
        {PromptResult::Yes, true, CloseDecision::Close, 1},
        {PromptResult::Yes, false, CloseDecision::KeepOpen, 1},
    };
    for (const Case& c : cases) {
        // New prompts for each case, so that the message count starts at 0 and no answer is left
        // over.
        testsupport::ScriptedPrompts prompts;
        prompts->answer(c.answer);
        TQVJob job;
        // The job has to count as modified, or no question would be asked.
        testsupport::changePlate(job);
        int saves = 0;
        const CloseDecision d = ui::decideClose(job, [&] {
            ++saves;
            if (c.saveWrites) job.MarkSaved();
            return c.saveWrites;
        });
        EXPECT_EQ(d, c.expected) << int(c.answer) << c.saveWrites;
        EXPECT_EQ(saves, c.saves);
        ASSERT_EQ(prompts->messageCount(), 1);
        EXPECT_EQ(prompts->asked()[0].buttons, platform::PromptButtons::YesNoCancel);
        EXPECT_EQ(prompts->asked()[0].icon, platform::PromptIcon::Question);
    }
}

TEST(MainWindowLifeCycleTest, ASaveThatLeavesTheJobModifiedKeepsTheWindowOpen) {
    testsupport::ScriptedPrompts prompts;
    prompts->answer(PromptResult::Yes);
    TQVJob job;
    testsupport::changePlate(job);
    // The callback claims success but never calls MarkSaved. The job's own state is therefore
    // looked at after the save, and the callback's word alone does not close the window.
    EXPECT_EQ(ui::decideClose(job, [] { return true; }), CloseDecision::KeepOpen);
}

TEST(MainWindowLifeCycleTest, FirstShowingRunsOnce) {
    ui::FirstShowGuard guard;
    // The first take() succeeds and uses the guard up; from then on it refuses and nothing is
    // pending.
    EXPECT_TRUE(guard.take());
    EXPECT_FALSE(guard.take());
    EXPECT_FALSE(guard.pending());
}

TEST(MainWindowLifeCycleTest, SheetLayoutIsResetToOnePlateOfThePlateSize) {
    const QString base = testsupport::makeTempFolder(QStringLiteral("sheet"));
    TProgramOption options(TOptionPaths{base + "/program", base + "/data", base + "/docs"});
    options.UseCABBorderCorr = true;
    options.CABBorderXCorr = 150;
    TQVJob job;
    auto plate = std::make_unique<TQVObject>();
    plate->Kind = qokPlate;
    plate->Width = 12000;
    plate->Height = 4000;
    job.AddObject(std::move(plate));
    // Values that differ from the defaults, to show that the reset clears old settings too and
    // does not just fill in the page size.
    job.PrintLayout.RowGap = 300;
    job.PrintLayout.Orientation = 3;
    ui::resetSheetLayout(job, options);
    TSheetLayout expected;
    // Starting from a default layout, the fields named here are the ones the reset may change. The
    // whole structure is compared below, so a leftover RowGap of 300 would fail the test.
    expected.PageWidth = expected.MultiPageWidth = 12000;
    expected.PageHeight = expected.MultiPageHeight = 4000;
    expected.PositionCount = expected.MaterialsAcross = expected.MaterialsDown = 1;
    expected.CabBorderCorrection = 1;
    expected.CabXCorrection = 150;
    EXPECT_EQ(job.PrintLayout, expected);
}

TEST(MainWindowLifeCycleTest, TextTableStartsWithOneNumberedRow) {
    texttable::TextGrid table;
    // A larger table with content in it, so the reset has to shrink it and empty the corner cell.
    table.setSize(5, 7);
    table.setCell(0, 0, QStringLiteral("x"));
    ui::resetTextTable(table);
    // Two columns and two rows are the headings plus one cell. Cells are addressed by column
    // first: (0, 1) holds the row number and (1, 0) the column heading.
    EXPECT_EQ(table.columnCount(), 2);
    EXPECT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(table.cell(1, 0), QStringLiteral("1 / A"));
    EXPECT_EQ(table.cell(0, 0), QString());
}

TEST(MainWindowLifeCycleTest, AJobWithoutAChosenFileIsUntitled) {
    TQVJob job;
    job.FileName = ui::untitledJobName();
    EXPECT_TRUE(ui::isUntitled(job));
    job.FileName = QStringLiteral("/plates/door.bxf");
    EXPECT_FALSE(ui::isUntitled(job));
}

} // namespace
