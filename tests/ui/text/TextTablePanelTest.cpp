/*
 * Drives the text table panel, its view model and its dialogs against the global TextList, and
 * checks the table after each command. The table counts a heading row and column as 0, so its
 * cells start at 1, while the view counts from 0: view row 3, column 1 is table cell (2, 4).
 * Messages and file choosers are answered by a scripted prompt service, whose answers must be
 * queued before the command that asks. Modal dialogs are answered by a timer that is started
 * before the call which opens them.
 */
#include "ui/text/TextTablePanel.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <cerrno>

#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "platform/DurableFiles.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "support/GridTyping.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "texttable/dialogs/ConvertTextDialog.h"
#include "texttable/Globals.h"
#include "texttable/dialogs/SysVarConfigDlg.h"
#include "texttable/TextTable.h"
#include "ui/text/TextTableDialogs.h"

namespace {

class TextTablePanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The globals come first, because the table is filled and the panel built on top of them.
        model::createModelGlobals();
        texttable::createTextTableGlobals();
        render::createEngineState();
        auto scripted = std::make_unique<platform::ScriptedPromptService>();
        // The service itself is handed over in the next call, so this plain pointer is valid only
        // until TearDown() puts the former service back.
        scripted_ = scripted.get();
        previous_ = platform::setPromptService(std::move(scripted));
        // Columns, then rows, both including the heading: four by seven leaves three by six cells.
        TextList->setSize(4, 7);
        // Each cell names its own place, so a moved row or column can be recognised: column 2, row
        // 3 holds "b3".
        for (int32_t r = 1; r < 7; ++r)
            for (int32_t c = 1; c < 4; ++c)
                TextList->setCell(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c - 1)).arg(r));
        panel = std::make_unique<ui::TextTablePanel>();
        panel->model().reload();
    }
    void TearDown() override {
        // The panel goes first, while the table its model reads still exists.
        panel.reset();
        platform::setPromptService(std::move(previous_));
        render::destroyEngineState();
        model::destroyModelGlobals();
    }
    platform::ScriptedPromptService& prompts() {
        return *scripted_;
    }
    platform::ScriptedPromptService* scripted_ = nullptr; // the service the test installed
    void setCurrent(int32_t column, int32_t row) {
        // The table holds the current cell that the commands work on; the view is only brought
        // into line with it.
        TextList->setCurrentCell(column, row);
        panel->syncCurrentToView();
    }

    std::unique_ptr<ui::TextTablePanel> panel;
    std::unique_ptr<platform::PromptService> previous_;
};

TEST_F(TextTablePanelTest, ModelReadsTheTableOnDemand) {
    ui::TextTableModel& m = panel->model();
    EXPECT_EQ(m.rowCount(), 6);
    EXPECT_EQ(m.columnCount(), 3);
    // The index is row 1, column 2 of the view, which is column 3, row 2 of the table.
    EXPECT_EQ(m.data(m.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("c2"));
    EXPECT_TRUE(m.setData(m.index(0, 0), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("x"));
    // Written past the model and read without a reload, so data() has to ask the table each time.
    // The cell keeps its code; only the display is a text in the chosen language.
    TextList->setCell(1, 2, QStringLiteral(":%cutlabel"));
    EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), GetLanguageText(51075)); // "Messer auslösen"
}

TEST_F(TextTablePanelTest, CommandsChangeTheTableAndAreRefusedWhileBusy) {
    setCurrent(2, 3);
    // While this is set, the commands leave the table alone. It is global, so it has to be cleared
    // again.
    OutputBusy = 1;
    panel->insertRow();
    panel->deleteColumn();
    EXPECT_EQ(TextList->rowCount(), 7);
    EXPECT_EQ(TextList->columnCount(), 4);
    OutputBusy = 0;
    panel->insertRow();
    EXPECT_EQ(TextList->rowCount(), 8);
    // The new row takes the place of the current row 3, and the old one moves down.
    EXPECT_EQ(TextList->cell(1, 3), QString());
    panel->deleteColumn();
    EXPECT_EQ(TextList->columnCount(), 3);
    // One less than the table's count, which includes the heading column.
    EXPECT_EQ(panel->model().columnCount(), 2);
    panel->deleteAll();
    // The heading row and a single row for new text remain.
    EXPECT_EQ(TextList->rowCount(), 2);
    // The name of the loaded file goes with the contents.
    EXPECT_EQ(panel->nameEdit()->text(), QStringLiteral(" ---------- "));
}

