/*
 * Drives the system variable dialog through its widgets and checks the variable string it hands
 * back. prepare splits a string into the cells of the grid and loads the first token into the
 * edits; its second argument is 1 for a table variable and 0 for an object. Edits stay pending
 * until they are added, and OK settles what is still pending before variable returns the result.
 * exec and Execute block, so the clicks that end them are queued beforehand, and scripted prompts
 * answer the message boxes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "texttable/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "texttable/dialogs/SysVarConfigDlg.h"

using namespace texttable;

namespace {

class SysVarConfigDlgTest : public ::testing::Test {
  protected:
    // Runs after the dialog member is constructed but before the first prepare, which is the
    // earliest point where the tests load a variable.
    void SetUp() override { createTextTableGlobals(); }
    void TearDown() override { dialog.close(); }

    // Closes the next modal dialog with a click on button.
    void clickLater(QPushButton* button) {
        // The zero timer fires only once an event loop runs, which here is the one inside exec. It
        // must be started before that call.
        QTimer::singleShot(0, button, [button] { button->click(); });
    }

    testsupport::ScriptedPrompts prompts;
    TSysVarConfigDlg dialog;
};

// The string ends in FN15 and COPY3, which are totals and no cells: the 3 goes to the copies edit
// and the grid keeps just the two real tokens.
TEST_F(SysVarConfigDlgTest, ATableVariableOpensWithItsTokensAndCopies) {
    dialog.prepare(QStringLiteral("@#TLC2#@@#CNT0_1_5_1#@@#FN15#@@#COPY3#@"), 1);
    EXPECT_EQ(dialog.NoOfCopiesEdit->text(), QStringLiteral("3"));
    EXPECT_FALSE(dialog.NoOfCopiesEdit->isHidden());
    EXPECT_TRUE(dialog.CountCopiesCheckBox->isHidden());
    EXPECT_EQ(dialog.SystemVarGrid->item(1, 0)->text(), QStringLiteral("@#TLC2#@"));
    EXPECT_EQ(dialog.SystemVarGrid->item(1, 1)->text(), QStringLiteral("@#CNT0_1_5_1#@"));
    EXPECT_EQ(dialog.SystemVarGrid->item(1, 2)->text(), QString());
    EXPECT_EQ(dialog.SystemVarListBox->currentRow(), int(svTableColumn));
    EXPECT_EQ(dialog.TlColNoEdit->text(), QStringLiteral("2"));
    // A click on the counter loads it.
    emit dialog.SystemVarGrid->cellClicked(1, 1);
    EXPECT_EQ(dialog.SystemVarListBox->currentRow(), int(svCounter));
    EXPECT_EQ(dialog.EndValueEdit->text(), QStringLiteral("5"));
    // Loading a cell fills the edits too, yet it must not count as a change by the user.
    EXPECT_FALSE(dialog.logic().pending);
}

TEST_F(SysVarConfigDlgTest, OkWithAPendingChangeAsksAndNoAddsIt) {
    struct Case {
        platform::PromptResult answer;
        // No keeps the pending counter: 1 to 9 in steps of 1 gives nine values, hence FN9. Yes
        // drops it, and an empty row yields an empty string. Both answers still close the dialog
        // as accepted.
        const char* result;
    } const cases[] = {
        {platform::PromptResult::No, "@#CNT0_1_9_1#@@#FN9#@"},
        {platform::PromptResult::Yes, ""},
    };
    for (const Case& c : cases) {
        prompts->clear();
        dialog.prepare(QString(), 1);
        dialog.EndValueEdit->setText(QStringLiteral("9"));
        // setText does not emit textEdited, which Qt reserves for typing, so the signal is sent by
        // hand to mark the change as pending.
        emit dialog.EndValueEdit->textEdited(QStringLiteral("9"));
        prompts->answer(c.answer);
        clickLater(dialog.OkButton);
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.variable(), QString::fromUtf8(c.result));
        ASSERT_EQ(prompts->messageCount(), 1);
        EXPECT_EQ(prompts->asked().back().caption, QStringLiteral("Änderungen"));
    }
}

TEST_F(SysVarConfigDlgTest, CancelReturnsTheTextUnchanged) {
    const QString entry = QStringLiteral("@#DATE0_1#@@#FN1#@");
    // Deleting all tokens first proves that Execute returns the entry it was given and not the
    // edited row.
    QTimer::singleShot(0, &dialog, [this] {
        dialog.DeleteAllButton->click();
        dialog.CancelButton->click();
    });
    EXPECT_EQ(dialog.Execute(entry, 1), entry);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(SysVarConfigDlgTest, CopiesThatAreNoNumberRefuseOk) {
    dialog.prepare(QStringLiteral("@#TLC1#@"), 1);
    dialog.NoOfCopiesEdit->setText(QStringLiteral("drei"));
    // Called directly instead of through exec: a refused OK leaves a modal dialog open, and the
    // test would wait for ever.
    dialog.OkButtonClick();
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(SysVarConfigDlgTest, ObjectModeShowsTheCounterOptionsOnly) {
    dialog.prepare(QString(), 0);
    EXPECT_FALSE(dialog.CountCopiesCheckBox->isHidden());
    EXPECT_TRUE(dialog.NoOfCopiesEdit->isHidden());
    EXPECT_TRUE(dialog.SortPrintOutputCheck->isHidden());
    dialog.UseNoCounterLimitCheckBox->setChecked(true);
    dialog.StartValueEdit->setText(QStringLiteral("001"));
    dialog.EndValueEdit->setText(QStringLiteral("0"));
    dialog.AddToSystemVarButtonClick();
    // The start value keeps its leading zeros, as it is carried as text and not as a number.
    EXPECT_EQ(dialog.SystemVarGrid->item(1, 0)->text(), QStringLiteral("@#CNT4_001_0_1#@"));
    dialog.CountCopiesCheckBox->setChecked(true);
    EXPECT_FALSE(dialog.UseNoCounterLimitCheckBox->isChecked());
}

} // namespace
