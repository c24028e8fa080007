#include "model/TextTableBlock.h"

#include <algorithm>

#include "core/BinaryStream.h"

namespace texttable {

namespace {

// Splits a trailing ":#" digits ";" off a header; -1 when there is none.
int32_t takeWidthSuffix(QString& header) {
    if (!header.endsWith(u';')) return -1;
    const qsizetype at = header.lastIndexOf(u":#");
    if (at < 0) return -1;
    const QStringView digits = QStringView(header).mid(at + 2, header.size() - at - 3);
    if (digits.isEmpty()) return -1;
    for (QChar ch : digits)
        if (!ch.isDigit() || ch.unicode() > '9') return -1;
    bool ok = false;
    const int32_t width = digits.toInt(&ok);
    if (!ok) return -1;
    header.truncate(at);
    return width;
}

// Int32 length n, then n UTF-16 units; a length of 0 or less is an empty cell.
QString readCell(core::BinaryReader& r) {
    const int32_t n = r.readInt32();
    if (n <= 0) return QString();
    r.seek(r.pos() - 4);
    return r.readUnicodeString();
}

} // namespace

void writeTextTableBlock(core::BinaryWriter& w, const TextGrid& grid, bool emptyTable) {
    if (emptyTable) {
        w.writeInt32(2);
        w.writeInt32(2);
        w.writeUnicodeString(QString());
        w.writeUnicodeString(QStringLiteral("1"));
        w.writeUnicodeString(QStringLiteral("1/A"));
        w.writeUnicodeString(QString());
        return;
    }
    const int32_t rows = grid.rowCount();
    const int32_t cols = grid.columnCount();
    w.writeInt32(rows);
    w.writeInt32(cols);
    for (int32_t c = 0; c < cols; ++c) {
        for (int32_t r = 0; r < rows; ++r) {
            if (r == 0 && grid.columnWidth(c) != grid.defaultColumnWidth()) {
                w.writeUnicodeString(grid.cell(c, 0) + QStringLiteral(":#") +
                                     QString::number(grid.columnWidth(c)) + u';');
            } else {
                w.writeUnicodeString(grid.cell(c, r));
            }
        }
    }
}

TextGrid readTextTableBlock(core::BinaryReader& r) {
    const int32_t rows = r.readInt32();
    const int32_t cols = r.readInt32();
    // A table of fewer than two rows or columns is read into one of two,
    // the missing cells empty. A count of 0 or less means no cells at all,
    // so that the other count sizes nothing either.
    const bool noCells = rows <= 0 || cols <= 0;
    const int32_t storedRows = noCells ? 0 : rows;
    const int32_t storedCols = noCells ? 0 : cols;
    // Every cell takes at least its 4-byte length.
    if (storedCols > 0 && qint64(storedRows) > r.remaining() / 4 / storedCols)
        throw core::BinaryReadError("the text table is cut short");

    TextGrid grid;
    grid.setSize(0, 0);
    grid.setSize(std::max(storedCols, 2), std::max(storedRows, 2));
    for (int32_t c = 0; c < storedCols; ++c) {
        for (int32_t row = 0; row < storedRows; ++row) {
            QString text = readCell(r);
            if (row == 0) {
                // The writer appends the suffix last, after any colour marker.
                const int32_t width = takeWidthSuffix(text);
                if (width >= 0) grid.setColumnWidth(c, width);
            }
            grid.setCell(c, row, text);
        }
    }
    return grid;
}

} // namespace texttable
