/*
 * Checks the import of text lines into the text table or into the text blocks of a layout, from
 * parsing the range up to the file chooser. A LineImport carries the source lines, the range, the
 * target and the separators; importLines() applies it and returns how many lines it handled. The
 * early tests call these functions directly with tables of cases. The later ones replace the
 * prompt service with a scripted user who works the panel inside a real file dialog. The text
 * table, program options and import dialog are shared objects, so the fixture sets them up and
 * resets them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "texttable/QStringPrinter.h"
#include "model/MarkObj.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/dialogs/ComTxtImDlg.h"
#include "texttable/Globals.h"
#include "texttable/dialogs/SelAsciiDlg.h"
#include "model/TextGrid.h"

namespace {

using texttable::LineTarget;

// The text as UTF-16LE after its byte-order mark.
QByteArray utf16File(const QString& text) {
    // The length 2 is given for the mark, and the text size is doubled because QString counts
    // 16-bit units. utf16() returns them in the machine's byte order, so the result is
    // little-endian on a little-endian machine.
    return QByteArray("\xFF\xFE", 2) +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

TEST(SelAscii, LineRangesAreWholeNumbers) {
    // Spaces around a number are accepted, an empty field or a decimal comma is not. A reversed
    // range such as 4 to 2 still parses; the import then handles no lines.
    const struct {
        const char* from;
        const char* to;
        bool ok;
        int first;
        int last;
    } cases[] = {
        {"1", "3", true, 1, 3},  {" 2 ", "7", true, 2, 7}, {"4", "2", true, 4, 2},
        {"x", "3", false, 0, 0}, {"1", "", false, 0, 0},   {"1,5", "3", false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto range = texttable::parseLineRange(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        ASSERT_EQ(range.has_value(), c.ok) << c.from << " " << c.to;
        // A refused range has no value to look at.
        if (!range) continue;
        EXPECT_EQ(range->from, c.first);
        EXPECT_EQ(range->to, c.last);
    }
}

TEST(SelAscii, TargetsFollowTheTableSwitchTheChoiceAndTheVariableBlocks) {
    // The table switch outranks the variable blocks, and choosing to append outranks them too. The
    // clipboard has no append choice, so it inserts into the table or fills the blocks.
    const struct {
        bool useTextList;
        bool append;
        bool variable;
        LineTarget file;
        LineTarget clipboard;
    } cases[] = {
        {true, false, true, LineTarget::InsertIntoTable, LineTarget::InsertIntoTable},
        {true, true, false, LineTarget::AppendToTable, LineTarget::InsertIntoTable},
        {false, true, true, LineTarget::AppendTextBlocks, LineTarget::FillVariableBlocks},
        {false, false, true, LineTarget::FillVariableBlocks, LineTarget::FillVariableBlocks},
        {false, false, false, LineTarget::ReplaceBlockTexts, LineTarget::ReplaceBlockTexts},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texttable::fileLineTarget(c.useTextList, c.append, c.variable), c.file);
        EXPECT_EQ(texttable::clipboardLineTarget(c.useTextList, c.variable), c.clipboard);
    }
}

// A table of 3 data columns and 5 data rows "r<row>c<column>", current cell (2, 3).
texttable::TextGrid sampleTable() {
    texttable::TextGrid t;
    // Column 0 and row 0 are headers, hence 4 by 6 for 3 by 5 cells of data.
    t.setSize(4, 6);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c)
            t.setCell(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    t.setCurrentCell(2, 3);
    return t;
}

TEST(SelAscii, LinesGoIntoTheTable) {
    // The empty line must come out as a single space, and the third line has more fields than the
    // table has columns: four fields from column 2 reach column 5, which makes 6 columns with the
    // header.
    const QStringList source{"a | b", "", "c | d | e | f", "g"};
    const struct {
        LineTarget target;
        int from;
        int to;
        int handled;
        int rows;    // rowCount() afterwards, header row included
        int columns; // columnCount() afterwards
        // Expected cells as "column,row=text".
        std::vector<const char*> cells;
    } cases[] = {
        // Lines 1..3 from (2, 3): the first overwrites row 3, rows 4 and 5 are new.
        {LineTarget::InsertIntoTable,
         1,
         3,
         3,
         8,
         6,
         {"1,3=r3c1", "2,3=a", "3,3=b", "2,4= ", "1,4=", "2,5=c", "5,5=f", "2,6=r4c2", "2,7=r5c2"}},
        // From line 3 the first handled line lands two rows below the current one.
        {LineTarget::InsertIntoTable, 3, 4, 2, 7, 6, {"2,3=r3c2", "2,5=c", "2,6=g", "1,6=", "2,4=r4c2"}},
        // Past the end of the table rows are added.
        {LineTarget::InsertIntoTable, 4, 9, 1, 7, 4, {"2,6=g"}},
        {LineTarget::InsertIntoTable, 3, 2, 0, 6, 4, {"2,3=r3c2"}},
        // Appended from row 6 on; the range decides the rows, line k to row 6 + k.
        {LineTarget::AppendToTable, 1, 2, 2, 8, 4, {"2,6=a", "3,6=b", "2,7= ", "2,5=r5c2"}},
        {LineTarget::AppendToTable, 3, 4, 2, 10, 6, {"2,8=c", "5,8=f", "2,9=g", "2,6="}},
    };
    // A fresh table for each case, since the import changes the size and the contents.
    for (const auto& c : cases) {
        texttable::TextGrid table = sampleTable();
        texttable::LineImport import;
        import.source = source;
        import.range = {c.from, c.to};
        import.target = c.target;
        import.divString = QStringLiteral(" | ");
        // Names the failing case, as several share the same target.
        SCOPED_TRACE(testing::Message() << int(c.target) << " " << c.from << ".." << c.to);
        EXPECT_EQ(texttable::importLines(import, &table), c.handled);
        EXPECT_EQ(table.rowCount(), c.rows);
        EXPECT_EQ(table.columnCount(), c.columns);
        for (const char* cell : c.cells) {
            const QString spec = QString::fromUtf8(cell);
            // The part before the equals sign splits into column and row. The text behind it is
            // compared untrimmed, so "2,4= " asks for one space and "1,4=" for an empty cell.
            const QStringList at = spec.section(u'=', 0, 0).split(u',');
            EXPECT_EQ(table.cell(at[0].toInt(), at[1].toInt()), spec.section(u'=', 1)) << cell;
        }
    }
}

class SelAsciiLayoutTest : public testsupport::ModelFixture {
  protected:
    // Creates a text block in a group of its own. The flags decide whether it counts as variable,
    // and the font kind decides whether it gets character objects.
    TQVObject* addBlock(uint32_t flags, const QStringList& lines, uint8_t fontKind = 0) {
        TQVObject* o = addObject(qokTextBlock, CurrentJob->NewGroupId());
        o->FlagSet = flags;
        o->Part.edit().FontKind = fontKind;
        for (const QString& l : lines)
            o->AddLine(l);
        return o;
    }
    // The texts of the character objects of a group, in job order.
    static QString characters(int32_t groupId) {
        QString text;
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject* o = CurrentJob->Items(i);
            if (o->Kind == qokCharacter && o->GroupId == groupId) text += o->Part->Lines.value(0);
        }
        return text;
    }
    // The default end of 99 lies beyond the sources used here, so the import stops at the last
    // line. Fields are separated by "#" in these tests.
    int import(const QStringList& source, LineTarget target, int from = 1, int to = 99) {
        texttable::LineImport import;
        import.source = source;
        import.range = {from, to};
        import.target = target;
        import.varTextDiv = QStringLiteral("#");
        return texttable::importLines(import, &table);
    }
    texttable::TextGrid table;
};

TEST_F(SelAsciiLayoutTest, FieldsFillTheVariableBlocksInJobOrder) {
    // Both variable blocks start with an old value and a copy count, and a fixed block lies
    // between them, which must not take a field.
    TQVObject* first = addBlock(VariableTextFlag, {"old"});
    first->AddLineCopies(4);
    addBlock(TextFlag, {"fixed"});
    TQVObject* second = addBlock(VariableTextFlag, {"old"});
    second->AddLineCopies(1);
    EXPECT_TRUE(texttable::jobHasVariableBlocks());
    // "a#b#c" gives "a" to the first block and "b" to the second. The empty line counts as well
    // and puts a space into the first block.
    EXPECT_EQ(import({"a#b#c", "d", "", "e#f"}, LineTarget::FillVariableBlocks), 4);
    // The first line cleared the values and copies; a third field finds no block.
    EXPECT_EQ(first->Part->Lines, (QStringList{"a", "d", " ", "e"}));
    EXPECT_EQ(first->Part->LineCopies, (QStringList{"1", "1", "1", "1"}));
    EXPECT_EQ(second->Part->Lines, (QStringList{"b", "f"}));
    EXPECT_EQ(second->Part->LineCopies, (QStringList{"1", "1"}));
}

TEST_F(SelAsciiLayoutTest, LinesReplaceTheTextsOfTheBlocksAndTheirCharacters) {
    TQVObject* one = addBlock(TextFlag, {"xy"});
    // An old character object in the same group, which must be gone once the text has changed.
    auto ch = std::make_unique<TQVObject>();
    ch->Kind = qokCharacter;
    ch->GroupId = one->GroupId;
    ch->AddLine(QStringLiteral("x"));
    // Ownership passes to the job here, so ch is empty afterwards.
    CurrentJob->AddObject(std::move(ch));
    TQVObject* two = addBlock(TextFlag, {"z"});
    // Font kind 2 makes this block take its text without any character objects being created for
    // it.
    TQVObject* barcode = addBlock(TextFlag, {"123"}, 2);
    EXPECT_FALSE(texttable::jobHasVariableBlocks());
    // The three blocks take the first three lines in job order. The fourth finds no block but
    // still counts as handled.
    EXPECT_EQ(import({"Köln", "", "4711", "more than blocks"}, LineTarget::ReplaceBlockTexts), 4);
    EXPECT_EQ(one->Part->Lines, QStringList{"Köln"});
    EXPECT_EQ(characters(one->GroupId), QStringLiteral("Köln"));
    EXPECT_EQ(two->Part->Lines, QStringList{" "});
    EXPECT_EQ(barcode->Part->Lines, QStringList{"4711"});
    EXPECT_TRUE(characters(barcode->GroupId).isEmpty());
    // The import has to mark the job as changed.
    EXPECT_FALSE(CurrentJob->Saved());
}

TEST_F(SelAsciiLayoutTest, AppendedLinesBecomeNewTextBlocks) {
    TQVObject* kept = addBlock(TextFlag, {"kept"});
    // New blocks must come out as fixed text even though the default object is set to variable.
    DefaultObject->FlagSet = VariableTextFlag;
    // New objects are added at the end, so the search below can start at the old count and leave
    // "kept" aside.
    const int before = CurrentJob->Count();
    // The range 2 to 3 leaves out "ab", so two blocks appear.
    EXPECT_EQ(import({"ab", "cde", "f"}, LineTarget::AppendTextBlocks, 2, 3), 2);
    std::vector<const TQVObject*> blocks;
    for (int i = before; i < CurrentJob->Count(); ++i)
        if (CurrentJob->Items(i)->Kind == qokTextBlock) blocks.push_back(CurrentJob->Items(i));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]->Part->Lines, QStringList{"cde"});
    EXPECT_EQ(blocks[1]->Part->Lines, QStringList{"f"});
    for (const TQVObject* b : blocks) {
        // Masking with both flags proves that the text flag is set and that the variable flag is
        // not.
        EXPECT_EQ(b->FlagSet & (TextFlag | VariableTextFlag), TextFlag);
        EXPECT_NE(b->GroupId, kept->GroupId);
        EXPECT_EQ(characters(b->GroupId), b->Part->Lines.first());
    }
    // A group shared by the two blocks would mix their characters.
    EXPECT_NE(blocks[0]->GroupId, blocks[1]->GroupId);
    EXPECT_EQ(kept->Part->Lines, QStringList{"kept"});
}

TEST(SelAscii, UnicodeFilesByTheirMarkElseAsEightBitText) {
    const QString folder = testsupport::makeTempFolder();
    // One file has a byte-order mark and CRLF, the other is UTF-8 without a mark and with LF, and
    // both must give the same two lines. The d is written as \x64 because a plain d after \xB3
    // would be read as another hex digit.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"utf16.txt", utf16File(u"K\u00F6ln\r\n\u0141\u00F3d\u017A"_qs)},
        {"utf8.txt", QByteArray("K\xC3\xB6ln\n\xC5\x81\xC3\xB3\x64\xC5\xBA\n")},
    };
    for (const auto& c : cases) {
        QFile file(folder + u'/' + QString::fromUtf8(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Without this the text might still sit in the buffer when the file is read back.
        file.close();
        const auto lines = texttable::readUnicodeLines(file.fileName());
        ASSERT_TRUE(lines) << c.name;
        EXPECT_EQ(*lines, (QStringList{u"Köln"_qs, u"Łódź"_qs})) << c.name;
    }
    EXPECT_FALSE(texttable::readUnicodeLines(folder + QStringLiteral("/missing.txt")));
}

// The user in the chooser: the file is shown (the panel counts its lines),
// then "von" is typed and "anhängen" chosen before the file is opened.
class ChooserUser : public platform::ScriptedPromptService {
  public:
    QString path;
    int filter = 0;
    QString typedFrom;
    QString shownTo;
    // Plays the user in place of the modal chooser and returns at once. The order matters: the
    // panel is attached before the file is announced, and the end of the range is noted before the
    // start is typed.
    platform::FileAnswer chooseFile(const platform::FileChoice& choice) override {
        QFileDialog dialog;
        // The panel needs Qt's own dialog with its widgets and layout; a native one could not take
        // it in.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters(choice.filters);
        dialog.selectNameFilter(choice.filters.value(filter));
        choice.panel->attach(dialog);
        TSelAsciiPanel* panel = SelAsciiDlg().shownPanel();
        // Without a panel there is nothing to operate, so an empty answer is returned.
        if (!panel) return {};
        // Sent by hand, because this dialog is never shown and no file gets selected in it.
        emit dialog.currentChanged(path);
        shownTo = panel->bisEdit->text();
        panel->vonEdit->setText(typedFrom);
        // setText() does not emit textEdited, so the signal is sent separately to look like
        // typing.
        emit panel->vonEdit->textEdited(typedFrom);
        panel->AppendRadio->setChecked(true);
        return {path, filter};
    }
};

// Puts the scripted user in place of the prompt service and prepares the globals that the import
// dialog works with.
class SelAsciiDialogTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        settings::createProgramOptions();
        auto user = std::make_unique<ChooserUser>();
        // The service takes ownership in the next line. This plain pointer is kept to script the
        // user, and is valid while that service stays installed.
        user_ = user.get();
        previous_ = platform::setPromptService(std::move(user));
    }
    void TearDown() override {
        // Putting the old service back releases the scripted user, so user_ must not be used from
        // here on.
        platform::setPromptService(std::move(previous_));
        // The dialog object is shared and the scripted user chose to append, so the choice is
        // reset for later tests. The options go before the base fixture, the reverse of SetUp().
        SelAsciiDlg().Append = false;
        settings::destroyProgramOptions();
        ModelFixture::TearDown();
    }
    ChooserUser* user_ = nullptr;
    std::unique_ptr<platform::PromptService> previous_;
};

TEST_F(SelAsciiDialogTest, TheChoosersPanelSetsTheRangeAndTheTarget) {
    const QString path = testsupport::makeTempFolder() + QStringLiteral("/lines.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(utf16File(QStringLiteral("eins | 1\r\nzwei | 2\r\ndrei | 3")));
    file.close();
    // Sends the lines to the text table instead of to the layout's blocks.
    ProgramOptions->UseTextList = true;
    user_->path = path;
    // The filter picked in the chooser tells the import to read the file as Unicode.
    user_->filter = TSelAsciiDlg::UnicodeFilter;
    user_->typedFrom = QStringLiteral("2");
    ASSERT_TRUE(SelAsciiDlg().ImportTextFile(nullptr));
    // The file has three lines, which the panel counted as soon as the file was announced.
    EXPECT_EQ(user_->shownTo, QStringLiteral("3"));
    // Appended below the empty start row: line k into row 2 + k, lines 2 and 3 only.
    ASSERT_EQ(TextList->rowCount(), 5);
    EXPECT_EQ(TextList->cell(1, 3), QStringLiteral("zwei"));
    EXPECT_EQ(TextList->cell(2, 3), QStringLiteral("2"));
    EXPECT_EQ(TextList->cell(1, 4), QStringLiteral("drei"));
    EXPECT_TRUE(TextList->cell(1, 2).isEmpty());

    // A range that is no number is refused with a message, and nothing changes.
    user_->typedFrom = QStringLiteral("zwei");
    EXPECT_FALSE(SelAsciiDlg().ImportTextFile(nullptr));
    EXPECT_EQ(user_->messageCount(), 1);
    EXPECT_EQ(TextList->rowCount(), 5);
}

// QV_SCREENSHOT_SELASCII=<file.png> keeps a picture of the chooser with the line range.
TEST_F(SelAsciiDialogTest, Screenshot) {
    const QString path = qEnvironmentVariable("QV_SCREENSHOT_SELASCII");
    // An ordinary test run has no use for the picture, so the test counts as skipped there.
    if (path.isEmpty()) GTEST_SKIP() << "QV_SCREENSHOT_SELASCII not set";
    const QString folder = testsupport::makeTempFolder();
    QFile file(folder + QStringLiteral("/Schilder.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Eins\nZwei\nDrei\nVier\n");
    file.close();
    QFileDialog dialog(nullptr, QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(TSelAsciiDlg::fileFilters());
    QWidget* panel = SelAsciiDlg().panel()->attach(dialog);
    // Qt's own dialog lays itself out in a grid, and the panel joins it as an extra column on the
    // right that spans the existing rows.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    ASSERT_TRUE(grid);
    grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
    dialog.resize(820, 440);
    dialog.show();
    dialog.selectFile(file.fileName());
    // Makes the panel count the lines whether or not selecting the file has already announced it.
    emit dialog.currentChanged(file.fileName());
    // A few rounds of events let the layout, the file list and the painting settle before the
    // picture is taken.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(SelAsciiDlg().shownPanel()->bisEdit->text(), QStringLiteral("4"));
    EXPECT_TRUE(dialog.grab().save(path));
}

} // namespace
