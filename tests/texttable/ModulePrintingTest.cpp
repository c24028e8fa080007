/*
 * Checks how cells such as ":#moduleprinting" and ":#labelend" in the text table steer printing in
 * modules, and how printer command cells are found and sent. Most tests load a table with table(),
 * call the free functions, and read the outcome from return values, row headers or the shared
 * globals ModuleLengthColumn and ModuleEndOptions. Those globals outlive a single call, so tests
 * preset them to see what a call wrote. The last two tests follow the cut command into an
 * installed sink and into a file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "QStringPrinter.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "texttable/ModulePrinting.h"
#include "texttable/RawPrinterSink.h"
#include "model/TextGrid.h"

namespace {

class ModulePrintingTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        texttable::createTextTableGlobals();
    }
    void TearDown() override {
        texttable::createTextTableGlobals();
        ModelFixture::TearDown();
    }
    // Column 1 of rows 1.. holds the cells; column 2 stays free.
    static void table(const QStringList& column1) {
        TextList->reset();
        TextList->setColumnCount(3);
        // Row 0 is the header row, so five values need a row count of six.
        while (TextList->rowCount() < column1.size() + 1)
            TextList->appendRow();
        for (int r = 1; r <= column1.size(); ++r)
            TextList->setCell(1, r, column1[r - 1]);
    }
    static QString headers() {
        QStringList h;
        for (int r = 1; r < TextList->rowCount(); ++r)
            h << TextList->cell(0, r);
        return h.join(u'|');
    }
};

TEST_F(ModulePrintingTest, TheSwitchCellAndItsLengthColumn) {
    // Both "+" and ";" may separate the items. A column that is not a number, as in ":#DLx;",
    // leaves the switch on but gives column 0.
    const struct {
        const char* cell;
        bool on;
        int column;
    } cases[] = {
        {":#moduleprinting", true, 0},        {":#moduleprinting+:#DL3;", true, 3},
        {":#moduleprinting;:#DL3;", true, 3}, {":#moduleprinting;:#DL12;", true, 12},
        {":#moduleprinting;:#DLx;", true, 0}, {"moduleprinting", false, 0},
    };
    for (const auto& c : cases) {
        table({QString::fromUtf8(c.cell), "a"});
        // No case expects 99, so a call that left the column alone would fail, even where the cell
        // is no switch.
        ModuleLengthColumn = 99;
        EXPECT_EQ(IsModulePrinting(), c.on) << c.cell;
        EXPECT_EQ(ModuleLengthColumn, c.column) << c.cell;
    }
}

TEST_F(ModulePrintingTest, ModuleLengths) {
    // Without a length column each label counts with the plate width: three labels of 5000 make
    // the 15000 expected below.
    CurrentJob->PlateObject()->Width = 5000;
    table({":#moduleprinting;:#DL2;", "a", "b", "c", ":#labelend"});
    const QStringList lengths = {"", "12,5", "7,25", "10", ""};
    for (int r = 1; r <= 5; ++r)
        TextList->setCell(2, r, lengths[r - 1]);
    // Must come before GetModuleLength(), because it stores the 2 of ":#DL2;" in
    // ModuleLengthColumn.
    ASSERT_TRUE(IsModulePrinting());
    // Rows 2 to 4 add up to 12.5 + 7.25 + 10 = 29.75, returned in hundredths as 2975. The empty
    // cell in the ":#labelend" row is no error.
    EXPECT_EQ(GetModuleLength(2, 5, 0), 2975);

    ModuleLengthColumn = 0;
    EXPECT_EQ(GetModuleLength(2, 5, 0), 15000);
    EXPECT_EQ(GetModuleLength(2, 5, 20000), 20000);
}

TEST_F(ModulePrintingTest, ABadLengthCellNamesItsRow) {
    testsupport::ScriptedPrompts prompts;
    table({":#moduleprinting;:#DL2;", "a", "b", ":#labelend"});
    for (const char* bad : {"abc", "0", "-3", ""}) {
        prompts->clear();
        // Row 2 is valid, so the refusal comes from row 3. An empty length inside a module is
        // refused like text, zero or a negative number.
        TextList->setCell(2, 2, QStringLiteral("4"));
        TextList->setCell(2, 3, QString::fromUtf8(bad));
        ASSERT_TRUE(IsModulePrinting());
        EXPECT_FALSE(GetModuleLength(2, 4, 0).has_value()) << bad;
        ASSERT_EQ(prompts->messageCount(), 1) << bad;
        EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("3"))) << bad;
    }
}

TEST_F(ModulePrintingTest, LabelEndOptions) {
    // Without a ":#marker" item, size and position keep the preset 7, 8 and 9, while the old
    // comment is dropped. The comment is what follows the third comma, so "a,b" keeps its own
    // comma; left empty beside ":#copies2" it reads "2".
    const struct {
        const char* cell;
        int copies, size, x, y;
        const char* comment;
        bool cut, pause;
    } cases[] = {
        {":#labelend;:#copies2;:#marker10,10,10,;:%cutlabel", 2, 10, 10, 10, "2", true, false},
        {":#labelend;", 1, 7, 8, 9, "", false, false},
        {":#labelend;:#marker1,2,3,a,b;:#pause", 1, 1, 2, 3, "a,b", false, true},
        {":#labelend;:#copies12;:%cutlabel;:#pause", 12, 7, 8, 9, "", true, true},
    };
    for (const auto& c : cases) {
        table({":#moduleprinting", "a", ":#labelend", "b", QString::fromUtf8(c.cell), "c"});
        ModuleEndOptions = texttable::ModuleEnd{};
        ModuleEndOptions.markerSize = 7;
        ModuleEndOptions.markerX = 8;
        ModuleEndOptions.markerY = 9;
        ModuleEndOptions.markerComment = QStringLiteral("old");
        // The search starts at row 4, past the ":#labelend" in row 3, and stops at the one in row
        // 5.
        EXPECT_EQ(ReadModuleEnd(4), 5) << c.cell;
        EXPECT_EQ(ModuleEndOptions.copies, c.copies) << c.cell;
        EXPECT_EQ(ModuleEndOptions.markerSize, c.size) << c.cell;
        EXPECT_EQ(ModuleEndOptions.markerX, c.x) << c.cell;
        EXPECT_EQ(ModuleEndOptions.markerY, c.y) << c.cell;
        EXPECT_EQ(ModuleEndOptions.markerComment, QString::fromUtf8(c.comment)) << c.cell;
        EXPECT_EQ(ModuleEndOptions.cutLabel, c.cut) << c.cell;
        EXPECT_EQ(ModuleEndOptions.pause, c.pause) << c.cell;
    }
    // No end row follows from row 6 on, so the result is 0 and the 12 copies of the last case
    // stay.
    EXPECT_EQ(ReadModuleEnd(6), 0);
    EXPECT_EQ(ModuleEndOptions.copies, 12);
}

TEST_F(ModulePrintingTest, ADamagedItemNamesItsRowAndKeepsTheOptions) {
    testsupport::ScriptedPrompts prompts;
    for (const char* cell : {":#labelend;:#copiesx;", ":#labelend;:#copies0;", ":#labelend;:#marker10,10;",
                             ":#labelend;:#marker10,a,10,;"}) {
        prompts->clear();
        table({":#moduleprinting", "a", QString::fromUtf8(cell)});
        ModuleEndOptions = texttable::ModuleEnd{};
        ModuleEndOptions.copies = 4;
        EXPECT_EQ(ReadModuleEnd(2), -1) << cell;
        EXPECT_EQ(ModuleEndOptions.copies, 4) << cell;
        ASSERT_EQ(prompts->messageCount(), 1) << cell;
        EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("3"))) << cell;
    }
}

TEST_F(ModulePrintingTest, ModulesAreNumberedAndMarkedAsAWhole) {
    table({":#moduleprinting", "a", "b", ":#labelend", "c", "d", ":#labelend"});
    NumberModuleRows();
    EXPECT_EQ(headers(), QStringLiteral("|1|1||2|2|"));
    // Row 6 lies in the second module, which starts at the ":#labelend" in row 4 that closes the
    // first. Row 8 is past the last row, 7, and gives 0.
    EXPECT_EQ(FindModuleStart(6), 4);
    EXPECT_EQ(FindModuleStart(2), 1);
    EXPECT_EQ(FindModuleStart(8), 0);

    // One row stands for its whole module: row 6 marks rows 5 and 6, and row 5 then clears both.
    MarkModuleRows(6);
    EXPECT_EQ(headers(), QStringLiteral("|1|1||*2|*2|"));
    UnmarkModuleRows(5);
    EXPECT_EQ(headers(), QStringLiteral("|1|1||2|2|"));

    // Without the switch the row headers stay.
    table({"x", "y"});
    NumberModuleRows();
    EXPECT_EQ(headers(), QStringLiteral("1|2"));
}

TEST_F(ModulePrintingTest, PrinterCommandRows) {
    table({"a", "b", "c", "d", "e"});
    EXPECT_FALSE(HasPrinterCommands());
    // With no command from the start row on, the last row is returned, so the number alone does
    // not prove that a command was found.
    EXPECT_EQ(FindNextPrinterCommandRow(1), 5);
    TextList->setCell(2, 2, QStringLiteral(":%cutlabel;"));
    TextList->setCell(1, 4, QStringLiteral(":%nextjob"));
    EXPECT_TRUE(HasPrinterCommands());
    EXPECT_EQ(FindNextPrinterCommandRow(1), 2);
    EXPECT_EQ(FindNextPrinterCommandRow(3), 4);
    EXPECT_EQ(FindNextPrinterCommandRow(5), 5);
    EXPECT_EQ(GetRowPrinterCommand(2), QStringLiteral(":%cutlabel;"));
    EXPECT_EQ(GetRowPrinterCommand(3), QString());
}

TEST_F(ModulePrintingTest, TheCutCommandReachesTheRawSinkByteForByte) {
    QList<QByteArray> sent;
    QString document;
    texttable::installRawPrinterSink([&](const QList<QByteArray>& lines, const QString& name) {
        sent = lines;
        document = name;
        return true;
    });
    // A command other than the cut reports success but sends nothing.
    EXPECT_TRUE(SendCutLabelCommand(QStringLiteral(":%nextjob")));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(SendCutLabelCommand(QStringLiteral(":%cutlabel;")));
    ASSERT_EQ(sent.size(), 1);
    // The literal is split because a hex escape takes in all hex digits after it: "\x01FCDD" in
    // one piece would be a single escape.
    EXPECT_EQ(sent[0], QByteArray("\x01"
                                  "FCDD--r1-------"
                                  "\x17"));
    EXPECT_EQ(document, QStringLiteral("Druckermesser wird ausgelöst"));
}

TEST_F(ModulePrintingTest, TheFileSinkWritesEachDocumentToANewFile) {
    const QString first = texttable::writeRawPrinterFile({"A", "B"}, QStringLiteral("Lichtschranke"));
    // The slash in the name must not stop the write or lead out of the folder, and an empty list
    // still makes a file.
    const QString second = texttable::writeRawPrinterFile({}, QStringLiteral("Licht/schranke"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.startsWith(texttable::rawPrinterFolder() + u'/'));
    EXPECT_TRUE(second.startsWith(texttable::rawPrinterFolder() + u'/'));
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("AB"));
    EXPECT_EQ(b.size(), 0);

    // Without an installed sink the cut goes to a file there too.
    ASSERT_TRUE(SendCutLabelCommand(QStringLiteral("cutlabel")));
    QFile cut(texttable::rawPrinterFolder() + QStringLiteral("/Druckermesser wird ausgelöst.prn"));
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    EXPECT_EQ(cut.readAll(), texttable::cutLabelCommand());
}

} // namespace
