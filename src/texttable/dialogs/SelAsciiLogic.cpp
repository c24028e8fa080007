/*
 * Writes a range of text lines into the text table or into the text blocks of the current job.
 * importLines turns the range into source indexes from 0, trims it to the lines that exist and
 * passes it to one routine for the table or one for the layout. The target is picked beforehand by
 * fileLineTarget or clipboardLineTarget. The layout routine works on the shared CurrentJob and
 * removes old characters through CurrentSelection, while the table routine changes the grid it is
 * given.
 */
#include "texttable/dialogs/SelAsciiLogic.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Numbers.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextLetters.h"
#include "model/TextGrid.h"

namespace texttable {

namespace {

QStringList cut(const QString& line, const QString& separator) {
    // QString::split with an empty separator would break the line into single characters, so the
    // line stays whole instead. Empty fields are kept: "a##b" cut at "#" gives three pieces, which
    // leaves "b" in its own column.
    return separator.isEmpty() ? QStringList{line} : line.split(separator);
}

std::vector<TQVObject*> textBlocks(bool variableOnly) {
    std::vector<TQVObject*> blocks;
    if (!CurrentJob) return blocks;
    // Item 0 is not looked at. The order of the job's items decides which line or field a block
    // receives.
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* o = CurrentJob->Items(i);
        if (IsTextBlock(o) && (!variableOnly || (o->FlagSet & VariableTextFlag))) blocks.push_back(o);
    }
    return blocks;
}

// Barcodes show their data themselves and get no character objects.
void addCharacters(const TQVObject& block, const QString& line) {
    if (block.GroupId != 0 && block.Part->FontKind != 2) model::appendLetterObjects(block, {line}, 1);
}

void deleteCharacters(int32_t groupId) {
    // Group id 0 would name every loose character of the job.
    if (groupId != 0 && CurrentSelection) CurrentSelection->DeleteGroupCharacters(groupId);
}

void writePieces(TextGrid& table, int32_t row, int32_t column, const QString& line, const QString& div) {
    const QStringList pieces = cut(line, div);
    // With column 2, the line "a | b | c" cut at " | " fills columns 2, 3 and 4; columns the table
    // lacks are appended first.
    for (int i = 0; i < pieces.size(); ++i) {
        const int32_t c = column + i;
        while (table.columnCount() <= c)
            table.appendColumn();
        table.setCell(c, row, pieces[i]);
    }
}

void ensureRow(TextGrid& table, int32_t row) {
    while (table.rowCount() <= row)
        table.appendRow();
}

} // namespace

std::optional<LineRange> parseLineRange(const QString& from, const QString& to) {
    const std::optional<int> f = core::parseInteger(from);
    const std::optional<int> t = core::parseInteger(to);
    // The order of the two numbers is not checked here. A reversed range such as 5 to 2 passes and
    // then handles no line in importLines.
    if (!f || !t) return std::nullopt;
    return LineRange{*f, *t};
}

LineTarget fileLineTarget(bool useTextList, bool append, bool hasVariableBlocks) {
    // The table option outranks the rest. Variable blocks matter only when inserting into the
    // layout.
    if (useTextList) return append ? LineTarget::AppendToTable : LineTarget::InsertIntoTable;
    if (append) return LineTarget::AppendTextBlocks;
    return hasVariableBlocks ? LineTarget::FillVariableBlocks : LineTarget::ReplaceBlockTexts;
}

LineTarget clipboardLineTarget(bool useTextList, bool hasVariableBlocks) {
    return fileLineTarget(useTextList, false, hasVariableBlocks);
}

bool jobHasVariableBlocks() {
    return !textBlocks(true).empty();
}

