/*
 * Pours the rows of a text table into the variable texts of a job, and edits which columns a text
 * prints by clicks on the table's headers. An assignment such as "2,5}No. {mm" is parsed into
 * items, and pourTable builds one line per row from them. The global functions at the end apply
 * this to CurrentJob, TextList and CurrentSelection. The stars in header row 0 mirror the selected
 * text's assignment, and a header click reads them to choose between adding and removing, so they
 * are cleared and set again with each stored change.
 */
#include "texttable/ColumnAssignment.h"

#include <algorithm>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "texttable/TextTable.h"

namespace texttable {

namespace {

constexpr uint32_t kTextNoColumns = 990;

// The column part of an item: the text in front of its first "}", cut again
// at its first "{".
QStringView columnPart(QStringView item) {
    qsizetype cut = item.indexOf(u'}');
    if (cut >= 0) item = item.left(cut);
    cut = item.indexOf(u'{');
    if (cut >= 0) item = item.left(cut);
    return item;
}

bool takesPart(const TQVObject& o) {
    return o.Kind == qokTextBlock && (o.FlagSet & (TextFlag | VariableTextFlag)) &&
           !o.Part->FieldText.isEmpty();
}

} // namespace

QString noColumnsKeyword() {
    return GetLanguageText(kTextNoColumns);
}

namespace {

// The items of an assignment; false when some column is not an integer.
bool parseItems(const QString& assignment, std::vector<AssignmentItem>& items) {
    bool valid = true;
    for (QStringView item : QStringView(assignment).split(u',')) {
        AssignmentItem a;
        // For "5}No. {mm" the column is 5, front is "No. " and back is "mm". The split at commas
        // comes first, so these texts cannot hold a comma themselves.
        const qsizetype close = item.indexOf(u'}');
        const qsizetype open = item.indexOf(u'{');
        if (open >= 0) a.back = item.mid(open + 1).toString();
        if (close >= 0) {
            const QStringView afterClose = item.mid(close + 1);
            const qsizetype end = afterClose.indexOf(u'{');
            a.front = (end < 0 ? afterClose : afterClose.left(end)).toString();
        }
        bool ok = false;
        a.column = columnPart(item).toInt(&ok);
        if (!ok) {
            // The bad item stays in the list as -1 while the result turns false, so pourTable can
            // refuse the whole assignment and parseAssignment can still hand out the rest.
            a.column = -1;
            valid = false;
        }
        items.push_back(std::move(a));
    }
    return valid;
}

} // namespace

std::vector<AssignmentItem> parseAssignment(const QString& assignment) {
    std::vector<AssignmentItem> items;
    parseItems(assignment, items);
    return items;
}

QString columnJoiner(uint8_t useLineBreak, const QString& lineBreak, uint8_t useSeparator,
                     const QString& separator) {
    if (useLineBreak) return lineBreak;
    if (useSeparator) return separator;
    return {};
}

bool anyObjectTakesPart(const TQVJob& job) {
    for (int i = 0; i < job.Count(); ++i)
        if (takesPart(*job.Items(i))) return true;
    return false;
}

void pourTable(TQVJob& job, const PourSource& source, int32_t first, int32_t last, int32_t empty,
               bool reverse) {
    // A last before first gives no rows; the objects then end up with just the optional empty
    // line.
    const int32_t count = last >= first ? last - first + 1 : 0;
    for (int i = 0; i < job.Count(); ++i) {
        TQVObject& o = *job.Items(i);
        std::vector<AssignmentItem> items;
        // One bad column leaves the object's old lines, copies and flags untouched.
        if (!takesPart(o) || !parseItems(o.Part->FieldText, items)) continue;
        const int32_t offset = empty > 0 ? 1 : 0;
        QStringList lines;
        QStringList copies;
        lines.reserve(count + offset);
        copies.reserve(count + offset);
        if (empty > 0) {
            lines.append(QString());
            copies.append(QString::number(empty));
        }
        // A plain text that receives table rows becomes a variable text from here on.
        o.FlagSet |= VariableTextFlag;
        const QString joiner = columnJoiner(o.Part->UseLineBreak, o.Part->LineBreakString,
                                            o.Part->UseSeparator, o.Part->SeparatorString);
        // Row headers and columns beyond the table give empty cells.
        std::erase_if(items, [](const AssignmentItem& item) { return item.column < 1; });
        const QString one = QStringLiteral("1");
        for (int32_t k = 0; k < count; ++k) {
            const int32_t row = reverse ? last - k : first + k;
            // Each item works on the line built so far; an empty cell leaves it as it was.
            QString line;
            // For "2,5}No. {mm" with cells A and 7 and the separator "-", the line grows from "A"
            // to "No. A", then "No. A-", then "No. A-7mm": front goes before the whole line, not
            // before its own cell. The joiner is added after that, whenever the line is not empty
            // by then.
            for (const AssignmentItem& item : items) {
                if (!source.hasCell(item.column, row)) continue;
                line.prepend(item.front);
                if (!line.isEmpty()) line += joiner;
                line += source.value(item.column, row);
                line += item.back;
            }
            lines.append(std::move(line));
            // Lines and LineCopies are filled in step, so entry i of one belongs to entry i of the
            // other.
            copies.append(one);
        }
        o.Part.edit().Lines = std::move(lines);
        o.Part.edit().LineCopies = std::move(copies);
    }
}

QString assignmentWithColumn(const QString& assignment, int32_t column) {
    const QString c = QString::number(column);
    // With column 3, "2,5" becomes "3,2,5"; with column 5 it becomes "5". The keyword and any text
    // that does not parse are replaced as a whole.
    if (assignment == noColumnsKeyword() || !IsValidColumnAssignment(assignment, 0)) return c;
    for (const AssignmentItem& item : parseAssignment(assignment))
        if (item.column == column) return c;
    return c + u',' + assignment;
}

QString assignmentWithoutColumn(const QString& assignment, int32_t column) {
    // A list without a comma has one item, which is dropped whatever column it names.
    if (!assignment.contains(u',')) return noColumnsKeyword();
    QStringList items = assignment.split(u',');
    for (qsizetype i = 0; i < items.size(); ++i) {
        bool ok = false;
        // toInt gives 0 for a text that is no number, so ok keeps such an item from matching
        // column 0. Stopping at the first hit turns "2,5,2" without 2 into "5,2".
        if (columnPart(items[i]).toInt(&ok) == column && ok) {
            items.removeAt(i);
            break;
        }
    }
    return items.join(u',');
}

void markAssignedColumns(TextGrid& grid, const QString& assignment) {
    if (!IsValidColumnAssignment(assignment, 0)) return;
    for (const AssignmentItem& item : parseAssignment(assignment)) {
        if (item.column < 1 || item.column >= grid.columnCount()) continue;
        // A column named twice carries one mark, so that one clear removes it.
        if (grid.isColumnMarked(item.column)) continue;
        grid.setCell(item.column, 0, u'*' + grid.cell(item.column, 0));
    }
}

void clearColumnMarks(TextGrid& grid) {
    for (int32_t c = 1; c < grid.columnCount(); ++c) {
        QString h = grid.cell(c, 0);
        const qsizetype star = h.indexOf(u'*');
        if (star < 0) continue;
        h.remove(star, 1);
        grid.setCell(c, 0, h);
    }
}

} // namespace texttable

