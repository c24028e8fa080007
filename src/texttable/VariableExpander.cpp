#include "texttable/VariableExpander.h"

#include <QDate>
#include <QSet>
#include <QTime>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "texttable/GlobalCounterProvider.h"
#include "texttable/ResetCounter.h"
#include "texttable/VariableSources.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace texttable {

namespace {

// Deeper nesting than this is a loop the cells cannot see (a table value
// that expands further texts) and expands to nothing.
constexpr int kMaxNesting = 16;

constexpr uint32_t kTextCaptionMessage = 51;
constexpr uint32_t kTextWidthTooLarge = 41020;
constexpr uint32_t kTextCounterOverflow = 41021;
constexpr uint32_t kTextGlobalCounterOverflow = 41022;
constexpr uint32_t kTextValueTooLong = 41024;

// Cells repeating cells that repeat cells grow a value by a factor per
// level; beyond this many characters the rest of a value is left out.
constexpr qsizetype kMaxValueLength = 1000000;

struct CellKey {
    const void* table;
    int32_t column;
    int32_t row;
    auto operator<=>(const CellKey&) const = default;
};

struct ExpansionState {
    int scopes = 0;
    int nesting = 0;
    std::optional<QDateTime> moment;
    std::map<CellKey, QString> cells;
    std::set<CellKey> open;
    QSet<QString> reported;
};
thread_local ExpansionState state;

class NestingGuard {
  public:
    NestingGuard() { ++state.nesting; }
    ~NestingGuard() { --state.nesting; }
    bool tooDeep() const { return state.nesting > kMaxNesting; }
};

// v + k * step, none outside the type's range.
std::optional<qint64> linearValue(qint64 v, qint64 k, qint64 step) {
    const __int128 r = __int128(v) + __int128(k) * step;
    if (r > std::numeric_limits<qint64>::max() || r < std::numeric_limits<qint64>::min()) return std::nullopt;
    return qint64(r);
}

// Finds the two-character sequence a b from position from, -1 when absent.
// Token texts are short; eight places at a time beat the general substring search.
qsizetype find2(QStringView s, char16_t a, char16_t b, qsizetype from = 0) {
    const char16_t* p = s.utf16();
    qsizetype i = from;
    const qsizetype last = s.size() - 1;
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(short(a));
    const __m128i wantB = _mm_set1_epi16(short(b));
    for (; i + 8 <= last; i += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const int both =
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(here, wantA), _mm_cmpeq_epi16(next, wantB)));
        if (both != 0) return i + std::countr_zero(unsigned(both)) / 2;
    }
#endif
    for (; i < last; ++i)
        if (p[i] == a && p[i + 1] == b) return i;
    return -1;
}

bool hasPrefix(QStringView s, QStringView prefix) {
    if (s.size() < prefix.size()) return false;
    const char16_t* p = s.utf16();
    const char16_t* q = prefix.utf16();
    for (qsizetype i = prefix.size() - 1; i >= 2; --i) // both start with "@#"
        if (p[i] != q[i]) return false;
    return true;
}

qsizetype find1(QStringView s, char16_t a) {
    const char16_t* p = s.utf16();
    for (qsizetype i = 0, size = s.size(); i < size; ++i)
        if (p[i] == a) return i;
    return -1;
}

// A decimal integer with optional sign and surrounding blanks, as typed.
bool toInt64(QStringView text, qint64& value) {
    const char16_t* p = text.utf16();
    qsizetype i = 0, end = text.size();
    // Most fields are digits alone; fewer than 19 of them cannot leave the type.
    if (end > 0 && end < 19) {
        quint64 v = 0;
        for (; i < end && char16_t(p[i] - u'0') <= 9; ++i)
            v = v * 10 + (p[i] - u'0');
        if (i == end) {
            value = qint64(v);
            return true;
        }
        i = 0;
    }
    while (i < end && (p[i] == u' ' || p[i] == u'\t'))
        ++i;
    while (end > i && (p[end - 1] == u' ' || p[end - 1] == u'\t'))
        --end;
    bool negative = false;
    if (i < end && (p[i] == u'-' || p[i] == u'+')) negative = p[i++] == u'-';
    if (i == end) return false;
    quint64 v = 0;
    for (; i < end; ++i) {
        if (p[i] < u'0' || p[i] > u'9') return false;
        v = v * 10 + (p[i] - u'0');
        if (v > quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0)) return false;
    }
    value = negative ? qint64(0 - v) : qint64(v);
    return true;
}

