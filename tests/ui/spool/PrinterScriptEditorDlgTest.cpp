// The printer-script editor as the menu "Automatisierung" opens it, over the
// shipped command catalogue: the tree, the panels and the line "<<< Befehl
// übernehmen" puts at the caret's line.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>

#include "language/LanguageText.h"
#include "language/ShippedCaptions.h"
#include "settings/ProgramOption.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/options/LanguagePropertyDialog.h"
#include "ui/spool/PrinterScriptEditorDlg.h"
#include "ui/spool/PrinterScriptPages.h"

namespace {

using ui::TPrinterScriptEditorDlg;

// Drives the script editor through its menu action and compares the script text that its insert
// button leaves in the memo. A test opens the window, picks a command by section and name, fills
// the panel that this selection brings up, and clicks the button. The window is reached through a
// global pointer that stays null until the first opening. The helpers translate catalogue names
// through shippedCaption, so they work in the language that is set, while tests that compare
// German window texts set German before opening.
class PrinterScriptEditorDlgTest : public uitest::ProgramWindowFixture {
  protected:
    // The global is read after the trigger: a pointer fetched before the first opening would be
    // null.
    TPrinterScriptEditorDlg* open() {
        window->TBXItem9->trigger();
        return ui::PrinterScriptEditorDlg;
    }
    // Looks for the command inside the named section only, so a command of the same name elsewhere
    // is not taken. Making the item current is what brings up its panel. A name that is not found
    // is recorded as a failure without ending the test, which then runs on with the former
    // selection.
    static void select(TPrinterScriptEditorDlg* dlg, const QString& section, const QString& command) {
        QTreeWidgetItem* root = dlg->CMDTree->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            // The tree shows the catalogue's names in the chosen language.
            if (root->child(i)->text(0) != language::shippedCaption(section)) continue;
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                if (root->child(i)->child(j)->text(0) == language::shippedCaption(command)) {
                    dlg->CMDTree->setCurrentItem(root->child(i)->child(j));
                    return;
                }
        }
        ADD_FAILURE() << "no command " << command.toStdString();
    }
    // Lines count from 0, so 1 in "A\nB\nC" is B. The caret lands at the start of that line.
    static void caretToLine(QPlainTextEdit* memo, int line) {
        memo->setTextCursor(QTextCursor(memo->document()->findBlockByNumber(line)));
    }
    // The grid shows the catalogue's titles in the chosen language.
    static int gridRow(QTableWidget* grid, const QString& title) {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0)->text() == language::shippedCaption(title)) return row;
        // -1 stands for a title the grid lacks. QTableWidget returns a null item for such a row,
        // which is why tests check the result with ASSERT_GE before they open a pop-up on it.
        return -1;
    }
};