namespace {

// An empty line counts as one space.
QString sourceLine(const LineImport& import, int k) {
    const QString& l = import.source.at(k);
    return l.isEmpty() ? QStringLiteral(" ") : l;
}

void importIntoTable(const LineImport& import, int first, int last, TextGrid& table) {
    // Row 0 and column 0 are kept out of the import, even when one of them is current.
    const int32_t row = std::max(table.currentRow(), 1);
    const int32_t column = std::max(table.currentColumn(), 1);
    const int32_t oldRows = table.rowCount();
    const bool append = import.target == LineTarget::AppendToTable;
    if (append) ensureRow(table, oldRows + last);
    for (int k = first; k <= last; ++k) {
        int32_t r = oldRows + k;
        if (!append) {
            r = row + k;
            // The first line overwrites its row; each further one gets a new row.
            if (k > first && r < table.rowCount()) table.insertRow(r);
            ensureRow(table, r);
        }
        writePieces(table, r, column, sourceLine(import, k), import.divString);
    }
}

void importIntoLayout(const LineImport& import, int first, int last) {
    const std::vector<TQVObject*> blocks = textBlocks(import.target == LineTarget::FillVariableBlocks);
    for (int k = first; k <= last; ++k) {
        const QString line = sourceLine(import, k);
        if (import.target == LineTarget::AppendTextBlocks) {
            auto o = std::make_unique<TQVObject>();
            // The copy brings the default object's settings along. Kind, group and lines are then
            // replaced, so that none of its text remains and the block has a group id of its own
            // for its characters.
            if (DefaultObject) TQVJob::CopyObject(DefaultObject, o.get());
            o->Kind = qokTextBlock;
            o->FlagSet = (o->FlagSet & ~VariableTextFlag) | TextFlag;
            o->GroupId = CurrentJob->NewGroupId();
            o->GroupIndex = 0;
            o->ClearLines();
            o->ClearLineCopies();
            o->AddLine(line);
            // o is empty after the move, so the characters are built from the object that
            // AddObject returns.
            addCharacters(*CurrentJob->AddObject(std::move(o)), line);
        } else if (import.target == LineTarget::ReplaceBlockTexts) {
            // Lines beyond the last block are dropped; blocks beyond the last line keep their
            // text.
            if (size_t(k) >= blocks.size()) break;
            TQVObject* b = blocks[size_t(k)];
            // The old characters have the same group id as the new ones, so they must go before
            // addCharacters runs.
            deleteCharacters(b->GroupId);
            b->ClearLines();
            b->AddLine(line);
            addCharacters(*b, line);
        } else {
            const QStringList fields = cut(line, import.varTextDiv);
            // Field j goes to block j: the lines "a#b" and "c#d" give the first block the values a
            // and c, the second b and d. Surplus fields are dropped, and blocks without a field
            // get no value from this line.
            const size_t used = std::min(size_t(fields.size()), blocks.size());
            for (size_t j = 0; j < used; ++j) {
                TQVObject* b = blocks[j];
                // The file's first line starts the value lists afresh.
                if (k == 0) {
                    b->ClearLines();
                    b->ClearLineCopies();
                }
                b->AddLine(fields[qsizetype(j)]);
                // Added together with the value, so that the list of copies grows in step with the
                // lines.
                b->AddLineCopies(1);
            }
        }
    }
}

} // namespace

int importLines(const LineImport& import, TextGrid* table) {
    // A range reaching past the source stops at its last line.
    const int first = std::max(import.range.from, 1) - 1;
    // The range 2 to 10 over 5 lines gives indexes 1 to 4 and the result 4. An empty source gives
    // last -1 and ends at the next check.
    const int last = int(std::min<qsizetype>(import.range.to, import.source.size())) - 1;
    if (first > last) return 0;
    if (import.target == LineTarget::InsertIntoTable || import.target == LineTarget::AppendToTable) {
        if (!table) return 0;
        importIntoTable(import, first, last, *table);
    } else {
        if (!CurrentJob) return 0;
        importIntoLayout(import, first, last);
    }
    return last - first + 1;
}

} // namespace texttable