// Reads the fields of a token one separator at a time. A missing separator
// makes the token malformed.
class Fields {
  public:
    explicit Fields(QStringView text) : rest_(text) {}
    bool next(char16_t sep, QStringView& field) {
        const qsizetype i = find1(rest_, sep);
        if (i < 0) return false;
        field = rest_.left(i);
        rest_ = rest_.mid(i + 1);
        return true;
    }
    bool nextInt(char16_t sep, qint64& value) {
        QStringView f;
        return next(sep, f) && toInt64(f, value);
    }
    QStringView rest() const { return rest_; }

  private:
    QStringView rest_;
};

// Appends the decimal text of v, padded on the left with "0" to width.
void appendNumber(QString& out, qint64 v, qsizetype width = 0) {
    // A counter's padding goes into the buffer too: the number is appended at once.
    constexpr qsizetype kRoom = 24 + kMaxCounterWidth;
    char16_t buf[kRoom];
    qsizetype pos = kRoom;
    quint64 u = v < 0 ? 0 - quint64(v) : quint64(v);
    do {
        buf[--pos] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0) buf[--pos] = u'-';
    for (qsizetype i = kRoom - pos; i < width; ++i) {
        if (pos == 0) {
            out.append(QString(width - i, u'0'));
            break;
        }
        buf[--pos] = u'0';
    }
    out.append(QStringView(buf + pos, kRoom - pos));
}

void appendPadded(QString& out, QStringView s, qsizetype width) {
    for (qsizetype i = s.size(); i < width; ++i)
        out.append(QChar(u'0'));
    out.append(s);
}

QString padZeros(const QString& s, qsizetype width) {
    return s.size() >= width ? s : QString(width - s.size(), u'0') + s;
}

QString twoDigits(int v) {
    QString s;
    appendNumber(s, v, 2);
    return s;
}

const char16_t* const kLongWeekday[] = {u"Montag",  u"Dienstag", u"Mittwoch", u"Donnerstag",
                                        u"Freitag", u"Samstag",  u"Sonntag"};
const char16_t* const kShortWeekday[] = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"};
const char16_t* const kLongMonth[] = {u"Januar",    u"Februar", u"M\u00e4rz", u"April",
                                      u"Mai",       u"Juni",    u"Juli",      u"August",
                                      u"September", u"Oktober", u"November",  u"Dezember"};
const char16_t* const kShortMonth[] = {u"Jan", u"Feb", u"Mrz", u"Apr", u"Mai", u"Jun",
                                       u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};

// Appends part of the date in a format; other combinations append nothing.
void appendDateValue(QString& out, const QDate& date, qint64 part, qint64 format) {
    if (!date.isValid()) return;
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    switch (part) {
    case 0: {
        const int wd = date.dayOfWeek() - 1; // Monday first
        switch (format) {
        case 0:
            return appendNumber(out, d);
        case 1:
            return appendNumber(out, d, 2);
        case 2:
            out.append(QStringView(kLongWeekday[wd]));
            return;
        case 3:
            out.append(QStringView(kShortWeekday[wd]));
            return;
        case 4:
            out.append(QStringView(kLongWeekday[wd])).append(u", ");
            return appendNumber(out, d, 2);
        case 5:
            out.append(QStringView(kShortWeekday[wd])).append(u"., ");
            return appendNumber(out, d, 2);
        case 6:
            return appendNumber(out, date.dayOfYear());
        case 7:
            return appendNumber(out, date.dayOfYear(), 3);
        }
        return;
    }
    case 1:
        switch (format) {
        case 0:
            return appendNumber(out, m);
        case 1:
            return appendNumber(out, m, 2);
        case 2:
            out.append(QStringView(kLongMonth[m - 1]));
            return;
        case 3:
            out.append(QStringView(kShortMonth[m - 1]));
            return;
        }
        return;
    case 2:
        switch (format) {
        case 0:
            return appendNumber(out, y % 100, 2);
        case 1:
            return appendNumber(out, y, 4);
        }
        return;
    case 3:
        switch (format) {
        case 0:
            return appendNumber(out, date.weekNumber(), 2);
        case 1:
            out.append(u"KW ");
            return appendNumber(out, date.weekNumber(), 2);
        }
        return;
    }
}

