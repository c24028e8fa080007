#pragma once
// The cells of an ".xls" workbook, read from the BIFF8 records of the file's
// "Workbook" stream: every size the file states is checked against the bytes
// there are. Their texts follow the rules of the other workbook cells (see
// Workbook.h).
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <cstdint>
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

// The sheets in the workbook's order; none when the bytes hold no readable
// BIFF8 workbook (damaged, encrypted or older files).
std::optional<std::vector<XlsSheet>> readXlsSheets(const QByteArray& file, const QLocale& locale);

} // namespace texttable
