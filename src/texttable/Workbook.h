#pragma once
// Workbooks read for the text import: ".xls" from its BIFF8 records
// (XlsCells.h), ".xlsx" and ".xlsm" through minizip and QXmlStreamReader.
// Both give every cell the same text: whole numbers without decimals, other
// numbers with the locale's separator and no needless digits, dates by the
// cell's date format where it has one (else dd.mm.yyyy), booleans as stored
// ("1"/"0"), formulas by their cached value.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace texttable {

// The used range of one sheet, row by row; every row holds the same number of
// cells (columns 0 .. last used column), empty where the sheet has none.
struct SheetCells {
    int32_t columns = 0;
    std::vector<QStringList> rows;
};

class Workbook {
  public:
    virtual ~Workbook() = default;
    QStringList sheetNames;
    // False with error set when the sheet cannot be read.
    virtual bool readSheet(int index, SheetCells& out, QString& error) = 0;
};

// Opens a workbook by the file name's extension (".xls" or ".xlsx"/".xlsm");
// null with error set when it cannot be read.
std::unique_ptr<Workbook> openWorkbook(const QString& fileName, QString& error);

// Cell texts shared by both readers.
namespace cellText {
// A number: whole values without decimals, others with up to 15 significant
// digits and the locale's separator.
QString number(double value, const QLocale& locale);
// A serial day number of the 1900 date system (fractions are the time of day)
// formatted by an Excel number format code; an empty code gives dd.mm.yyyy.
QString dateTime(double serial, const QString& formatCode);
// True when an Excel number format code shows a date or a time.
bool isDateFormat(const QString& formatCode);
// The code of a built-in number format id that shows a date or time, else empty.
QString builtinDateFormat(int id);
} // namespace cellText

} // namespace texttable
