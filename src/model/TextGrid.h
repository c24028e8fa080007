#pragma once
// The text table as a model: one row per label, one column per data field.
// Row 0 holds the column headers, column 0 the row headers; marks ("*") and
// colours ("#C" colour "@") live inside the header texts, so every operation
// works on the cells alone. The main window shows one such grid (TextList)
// and keeps a hidden copy (TLSaveList).
#include <QString>
#include <cstdint>
#include <vector>

namespace texttable {

inline constexpr uint32_t kSilver = 0xC0C0C0;
inline constexpr int32_t kDefaultColumnWidth = 75;

// Header of column c: number, " / ", letters ("A" to "Z", then "AA" ...).
QString columnHeaderText(int32_t column);
// " / " and the letters of column c.
QString columnLetters(int32_t column);

class TextGrid {
  public:
    // The 2 x 2 start state.
    TextGrid();

    int32_t rowCount() const { return rows_; }
    int32_t columnCount() const { return cols_; }
    // Keeps the cells that still fit; new cells are empty.
    void setSize(int32_t columns, int32_t rows);
    void setRowCount(int32_t rows) { setSize(cols_, rows); }
    void setColumnCount(int32_t columns) { setSize(columns, rows_); }

    // Empty outside the grid.
    const QString& cell(int32_t column, int32_t row) const;
    // Ignored outside the grid.
    void setCell(int32_t column, int32_t row, const QString& text);

    int32_t defaultColumnWidth() const { return defaultWidth_; }
    void setDefaultColumnWidth(int32_t w) { defaultWidth_ = w; }
    int32_t columnWidth(int32_t column) const;
    void setColumnWidth(int32_t column, int32_t width);

    int32_t currentColumn() const { return curCol_; }
    int32_t currentRow() const { return curRow_; }
    void setCurrentCell(int32_t column, int32_t row);

    // Structure. Moved rows keep their mark and colour under their new
    // number; moved columns get a rebuilt header with only their colour.
    void insertRow(int32_t row);
    void deleteRow(int32_t row);
    void insertColumn(int32_t column);
    void deleteColumn(int32_t column);
    void appendRow() { insertRow(rows_); }
    void appendColumn() { insertColumn(cols_); }
    // Back to the 2 x 2 start state; widths are kept.
    void reset();
    bool isRowEmpty(int32_t row) const;
    bool isEmpty() const { return rows_ == 2 && isRowEmpty(1); }
    // Whether the table holds a label: a data row with a cell of more than blanks.
    // Every load, a send without the print panel and the panel follow the table's
    // count exactly then.
    bool holdsData() const;
    // The labels the table makes, the one count every output, preview and
    // panel uses: each data row up to the last one with a filled cell. Empty
    // rows at the end (Enter on the last row adds one) are none, an empty row
    // between filled ones is one; a table without any filled cell still makes
    // the plate once. markedOnly counts the marked rows alike, as the
    // marked-rows view shows them.
    int32_t labelCount(bool markedOnly = false) const;

    // Deletes every marked row, as deleting the first marked row from the top
    // until none is left would; the last data row is never deleted.
    void deleteMarkedRows();

    // Marks.
    void markRow(int32_t row);
    void unmarkRow(int32_t row);
    bool isRowMarked(int32_t row) const { return cell(0, row).contains(u'*'); }
    bool isColumnMarked(int32_t column) const { return cell(column, 0).contains(u'*'); }
    int32_t countMarkedRows() const;
    bool anyRowMarked() const { return countMarkedRows() > 0; }

    // Colours are Windows colour values; silver without a marker.
    void setColumnColour(int32_t column, uint32_t colour);
    void setRowColour(int32_t row, uint32_t colour);
    uint32_t columnColour(int32_t column) const { return headerColour(cell(column, 0)); }
    uint32_t rowColour(int32_t row) const { return headerColour(cell(0, row)); }
    void removeColumnColour(int32_t column);
    void removeRowColour(int32_t row);
    static uint32_t headerColour(const QString& header);

    // First column (from 1) whose header holds "#P", -1 when none.
    int32_t findPositionColumn() const;

    // Copies size and cells of other (not the widths).
    void copyCellsFrom(const TextGrid& other);

  private:
    qsizetype index(int32_t column, int32_t row) const { return qsizetype(row) * cols_ + column; }
    // No cell of the row holds more than blanks.
    bool isRowBlank(int32_t row) const;
    QString rowHeader(int32_t number, const QString& oldHeader) const;
    void renumberRows(int32_t from);

    int32_t cols_ = 0;
    int32_t rows_ = 0;
    std::vector<QString> cells_; // row by row
    std::vector<int32_t> widths_;
    int32_t defaultWidth_ = kDefaultColumnWidth;
    int32_t curCol_ = 1;
    int32_t curRow_ = 1;
};

} // namespace texttable
