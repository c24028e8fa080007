/*
 * Translates between the fields of a system variable and its "@#...#@" token, and edits rows of
 * such tokens. buildSystemVariable writes a token and loadSystemVariable reads one back, choosing
 * the branch by the token's prefix; reset counters go through a loader of their own.
 * splitSystemVariable cuts a text into the token list on which the separator and day-offset
 * functions work. These return new lists, and the date edits load a token, change its fields and
 * build it again, so the writer and the loader have to agree on the order of the parts.
 */
#include "texttable/SysVarTokens.h"

namespace texttable {

namespace {

const QString kClose = QStringLiteral("#@");

// The "_"-separated parts of a token's body (between its name and "#@").
QStringList parts(const QString& token, qsizetype nameLength) {
    // "@#CNT3_1_10_1#@" with a name length of 5 leaves "3_1_10_1", so the digit of the mode is
    // part 0 and the start is part 1.
    QString body = token.mid(nameLength);
    if (body.endsWith(kClose)) body.chop(2);
    return body.split(u'_');
}

// A token with too few parts yields empty text for the rest instead of an index out of range.
QString part(const QStringList& p, int i) {
    return i < p.size() ? p.at(i) : QString();
}

int number(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : fallback;
}

bool loadResetCounter(const QString& token, SysVarFields& f) {
    // "@#CNT4_" start "_:#" number "#" kind time "#" day "." month "." year "#" reset "_" step "#@"
    const qsizetype block = token.indexOf(u":#");
    // "@#CNT4_" is 7 characters long. The piece up to ":#" still ends in the "_" that divides
    // them, which is cut off below.
    const QString start = token.mid(7, block - 7);
    QString rest = token.mid(block + 2);
    if (rest.endsWith(kClose)) rest.chop(2);
    const QStringList fields = rest.split(u'#');
    if (fields.size() < 4) return false;
    const QString timePart = fields.at(1);
    const QChar kind = timePart.isEmpty() ? QChar() : timePart.at(0);
    // The work is done on a copy, so a token refused for its kind leaves the caller's fields as
    // they were.
    SysVarFields g = f;
    g.type = svResetCounter;
    g.format = 0;
    g.resetStart = start.endsWith(u'_') ? start.chopped(1) : start;
    g.counterNo = fields.at(0);
    if (kind == u't') {
        g.kind = 0;
        // Skips the kind and the flag: "t006:30" leaves "06:30". The flag itself is not kept in
        // the fields.
        const QStringList hm = timePart.mid(2).split(u':');
        g.hour = part(hm, 0);
        g.minute = part(hm, 1);
    } else if (kind == u'd') {
        g.kind = 1;
    } else if (kind == u'w') {
        g.kind = 2;
        // The token counts weekdays from 1 and the field from 0: "w00:03" gives 3 - 1 = 2. An
        // unreadable digit falls back to 1 and so to 0, and a "0" is held at 0.
        g.weekday = std::max(0, number(timePart.right(1), 1) - 1);
    } else {
        return false;
    }
    const QStringList date = fields.at(2).split(u'.');
    g.day = part(date, 0);
    g.month = part(date, 1);
    g.year = part(date, 2);
    // The last "#" field holds two values: "001_1" is the reset value "001" and the step "1".
    const QStringList resetStep = fields.at(3).split(u'_');
    g.resetValue = part(resetStep, 0);
    g.resetStep = part(resetStep, 1);
    f = g;
    return true;
}

} // namespace

int sysVarKindCount(int type) {
    switch (type) {
    case svCounter:
    case svTime:
    case svPresets:
    case svCombinedCounter:
    case svResetCounter:
        return 3;
    case svDate:
        return 4;
    case svFormattedCounter:
        return 1;
    default:
        return 0;
    }
}

int sysVarFormatCount(int type, int kind) {
    // Each table is indexed by kind, so its length must match what sysVarKindCount returns for
    // that type; the range check below relies on it.
    static const int dateFormats[] = {8, 4, 2, 2};
    static const int timeFormats[] = {2, 2, 5};
    static const int presetFormats[] = {2, 2, 0};
    if (kind < 0 || kind >= sysVarKindCount(type)) return 0;
    switch (type) {
    case svDate:
        return dateFormats[kind];
    case svTime:
        return timeFormats[kind];
    case svPresets:
        return presetFormats[kind];
    default:
        return 0;
    }
}

QString textToken(const QString& text) {
    return QStringLiteral("@#TEXT0_") + text + kClose;
}

bool textTokenText(const QString& token, QString& text) {
    if (!token.startsWith(u"@#TEXT")) return false;
    // Only the first "_" ends the name, so the text may hold more of them: "@#TEXT0_a_b#@" gives
    // "a_b". The digit after TEXT is not looked at.
    const qsizetype bar = token.indexOf(u'_');
    if (bar < 0) return false;
    text = token.mid(bar + 1);
    if (text.endsWith(kClose)) text.chop(2);
    return true;
}

QString buildSystemVariable(const SysVarFields& f) {
    const QString u = QStringLiteral("_");
    const QString range = f.start + u + f.end + u + f.step;
    QString t;
    switch (f.type) {
    case svCounter:
        // The order decides when several options are set: kinds 1 and 2 ignore the flags, then
        // copies, no limit and total printed follow. No limit must be tested before total printed,
        // because a loaded mode 4 sets both flags and would otherwise be written back as mode 3.
        if (f.kind == 1 || f.kind == 2)
            t = QStringLiteral("@#CNT") + QString::number(f.kind) + u + range;
        else if (f.countCopies)
            t = QStringLiteral("@#CNT5_") + range;
        else if (f.noCounterLimit)
            t = QStringLiteral("@#CNT4_") + range;
        else if (f.useTotalPrinted)
            t = QStringLiteral("@#CNT3_") + range;
        else
            t = QStringLiteral("@#CNT0_") + range;
        break;
    case svDate:
        // With an offset the days come first: kind 0, format 1 and 14 days give
        // "@#EXTDATE14_0_1#@", without the offset "@#DATE0_1#@".
        t = f.dayOffset ? QStringLiteral("@#EXTDATE") + f.dayOffsetDays + u + QString::number(f.kind) + u +
                              QString::number(f.format)
                        : QStringLiteral("@#DATE") + QString::number(f.kind) + u + QString::number(f.format);
        break;
    case svTime:
        t = QStringLiteral("@#TIME") + QString::number(f.kind) + u + QString::number(f.format);
        break;
    case svText:
        t = QStringLiteral("@#TEXT0_") + f.text;
        break;
    case svFormattedCounter:
        t = QStringLiteral("@#FCNT") + f.digits + u + QString::number(f.kind) + u + range;
        break;
    case svTableColumn:
        t = f.useFixedRow ? QStringLiteral("@#TLFR") + f.tableColumn + u + f.fixedRow
                          : QStringLiteral("@#TLC") + f.tableColumn;
        break;
    case svAlphaCounter:
        t = QStringLiteral("@#AN") + f.alphaStart;
        break;
    case svGlobalCounter:
        t = f.globalCounter <= 0 ? QStringLiteral("@#GLOBAL") : QStringLiteral("@#GC_") + f.globalCounterName;
        break;
    case svResetCounter: {
        // Start "001", number "7", 06:30, 01.01.2016, reset value "001" and step "1" give
        // "@#CNT4_001_:#7#t006:30#01.01.2016#001_1#@". All three kinds are written with flag 0,
        // which evaluateResetCounter takes as a forced reset on the first run.
        t = QStringLiteral("@#CNT4_") + f.resetStart + u + QStringLiteral(":#") + f.counterNo;
        if (f.kind == 0)
            t += QStringLiteral("#t0") + f.hour + QStringLiteral(":") + f.minute;
        else if (f.kind == 1)
            t += QStringLiteral("#d00:00");
        else
            t += QStringLiteral("#w00:0") + QString::number(f.weekday + 1);
        t += QStringLiteral("#") + f.day + QStringLiteral(".") + f.month + QStringLiteral(".") + f.year +
             QStringLiteral("#") + f.resetValue + u + f.resetStep;
        break;
    }
    case svProgramVariable:
        t = QStringLiteral("@#SCANVAR");
        break;
    default:
        // Leaves before the closing "#@" is appended, so a type without a single token gives empty
        // text and not a stray end mark.
        return {};
    }
    return t + kClose;
}

// The result is a run of complete tokens, with the fixed characters as text tokens of their own,
// so splitSystemVariable can take it apart again.
QString presetText(int kind, int format) {
    if (kind == 0 && format == 0)
        return QStringLiteral("@#DATE0_1#@@#TEXT0_.#@@#DATE1_1#@@#TEXT0_.#@@#DATE2_1#@");
    if (kind == 0 && format == 1)
        return QStringLiteral("@#DATE0_1#@@#TEXT0_. #@@#DATE1_2#@@#TEXT0_ #@@#DATE2_1#@");
    if ((kind == 1 || kind == 2) && format == 0)
        return QStringLiteral("@#TIME2_1#@@#TEXT0_:#@@#TIME1_1#@@#TEXT0_:#@@#TIME0_1#@@#TEXT0_ Uhr#@");
    if (kind == 1 && format == 1) return QStringLiteral("@#TIME2_1#@@#TEXT0_:#@@#TIME1_1#@@#TEXT0_ Uhr#@");
    return {};
}

QString combinedCounterText(const SysVarFields& f) {
    // Of the counter options only useTotalPrinted has an effect here; the copies and no-limit
    // flags are not read.
    const QString counter = (f.useTotalPrinted ? QStringLiteral("@#CNT3_") : QStringLiteral("@#CNT0_")) +
                            f.start + u'_' + f.end + u'_' + f.step + kClose;
    switch (f.kind) {
    case 0:
        return textToken(f.prefix) + counter;
    case 1:
        // Only this kind adds a blank after the suffix. Prefix "No " and suffix "pc" around a
        // count from 1 to 10 give "@#TEXT0_No #@@#CNT0_1_10_1#@@#TEXT0_pc #@".
        return textToken(f.prefix) + counter + textToken(f.suffix + u' ');
    default:
        return counter + textToken(f.suffix);
    }
}

bool loadSystemVariable(const QString& token, SysVarFields& f) {
    // Has to come before the plain counter test, since both forms start with "@#CNT4"; only the
    // ":#" tells them apart.
    if (token.startsWith(u"@#CNT4") && token.contains(u":#")) return loadResetCounter(token, f);
    if (token.startsWith(u"@#CNT")) {
        const QStringList p = parts(token, 5);
        const int mode = number(part(p, 0), 0);
        f.type = svCounter;
        f.useTotalPrinted = mode == 3 || mode == 4;
        f.noCounterLimit = mode == 4;
        f.countCopies = mode == 5;
        // Modes 0 to 2 are the kinds themselves. Modes 3 to 5 are variants of kind 0, told apart
        // by the three flags above.
        f.kind = mode >= 0 && mode <= 2 ? mode : 0;
        f.format = 0;
        f.start = part(p, 1);
        f.end = part(p, 2);
        f.step = part(p, 3);
        return true;
    }
    if (token.startsWith(u"@#EXTDATE")) {
        const QStringList p = parts(token, 9);
        f.type = svDate;
        f.dayOffset = true;
        f.dayOffsetDays = part(p, 0);
        f.kind = number(part(p, 1), 0);
        f.format = number(part(p, 2), 0);
        return true;
    }
    if (token.startsWith(u"@#DATE")) {
        const QStringList p = parts(token, 6);
        f.type = svDate;
        f.dayOffset = false;
        f.kind = number(part(p, 0), 0);
        f.format = number(part(p, 1), 0);
        return true;
    }
    if (token.startsWith(u"@#TIME")) {
        const QStringList p = parts(token, 6);
        f.type = svTime;
        f.kind = number(part(p, 0), 0);
        f.format = number(part(p, 1), 0);
        return true;
    }
    QString text;
    if (textTokenText(token, text)) {
        f.type = svText;
        f.kind = f.format = 0;
        f.text = text;
        return true;
    }
    if (token.startsWith(u"@#TLFR")) {
        const QStringList p = parts(token, 6);
        f.type = svTableColumn;
        f.kind = f.format = 0;
        f.useFixedRow = true;
        f.tableColumn = part(p, 0);
        f.fixedRow = part(p, 1);
        return true;
    }
    if (token.startsWith(u"@#TLC")) {
        f.type = svTableColumn;
        f.kind = f.format = 0;
        f.useFixedRow = false;
        // A "_" inside the column text was split as well, so the parts are joined again.
        f.tableColumn = parts(token, 5).join(u'_');
        return true;
    }
    return false;
}

QStringList splitSystemVariable(const QString& text) {
    QStringList tokens;
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u"@#", at);
        if (open < 0) break;
        // The search starts behind the opening mark: in "@#@" the "#" would otherwise serve both
        // marks.
        const qsizetype close = text.indexOf(kClose, open + 2);
        if (close < 0) break;
        tokens << text.mid(open, close + 2 - open);
        at = close + 2;
    }
    return tokens;
}