struct TypedTableCell {
    const char* name;
    int row; // of the view (table row - 1)
    int rows;    // the view's rows after Enter
    int nextRow; // the view's current row after Enter
};

class TextTablePanelTypingTest : public TextTablePanelTest,
                                 public ::testing::WithParamInterface<TypedTableCell> {};

TEST_P(TextTablePanelTypingTest, EnterKeepsTheTypedCellAndGoesDown) {
    const TypedTableCell& c = GetParam();
    QTableView* view = panel->view();
    // The view has to be on screen before a cell can be typed into.
    ASSERT_TRUE(testsupport::showForTyping(view));
    const testsupport::FailOnQtWarnings failOnWarnings;
    ASSERT_TRUE(testsupport::typeIntoCell(view, c.row, 1, QStringLiteral("typed")));
    // View column 1 is table column 2, and the table row is one more than the view row.
    EXPECT_EQ(TextList->cell(2, c.row + 1), QStringLiteral("typed"));
    EXPECT_EQ(panel->model().rowCount(), c.rows);
    EXPECT_EQ(view->currentIndex().row(), c.nextRow);
}

// In the middle, Enter moves from row 2 to row 3 and the six rows stay. In the last row, 5, there
// is nothing below, so a seventh row is added and becomes current as row 6.
INSTANTIATE_TEST_SUITE_P(Rows, TextTablePanelTypingTest,
                         ::testing::Values(TypedTableCell{"Middle", 2, 6, 3}, TypedTableCell{"Last", 5, 7, 6}),
                         [](const ::testing::TestParamInfo<TypedTableCell>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextTablePanelTest, ACellStillOpenIsKeptByTheInsertRowCommand) {
    QTableView* view = panel->view();
    ASSERT_TRUE(testsupport::showForTyping(view));
    const testsupport::FailOnQtWarnings failOnWarnings;
    // Qt::Key_unknown in place of Enter leaves the cell editor open.
    ASSERT_TRUE(testsupport::typeIntoCell(view, 2, 1, QStringLiteral("typed"), Qt::Key_unknown));
    // The open text must be taken over before the row goes in: it lands in table row 3 and is then
    // pushed down to 4. The other way round it would end up in the new row.
    panel->findChild<QAction*>(QStringLiteral("TBInsertRowButton"))->trigger();
    EXPECT_EQ(TextList->rowCount(), 8);
    EXPECT_EQ(TextList->cell(2, 3), QString());
    EXPECT_EQ(TextList->cell(2, 4), QStringLiteral("typed"));
}

TEST_F(TextTablePanelTest, RowHeaderClicksMarkAndShiftMarksARange) {
    panel->rowHeaderClicked(3, false);
    // True stands for a click with Shift: it marks from the last clicked row, 3, to this one.
    panel->rowHeaderClicked(5, true);
    for (int32_t r = 1; r < 7; ++r)
        EXPECT_EQ(TextList->isRowMarked(r), r >= 3 && r <= 5) << r;
    // A plain click turns the mark of its row over, so the marked row 4 loses it and its
    // neighbours keep theirs.
    panel->rowHeaderClicked(4, false);
    EXPECT_FALSE(TextList->isRowMarked(4));
    // The arguments are column and row of the table; row 3 is still marked.
    EXPECT_EQ(panel->model().cellColour(1, 3), QColor(166, 202, 240));
    panel->deselectAll();
    EXPECT_EQ(CountMarkedTextRows(), 0);
}

TEST_F(TextTablePanelTest, DraggingDownTheRowHeadersMarksEachRow) {
    QTableView* view = panel->findChild<QTableView*>();
    ASSERT_TRUE(view);
    // The header needs a real size and must be shown, as the mouse positions below are worked out
    // from its sections.
    panel->resize(600, 500);
    panel->show();
    // A header view gets its mouse events on its viewport, so they are sent there.
    QWidget* header = view->verticalHeader()->viewport();
    // Turns a table row into a point three pixels below the top edge of its section; table row 2
    // is section 1.
    auto at = [&](int32_t row) {
        return QPointF(header->width() / 2.0, view->verticalHeader()->sectionViewportPosition(row - 1) + 3.0);
    };
    // For a move, the button argument is none and the held button stands in the buttons argument,
    // as Qt reports it.
    auto send = [&](QEvent::Type type, int32_t row, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at(row), header->mapToGlobal(at(row)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(header, &e);
    };
    send(QEvent::MouseButtonPress, 2, Qt::LeftButton, Qt::LeftButton);
    for (const int32_t row : {3, 4})
        send(QEvent::MouseMove, row, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, 4, Qt::LeftButton, Qt::NoButton);
    // After the release a move must mark nothing, so row 5 stays unmarked.
    send(QEvent::MouseMove, 5, Qt::NoButton, Qt::NoButton);
    for (int32_t r = 1; r < 7; ++r)
        EXPECT_EQ(TextList->isRowMarked(r), r >= 2 && r <= 4) << r;
    // The current row follows the drag to its last row.
    EXPECT_EQ(TextList->currentRow(), 4);
}

TEST_F(TextTablePanelTest, HidingThePanelEndsADrag) {
    panel->show();
    // A click on a row header starts a drag, and no release follows here.
    panel->rowHeaderClicked(2, false);
    // The button goes up while the panel is hidden; the next move with a button down marks nothing.
    panel->hide();
    panel->show();
    // The drag ended with hiding, so row 3 stays unmarked.
    panel->rowHeaderDragged(3);
    // The start of the range is forgotten as well: Shift marks row 5 alone, not rows 2 to 5.
    panel->rowHeaderClicked(5, true);
    for (int32_t r = 1; r < 7; ++r)
        EXPECT_EQ(TextList->isRowMarked(r), r == 2 || r == 5) << r;
}

TEST_F(TextTablePanelTest, LayoutOrderWithoutAVariableTextOnlySaysSo) {
    auto* button = panel->findChild<QAction*>(QStringLiteral("TBLayoutOrderButton"));
    ASSERT_TRUE(button);
    button->trigger();
    ASSERT_EQ(prompts().messageCount(), 1);
    EXPECT_EQ(prompts().asked().back().caption, GetLanguageText(27718));
    // The command stops at the message and leaves the table as it was.
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("a1"));
}

TEST_F(TextTablePanelTest, HeaderClickHighlightsAndNxCopies) {
    // Column 2 serves as the number of copies. Row 1 with 3 gains two copies, row 2 with 0 is
    // removed, and rows whose cell is no number stay single: 7 + 2 - 1 = 8 rows.
    TextList->setCell(2, 1, QStringLiteral("3"));
    TextList->setCell(2, 2, QStringLiteral("0"));
    panel->columnHeaderClicked(2);
    EXPECT_EQ(panel->model().cellColour(2, 4), QColor(192, 192, 192));
    panel->createCopies();
    EXPECT_EQ(TextList->rowCount(), 8); // two copies in, one row out
    EXPECT_EQ(TextList->cell(1, 3), QStringLiteral("a1"));
    // "a1" now fills rows 1 to 3, and "a2" is gone, so "a3" follows directly.
    EXPECT_EQ(TextList->cell(1, 4), QStringLiteral("a3"));
    // A second click on the same heading takes the highlight away; -1 means no column.
    panel->columnHeaderClicked(2);
    EXPECT_EQ(panel->model().highlightColumn, -1);
}

TEST_F(TextTablePanelTest, SearchBarFindsWholeCellsAndReportsAMiss) {
    setCurrent(1, 1);
    // Upper case on purpose: the search ignores case and finds "b4".
    panel->searchEdit()->setText(QStringLiteral("B4"));
    panel->searchForward();
    EXPECT_EQ(panel->view()->currentIndex(), panel->model().index(3, 1));
    // Part of many cells but equal to none, so it counts as not found and the current cell does
    // not move.
    panel->searchEdit()->setText(QStringLiteral("b"));
    panel->searchForward();
    EXPECT_EQ(prompts().lastMessage(), GetLanguageText(51077)); // "Eintrag nicht gefunden!"
    EXPECT_EQ(panel->view()->currentIndex(), panel->model().index(3, 1));
}

TEST_F(TextTablePanelTest, ExportWritesUtf16WithBomAndRawOrDisplayValues) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("tabexport"));
    // Two columns and one row besides the headings, so the file has a single line.
    TextList->setSize(3, 2);
    TextList->setCell(1, 1, QStringLiteral("x"));
    TextList->setCell(2, 1, QStringLiteral(":%cutlabel"));
    // The 1 is the chosen file filter; with it the raw ":%cutlabel" is written rather than its
    // display text.
    prompts().answerFile(folder + QStringLiteral("/t.txt"), 1);
    panel->exportText();
    QFile f(folder + QStringLiteral("/t.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // FF FE marks UTF-16 with the low byte first.
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
    // The mark's two bytes are skipped, and the rest is counted in units of two bytes.
    EXPECT_EQ(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2),
        QStringLiteral("x | :%cutlabel\r\n"));
}

