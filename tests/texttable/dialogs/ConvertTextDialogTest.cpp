/*
 * Drives the text conversion dialog through its widgets and checks what reaches the target table.
 * The loaded text, the delimiter and the target pointer live in the shared object behind
 * convertText(), so each fixture resets that object before loading and then calls showLoaded() to
 * bring the dialog in line with it. One fixture starts from pasted clipboard text, the other from
 * a file read with a given column separator. OKButtonClick() then writes to the table or refuses.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "texttable/QStringPrinter.h"
#include "support/TestEnvironment.h"

#include "texttable/dialogs/ConvertTextDialog.h"
#include "model/TextGrid.h"

using namespace texttable;

namespace {

// The dialog over two loaded lines, aimed at a table holding one cell.
class ConvertTextDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target.setCell(1, 1, u"kept"_qs);
        // The logic object outlives a test, so a fresh one is assigned first; setting the target
        // or the delimiter before that would be undone by the assignment.
        ConvertTextLogic& logic = convertText();
        logic = ConvertTextLogic();
        logic.TargetGrid = &target;
        logic.PasteClipboard(u"a\tb\r\nc\td"_qs);
        logic.Delimiter = u"\t"_qs;
        dialog.showLoaded();
    }
    void TearDown() override {
        dialog.close();
        // The target grid dies with the fixture, so the shared logic must not keep pointing at it.
        convertText().TargetGrid = nullptr;
    }

    testsupport::ScriptedPrompts prompts;
    TextGrid target;
    TConvertTextDialog dialog;
};

TEST_F(ConvertTextDialogTest, ShowsTheTabDelimiterAndWritesOnOk) {
    EXPECT_EQ(dialog.LFDelimiterComboBox->currentIndex(), 1);
    EXPECT_FALSE(dialog.ZeilenTrennEdit->isEnabled());
    EXPECT_EQ(dialog.LastPosEdit->text(), u"2"_qs);
    // With this choice the loaded lines replace the old content: "kept" in cell (1, 1) becomes
    // "a", and three rows remain, the header and two lines.
    dialog.DeleteTextListRadioButton->setChecked(true);
    dialog.OKButtonClick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(target.cell(1, 1), u"a"_qs);
    EXPECT_EQ(target.cell(2, 2), u"d"_qs);
    EXPECT_EQ(target.rowCount(), 3);
}

TEST_F(ConvertTextDialogTest, WrapWidthBelowOneIsRefusedAndTheDialogStaysOpen) {
    dialog.UseLFCheckbox->setChecked(true);
    // Width 0 must be refused before anything is written, which is why the old cell and the row
    // count are checked as well as the message.
    dialog.LFPosEdit->setText(u"0"_qs);
    dialog.OKButtonClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(prompts->lastMessage().isEmpty());
    EXPECT_EQ(target.cell(1, 1), u"kept"_qs);
    EXPECT_EQ(target.rowCount(), 2);
}

TEST_F(ConvertTextDialogTest, ConditionsReportHowManyRowsWereImported) {
    dialog.ImportConditionRowCheckbox->setChecked(true);
    // Of the two lines only "c\td" meets the condition, hence 1 of 2. It lands in row 2, below the
    // row that the fixture filled.
    dialog.ImportConditionRowEdit->setText(u"c"_qs);
    dialog.OKButtonClick();
    EXPECT_EQ(prompts->lastMessage(), u"Es wurden 1 von 2 importiert!"_qs);
    EXPECT_EQ(target.cell(1, 2), u"c"_qs);
}

// A text file read with the program's column separator " | ", as the panel's import reads it.
class ConvertTextFileTest : public ::testing::Test {
  protected:
    void TearDown() override {
        dialog.close();
        convertText().TargetGrid = nullptr;
    }
    // Can be called repeatedly within a test, as it replaces the shared logic each time. A failing
    // ASSERT in here leaves this helper but not the calling test.
    void load(const QByteArray& content) {
        const QString file = testsupport::makeTempFolder(u"import"_qs) + u"/data.txt"_qs;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the buffered bytes, so loadFile() finds the whole content.
        f.close();
        ConvertTextLogic& logic = convertText();
        logic = ConvertTextLogic();
        logic.TargetGrid = &target;
        ASSERT_TRUE(logic.loadFile(file, u" | "_qs).ok);
        dialog.showLoaded();
    }

    testsupport::ScriptedPrompts prompts;
    TextGrid target;
    TConvertTextDialog dialog;
};

TEST_F(ConvertTextFileTest, TheCustomDelimiterStartsEmptyAndWhatIsTypedSplitsAtOnce) {
    // The column count before typing shows which separators are found without help: semicolon and
    // comma already give 2, a colon gives 1 until it is typed.
    const struct {
        const char* content;
        const char* typed;
        int32_t columnsBefore;
    } cases[] = {
        {"a:b\r\nc:d\r\n", ":", 1},
        {"a;b\r\nc;d\r\n", ";", 2},
        {"a,b\r\nc,d\r\n", ",", 2},
        {"a | b\r\nc | d\r\n", "", 2}, // the program's own export splits with the field left empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        load(c.content);
        EXPECT_EQ(dialog.LFDelimiterComboBox->currentIndex(), 0);
        EXPECT_TRUE(dialog.ZeilenTrennEdit->isEnabled());
        EXPECT_TRUE(dialog.ZeilenTrennEdit->text().isEmpty());
        EXPECT_EQ(convertText().preview.columns, c.columnsBefore);
        // Real key events pass through the line edit as typing does; setText() would not emit
        // textEdited. An empty string sends none, so the last case keeps its 2 columns.
        for (const QChar key : QString::fromLatin1(c.typed)) {
            QKeyEvent press(QEvent::KeyPress, key.unicode(), Qt::NoModifier, QString(key));
            QApplication::sendEvent(dialog.ZeilenTrennEdit, &press);
        }
        EXPECT_EQ(convertText().preview.columns, 2);
        dialog.DeleteTextListRadioButton->setChecked(true);
        dialog.OKButtonClick();
        EXPECT_EQ(target.cell(1, 1), u"a"_qs);
        EXPECT_EQ(target.cell(2, 1), u"b"_qs);
        EXPECT_EQ(target.cell(2, 2), u"d"_qs);
    }
}

TEST_F(ConvertTextFileTest, WithTheFieldEmptyAFileComesInByTheDelimiterItUses) {
    // In the mixed case each line has two semicolons and one comma, so it splits into "a", "b,c"
    // and "d".
    const struct {
        const char* content;
        int32_t columns;
        const char* lastCell; // the first row's last cell
    } cases[] = {
        {"a;b;c\r\nd;e;f\r\n", 3, "c"},
        {"a\tb\tc\r\nd\te\tf\r\n", 3, "c"},
        {"a,b,c\r\nd,e,f\r\n", 3, "c"},
        {"a|b|c\r\nd|e|f\r\n", 3, "c"},
        {"a;b,c;d\r\ne;f;g,h\r\n", 3, "d"},            // the most frequent wins
        {"\"a;b\",c,d\r\n\"e;f\",g,h\r\n", 3, "d"}, // quoted text does not count
        {"abc\r\ndef\r\n", 1, "abc"},                  // one column stays one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        load(c.content);
        EXPECT_TRUE(dialog.ZeilenTrennEdit->text().isEmpty());
        // The same target serves each round, so the old content has to go. The last case shows
        // that the table also gets narrower, from 4 columns to 2.
        dialog.DeleteTextListRadioButton->setChecked(true);
        dialog.OKButtonClick();
        EXPECT_EQ(target.columnCount(), c.columns + 1); // the line numbers are column 0
        EXPECT_EQ(target.cell(c.columns, 1), QString::fromLatin1(c.lastCell));
        EXPECT_EQ(target.rowCount(), 3);
    }
}

} // namespace
