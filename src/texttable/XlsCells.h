#pragma once
// The cells of an ".xls" workbook, read from the BIFF8 records of the file's
// "Workbook" stream: every size the file states is checked against the bytes
// there are. Their texts follow the rules of the other workbook cells (see
// Workbook.h).
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace texttable {

struct XlsCell {
    int32_t row = 0;
    int32_t column = 0;
    QString text;
};

struct XlsSheet {
    QString name;
    std::vector<XlsCell> cells; // in the order of their records
};

// A workbook whose sheets are read one at a time, when asked for: a sheet's
// records are read again for each question.
class XlsBook {
  public:
    XlsBook();
    ~XlsBook();
    XlsBook(const XlsBook&) = delete;
    XlsBook& operator=(const XlsBook&) = delete;
    // False when the bytes hold no readable BIFF8 workbook (damaged, encrypted or older files).
    bool open(const QByteArray& file);
    QStringList sheetNames() const;
    // The cells of a sheet in the order of their records; none when its records are damaged.
    std::optional<std::vector<XlsCell>> cells(int sheet, const QLocale& locale) const;

  private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// Every sheet in the workbook's order; none when the bytes hold no readable
// BIFF8 workbook or a sheet's records are damaged.
std::optional<std::vector<XlsSheet>> readXlsSheets(const QByteArray& file, const QLocale& locale);

} // namespace texttable
