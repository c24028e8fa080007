// The printer-script editor's pages "Befehlssätze", "Job erstellen" and
// "Tools" on a memo of the test's own: the lines they insert, the job files
// they write and the hex rows they show.
#include "ui/spool/PrinterScriptPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>

#include "devices/PrinterScript.h"
#include "language/LanguageText.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/LanguageScope.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"

namespace {

// Checks the editor's three script pages, and the ui::script functions behind them, without the
// editor window. The fixture provides what they share: a memo the pages act on, prepared answers
// for dialogs, a temporary program folder and a job with a plate of 60 by 30 mm. Lines from the
// plate, the sets and the demos are compared as text, with the inserting pages putting them at the
// memo's caret. The job page turns the memo or the text table into framed files, which are read
// back byte by byte, and the tools page shows a file's bytes as hex rows.
QByteArray readAll(const QString& path) {
    QFile f(path);
    // The marker text keeps a file that cannot be opened from comparing equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed open ends only this helper and marks the test as failed; the test itself runs on. The
// file is closed on return, so the bytes are written out before the caller has them read.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The form in which a job file holds one script line: byte 0x01, the line, byte 0x17, then CR LF.
// A line of 15 characters thus takes 19 bytes.
QByteArray framed(const QByteArray& line) {
    return "\x01" + line + "\x17\r\n";
}

class PrinterScriptPagesTest : public testsupport::ModelFixture {
  protected:
    // The base fixture goes first because the plate is taken from CurrentJob, and the program
    // options must exist before their folder can be set.
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        settings::createProgramOptions();
        program_ = testsupport::makeTempFolder(QStringLiteral("program"));
        ProgramOptions->DirProgram = program_;
        TQVObject& plate = *CurrentJob->PlateObject();
        // Sizes are in hundredths of a millimetre. The box reaches to the full width and height,
        // so the layout lines give the same figures as the plate.
        plate.Width = plate.BoxRight = 6000;
        plate.Height = plate.BoxBottom = 3000;
    }
    // Takes things down in the reverse order of SetUp, with the base fixture last. The text table
    // globals are created anew here, so cells set by one test do not reach the next.
    void TearDown() override {
        labels::destroyPrinterScript();
        settings::destroyProgramOptions();
        texttable::createTextTableGlobals();
        ModelFixture::TearDown();
    }
    void setMemo(const QString& text, int caretLine) {
        memo_.setPlainText(text);
        memo_.setTextCursor(QTextCursor(memo_.document()->findBlockByNumber(caretLine)));
    }
    // Stands in for the user: answerFile prepares the reply to a save dialog, a dialog without a
    // prepared reply counts as cancelled, and the messages shown are kept for checking.
    testsupport::ScriptedPrompts prompts_;
    QPlainTextEdit memo_;
    QString program_;
};

// The value must fit its field exactly or with room to spare: 999 fills three places, 1000 is
// refused and not cut. A negative number is refused even where its characters would fit, as -1 in
// five places.
TEST_F(PrinterScriptPagesTest, ZeroPaddingRefusesNegativeNumbersAndNumbersWiderThanTheirField) {
    const struct {
        int64_t value;
        int width;
        const char* text; // null: refused
    } cases[] = {{0, 3, "000"}, {15, 3, "015"},   {999, 3, "999"},      {1000, 3, nullptr},
                 {9, 1, "9"},   {10, 1, nullptr}, {3000, 7, "0003000"}, {-1, 5, nullptr}};
    for (const auto& c : cases) {
        const std::optional<QString> got = ui::script::padDigits(c.value, c.width);
        if (c.text)
            EXPECT_EQ(got, QString::fromLatin1(c.text)) << c.value;
        else
            EXPECT_FALSE(got.has_value()) << c.value;
    }
}

TEST_F(PrinterScriptPagesTest, LayoutLinesComeFromThePlateAndThePrintLayout) {
    TSheetLayout& sheet = CurrentJob->PrintLayout;
    // The offsets are written with a sign and in tenths of a millimetre, so -150 becomes -015 in
    // the FCCE line, and the zero offset in y becomes +000 in the FCCD line.
    sheet.PrinterOffsetX = -150; // -1.5 mm
    sheet.PrinterOffsetY = 0;
    // The FCCHB line carries the step from one label to the next, not the gap: 6000 + 205 = 6205,
    // in tenths 620 with the last digit dropped.
    sheet.ColumnGap = 205;
    sheet.RowGap = 300;
    using namespace ui::script;
    const struct {
        int item;
        // The number of labels side by side. Among these cases only the matrix writes it, as the 3
        // in FCCHA-r3.
        int32_t across;
        QStringList lines;
    } cases[] = {
        {LayoutHeight, 1, {"FCCL--r0003000-"}},
        {LayoutWidth, 1, {"FCCO--r0006000-"}},
        {LayoutHeightAndWidth, 1, {"FCCO--r0006000-", "FCCL--r0003000-"}},
        {LayoutOffsets, 1, {"FCCD--r+000---", "FCCE--r-015---"}},
        {LayoutMatrix,
         3,
         {"FCCL--r0003000-", "FCCO--r0006000-", "FCCD--r+000---", "FCCE--r-015---", "FCCHA-r3-------",
          "FCCHB-r620-----", "FCCM--r00300---"}},
    };
    for (const auto& c : cases) {
        const InsertLines got = layoutLines(c.item, *CurrentJob, c.across);
        EXPECT_EQ(got.lines, c.lines) << c.item;
        EXPECT_TRUE(got.error.isEmpty()) << c.item;
    }
    // Ten labels across or an offset of 100 mm do not fit: a message and no lines.
    const InsertLines tooMany = layoutLines(LayoutMatrix, *CurrentJob, 10);
    EXPECT_TRUE(tooMany.lines.isEmpty());
    EXPECT_EQ(tooMany.error, GetLanguageText(kTextValueTooWide).arg(10).arg(1));
    // -10000 is 1000 in tenths, four digits for a field of three.
    sheet.PrinterOffsetY = -10000;
    EXPECT_TRUE(layoutLines(LayoutOffsets, *CurrentJob, 1).lines.isEmpty());
    EXPECT_FALSE(layoutLines(LayoutOffsets, *CurrentJob, 1).error.isEmpty());
}

TEST_F(PrinterScriptPagesTest, InsertedLinesGoToTheCaretsLineAndTheLineButtonsStopAtTheEnds) {
    ui::PrinterScriptSetsPage page(&memo_);
    setMemo(QStringLiteral("A\nB\nC"), 1);
    page.IO_Set_ComboBox->setCurrentIndex(1); // "Externen Start simulieren"
    // Both lines of the set go in above B, the caret's line, in their own order.
    page.Create_IOSet_Button->click();
    EXPECT_EQ(memo_.toPlainText(), QStringLiteral("A\nFCMDF-rP-------\nFCMDC-rs-------\nB\nC"));
    page.IO_Set_ComboBox->setCurrentIndex(0);
    setMemo(QString(), 0);
    page.Create_IOSet_Button->click();
    EXPECT_EQ(ui::script::memoLines(memo_.toPlainText()), QStringList{"FBC---rS-------"});

    // The line moves: the first line does not go up, the last does not go down.
    const struct {
        int caret;
        void (*move)(QPlainTextEdit&);
        const char* after;
        int caretAfter;
    } moves[] = {
        {0, ui::moveCaretLineUp, "A\nB\nC", 0},   {1, ui::moveCaretLineUp, "B\nA\nC", 0},
        {2, ui::moveCaretLineDown, "A\nB\nC", 2}, {0, ui::moveCaretLineDown, "B\nA\nC", 1},
        {1, ui::deleteCaretLine, "A\nC", 1},      {2, ui::deleteCaretLine, "A\nB", 1},
        {0, ui::deleteCaretLine, "B\nC", 0},
    };
    for (const auto& m : moves) {
        // The memo is set anew for each case because the moves change it.
        setMemo(QStringLiteral("A\nB\nC"), m.caret);
        m.move(memo_);
        EXPECT_EQ(memo_.toPlainText(), QString::fromLatin1(m.after)) << m.caret << ' ' << m.after;
        EXPECT_EQ(memo_.textCursor().blockNumber(), m.caretAfter) << m.after;
    }
}

TEST_F(PrinterScriptPagesTest, DemosComeFromTheCatalogueAndAnUnreadableDemoInsertsNothing) {
    // The design texts are the German ones.
    const testsupport::LanguageScope german(language::kGerman);
    // The page is built while the program folder still has no catalogue, so the box shows its
    // design text. The files written next only count once reload() has read them.
    ui::PrinterScriptSetsPage page(&memo_);
    EXPECT_EQ(page.Demo_Set_ComboBox->itemText(0), QStringLiteral("Demos Files"));
    QDir(program_).mkpath(QStringLiteral("SYSTEM"));
    // Three kinds of entry: a demo with its file, one whose file is missing, and one without a
    // file name.
    writeFile(program_ + QStringLiteral("/SYSTEM/KT2_Demo_Files.ini"),
              "[GENERAL]\r\nNoOfDemos=3\r\n[DEMO1]\r\ntitle=Test\r\nname=t.txt\r\n[DEMO2]\r\ntitle=Fehlt\r\n"
              "name=missing.txt\r\n[DEMO3]\r\ntitle=Ohne Datei\r\n");
    writeFile(program_ + QStringLiteral("/SYSTEM/t.txt"), "FCB---r--------\r\nFF----r--------\r\n");
    page.reload();
    ASSERT_EQ(page.Demo_Set_ComboBox->count(), 3);
    EXPECT_EQ(page.Demo_Set_ComboBox->currentText(), QStringLiteral("Test"));
    setMemo(QStringLiteral("X"), 0);
    page.Button3->click();
    // The demo's lines go in above X, and the CR of the file's line ends does not reach the memo.
    EXPECT_EQ(memo_.toPlainText(), QStringLiteral("FCB---r--------\nFF----r--------\nX"));
    EXPECT_EQ(prompts_->messageCount(), 0);

    page.Demo_Set_ComboBox->setCurrentIndex(1);
    // The message names the missing file, and the memo keeps what the first demo put there.
    page.Button3->click();
    EXPECT_EQ(prompts_->messageCount(), 1);
    EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("missing.txt")));
    page.Demo_Set_ComboBox->setCurrentIndex(2); // no name: nothing happens
    page.Button3->click();
    EXPECT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(memo_.toPlainText(), QStringLiteral("FCB---r--------\nFF----r--------\nX"));

    // The shipped catalogue names demos that exist.
    const QList<ui::script::Demo> shipped = ui::script::readDemoCatalogue(QStringLiteral(QV_PROGRAM_DIR));
    ASSERT_FALSE(shipped.isEmpty());
    // Goes through the catalogue in the real program folder, so an entry added there without a
    // readable, non-empty file fails here.
    for (const ui::script::Demo& d : shipped) {
        const ui::script::InsertLines lines = ui::script::demoLines(QStringLiteral(QV_PROGRAM_DIR), d.name);
        EXPECT_TRUE(lines.error.isEmpty()) << d.name.toStdString();
        EXPECT_FALSE(lines.lines.isEmpty()) << d.name.toStdString();
    }
}

