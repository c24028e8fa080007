/*
 * Converts between the number texts of dialog fields and stored integer lengths; the two checking
 * functions report bad input to the user, while the conversions stay silent, so texts should be
 * checked beforehand.
 */
#include "settings/dialogs/DialogNumbers.h"

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "language/MessageTexts.h"
#include "platform/PromptService.h"

namespace settings {

std::optional<double> typedNumber(const QString& text) {
    const std::optional<double> value = core::parseLocaleDouble(text);
    if (!value)
        platform::prompts().message(MessageText1, MessageText51, platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
    return value;
}

bool allNumbers(std::initializer_list<const QString*> texts) {
    for (const QString* text : texts)
        if (!typedNumber(*text)) return false;
    return true;
}

int32_t typedLength(const QString& text, double unitFactor) {
    // A text that does not parse counts as 0 here, without a message.
    const double value = core::parseLocaleDouble(text).value_or(0.0);
    return core::roundHalfEven(core::roundToReal48(value * unitFactor));
}

int32_t typedLengthTruncated(const QString& text, double unitFactor) {
    const double value = core::parseLocaleDouble(text).value_or(0.0);
    // The step through Real48 comes before the cut: 0.29 * 100 is 28.999999999999996 as a double
    // and would otherwise truncate to 28 instead of 29.
    return core::truncToInt(core::roundToReal48(value * unitFactor));
}

QString shownLength(int32_t value, double unitFactor, const QString& format) {
    return core::formatFloat(format, core::roundToReal48(value / unitFactor));
}

} // namespace settings