TEST_F(TextTablePanelTest, ExportFailingHalfWayKeepsTheOldFileAndSaysSo) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("tabexport"));
    const QByteArray old("the earlier export, whole");
    const QString path = testsupport::writeTestFile(folder, QStringLiteral("t.txt"), old);
    // A row takes at least 40 bytes in UTF-16, so 599 rows come to more than 23,000 bytes and run
    // into the limit of 4096 part way.
    TextList->setSize(3, 600);
    for (int32_t r = 1; r < 600; ++r)
        TextList->setCell(1, r, QStringLiteral("row %1 with some text").arg(r));
    prompts().answerFile(path, 1);
    {
        // The braces end the limit before the checks begin.
        const testsupport::FileSizeLimit limit(4096);
        panel->exportText();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    // Hidden files are listed too, because the export writes to a hidden file first and must not
    // leave it behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"t.txt"});
    // Builds the message expected for a write that ended with "file too large", using the same
    // text function as the program.
    platform::FileWriteResult full;
    full.failed = platform::FileWriteResult::Step::Write;
    full.error = EFBIG;
    const QString said = [&] {
        const testsupport::FileSizeLimit limit(4096); // the reason says the limit
        return language::withFileWriteReason(GetLanguageText(41722) + QStringLiteral("\n") + path, full);
    }();
    EXPECT_EQ(prompts().lastMessage(), said);

    // A clean-up tool removes the hidden file while it is written: the old file stays, and why is said.
    prompts().answerFile(path, 1);
    // The hook runs when the hidden file is written but has not yet got its final name. It is
    // global, so it is cleared right after the export.
    platform::setBeforeNamingHook([](const QString& hidden) { QFile::remove(hidden); });
    panel->exportText();
    platform::setBeforeNamingHook({});
    f.seek(0);
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"t.txt"});
    EXPECT_TRUE(prompts().lastMessage().endsWith(GetLanguageText(language::kTextRemovedWhileWritten)))
        << prompts().lastMessage().toStdString();
}