TEST_F(PrinterScriptPagesTest, TheDemoCountIsBoundedByTheSectionsTheFileHolds) {
    QDir(program_).mkpath(QStringLiteral("SYSTEM"));
    // The first count is the largest a 32-bit int can hold, far beyond the two sections present.
    // The second fits the numbering, yet DEMO2 is absent: reading must go past the gap and still
    // find DEMO3.
    for (const char* count : {"2147483647", "3"}) {
        writeFile(program_ + QStringLiteral("/SYSTEM/KT2_Demo_Files.ini"),
                  QByteArray("[GENERAL]\r\nNoOfDemos=") + count +
                      "\r\n[DEMO1]\r\ntitle=A\r\nname=a.txt\r\n[DEMO3]\r\ntitle=C\r\nname=c.txt\r\n");
        const QList<ui::script::Demo> demos = ui::script::readDemoCatalogue(program_);
        ASSERT_EQ(demos.size(), 2) << count;
        EXPECT_EQ(demos[0].title, QStringLiteral("A"));
        EXPECT_EQ(demos[1].title, QStringLiteral("C")) << "a missing section is no demo";
    }
}

TEST_F(PrinterScriptPagesTest, TheJobFromTheEditorIsItsMemoFramedAndAnEmptyEditorIsRefused) {
    ui::PrinterScriptJobPage page(&memo_);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("editorjob"));
    const QString path = folder + QStringLiteral("/job.txt");
    // The line break at the end of the memo must not produce a third, empty frame.
    memo_.setPlainText(QStringLiteral("FCCL--r0003000-\nBM[1]Maß\n"));
    page.SendScriptToFileRadioButton->setChecked(true);
    page.ComboBox1->setCurrentIndex(1); // the framing stays 0x01 / 0x17

    // With the source "Editor" the job is the editor's lines, the layout box checked or not.
    for (const bool layoutBox : {true, false}) {
        // Removing the file makes sure that the bytes compared come from this pass and not from
        // the one before.
        QFile::remove(path);
        page.AlwaysUseEditorContent_CB->setChecked(layoutBox);
        prompts_->answerFile(path);
        ASSERT_TRUE(page.OutputScriptButtonClick());
        // The sharp s is written as the single byte 0xDF; in UTF-8 it would take two bytes.
        EXPECT_EQ(readAll(path), framed("FCCL--r0003000-") + framed("BM[1]Ma\xDF")) << layoutBox;
    }
    EXPECT_EQ(prompts_->messageCount(), 0);

    // A cancelled save dialog writes nothing.
    QFile::remove(path);
    // No answer was prepared for this dialog, since the two passes above used up theirs. That is
    // the cancelled case.
    EXPECT_FALSE(page.OutputScriptButtonClick());
    EXPECT_FALSE(QFile::exists(path));

    // An editor of blank lines: refused with a word, before a file is asked for, to a file or the printer.
    memo_.setPlainText(QStringLiteral("\n  \n"));
    for (const bool toFile : {true, false}) {
        page.SendScriptToFileRadioButton->setChecked(toFile);
        page.SendScriptToPrinterRadioButton->setChecked(!toFile);
        // Exactly one prompt more than before, and it is the message about the empty editor, so no
        // file dialog came first.
        const size_t asked = prompts_->asked().size();
        EXPECT_FALSE(page.OutputScriptButtonClick());
        ASSERT_EQ(prompts_->asked().size(), asked + 1) << toFile;
        EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(ui::script::kTextEditorJobEmpty));
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(PrinterScriptPagesTest, SingleJobsAreOneFilePerTableRowNamedByTheRow) {
    ui::PrinterScriptJobPage page(&memo_);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("singlejobs"));
    TextList->setSize(3, 4);
    for (int r = 1; r <= 3; ++r) {
        // The column comes first, then the row. Column 1 turns into the BM[1] lines and column 2
        // into the BM[2] lines.
        TextList->setCell(1, r, QStringLiteral("Raum %1").arg(r));
        TextList->setCell(2, r, QStringLiteral("%1").arg(r * 10));
    }
    memo_.setPlainText(QStringLiteral("AM[1]850;1000;0;04;0;1;500;400;40;7"));
    page.ReadFromTable_RB->setChecked(true);
    page.AlwaysUseEditorContent_CB->setChecked(true);
    page.CreateFilePerLabelCheckbox->setChecked(true);
    page.SendScriptToFileRadioButton->setChecked(true);
    // The chosen name serves as a pattern: each file gets the row number and an underscore in
    // front, and no plain job.txt is left in the folder.
    prompts_->answerFile(folder + QStringLiteral("/job.txt"));
    ASSERT_TRUE(page.OutputScriptButtonClick());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"1_job.txt", "2_job.txt", "3_job.txt"}));
    // Each file is a job of its own: the memo's layout line, the row's two texts, and the FBC line
    // at the end.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(readAll(folder + QStringLiteral("/%1_job.txt").arg(r)),
                  framed("AM[1]850;1000;0;04;0;1;500;400;40;7") +
                      framed("BM[1]Raum " + QByteArray::number(r)) +
                      framed("BM[2]" + QByteArray::number(r * 10)) + framed("FBC---r1-------"))
            << r;

    // One file for the whole table; without the layout box the memo stays out.
    page.CreateFilePerLabelCheckbox->setChecked(false);
    page.AlwaysUseEditorContent_CB->setChecked(false);
    prompts_->answerFile(folder + QStringLiteral("/all.txt"));
    ASSERT_TRUE(page.OutputScriptButtonClick());
    QByteArray all;
    // The rows follow one another in one file, each closed by its own FBC line.
    for (int r = 1; r <= 3; ++r)
        all += framed("BM[1]Raum " + QByteArray::number(r)) + framed("BM[2]" + QByteArray::number(r * 10)) +
               framed("FBC---r1-------");
    EXPECT_EQ(readAll(folder + QStringLiteral("/all.txt")), all);
}