TEST_F(PrinterScriptEditorDlgTest, TheMenuShowsTheEditorWithoutBlockingAndEachShowingRebuildsTheTree) {
    // The window's design texts are the German ones.
    ProgramOptions->Language = language::kGerman;
    // Has to come before the opening, since the tree takes its names in the language set at the
    // showing.
    ApplyLanguage();
    ASSERT_TRUE(window->TBXItem9);
    EXPECT_TRUE(window->AutomationMenu->actions().contains(window->TBXItem9));
    EXPECT_EQ(window->TBXItem9->text(), GetLanguageText(51122)); // "KT2 Skripteditor"
    EXPECT_EQ(ui::PrinterScriptEditorDlg, nullptr) << "made at its first opening, not at the start";
    ui::ensurePrinterScriptEditor(window.get()); // as the first opening makes it, to watch its showing
    ASSERT_TRUE(ui::PrinterScriptEditorDlg);
    // Gets one number per showing: the count of sections the tree holds at the moment the hook
    // runs. The hook is added before open(), otherwise the first showing would go unrecorded.
    std::vector<int> treeAtHook;
    ui::PrinterScriptEditorDlg->showHooks.push_back(
        [&] { treeAtHook.push_back(ui::PrinterScriptEditorDlg->CMDTree->topLevelItem(0)->childCount()); });

    TPrinterScriptEditorDlg* dlg = open();
    ASSERT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Editor - Druckersprache"));
    EXPECT_EQ(dlg->pageTabs()->tabText(0), QStringLiteral("Editor"));
    ASSERT_EQ(dlg->CMDTree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = dlg->CMDTree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("KT2-Befehle"));
    ASSERT_EQ(root->childCount(), 5);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Etikettenformat"));
    EXPECT_EQ(root->child(0)->child(0)->text(0), QStringLiteral("Etikettenhöhe"));
    EXPECT_EQ(treeAtHook, std::vector<int>{5}) << "the hooks run after the tree is built";
    EXPECT_EQ(dlg->FontSet_ComboBox->currentIndex(), 0);
    EXPECT_EQ(dlg->CType_ComboBox->currentIndex(), 0);

    // Sets up both sides of the reopening check: the memo text must survive the closing, the
    // selected command and its number panel must not.
    dlg->PrintDataMemo->setPlainText(QStringLiteral("FBC---r1-------\n"));
    select(dlg, QStringLiteral("Drucksteuerung"), QStringLiteral("Vorschub"));
    dlg->Button1->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(dlg->catalogue().sections().empty()) << "Schließen releases the catalogue";
    open();
    EXPECT_EQ(dlg->PrintDataMemo->toPlainText(), QStringLiteral("FBC---r1-------\n"))
        << "the memo keeps its text";
    EXPECT_EQ(dlg->CMDTree->topLevelItem(0)->childCount(), 5);
    EXPECT_FALSE(dlg->NumberPanel->isVisibleTo(dlg)) << "a new showing starts without a selection";
    // One entry for each of the two showings. A second entry of 10 would mean that the sections
    // were added to the old ones instead of replacing them.
    EXPECT_EQ(treeAtHook, (std::vector<int>{5, 5}));
}

TEST_F(PrinterScriptEditorDlgTest, TheWindowCarriesAllFourPagesAndAShowingFillsTheDemoList) {
    // The window's design texts are the German ones.
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    TPrinterScriptEditorDlg* dlg = open();
    QStringList tabs;
    for (int i = 0; i < dlg->pageTabs()->count(); ++i)
        tabs << dlg->pageTabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Editor"), QStringLiteral(u"Befehlssätze"),
                                 QStringLiteral("Job erstellen"), QStringLiteral("Tools")}));
    // Found by object name because the box belongs to a page inside the tabs, not to the window's
    // own members used elsewhere here.
    auto* demos = dlg->findChild<QComboBox*>(QStringLiteral("Demo_Set_ComboBox"));
    ASSERT_TRUE(demos);
    EXPECT_EQ(demos->count(), 2) << "the shipped demo catalogue, read at the showing";

    // The memo's line buttons act on the script beside the pages.
    dlg->PrintDataMemo->setPlainText(QStringLiteral("A\nB\n"));
    // The caret stands on B, so moving up swaps it with A. The empty line after the last break
    // stays where it is.
    caretToLine(dlg->PrintDataMemo, 1);
    auto* buttons = dlg->findChild<ui::PrinterScriptLineButtons*>();
    ASSERT_TRUE(buttons);
    ui::moveCaretLineUp(*dlg->PrintDataMemo);
    EXPECT_EQ(dlg->PrintDataMemo->toPlainText(), QStringLiteral("B\nA\n"));
}

