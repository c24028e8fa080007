/*
 * Checks the way of imported text into a table, step by step and as a whole: picking the loader by
 * file name, decoding bytes into lines, splitting lines into a preview grid, transforming that
 * grid by the choices and writing its rows at the chosen position. Tests that drive
 * ConvertTextLogic by hand set the delimiter and the lines before SplitIntoPreview, and TargetGrid
 * before ApplyImport; importFile covers the whole way in one call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "QStringPrinter.h"
#include "support/TestEnvironment.h"

#include "texttable/ConvertTextLogic.h"
#include "model/TextGrid.h"

using namespace texttable;

namespace {

// Each call uses a folder of its own, so equal names cannot collide. f is closed on return, so the
// bytes are in the file when the code under test opens it.
QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(testsupport::makeTempFolder()).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

ImportGrid gridOf(std::initializer_list<QStringList> rows) {
    ImportGrid g;
    for (const QStringList& r : rows) {
        g.rows.push_back(r);
        g.columns = std::max(g.columns, int32_t(r.size()));
    }
    return g;
}

// Leaves out header row 0 and header column 0. Each row comes out at full grid width, so an
// imported {m1} in a table of two columns reads back as m1 and an empty text.
std::vector<QStringList> dataRows(const TextGrid& g) {
    std::vector<QStringList> out;
    for (int32_t r = 1; r < g.rowCount(); ++r) {
        QStringList row;
        for (int32_t c = 1; c < g.columnCount(); ++c)
            row << g.cell(c, r);
        out.push_back(row);
    }
    return out;
}

QStringList rowHeaders(const TextGrid& g) {
    QStringList out;
    for (int32_t r = 1; r < g.rowCount(); ++r)
        out << g.cell(0, r);
    return out;
}

} // namespace

// Case does not matter and only the last extension counts: report.xls.txt is text, and so is a
// name without extension. "xls" or "tbl" in a folder name has no effect.
TEST(ConvertText, LoaderIsChosenByTheExtensionAlone) {
    const std::pair<const char*, ImportFileKind> cases[] = {
        {"/home/xlsdata/list.txt", ImportFileKind::Text},
        {"/data/tbl/names.csv", ImportFileKind::Text},
        {"/data/sheet.XLSX", ImportFileKind::Workbook},
        {"old.xls", ImportFileKind::Workbook},
        {"macro.xlsm", ImportFileKind::Workbook},
        {"labels.TBL", ImportFileKind::Table},
        {"noextension", ImportFileKind::Text},
        {"report.xls.txt", ImportFileKind::Text},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(importFileKind(QString::fromUtf8(name)), kind) << name;
    EXPECT_EQ(importDelimiter(ImportFileKind::Table, QStringLiteral(" | ")), QString(QChar(0x10)));
    EXPECT_EQ(importDelimiter(ImportFileKind::Workbook, QStringLiteral(" | ")), QStringLiteral(" | "));
}

// The four-byte signature FF FE 00 00 begins with the two-byte FF FE, so the longer one has to be
// told apart first. Without a signature, bytes that are not valid UTF-8 count as Windows-1252: F6
// DF become "öß" and 80 the euro sign. Inputs with zero bytes state their length, because
// QByteArray would otherwise stop at the first one.
TEST(ConvertText, TextFilesAreDecodedBySignatureThenUtf8ThenWindows1252) {
    const std::pair<QByteArray, QStringList> cases[] = {
        {QByteArray("\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
                    "e\r\nb"),
         {u"Größe"_qs, u"b"_qs}},
        {QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0\xD6\0",
                    10),
         {u"a"_qs, u"Ö"_qs}},
        {QByteArray("\xFE\xFF\0a\0\n\0b", 8), {u"a"_qs, u"b"_qs}},
        {QByteArray("\xFF\xFE\0\0x\0\0\0", 8), {u"x"_qs}},
        {QByteArray("\0\0\xFE\xFF\0\0\0y", 8), {u"y"_qs}},
        {QByteArray("Gr\xC3\xB6\xC3\x9F"
                    "e"),
         {u"Größe"_qs}},
        {QByteArray("Gr\xF6\xDF"
                    "e \x80"),
         {u"Größe €"_qs}},
        {QByteArray("7\r\n"), {u"7"_qs}}, // shorter than any signature
        {QByteArray("a\rb\nc\r\n\r\nd"), {u"a"_qs, u"b"_qs, u"c"_qs, QString(), u"d"_qs}},
        {QByteArray(), {}},
    };
    // CR, LF and CR LF each end one line, so "c\r\n\r\nd" holds an empty line between c and d,
    // while a break at the very end adds none.
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(decodeTextLines(bytes), lines) << bytes.toHex().constData();
}

TEST(ConvertText, ShortTextFileIsImported) {
    ConvertTextLogic logic;
    TextGrid target;
    ASSERT_TRUE(logic.importFile(writeFile(u"short.txt"_qs, "7\r\n"), u" | "_qs, target).ok);
    EXPECT_EQ(dataRows(target), (std::vector<QStringList>{{u"7"_qs}}));
}

// A delimiter at the end opens no further cell, so "x | y | z | " has three; one at the start
// leaves an empty first cell.
TEST(ConvertText, LinesAreSplitAtTheDelimiter) {
    ConvertTextLogic logic;
    logic.Delimiter = u" | "_qs;
    logic.ImportLines = {u"a | b | c"_qs, u"whole line"_qs, u"x | y | z | "_qs, u" | second"_qs};
    logic.SplitIntoPreview();
    EXPECT_EQ(logic.preview.columns, 3);
    const std::vector<QStringList> expected = {{u"a"_qs, u"b"_qs, u"c"_qs},
                                               {u"whole line"_qs},
                                               {u"x"_qs, u"y"_qs, u"z"_qs},
                                               {QString(), u"second"_qs}};
    EXPECT_EQ(logic.preview.rows, expected);
}

TEST(ConvertText, TableFileDropsItsHeaderUpToTheLastNul) {
    ConvertTextLogic logic;
    TextGrid target;
    // The first 7 bytes are the header, whose last zero byte marks where the rows begin. The
    // literal is broken before C because "\x10C" would be read as one hex escape. FC is not valid
    // UTF-8, so it becomes ü through Windows-1252.
    const QByteArray bytes = QByteArray("HDR\x01\x02\0\0", 7) + "Name\x10M\xFCller\r\nB\x10"
                                                                "C\r\n";
    ASSERT_TRUE(logic.importFile(writeFile(u"labels.tbl"_qs, bytes), u" | "_qs, target).ok);
    EXPECT_EQ(dataRows(target), (std::vector<QStringList>{{u"Name"_qs, u"Müller"_qs}, {u"B"_qs, u"C"_qs}}));
}

TEST(ConvertText, MissingFileIsReportedAndNothingIsWritten) {
    ConvertTextLogic logic;
    TextGrid target;
    target.setCell(1, 1, u"kept"_qs);
    const ImportStatus status = logic.importFile(u"/nonexistent/folder/list.txt"_qs, u" | "_qs, target);
    EXPECT_FALSE(status.ok);
    EXPECT_TRUE(status.message.contains(u"list.txt"_qs)) << status.message.toStdString();
    EXPECT_EQ(target.cell(1, 1), u"kept"_qs);
}

TEST(ConvertText, ClipboardRemovesQuotesAndSplitsCellsInCellMode) {
    ConvertTextLogic logic;
    logic.Delimiter = u";"_qs;
    logic.choices.removeQuotes = true;
    logic.PasteClipboard(u"\"a;b\"\r\n\"c\n"_qs);
    EXPECT_TRUE(logic.SourceIsClipboard);
    EXPECT_EQ(logic.ImportLines, (QStringList{u"a;b"_qs, u"c"_qs}));
    // By cells, each cell becomes a line of its own, so "a;b" turns into a and b and the preview
    // needs one column; ReReadSource has to run for the new choice to take effect.
    logic.choices.order = ImportOrder::Cells;
    logic.ReReadSource();
    EXPECT_EQ(logic.ImportLines, (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    EXPECT_EQ(logic.preview.columns, 1);
}

// Each case starts from the default choices and the same four rows. imported counts the rows that
// pass the empty-row and condition filters: the range case reports 4 with two rows left, the
// quantity case 3 with four rows made.
TEST(ConvertText, StepsTransformThePreview) {
    const ImportGrid base =
        gridOf({{u"red"_qs, u"1"_qs}, {QString(), QString()}, {u"blue"_qs, u"3"_qs}, {u"green"_qs, u"0"_qs}});
    struct Case {
        const char* name;
        std::function<void(ConvertTextChoices&)> set;
        std::vector<QStringList> rows;
        int32_t imported;
    };
    const Case cases[] = {
        {"nothing",
         [](ConvertTextChoices&) {},
         {{u"red"_qs, u"1"_qs}, {QString(), QString()}, {u"blue"_qs, u"3"_qs}, {u"green"_qs, u"0"_qs}},
         4},
        {"empty rows",
         [](ConvertTextChoices& c) { c.deleteEmptyRows = true; },
         {{u"red"_qs, u"1"_qs}, {u"blue"_qs, u"3"_qs}, {u"green"_qs, u"0"_qs}},
         3},
        {"row condition, two alternatives",
         [](ConvertTextChoices& c) {
             // The bar separates alternatives, found anywhere in a cell: "red" contains ed and
             // "blue" contains lu.
             c.rowCondition = true;
             c.rowConditionText = u"ed|lu"_qs;
         },
         {{u"red"_qs, u"1"_qs}, {u"blue"_qs, u"3"_qs}},
         2},
        {"row condition, empty text imports nothing",
         [](ConvertTextChoices& c) { c.rowCondition = true; },
         {},
         0},
        {"excluding, empty text imports all",
         [](ConvertTextChoices& c) {
             c.rowCondition = true;
             c.excludeMatches = true;
         },
         {{u"red"_qs, u"1"_qs}, {QString(), QString()}, {u"blue"_qs, u"3"_qs}, {u"green"_qs, u"0"_qs}},
         4},
        {"column condition on column 2",
         [](ConvertTextChoices& c) {
             // Column numbers are texts that count from 1; only the blue row has 3 in column 2 and
             // is left out.
             c.columnCondition = true;
             c.columnConditionText = u"3"_qs;
             c.columnConditionColumn = u"2"_qs;
             c.excludeMatches = true;
         },
         {{u"red"_qs, u"1"_qs}, {QString(), QString()}, {u"green"_qs, u"0"_qs}},
         3},
        {"quantity in the last column",
         [](ConvertTextChoices& c) {
             // The last cell says how often the row is repeated and is then dropped: red once,
             // blue three times, green with 0 not at all.
             c.deleteEmptyRows = true;
             c.lastAsQuantity = true;
         },
         {{u"red"_qs}, {u"blue"_qs}, {u"blue"_qs}, {u"blue"_qs}},
         3},
        {"columns as labels",
         [](ConvertTextChoices& c) { c.order = ImportOrder::Columns; },
         {{u"red"_qs, QString(), u"blue"_qs, u"green"_qs}, {u"1"_qs, QString(), u"3"_qs, u"0"_qs}},
         4},
        {"row range 2 to 3",
         [](ConvertTextChoices& c) {
             c.useRange = true;
             c.firstRow = u"2"_qs;
             c.lastRow = u"3"_qs;
         },
         {{QString(), QString()}, {u"blue"_qs, u"3"_qs}},
         4},
    };
    for (const Case& k : cases) {
        ConvertTextChoices choices;
        k.set(choices);
        ImportGrid result;
        int32_t total = 0, imported = 0;
        ASSERT_TRUE(runImportSteps(base, choices, result, total, imported).ok) << k.name;
        EXPECT_EQ(result.rows, k.rows) << k.name;
        EXPECT_EQ(total, 4) << k.name;
        EXPECT_EQ(imported, k.imported) << k.name;
    }
}

TEST(ConvertText, TenRowsWithThreeEmptyImportSeven) {
    ImportGrid g;
    g.columns = 1;
    // Empty for i = 1, 4 and 7, so 10 - 3 = 7 rows remain.
    for (int i = 0; i < 10; ++i)
        g.rows.push_back({i % 3 == 1 ? QString() : QString::number(i)});
    ConvertTextChoices choices;
    choices.deleteEmptyRows = true;
    ImportGrid result;
    int32_t total = 0, imported = 0;
    ASSERT_TRUE(runImportSteps(g, choices, result, total, imported).ok);
    EXPECT_EQ(total, 10);
    EXPECT_EQ(imported, 7);
}

TEST(ConvertText, WrapTakesOnlyWholeGroups) {
    const ImportGrid g = gridOf({{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}});
    ConvertTextChoices choices;
    choices.wrap = true;
    choices.wrapWidth = u"2"_qs;
    ImportGrid result;
    int32_t total = 0, imported = 0;
    ASSERT_TRUE(runImportSteps(g, choices, result, total, imported).ok);
    EXPECT_EQ(result.rows, (std::vector<QStringList>{{u"1"_qs, u"2"_qs}, {u"3"_qs, u"4"_qs}}));
    EXPECT_EQ(result.columns, 2);
}

// A zero or non-numeric width, a non-numeric range end, quantities such as "b" and an empty column
// number each have to stop ApplyImport with a message before it writes to the target.
TEST(ConvertText, BadNumbersRefuseTheImportAndLeaveTheTargetAlone) {
    struct Case {
        const char* name;
        std::function<void(ConvertTextChoices&)> set;
    };
    const Case cases[] = {
        {"wrap 0",
         [](ConvertTextChoices& c) {
             c.wrap = true;
             c.wrapWidth = u"0"_qs;
         }},
        {"wrap text",
         [](ConvertTextChoices& c) {
             c.wrap = true;
             c.wrapWidth = u"two"_qs;
         }},
        {"range",
         [](ConvertTextChoices& c) {
             c.useRange = true;
             c.lastRow = u"x"_qs;
         }},
        {"quantity", [](ConvertTextChoices& c) { c.lastAsQuantity = true; }},
        {"column number",
         [](ConvertTextChoices& c) {
             c.columnCondition = true;
             c.columnConditionColumn = QString();
         }},
    };
    for (const Case& k : cases) {
        ConvertTextLogic logic;
        logic.Delimiter = u";"_qs;
        logic.ImportLines = {u"a;b"_qs, u"c;d"_qs};
        logic.SplitIntoPreview();
        k.set(logic.choices);
        TextGrid target;
        target.setCell(1, 1, u"kept"_qs);
        logic.TargetGrid = &target;
        const ImportStatus status = logic.ApplyImport();
        EXPECT_FALSE(status.ok) << k.name;
        EXPECT_FALSE(status.message.isEmpty()) << k.name;
        EXPECT_EQ(dataRows(target), (std::vector<QStringList>{{u"kept"_qs}})) << k.name;
    }
}

// At the current row 2, overwriting replaces b by n1 and appends m1 as row 3, while inserting
// moves b down to row 4 and leaves no star behind. An empty table is filled from row 1, and
// clearing drops the old rows with their mark.
TEST(ConvertText, WritesByPositionChoice) {
    const ImportGrid rows = gridOf({{u"n1"_qs, u"n2"_qs}, {u"m1"_qs}});
    // Row 2 is both marked and current: its star in the row header shows what becomes of the mark,
    // and the current cell is where ImportPosition::Current starts.
    auto existing = [] {
        TextGrid g;
        g.setCell(1, 1, u"a"_qs);
        g.appendRow();
        g.setCell(1, 2, u"b"_qs);
        g.markRow(2);
        g.setCurrentCell(1, 2);
        return g;
    };
    struct Case {
        const char* name;
        ImportPosition position;
        bool overwrite;
        bool startEmpty;
        std::vector<QStringList> rows;
        QStringList headers;
    };
    const Case cases[] = {
        {"end of an empty table",
         ImportPosition::End,
         true,
         true,
         {{u"n1"_qs, u"n2"_qs}, {u"m1"_qs, QString()}},
         {u"1"_qs, u"2"_qs}},
        {"end of a filled table",
         ImportPosition::End,
         true,
         false,
         {{u"a"_qs, QString()}, {u"b"_qs, QString()}, {u"n1"_qs, u"n2"_qs}, {u"m1"_qs, QString()}},
         {u"1"_qs, u"*2"_qs, u"3"_qs, u"4"_qs}},
        {"current position, overwriting",
         ImportPosition::Current,
         true,
         false,
         {{u"a"_qs, QString()}, {u"n1"_qs, u"n2"_qs}, {u"m1"_qs, QString()}},
         {u"1"_qs, u"*2"_qs, u"3"_qs}},
        {"current position, inserting",
         ImportPosition::Current,
         false,
         false,
         {{u"a"_qs, QString()}, {u"n1"_qs, u"n2"_qs}, {u"m1"_qs, QString()}, {u"b"_qs, QString()}},
         {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}},
        {"clearing",
         ImportPosition::Clear,
         true,
         false,
         {{u"n1"_qs, u"n2"_qs}, {u"m1"_qs, QString()}},
         {u"1"_qs, u"2"_qs}},
    };
    for (const Case& k : cases) {
        // Built anew for each case, since writeImportRows changes the table in place.
        TextGrid target = k.startEmpty ? TextGrid() : existing();
        ConvertTextChoices choices;
        choices.position = k.position;
        choices.overwrite = k.overwrite;
        writeImportRows(rows, choices, target);
        EXPECT_EQ(dataRows(target), k.rows) << k.name;
        EXPECT_EQ(rowHeaders(target), k.headers) << k.name;
        EXPECT_EQ(target.cell(2, 0), columnHeaderText(2)) << k.name;
    }
}
