/*
 * Splits the pattern into leading text, a placeholder body and trailing text, and takes the digit
 * limits from the body's zeros and hashes. The absolute value is printed with the most decimals
 * allowed, then trimmed, padded and grouped as text. The sign comes last, once it is known whether
 * a nonzero digit is left.
 */
#include "core/FormatFloat.h"

#include <QLocale>
#include <cmath>

#include "core/Numbers.h"

namespace core {
namespace {
bool isPlaceholder(QChar c) {
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}
} // namespace

QString formatFloat(const QString& pattern, double value) {
    const QChar separator = decimalSeparator();
    if (!std::isfinite(value)) value = 0.0;
    if (pattern.isEmpty()) {
        QString s = QString::number(value, 'g', 15);
        if (separator != u'.') s.replace(u'.', separator);
        return s;
    }

    const QString used = pattern.section(u';', 0, 0);
    int first = 0;
    // Without a placeholder the whole pattern becomes the prefix: "abc" with 5 gives "abc5".
    while (first < used.size() && !isPlaceholder(used[first]))
        ++first;
    int last = used.size() - 1;
    while (last >= first && !isPlaceholder(used[last]))
        --last;
    const QString prefix = used.left(first);
    const QString suffix = used.mid(last + 1);
    const QString body = used.mid(first, last - first + 1);

    const int point = body.indexOf(u'.');
    const QString integerPart = point < 0 ? body : body.left(point);
    const QString decimalPart = point < 0 ? QString() : body.mid(point + 1);
    const int minInteger = int(integerPart.count(u'0'));
    const bool grouping = integerPart.contains(u',');
    const int minDecimals = int(decimalPart.count(u'0'));
    const int maxDecimals = minDecimals + int(decimalPart.count(u'#'));

    QString digits = QString::number(std::fabs(value), 'f', maxDecimals);
    QString whole = digits.section(u'.', 0, 0);
    QString fraction = digits.section(u'.', 1, 1);
    // With "0.0##", 1.5 is printed as 1.500 and cut back to 1.5.
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole == QStringLiteral("0") && minInteger == 0) whole.clear();
    while (whole.size() < minInteger)
        whole.prepend(u'0');
    if (grouping) {
        const QString group = QLocale().groupSeparator();
        // Working from the right keeps the remaining positions valid: 1234567 becomes 1234,567 and
        // then 1,234,567.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, group);
    }
    if (whole.isEmpty() && fraction.isEmpty()) whole = QStringLiteral("0");
    // A value that rounds to zero gets no minus: -0.001 with "0.00" gives 0.00.
    bool zero = true;
    for (QChar c : whole + fraction)
        if (c >= u'1' && c <= u'9') zero = false;
    QString result = prefix;
    if (value < 0 && !zero) result += u'-';
    result += whole;
    if (!fraction.isEmpty()) result += separator + fraction;
    return result + suffix;
}

} // namespace core
