#include "texttable/dialogs/ModuleEditorLogic.h"

#include "core/Numbers.h"
#include "language/LanguageText.h"
#include "texttable/ModulePrinting.h"

namespace texttable {

namespace {

const QString kModuleStart = QStringLiteral(":#moduleprinting;");
const QString kVariableStart = QStringLiteral(":#moduleprinting;:#DL");
const QString kLabelEnd = QStringLiteral(":#labelend;");
constexpr uint32_t kTextPlaceholder = 56458;

// The new module's content, in the chosen language.
QString placeholder() {
    const QString text = GetLanguageText(kTextPlaceholder);
    return text.isEmpty() ? QStringLiteral("Hier Inhalte einfügen") : text;
}

bool checkNumber(const QString& text, QString* badField) {
    if (core::parseInteger(text)) return true;
    if (badField) *badField = text;
    return false;
}

// The text after key in text up to the next stop (to the end without one).
QString itemAfter(QStringView text, qsizetype from, QChar stop, qsizetype* next) {
    const qsizetype end = text.indexOf(stop, from);
    *next = end < 0 ? text.size() : end + 1;
    return (end < 0 ? text.mid(from) : text.mid(from, end - from)).toString();
}

} // namespace

std::optional<QString> BuildModuleOptions(const ModuleEndControls& c, QString* badField) {
    if (!checkNumber(c.copies, badField)) return std::nullopt;
    if (c.useMarker && !(checkNumber(c.markerSize, badField) && checkNumber(c.markerX, badField) &&
                         checkNumber(c.markerY, badField)))
        return std::nullopt;
    QString s;
    const int copies = *core::parseInteger(c.copies);
    if (copies > 1) s += QStringLiteral(":#copies") + QString::number(copies) + u';';
    if (c.useMarker) {
        s += QStringLiteral(":#marker") + c.markerSize.trimmed() + u',' + c.markerX.trimmed() + u',' +
             c.markerY.trimmed() + u',' + (c.runningNumber ? QString() : c.markerText) + u';';
    }
    if (c.cutLabel) s += QStringLiteral(":%cutlabel;");
    if (c.pause) s += QStringLiteral(":#pause;");
    return s;
}

void ModuleEditorLogic::CopyTableIn(const TextGrid& table) {
    grid.reset();
    grid.copyCellsFrom(table);
    for (int32_t c = 0; c < table.columnCount(); ++c)
        grid.setColumnWidth(c, table.columnWidth(c));
}

void ModuleEditorLogic::CopyTableOut(TextGrid& table) const {
    table.reset();
    table.copyCellsFrom(grid);
    for (int32_t c = 0; c < grid.columnCount(); ++c)
        table.setColumnWidth(c, grid.columnWidth(c));
}

void ModuleEditorLogic::Prepare() {
    if (!grid.cell(1, 1).contains(u":#moduleprinting")) {
        const bool empty = grid.isEmpty();
        grid.insertRow(1);
        grid.setCell(1, 1, kModuleStart);
        if (empty) grid.setCell(1, grid.rowCount() - 1, placeholder());
        grid.appendRow();
        grid.setCell(1, grid.rowCount() - 1, kLabelEnd);
    }
    Number();
    const QString& first = grid.cell(1, 1);
    useVariableWidth = first.contains(u":#DL");
    if (useVariableWidth) {
        qsizetype next = 0;
        varSizeColumn = itemAfter(first, kVariableStart.size(), u';', &next);
    }
}

bool ModuleEditorLogic::Apply(QString* badField) {
    if (useVariableWidth) {
        // Module printing reads a damaged column as "no length column".
        const std::optional<int> column = core::parseInteger(varSizeColumn);
        if (!column || *column < 1) {
            if (badField) *badField = varSizeColumn;
            return false;
        }
        grid.setCell(1, 1, kVariableStart + QString::number(*column) + u';');
    } else {
        grid.setCell(1, 1, kModuleStart);
    }
    return true;
}

void ModuleEditorLogic::Number() {
    numberModuleRows(grid);
}

void ModuleEditorLogic::InsertRow(int32_t row) {
    grid.insertRow(row);
    Number();
}

bool ModuleEditorLogic::DeleteRow(int32_t row, bool force) {
    if (grid.rowCount() <= 3 || row < 1 || row >= grid.rowCount()) return false;
    const QString& cell = grid.cell(1, row);
    if (!force && (cell.contains(u":#moduleprinting") || cell.contains(u":#labelend"))) return false;
    grid.deleteRow(row);
    Number();
    return true;
}

void ModuleEditorLogic::InsertTextRow(int32_t row) {
    if (row > 1 && row < grid.rowCount()) InsertRow(row);
}

void ModuleEditorLogic::DeleteTextRow(int32_t row) {
    if (row < 2 || row >= grid.rowCount()) return;
    // A module keeps at least one content row.
    if (!isCommandRow(row - 1) || (row + 1 < grid.rowCount() && !isCommandRow(row + 1)))
        DeleteRow(row, false);
}

void ModuleEditorLogic::InsertTextColumn(int32_t column) {
    if (column < 1 || column >= grid.columnCount()) return;
    // The command column stays where it is.
    if (column == 1)
        grid.appendColumn();
    else
        grid.insertColumn(column);
}

void ModuleEditorLogic::DeleteTextColumn(int32_t column) {
    if (column >= 2) grid.deleteColumn(column);
}

void ModuleEditorLogic::AppendRow() {
    grid.appendRow();
    Number();
}

void ModuleEditorLogic::AppendColumn() {
    grid.appendColumn();
}

bool ModuleEditorLogic::InsertModule(int32_t row, QString* badField) {
    const std::optional<QString> built = BuildModuleOptions(options, badField);
    if (!built) return false;
    if (row <= 1 || row >= grid.rowCount()) return true;
    const QString end = kLabelEnd + *built;
    if (!isCommandRow(row - 1)) {
        const bool atEnd = grid.cell(1, row).contains(u":#labelend");
        grid.insertRow(row);
        grid.setCell(1, row, end);
        if (atEnd) {
            grid.insertRow(row + 1);
            grid.setCell(1, row + 1, placeholder());
        }
    } else {
        grid.insertRow(row);
        grid.setCell(1, row, placeholder());
        grid.insertRow(row + 1);
        grid.setCell(1, row + 1, end);
    }
    Number();
    return true;
}

bool ModuleEditorLogic::ChangeModule(int32_t row, QString* badField) {
    const std::optional<QString> built = BuildModuleOptions(options, badField);
    if (!built) return false;
    const int32_t end = findLabelEnd(grid, row);
    if (end > 0) grid.setCell(1, end, kLabelEnd + *built);
    return true;
}

int32_t ModuleEditorLogic::labelEndCount() const {
    int32_t n = 0;
    for (int32_t r = 1; r < grid.rowCount(); ++r)
        if (grid.cell(1, r).contains(u":#labelend")) ++n;
    return n;
}

void ModuleEditorLogic::DeleteModule(int32_t row) {
    if (row <= 1 || row >= grid.rowCount() || labelEndCount() <= 1) return;
    const int32_t start = findModuleStart(grid, row);
    const int32_t end = findLabelEnd(grid, start + 1);
    if (start < 1 || end <= start) return;
    for (int32_t r = start + 1; r <= end; ++r)
        if (!DeleteRow(start + 1, true)) break;
    Number();
}

void ModuleEditorLogic::LoadModuleOptions(int32_t row) {
    const int32_t end = findLabelEnd(grid, row);
    if (end == 0) return;
    const QString& cell = grid.cell(1, end);
    const qsizetype semicolon = cell.indexOf(u';');
    const QStringView rest = semicolon < 0 ? QStringView() : QStringView(cell).mid(semicolon + 1);
    qsizetype next = 0;
    const qsizetype copiesAt = rest.indexOf(u":#copies");
    options.copies = copiesAt >= 0 ? itemAfter(rest, copiesAt + 8, u';', &next) : QStringLiteral("1");
    const qsizetype markerAt = rest.indexOf(u":#marker");
    options.useMarker = markerAt >= 0;
    if (options.useMarker) {
        next = markerAt + 8;
        options.markerSize = itemAfter(rest, next, u',', &next);
        options.markerX = itemAfter(rest, next, u',', &next);
        options.markerY = itemAfter(rest, next, u',', &next);
        options.markerText = itemAfter(rest, next, u';', &next);
        options.runningNumber = options.markerText.isEmpty();
    }
    options.cutLabel = rest.contains(u":%cutlabel");
    options.pause = rest.contains(u":#pause");
}

} // namespace texttable
