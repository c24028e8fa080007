/*
 * Checks that xlsx and xls workbooks are read into the same rows of text, directly through
 * openWorkbook and through the import logic on top of it. The xlsx files are written with
 * libxlsxwriter or, where the XML itself matters, zipped from raw parts. The xls files are mostly
 * built from bytes: helpers make single records, workbookStream joins them into sheets, and
 * compoundFile wraps the stream in its container. Numbers are written in the default locale's
 * form, so tests that expect a decimal comma set a German locale first. Damaged input must end in
 * an error or in no cells, and a failed import leaves the target table as it was.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>

#include <QXmlStreamReader>
#include <minizip/zip.h>
#include <xlsxwriter.h>

#include "QStringPrinter.h"
#include "support/TestEnvironment.h"

#include "texttable/ConvertTextLogic.h"
#include "model/TextGrid.h"
#include "texttable/Workbook.h"
#include "texttable/XlsCells.h"

using namespace texttable;

namespace {

// The cells of the shared workbook as both readers must give them (German locale).
// tests/texttable/data/common.xls holds the same workbook as written by another program.
const std::vector<QStringList> kCommonCells = {
    {u"Name"_qs, u"42"_qs, u"3,25"_qs, u"1"_qs},        {QString(), u"mittig"_qs, QString(), u"0,3"_qs},
    {u"24.12.2026"_qs, u"-7"_qs, u"3"_qs, u"AB"_qs},    {QString(), QString(), QString(), QString()},
    {u"Ä €"_qs, QString(), QString(), u"1234567,5"_qs},
};

// Writes the shared workbook: a first sheet "Daten" with text, numbers, a
// boolean, a date in the built-in short date format and two formulas with
// their cached values, and an empty sheet "Zwei".
QString writeCommonWorkbook(const QString& name, bool inlineStrings) {
    const QString path = QDir(testsupport::makeTempFolder()).filePath(name);
    lxw_workbook_options options = {};
    // With constant_memory the library writes strings into the cells instead of a shared table. It
    // then also flushes each row when the next one begins, so the cells below have to be written
    // in row order.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Daten");
    workbook_add_worksheet(wb, "Zwei");
    lxw_format* shortDate = workbook_add_format(wb);
    // Index 14 is the built-in short date, stored without a format text, so the reader has to know
    // it by its number.
    format_set_num_format_index(shortDate, 14);
    worksheet_write_string(ws, 0, 0, "Name", nullptr);
    worksheet_write_number(ws, 0, 1, 42, nullptr);
    worksheet_write_number(ws, 0, 2, 3.25, nullptr);
    worksheet_write_boolean(ws, 0, 3, 1, nullptr);
    worksheet_write_string(ws, 1, 1, "mittig", nullptr);
    // The sum is 0.30000000000000004 as a double; the cell must still read 0,3.
    worksheet_write_number(ws, 1, 3, 0.1 + 0.2, nullptr);
    lxw_datetime christmas = {2026, 12, 24, 0, 0, 0};
    worksheet_write_datetime(ws, 2, 0, &christmas, shortDate);
    worksheet_write_number(ws, 2, 1, -7, nullptr);
    // The library does not calculate formulas. The last argument is the cached result, and that is
    // what the reader shows.
    worksheet_write_formula_num(ws, 2, 2, "=1+2", nullptr, 3);
    worksheet_write_formula_str(ws, 2, 3, "=\"A\"&\"B\"", nullptr, "AB");
    // The row above this one is never written, yet it has to come back as an empty row so that the
    // later ones keep their places.
    worksheet_write_string(ws, 4, 0, "\xC3\x84 \xE2\x82\xAC", nullptr);
    worksheet_write_number(ws, 4, 3, 1234567.5, nullptr);
    // The file is only written here, so nothing can be read from the path before this call.
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}

SheetCells readFirstSheet(const QString& path, QStringList* names = nullptr) {
    QString error;
    std::unique_ptr<Workbook> book = openWorkbook(path, error);
    EXPECT_TRUE(book) << error.toStdString();
    SheetCells cells;
    // Returns no cells after a failed open, so the caller's comparison fails instead of the test
    // crashing.
    if (!book) return cells;
    if (names) *names = book->sheetNames;
    EXPECT_TRUE(book->readSheet(0, cells, error)) << error.toStdString();
    return cells;
}

} // namespace

TEST(Workbook, XlsxCellsReadWithSharedAndInlineStrings) {
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    // The same cells must come out whether the strings sit in the shared table or in the cells
    // themselves.
    for (const bool inlineStrings : {false, true}) {
        QStringList names;
        const SheetCells cells =
            readFirstSheet(writeCommonWorkbook(u"common.xlsx"_qs, inlineStrings), &names);
        EXPECT_EQ(names, (QStringList{u"Daten"_qs, u"Zwei"_qs}));
        EXPECT_EQ(cells.columns, 4);
        EXPECT_EQ(cells.rows, kCommonCells) << "inline strings " << inlineStrings;
    }
}

TEST(Workbook, XlsGivesTheSameTextAsXlsx) {
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    QStringList names;
    const SheetCells cells =
        readFirstSheet(QStringLiteral(QV_SOURCE_DIR "/tests/texttable/data/common.xls"), &names);
    EXPECT_EQ(names, (QStringList{u"Daten"_qs, u"Zwei"_qs}));
    // Its writer stored 0 as the cached result of the text formula, and that is what the file says.
    std::vector<QStringList> expected = kCommonCells;
    expected[2][3] = u"0"_qs;
    EXPECT_EQ(cells.rows, expected);
}

TEST(Workbook, NumbersAndDatesFormat) {
    const QLocale german(QLocale::German, QLocale::Germany), english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(cellText::number(12, german), u"12"_qs);
    EXPECT_EQ(cellText::number(-0.5, german), u"-0,5"_qs);
    // Both this sum and the half in the next line are beyond the digits a cell shows, so they are
    // rounded away.
    EXPECT_EQ(cellText::number(0.1 + 0.2, english), u"0.3"_qs);
    EXPECT_EQ(cellText::number(1e15 + 0.5, english), u"1000000000000000"_qs);
    const double christmasNoon = 46380.5; // 24.12.2026 12:00
    // An empty code means the short date. The letters mm stand for minutes after an hour and for
    // the month otherwise. The bracketed locale and the ";@" section add no text, and quoted text
    // is copied as it stands.
    const std::pair<const char*, const char*> dates[] = {
        {"", "24.12.2026"},
        {"dd/mm/yyyy", "24/12/2026"},
        {"d. mmmm yy", "24. December 26"},
        {"yyyy-mm-dd hh:mm", "2026-12-24 12:00"},
        {"h:mm AM/PM", "12:00 PM"},
        {"[$-407]dd.mm.yyyy;@", "24.12.2026"},
        {"\"Tag \"d", "Tag 24"},
    };
    for (const auto& [code, text] : dates)
        EXPECT_EQ(cellText::dateTime(christmasNoon, QString::fromUtf8(code)), QString::fromUtf8(text))
            << code;
    // Day 1 is 1 January 1900. The 1900 date system counts a 29 February 1900 that never existed
    // as day 60, so day 61 is 1 March; without a correction, one side of that gap would be off by
    // a day.
    EXPECT_EQ(cellText::dateTime(1, QString()), u"01.01.1900"_qs);
    EXPECT_EQ(cellText::dateTime(61, QString()), u"01.03.1900"_qs);
    EXPECT_TRUE(cellText::isDateFormat(u"dd/mm/yyyy"_qs));
    // The d in a quoted text or in a bracketed colour name is no date letter. Taking it for one
    // would turn plain numbers into dates.
    EXPECT_FALSE(cellText::isDateFormat(u"#,##0.00 \"days\""_qs));
    EXPECT_FALSE(cellText::isDateFormat(u"[Red]0.00"_qs));
}

TEST(Workbook, CustomDateFormatOfAnXlsxCell) {
    const QString path = QDir(testsupport::makeTempFolder()).filePath(u"custom.xlsx"_qs);
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* f = workbook_add_format(wb);
    // The cell itself holds just a day number; only this format, found through the cell's style,
    // makes it a date.
    format_set_num_format(f, "yyyy/mm/dd");
    lxw_datetime d = {2027, 1, 5, 0, 0, 0};
    worksheet_write_datetime(ws, 0, 0, &d, f);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    EXPECT_EQ(readFirstSheet(path).rows, (std::vector<QStringList>{{u"2027/01/05"_qs}}));
}

TEST(Workbook, RowModeLinesEndWithTheDelimiterAndGiveThreeColumns) {
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    ConvertTextLogic logic;
    TextGrid target;
    ASSERT_TRUE(logic.importFile(writeCommonWorkbook(u"rows.xlsx"_qs, false), u" | "_qs, target).ok);
    // The delimiter follows every cell, the last one too, so a row of four cells has four
    // delimiters.
    EXPECT_EQ(logic.ImportLines.first(), u"Name | 42 | 3,25 | 1 | "_qs);
    EXPECT_EQ(logic.preview.columns, 4);
    // The target is one larger than the sheet in both directions, since its cells are addressed
    // from 1: the sheet's fifth row is found in row 5.
    EXPECT_EQ(target.columnCount(), 5);
    EXPECT_EQ(target.rowCount(), 6);
    EXPECT_EQ(target.cell(1, 5), u"Ä €"_qs);

    logic.choices.order = ImportOrder::Cells;
    ASSERT_TRUE(logic.ReReadSource().ok);
    // In cell order each cell becomes a line of its own, empty ones included: 5 rows of 4 columns
    // give 20 lines.
    EXPECT_EQ(logic.ImportLines.size(), 20);
    EXPECT_EQ(logic.ImportLines.mid(0, 4), (QStringList{u"Name"_qs, u"42"_qs, u"3,25"_qs, u"1"_qs}));
}

TEST(Workbook, UnreadableWorkbookIsReported) {
    const QString folder = testsupport::makeTempFolder();
    // The cases cover text instead of a zip, bytes without a container, an empty file and a zip
    // archive without any entry.
    const std::pair<const char*, QByteArray> files[] = {
        {"garbage.xlsx", QByteArray("not a zip at all")},
        {"garbage.xls", QByteArray(600, 'x')},
        {"empty.xlsm", QByteArray()},
        {"zip-without-workbook.xlsx", QByteArray::fromHex("504b0506000000000000000000000000000000000000")},
    };
    for (const auto& [name, bytes] : files) {
        const QString path = QDir(folder).filePath(QString::fromUtf8(name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ConvertTextLogic logic;
        TextGrid target;
        // This cell must survive each failed import, which shows that the target is not cleared
        // before the file has been read.
        target.setCell(1, 1, u"kept"_qs);
        const ImportStatus status = logic.importFile(path, u" | "_qs, target);
        EXPECT_FALSE(status.ok) << name;
        EXPECT_TRUE(status.message.contains(QString::fromUtf8(name))) << status.message.toStdString();
        EXPECT_EQ(target.cell(1, 1), u"kept"_qs) << name;
    }
}

namespace {

// Appends the low byte first, the byte order of all numbers in the xls records and their
// container.
void put16(QByteArray& b, uint16_t v) {
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
void put32(QByteArray& b, uint32_t v) {
    put16(b, uint16_t(v & 0xFFFF));
    put16(b, uint16_t(v >> 16));
}
// Overwrites four bytes that must already exist. It fills in offsets that are known only after
// later data has been added, and it damages single fields in the tests further down.
void putAt32(QByteArray& b, qsizetype at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
// A record is its type, the length of its data and the data. The length has 16 bits, so the data
// must stay below 65536 bytes.
QByteArray record(uint16_t type, const QByteArray& data) {
    QByteArray r;
    put16(r, type);
    put16(r, uint16_t(data.size()));
    return r + data;
}
// The six bytes most cell records begin with. Row and column count from 0, and xf is the position
// of a format among the XF records in the globals.
QByteArray cellHead(uint16_t row, uint16_t column, uint16_t xf) {
    QByteArray b;
    put16(b, row);
    put16(b, column);
    put16(b, xf);
    return b;
}
// A FORMULA record with the 8 result bytes given; no formula tokens.
QByteArray formula(uint16_t row, uint16_t column, uint16_t xf, const QByteArray& result) {
    QByteArray b = cellHead(row, column, xf) + result;
    put16(b, 0);
    put32(b, 0);
    put16(b, 0);
    return record(0x0006, b);
}
// A result that is no number: kind 0 text, 1 boolean, 2 error, 3 empty text.
QByteArray specialResult(uint8_t kind, uint8_t value) {
    QByteArray b(8, '\0');
    b[0] = char(kind);
    b[2] = char(value);
    // Two bytes of 0xFF at the end mark the result as something other than a number. For kind 0
    // the text itself follows in a STRING record after the formula.
    b[6] = b[7] = char(0xFF);
    return b;
}
QByteArray numberResult(double v) {
    QByteArray b(8, '\0');
    // Copies the double in the machine's own byte order, which matches the file format on
    // little-endian machines.
    std::memcpy(b.data(), &v, 8);
    return b;
}

// A BIFF8 workbook stream: globals with cell formats and sheets, then each
// sheet's records between its BOF and EOF.
QByteArray workbookStream(const QByteArray& globalsBody,
                          const std::vector<std::pair<QString, QByteArray>>& sheets, bool date1904 = false) {
    // Starts with the BIFF8 version and 5 for the globals part; the sheets reuse the same bytes
    // with another part type.
    QByteArray bof;
    put16(bof, 0x0600);
    put16(bof, 0x0005);
    put32(bof, 0);
    put32(bof, 0);
    QByteArray globals = record(0x0809, bof);
    QByteArray mode;
    put16(mode, date1904 ? 1 : 0);
    globals += record(0x0022, mode) + globalsBody;
    std::vector<qsizetype> offsetFields;
    for (const auto& [name, body] : sheets) {
        // The entry of a sheet starts with its stream offset, still 0 here because the globals are
        // not complete yet. The name's length takes one byte, and the 1 after it says that UTF-16
        // follows.
        QByteArray b;
        put32(b, 0);
        put16(b, 0);
        b.append(char(name.size())).append(char(1));
        for (QChar c : name)
            put16(b, c.unicode());
        // The offset field lies behind the 4-byte head of the record appended next, so its place
        // must be taken before that append.
        offsetFields.push_back(globals.size() + 4);
        globals += record(0x0085, b);
    }
    globals += record(0x000A, {});
    QByteArray stream = globals;
    QByteArray sheetBof = bof;
    // Changes the part type from 5 for globals to 0x10 for a worksheet.
    sheetBof[2] = 0x10;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // The stream's size at this moment is where the sheet's BOF will begin. Appending first
        // would make the offset point behind the sheet.
        putAt32(stream, offsetFields[i], uint32_t(stream.size()));
        stream += record(0x0809, sheetBof) + sheets[i].second + record(0x000A, {});
    }
    return stream;
}

// A compound file holding the stream as "Workbook": in 512-byte sectors, or
// in the 64-byte sectors of the mini stream when it is small.
QByteArray compoundFile(QByteArray stream) {
    // The limit has to match the cutoff written into the header below, since a reader uses that
    // number to decide which kind of sector to follow.
    const bool mini = stream.size() < 4096;
    const uint32_t end = 0xFFFFFFFE, free = 0xFFFFFFFF;
    // Taken before the padding, because the directory entry must give the true length of the
    // stream.
    const qsizetype size = stream.size();
    QByteArray fat, sectors;
    // Each entry holds the number of the next sector and the last one an end mark: first 3 and
    // count 2 append 4 and the end. An entry's place in the table is its sector number, so the
    // table must already hold exactly as many entries as first says.
    auto chainOf = [](QByteArray& table, uint32_t first, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            put32(table, i + 1 < count ? first + i + 1 : 0xFFFFFFFE);
    };
    put32(fat, 0xFFFFFFFD); // the FAT's own sector
    put32(fat, end);        // the directory
    QByteArray miniFat;
    uint32_t streamStart = 0, rootStart = end, rootSize = 0;
    if (mini) {
        // Fills the last small sector: 130 bytes get 62 more, and 128 get none thanks to the outer
        // remainder. The chain is counted before the second padding, so it covers just the sectors
        // the stream uses.
        stream.append(QByteArray((64 - stream.size() % 64) % 64, '\0'));
        chainOf(miniFat, 0, uint32_t(stream.size() / 64));
        put32(fat, end); // the mini FAT in sector 2
        stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
        // The small sectors live inside a stream of their own, which starts in sector 3 and
        // belongs to the root entry.
        rootStart = 3;
        rootSize = uint32_t(stream.size());
        chainOf(fat, 3, uint32_t(stream.size() / 512));
        // Unused entries are marked free. Below 4096 bytes there are at most 64 small sectors, so
        // their 256 bytes of entries fit one sector.
        miniFat.append(QByteArray(512 - miniFat.size(), char(0xFF)));
        sectors = miniFat + stream;
    } else {
        stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
        streamStart = 2;
        chainOf(fat, 2, uint32_t(stream.size() / 512));
        sectors = stream;
    }
    // There is only one FAT sector with 128 entries. Two go to the FAT and the directory, so a
    // large stream may take at most 126 sectors, or 64512 bytes.
    fat.append(QByteArray(512 - fat.size(), char(0xFF)));
    auto entry = [&](const QString& name, uint8_t type, uint32_t child, uint32_t start, uint32_t bytes) {
        QByteArray e(128, '\0');
        for (qsizetype i = 0; i < name.size(); ++i) {
            e[2 * i] = char(name[i].unicode() & 0xFF);
            e[2 * i + 1] = char(name[i].unicode() >> 8);
        }
        // The name's length is given in bytes and includes a closing zero: "Workbook" gives (8 +
        // 1) * 2 = 18.
        e[0x40] = char((name.size() + 1) * 2);
        e[0x42] = char(type);
        e[0x43] = 1;
        // Neither entry has siblings. The root points to its child by position, and entry 1 is the
        // workbook.
        putAt32(e, 0x44, free);
        putAt32(e, 0x48, free);
        putAt32(e, 0x4C, child);
        putAt32(e, 0x74, start);
        putAt32(e, 0x78, bytes);
        return e;
    };
    QByteArray directory = entry(u"Root Entry"_qs, 5, 1, rootStart, rootSize) +
                           entry(u"Workbook"_qs, 2, free, mini ? 0 : streamStart, uint32_t(size));
    // A directory sector has room for four entries of 128 bytes; the two left over stay zero and
    // count as unused.
    directory.append(QByteArray(512 - directory.size(), '\0'));
    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0');
    put16(header, 0x003E);
    put16(header, 3);
    put16(header, 0xFFFE);
    // Sector sizes are given as powers of two: 9 for 512 bytes and 6 for 64, the sizes used for
    // the padding above.
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(10, '\0'));
    put32(header, 1); // FAT sectors
    put32(header, 1); // directory start
    put32(header, 0);
    put32(header, 4096);           // mini stream cutoff
    put32(header, mini ? 2 : end); // mini FAT start
    put32(header, mini ? 1 : 0);   // mini FAT sectors
    put32(header, end);            // DIFAT start
    put32(header, 0);
    put32(header, 0); // FAT sector 0
    header.append(QByteArray(512 - header.size(), char(0xFF)));
    // The order has to follow the sector numbers used in the tables: FAT 0, directory 1, then the
    // mini FAT or the stream from 2. Sector n begins at byte (n + 1) * 512, as the header takes up
    // the first 512.
    return header + fat + directory + sectors;
}

// The cells of each sheet that has any, by sheet name; none when the bytes are no workbook.
QHash<QString, std::vector<XlsCell>> readXlsResultCells(const QByteArray& file, const QLocale& locale) {
    QHash<QString, std::vector<XlsCell>> result;
    // A sheet without cells is left out, so a test can ask for an empty result whether a file was
    // refused or simply held nothing.
    for (XlsSheet& sheet : readXlsSheets(file, locale).value_or(std::vector<XlsSheet>{}))
        if (!sheet.cells.empty()) result.insert(sheet.name, std::move(sheet.cells));
    return result;
}

} // namespace

// Booleans, error values and cached formula results read from the records in
// both kinds of stream storage.
TEST(Workbook, XlsResultCellsFromTheRecords) {
    const QLocale german(QLocale::German, QLocale::Germany);
    // Cell formats: 0 general, 1 the built-in short date, 2 a custom date format.
    QByteArray formatBody;
    // A format record gives its number, the text's length of 10 and an option byte of 0 for 8-bit
    // characters. The third XF record below refers to it by the number 170.
    put16(formatBody, 170);
    put16(formatBody, 10);
    formatBody.append(char(0)).append("yyyy/mm/dd");
    QByteArray globals = record(0x041E, formatBody);
    // The order of these records makes the index that cellHead takes as xf, so 1 is the short date
    // and 2 the custom format.
    for (const uint16_t format : {0, 14, 170}) {
        QByteArray xf;
        put16(xf, 0);
        put16(xf, format);
        xf.append(QByteArray(16, '\0'));
        globals += record(0x00E0, xf);
    }
    // A continued string starts with an option byte of its own. Here it switches from 8-bit to
    // UTF-16 characters in the middle of the text.
    QByteArray wideTail;
    wideTail.append(char(1));
    put16(wideTail, 0x20AC);
    QByteArray stringHead;
    // The length says 4 although only "AB" follows, so the reader has to fetch the other two
    // characters from the CONTINUE record.
    put16(stringHead, 4);
    stringHead.append(char(0)).append("AB");
    // In the first three records the second byte tells a boolean (0) from an error (1), and the
    // first holds its value. The STRING record must come right after the formula it belongs to,
    // and the CONTINUE record right after that.
    QByteArray sheet = record(0x0205, cellHead(0, 0, 0) + QByteArray::fromHex("0000")) +
                       record(0x0205, cellHead(0, 1, 0) + QByteArray::fromHex("0100")) +
                       record(0x0205, cellHead(0, 2, 0) + QByteArray::fromHex("0701")) +
                       formula(1, 0, 0, numberResult(3.25)) + formula(1, 1, 1, numberResult(46380)) +
                       formula(1, 2, 2, numberResult(46380)) + formula(2, 0, 0, specialResult(1, 1)) +
                       formula(2, 1, 0, specialResult(2, 0x2A)) + formula(2, 2, 0, specialResult(3, 0)) +
                       formula(3, 0, 0, specialResult(0, 0)) + record(0x0207, stringHead) +
                       record(0x003C, wideTail + QByteArray::fromHex("2100"));
    // Ten records give nine places: the formula at row 2, column 2 has an empty text as its result
    // and gives no cell.
    const std::vector<std::pair<int32_t, int32_t>> places = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1},
                                                             {1, 2}, {2, 0}, {2, 1}, {3, 0}};
    const QStringList texts = {u"0"_qs,          u"1"_qs, u"#DIV/0!"_qs, u"3,25"_qs, u"24.12.2026"_qs,
                               u"2026/12/24"_qs, u"1"_qs, u"#N/A"_qs,    u"AB€!"_qs};
    // The extra 5000 bytes carry no cell but lift the stream over 4096, so compoundFile uses
    // ordinary sectors. The plain sheet stays in the small ones.
    const QByteArray bigSheet = sheet + record(0x00FF, QByteArray(5000, '\0'));
    for (const QByteArray& body : {sheet, bigSheet}) {
        const auto cells = readXlsResultCells(
            compoundFile(workbookStream(globals, {{u"Leer"_qs, {}}, {u"Daten"_qs, body}})), german);
        // Sheet "Leer" holds no records and is dropped, so just one sheet is expected.
        ASSERT_EQ(cells.size(), 1) << "stream of " << body.size() << " bytes";
        const std::vector<XlsCell>& read = cells.value(u"Daten"_qs);
        ASSERT_EQ(read.size(), places.size());
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(std::make_pair(read[i].row, read[i].column), places[i]) << i;
            EXPECT_EQ(read[i].text, texts[qsizetype(i)]) << i;
        }
    }
    // Through the workbook reader, beside a number cell.
    QByteArray dimensions;
    put32(dimensions, 0);
    put32(dimensions, 4);
    put16(dimensions, 0);
    put16(dimensions, 3);
    put16(dimensions, 0);
    QByteArray number = cellHead(3, 1, 0);
    number += numberResult(7);
    const QString path = QDir(testsupport::makeTempFolder()).filePath(u"results.xls"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(compoundFile(workbookStream(
        globals, {{u"Daten"_qs, record(0x0200, dimensions) + sheet + record(0x0203, number)}})));
    file.close();
    // openWorkbook takes no locale, so the default has to be German here; the calls above passed
    // it directly.
    testsupport::LocaleScope locale(german);
    EXPECT_EQ(readFirstSheet(path).rows,
              (std::vector<QStringList>{{u"0"_qs, u"1"_qs, u"#DIV/0!"_qs},
                                        {u"3,25"_qs, u"24.12.2026"_qs, u"2026/12/24"_qs},
                                        {u"1"_qs, u"#N/A"_qs, QString()},
                                        {u"AB€!"_qs, u"7"_qs, QString()}}));
    // The 1904 date system counts its days from 1 January 1904.
    const auto cells1904 = readXlsResultCells(
        compoundFile(workbookStream(globals, {{u"D"_qs, formula(0, 0, 1, numberResult(44918))}}, true)),
        german);
    // The number 44918 is 1462 less than the 46380 that gave the same day above, the distance
    // between the two date systems.
    ASSERT_EQ(cells1904.value(u"D"_qs).size(), 1u);
    EXPECT_EQ(cells1904.value(u"D"_qs).front().text, u"24.12.2026"_qs);
}

TEST(Workbook, DamagedXlsRecordsGiveNoResultCells) {
    const QByteArray sheet = record(0x0205, cellHead(0, 0, 0) + QByteArray::fromHex("0100"));
    const QByteArray good = compoundFile(workbookStream({}, {{u"S"_qs, sheet}}));
    // The undamaged file has to be readable first, or the empty results below would prove nothing.
    ASSERT_EQ(readXlsResultCells(good, QLocale()).size(), 1);
    QByteArray directoryPastTheEnd = good;
    // Byte 0x30 of the header holds the directory's first sector, and the file has no sector 999.
    putAt32(directoryPastTheEnd, 0x30, 999);
    // The cuts at 700 and 1600 bytes fall inside the FAT and the mini FAT. The last case is a
    // complete file whose globals hold a 0x002F record, the mark of an encrypted workbook, so its
    // cells must not be read as plain ones.
    const QByteArray cases[] = {
        good.left(700), good.left(1600), QByteArray(2048, '\xD0'), directoryPastTheEnd,
        compoundFile(workbookStream(record(0x002F, QByteArray(6, '\0')), {{u"S"_qs, sheet}}))};
    for (const QByteArray& bytes : cases)
        EXPECT_TRUE(readXlsResultCells(bytes, QLocale()).isEmpty()) << bytes.size();
    // A directory chain that loops on itself ends, and its entries still count.
    QByteArray looped = good;
    // The FAT begins at byte 512 and its entry 1 belongs to the directory sector, which now names
    // itself as its successor. A reader that does not count or remember sectors would never
    // finish.
    putAt32(looped, 512 + 4, 1);
    EXPECT_EQ(readXlsResultCells(looped, QLocale()).size(), 1);
}

namespace {

QByteArray labelSst(uint16_t row, uint16_t column, uint32_t index) {
    QByteArray b = cellHead(row, column, 0);
    put32(b, index);
    return record(0x00FD, b);
}
// The two lowest bits of the value say how to read it: 2 means a whole number in the upper 30
// bits, 1 means divide by 100. With neither set, the bits are the upper part of a double.
QByteArray rk(uint16_t row, uint16_t column, uint16_t xf, uint32_t value) {
    QByteArray b = cellHead(row, column, xf);
    put32(b, value);
    return record(0x027E, b);
}
// A string with a 16-bit length: 8-bit characters, or UTF-16 when wide.
QByteArray unicodeString(uint16_t count, const QString& chars, bool wide, uint8_t moreOptions = 0) {
    // The count is passed apart from the characters so that a test can claim more than it
    // delivers. The extra options 0x08 and 0x04 announce formatting runs and extended data.
    QByteArray b;
    put16(b, count);
    b.append(char((wide ? 1 : 0) | moreOptions));
    for (const QChar c : chars)
        wide ? put16(b, c.unicode()) : void(b.append(char(c.unicode())));
    return b;
}

} // namespace

// The cells FreeXL used to read, from our own records reader: shared strings
// (also split over CONTINUE records, rich and with extended data), strings in
// the cell, RK numbers in their three forms, several RK numbers in one record
// and plain numbers, dates by the cell format. Sizes that claim more than a
// record holds give what it holds.
TEST(Workbook, XlsCellRecordsWithTheirSizesChecked) {
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    QByteArray sst;
    put32(sst, 5);
    put32(sst, 5);
    sst += unicodeString(4, u"Name"_qs, false) + unicodeString(3, u"Ä €"_qs, true);
    QByteArray rich = unicodeString(4, u"Fett"_qs, false, 0x08);
    // The number of runs stands between the option byte and the text, and each run adds 4 bytes
    // after the text. The reader must step over them, or the next string would start in the wrong
    // place.
    rich.insert(3, QByteArray::fromHex("0100")); // one run after the option byte
    sst += rich + QByteArray(4, '\0');
    QByteArray extended = unicodeString(2, u"Ex"_qs, false, 0x04);
    // The size of the extended data is a 32-bit number in the same place, here 3, and those bytes
    // follow the text.
    extended.insert(3, QByteArray::fromHex("03000000"));
    sst += extended + QByteArray(3, '\x7F');
    // Claims 8 characters but brings 4; the missing "text" comes as UTF-16 from the CONTINUE
    // record, giving "Langtext".
    sst += unicodeString(8, u"Lang"_qs, false);
    QByteArray wideTail(1, '\x01');
    for (const QChar c : u"text"_qs)
        put16(wideTail, c.unicode());
    QByteArray globals = record(0x00FC, sst) + record(0x003C, wideTail);
    for (const uint16_t format : {0, 14}) {
        QByteArray xf;
        put16(xf, 0);
        put16(xf, format);
        xf.append(QByteArray(16, '\0'));
        globals += record(0x00E0, xf);
    }
    // One record for several cells of row 2: the first column 1, then a format and a value for
    // each cell, and the last column 3 at the end. The values are the whole number 1, the negative
    // -7 and 123456750 / 100 = 1234567.5.
    QByteArray mulRk;
    put16(mulRk, 2);
    put16(mulRk, 1);
    for (const uint32_t value : {uint32_t(1) << 2 | 2, uint32_t(-7) << 2 | 2, uint32_t(123456750) << 2 | 3}) {
        put16(mulRk, 0);
        put32(mulRk, value);
    }
    put16(mulRk, 3);
    // Format 1 is the short date, so this plain number must read as 24.12.2026.
    QByteArray number = cellHead(3, 0, 1) + numberResult(46380);
    // String number 99 lies beyond the five in the table and must give no cell, so the sheet stays
    // five columns wide. For the RK cells, 325 divided by 100 gives 3.25, and 0x3FE00000 is the
    // upper half of the double 0.5.
    const QByteArray sheet =
        labelSst(0, 0, 0) + labelSst(0, 1, 1) + labelSst(0, 2, 2) + labelSst(0, 3, 3) + labelSst(0, 4, 4) +
        labelSst(0, 5, 99) + record(0x0204, cellHead(1, 0, 0) + unicodeString(6, u"mittig"_qs, false)) +
        rk(1, 1, 0, 42 << 2 | 2) + rk(1, 2, 0, 325 << 2 | 3) + rk(1, 3, 0, 0x3FE00000) +
        record(0x00BD, mulRk) + record(0x0203, number) +
        // Claims beyond the record: a long label, a short shared-string cell, a short number.
        record(0x0204, cellHead(4, 0, 0) + unicodeString(60000, u"ab"_qs, false)) +
        record(0x00FD, cellHead(4, 1, 0)) + record(0x0203, cellHead(4, 2, 0) + QByteArray(4, '\0'));
    const QString path = QDir(testsupport::makeTempFolder()).filePath(u"cells.xls"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(compoundFile(workbookStream(globals, {{u"Daten"_qs, sheet}})));
    file.close();
    EXPECT_EQ(readFirstSheet(path).rows,
              (std::vector<QStringList>{{u"Name"_qs, u"Ä €"_qs, u"Fett"_qs, u"Ex"_qs, u"Langtext"_qs},
                                        {u"mittig"_qs, u"42"_qs, u"3,25"_qs, u"0,5"_qs, QString()},
                                        {QString(), u"1"_qs, u"-7"_qs, u"1234567,5"_qs, QString()},
                                        {u"24.12.2026"_qs, QString(), QString(), QString(), QString()},
                                        {u"ab"_qs, QString(), QString(), QString(), QString()}}));
}

// The preview of a workbook row is what splitting its line gives, cell by cell
// (null or empty alike), also where a cell holds the delimiter or ends in a
// start of it that the following delimiter completes.
TEST(Workbook, RowPreviewIsTheSplitOfTheRowsLine) {
    struct Case {
        const char* delimiter;
        std::vector<const char*> cells; // nullptr: no cell written
    };
    // Cutting from the left can find a delimiter earlier than the cell's end: "a;" followed by
    // ";;" and "b" reads "a;;;b", which splits into "a" and ";b". The preview has to show the
    // same, not the cells as written.
    const Case cases[] = {
        {" | ", {"a", nullptr, "c", nullptr}}, {" | ", {"a | b", "c"}}, {" | ", {"x |", "y", "z"}},
        {";;", {"a;", "b"}},                   {"ab", {"xa", "bc"}},     {"", {"a", nullptr, "b"}},
        {" | ", {nullptr, "|"}},
    };
    for (const Case& c : cases) {
        const QString path = QDir(testsupport::makeTempFolder()).filePath(u"split.xlsx"_qs);
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        // A null entry writes nothing but still uses up its column, so the cell after it keeps its
        // place.
        for (size_t k = 0; k < c.cells.size(); ++k)
            if (c.cells[k]) worksheet_write_string(ws, 0, lxw_col_t(k), c.cells[k], nullptr);
        worksheet_write_string(ws, 1, 0, "second", nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

        ConvertTextLogic logic;
        // The delimiter and the file name are set by hand because importFile is not used here;
        // OpenWorkbook needs both to build its lines and preview.
        logic.Delimiter = QString::fromUtf8(c.delimiter);
        logic.SourceFileName = path;
        ASSERT_TRUE(logic.OpenWorkbook().ok) << c.delimiter;
        // A copy is needed, as SplitIntoPreview replaces the preview with the one it gets from the
        // lines.
        const ImportGrid fromSheet = logic.preview;
        logic.SplitIntoPreview();
        EXPECT_EQ(fromSheet.columns, logic.preview.columns) << c.delimiter;
        ASSERT_EQ(fromSheet.rows.size(), logic.preview.rows.size()) << c.delimiter;
        for (size_t r = 0; r < fromSheet.rows.size(); ++r) {
            const QStringList &got = fromSheet.rows[r], &split = logic.preview.rows[r];
            EXPECT_EQ(got, split) << c.delimiter << " row " << r;
            // Null and empty strings compare as equal, so this difference needs its own check. The
            // shorter length is used because a failed comparison above does not end the test.
            for (qsizetype k = 0; k < std::min(got.size(), split.size()); ++k)
                EXPECT_EQ(got[k].isNull(), split[k].isNull()) << c.delimiter << " row " << r << " cell " << k;
        }
    }
}

namespace {

// A workbook of one sheet "S" with the sheet part and shared strings part given as they are.
QString writeRawWorkbook(const QByteArray& sheet, const QByteArray& sharedStrings) {
    const QString path = QDir(testsupport::makeTempFolder()).filePath(u"raw.xlsx"_qs);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    EXPECT_TRUE(zip);
    // The smallest set of parts that leads to a sheet: the workbook names it with an id, and the
    // relationships turn that id into the path of the sheet part.
    const std::pair<const char*, QByteArray> parts[] = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"urn:r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", sheet},
        {"xl/sharedStrings.xml", sharedStrings},
    };
    for (const auto& [name, bytes] : parts) {
        // A null array leaves the part out of the archive, while one that is empty but not null is
        // still written.
        if (bytes.isNull()) continue;
        EXPECT_EQ(zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    // The archive's directory is written on closing; without it the file could not be opened as a
    // zip.
    zipClose(zip, nullptr);
    return path;
}

// What QXmlStreamReader says of the bytes when read to their end.
QString xmlError(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    // The loop also ends at an error, and the text is then that error's message. For well-formed
    // bytes it is empty.
    while (!xml.atEnd())
        xml.readNext();
    return xml.errorString();
}

} // namespace

// Sheets and shared strings in XML that the plain reader leaves to
// QXmlStreamReader give the cells and errors that QXmlStreamReader finds.
TEST(Workbook, XlsxPartsOutsidePlainXmlReadTheSame) {
    const QByteArray head = "<worksheet><sheetData><row r=\"1\">";
    // Cell C1 takes shared string 0, so each readable case checks the shared strings part as well
    // as the sheet.
    const QByteArray tail = "<c r=\"B1\"><v>2</v></c><c r=\"C1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
    const QByteArray strings = "<sst><si><t>s</t></si></sst>";
    // The sheetData element is never closed, so the end tag of the worksheet does not match.
    const QByteArray damaged = head + "<c r=\"A1\"><v>1</v></c></row></worksheet>";
    struct Case {
        QByteArray sheet;
        QByteArray sharedStrings;
        QStringList cells; // the first row
        QString error;     // instead of cells
    };
    // The readable cases use an XML declaration, comments, CDATA and a line break written as \r\n,
    // which XML reads as \n. The failing ones have a mismatched tag, a cell reference with its
    // digit first, and shared strings that end too soon.
    const Case cases[] = {
        {head + "<c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>" + tail, strings, {u"a"_qs, u"2"_qs, u"s"_qs}, {}},
        {"<?xml version=\"1.0\"?><!-- written by hand -->" + head +
             "<c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[a]]></t></is></c>" + tail,
         "<sst><!-- one --><si><t>s</t></si></sst>",
         {u"a"_qs, u"2"_qs, u"s"_qs},
         {}},
        {head + "<c r=\"A1\" t=\"inlineStr\"><is><t>a\r\nb</t></is></c>" + tail, strings,
         {u"a\nb"_qs, u"2"_qs, u"s"_qs}, {}},
        {damaged, strings, {}, xmlError(damaged)},
        {head + "<c r=\"1A\"><v>1</v></c>" + tail, strings, {}, u"bad cell reference"_qs},
        {head + "<c r=\"A1\"><v>1</v></c>" + tail, "<sst><si><t>s</t></si>", {}, xmlError("<sst><si><t>s</t></si>")},
    };
    for (const Case& c : cases) {
        QString error;
        std::unique_ptr<Workbook> book = openWorkbook(writeRawWorkbook(c.sheet, c.sharedStrings), error);
        // An error may show up when the workbook is opened or only when the sheet is read. Either
        // is accepted, as long as the message is the expected one and the case expects an error at
        // all.
        if (!book) {
            EXPECT_FALSE(c.error.isEmpty()) << "not opened: " << c.sheet.constData();
            EXPECT_EQ(error, c.error) << c.sheet.constData();
            continue;
        }
        SheetCells cells;
        const bool read = book->readSheet(0, cells, error);
        EXPECT_EQ(read, c.error.isEmpty()) << c.sheet.constData();
        if (read)
            EXPECT_EQ(cells.rows, std::vector<QStringList>{c.cells}) << c.sheet.constData();
        else
            EXPECT_EQ(error, c.error) << c.sheet.constData();
    }
}
