/*
 * Translates between the marker's configuration, kept in hundredths of a millimetre, printer dots
 * and offsets, and the plain values a dialog can display. A dialog run starts with show, which
 * fills the fields and the remembered heat positions that later heat moves are measured from. The
 * size, copies and rotation handlers then write straight to the marker, while the column, mode,
 * heat and link handlers change just the fields. The run ends in ok, which stores the fields and
 * commits, or in cancel, which reverts the marker.
 */
#include "production/MarkerSetupLogic.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "devices/Marker.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "printing/OutputDispatch.h"

namespace labels {

namespace {

// Indexed by coverIndex. All four factors are exact in binary, so show can compare them with ==.
constexpr double kCoverFactors[] = {0.0, 1.0, 1.5, 2.0};
constexpr int kSpeedEntries = 8;
// Heat lists hold position = temperature + 10, so positions 0 to 20 stand for -10 to +10.
constexpr int kHeatMax = 20;

// "2.5" gives 250. The limit of 2.0e9 lies below the int32_t maximum of 2147483647, so the cast
// cannot overflow; larger values count as no number.
std::optional<int32_t> hundredths(const QString& mmText) {
    const auto v = core::parseLocaleDouble(mmText);
    if (!v || std::abs(*v * 100) > 2.0e9) return std::nullopt;
    return int32_t(core::roundHalfEven(*v * 100));
}

std::optional<int32_t> dots(const QString& mmText, double unitsPerPixel) {
    const auto v = core::parseLocaleDouble(mmText);
    if (!v || unitsPerPixel <= 0 || std::abs(*v * 100 / unitsPerPixel) > 2.0e9) return std::nullopt;
    return int32_t(core::roundHalfEven(*v * 100 / unitsPerPixel));
}

} // namespace

// Without a job the two-decimal format is used.
QString jobNumberFormat() {
    return !CurrentJob || CurrentJob->UnitFactor == 100.0 ? QStringLiteral("0.00") : QStringLiteral("0.000");
}

QString MarkerSetupLogic::mm(double hundredthsValue) const {
    return core::formatFloat(unitFormat, hundredthsValue / 100.0);
}

void MarkerSetupLogic::show(MarkerSetupFields& f) {
    const TMarkerData& d = m_.Data();
    // List entry 0 is 3 mm: a diameter of 800 gives 8 - 3 = 5, and diameterChosen turns 5 back
    // into 800. Sizes outside 3 to 30 mm show as the nearest end of the list.
    f.diameterIndex = std::clamp(int(core::roundHalfEven(d.Diameter / 100.0)) - 3, 0, 27);
    f.coverIndex = -1;
    for (int i = 0; i < 4; ++i)
        if (d.CoverLengthFactor == kCoverFactors[i]) f.coverIndex = i;
    f.offsetTrack = m_.GetPrinterOffset();
    f.offsetEdit = mm(f.offsetTrack);
    f.extraTrack = m_.GetExtraCoverLength();
    f.extraEdit = mm(f.extraTrack);
    f.useColumn = m_.UseDiameterColumn;
    // A column of -1 means none; ok stores the same -1 when the box is off.
    f.columnEdit = m_.DiameterColumn == -1 ? QStringLiteral("---") : QString::number(m_.DiameterColumn);
    f.columnEnabled = f.useColumn;
    f.rotateMarker = d.UseRotateMarker;
    f.rotatePreview = d.UseRotatePreview;
    f.variableLength = m_.VariableLabelLength;
    f.copiesEdit = QString::number(m_.TextCopies);
    f.mode = d.PrintMode;
    // This has to come before the stored ticks are read. The lines below replace just the checked
    // halves, so the enabled halves set here for the mode remain.
    applyModeRules(f);
    // The stored values overwrite what the mode rules set.
    f.cut.checked = d.UseCutter;
    f.extended.checked = d.UseExtendedSpendPosition;
    f.extendedEdit = mm(d.ExtendedSpendPosition * m_.UnitsPerPixel());
    f.labelPreview = d.UseLabelPreview;
    f.delayStop.checked = d.UseDelayStopAtSpend;
    f.spendDelayEdit = QString::number(d.SpendDelay);
    f.quickStart.checked = d.UseQuickStart;
    f.diameterControl.checked = d.UseDiameterControl;
    // 12500 gives entry 2. A speed that is not on this grid matches nothing and leaves speedIndex
    // as the caller passed it.
    for (int i = 0; i < kSpeedEntries; ++i)
        if (d.Speed == 7500 + 2500 * i) f.speedIndex = i;
    f.heat = {d.Temperature1A + 10, d.Temperature1B + 10, d.Temperature2A + 10, d.Temperature2B + 10};
    // A stored 15 would be position 25 and is shown as 20, which ok writes back as 10.
    for (int& h : f.heat)
        h = std::clamp(h, 0, kHeatMax);
    remembered_ = f.heat;
    // No link flag is read: a side opens linked when its two stored temperatures are equal.
    f.linked = {d.Temperature1A == d.Temperature1B, d.Temperature2A == d.Temperature2B};
    updateResults(f);
}

// Works on the fields alone; the marker learns of it in ok. Each call resets the ticks, so
// choosing a mode discards those made by hand. The cutter is free to choose in mode 0 and ticked
// but locked in the others.
void MarkerSetupLogic::applyModeRules(MarkerSetupFields& f) const {
    const int mode = f.mode;
    f.cut = {mode != 0, mode == 0};
    f.extended = {false, mode == 1};
    f.extendedEditEnabled = mode == 1;
    f.diameterControl = {false, mode == 2};
    f.quickStart = {false, mode == 2};
    f.delayStop = {false, mode == 1};
    f.spendDelayEditEnabled = mode == 1;
    f.diameterResultEnabled = mode == 2;
}

// The figures are read from the marker, so callers must set the new value there first.
void MarkerSetupLogic::updateResults(MarkerSetupFields& f) const {
    const QString unit = QStringLiteral(" mm");
    f.completeLength = mm(m_.GetTotalLength()) + unit;
    f.coverLength = mm(m_.GetCoverLength()) + unit;
    f.offsetLength = mm(m_.GetPrinterOffset()) + unit;
    f.extraLength = mm(m_.GetExtraCoverLength()) + unit;
    f.maxCopies = QStringLiteral("(") + maxCopiesText + u' ' + QString::number(m_.GetMaxTextCopies()) +
                  QStringLiteral(" )");
}

void MarkerSetupLogic::diameterChosen(MarkerSetupFields& f, int index) {
    f.diameterIndex = index;
    m_.SetDiameter(index * 100 + 300);
    updateResults(f);
}

void MarkerSetupLogic::coverChosen(MarkerSetupFields& f, int index) {
    if (index < 0 || index > 3) return;
    f.coverIndex = index;
    m_.SetCoverLengthFactor(kCoverFactors[index]);
    updateResults(f);
}

void MarkerSetupLogic::offsetTrackMoved(MarkerSetupFields& f, int position) {
    f.offsetTrack = position;
    m_.SetPrinterOffset(position);
    // Read back from the marker, so the text shows the value the setter left there.
    f.offsetEdit = mm(m_.GetPrinterOffset());
    updateResults(f);
}

void MarkerSetupLogic::extraTrackMoved(MarkerSetupFields& f, int position) {
    f.extraTrack = position;
    m_.SetExtraCoverLength(position);
    f.extraEdit = mm(m_.GetExtraCoverLength());
    updateResults(f);
}

// The track follows the typed value, but the text stays as typed. A text that is no number leaves
// marker and track alone.
bool MarkerSetupLogic::offsetEdited(MarkerSetupFields& f) {
    const auto v = hundredths(f.offsetEdit);
    if (!v) return false;
    m_.SetPrinterOffset(*v);
    f.offsetTrack = *v;
    updateResults(f);
    return true;
}

bool MarkerSetupLogic::extraEdited(MarkerSetupFields& f) {
    const auto v = hundredths(f.extraEdit);
    if (!v) return false;
    m_.SetExtraCoverLength(*v);
    f.extraTrack = *v;
    updateResults(f);
    return true;
}

bool MarkerSetupLogic::copiesEdited(MarkerSetupFields& f) {
    const auto v = core::parseInteger(f.copiesEdit);
    if (!v) return false;
    m_.TextCopies = *v;
    // Asked after the new count is stored, then the count is cut back. With a maximum of 12,
    // typing 20 leaves 12 in both marker and edit.
    const int32_t most = m_.GetMaxTextCopies();
    if (m_.TextCopies > most) {
        m_.TextCopies = most;
        f.copiesEdit = QString::number(most);
    }
    updateResults(f);
    return true;
}

void MarkerSetupLogic::variableLengthChanged(MarkerSetupFields& f, bool on) {
    f.variableLength = on;
    m_.VariableLabelLength = on;
    updateResults(f);
}

void MarkerSetupLogic::useColumnChanged(MarkerSetupFields& f, bool on) const {
    f.useColumn = on;
    f.columnEnabled = on;
    // "---" is not an integer and would make ok fail on the column, so a usable number replaces
    // it.
    if (on && f.columnEdit == QStringLiteral("---")) f.columnEdit = QStringLiteral("1");
}

void MarkerSetupLogic::rotateMarkerChanged(MarkerSetupFields& f, bool on) {
    f.rotateMarker = on;
    m_.SetUseRotateMarker(on);
}

void MarkerSetupLogic::modeChosen(MarkerSetupFields& f, int mode) const {
    f.mode = std::clamp(mode, 0, 2);
    applyModeRules(f);
}

void MarkerSetupLogic::heatLeftChanged(MarkerSetupFields& f, int side, int position) {
    if (side < 0 || side > 1) return;
    const size_t a = size_t(side * 2);
    const size_t b = a + 1;
    position = std::clamp(position, 0, kHeatMax);
    // The right list moves by the same step as the left, keeping their difference. Left 10 to 13
    // takes right 12 to 15. At the end of the list the difference shrinks: right 19 stops at 20,
    // and moving left back to 10 gives 17.
    if (f.linked[size_t(side)]) f.heat[b] = std::clamp(f.heat[b] + position - remembered_[a], 0, kHeatMax);
    f.heat[a] = position;
    remembered_[a] = position;
}

void MarkerSetupLogic::linkChanged(MarkerSetupFields& f, int side, bool linked) {
    if (side < 0 || side > 1) return;
    // Only side 2 copies the left position to the right before linking.
    if (linked && side == 1) f.heat[3] = f.heat[2];
    f.linked[size_t(side)] = linked;
}

MarkerSetupField MarkerSetupLogic::ok(const MarkerSetupFields& f) {
    // Every number is checked before any is stored.
    const auto copies = core::parseInteger(f.copiesEdit);
    if (!copies) return MarkerSetupField::Copies;
    // With the box off the text is not parsed, so a "---" in the edit passes.
    const auto column = f.useColumn ? core::parseInteger(f.columnEdit) : std::optional<int>(-1);
    if (!column) return MarkerSetupField::Column;
    const auto delay = core::parseInteger(f.spendDelayEdit);
    if (!delay) return MarkerSetupField::SpendDelay;
    const auto extended = dots(f.extendedEdit, m_.UnitsPerPixel());
    if (!extended) return MarkerSetupField::Extended;
    const auto offset = hundredths(f.offsetEdit);
    if (!offset) return MarkerSetupField::Offset;
    const auto extra = hundredths(f.extraEdit);
    if (!extra) return MarkerSetupField::Extra;

    // An edit typed into and left by OK itself counts as left.
    m_.SetPrinterOffset(*offset);
    m_.SetExtraCoverLength(*extra);
    // The clamp also covers -1, a list with nothing chosen, which becomes 7500.
    m_.SetSpeed(7500 + 2500 * std::clamp(f.speedIndex, 0, kSpeedEntries - 1));
    m_.UseDiameterColumn = f.useColumn;
    m_.DiameterColumn = *column;
    m_.SetPrintMode(uint8_t(std::clamp(f.mode, 0, 2)));
    m_.SetUseCutter(f.cut.checked);
    m_.SetUseExtendedSpendPosition(f.extended.checked);
    m_.SetExtendedSpendPosition(*extended);
    m_.SetUseLabelPreview(f.labelPreview);
    m_.SetUseDelayStopAtSpend(f.delayStop.checked);
    m_.SetSpendDelay(*delay);
    m_.SetUseQuickStart(f.quickStart.checked);
    m_.SetUseDiameterControl(f.diameterControl.checked);
    m_.SetTemperature1A(f.heat[0] - 10);
    m_.SetTemperature1B(f.heat[1] - 10);
    m_.SetTemperature2A(f.heat[2] - 10);
    m_.SetTemperature2B(f.heat[3] - 10);
    m_.SetUseRotateMarker(f.rotateMarker);
    m_.SetUseRotatePreview(f.rotatePreview);
    m_.CommitCurrent();
    PrintAbort = false;
    return MarkerSetupField::None;
}

// Handlers have already written to the marker while the dialog was open, so dropping the fields is
// not enough.
void MarkerSetupLogic::cancel() {
    m_.RevertCurrent();
    PrintAbort = true;
}

} // namespace labels