TEST_F(TextTablePanelTest, DialogsReplaceAndCleanUp) {
    TextList->setCell(1, 1, QStringLiteral("  a | b  "));
    ui::CleanUpSeparatorDialog clean;
    clean.separatorEdit()->setText(QStringLiteral(" | "));
    clean.cleanUp();
    // The separator is taken out and the blanks at both ends are trimmed, which leaves the two
    // letters side by side.
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("ab"));

    ui::SearchReplaceDialog replace;
    replace.searchEdit()->setText(QStringLiteral("A"));
    replace.replaceEdit()->setText(QStringLiteral("z"));
    replace.replaceAll();
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("ab")); // matches, but not in exact case
    replace.searchEdit()->setText(QStringLiteral("a"));
    replace.replaceAll();
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("zb"));
    EXPECT_EQ(prompts().lastMessage(), GetLanguageText(52367));
}

} // namespace

namespace {

TEST_F(TextTablePanelTest, LoadTextChoosesTheLoaderByExtensionAndWritesOnOk) {
    const QString folder = testsupport::makeTempFolder();
    // A text file in a folder whose name holds "xls" is still read as text.
    QDir().mkpath(folder + QStringLiteral("/xlsdata"));
    const QString path = folder + QStringLiteral("/xlsdata/names.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Anna | 1\r\nBernd | 2\r\n");
    f.close();
    prompts().answerFile(path);
    panel->loadText();
    TConvertTextDialog& dialog = ConvertTextDialog();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(panel->nameEdit()->text(), QStringLiteral("names.txt"));
    // The line break at the end of the file adds no third, empty line.
    EXPECT_EQ(texttable::convertText().ImportLines.size(), 2);
    // The loaded lines replace the old table, so two rows remain instead of being added to the
    // six.
    dialog.DeleteTextListRadioButton->setChecked(true);
    dialog.OKButtonClick();
    // Each line was split at the separator, so the name alone stands in column 1.
    EXPECT_EQ(TextList->cell(1, 2), QStringLiteral("Bernd"));
    EXPECT_EQ(panel->model().rowCount(), 2);

    QGuiApplication::clipboard()->setText(QStringLiteral("x | y"));
    panel->importClipboard();
    EXPECT_EQ(panel->nameEdit()->text(), QStringLiteral("Zwischenablage"));
    // The new text replaces the lines of the file read before.
    EXPECT_EQ(texttable::convertText().ImportLines, QStringList{QStringLiteral("x | y")});
    // The dialog is shared and outlives this test, so it is closed here.
    dialog.close();
}

} // namespace