bool IsValidColumnAssignment(const QString& text, int mode) {
    if (text.isEmpty()) return false;
    if (mode == 1 && text == texttable::noColumnsKeyword()) return true;
    for (QStringView item : QStringView(text).split(u',')) {
        bool ok = false;
        (void)texttable::columnPart(item).toInt(&ok);
        if (!ok) return false;
    }
    return true;
}

void ApplyTextTableToLayout(int32_t first, int32_t last, int32_t empty) {
    if (!CurrentJob || !TextList) return;
    const texttable::TextGrid& grid = *TextList;
    // Emptiness is asked of the grid cell itself, while the printed value comes from
    // GetTextTableValue. The lambda may hold grid by reference because source lives only for this
    // call.
    texttable::PourSource source{[&grid](int32_t c, int32_t r) { return !grid.cell(c, r).isEmpty(); },
                                 [](int32_t c, int32_t r) { return GetTextTableValue(c, r); }};
    const bool reverse = ProgramOptions && ProgramOptions->ChangePrintOrder;
    texttable::pourTable(*CurrentJob, source, first, last, empty, reverse);
}

void MarkAssignedColumns(const QString& assignment) {
    if (TextList) texttable::markAssignedColumns(*TextList, assignment);
}

void ClearColumnMarks() {
    if (TextList) texttable::clearColumnMarks(*TextList);
}

namespace {

// Exactly one item is selected and it is a variable text.
bool singleVariableTextSelected() {
    if (!CurrentSelection || CurrentSelection->SelectedCount() != 1) return false;
    uint32_t flags = 0;
    return CurrentSelection->GetCommonTextFlags(flags) && (flags & VariableTextFlag);
}

QString selectedAssignment() {
    QString assignment;
    CurrentSelection->GetFieldName(assignment);
    return assignment;
}

// The marks must be cleared before this call: marking only adds stars, so columns dropped from the
// assignment would keep theirs.
void storeAssignment(const QString& assignment) {
    CurrentSelection->SetFieldName(assignment);
    MarkAssignedColumns(assignment);
}

} // namespace

void ShowSelectionColumns() {
    ClearColumnMarks();
    if (singleVariableTextSelected()) MarkAssignedColumns(selectedAssignment());
}

bool AddColumnToAssignment(int32_t column) {
    if (!singleVariableTextSelected()) return false;
    ClearColumnMarks();
    storeAssignment(texttable::assignmentWithColumn(selectedAssignment(), column));
    return true;
}

bool RemoveColumnFromAssignment(int32_t column) {
    if (!singleVariableTextSelected()) return false;
    ClearColumnMarks();
    const QString assignment = texttable::assignmentWithoutColumn(selectedAssignment(), column);
    // pourTable passes over an object whose assignment does not parse, so the next pour would not
    // replace the lines of the last column; the texts are cleared here instead.
    if (assignment == texttable::noColumnsKeyword()) CurrentSelection->ClearSelectedTexts();
    storeAssignment(assignment);
    return true;
}

bool TextTableHeaderClick(int32_t column) {
    if (!TextList || column < 1 || column >= TextList->columnCount()) return false;
    const bool changed =
        TextList->isColumnMarked(column) ? RemoveColumnFromAssignment(column) : AddColumnToAssignment(column);
    // Row 0 holds the headers, so the data rows run from 1 to rowCount() - 1; a table with headers
    // alone pours no rows.
    if (changed) ApplyTextTableToLayout(1, TextList->rowCount() - 1, 0);
    return changed;
}
