/*
 * Checks number texts against a range and puts a valid text back when they fail. The field and the
 * string check share one range test, which shows the message itself and leaves only the repair of
 * the text to its caller. Range messages pass through one global buffer, so each one replaces the
 * last.
 */
#include "model/NumericChecks.h"

#include <optional>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Real48.h"
#include "language/MessageTexts.h"
#include "model/ModelHooks.h"
#include "platform/PromptService.h"

QString MessageTextBuffer;

// The reference returned is to the shared buffer, so the next call changes the text behind it.
const QString& StrToMessageBuffer(const QString& text) {
    MessageTextBuffer = text.left(255);
    return MessageTextBuffer;
}

namespace {

enum class RangeResult { Accepted, NotANumber, OutOfRange };

void showError(const QString& text) {
    platform::prompts().message(text, MessageText51, platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

RangeResult checkRange(const QString& text, double minimum, double maximum) {
    const std::optional<double> parsed = core::parseLocaleDouble(text);
    if (!parsed) {
        showError(MessageText1);
        return RangeResult::NotANumber;
    }
    // Value and bounds go through the same rounding, so a typed number equal to a bound still
    // compares equal. Rounding only one side could put the value just outside.
    const double value = core::roundToReal48(*parsed);
    const double low = core::roundToReal48(minimum);
    const double high = core::roundToReal48(maximum);
    if (value < low || value > high) {
        // The bounds appear in the unit system's format, which can differ from the format a caller
        // passes for its default.
        const QString format = model::unitNumberFormat();
        showError(StrToMessageBuffer(MessageText2 + core::formatFloat(format, low) + MessageText3 +
                                     core::formatFloat(format, high) + MessageText4));
        return RangeResult::OutOfRange;
    }
    return RangeResult::Accepted;
}

} // namespace

bool CheckEditRange(model::NumberEdit& edit, const QString& format, double defaultValue, double minimum,
                    double maximum) {
    if (checkRange(edit.text(), minimum, maximum) == RangeResult::Accepted) return true;
    edit.setText(core::formatFloat(format, defaultValue));
    edit.setFocus();
    return false;
}

bool CheckEditNumber(model::NumberEdit& edit, const QString& previous, const QString&) {
    const QString text = edit.text();
    if (text.isEmpty()) return false;
    if (core::parseLocaleDouble(text)) return true;
    showError(MessageText1);
    edit.setText(previous);
    edit.setFocus();
    return false;
}

bool CheckStringRange(QString& text, const QString& format, double defaultValue, double minimum,
                      double maximum) {
    if (checkRange(text, minimum, maximum) == RangeResult::Accepted) return true;
    text = core::formatFloat(format, defaultValue);
    return false;
}

void NormalizeDecimalText(const QString& source, QString& result) {
    const QChar separator = core::decimalSeparator();
    QString normalized;
    normalized.reserve(source.size());
    // The text is built apart and assigned last, so source and result may be the same string. The
    // length stays the same: with "." as separator, "-12,5" becomes "-12.5".
    for (QChar c : source)
        normalized += (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9')) ? c : separator;
    result = normalized;
}
