/*
 * Keeps a row of token cells and one set of panel fields, and turns one into the other. begin()
 * takes the copies out of the entry text, splits the rest into cells and loads the first;
 * selectCell() moves a cell into the fields, addToken() moves the fields back into the row, and
 * buildResult() joins the row into the final text. Empty cells are gaps that tokens() skips, so
 * results depend on the order of the filled cells, not on their positions. The current cell index
 * is shared by selecting, adding, inserting and deleting, and has to stay inside the row.
 */
#include "texttable/dialogs/SysVarConfigLogic.h"

#include "model/ScopedFlag.h"
#include "texttable/VariableCells.h"
#include "texttable/VariableExpander.h"

namespace texttable {

void SysVarConfigLogic::begin(const QString& entry, bool table) {
    tableMode = table;
    fields_ = SysVarFields{};
    copies = QStringLiteral("1");
    entry_ = entry;
    separator = QStringLiteral(".");
    current_ = 0;
    // Counter defaults go in first, so the fields hold usable values when the entry has no token
    // or its first one does not load.
    showType(svCounter);
    const TableVariable v = takeCopiesOut(entry);
    if (v.counted) copies = v.copies;
    setCells(splitSystemVariable(v.variable));
    if (!tokens().isEmpty()) selectCell(0);
    pending = false;
}

void SysVarConfigLogic::setCells(const QStringList& tokens) {
    cells_ = tokens;
    while (cells_.size() < kMinCells)
        cells_ << QString();
    // A shorter row can leave the index behind its end: at cell 11 of 12, nine new tokens are
    // padded to ten cells and the index drops to 9.
    if (current_ >= cells_.size()) current_ = int(cells_.size()) - 1;
}

QStringList SysVarConfigLogic::tokens() const {
    QStringList out;
    for (const QString& c : cells_)
        if (!c.isEmpty()) out << c;
    return out;
}

bool SysVarConfigLogic::selectCell(int cell) {
    if (cell < 0 || cell >= cells_.size()) return false;
    // The cell becomes current even if its token does not load, so a following addToken() replaces
    // that cell.
    current_ = cell;
    if (!loadSystemVariable(cells_.at(cell), fields_)) return false;
    showType(fields_.type, true);
    return true;
}

void SysVarConfigLogic::showType(int type, bool loading) {
    fields_.type = type;
    // Loading stops here, because the defaults below would overwrite the values just read from the
    // token.
    if (loading) return;
    fields_.kind = 0;
    fields_.format = 0;
    switch (type) {
    case svCounter:
        showKind(0);
        break;
    case svCombinedCounter:
        fields_.start = fields_.end = fields_.step = QStringLiteral("1");
        fields_.prefix.clear();
        fields_.suffix.clear();
        break;
    case svFormattedCounter:
        fields_.digits = QStringLiteral("1");
        break;
    case svGlobalCounter:
        fields_.globalCounter = 0;
        break;
    case svProgramVariable:
        fields_.programVariable = 0;
        break;
    default:
        break;
    }
}

void SysVarConfigLogic::showKind(int kind) {
    fields_.kind = kind;
    fields_.format = 0;
    if (fields_.type != svCounter) return;
    static const char* const ranges[3][2] = {{"1", "1"}, {"a", "z"}, {"A", "Z"}};
    // A kind outside the table takes the numeric range, while fields_.kind keeps the value passed
    // in; kind 1 gives a to z, kind 7 gives 1 to 1.
    const int k = kind >= 0 && kind < 3 ? kind : 0;
    fields_.start = QString::fromLatin1(ranges[k][0]);
    fields_.end = QString::fromLatin1(ranges[k][1]);
    fields_.step = QStringLiteral("1");
}

void SysVarConfigLogic::addToken() {
    if (fields_.type == svPresets)
        setCells(splitSystemVariable(tokens().join(QString()) + presetText(fields_.kind, fields_.format)));
    else if (fields_.type == svCombinedCounter)
        setCells(splitSystemVariable(tokens().join(QString()) + combinedCounterText(fields_)));
    else
        cells_[current_] = buildSystemVariable(fields_);
    pending = false;
}

void SysVarConfigLogic::deleteColumn() {
    // Cells to the right move left and an empty one is added at the end, so the row keeps its
    // length.
    cells_.removeAt(current_);
    cells_ << QString();
}

void SysVarConfigLogic::insertColumn() {
    cells_.insert(current_, QString());
    // Drops the cell pushed out at the right, with its token if it had one.
    cells_.removeLast();
}

void SysVarConfigLogic::deleteAll() {
    for (QString& c : cells_)
        c.clear();
}

void SysVarConfigLogic::addSeparator() {
    setCells(withSeparators(tokens(), separator));
}

void SysVarConfigLogic::deleteSeparator() {
    setCells(withoutSeparators(tokens(), separator));
}

void SysVarConfigLogic::setDayOffset(bool on) {
    fields_.dayOffset = on;
    // Cell by cell, so the row keeps its gaps.
    for (QString& c : cells_)
        if (!c.isEmpty()) c = withDayOffset({c}, on, fields_.dayOffsetDays).constFirst();
    pending = true;
}

void SysVarConfigLogic::dayOffsetDaysChanged() {
    for (QString& c : cells_)
        if (!c.isEmpty()) c = withOffsetDays({c}, fields_.dayOffsetDays).constFirst();
}

void SysVarConfigLogic::setCountCopies(bool on) {
    fields_.countCopies = on;
    // Switching one box off leaves the other alone; both may be off, but these two setters do not
    // leave both on.
    if (on) fields_.noCounterLimit = false;
    pending = true;
}

void SysVarConfigLogic::setNoCounterLimit(bool on) {
    fields_.noCounterLimit = on;
    if (on) fields_.countCopies = false;
    pending = true;
}

QStringList SysVarConfigLogic::cellPreviews(VariableExpander& expander) const {
    // Counters do not advance: this is no real output.
    ScopedFlag on(expander.switches().varExpansionOn, true);
    ScopedFlag notReal(expander.switches().realOutputRunning, false);
    QStringList out;
    for (const QString& c : cells_) {
        QString text = c;
        // An empty cell gives an empty preview, which keeps the list index equal to the cell
        // index.
        out << (c.isEmpty() ? QString() : expander.ExpandTextVariables(text, 1));
    }
    return out;
}

QString SysVarConfigLogic::preview(VariableExpander& expander) const {
    return cellPreviews(expander).join(QString());
}

bool SysVarConfigLogic::copiesValid() const {
    bool ok = false;
    const qint64 n = copies.trimmed().toLongLong(&ok);
    // Zero copies pass; empty text or text with letters fails through ok.
    return ok && n >= 0 && n <= kMaxRunRows;
}

QString SysVarConfigLogic::buildResult() const {
    const QString variable = tokens().join(QString());
    if (!tableMode || variable.isEmpty()) return variable;
    // toInt() gives 0 for text that is not a number, so copiesValid() has to be asked beforehand
    // to tell that from a real 0.
    return definitionCell(variable, copies.trimmed().toInt(), sortedOutput);
}

} // namespace texttable
