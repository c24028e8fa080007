/*
 * Turns typed text into numbers and numbers into display text around the current locale's decimal
 * separator. The separator is asked for anew each time, so a changed default locale takes effect
 * at once. Lengths are divided by their unit's factor before they are formatted.
 */
#include "core/Numbers.h"

#include <QLocale>

namespace core {

QChar decimalSeparator() {
    QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QChar(u'.') : s.front();
}

std::optional<double> parseLocaleDouble(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QChar sep = decimalSeparator();
    // Parse through the C locale so that group separators never count.
    if (sep != u'.') {
        // With ',' as separator "1,5" becomes "1.5" for the C locale, while a typed "1.5" gives
        // nothing.
        if (t.contains(u'.')) return std::nullopt;
        t.replace(sep, u'.');
    } else if (t.contains(u',')) {
        return std::nullopt;
    }
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<int> parseInteger(const QString& text) {
    bool ok = false;
    int v = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

QString formatFixed(double value, int decimals) {
    QString s = QString::number(value, 'f', decimals);
    // A tiny negative rounds to "-0.00": three zeros plus sign and point make up all five
    // characters, so the sign goes. "-0.01" has two zeros and keeps it.
    if (s.startsWith(u'-') && s.count(u'0') + 2 == s.size() && decimals > 0) s.remove(0, 1); // "-0,00"
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    QChar sep = decimalSeparator();
    if (sep != u'.') s.replace(u'.', sep);
    return s;
}

int unitDecimals(int unitSystem) {
    return unitSystem == 3 ? 3 : 2;
}

int unitFactor(int unitSystem) {
    switch (unitSystem) {
    case 2:
        return 1000;
    case 3:
        return 2540;
    default:
        return 100; // millimetres, also for an unknown system
    }
}

// In system 3 a length of 2540 gives 1 and is shown with three decimals.
QString formatUnitValue(double internal, int unitSystem) {
    return formatFixed(internal / unitFactor(unitSystem), unitDecimals(unitSystem));
}

QString dotToLocaleSeparator(const QString& text) {
    QString s = text;
    QChar sep = decimalSeparator();
    if (sep != u'.') s.replace(u'.', sep);
    return s;
}

} // namespace core