// The body after "@#DATE": part "_" format "#".
void appendDateBody(QString& out, QStringView body, const QDate& today, qint64 offset) {
    Fields f(body);
    qint64 part = 0, format = 0;
    if (!f.nextInt(u'_', part) || !f.nextInt(u'#', format)) return;
    appendDateValue(out, today.addDays(offset), part, format);
}

QString timeValue(const QTime& t, qint64 part, qint64 format) {
    const int h = t.hour();
    switch (part) {
    case 0:
    case 1: {
        const int v = part == 0 ? t.second() : t.minute();
        if (format == 0) return QString::number(v);
        if (format == 1) return twoDigits(v);
        break;
    }
    case 2: {
        // Hours 0 to 12 stay as they are on the twelve-hour clock and count as "am".
        const int h12 = h > 12 ? h - 12 : h;
        switch (format) {
        case 0:
            return QString::number(h);
        case 1:
            return twoDigits(h);
        case 2:
            return QString::number(h12);
        case 3:
            return twoDigits(h12);
        case 4:
            return h <= 12 ? QStringLiteral(" am") : QStringLiteral(" pm");
        }
        break;
    }
    }
    return {};
}

struct Marker {
    QStringView text;
    int kind;
};
enum Kind { Cnt, Date, ExtDate, Time, Text, FCnt, Tlc, Tlfr, An, Global, Scan };

// In the order the expansion tests them.
const Marker kMarkers[] = {{u"@#CNT", Cnt},       {u"@#DATE", Date},  {u"@#EXTDATE", ExtDate},
                           {u"@#TIME", Time},     {u"@#TEXT", Text},  {u"@#FCNT", FCnt},
                           {u"@#TLC", Tlc},       {u"@#TLFR", Tlfr},  {u"@#AN", An},
                           {u"@#GLOBAL", Global}, {u"@#GC_", Global}, {u"@#SCANVAR", Scan}};

// A text read for the one plain counter it holds: the kind of line a page
// expands plate after plate, which then needs no reading again.
struct CounterLine {
    QString text;
    bool counter = false;   // else the text is expanded the long way
    qsizetype tailFrom = 0; // the text after the token, kept
    qint64 start = 0, end = 0, step = 0;
    qsizetype width = 0;
};

// Whether text is "anything @#CNT0_start_end_step#@ rest" with no other token:
// what the expansion drops, reads and keeps then is known.
CounterLine readCounterLine(const QString& text) {
    CounterLine line;
    // Kept by sharing its buffer; text over characters it does not own is copied.
    line.text = text.data_ptr().isMutable() ? text : QString(text.constData(), text.size());
    const QStringView s(text);
    const qsizetype open = find2(s, u'@', u'#');
    const qsizetype close = find2(s, u'#', u'@');
    if (open < 0 || close <= open) return line;
    const QStringView token = s.mid(open, close - open + 2);
    if (find2(token, u'@', u'#', 2) >= 0 || !hasPrefix(token, u"@#CNT") ||
        find2(s, u'@', u'#', close + 2) >= 0)
        return line;
    Fields f(token.mid(5));
    qint64 mode = -1;
    QStringView startText, endText, stepText;
    if (!f.nextInt(u'_', mode) || mode != 0 || !f.next(u'_', startText) || !f.next(u'_', endText) ||
        !f.next(u'#', stepText) || startText.size() > kMaxCounterWidth || !toInt64(startText, line.start) ||
        !toInt64(endText, line.end) || !toInt64(stepText, line.step))
        return line;
    line.counter = true;
    line.tailFrom = close + 2;
    line.width = startText.size();
    return line;
}

// Whether a and b, of one size, hold the same code units.
bool sameUnits(const QString& a, const QString& b) {
    return a.constData() == b.constData() ||
           std::memcmp(a.constData(), b.constData(), size_t(a.size()) * sizeof(QChar)) == 0;
}

// The last texts read so, per thread as the expansion state.
struct CounterLines {
    static constexpr size_t kKept = 4;
    std::array<CounterLine, kKept> lines;
    size_t next = 0;

    const CounterLine& of(const QString& text) {
        for (const CounterLine& line : lines)
            if (line.text.size() == text.size() && !line.text.isNull() && sameUnits(line.text, text))
                return line;
        CounterLine& line = lines[next];
        next = (next + 1) % kKept;
        line = readCounterLine(text);
        return line;
    }
};
thread_local CounterLines counterLines;

} // namespace