TEST_F(PrinterScriptEditorDlgTest, ADeviceCommandGoesInAtTheCaretsLineOrIsRefused) {
    TPrinterScriptEditorDlg* dlg = open();
    select(dlg, QStringLiteral("Drucksteuerung"), QStringLiteral("Vorschub"));
    // The selected command decides the panel: a command with a single number shows NumberPanel and
    // leaves FieldsPanel hidden.
    ASSERT_TRUE(dlg->NumberPanel->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->FieldsPanel->isVisibleTo(dlg));
    EXPECT_EQ(dlg->NumberTitleLabel->text(), language::shippedCaption(QStringLiteral("Vorschub")) + u':');
    EXPECT_EQ(dlg->Number_Edit->text(), QStringLiteral("1"));

    dlg->PrintDataMemo->setPlainText(QStringLiteral("A\nB\nC"));
    caretToLine(dlg->PrintDataMemo, 1);
    // The number is padded to three digits, so 5 becomes r005 and 12 becomes r012. Each new line
    // goes in above the caret's line and the caret stays on B, which is why two clicks in a row
    // leave their lines in the order of the clicks.
    dlg->Number_Edit->setText(QStringLiteral("5"));
    dlg->CopyCMDToScriptMemoButton->click();
    dlg->Number_Edit->setText(QStringLiteral("12"));
    dlg->CopyCMDToScriptMemoButton->click();
    EXPECT_EQ(dlg->PrintDataMemo->toPlainText(), QStringLiteral("A\nFF----r005-----\nFF----r012-----\nB\nC"));
    EXPECT_EQ(dlg->PrintDataMemo->textCursor().block().text(), QStringLiteral("B"));

    // Four digits do not fit the three places of NNN. The click gives a message and leaves the
    // memo as it was; a count of exactly 1 also shows that the two earlier inserts raised none.
    dlg->Number_Edit->setText(QStringLiteral("1234"));
    dlg->CopyCMDToScriptMemoButton->click();
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked().back().text,
              GetLanguageText(labels::kTextValueTooWide).arg(QStringLiteral("NNN")));
    EXPECT_EQ(prompts->asked().back().caption, GetLanguageText(labels::kTextScriptErrorCaption));
    EXPECT_EQ(dlg->PrintDataMemo->toPlainText(), QStringLiteral("A\nFF----r005-----\nFF----r012-----\nB\nC"));

    // A port function: its first code character at the chosen port.
    select(dlg, QStringLiteral("Ein- und Ausgänge"), QStringLiteral("Portfunktion"));
    ASSERT_TRUE(dlg->PortPanel->isVisibleTo(dlg));
    // Index 2 is the third port, so the function's character comes third after the r: two dashes,
    // then 1.
    dlg->PortNo_ComboBox->setCurrentIndex(2);
    dlg->PortFunction_ComboBox->setCurrentIndex(0);
    caretToLine(dlg->PrintDataMemo, 0);
    dlg->CopyCMDToScriptMemoButton->click();
    EXPECT_EQ(dlg->PrintDataMemo->document()->firstBlock().text(), QStringLiteral("FCMDC-r--1-----"));
}

