// The workbook readers on arbitrary bytes, as ".xlsx" and as ".xls": every
// sheet of a readable workbook is read; nothing may crash or hang.
#include <QString>

#include "Sandbox.h"
#include "texttable/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    for (const char* name : {"input.xlsx", "input.xls"}) {
        QString error;
        std::unique_ptr<texttable::Workbook> book =
            texttable::openWorkbook(fuzzsupport::writeInput(QString::fromLatin1(name), bytes), error);
        if (!book) continue;
        for (int i = 0; i < book->sheetNames.size(); ++i) {
            texttable::SheetCells cells;
            if (!book->readSheet(i, cells, error)) continue;
            for (const QStringList& row : cells.rows)
                fuzzsupport::check(row.size() == cells.columns, "a row of the used range is short");
        }
    }
    return 0;
}