namespace {

// Sets the system-variable editor's row to a counter 1 to end and presses OK.
void answerCounterLater(const char* end, const char* copies) {
    // Must be called before systemVariable(), which does not return until the editor is closed;
    // the timer fires inside its modal loop. The texts are captured as plain pointers, so callers
    // pass literals.
    QTimer::singleShot(0, [end, copies] {
        TSysVarConfigDlg& editor = SysVarConfigDlg();
        // Removes the variables already in the editor, so that the result consists of the new
        // counter alone.
        editor.DeleteAllButton->click();
        editor.SystemVarListBox->setCurrentRow(texttable::svCounter);
        editor.EndValueEdit->setText(QString::fromUtf8(end));
        editor.NoOfCopiesEdit->setText(QString::fromUtf8(copies));
        editor.AddToSystemVarButtonClick();
        editor.OkButton->click();
    });
}

} // namespace

TEST_F(TextTablePanelTest, SystemVariableWritesTheVariableAndItsRun) {
    setCurrent(2, 2);
    // A counter from 1 to 3 with one copy each needs three rows.
    answerCounterLater("3", "1");
    panel->systemVariable();
    // The definition stands in the current row 2, with the length of its run behind the counter.
    // Rows 3 and 4 refer back to row 2 by number, and row 5 is outside the run.
    EXPECT_EQ(TextList->cell(2, 2), QStringLiteral("@#CNT0_1_3_1#@@#FN3#@"));
    EXPECT_EQ(TextList->cell(2, 3), QStringLiteral("@#AT2#@"));
    EXPECT_EQ(TextList->cell(2, 4), QStringLiteral("@#AT2#@"));
    EXPECT_EQ(TextList->cell(2, 5), QStringLiteral("b5"));

    // From a reference cell the definition is edited; a shorter run leaves no stale references.
    setCurrent(2, 4);
    // Queued ahead of the answer below, so it sees the variables before that one deletes them. The
    // run length is not among them, as it is no variable of its own.
    QTimer::singleShot(0, [] {
        EXPECT_EQ(SysVarConfigDlg().logic().tokens(), QStringList{QStringLiteral("@#CNT0_1_3_1#@")});
    });
    answerCounterLater("2", "1");
    panel->systemVariable();
    // The current cell has moved from the reference in row 4 to the definition.
    EXPECT_EQ(TextList->currentRow(), 2);
    EXPECT_EQ(TextList->cell(2, 2), QStringLiteral("@#CNT0_1_2_1#@@#FN2#@"));
    EXPECT_EQ(TextList->cell(2, 3), QStringLiteral("@#AT2#@"));
    // The run is now only rows 2 and 3, so the old reference in row 4 is emptied.
    EXPECT_EQ(TextList->cell(2, 4), QString());

    // Cancel writes nothing.
    setCurrent(3, 6);
    QTimer::singleShot(0, [] { SysVarConfigDlg().CancelButton->click(); });
    panel->systemVariable();
    EXPECT_EQ(TextList->cell(3, 6), QStringLiteral("c6"));
}
