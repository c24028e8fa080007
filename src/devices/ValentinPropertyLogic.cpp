/*
 * Copies a job's label-printer values into edit fields and, on confirmation, checks them and
 * copies them back. show() divides the stored offsets by the unit factor and readOffset()
 * multiplies by it again, so both must keep the same fallback. ok() reads the four texts into
 * locals and writes to the job after the last one has passed.
 */
#include "devices/ValentinPropertyLogic.h"

#include <cstdint>
#include <limits>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "language/MessageTexts.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"

namespace labels {

void ValentinPropertyLogic::show() {
    // A factor of zero or below falls back to 100, which also avoids dividing by zero; a stored
    // offset of 250 then shows as 2.5.
    const double factor = job_.UnitFactor > 0 ? job_.UnitFactor : 100.0;
    contrast.setText(QString::number(job_.LabelContrast));
    speed.setText(QString::number(job_.LabelSpeed));
    offsetX.setText(core::formatFloat(format_, job_.LabelOffsetX / factor));
    offsetY.setText(core::formatFloat(format_, job_.LabelOffsetY / factor));
    alignment = job_.LabelAlignment;
    labelType = job_.LabelFlag;
}

bool ValentinPropertyLogic::readInteger(model::PlainNumberEdit& edit, int minimum, int maximum, int stored,
                                        int& value) {
    if (!CheckEditRange(edit, QStringLiteral("0"), stored, minimum, maximum)) return false;
    const std::optional<int> parsed = core::parseInteger(edit.text());
    if (!parsed) {
        // In range but with decimals: the printer takes whole numbers only.
        platform::prompts().message(MessageText1, MessageText51, platform::PromptIcon::Error,
                                    platform::PromptButtons::Ok);
        edit.setText(QString::number(stored));
        edit.setFocus();
        return false;
    }
    value = *parsed;
    return true;
}

bool ValentinPropertyLogic::readOffset(model::PlainNumberEdit& edit, int32_t stored, int32_t& value) {
    const double factor = job_.UnitFactor > 0 ? job_.UnitFactor : 100.0;
    // One unit inside the type's limits, so the rounded value always fits.
    const double low = (double(std::numeric_limits<int32_t>::min()) + 1) / factor;
    const double high = (double(std::numeric_limits<int32_t>::max()) - 1) / factor;
    if (!CheckEditRange(edit, format_, stored / factor, low, high)) return false;
    // The dereference relies on CheckEditRange() having accepted the text, so that check must stay
    // first. Ties go to the even neighbour: 1.125 with a factor of 100 is 112.5 and is stored as
    // 112.
    value = int32_t(core::roundHalfEven64(*core::parseLocaleDouble(edit.text()) * factor));
    return true;
}

bool ValentinPropertyLogic::ok() {
    int c = 0, s = 0;
    int32_t x = 0, y = 0;
    if (!readInteger(contrast, kContrastMinimum, kContrastMaximum, job_.LabelContrast, c)) return false;
    if (!readInteger(speed, kSpeedMinimum, kSpeedMaximum, job_.LabelSpeed, s)) return false;
    if (!readOffset(offsetX, job_.LabelOffsetX, x)) return false;
    if (!readOffset(offsetY, job_.LabelOffsetY, y)) return false;
    job_.LabelContrast = uint8_t(c);
    job_.LabelSpeed = uint8_t(s);
    job_.LabelOffsetX = x;
    job_.LabelOffsetY = y;
    // These two have no range message; a value outside is pulled to the nearest valid one, so an
    // alignment of 5 becomes 2.
    job_.LabelAlignment = uint8_t(std::clamp(alignment, 0, 2));
    job_.LabelFlag = uint8_t(std::clamp(labelType, 0, 1));
    return true;
}

} // namespace labels
