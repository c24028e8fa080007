#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include "QStringPrinter.h"
#include "support/TestEnvironment.h"

#include "texttable/ConvertTextLogic.h"
#include "texttable/TextGrid.h"
#include "texttable/Workbook.h"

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
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Daten");
    workbook_add_worksheet(wb, "Zwei");
    lxw_format* shortDate = workbook_add_format(wb);
    format_set_num_format_index(shortDate, 14);
    worksheet_write_string(ws, 0, 0, "Name", nullptr);
    worksheet_write_number(ws, 0, 1, 42, nullptr);
    worksheet_write_number(ws, 0, 2, 3.25, nullptr);
    worksheet_write_boolean(ws, 0, 3, 1, nullptr);
    worksheet_write_string(ws, 1, 1, "mittig", nullptr);
    worksheet_write_number(ws, 1, 3, 0.1 + 0.2, nullptr);
    lxw_datetime christmas = {2026, 12, 24, 0, 0, 0};
    worksheet_write_datetime(ws, 2, 0, &christmas, shortDate);
    worksheet_write_number(ws, 2, 1, -7, nullptr);
    worksheet_write_formula_num(ws, 2, 2, "=1+2", nullptr, 3);
    worksheet_write_formula_str(ws, 2, 3, "=\"A\"&\"B\"", nullptr, "AB");
    worksheet_write_string(ws, 4, 0, "\xC3\x84 \xE2\x82\xAC", nullptr);
    worksheet_write_number(ws, 4, 3, 1234567.5, nullptr);
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return path;
}

SheetCells readFirstSheet(const QString& path, QStringList* names = nullptr) {
    QString error;
    std::unique_ptr<Workbook> book = openWorkbook(path, error);
    EXPECT_TRUE(book) << error.toStdString();
    SheetCells cells;
    if (!book) return cells;
    if (names) *names = book->sheetNames;
    EXPECT_TRUE(book->readSheet(0, cells, error)) << error.toStdString();
    return cells;
}

} // namespace

TEST(Workbook, XlsxCellsReadWithSharedAndInlineStrings) {
    testsupport::LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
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
    // FreeXL skips boolean and formula records, so those three cells come empty from ".xls".
    std::vector<QStringList> expected = kCommonCells;
    expected[0][3].clear();
    expected[2][2].clear();
    expected[2][3].clear();
    EXPECT_EQ(cells.rows, expected);
}

TEST(Workbook, NumbersAndDatesFormat) {
    const QLocale german(QLocale::German, QLocale::Germany), english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(cellText::number(12, german), u"12"_qs);
    EXPECT_EQ(cellText::number(-0.5, german), u"-0,5"_qs);
    EXPECT_EQ(cellText::number(0.1 + 0.2, english), u"0.3"_qs);
    EXPECT_EQ(cellText::number(1e15 + 0.5, english), u"1000000000000000"_qs);
    const double christmasNoon = 46380.5; // 24.12.2026 12:00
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
    EXPECT_EQ(cellText::dateTime(1, QString()), u"01.01.1900"_qs);
    EXPECT_EQ(cellText::dateTime(61, QString()), u"01.03.1900"_qs);
    EXPECT_TRUE(cellText::isDateFormat(u"dd/mm/yyyy"_qs));
    EXPECT_FALSE(cellText::isDateFormat(u"#,##0.00 \"days\""_qs));
    EXPECT_FALSE(cellText::isDateFormat(u"[Red]0.00"_qs));
}

TEST(Workbook, CustomDateFormatOfAnXlsxCell) {
    const QString path = QDir(testsupport::makeTempFolder()).filePath(u"custom.xlsx"_qs);
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* f = workbook_add_format(wb);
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
    EXPECT_EQ(logic.ImportLines.first(), u"Name | 42 | 3,25 | 1 | "_qs);
    EXPECT_EQ(logic.preview.columns, 4);
    EXPECT_EQ(target.columnCount(), 5);
    EXPECT_EQ(target.rowCount(), 6);
    EXPECT_EQ(target.cell(1, 5), u"Ä €"_qs);

    logic.choices.order = ImportOrder::Cells;
    ASSERT_TRUE(logic.ReReadSource().ok);
    EXPECT_EQ(logic.ImportLines.size(), 20);
    EXPECT_EQ(logic.ImportLines.mid(0, 4), (QStringList{u"Name"_qs, u"42"_qs, u"3,25"_qs, u"1"_qs}));
}

TEST(Workbook, UnreadableWorkbookIsReported) {
    const QString folder = testsupport::makeTempFolder();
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
        target.setCell(1, 1, u"kept"_qs);
        const ImportStatus status = logic.importFile(path, u" | "_qs, target);
        EXPECT_FALSE(status.ok) << name;
        EXPECT_TRUE(status.message.contains(QString::fromUtf8(name))) << status.message.toStdString();
        EXPECT_EQ(target.cell(1, 1), u"kept"_qs) << name;
    }
}
