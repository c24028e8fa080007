/*
 * Runs the module editor and character overview dialogs with their real widgets. Both block in a
 * modal loop, so user actions are queued as timers before the call that opens the dialog. The
 * editor works on its own copy: CopyTableIn() fills it, EditModules() edits it, and CopyTableOut()
 * hands it back to the shared TextList.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "texttable/QStringPrinter.h"
#include "support/GridTyping.h"
#include "support/TestEnvironment.h"
#include "texttable/dialogs/CharOverviewDlg.h"
#include "texttable/Globals.h"
#include "texttable/dialogs/ModuleEditorDlg.h"
#include "model/TextGrid.h"

namespace {

// Presses button once the modal loop of the next dialog runs.
void pressWhenShown(QPushButton* button) {
    // The zero timer fires once an event loop runs, so it must be queued before the blocking call.
    // With the button as context it is dropped if the button is destroyed first.
    QTimer::singleShot(0, button, [button] { button->click(); });
}

TEST(ModuleEditorDlg, AppliedModulesReachTheTextTableAndCancelLeavesIt) {
    // Gives an empty TextList. The call at the end of the test does the same for whichever test
    // runs next, as the table is global.
    texttable::createTextTableGlobals();
    TModuleEditorDlg dialog;
    dialog.CopyTableIn(*TextList);
    pressWhenShown(dialog.CancelButton);
    EXPECT_FALSE(dialog.EditModules());
    EXPECT_TRUE(TextList->isEmpty());

    dialog.CopyTableIn(*TextList);
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.UseVariableWidthCheck->setChecked(true);
        dialog.VarSizeColEdit->setText("2");
        dialog.OkButton->click();
    });
    ASSERT_TRUE(dialog.EditModules());
    dialog.CopyTableOut(*TextList);
    // The header row counts here, so three module rows make 4. The grid's model below leaves it
    // out and reports 3.
    ASSERT_EQ(TextList->rowCount(), 4);
    EXPECT_EQ(TextList->cell(1, 1), ":#moduleprinting;:#DL2;");
    EXPECT_EQ(TextList->cell(1, 2), "Hier Inhalte einfügen");
    EXPECT_EQ(TextList->cell(1, 3), ":#labelend;");
    EXPECT_EQ(dialog.ModuleTextList->model()->rowCount(), 3);
    texttable::createTextTableGlobals();
}

TEST(ModuleEditorDlg, EnterKeepsTheTypedCellAndGoesDown) {
    texttable::createTextTableGlobals();
    TModuleEditorDlg dialog;
    dialog.CopyTableIn(*TextList);
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTableView* grid = dialog.ModuleTextList;
        ASSERT_TRUE(testsupport::showForTyping(grid));
        const testsupport::FailOnQtWarnings failOnWarnings;
        // Model row 1, column 0 is table cell (1, 2), the placeholder row. Enter moves on to row 2
        // and adds no row.
        ASSERT_TRUE(testsupport::typeIntoCell(grid, 1, 0, QStringLiteral("Typed")));
        EXPECT_EQ(grid->currentIndex().row(), 2);
        EXPECT_EQ(grid->model()->rowCount(), 3);
        dialog.OkButton->click();
    });
    ASSERT_TRUE(dialog.EditModules());
    dialog.CopyTableOut(*TextList);
    EXPECT_EQ(TextList->cell(1, 2), "Typed");
    texttable::createTextTableGlobals();
}

TEST(CharOverviewDlg, TrueTypeGridAndDoubleClicks) {
    TCharOverviewDlg dialog;
    dialog.FontName = "DejaVu Sans";
    dialog.TrueTypeFont = 1;
    dialog.Prepare();
    EXPECT_EQ(dialog.CharDrawGrid->model()->rowCount(), 7279);
    EXPECT_EQ(dialog.CharDrawGrid->model()->columnCount(), 9);
    dialog.CharDrawGridDblClick(1, 3); // code 32 + 28
    // The last row has a code in column 0 alone, so this click hits an empty cell and adds
    // nothing.
    dialog.CharDrawGridDblClick(8, 7278);
    // 0xD800 - 32 is 55264, which gives row 6140 and column 4; the grid shows the cell but it
    // yields no text.
    const int surrogateRow = (0xD800 - 32) / 9, surrogateColumn = (0xD800 - 32) % 9;
    dialog.CharDrawGridDblClick(surrogateColumn, surrogateRow);
    EXPECT_EQ(dialog.SelectedTextEdit->text(), "<");

    dialog.SelectedText = "kept";
    pressWhenShown(dialog.findChildren<QPushButton*>().back()); // Cancel
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.SelectedText, "kept");
}

} // namespace
