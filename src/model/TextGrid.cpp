/*
 * The table is one flat list of cells stored row by row, with the column widths in a second list
 * beside it. Marks and colours are pieces of the header texts, so structural changes first move
 * the cells and then rebuild the header texts that need a new number. Positions in the list depend
 * on the current column count, so code that changes this count builds a second list and switches
 * list and count together at the end. Row and column 0 hold headers, which is why data loops start
 * at 1.
 */
#include "model/TextGrid.h"

#include <algorithm>

namespace texttable {

namespace {

// Lets cell() return a reference for a position outside the grid; a temporary would be gone before
// the caller reads it.
const QString kEmpty;

// The "#C" colour "@" marker of a header, empty when there is none.
QString colourMarker(const QString& header) {
    // The marker runs through its "@": "*3#C255@" gives "#C255@". Without an "@" everything from
    // "#C" on is taken.
    const qsizetype from = header.indexOf(u"#C");
    if (from < 0) return {};
    const qsizetype at = header.indexOf(u'@', from);
    return at < 0 ? header.mid(from) : header.mid(from, at - from + 1);
}

// Cuts the same stretch that colourMarker returns. Only the first marker goes; a second one in the
// same header stays.
QString withoutColourMarker(const QString& header) {
    const qsizetype from = header.indexOf(u"#C");
    if (from < 0) return header;
    const qsizetype at = header.indexOf(u'@', from);
    QString h = header;
    h.remove(from, at < 0 ? h.size() - from : at - from + 1);
    return h;
}

} // namespace

QString columnLetters(int32_t column) {
    QString s = QStringLiteral(" / ");
    if (column < 1) return s;
    if (column <= 26) {
        s += QChar(char16_t(64 + column));
    } else {
        // Taking 1 off first keeps column 52 at "AZ": 51 / 26 = 1 gives "A" and 51 % 26 = 25 gives
        // "Z". Column 27 becomes "AA" in the same way.
        s += QChar(char16_t(64 + (column - 1) / 26));
        s += QChar(char16_t(65 + (column - 1) % 26));
    }
    return s;
}

QString columnHeaderText(int32_t column) {
    return QString::number(column) + columnLetters(column);
}

TextGrid::TextGrid() {
    reset();
}

void TextGrid::setSize(int32_t columns, int32_t rows) {
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    if (columns == cols_) {
        // With the column count unchanged each cell keeps its place in the list, so adding or
        // dropping at the end is enough.
        cells_.resize(size_t(qsizetype(rows) * columns));
    } else {
        std::vector<QString> cells(size_t(qsizetype(rows) * columns));
        const int32_t keepRows = std::min(rows, rows_);
        const int32_t keepCols = std::min(columns, cols_);
        // The source place comes from index(), which uses the old cols_, and the target place from
        // the new count. cols_ must therefore not change before this loop is done.
        for (int32_t r = 0; r < keepRows; ++r)
            for (int32_t c = 0; c < keepCols; ++c)
                cells[size_t(qsizetype(r) * columns + c)] = std::move(cells_[size_t(index(c, r))]);
        cells_ = std::move(cells);
    }
    cols_ = columns;
    rows_ = rows;
    // Columns that stay keep their width; only added ones get the default.
    widths_.resize(size_t(columns), defaultWidth_);
    // The inner max keeps the upper bound at 0 for a grid without columns, as clamp needs bounds
    // in order.
    curCol_ = std::clamp(curCol_, 0, std::max(cols_ - 1, 0));
    curRow_ = std::clamp(curRow_, 0, std::max(rows_ - 1, 0));
}

const QString& TextGrid::cell(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= cols_ || row >= rows_) return kEmpty;
    return cells_[size_t(index(column, row))];
}

void TextGrid::setCell(int32_t column, int32_t row, const QString& text) {
    if (column < 0 || row < 0 || column >= cols_ || row >= rows_) return;
    cells_[size_t(index(column, row))] = text;
}

int32_t TextGrid::columnWidth(int32_t column) const {
    return column >= 0 && column < cols_ ? widths_[size_t(column)] : defaultWidth_;
}

void TextGrid::setColumnWidth(int32_t column, int32_t width) {
    if (column >= 0 && column < cols_) widths_[size_t(column)] = width;
}

void TextGrid::setCurrentCell(int32_t column, int32_t row) {
    curCol_ = std::clamp(column, 0, std::max(cols_ - 1, 0));
    curRow_ = std::clamp(row, 0, std::max(rows_ - 1, 0));
}

// Only the mark, the new number and the colour survive: "*3#C255@" renumbered to 2 becomes
// "*2#C255@".
QString TextGrid::rowHeader(int32_t number, const QString& oldHeader) const {
    QString h;
    if (oldHeader.contains(u'*')) h += u'*';
    h += QString::number(number);
    h += colourMarker(oldHeader);
    return h;
}

// Starts at row 1 at the earliest, because the cell in row 0 is no row number.
void TextGrid::renumberRows(int32_t from) {
    for (int32_t r = std::max(from, 1); r < rows_; ++r) {
        QString& h = cells_[size_t(index(0, r))];
        h = rowHeader(r, h);
    }
}

