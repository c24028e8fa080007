#pragma once
// Number fields of the settings dialogs, checked all at once before a
// dialog stores anything.
#include <QString>
#include <initializer_list>
#include <optional>

namespace settings {

// Null (after the numeric-check message "not a number") when a text is no number.
std::optional<double> typedNumber(const QString& text);
// True when every text is a number; otherwise the message for the first that is not.
bool allNumbers(std::initializer_list<const QString*> texts);
// A length typed in the job's unit, in 1/100 mm, rounded half to even.
int32_t typedLength(const QString& text, double unitFactor);
// The same, truncated toward zero.
int32_t typedLengthTruncated(const QString& text, double unitFactor);
// A stored length shown in the job's unit with its number format.
QString shownLength(int32_t value, double unitFactor, const QString& format);

} // namespace settings