std::optional<qint64> cyclingCounterValue(qint64 base, qint64 end, qint64 step, qint64 n) {
    if (n <= 1) return base;
    if (step > 0) {
        if (base > end) return base; // every step passes the end at once
        // The values stay between base and end; only the period needs the wider type.
        const __int128 period = (__int128(end) - base) / step + 1;
        return qint64(base + qint64((n - 1) % period) * step);
    }
    if (step == 0) return base;
    // Counting down passes the end only when the first step is still above it.
    if (__int128(base) + step > end) return base;
    return linearValue(base, n - 1, step);
}

QByteArray advanceAlphaCounter(QByteArray s, qint64 count) {
    for (qsizetype i = 0; i < s.size() && count > 0; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Advances this character takes until it first wraps to "A" and carries.
        const qint64 first = c >= 'Z' ? 1 : ('Z' - c) + 1;
        if (count < first) {
            s[i] = char(c + count);
            return s;
        }
        const qint64 after = count - first;
        s[i] = char('A' + after % 26);
        count = 1 + after / 26;
    }
    return s;
}

ExpansionScope::ExpansionScope() {
    ++state.scopes;
}

ExpansionScope::~ExpansionScope() {
    ExpansionState& s = state;
    if (--s.scopes != 0) return;
    // As a fresh state; what the expansion left empty needs no new one.
    s.nesting = 0;
    s.moment.reset();
    if (!s.cells.empty()) s.cells.clear();
    if (!s.open.empty()) s.open.clear();
    if (!s.reported.isEmpty()) s.reported.clear();
}

QString expandCellOnce(const void* table, int32_t column, int32_t row,
                       const std::function<QString()>& compute) {
    ExpansionScope scope;
    const CellKey key{table, column, row};
    if (const auto it = state.cells.find(key); it != state.cells.end()) return it->second;
    if (!state.open.insert(key).second) return {};
    QString value = compute();
    state.open.erase(key);
    state.cells.emplace(key, value);
    return value;
}

VariableExpander::VariableExpander(VariableSwitches& switches, Clock clock, VariableSources* sources,
                                   GlobalCounterProvider* counters, TableValueFn table)
    : switches_(&switches), clock_(std::move(clock)), sources_(sources), counters_(counters),
      table_(std::move(table)) {
    if (!clock_) clock_ = systemNow;
}

VariableExpander VariableExpander::withTable(TableValueFn table) const {
    VariableExpander copy(*this);
    copy.table_ = std::move(table);
    return copy;
}

QDateTime VariableExpander::now() const {
    if (state.scopes == 0) return clock_();
    if (!state.moment) state.moment = clock_();
    return *state.moment;
}