void TextGrid::insertRow(int32_t row) {
    // A row equal to rows_ is allowed and appends; row 0 is refused so that the column headers
    // stay on top.
    if (row < 1 || row > rows_) return;
    cells_.insert(cells_.begin() + index(0, row), size_t(cols_), QString());
    ++rows_;
    // The new row starts without mark or colour. The rows below it are renumbered from their own
    // old headers, which have already moved down.
    cells_[size_t(index(0, row))] = QString::number(row);
    renumberRows(row + 1);
}

void TextGrid::deleteRow(int32_t row) {
    // The header row and one data row must remain.
    if (rows_ <= 2 || row < 1 || row >= rows_) return;
    const auto first = cells_.begin() + index(0, row);
    cells_.erase(first, first + cols_);
    --rows_;
    // Runs after the count is lowered, since renumberRows goes up to rows_. The row that moved up
    // now stands at the deleted number.
    renumberRows(row);
    curRow_ = std::min(curRow_, rows_ - 1);
}

void TextGrid::insertColumn(int32_t column) {
    if (column < 1 || column > cols_) return;
    const int32_t newCols = cols_ + 1;
    // A new column shifts cells in every row of the flat list, so the whole list is built anew.
    // cols_ keeps its old value until the copy is done, because index() still reads the old list.
    std::vector<QString> cells(size_t(qsizetype(rows_) * newCols));
    for (int32_t r = 0; r < rows_; ++r) {
        for (int32_t c = 0; c < cols_; ++c) {
            const int32_t to = c < column ? c : c + 1;
            cells[size_t(qsizetype(r) * newCols + to)] = std::move(cells_[size_t(index(c, r))]);
        }
    }
    cells_ = std::move(cells);
    cols_ = newCols;
    // Brings widths_ back to one entry per column. Widths stay with their positions and do not
    // travel with the moved cells.
    widths_.push_back(defaultWidth_);
    if (rows_ > 0) {
        cells_[size_t(index(column, 0))] = columnHeaderText(column);
        for (int32_t c = column + 1; c < cols_; ++c) {
            QString& h = cells_[size_t(index(c, 0))];
            h = columnHeaderText(c) + colourMarker(h);
        }
    }
}

void TextGrid::deleteColumn(int32_t column) {
    if (cols_ <= 2 || column < 1 || column >= cols_) return;
    const int32_t newCols = cols_ - 1;
    std::vector<QString> cells(size_t(qsizetype(rows_) * newCols));
    for (int32_t r = 0; r < rows_; ++r) {
        for (int32_t c = 0; c < cols_; ++c) {
            if (c == column) continue;
            const int32_t to = c < column ? c : c - 1;
            cells[size_t(qsizetype(r) * newCols + to)] = std::move(cells_[size_t(index(c, r))]);
        }
    }
    cells_ = std::move(cells);
    cols_ = newCols;
    widths_.pop_back();
    if (rows_ > 0) {
        // Starts at the deleted position, where the former right neighbour now stands. Headers
        // further left keep their number and are not touched.
        for (int32_t c = column; c < cols_; ++c) {
            QString& h = cells_[size_t(index(c, 0))];
            h = columnHeaderText(c) + colourMarker(h);
        }
    }
    curCol_ = std::min(curCol_, cols_ - 1);
}

void TextGrid::reset() {
    // Cells and counts are emptied before setSize; otherwise a grid that already has two columns
    // would keep its old texts.
    cells_.clear();
    cols_ = 0;
    rows_ = 0;
    setSize(2, 2);
    cells_[size_t(index(0, 1))] = QStringLiteral("1");
    cells_[size_t(index(1, 0))] = columnHeaderText(1);
    curCol_ = 1;
    curRow_ = 1;
}

// Column 0 is left out, as it holds the row header. A cell of spaces counts as filled here, unlike
// in isRowBlank.
bool TextGrid::isRowEmpty(int32_t row) const {
    for (int32_t c = 1; c < cols_; ++c)
        if (!cell(c, row).isEmpty()) return false;
    return true;
}

bool TextGrid::isRowBlank(int32_t row) const {
    // Blank as the auto-job editor takes it: a cell of spaces holds nothing to print.
    for (int32_t c = 1; c < cols_; ++c)
        if (!cell(c, row).trimmed().isEmpty()) return false;
    return true;
}

bool TextGrid::holdsData() const {
    for (int32_t r = 1; r < rows_; ++r)
        if (!isRowBlank(r)) return true;
    return false;
}