TEST_F(PrinterScriptPagesTest, TheHexViewShowsEightBytesARowWithTheirCharacters) {
    ui::PrinterScriptToolsPage page(&memo_);
    const QString path = testsupport::makeTempFolder(QStringLiteral("hex")) + QStringLiteral("/ten.bin");
    // The length is given because the bytes are raw data: seven letters, 0x01, 0xFF and the line
    // feed make 10, which fills one row of eight and two cells of a second.
    writeFile(path, QByteArray("Quorvel\x01\xFF\n", 10));
    ASSERT_TRUE(page.loadFile(path));
    // A reference, so after the failed loading below it shows the page's emptied dump and not a
    // copy of the old one.
    const ui::script::HexDump& dump = page.dump();
    ASSERT_EQ(dump.rowCount(), 2);
    auto rowOf = [&dump](int r) { return dump.row(r); };
    // Eight byte cells and then the characters as a ninth. Control bytes such as 01 and 0A appear
    // as a dot, while FF appears as its Latin-1 character; a short row fills its missing bytes
    // with empty cells.
    EXPECT_EQ(rowOf(0), (QStringList{"51 ", "75 ", "6F ", "72 ", "76 ", "65 ", "6C ", "01 ", "Quorvel."}));
    EXPECT_EQ(rowOf(1), (QStringList{"FF ", "0A ", "", "", "", "", "", "", QStringLiteral("\u00FF.")}));

    // A file that cannot be read: a message and an empty view.
    EXPECT_FALSE(page.loadFile(path + QStringLiteral(".missing")));
    EXPECT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(dump.rowCount(), 0);
}

