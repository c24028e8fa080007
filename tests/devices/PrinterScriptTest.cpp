// Printer scripts: framing, the file and raw-document bytes, and the AM and
// BM lines that place the job's texts on a KT label.
#include "devices/PrinterScript.h"

#include <QDir>
#include <QFile>

#include "language/LanguageText.h"
#include "model/MatrixObj.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/RawPrinter.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"

namespace {

// A file that cannot be opened gives a marker text instead of an empty array. The save test
// expects an empty file after clearing the output, and without the marker an absent file would
// pass there as well.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The tests share one job on one plate. They add text blocks and letters to CurrentJob through the
// helpers below and then ask the script code for lines, so an expected coordinate can be worked
// out from the box numbers a test passes in.
class PrinterScriptTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        // The base runs first because the plate edits below work on the job as it stands after
        // that set-up.
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
        TQVObject& plate = *CurrentJob->PlateObject();
        // The width of 6000 enters the expected values of the matrix test: with a gap of 200 the
        // columns stand 6200 apart.
        plate.Width = plate.BoxRight = 6000;
        plate.Height = plate.BoxBottom = 3000;
    }
    void TearDown() override {
        labels::destroyPrinterScript();
        // Tests write sizes and cells into TextList, so the table globals are created anew after
        // each test and again before the next.
        texttable::createTextTableGlobals();
        ModelFixture::TearDown();
    }

    // A text block with its box, size and flags.
    static TQVObject& block(uint32_t flags, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t size = 500, int32_t rotation = 0) {
        // Each block gets a fresh group id. Letters join their block through that id, so two
        // blocks in one job never share letters.
        TQVObject& b = *addObject(qokTextBlock, CurrentJob->NewGroupId());
        // The flags are assigned as a whole, not added. A call has to pass the kind of text
        // (TextFlag or VariableTextFlag) together with its alignment flags.
        b.FlagSet = flags;
        b.BoxLeft = left;
        b.BoxTop = top;
        b.BoxRight = right;
        b.BoxBottom = bottom;
        b.Rotation = rotation;
        b.Part.edit().FontHeight = size;
        return b;
    }
    // A fixed text with its lines and one letter object per character, each 100 wide.
    static TQVObject& fixedText(const QStringList& lines, int32_t left, int32_t top,
                                bool withLetters = true) {
        // The box is 400 high per line and ends below the last one: three lines from top 2000 give
        // a bottom of 3200. That edge differs from the bottom of every letter, so a test can tell
        // which of the two was used.
        TQVObject& b = block(TextFlag, left, top, left + 2000, top + 400 * int32_t(lines.size()));
        for (const QString& l : lines)
            b.AddLine(l);
        if (!withLetters) return b;
        // The letter index starts at 1 and runs on through all lines of the block. For "AB" and
        // "CDE" the letter C has index 3, so the first letter of a line is found by adding up the
        // lengths of the lines before it.
        int index = 1;
        for (int row = 0; row < lines.size(); ++row)
            for (int i = 0; i < lines[row].size(); ++i, ++index) {
                TQVObject& letter = *addObject(qokCharacter, b.GroupId);
                letter.GroupIndex = index;
                letter.BoxLeft = left + 100 * i;
                letter.BoxRight = letter.BoxLeft + 100;
                // Rows are 400 apart and a letter is 350 high. With top 500, row 0 ends at 850 and
                // row 1 at 1250, while the box ends at 1300.
                letter.BoxTop = top + 400 * row;
                letter.BoxBottom = letter.BoxTop + 350;
            }
        return b;
    }
};

TEST_F(PrinterScriptTest, ConvertKeepsEachLineUpToItsFirstCarriageReturnInsideTheFrameOfTheMode) {
    TPrinterScript script;
    // The inputs cover a plain line, text after a carriage return, no text and a lone carriage
    // return. The carriage return itself is kept, and a line without text still gets its frame.
    script.ScriptLines = {"FF----r--------", "AB\rCD\rEF", "", "\r"};
    script.Convert(1);
    // The literals are split after \x01 because a hex escape takes in every hex digit that
    // follows; the F, A and B of the text would otherwise become part of the number.
    EXPECT_EQ(script.OutputLines, (QList<QByteArray>{"\x01"
                                                     "FF----r--------\x17",
                                                     "\x01"
                                                     "AB\r\x17",
                                                     "\x01\x17", "\x01\r\x17"}));
    // A second call replaces the output of the first and starts from ScriptLines again, so no mode
    // 1 frame is left around or inside the mode 2 lines.
    script.Convert(2);
    EXPECT_EQ(script.OutputLines, (QList<QByteArray>{"^FF----r--------_", "^AB\r_", "^_", "^\r_"}));
    script.ScriptLines.clear();
    script.Convert(1);
    EXPECT_TRUE(script.OutputLines.isEmpty());
}