void VariableExpander::report(const QString& text) const {
    if (state.scopes > 0) {
        if (state.reported.contains(text)) return;
        state.reported.insert(text);
    }
    platform::prompts().message(text, GetLanguageText(kTextCaptionMessage), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

bool VariableExpander::widthAllowed(qint64 width) const {
    if (width <= kMaxCounterWidth) return true;
    report(GetLanguageText(kTextWidthTooLarge).arg(width).arg(kMaxCounterWidth));
    return false;
}

bool VariableExpander::TokenFreeTextStays() const {
    return !switches_->varExpansionOn || state.nesting < kMaxNesting;
}

QString VariableExpander::ExpandTextVariables(QString& text, int32_t n) {
    if (!switches_->varExpansionOn) return text;
    // Most lines hold no token: they come back as they are, without a scope.
    if (state.nesting < kMaxNesting && !text.isNull() && find2(text, u'@', u'#') < 0) return text;
    if (state.nesting < kMaxNesting && !switches_->counterListMode && !text.isNull()) {
        // A counter line read before: its value and what follows it, as below.
        const CounterLine& line = counterLines.of(text);
        if (line.counter) {
            const std::optional<qint64> v = line.end >= 1
                                                ? cyclingCounterValue(line.start, line.end, line.step, n)
                                                : linearValue(line.start, qint64(n) - 1, line.step);
            if (v) {
                QString result;
                result.reserve(32);
                appendNumber(result, *v, line.width);
                result += QStringView(text).mid(line.tailFrom);
                return result;
            }
        }
    }
    ExpansionScope scope;
    NestingGuard guard;
    if (guard.tooDeep()) return {};

    // s reads the text as it came; source keeps that buffer alive while a
    // reset counter rewrites text.
    const QString source = text;
    const QStringView s(source);
    qsizetype pos = 0;  // start of the unread rest of s
    qsizetype open = 0; // the first "@#" at or after pos, once searched
    bool openKnown = false;
    qsizetype shift = 0; // length change of text from rewritten tokens
    QString result;
    for (;;) {
        // Each search starts where the last one ended, so a long text of
        // unmatched markers is read once.
        if (!openKnown || open < pos) {
            open = find2(s, u'@', u'#', pos);
            openKnown = true;
        }
        const qsizetype close = open < 0 ? -1 : find2(s, u'#', u'@', pos);
        if (open < 0 || close < 0) {
            if (pos == 0 && !source.isNull()) return source; // no token: the text as it is, without a copy
            if (result.isNull()) result.reserve(32);
            result += s.mid(pos);
            break;
        }
        if (close > open) {
            if (result.isNull()) result.reserve(32);
            const QStringView token = s.mid(open, close - open + 2);
            QString rewritten;
            appendTokenValue(token, n, result, &rewritten);
            if (result.size() > kMaxValueLength) {
                result.truncate(kMaxValueLength);
                report(GetLanguageText(kTextValueTooLong).arg(kMaxValueLength));
                return result;
            }
            if (!rewritten.isNull()) {
                // Only the token is replaced; the text around it stays.
                const qsizetype at = open + shift;
                if (QStringView(text).mid(at, token.size()) == token) {
                    text.replace(at, token.size(), rewritten);
                    shift += rewritten.size() - token.size();
                }
            }
        }
        pos = close + 2;
    }
    return result;
}

void VariableExpander::appendTokenValue(QStringView token, int32_t n, QString& result, QString* rewritten) {
    auto expand = [&](int kind) {
        switch (kind) {
        case Cnt:
            appendCounter(result, token, 5, n, true, rewritten);
            break;
        case Date:
            appendDateBody(result, token.mid(6), now().date(), 0);
            break;
        case ExtDate:
            result += ExpandExtDate(token);
            break;
        case Time:
            result += ExpandTime(token);
            break;
        case Text:
            result += ExpandFixedText(token);
            break;
        case FCnt:
            result += ExpandFormattedCounter(token, n);
            break;
        case Tlc:
            result += ExpandTableColumn(token, n);
            break;
        case Tlfr:
            result += ExpandTableCell(token);
            break;
        case An:
            result += ExpandAlphaCounter(token, n);
            break;
        case Global:
            result += ExpandGlobalCounter(token, n);
            break;
        case Scan:
            result += GetScanVariable();
            break;
        }
    };
    if (find2(token, u'@', u'#', 2) < 0) {
        // One "@#", at the start: a marker is contained exactly when the token
        // starts with it, and no marker is the start of another.
        for (const Marker& m : kMarkers) {
            if (hasPrefix(token, m.text)) {
                expand(m.kind);
                return;
            }
        }
        return;
    }
    bool globalDone = false;
    for (const Marker& m : kMarkers) {
        if (!token.contains(m.text)) continue;
        if (m.kind == Global) {
            if (globalDone) continue;
            globalDone = true;
        }
        expand(m.kind);
    }
}

QString VariableExpander::ExpandCounter(QString& token, int32_t n) {
    QString rewritten, value;
    appendCounter(value, token, 5, n, true, &rewritten);
    if (!rewritten.isNull()) token = rewritten;
    return value;
}

void VariableExpander::appendCounter(QString& out, QStringView token, qsizetype skip, int32_t n,
                                     bool writeBack, QString* newToken) {
    Fields f(token.mid(skip));
    qint64 mode = 0;
    QStringView startText, endText;
    if (!f.nextInt(u'_', mode) || !f.next(u'_', startText) || !f.next(u'_', endText)) return;
    QStringView stepText;
    const bool haveStep = f.next(u'#', stepText);
    auto step = [&](qint64& v) { return haveStep && toInt64(stepText, v); };

    const qsizetype width = startText.size();
    if (mode != 1 && mode != 2 && !widthAllowed(width)) return;
    const qint64 printed = sources_ ? sources_->printedLabelCount() : 0;
    auto appendListEntry = [&] {
        const QStringList& list = switches_->counterValueList;
        appendPadded(out, n >= 1 && n <= list.size() ? QStringView(list[n - 1]) : QStringView(), width);
    };
    // A value beyond the counter's type is refused, never wrapped.
    auto appendValue = [&](std::optional<qint64> v) {
        if (v) return appendNumber(out, *v, width);
        report(GetLanguageText(kTextCounterOverflow).arg(token.left(kMaxCounterWidth).toString()));
    };

    qint64 start = 0, end = 0, inc = 0;
    switch (mode) {
    case 0:
    case 3: {
        if (switches_->counterListMode) return appendListEntry();
        if (!toInt64(startText, start) || !toInt64(endText, end) || !step(inc)) return;
        if (mode == 3) {
            const std::optional<qint64> s = linearValue(start, 1, printed);
            const std::optional<qint64> e = end >= 1 ? linearValue(end, 1, printed) : end;
            if (!s || !e) return appendValue(std::nullopt);
            start = *s;
            end = *e;
        }
        return appendValue(end >= 1 ? cyclingCounterValue(start, end, inc, n)
                                    : linearValue(start, qint64(n) - 1, inc));
    }
    case 1:
    case 2: {
        if (!step(inc)) return;
        QString letters;
        for (qsizetype i = 0; i < startText.size(); ++i) {
            const qint64 c0 = startText[i].unicode();
            const std::optional<qint64> c =
                i < endText.size() ? cyclingCounterValue(c0, endText[i].unicode(), inc, n) : c0;
            if (!c || *c < 0 || *c > 0xFFFF) return appendValue(std::nullopt);
            letters.append(QChar(char16_t(*c)));
        }
        out.append(letters);
        return;
    }
    case 4:
    case 5: {
        if (find2(endText, u':', u'#') >= 0) {
            if (haveStep)
                out.append(ExpandResetCounter(token, startText, endText, stepText, writeBack, newToken));
            return;
        }
        if (mode == 4) {
            if (switches_->counterListMode) return appendListEntry();
            if (!toInt64(startText, start) || !step(inc)) return;
            const std::optional<qint64> base = linearValue(start, 1, printed);
            return appendValue(base ? linearValue(*base, qint64(n) - 1, inc) : base);
        }
        if (!toInt64(startText, start)) return;
        switches_->copyCounterUsed = true;
        const qint64 copies = std::max<qint64>(1, sources_ ? sources_->copies() : 1);
        return appendValue(linearValue(start, 1, printed + (qint64(n) - 1) / copies));
    }
    }
}

QString VariableExpander::ExpandResetCounter(QStringView token, QStringView value, QStringView resetBlock,
                                             QStringView step, bool writeBack, QString* newToken) {
    const bool real = switches_->realOutputRunning;
    if (!widthAllowed(value.size())) return {};
    ResetCounterResult r = evaluateResetCounter(value, resetBlock, step, now(), real);
    if (r.tooWide > 0) widthAllowed(r.tooWide);
    if (r.overflow)
        report(GetLanguageText(kTextCounterOverflow).arg(token.left(kMaxCounterWidth).toString()));
    if (!r.ok) return {};
    if (real && writeBack && !r.newToken.isEmpty()) {
        if (sources_) sources_->storeResetCounterToken(token.toString(), r.newToken);
        if (newToken) *newToken = r.newToken;
    }
    return r.value;
}

QString VariableExpander::ExpandFormattedCounter(QStringView token, int32_t n) {
    Fields f(token.mid(6));
    qint64 digits = 0;
    if (!f.nextInt(u'_', digits) || !widthAllowed(digits)) return {};
    // The rest is the body of a plain counter token; its reset counter is not written back.
    QString value;
    appendCounter(value, f.rest(), 0, n, false, nullptr);
    return padZeros(value, digits);
}

QString VariableExpander::ExpandDate(QStringView token, int32_t offsetDays) {
    QString value;
    appendDateBody(value, token.mid(6), now().date(), offsetDays);
    return value;
}

QString VariableExpander::ExpandExtDate(QStringView token) {
    Fields f(token.mid(9));
    qint64 days = 0;
    if (!f.nextInt(u'_', days)) return {};
    QString value;
    appendDateBody(value, f.rest(), now().date(), days);
    return value;
}

QString VariableExpander::ExpandTime(QStringView token) {
    Fields f(token.mid(6));
    qint64 part = 0, format = 0;
    if (!f.nextInt(u'_', part) || !f.nextInt(u'#', format)) return {};
    return timeValue(now().time(), part, format);
}

QString VariableExpander::ExpandFixedText(QStringView token) {
    const QStringView body = token.mid(8);
    const qsizetype end = body.indexOf(u'#');
    return (end < 0 ? body : body.left(end)).toString();
}

QString VariableExpander::ExpandTableColumn(QStringView token, int32_t n) {
    Fields f(token.mid(5));
    qint64 column = 0;
    if (!f.nextInt(u'#', column) || !table_) return {};
    return table_(int32_t(column), n);
}

QString VariableExpander::ExpandTableCell(QStringView token) {
    Fields f(token.mid(6));
    qint64 column = 0, row = 0;
    if (!f.nextInt(u'_', column) || !f.nextInt(u'#', row) || !table_) return {};
    return table_(int32_t(column), int32_t(row));
}

QString VariableExpander::ExpandAlphaCounter(QStringView token, int32_t n) {
    QStringView start = token.mid(4);
    const qsizetype end = start.indexOf(u'#');
    if (end >= 0) start = start.left(end);
    return core::fromCp1252(advanceAlphaCounter(core::toCp1252(start.toString()), qint64(n) - 1));
}

QString VariableExpander::ExpandGlobalCounter(QStringView token, int32_t n) {
    VariableSwitches& sw = *switches_;
    int slot = 0;
    if (!token.contains(u"@#GLOBAL")) {
        const qsizetype from = token.indexOf(u'_');
        const qsizetype to = token.indexOf(u"#@", from + 1);
        const QStringView name = from < 0 || to < 0 ? QStringView() : token.mid(from + 1, to - from - 1);
        slot = counters_ ? counters_->findGlobalCounter(name.toString()) : -1;
    }
    if (slot < 0 || !counters_) return QStringLiteral("XXXXX");

    GlobalCounterProvider& gc = *counters_;
    gc.selectGlobalCounter(slot);
    if (!gc.isGlobalCounterLoaded(slot)) {
        if (sw.realOutputRunning) {
            // A refused claim prints nothing and stops the output.
            if (!gc.loadGlobalCounter(true)) {
                sw.globalCounterAdvance = false;
                sw.globalCounterStopped = true;
                return {};
            }
            sw.globalCounterLocked = true;
        } else if (!gc.loadGlobalCounter(false)) {
            // The store has said why; a value it could not read is not shown.
            sw.globalCounterAdvance = false;
            return {};
        }
    }
    if (!widthAllowed(gc.digits(slot))) {
        sw.globalCounterAdvance = false;
        if (sw.realOutputRunning) sw.globalCounterStopped = true;
        return {};
    }

    if ((sw.realOutputRunning || sw.matrixPreviewMode) && sw.globalCounterAdvance) {
        const qint64 copies = sources_ ? sources_->copies() : 1;
        const qint64 labels = sources_ ? sources_->matrixLabelCount() : 1;
        // A counter at the end of its type stays as it is and prints
        // nothing: the same number is never issued twice.
        auto advance = [&] {
            const int32_t v = gc.currentValue(slot);
            if (v < std::numeric_limits<int32_t>::max()) {
                gc.setCurrentValue(slot, v + 1);
                return true;
            }
            report(GetLanguageText(kTextGlobalCounterOverflow)
                       .arg(token.mid(2, token.size() - 4).toString())
                       .arg(v));
            if (sw.realOutputRunning) sw.globalCounterStopped = true;
            sw.globalCounterAdvance = false;
            return false;
        };
        if (copies <= 1 || gc.countsCopies(slot)) {
            if (!advance()) return {};
        } else if (sources_ && sources_->sortedCopies()) {
            if (n % copies == 0 && labels > 1) sw.globalCounterStepRequest = true;
        } else {
            if (!advance()) return {};
            if (labels > 0 && n % labels == 0 && copies * labels > n) sw.globalCounterRewindRequest = true;
        }
    }
    sw.globalCounterAdvance = false;
    return padZeros(QString::number(gc.currentValue(slot)), gc.digits(slot));
}

QString VariableExpander::GetScanVariable() {
    if (switches_->realOutputRunning) return sources_ ? sources_->scannedText() : QString();
    return QStringLiteral("PV Scan");
}

} // namespace texttable
