#pragma once
// Numbers typed by the user and shown in dialogs: the locale's decimal
// separator (QLocale()), no group separators.
#include <QString>
#include <optional>

namespace core {

// The current locale's decimal separator (',' for German, '.' for English).
QChar decimalSeparator();

// Parses a number typed with the locale's separator; blanks around it are allowed.
std::optional<double> parseLocaleDouble(const QString& text);
std::optional<int> parseInteger(const QString& text);

// Fixed decimals with the locale's separator: "0.00" is 2 decimals, "0.000" is 3.
QString formatFixed(double value, int decimals);

// Decimals of a job's number format by its unit system (1 mm, 2 cm, 3 inch).
int unitDecimals(int unitSystem);
// Factor from 1/100 mm to the unit system's shown value (100, 1000, 2540).
int unitFactor(int unitSystem);

// An internal length (1/100 mm) shown in the unit system, e.g. 1234 -> "12,34" in mm.
QString formatUnitValue(double internal, int unitSystem);

// Text from outside data with "." as separator, in the form parseLocaleDouble takes.
QString dotToLocaleSeparator(const QString& text);

} // namespace core