TEST_F(PrinterScriptTest, TheFileHoldsEachOutputLineWithCrLfAndAFailedSaveGivesItsReason) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("script"));
    const QString path = folder + QStringLiteral("/job.txt");
    TPrinterScript script;
    // Script lines are bytes, so the umlaut and the sharp s reach the file exactly as this source
    // file encodes them.
    script.ScriptLines = {"FE----r--------", "BM[1]Größe"};
    script.Convert(1);
    ASSERT_TRUE(script.SaveToFile(path));
    EXPECT_EQ(readAll(path), QByteArray("\x01"
                                        "FE----r--------\x17\r\n"
                                        "\x01"
                                        "BM[1]Größe\x17\r\n"));
    // ScriptLines still holds two lines here. The empty file shows that only OutputLines is saved,
    // and that the second save to the same path leaves nothing of the first.
    script.OutputLines.clear();
    ASSERT_TRUE(script.SaveToFile(path));
    EXPECT_EQ(readAll(path), QByteArray());

    QString error;
    // The folder "missing" was never created, so opening the file fails and the reason arrives in
    // the error argument.
    EXPECT_FALSE(script.SaveToFile(folder + QStringLiteral("/missing/job.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PrinterScriptTest, TheRawDocumentIsTheOutputLinesWithoutLineEndsAndAMissingPrinterIsNamed) {
    testsupport::ScriptedPrompts prompts;
    const QString sink = testsupport::makeTempFolder(QStringLiteral("sink"));
    // With a sink folder set, the raw document lands in a file the test can read back.
    platform::setRawSinkFolder(sink);
    platform::resetPrinterObject();
    // The second argument selects the printer by its position in the list, here the only entry.
    platform::printerObject().setPrinters({platform::pdfPrinterName()}, 0);
    TPrinterScript script;
    script.ScriptLines = {"FCB---r--------", "FF----r--------"};
    script.Convert(1);
    ASSERT_TRUE(script.SendToPrinter());
    const QStringList files = QDir(sink).entryList(QDir::Files);
    // Both script lines go out as one document. One file per line would give two entries here.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("Dokument zum Drucken"))) << files[0].toStdString();
    // The frames follow each other directly. The CR LF pairs belong to SaveToFile alone.
    EXPECT_EQ(readAll(sink + u'/' + files[0]), QByteArray("\x01"
                                                          "FCB---r--------\x17\x01"
                                                          "FF----r--------\x17"));
    EXPECT_EQ(prompts->messageCount(), 0);

    // The name is in the printer object's list and selected, yet sending fails, and the message
    // quotes the name between > and <.
    platform::printerObject().setPrinters({QStringLiteral("KT2-Weg")}, 0);
    EXPECT_FALSE(script.SendToPrinter());
    EXPECT_EQ(prompts->lastMessage(), QStringLiteral("Drucker >KT2-Weg< nicht gefunden!"));
    // The printer object and the sink folder outlast the test, so both are set back for the tests
    // that follow.
    platform::resetPrinterObject();
    platform::setRawSinkFolder(QString());
}

// The fields after the number are y, x, two fixed ones, the quarter turn, a fixed 1, the size, 80
// % and 8 % of the size, and the anchor. Rotation counts tenths of a degree: 2700 gives 3. For
// 450, -900 and 3600 the quarter-turn field is left out entirely, so those lines are one field
// shorter.
TEST_F(PrinterScriptTest, AmLinesCarryTheRotationFieldOnlyForQuarterTurnsAndRoundTheSizesHalfToEven) {
    struct Case {
        int n;
        int32_t y, x, rotation, size;
        int anchor;
        const char* line;
    } cases[] = {
        {1, 1200, 300, 0, 250, 5, "AM[1]1200;300;0;04;0;1;250;200;20;5"},
        {2, -50, 0, 900, 1000, 7, "AM[2]-50;0;0;04;1;1;1000;800;80;7"},
        {3, 7, 8, 1800, 6, 1, "AM[3]7;8;0;04;2;1;6;5;0;1"},    // 4.8 -> 5, 0.48 -> 0
        {4, 7, 8, 2700, 19, 9, "AM[4]7;8;0;04;3;1;19;15;2;9"}, // 15.2 -> 15, 1.52 -> 2
        {5, 1, 2, 450, 250, 3, "AM[5]1;2;0;04;1;250;200;20;3"},
        {6, 1, 2, -900, 250, 3, "AM[6]1;2;0;04;1;250;200;20;3"},
        {12, 1, 2, 3600, 0, 3, "AM[12]1;2;0;04;1;0;0;0;3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labels::amLine(c.n, c.y, c.x, c.rotation, c.size, c.anchor), QByteArray(c.line)) << c.line;
    // The text is written in Windows-1252, one byte per character: Ä is C4 and the euro sign is
    // 80.
    EXPECT_EQ(labels::bmLine(3, QStringLiteral("Schild Ä€")), QByteArray("BM[3]Schild \xC4\x80"));
}

// Anchors number the cells of a 3 by 3 grid row by row from the top left: 1 to 3 on top, 7 to 9 at
// the bottom. Where a direction has no flag, the right or the bottom edge applies, so flags of 0
// give anchor 9. In the middle row, y is 203 + 297 / 2 = 351.
TEST_F(PrinterScriptTest, AVariableTextStandsAtTheEdgeOrHalfOfItsAlignmentWithTheAnchorOfThatCell) {
    struct Case {
        uint32_t flags;
        int32_t x, y;
        int anchor;
    } cases[] = {
        {TWXLEFT | TWYTOP, 101, 203, 1},
        {TWXCENTER | TWYTOP, 101 + 449, 203, 2}, // half of 899 toward zero
        {TWXRIGHT | TWYTOP, 1000, 203, 3},
        {TWXLEFT | TWYCENTER, 101, 203 + 148, 4},
        {TWXCENTER | TWYCENTER, 550, 351, 5},
        {TWXRIGHT | TWYCENTER, 1000, 351, 6},
        {TWXLEFT | TWYBOTTOM, 101, 500, 7},
        {TWXCENTER, 550, 500, 8},
        {TWXRIGHT | TWYBOTTOM, 1000, 500, 9},
        {TWYTOP, 1000, 203, 3}, // no horizontal flag: the right edge
        {TWYCENTER, 1000, 351, 6},
        {0, 1000, 500, 9},
    };
    for (const Case& c : cases) {
        TQVObject& b = block(VariableTextFlag | c.flags, 101, 203, 1000, 500);
        const labels::FieldPlace p = labels::variableTextPlace(b);
        EXPECT_EQ(p.x, c.x) << c.flags;
        EXPECT_EQ(p.y, c.y) << c.flags;
        EXPECT_EQ(p.anchor, c.anchor) << c.flags;
    }
    // A mirrored box halves toward zero too: -5 / 2 = -2.
    TQVObject& mirrored = block(VariableTextFlag | TWXCENTER | TWYCENTER, 10, 20, 5, 15);
    // The box runs from 10 back to 5, so x is 10 - 2 = 8. Rounding down would take 3 and give 7.
    EXPECT_EQ(labels::variableTextPlace(mirrored).x, 8);
    EXPECT_EQ(labels::variableTextPlace(mirrored).y, 18);
}

TEST_F(PrinterScriptTest, FixedTextsGiveAnAmAndBmLinePerLineFromTheFirstLetterWithFieldsRunningAcrossTheJob) {
    // Neither block has a quarter-turn problem to solve here: rotation stays 0, so fields 1 and 2
    // carry a 0 in that place.
    fixedText({QStringLiteral("AB"), QStringLiteral("CDE")}, 1000, 500);
    block(VariableTextFlag, 0, 0, 10, 10); // not a fixed text
    TQVObject& second =
        fixedText({QStringLiteral("X"), QStringLiteral("YZ"), QStringLiteral("Ü")}, 200, 2000);
    // An eighth of a turn is no quarter turn, so the lines of this block lack the rotation field.
    second.Rotation = 450;
    // The letter of "YZ" is missing: the line takes the block's left and bottom edges.
    for (int i = CurrentJob->Count() - 1; i > 0; --i)
        if (CurrentJob->Items(i)->GroupId == second.GroupId && CurrentJob->Items(i)->GroupIndex == 2)
            CurrentJob->DeleteObject(i);
    // Index 2 in the second block is the Y, the first letter of its line. The Z is still there but
    // does not stand in for it: field 4 takes the block's left edge 200 and its bottom 2000 + 3 *
    // 400 = 3200. Field 5 uses its own letter again, 2000 + 800 + 350 = 3150. The variable text
    // between the blocks takes no number.
    const QList<QByteArray> expected = {
        "AM[1]850;1000;0;04;0;1;500;400;40;7",  "BM[1]AB",
        "AM[2]1250;1000;0;04;0;1;500;400;40;7", "BM[2]CDE",
        "AM[3]2350;200;0;04;1;500;400;40;7",    "BM[3]X",
        "AM[4]3200;200;0;04;1;500;400;40;7",    "BM[4]YZ",
        "AM[5]3150;200;0;04;1;500;400;40;7",    "BM[5]\xDC",
    };
    EXPECT_EQ(TPrinterScript().FixedTextFieldLines(), expected);
}

TEST_F(PrinterScriptTest, MatrixLinesRepeatTheVariableTextsPerColumnAndPerTableRow) {
    // The field text names the table column the block is filled from. This first block reads
    // column 2 and the later one column 1, so a mix-up of block order and column order would show.
    block(VariableTextFlag | TWXLEFT | TWYTOP, 100, 200, 900, 700, 250).Part.edit().FieldText =
        QStringLiteral("2");
    block(TextFlag, 0, 0, 10, 10);
    block(VariableTextFlag | TWXCENTER | TWYCENTER, 1000, 1000, 3000, 2000, 500).Part.edit().FieldText =
        QStringLiteral("1");
    PlateMatrix->Columns = 3;
    // The second block's centre is x 2000, y 1500. Columns add 6200 each, giving 8200 and 14400,
    // and the field numbers run on from 1 to 6.
    PlateMatrix->GapX = 200; // columns 6200 apart

    const QList<QByteArray> plain = TPrinterScript().MatrixFieldLines(false);
    EXPECT_EQ(plain, (QList<QByteArray>{
                         "AM[1]200;100;0;04;0;1;250;200;20;1", "AM[2]1500;2000;0;04;0;1;500;400;40;5",
                         "AM[3]200;6300;0;04;0;1;250;200;20;1", "AM[4]1500;8200;0;04;0;1;500;400;40;5",
                         "AM[5]200;12500;0;04;0;1;250;200;20;1", "AM[6]1500;14400;0;04;0;1;500;400;40;5"}));

    // The size is given as columns, then rows. Row 0 stays unfilled and yields no lines: output
    // starts at row 1.
    TextList->setSize(3, 5);
    for (int r = 1; r <= 4; ++r) {
        TextList->setCell(1, r, QStringLiteral("A%1").arg(r));
        TextList->setCell(2, r, QStringLiteral("B%1").arg(r));
    }
    // With one column each table row is a label of its own. The field numbers start at 1 again for
    // every row, and an FBC line closes the row.
    PlateMatrix->Columns = 1;
    const QList<QByteArray> table = TPrinterScript().MatrixFieldLines(true);
    QList<QByteArray> expected;
    for (int r = 1; r <= 4; ++r)
        expected << "AM[1]200;100;0;04;0;1;250;200;20;1"
                 << "BM[1]B" + QByteArray::number(r) << "AM[2]1500;2000;0;04;0;1;500;400;40;5"
                 << "BM[2]A" + QByteArray::number(r) << "FBC---r1-------";
    EXPECT_EQ(table, expected);
}

TEST_F(PrinterScriptTest, AColumnAssignmentThatIsNoColumnNumberGivesNoMatrixLinesButAMessage) {
    // The first block's assignment is valid. The result is still empty, because one bad assignment
    // rejects the whole output and not just its own field.
    block(VariableTextFlag, 0, 0, 10, 10).Part.edit().FieldText = QStringLiteral("1");
    block(VariableTextFlag, 0, 0, 10, 10).Part.edit().FieldText = QStringLiteral("2,3}mm");
    PlateMatrix->Columns = 1;
    QString error;
    EXPECT_TRUE(TPrinterScript().MatrixFieldLines(true, &error).isEmpty());
    // The message quotes the rejected text as it was entered.
    EXPECT_EQ(error, GetLanguageText(labels::kTextBadColumnAssignment).arg(QStringLiteral("2,3}mm")));
    EXPECT_TRUE(error.contains(QStringLiteral("2,3}mm")));
    // Without the table the assignment is not read.
    error.clear();
    // Two blocks in one column give two AM lines, and BM lines come only with the table.
    EXPECT_EQ(TPrinterScript().MatrixFieldLines(false, &error).size(), 2);
    EXPECT_TRUE(error.isEmpty());
}

} // namespace
