#include "texttable/MarkedRowsView.h"

#include "model/TextGrid.h"

namespace texttable {

void saveTable(const TextGrid& from, TextGrid& to) {
    to.copyCellsFrom(from);
    // The widths travel too, so that leaving the view gives the user's widths back.
    for (int32_t c = 0; c < from.columnCount(); ++c)
        to.setColumnWidth(c, from.columnWidth(c));
}

void showMarkedRows(TextGrid& view, const TextGrid& saved, const CellValueFn& savedValue) {
    const int32_t cols = saved.columnCount();
    view.setColumnCount(cols);
    int32_t marked = 0;
    for (int32_t p = 0; p < saved.rowCount(); ++p)
        if (saved.cell(0, p).contains(u'*')) ++marked;
    if (marked == 0) {
        for (int32_t c = 1; c < cols; ++c)
            view.setCell(c, 0, QString::number(c));
        return;
    }
    // The start row is dropped without renumbering, so the headers keep the
    // numbers of the rows they came from.
    view.setRowCount(1 + marked);
    int32_t row = 1;
    for (int32_t p = 0; p < saved.rowCount(); ++p) {
        if (!saved.cell(0, p).contains(u'*')) continue;
        for (int32_t c = 0; c < cols; ++c)
            view.setCell(c, row, savedValue(c, p));
        ++row;
    }
    for (int32_t c = 1; c < cols; ++c)
        view.setCell(c, 0, QString::number(c));
}

void restoreTable(TextGrid& view, const TextGrid& saved) {
    view.copyCellsFrom(saved);
    for (int32_t c = 0; c < saved.columnCount(); ++c)
        view.setColumnWidth(c, saved.columnWidth(c));
}

} // namespace texttable
