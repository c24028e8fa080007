/*
 * Converts engraving parameters between the marked objects and editable texts, and checks them.
 * show() fills a field only if its value is common to the objects, and otherwise leaves it empty;
 * ok() reads an empty field as "leave this value alone". In between, fieldExit() and passesExit()
 * check single inputs and keep thickness, depth per pass and pass count consistent. Stored values
 * are whole numbers, which shownFactor() relates to the shown unit.
 */
#include "settings/machines/GravPropLogic.h"

#include <cmath>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/MarkObj.h"
#include "model/NumericChecks.h"
#include "settings/dialogs/DialogNumbers.h"
#include "settings/ProgramOption.h"

namespace settings {

namespace {

// The limits are in stored units and are divided by shownFactor() before a check: with a factor of
// 100, 4500 allows 45.00.
constexpr int32_t kMaxToolWidth = 4500;
constexpr int32_t kMaxDepth = 1000;
constexpr int32_t kMaxDelay = 2000; // 20 s
constexpr int32_t kMaxThickness = 6000;
constexpr int kMaxPasses = 1000;
const QString kWholeFormat = QStringLiteral("0");

bool isDelay(int field) {
    return field == GravPropLogic::Delay || field == GravPropLogic::CutOutDelay;
}

// A typed number that is neither missing nor zero.
std::optional<double> nonZero(const QString& text) {
    const std::optional<double> v = core::parseLocaleDouble(text);
    // Zero counts as missing because callers divide by the result.
    if (!v || *v == 0.0) return std::nullopt;
    return v;
}

// Whole part, plus one for a remaining fraction; the value has passed
// through a 6-byte real first, which absorbs the error of decimal fractions.
int64_t roundedUp(double value) {
    // In binary, 1.1 * 100 gives 110.00000000000001; without this rounding the tiny rest would
    // count as a fraction and yield 111.
    const double q = core::roundToReal48(value);
    const double whole = std::trunc(q);
    return int64_t(whole) + (q != whole ? 1 : 0);
}

} // namespace

// The last, shallower pass counts in full: thickness 10 at 3 per pass gives 3.33, so 4. Missing or
// zero input, or a count beyond int, gives no result.
std::optional<int> cutOutPassCount(const QString& thickness, const QString& passDepth) {
    const std::optional<double> t = nonZero(thickness);
    const std::optional<double> d = nonZero(passDepth);
    if (!t || !d) return std::nullopt;
    const int64_t count = roundedUp(*t / *d);
    if (count > INT32_MAX || count < INT32_MIN) return std::nullopt;
    return int(count);
}

double GravPropLogic::shownFactor(int field) const {
    return isDelay(field) ? 100.0 : unitFactor;
}

void GravPropLogic::show(const TMarkObj& s) {
    anchor = s.MostCommonAnchor();
    uint8_t b = 0;
    s.GetCommonEngraveType(b);
    engraveType = b;
    copy = TEngraveParameters();
    mask = 0x7FFF;
    s.GetCommonEngraveParams(copy, mask);
    for (int i = 0; i < kFieldCount; ++i) {
        fields[size_t(i)].clear();
        // Bit i of the mask belongs to field i; a cleared bit leaves the text empty.
        if (!isField(i) || !(mask & (1u << i))) continue;
        fields[size_t(i)] =
            core::formatFloat(unitFormat, core::roundToReal48(copy.field(i) / shownFactor(i)));
    }
    // -1 means no common or no known value, and ok() then leaves the setting untouched.
    toolPathCorrection = s.GetCommonToolPathCorrection(b) && b <= 2 ? b : -1;
    millingDirection = s.GetCommonMillingDirection(b) && b <= 1 ? b : -1;
    fillItem = -1;
    // Fill mode 2 is list item 3; ok() maps it back.
    if (s.GetCommonFillMode(b)) fillItem = b == 0 ? 0 : b == 1 ? 1 : b == 2 ? 3 : -1;
    passes.clear();
    showPassCount();
    // Taken after showPassCount(), which may clear two fields, so that ok() can tell untouched
    // texts from edited ones.
    shownFields_ = fields;
    s.GetCommonUseFillColor(b);
    useFillColor = b != 0;
    s.GetCommonUseBorderColor(b);
    useBorderColor = b != 0;
    s.GetCommonFillColor(fillColor);
    s.GetCommonBorderColor(borderColor);
}

void GravPropLogic::showPassCount() {
    QString& t = fields[Thickness];
    QString& d = fields[PassDepth];
    // Thickness and depth per pass count only as a pair: if one is empty, the other is cleared
    // too.
    if (t.isEmpty() || d.isEmpty()) {
        t.clear();
        d.clear();
        passes.clear();
        return;
    }
    const std::optional<int> c = cutOutPassCount(t, d);
    if (c) passes = QString::number(*c);
}

void GravPropLogic::typeClicked(int type, const TProgramOption& o) {
    if (type < 0 || type > 3) return;
    engraveType = type;
    const int32_t color = type == 0 ? o.NoEngraveColor : type == 1 ? o.SubstrateColor : o.BreachColor;
    fillColor = borderColor = uint32_t(color);
}

// Empty text passes unless emptyRefused is set. The check works on a copy of the text in an edit
// object, and its text is taken back even on refusal.
bool GravPropLogic::checkField(int field) {
    QString& text = fields[size_t(field)];
    if (text.isEmpty() && !emptyRefused) return true;
    int32_t low = 0;
    int32_t high = 0;
    switch (field) {
    case ToolWidth:
        high = kMaxToolWidth;
        break;
    case Speed:
    case CutOutSpeed:
        low = 1, high = maxSpeed;
        break;
    case DownSpeed:
    case CutOutDownSpeed:
        low = 1, high = maxZSpeed;
        break;
    case Height:
    case CutOutHeight:
        high = maxZSize;
        break;
    case Depth:
    case PassDepth:
        high = kMaxDepth;
        break;
    case Delay:
    case CutOutDelay:
        high = kMaxDelay;
        break;
    case Thickness:
        low = 1, high = kMaxThickness;
        break;
    default:
        return true;
    }
    const double f = shownFactor(field);
    model::PlainNumberEdit edit(text);
    const bool valid = CheckEditRange(edit, isDelay(field) ? kWholeFormat : unitFormat,
                                      core::roundToReal48(copy.field(field) / f), low / f, high / f);
    text = edit.text();
    return valid;
}

bool GravPropLogic::fieldExit(int field) {
    if (!isField(field)) return true;
    const bool valid = checkField(field);
    // Derived anew even after a refusal, since the check may have replaced the text.
    if (field == Thickness || field == PassDepth) showPassCount();
    return valid;
}

bool GravPropLogic::passesExit() {
    QString& t = fields[Thickness];
    QString& d = fields[PassDepth];
    if (t.isEmpty() || d.isEmpty()) return true;
    const std::optional<int> c = cutOutPassCount(t, d);
    if (!c) return true;
    model::PlainNumberEdit edit(passes);
    const bool valid = CheckEditRange(edit, kWholeFormat, *c, 0, kMaxPasses);
    passes = edit.text();
    // An empty or zero count, or the one already derived, leaves the depth alone. Otherwise the
    // depth follows the count: thickness 10 in 3 passes gives 333.33, raised to 334, so 3.34.
    // Rounding down to 3.33 would need a fourth pass.
    const std::optional<double> typed = nonZero(passes);
    if (!typed || *typed == *c) return valid;
    const double thickness = core::parseLocaleDouble(t).value_or(0.0);
    // The depth is raised to the next hundredth of the shown unit.
    d = core::formatFloat(unitFormat, double(roundedUp(thickness * 100.0 / *typed)) / 100.0);
    return valid;
}

bool GravPropLogic::ok(TMarkObj& s, int* failedField) {
    // All checks come before the first setter, so a refusal leaves the objects unchanged. Texts
    // still as shown are skipped, so an old value outside the limits does not block other edits.
    for (int i = 0; i < kFieldCount; ++i) {
        if (!isField(i) || fields[size_t(i)] == shownFields_[size_t(i)] || checkField(i)) continue;
        if (failedField) *failedField = i;
        return false;
    }
    s.SetEngraveType(uint8_t(engraveType));
    s.SetUseFillColor(useFillColor ? 1 : 0);
    s.SetUseBorderColor(useBorderColor ? 1 : 0);
    s.SetFillColor(fillColor);
    // Without a border colour of its own the border takes the fill colour, or 0 if neither is
    // used.
    s.SetBorderColor(useBorderColor ? borderColor : useFillColor ? fillColor : 0);
    s.SetAnchor(uint8_t(anchor));
    TEngraveParameters record;
    for (int i = 0; i < kFieldCount; ++i)
        record.setField(i, 0);
    // Starts with all 15 bits set; an empty field clears its bit, so the 0 in the record is not
    // mistaken for input.
    uint16_t bits = 0x7FFF;
    for (int i = 0; i < kFieldCount; ++i) {
        if (!isField(i)) continue;
        if (fields[size_t(i)].isEmpty())
            bits &= uint16_t(~(1u << i));
        else
            record.setField(i, typedLength(fields[size_t(i)], shownFactor(i)));
    }
    if (toolPathCorrection >= 0) s.SetToolPathCorrection(uint8_t(toolPathCorrection));
    if (millingDirection >= 0) s.SetMillingDirection(uint8_t(millingDirection));
    s.SetEngraveParams(record, bits);
    if (fillItem >= 0 && fillItem < kFillItems)
        s.SetFillMode(uint8_t(fillItem == 1 ? 1 : fillItem == 3 ? 2 : 0));
    s.RelayoutSelected();
    return true;
}

} // namespace settings