TEST_F(PrinterScriptEditorDlgTest, TheTextFieldLayoutTakesItsCellsFromThePopUpLists) {
    TPrinterScriptEditorDlg* dlg = open();
    select(dlg, QStringLiteral("Textfelder"), QStringLiteral("Textfeld anlegen"));
    ASSERT_TRUE(dlg->FontPanel->isVisibleTo(dlg));
    EXPECT_EQ(dlg->FontType_ComboBox->currentIndex(), 0);
    EXPECT_EQ(dlg->Index_Edit->text(), QStringLiteral("1"));
    QTableWidget* grid = dlg->Option_Edit_Grid;
    const int rotation = gridRow(grid, QStringLiteral("Drehung"));
    const int phantom = gridRow(grid, QStringLiteral("Phantomdruck"));
    const int point = gridRow(grid, QStringLiteral("Bezugspunkt"));
    ASSERT_GE(rotation, 0);
    ASSERT_GE(phantom, 0);
    ASSERT_GE(point, 0);

    // A pop-up works on one grid row: opening it selects the item matching the cell, and choosing
    // an item writes the cell and hides the pop-up. The cell takes the bare value, so the rotation
    // cell reads 180 although the list shows its angles with a degree sign.
    dlg->openOptionPopup(grid, rotation);
    EXPECT_TRUE(dlg->OptionPopup->isVisible());
    EXPECT_EQ(dlg->PopupList->currentRow(), 0) << "the list shows the cell's item";
    EXPECT_EQ(dlg->PopupList->item(3)->text(), QStringLiteral("270°"));
    dlg->chooseOptionPopupItem(2);
    EXPECT_FALSE(dlg->OptionPopup->isVisible());
    EXPECT_EQ(grid->item(rotation, 1)->text(), QStringLiteral("180"));
    dlg->openOptionPopup(grid, phantom);
    dlg->chooseOptionPopupItem(0);
    EXPECT_EQ(grid->item(phantom, 1)->text(), language::shippedCaption(QStringLiteral("ja")));
    // This row opens a panel of buttons instead of the list; the button RefPoint_3 writes 3 into
    // the cell.
    dlg->openOptionPopup(grid, point);
    EXPECT_TRUE(dlg->RefPointPanel->isVisible());
    dlg->RefPointPanel->findChild<QToolButton*>(QStringLiteral("RefPoint_3"))->click();
    EXPECT_EQ(grid->item(point, 1)->text(), QStringLiteral("3"));
    dlg->FontType_ComboBox->setCurrentIndex(2);
    dlg->Index_Edit->setText(QStringLiteral("4"));

    dlg->CopyCMDToScriptMemoButton->click();
    // The index 4 ends up in the brackets. The line goes in above the empty memo's only line,
    // hence the break at the end.
    EXPECT_EQ(dlg->PrintDataMemo->toPlainText(), QStringLiteral("AM[4]1000;1000;1;3;2;0;300;240;24;3\n"));

    // Saves a picture of the window only when the variable names a path; the result of saving is
    // not checked, so it cannot fail the test.
    if (qEnvironmentVariableIsSet("QV_SCRIPT_EDITOR_SHOT"))
        dlg->grab().save(qEnvironmentVariable("QV_SCRIPT_EDITOR_SHOT"));
}

TEST_F(PrinterScriptEditorDlgTest, CounterAssignmentAndChain) {
    TPrinterScriptEditorDlg* dlg = open();
    select(dlg, QStringLiteral("Textfelder"), QStringLiteral("Zähler"));
    ASSERT_TRUE(dlg->CounterPanel->isVisibleTo(dlg));
    QTableWidget* grid = dlg->COption_Edit_Grid;
    const int mode = gridRow(grid, QStringLiteral("Modus"));
    ASSERT_GE(mode, 0);
    dlg->openOptionPopup(grid, mode);
    // Item 6 of the list arrives as the second number in CN(0;6;1;1;1).
    dlg->chooseOptionPopupItem(6);
    dlg->CopyCMDToScriptMemoButton->click();
    EXPECT_EQ(grid->item(gridRow(grid, QStringLiteral("Präfixart")), 1)->text(), QStringLiteral("1"));
    // Entering a prefix changes the line in two places: the last number goes from 1 to 2, and the
    // text with its semicolon follows the closing bracket.
    grid->item(gridRow(grid, QStringLiteral("Präfix")), 1)->setText(QStringLiteral("NR"));
    dlg->CopyCMDToScriptMemoButton->click();
    EXPECT_EQ(dlg->PrintDataMemo->toPlainText(),
              QStringLiteral("BM[1]=CN(0;6;1;1;1)\nBM[1]=CN(0;6;1;1;2)NR;\n"));

    dlg->PrintDataMemo->clear();
    select(dlg, QStringLiteral("Feldzuordnung"), QStringLiteral("Feldname"));
    ASSERT_TRUE(dlg->FieldsPanel->isVisibleTo(dlg));
    EXPECT_EQ(dlg->Option1_Edit->text(), QStringLiteral("1"));
    // A column must be a number: x brings one message and no line. Correcting it to 2 is enough
    // for the next click to insert, with the column in the brackets and the name in quotes.
    dlg->Option1_Edit->setText(QStringLiteral("x"));
    dlg->Option2_Edit->setText(QStringLiteral("Preis"));
    dlg->CopyCMDToScriptMemoButton->click();
    EXPECT_EQ(prompts->messageCount(), 1) << "a column that is no number";
    EXPECT_TRUE(dlg->PrintDataMemo->toPlainText().isEmpty());
    dlg->Option1_Edit->setText(QStringLiteral("2"));
    dlg->CopyCMDToScriptMemoButton->click();
    EXPECT_EQ(dlg->PrintDataMemo->toPlainText(), QStringLiteral("AC[2]NAME=\"Preis\"\n"));

    dlg->PrintDataMemo->clear();
    select(dlg, QStringLiteral("Textfelder"), QStringLiteral("Verkettung"));
    ASSERT_TRUE(dlg->ChainPanel->isVisibleTo(dlg));
    // Elements keep the order in which they are added. The variable one is written as its bare
    // number, the fixed one in quotes, and each ends with a semicolon: 1; and then "/";
    dlg->Add_ChainVarElement_Button->click();
    dlg->ChainFixText_Edit->setText(QStringLiteral("/"));
    dlg->Add_ChainFixElement_Button->click();
    dlg->CopyCMDToScriptMemoButton->click();
    EXPECT_EQ(dlg->PrintDataMemo->toPlainText(), QStringLiteral("BM[1]=SC(1;\"/\";)\n"));
}

