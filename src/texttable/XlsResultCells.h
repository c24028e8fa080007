#pragma once
// The cells of an ".xls" workbook that FreeXL leaves out: booleans, error
// values and the cached results of formulas, read from the BIFF8 records of
// the file's "Workbook" stream. Their texts follow the rules of the other
// workbook cells (see Workbook.h).
#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <vector>

namespace texttable {

struct XlsResultCell {
    int32_t row = 0;
    int32_t column = 0;
    QString text;
};

// The cells by sheet name; empty when the bytes hold no readable BIFF8
// workbook (damaged, encrypted or older files), which only leaves those cells empty.
QHash<QString, std::vector<XlsResultCell>> readXlsResultCells(const QByteArray& file, const QLocale& locale);

} // namespace texttable
