/*
 * Turns the stored text of a grid cell into what is shown or put out. tableCellValue sorts out
 * header markers and command cells first; for the rest variableCellLabel finds the text to expand
 * and its label number, following a reference to its definition cell and allowing for copies. The
 * expander then does the expansion, at most once per cell within one outer expansion.
 */
#include "texttable/TextTableValue.h"

#include "model/ScopedFlag.h"
#include "model/TextGrid.h"
#include "texttable/VariableExpander.h"

namespace texttable {

// "@#COPY3#@" gives 3 unsorted copies, "@#COPY3;1#@" 3 sorted ones. The semicolon is looked for in
// all the text after the marker, so the token belongs at the end of the cell, where definitionCell
// writes it.
CopyToken parseCopyToken(QStringView text) {
    CopyToken t;
    const qsizetype at = text.indexOf(u"@#COPY");
    if (at < 0) return t;
    const QStringView after = text.mid(at + 6);
    const qsizetype semicolon = after.indexOf(u';');
    const qsizetype hash = after.indexOf(u'#');
    t.present = true;
    t.sorted = semicolon >= 0;
    const qsizetype end = t.sorted ? semicolon : hash;
    bool ok = false;
    const int v = (end < 0 ? after : after.left(end)).toInt(&ok);
    // A copy count below 1 counts as 1.
    t.copies = ok && v >= 1 ? v : 1;
    return t;
}

// Accepts row 0 as well; definitionRow sorts that out itself.
int32_t referencedRow(QStringView cell) {
    const qsizetype at = cell.indexOf(u"@#AT");
    if (at < 0) return -1;
    const QStringView after = cell.mid(at + 4);
    const qsizetype hash = after.indexOf(u'#');
    bool ok = false;
    const int row = (hash < 0 ? after : after.left(hash)).toInt(&ok);
    return ok && row >= 0 ? row : -1;
}

// Follows one reference only; a target that is itself a reference is not resolved further.
int32_t variableCellLabel(const TextGrid& grid, int32_t column, int32_t row, QString& source) {
    const QString& cell = grid.cell(column, row);
    int32_t n = 1;
    if (cell.contains(u"@#AT")) {
        const int32_t d = referencedRow(cell);
        if (d < 0) {
            source.clear();
            return 1;
        }
        source = grid.cell(column, d);
        n = row - d + 1;
    } else {
        source = cell;
    }
    const CopyToken copy = parseCopyToken(source);
    // For 2 copies from row 2 on, rows 2 and 3 give label 1, rows 4 and 5 label 2. Sorted copies
    // keep the running number.
    if (copy.present && !copy.sorted) n = (n - 1) / copy.copies + 1;
    return n;
}

QString tableCellValue(const TextGrid& grid, int32_t column, int32_t row, VariableExpander& expander,
                       const VisualOrderFn& visualOrder) {
    const QString& text = grid.cell(column, row);
    if (row == 0) {
        const qsizetype colour = text.indexOf(u"#C");
        if (colour >= 0) return text.left(colour);
        if (text.contains(u"#V")) return QStringLiteral("Durchmesser");
        if (text.contains(u"#P")) return QStringLiteral("Positionierung");
    }
    if (column == 0) {
        const qsizetype colour = text.indexOf(u"#C");
        if (colour >= 0) return text.left(colour);
    }
    if (!text.contains(u"@#")) {
        if (!text.contains(u":#")) return visualOrder ? visualOrder(text) : text;
        if (text.contains(u":#moduleprinting")) return QStringLiteral("Moduldruck");
        if (text.contains(u":#labelend")) return QStringLiteral("Modulende");
        return {};
    }
    // Cells referring to each other are expanded once each per expansion.
    return expandCellOnce(&grid, column, row, [&] {
        // A local copy, so a reset counter that rewrites its token during expansion does not touch
        // the cell.
        QString source;
        const int32_t n = variableCellLabel(grid, column, row, source);
        QString value;
        {
            ScopedFlag on(expander.switches().varExpansionOn, true);
            value = expander.ExpandTextVariables(source, n);
        }
        // Reordering comes after expansion, since the tokens must be found in their stored order.
        return visualOrder ? visualOrder(value) : value;
    });
}

} // namespace texttable
