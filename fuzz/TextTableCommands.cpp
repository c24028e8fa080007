// The command rows, variable-cell runs and column assignments of a text
// table read from a file: each input line is a row, "\t" separates its cells
// (columns 1 to 3); the first line is also a column assignment poured into a
// variable text.
#include <QStringList>
#include <memory>

#include "Sandbox.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/ModulePrinting.h"
#include "model/TextGrid.h"
#include "texttable/VariableCells.h"

// Fills one grid from the input and runs the module printing, the command-row search, the column
// pour and the variable-cell runs over it in turn. The steps share that grid, so the pour reads
// the cells as the row numbering left them, and the runs come last because they can append rows. A
// text object in a job receives the pour, and its line count is then compared with the grid.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList rows = text.split(u'\n').mid(0, 40);

    texttable::TextGrid grid;
    grid.setSize(4, int32_t(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = rows[r].split(u'\t');
        for (int c = 0; c < cells.size() && c < 3; ++c)
            grid.setCell(c + 1, r + 1, cells[c]);
    }

    int32_t lengthColumn = 0;
    if (texttable::isModulePrinting(grid, &lengthColumn)) {
        texttable::ModuleEnd options;
        int32_t guard = 0;
        // The increment sets from while end still holds the old label's end, so the next label
        // starts one row below it. A result of 0 or less ends the walk, as does the hundredth
        // pass.
        for (int32_t from = 2, end = texttable::findLabelEnd(grid, 2); end > 0 && guard < 100;
             from = end + 1, end = texttable::findLabelEnd(grid, end + 1), ++guard) {
            (void)texttable::moduleLength(grid, lengthColumn, from, end, 100, 5000);
            // The options of one end row carry over to the next; a row that does not parse leaves
            // them as they were.
            if (auto parsed = texttable::parseModuleEnd(grid.cell(1, end), options, guard + 1, nullptr))
                options = *parsed;
            fuzzsupport::check(texttable::findModuleStart(grid, end) <= end, "module start below its end");
        }
        texttable::numberModuleRows(grid);
    }
    for (int32_t r = 1; r < grid.rowCount(); ++r) {
        const int32_t next = texttable::findNextPrinterCommandRow(grid, r);
        fuzzsupport::check(next >= r || next == grid.rowCount() - 1, "command row above its start");
        fuzzsupport::check(texttable::countCounterRange(grid.cell(2, r)) >= 0, "negative counter range");
    }

    auto job = std::make_unique<TQVJob>();
    auto object = std::make_unique<TQVObject>();
    object->Kind = qokTextBlock;
    object->FlagSet = VariableTextFlag;
    object->Part.edit().FieldText = rows.value(0);
    // The job takes ownership here; the raw pointer it returns serves to look at the text after
    // the pour.
    TQVObject* o = job->AddObject(std::move(object));
    const texttable::PourSource source{[&](int32_t c, int32_t r) { return !grid.cell(c, r).isEmpty(); },
                                       [&](int32_t c, int32_t r) { return grid.cell(c, r); }};
    // The last argument is the low bit of the first input byte, which is also part of the text:
    // "a" (0x61) sets it, "b" (0x62) does not.
    texttable::pourTable(*job, source, 1, grid.rowCount() - 1, 2, data && size && (data[0] & 1));
    if (IsValidColumnAssignment(o->Part->FieldText, 0))
        fuzzsupport::check(o->LineCount() == grid.rowCount(), "one line per row after the empty line");

    // Runs: every variable cell of column 3, within the run limit, then cleared again.
    for (int32_t r = 1; r < grid.rowCount() && grid.rowCount() < 5000; ++r) {
        const QString& cell = grid.cell(3, r);
        // Takes the number between the first "@#FN" and the next "#": "@#FN1500#@" gives 1500 and
        // is skipped. Text that is no number converts to 0 and goes on.
        if (cell.contains(u"@#FN") &&
            cell.section(QStringLiteral("@#FN"), 1).section(u'#', 0, 0).toLongLong() > 1000)
            continue;
        if (texttable::fillReferenceRows(grid, 3, r, [&] { grid.appendRow(); }))
            texttable::clearVariableCells(grid, 3, r);
    }
    return 0;
}
