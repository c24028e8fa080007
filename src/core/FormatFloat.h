#pragma once
// Numbers shown through a format pattern, as the dialogs' number formats
// ("0.00", "0.000", "0", "#,##0.0") give them, with the locale's separators.
#include <QString>

namespace core {

// Pattern characters: "0" a digit always shown, "#" a digit shown when not a
// leading or trailing zero, "." the decimal separator, "," anywhere in the
// integer part turns on group separators; other characters before and after
// the placeholders are copied. An empty pattern gives the general format (up
// to 15 significant digits). Ties in the last digit follow formatFixed.
QString formatFloat(const QString& pattern, double value);

} // namespace core