int32_t TextGrid::labelCount(bool markedOnly) const {
    const auto blank = [this](int32_t row) { return isRowBlank(row); };
    const auto counted = [&](int32_t row) { return !markedOnly || isRowMarked(row); };
    int32_t last = rows_ - 1;
    bool any = false;
    // Walks up from the bottom past blank rows. With markedOnly, unmarked rows are skipped whether
    // filled or not, and any remembers that at least one row was eligible.
    for (; last >= 1; --last) {
        if (!counted(last)) continue;
        any = true;
        if (!blank(last)) break;
    }
    if (last < 1) return any ? 1 : 0;
    // Data rows count from 1, so the index of the last filled row is also the count: rows 1 and 3
    // filled, 2 and 4 blank gives 3.
    if (!markedOnly) return last;
    // Marked rows from the last filled one upwards count, blank ones included. With 1, 3 and 4
    // marked and only 4 blank the result is 2.
    int32_t labels = 0;
    for (; last >= 1; --last)
        if (isRowMarked(last)) ++labels;
    return labels;
}

// Collects the rows to keep and builds the list once. With row 2 of 4 marked, rows 1, 3 and 4 stay
// and become 1, 2 and 3.
void TextGrid::deleteMarkedRows() {
    std::vector<int32_t> keep;
    keep.reserve(size_t(rows_));
    for (int32_t r = 1; r < rows_; ++r)
        if (!isRowMarked(r)) keep.push_back(r);
    if (keep.size() + 1 == size_t(rows_)) return; // nothing marked
    // With every data row marked, deleting from the top stops at the last one.
    if (keep.empty()) keep.push_back(rows_ - 1);

    std::vector<QString> cells;
    cells.reserve(size_t(qsizetype(keep.size() + 1) * cols_));
    for (int32_t c = 0; c < cols_; ++c)
        cells.push_back(std::move(cells_[size_t(index(c, 0))]));
    for (size_t i = 0; i < keep.size(); ++i) {
        const int32_t from = keep[i];
        const auto to = int32_t(i + 1);
        for (int32_t c = 0; c < cols_; ++c)
            cells.push_back(std::move(cells_[size_t(index(c, from))]));
        // A row that keeps its number keeps its header text as it is; only moved rows are
        // rewritten.
        if (from != to) {
            QString& h = cells[size_t(qsizetype(to) * cols_)];
            h = rowHeader(to, h);
        }
    }
    cells_ = std::move(cells);
    rows_ = int32_t(keep.size() + 1);
    curRow_ = std::min(curRow_, rows_ - 1);
}

void TextGrid::markRow(int32_t row) {
    if (row < 1 || row >= rows_) return;
    // Adds a star even when one is there, while unmarkRow takes off one star per call.
    cells_[size_t(index(0, row))].prepend(u'*');
}

void TextGrid::unmarkRow(int32_t row) {
    if (row < 1 || row >= rows_) return;
    QString& h = cells_[size_t(index(0, row))];
    const qsizetype star = h.indexOf(u'*');
    if (star >= 0) h.remove(star, 1);
}

int32_t TextGrid::countMarkedRows() const {
    int32_t n = 0;
    for (int32_t r = 1; r < rows_; ++r)
        if (isRowMarked(r)) ++n;
    return n;
}

void TextGrid::setColumnColour(int32_t column, uint32_t colour) {
    if (column < 0 || column >= cols_ || rows_ < 1) return;
    // Written as the signed 32-bit value, as stored tables have it.
    cells_[size_t(index(column, 0))] += QStringLiteral("#C") + QString::number(int32_t(colour)) + u'@';
}

void TextGrid::setRowColour(int32_t row, uint32_t colour) {
    if (row < 0 || row >= rows_ || cols_ < 1) return;
    cells_[size_t(index(0, row))] += QStringLiteral("#C") + QString::number(int32_t(colour)) + u'@';
}

uint32_t TextGrid::headerColour(const QString& header) {
    const qsizetype from = header.indexOf(u"#C");
    if (from < 0) return kSilver;
    const qsizetype at = header.indexOf(u'@', from);
    if (at < 0) return kSilver;
    bool ok = false;
    // Reads the digits between "#C" and "@": "2#C255@" gives 255. Parsing in 64 bits accepts
    // signed and unsigned forms alike, and the cast turns -1 back into 0xFFFFFFFF.
    const qint64 v = QStringView(header).mid(from + 2, at - from - 2).toLongLong(&ok);
    return ok ? uint32_t(v) : kSilver;
}

void TextGrid::removeColumnColour(int32_t column) {
    if (column < 0 || column >= cols_ || rows_ < 1) return;
    QString& h = cells_[size_t(index(column, 0))];
    h = withoutColourMarker(h);
}

void TextGrid::removeRowColour(int32_t row) {
    if (row < 0 || row >= rows_ || cols_ < 1) return;
    QString& h = cells_[size_t(index(0, row))];
    h = withoutColourMarker(h);
}

int32_t TextGrid::findPositionColumn() const {
    for (int32_t c = 1; c < cols_; ++c)
        if (cell(c, 0).contains(u"#P")) return c;
    return -1;
}

void TextGrid::copyCellsFrom(const TextGrid& other) {
    if (&other == this) return;
    // Called for its side effects on widths_ and the current cell, which must fit the new size;
    // the cells it keeps are overwritten next.
    setSize(other.cols_, other.rows_);
    cells_ = other.cells_;
}

} // namespace texttable