TableVariable takeCopiesOut(const QString& text) {
    TableVariable v;
    const qsizetype fn = text.indexOf(u"@#FN");
    if (fn < 0) {
        v.variable = text;
        return v;
    }
    // From here on the copies keep their default "1" unless an "@#COPY" is found.
    v.counted = true;
    v.variable = text.left(fn);
    const qsizetype copy = text.indexOf(u"@#COPY");
    if (copy >= 0) {
        const QString after = text.mid(copy + 6);
        qsizetype end = after.indexOf(u';');
        const qsizetype close = after.indexOf(kClose);
        // The number ends at ";" or "#@", whichever comes first: "5;2#@" and "5#@" both give "5".
        // With neither, the whole rest is taken.
        if (end < 0 || (close >= 0 && close < end)) end = close;
        v.copies = end < 0 ? after : after.left(end);
    }
    return v;
}

QStringList withSeparators(const QStringList& tokens, const QString& separator) {
    QStringList out;
    for (const QString& t : tokens) {
        if (!out.isEmpty()) out << textToken(separator);
        out << t;
    }
    return out;
}

QStringList withoutSeparators(const QStringList& tokens, const QString& separator) {
    QStringList out;
    for (const QString& t : tokens) {
        QString text;
        // The whole text has to be equal: for the separator "," a token holding ", " stays.
        if (textTokenText(t, text) && text == separator) continue;
        out << t;
    }
    return out;
}

QStringList withDayOffset(const QStringList& tokens, bool on, const QString& days) {
    QStringList out;
    for (const QString& t : tokens) {
        SysVarFields f;
        const bool date = (t.startsWith(u"@#DATE") || t.startsWith(u"@#EXTDATE")) && loadSystemVariable(t, f);
        if (!date) {
            out << t;
            continue;
        }
        f.dayOffset = on;
        // Set in both directions; buildSystemVariable reads the days only when the offset is on.
        // Turned on with "14", "@#DATE0_1#@" becomes "@#EXTDATE14_0_1#@".
        f.dayOffsetDays = days;
        out << buildSystemVariable(f);
    }
    return out;
}

QStringList withOffsetDays(const QStringList& tokens, const QString& days) {
    QStringList out;
    for (const QString& t : tokens) {
        SysVarFields f;
        // Loading an "@#EXTDATE" token turns dayOffset on, so the rebuilt token keeps that form.
        if (t.startsWith(u"@#EXTDATE") && loadSystemVariable(t, f)) {
            f.dayOffsetDays = days;
            out << buildSystemVariable(f);
        } else {
            out << t;
        }
    }
    return out;
}

} // namespace texttable
