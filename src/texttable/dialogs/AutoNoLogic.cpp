/*
 * Holds the list of numbering elements being edited and turns it into one text per plate. The
 * editing methods work on elements[current], so the list must keep at least one element and
 * current must stay inside it. Typed rows are stored unparsed. Only ok() has them read, by
 * computeNumbering(), which either returns a text for each plate or names the column that failed.
 */
#include "texttable/dialogs/AutoNoLogic.h"

#include <vector>

namespace texttable {

namespace {

// Accepts what fits an int, with spaces around it. The wider result type keeps value + step from
// overflowing in computeNumbering().
std::optional<qint64> wholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// One element's running state from plate to plate.
struct Running {
    const NumberingElement* element = nullptr;
    qint64 start = 0, max = 0, step = 0, value = 0; // "N"
    QChar fill;
    qsizetype width = 0;
    QString letters; // "A": the current text
};

// Each position advances by itself, with no carry to its neighbour. From "AA" to "BZ" the texts
// run AA, BB, AC, BD: the first letter returns to A while the second goes on.
void stepAlpha(QString& t, const QString& start, const QString& end) {
    for (qsizetype p = 0; p < t.size(); ++p) {
        // Positions past the end text keep their start character.
        if (p >= end.size()) continue;
        if (int(t[p].unicode()) + 1 > int(end[p].unicode()))
            t[p] = start[p];
        else
            t[p] = QChar(char16_t(t[p].unicode() + 1));
    }
}

} // namespace

// Only an "N" element can fail, when one of its three rows is no whole number. failedColumn may be
// null and is written only on failure, counted from 1.
std::optional<QStringList> computeNumbering(const QList<NumberingElement>& elements, int32_t count,
                                            int* failedColumn) {
    std::vector<Running> run;
    for (int i = 0; i < elements.size(); ++i) {
        const NumberingElement& e = elements.at(i);
        Running r;
        r.element = &e;
        if (e.type == u"N") {
            const auto s = wholeNumber(e.row1), m = wholeNumber(e.row2), d = wholeNumber(e.row3);
            if (!s || !m || !d) {
                if (failedColumn) *failedColumn = i + 1;
                return std::nullopt;
            }
            r.start = r.value = *s;
            r.max = *m;
            r.step = *d;
            // The start text sets the padding: "001" gives width 3 and fill "0", so 10 becomes
            // "010". Longer numbers are not cut.
            r.fill = e.row1.isEmpty() ? QChar(u' ') : e.row1.at(0);
            r.width = e.row1.size();
        } else if (e.type == u"A") {
            r.letters = e.row1;
        }
        run.push_back(r);
    }
    QStringList values;
    values.reserve(count > 0 ? count : 0);
    for (int32_t i = 1; i <= count; ++i) {
        QString value;
        for (Running& r : run) {
            const NumberingElement& e = *r.element;
            if (e.type == u"N") {
                if (i > 1) {
                    r.value += r.step;
                    // Past the maximum the value returns to the start, without carrying over the
                    // excess: 1 to 10 by 4 gives 1, 5, 9, 1.
                    if (r.value > r.max) r.value = r.start;
                }
                value += QString::number(r.value).rightJustified(r.width, r.fill);
            } else if (e.type == u"A") {
                if (i > 1) stepAlpha(r.letters, e.row1, e.row2);
                value += r.letters;
            } else if (e.type == u"C") {
                value += e.row1;
            }
        }
        values << value;
    }
    return values;
}

NumberingElement AutoNoLogic::defaults(uint8_t mode) {
    switch (mode) {
    case Alphanumeric:
        return {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("Z"), QStringLiteral("1")};
    case Numeric:
        return {QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("1")};
    default:
        return {QStringLiteral("C"), {}, {}, {}};
    }
}

void AutoNoLogic::FormShow() {
    NumberingResult.clear();
    ResetGrid();
    PlateCount = 1;
    ElementMode = Numeric;
}

// Leaves PlateCount and ElementMode alone; FormShow() sets them itself.
void AutoNoLogic::ResetGrid() {
    elements = {defaults(Numeric)};
    current = 0;
}

void AutoNoLogic::setNumeric() {
    elements[current] = defaults(Numeric);
    ElementMode = Numeric;
}

void AutoNoLogic::setAlpha() {
    elements[current] = defaults(Alphanumeric);
    ElementMode = Alphanumeric;
}

void AutoNoLogic::setConstant() {
    elements[current] = {QStringLiteral("C"), {}, QStringLiteral("-"), QStringLiteral("-")};
    ElementMode = Constant;
}

void AutoNoLogic::addColumn() {
    // The new element takes the current index and pushes the old one to the right, so it is the
    // one edited next.
    elements.insert(current, defaults(ElementMode));
}

bool AutoNoLogic::deleteColumn() {
    // The last element stays, since the other methods index the list unchecked.
    if (elements.size() < 2) return false;
    elements.removeAt(current);
    if (current >= elements.size()) current = int(elements.size()) - 1;
    return true;
}

void AutoNoLogic::selectColumn(int index) {
    if (index < 0 || index >= elements.size()) return;
    current = index;
    const QString& t = elements.at(index).type;
    if (t == u"N")
        ElementMode = Numeric;
    else if (t == u"A")
        ElementMode = Alphanumeric;
    else if (t == u"C")
        ElementMode = Constant;
}

void AutoNoLogic::setRow(int row, const QString& text) {
    NumberingElement& e = elements[current];
    (row == 1 ? e.row1 : row == 2 ? e.row2 : e.row3) = text;
}

AutoNoLogic::PlatesAnswer AutoNoLogic::setPlates(const QString& text) {
    bool ok = false;
    // Read as 64 bits, so that 5000000000 is reported as too many and not as no number. Negative
    // counts get the same answer, and a refused text leaves PlateCount unchanged.
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) return PlatesAnswer::NotANumber;
    if (n < 0 || n > kMaxNumberingPlates) return PlatesAnswer::TooMany;
    PlateCount = int32_t(n);
    return PlatesAnswer::Taken;
}

bool AutoNoLogic::ok(int* failedColumn) {
    const std::optional<QStringList> values = computeNumbering(elements, PlateCount, failedColumn);
    // On failure the elements and the earlier result remain untouched.
    if (!values) return false;
    NumberingResult = *values;
    ResetGrid();
    return true;
}

} // namespace texttable