TEST_F(PrinterScriptEditorDlgTest, AScriptMadeUnderEnglishIsByteEqualToOneMadeUnderGerman) {
    // Every command, each pop-up cell and list at its second item.
    const auto script = [this](int language) {
        // The language is applied before open(), so the tree and the lists are built in it for
        // this run.
        ProgramOptions->Language = language;
        ApplyLanguage();
        TPrinterScriptEditorDlg* dlg = open();
        // The memo keeps its text from one showing to the next; without clearing it, the second
        // run would also contain the first run's script.
        dlg->PrintDataMemo->clear();
        QTreeWidgetItem* root = dlg->CMDTree->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            for (int j = 0; j < root->child(i)->childCount(); ++j) {
                dlg->CMDTree->setCurrentItem(root->child(i)->child(j));
                for (QTableWidget* grid : {dlg->Option_Edit_Grid, dlg->COption_Edit_Grid}) {
                    // A grid hidden for the current command holds nothing that goes into its line,
                    // so it is passed over.
                    if (!grid->isVisibleTo(dlg)) continue;
                    for (int row = 0; row < grid->rowCount(); ++row) {
                        dlg->openOptionPopup(grid, row);
                        // A row without a list leaves PopupList hidden, and a list of one item has
                        // no second to choose. Such cells keep their starting value.
                        if (dlg->PopupList->isVisible() && dlg->PopupList->count() > 1)
                            dlg->chooseOptionPopupItem(1);
                    }
                }
                for (QComboBox* list : {dlg->FontType_ComboBox, dlg->Choice_ComboBox, dlg->TextBlock_ComboBox,
                                        dlg->PortFunction_ComboBox})
                    if (list->isVisibleTo(dlg) && list->count() > 1) list->setCurrentIndex(1);
                dlg->CopyCMDToScriptMemoButton->click();
            }
        dlg->close();
        // Reading after the close works because closing the window does not empty the memo.
        return dlg->PrintDataMemo->toPlainText().toUtf8();
    };
    const QByteArray german = script(language::kGerman);
    const QByteArray english = script(language::kEnglish);
    ProgramOptions->Language = language::kGerman;
    ApplyLanguage();
    // Equality alone would also hold for two empty scripts. The line count, and a counter line
    // whose chosen cells stand at 1, show that the loop really reached the commands and their
    // lists.
    EXPECT_EQ(german.count('\n'), 21);
    EXPECT_TRUE(german.contains("BM[1]=CN(1;1;1;1;1)")) << german.toStdString();
    EXPECT_EQ(english, german);
}

} // namespace
