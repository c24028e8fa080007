/*
 * Builds, fills and clears the runs that one variable cell writes down a column. countCounterRange
 * measures the counters of a variable, definitionCell stores the resulting row count behind it,
 * and fillReferenceRows reads that count back to write the references below. definitionRow goes
 * the other way, from a reference to its definition, and clearVariableCells uses it to remove a
 * run. The global functions at the end apply this to TextList.
 */
#include "texttable/VariableCells.h"

#include <algorithm>

#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "texttable/TextTable.h"
#include "texttable/TextTableValue.h"

namespace texttable {

namespace {

constexpr uint32_t kTextRunTooLong = 41440;
constexpr uint32_t kTextCaptionMessage = 51;

// The "_"-separated fields of a counter body "mode_start_end_step#...".
struct CounterFields {
    // The bounds stay text because modes 1 and 2 use characters; they are views into the body and
    // valid only as long as it is. ok needs a numeric mode and step.
    qint64 mode = -1;
    QStringView start;
    QStringView end;
    qint64 step = 0;
    bool ok = false;
};

// In "0_1_10_3#@" the separators are at 1, 3 and 6 and the "#" at 8, giving mode 0, start "1", end
// "10" and step 3. A missing separator leaves ok false.
CounterFields counterFields(QStringView body) {
    CounterFields f;
    const qsizetype a = body.indexOf(u'_');
    const qsizetype b = a < 0 ? -1 : body.indexOf(u'_', a + 1);
    const qsizetype c = b < 0 ? -1 : body.indexOf(u'_', b + 1);
    if (c < 0) return f;
    const qsizetype hash = body.indexOf(u'#', c + 1);
    bool modeOk = false, stepOk = false;
    f.mode = body.left(a).toLongLong(&modeOk);
    f.start = body.mid(a + 1, b - a - 1);
    f.end = body.mid(b + 1, c - b - 1);
    f.step = body.mid(c + 1, hash < 0 ? -1 : hash - c - 1).toLongLong(&stepOk);
    f.ok = modeOk && stepOk;
    return f;
}

// Values from start to end in steps; a counter that does not move has one.
qint64 rangeCount(qint64 start, qint64 end, qint64 step) {
    if (step == 0) return 1;
    // From 1 to 10 in steps of 3 this is 9 / 3 + 1 = 4 values. The wider type is needed because
    // end - start can leave 64 bits; the result is then held between 0 and INT32_MAX.
    const __int128 n = (__int128(end) - start) / step + 1;
    return n > INT32_MAX ? INT32_MAX : n < 0 ? 0 : qint64(n);
}

// The count of one counter body, or -1 when the token does not count.
qint64 bodyCount(QStringView body, bool formatted) {
    const CounterFields f = counterFields(body);
    if (!f.ok) return -1;
    // Mode 3 counts only in a plain token; inside "@#FCNT" it yields -1.
    if (f.mode == 0 || (f.mode == 3 && !formatted)) {
        bool a = false, b = false;
        const qint64 start = f.start.toLongLong(&a);
        const qint64 end = f.end.toLongLong(&b);
        return a && b ? rangeCount(start, end, f.step) : -1;
    }
    if (f.mode == 1 || f.mode == 2) {
        if (f.start.isEmpty() || f.end.isEmpty()) return -1;
        // Only the first characters set the count: "A" to "Z" in steps of 1 gives 26.
        return rangeCount(f.start[0].unicode(), f.end[0].unicode(), f.step);
    }
    return -1;
}

// ok tells only that the marker was found, not that a number follows it.
QString numberAfter(const QString& cell, QStringView marker, bool* ok) {
    const qsizetype at = cell.indexOf(marker);
    if (at < 0) {
        *ok = false;
        return {};
    }
    const QStringView after = QStringView(cell).mid(at + marker.size());
    const qsizetype hash = after.indexOf(u'#');
    *ok = true;
    return (hash < 0 ? after : after.left(hash)).toString();
}

} // namespace

int32_t countCounterRange(const QString& text) {
    qint64 best = 0;
    qint64 last = 0;
    qsizetype pos = 0;
    const QStringView s(text);
    while (true) {
        const qsizetype open = s.indexOf(u"@#", pos);
        if (open < 0) break;
        // Searching from behind the opening marker keeps "@#@" from closing with the "#" that
        // opened it.
        const qsizetype close = s.indexOf(u"#@", open + 2);
        if (close < 0) break;
        const QStringView token = s.mid(open, close - open + 2);
        qint64 count = -1;
        if (token.startsWith(u"@#CNT")) {
            count = bodyCount(token.mid(5), false);
        } else if (token.startsWith(u"@#FCNT")) {
            // "@#FCNT" digits "_" then a counter body.
            const qsizetype digitsEnd = token.indexOf(u'_', 6);
            // In "@#FCNT4_0_1_9_1#@" the body after the digits is "0_1_9_1#@", which counts 9.
            if (digitsEnd > 0) count = bodyCount(token.mid(digitsEnd + 1), true);
        }
        // A token that does not count leaves the result as it is; two counters with 5 and 9 values
        // give 9.
        if (count >= 0) last = count;
        best = std::max(best, last);
        pos = close + 2;
    }
    return int32_t(std::min<qint64>(best, INT32_MAX));
}

// A count of 4 with 3 unsorted copies appends "@#FN12#@@#COPY3#@". Copies below 1 count as 1, and
// a single copy gets no copy token, which variableCellLabel reads the same way.
QString definitionCell(const QString& variable, int32_t copies, bool sorted) {
    const bool counts = variable.contains(u"@#CNT") || variable.contains(u"@#FCNT");
    const qint64 count = counts ? countCounterRange(variable) : 1;
    const qint64 k = std::max(copies, 1);
    QString cell = variable + QStringLiteral("@#FN") + QString::number(k * count) + QStringLiteral("#@");
    if (k > 1)
        cell += QStringLiteral("@#COPY") + QString::number(k) +
                (sorted ? QStringLiteral(";1#@") : QStringLiteral("#@"));
    return cell;
}

bool fillReferenceRows(TextGrid& grid, int32_t column, int32_t row, const std::function<void()>& appendRow) {
    // This reference must not be used once the loop starts, because appendRow and setCell change
    // the grid it points into.
    const QString& cell = grid.cell(column, row);
    if (!cell.contains(u"@#")) return true;
    // Without a row count the references run to the last existing row and no rows are added.
    qint64 last = grid.rowCount() - 1;
    bool counted = false;
    const QString countText = numberAfter(cell, u"@#FN", &counted);
    if (counted) {
        const qint64 count = countText.toLongLong();
        // Tested before the first write, so a refused run leaves the grid as it was. The
        // definition's own row is not part of the limit.
        if (count - 1 > kMaxRunRows) return false;
        // A count of 12 in row 3 ends at row 14, with references in rows 4 to 14; a count of 0 or
        // an unreadable one writes none.
        last = qint64(row) + count - 1;
    }
    const QString reference = QStringLiteral("@#AT") + QString::number(row) + QStringLiteral("#@");
    bool added = false;
    for (qint64 r = qint64(row) + 1; r <= last; ++r) {
        if (r >= grid.rowCount()) {
            // Each call has to add a row at the end, as row r is written straight afterwards.
            appendRow();
            added = true;
        }
        grid.setCell(column, int32_t(r), reference);
    }
    // A run that made the table grow leaves one more row below its last reference.
    if (added && counted) appendRow();
    return true;
}

int32_t definitionRow(const TextGrid& grid, int32_t column, int32_t row) {
    const QString& cell = grid.cell(column, row);
    if (!cell.contains(u"@#AT")) return grid.currentRow();
    const int32_t d = referencedRow(cell);
    // Row 0 holds the headers; no run starts there.
    return d < 1 ? row : d;
}

void clearVariableCells(TextGrid& grid, int32_t column, int32_t row) {
    // Looked up first, because emptying the cell would lose the reference to the definition.
    const int32_t d = definitionRow(grid, column, row);
    grid.setCell(column, d, QString());
    // The first cell without "#AT" ends the run, so another definition further down keeps its own
    // references.
    for (int32_t r = d + 1; r < grid.rowCount() && grid.cell(column, r).contains(u"#AT"); ++r)
        grid.setCell(column, r, QString());
}

} // namespace texttable

int32_t CountCounterRange(const QString& text) {
    return texttable::countCounterRange(text);
}

// New rows go through AddTextRow, so its refresh hook runs for them too. False means the user has
// been told the limit and nothing was written.
bool FillReferenceRows(int32_t column, int32_t row) {
    if (texttable::fillReferenceRows(*TextList, column, row, [] { AddTextRow(); })) return true;
    platform::showMessage(GetLanguageText(texttable::kTextRunTooLong).arg(texttable::kMaxRunRows),
                          GetLanguageText(texttable::kTextCaptionMessage), platform::PromptIcon::Warning);
    return false;
}

int32_t GetDefinitionRow(int32_t column, int32_t row) {
    return texttable::definitionRow(*TextList, column, row);
}

void ClearVariableCells(int32_t column, int32_t row) {
    texttable::clearVariableCells(*TextList, column, row);
}