TEST_F(PrinterScriptPagesTest, ThePagesStartAsTheEditorShowsThemAndGrabWhole) {
    // The design texts are the German ones.
    const testsupport::LanguageScope german(language::kGerman);
    // QV_SCREENSHOT_DIR keeps the pictures for a look.
    QTabWidget tabs;
    // The pages are made with new because the tab widget takes ownership in addTab and deletes
    // them. The memo is a fixture member and outlives them.
    auto* sets = new ui::PrinterScriptSetsPage(&memo_);
    auto* job = new ui::PrinterScriptJobPage(&memo_);
    auto* tools = new ui::PrinterScriptToolsPage(&memo_);
    tabs.addTab(sets, QStringLiteral("Befehlssätze"));
    tabs.addTab(job, QStringLiteral("Job erstellen"));
    tabs.addTab(tools, QStringLiteral("Tools"));
    tabs.resize(520, 420);
    tabs.show(); // offscreen: lays the pages out as on screen
    const QString path = testsupport::makeTempFolder(QStringLiteral("shot")) + QStringLiteral("/data.bin");
    writeFile(path, QByteArray("FCCL--r0003000-\r\nFCCO--r0006000-\r\n"));
    ASSERT_TRUE(tools->loadFile(path));
    for (int i = 0; i < tabs.count(); ++i) {
        tabs.setCurrentIndex(i);
        // Lets pending layout and paint events run for the page just brought to the front, before
        // it is grabbed.
        QApplication::processEvents();
        const QImage shot = tabs.grab().toImage();
        // Holds at a device pixel ratio of 1; a grab on a scaled screen has more pixels than the
        // widget's size.
        EXPECT_EQ(shot.size(), tabs.size());
        const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) shot.save(dir + QStringLiteral("/printer-script-page-%1.png").arg(i));
    }
    // Column 8 is the one with the characters, after the eight byte columns 0 to 7.
    EXPECT_EQ(tools->HexGrid->columnWidth(8), 100);
    EXPECT_FALSE(job->ReadFromTable_RB->isChecked());
    EXPECT_TRUE(job->ReadFromEditor_RB->isChecked());
    EXPECT_TRUE(job->SendScriptToPrinterRadioButton->isChecked());
    EXPECT_EQ(job->ReadFromTable_RB->text(), QStringLiteral("Texttabelle aus Quorvel verwenden"));
}

} // namespace
