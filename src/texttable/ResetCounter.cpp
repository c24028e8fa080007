/*
 * Evaluates a counter whose whole state sits in its own token, and writes the advanced token back
 * into a job's text. evaluateResetCounter parses the fields, chooses between counting on and
 * falling back to the reset value, and for real output also builds the successor token.
 * storeResetCounterToken then swaps the old token for that successor in the job's template
 * objects. The result stays not ok until the fields have parsed and the overflow and width checks
 * are past, so ok has to be read before value.
 */
#include "texttable/ResetCounter.h"

#include <QStringList>
#include <limits>

#include "texttable/VariableExpander.h"

namespace texttable {

namespace {

bool parseInt64(QStringView text, qint64& out) {
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok;
}

// "hh:mm" as minutes of the day, -1 when it is not a time.
int parseTimeOfDay(QStringView text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) return -1;
    bool okH = false, okM = false;
    const int h = text.left(colon).toInt(&okH);
    const int m = text.mid(colon + 1).toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59) return -1;
    return h * 60 + m;
}

QString twoDigits(int v) {
    return QString::number(v).rightJustified(2, u'0');
}

// The century is dropped: 2024 is written as "24", which parseDayFirstDate reads back as 2024.
QString shortDate(const QDate& d) {
    return twoDigits(d.day()) + u'.' + twoDigits(d.month()) + u'.' + twoDigits(d.year() % 100);
}

} // namespace

QDate parseDayFirstDate(QStringView text) {
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 3) return {};
    bool okD = false, okM = false, okY = false;
    const int d = parts[0].toInt(&okD);
    const int m = parts[1].toInt(&okM);
    int y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY || y < 0) return {};
    // The length of the text decides, not the number: "24" becomes 2024, while "2024" stays as it
    // is.
    if (parts[2].trimmed().size() <= 2) y += 2000;
    return QDate(y, m, d);
}

ResetCounterResult evaluateResetCounter(QStringView value, QStringView resetBlock, QStringView step,
                                        const QDateTime& now, bool realOutput) {
    ResetCounterResult result;
    if (!resetBlock.startsWith(u":#")) return result;
    // ":#7#t006:30#05.03.24#001" splits into "7", "t006:30", "05.03.24" and "001"; the second part
    // is then kind "t", flag "0" and time "06:30".
    const QList<QStringView> parts = resetBlock.mid(2).split(u'#');
    if (parts.size() != 4 || parts[1].size() < 2) return result;
    const QStringView number = parts[0];
    const QChar kind = parts[1][0];
    const QChar flag = parts[1][1];
    const QStringView time = parts[1].mid(2);
    const QDate storedDate = parseDayFirstDate(parts[2]);
    const QStringView resetText = parts[3];

    qint64 stored = 0, resetValue = 0;
    if (!parseInt64(value, stored) || !parseInt64(resetText, resetValue) || !storedDate.isValid())
        return result;

    const QDate today = now.date();
    const int nowMinutes = now.time().hour() * 60 + now.time().minute();
    // Flag 0 forces a reset whatever the date says. The block rebuilt below carries flag 1, so the
    // next evaluation goes by date and time.
    const bool fresh = flag == u'0';

    bool reset = false;
    QDate newDate;
    QString newTime = time.toString();
    if (kind == u't') {
        const int resetMinutes = parseTimeOfDay(time);
        if (resetMinutes < 0) return result;
        // The comparison is strict: with 06:30 (390) the reset is due from 06:31 on, not during
        // 06:30 itself.
        const bool passed = resetMinutes < nowMinutes;
        reset = storedDate < today || (storedDate == today && passed) || fresh;
        // The stored date is the next day on which the time is due: still today before that time,
        // tomorrow after it.
        newDate = passed ? today.addDays(1) : today;
    } else if (kind == u'd') {
        reset = today >= storedDate || fresh;
        newDate = today.addDays(1);
        newTime = QStringLiteral("00:00");
    } else if (kind == u'w') {
        // Only the digits after ":" count: 1 Sunday to 7 Saturday.
        const qsizetype colon = time.indexOf(u':');
        bool ok = false;
        const int weekday = colon < 0 ? 0 : time.mid(colon + 1).toInt(&ok);
        if (!ok) return result;
        // Qt counts Monday 1 to Sunday 7; the shift gives Sunday 7 % 7 + 1 = 1, Monday 2 and
        // Saturday 7, as in the token.
        const int todayWeekday = today.dayOfWeek() % 7 + 1;
        // Here the stored date is the day of the last reset, not the next one. The seven days keep
        // the counter from resetting again on every evaluation of the same weekday.
        reset = (storedDate.daysTo(today) >= 7 && todayWeekday == weekday) || fresh;
        newDate = today;
    } else {
        return result;
    }

    // Tested before the addition, because signed overflow is undefined. A reset does not add, so
    // it may leave the largest value.
    if (!reset && stored == std::numeric_limits<qint64>::max()) {
        result.overflow = true;
        return result;
    }
    qint64 next = reset ? 0 : stored + 1;
    // Counting on keeps the width of the old value: "0099" gives "0100". Padding never cuts, so
    // "99" grows to "100".
    qsizetype width = value.size();
    QString block = resetBlock.toString();
    if (reset) {
        next = resetValue;
        width = resetText.size();
        if (width > kMaxCounterWidth) {
            result.tooWide = width;
            return result;
        }
        block = QStringLiteral(":#");
        block.append(number).append(u'#').append(kind).append(u'1').append(newTime).append(u'#');
        block.append(shortDate(newDate)).append(u'#').append(resetText);
    }

    result.ok = true;
    // A trial run shows the bare number with "!" and leaves newToken empty, so there is nothing to
    // write back and the counter does not move.
    if (!realOutput) {
        result.value = QString::number(next) + u'!';
        return result;
    }
    result.value = QString::number(next).rightJustified(width, u'0');
    result.newToken = QStringLiteral("@#CNT4_") + result.value + u'_' + block + u'_';
    result.newToken.append(step).append(u"#@");
    return result;
}

void storeResetCounterToken(JobTextLines& job, const QString& oldToken, const QString& newToken) {
    if (oldToken == newToken) return;
    const int32_t count = job.objectCount();
    for (int32_t i = 1; i < count; ++i) {
        if (job.isGeneratedCopy(i)) break;
        const int32_t lines = job.lineCount(i);
        // A match on the whole first line drops the object's other lines as well, so the lines are
        // not walked afterwards.
        if (lines >= 1 && job.line(i, 1) == oldToken) {
            job.replaceLines(i, newToken);
            continue;
        }
        for (int32_t k = 1; k <= lines; ++k) {
            QString text = job.line(i, k);
            if (!text.contains(oldToken)) continue;
            text.replace(oldToken, newToken);
            job.setLine(i, k, text);
        }
    }
}

} // namespace texttable
