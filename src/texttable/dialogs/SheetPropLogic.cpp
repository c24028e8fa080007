/*
 * Turns the stored separator-line options into text for the form and back. Both numbers are parsed
 * and checked before the first option is written, so a failure leaves the options untouched.
 */
#include "texttable/dialogs/SheetPropLogic.h"

#include <cmath>

#include "core/Numbers.h"
#include "settings/ProgramOption.h"

namespace texttable {

void SheetPropLogic::show(const TProgramOption& options, int decimals) {
    lineAtStart = options.ModuleLineAtStart;
    centerLine = options.ModuleCenterLine;
    lineAtEnd = options.ModuleLineAtEnd;
    lineThickness = core::formatFixed(options.ModuleLineThickness / 100.0, decimals);
    lineHeight = QString::number(options.ModuleLineHeight);
}

bool SheetPropLogic::ok(TProgramOption& options, QString* badField) const {
    // The field is labelled "mm" in every job, so it is always taken as millimetres.
    const std::optional<double> mm = core::parseLocaleDouble(lineThickness);
    // NaN would slip through both comparisons, hence isfinite; the upper limit keeps the
    // hundredths within int32_t.
    if (!mm || !std::isfinite(*mm) || *mm < 0 || *mm * 100 > INT32_MAX) {
        if (badField) *badField = lineThickness;
        return false;
    }
    const std::optional<int> height = core::parseInteger(lineHeight);
    if (!height || *height < 0) {
        if (badField) *badField = lineHeight;
        return false;
    }
    options.ModuleLineAtStart = lineAtStart;
    options.ModuleCenterLine = centerLine;
    options.ModuleLineAtEnd = lineAtEnd;
    // 0.29 * 100 is slightly below 29 in a double, so a plain cast would store 28.
    options.ModuleLineThickness = int32_t(std::lround(*mm * 100));
    // A height of 150 is stored as 100, not rejected.
    options.ModuleLineHeight = std::min(*height, 100);
    return true;
}

} // namespace texttable
