/*
 * Moves the marker's hardware settings between the working copy in TMarker and a set of dialog
 * fields held mostly as text. Showing the dialog commits the working copy and fills the fields;
 * each edit is parsed and stored in the working copy at once, while the wrap positions are taken
 * only on ok. Ok commits and cancel reverts the current configuration. The calibration logic
 * changes one of two dot positions in the same working copy, and its position must be chosen
 * before a value is set.
 */
#include "devices/MarkerHardwareLogic.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/FormatFloat.h"
#include "core/Numbers.h"
#include "core/Rounding.h"
#include "devices/Marker.h"

namespace labels {

namespace {

// The order is the index used by the dialog's baud field, so fill and baudChosen both depend on
// it.
const char* const kBauds[] = {"9600", "19200", "38400", "57600", "115200"};

std::optional<int32_t> fitted(double v) {
    // The limit lies just below the int32_t maximum of 2147483647, so the cast is defined.
    // Infinite results, as from a division by zero, are refused too.
    if (!std::isfinite(v) || std::abs(v) > 2.0e9) return std::nullopt;
    return int32_t(core::roundHalfEven(v));
}

} // namespace

QString MarkerHardwareLogic::mm(double dots) const {
    // UnitsPerPixel is in 1/100 mm, hence the division by 100: at 10 units per dot, 50 dots read
    // as 5 mm.
    return core::formatFloat(unitFormat, dots * m_.UnitsPerPixel() / 100.0);
}

void MarkerHardwareLogic::show(MarkerHardwareFields& f) {
    m_.ListNames(f.names);
    // Committing first makes the state at opening the one that cancel goes back to.
    m_.CommitCurrent();
    fill(f);
}

// Overwrites the fields with the stored values, so text that could not be parsed is lost. Only the
// address parts or the baud index is filled, depending on the port; the other keeps its old
// content.
void MarkerHardwareLogic::fill(MarkerHardwareFields& f) const {
    const TMarkerData& d = m_.Data();
    f.device = m_.CurrentIndex();
    f.port = d.Port;
    f.networkShown = d.Port == 4;
    if (f.networkShown) {
        const QStringList parts = d.NetworkIPAdr.split(u'.');
        // A missing part becomes empty, and the last field takes everything after the third dot:
        // "a.b.c.d.e" ends in "d.e", so ipEdited can join the parts without loss.
        for (int i = 0; i < 4; ++i)
            f.ip[size_t(i)] = i < 3 ? parts.value(i) : parts.mid(3).join(u'.');
    } else {
        // Stays -1 when the stored setting is none of the listed rates.
        f.baudIndex = -1;
        for (int i = 0; i < int(std::size(kBauds)); ++i)
            if (d.PortSet == QLatin1String(kBauds[i])) f.baudIndex = i;
    }
    f.airPosition = mm(d.AirTransportPosition);
    f.airLength = mm(d.AirTransportLength);
    f.spendPosition = mm(d.SpendPosition);
    f.cutterPosition = mm(d.CutterPosition);
    f.headDifference = mm(d.HeadDifference);
    f.backwardCorr = core::formatFloat(unitFormat, d.BackwardCorr);
    f.transportCorr = core::formatFloat(unitFormat, d.TransportSensorCorr);
    // Shown as a percentage, 0.05 as 5; edited divides by 100 again.
    f.diameterCorr = core::formatFloat(unitFormat, d.DiameterCorr * 100);
    f.wrapClose = QString::number(d.WrapCloseSteps);
    f.wrapOpen = QString::number(d.WrapOpenSteps);
    f.airInterval = QString::number(d.AirInterval);
    f.tapeFix = QString::number(d.TapeFix);
    for (size_t i = 0; i < f.wrapPositions.size(); ++i)
        f.wrapPositions[i] = core::formatFloat(unitFormat, double(d.WrapUnitPositions[i]) / unitFactor);
}

void MarkerHardwareLogic::portChosen(MarkerHardwareFields& f, int port) {
    if (port < 0 || port > 4) return;
    // The port must be stored before the refill, because fill reads it to decide between network
    // and baud fields.
    m_.SetPort(uint8_t(port));
    fill(f);
}

void MarkerHardwareLogic::baudChosen(int index) {
    if (index >= 0 && index < int(std::size(kBauds))) m_.SetPortSet(QLatin1String(kBauds[index]));
}

void MarkerHardwareLogic::deviceChosen(MarkerHardwareFields& f, int device) {
    // The commit has to come before the selection, which replaces the working copy. Edits to the
    // device being left are therefore kept even if the dialog is cancelled later.
    m_.CommitCurrent();
    m_.SelectMarker(device);
    fill(f);
}

void MarkerHardwareLogic::ipEdited(const MarkerHardwareFields& f) {
    m_.SetNetworkIPAdr(f.ip[0] + u'.' + f.ip[1] + u'.' + f.ip[2] + u'.' + f.ip[3]);
}

// Returns false and leaves the working copy unchanged when the text is no usable number. Only the
// field named by which is read.
bool MarkerHardwareLogic::edited(const MarkerHardwareFields& f, MarkerHardwareEdit which) {
    using E = MarkerHardwareEdit;
    auto number = [](const QString& t) { return core::parseLocaleDouble(t); };
    auto toDots = [&](const QString& t) -> std::optional<int32_t> {
        const auto v = number(t);
        // The inverse of mm: at 10 units per dot, 5 mm gives 50 dots.
        return v ? fitted(*v * 100 / m_.UnitsPerPixel()) : std::nullopt;
    };
    auto whole = [](const QString& t) { return core::parseInteger(t); };
    switch (which) {
    case E::AirPosition:
    case E::AirLength:
    case E::SpendPosition:
    case E::CutterPosition:
    case E::HeadDifference: {
        const QString& text = which == E::AirPosition      ? f.airPosition
                              : which == E::AirLength      ? f.airLength
                              : which == E::SpendPosition  ? f.spendPosition
                              : which == E::CutterPosition ? f.cutterPosition
                                                           : f.headDifference;
        const auto v = toDots(text);
        if (!v) return false;
        if (which == E::AirPosition) m_.SetAirTransportPosition(*v);
        if (which == E::AirLength) m_.SetAirTransportLength(*v);
        if (which == E::SpendPosition) m_.SetSpendPosition(*v);
        if (which == E::CutterPosition) m_.SetCutterPosition(*v);
        if (which == E::HeadDifference) m_.SetHeadDifference(*v);
        return true;
    }
    case E::BackwardCorr:
    case E::TransportCorr:
    case E::DiameterCorr: {
        const QString& text = which == E::BackwardCorr    ? f.backwardCorr
                              : which == E::TransportCorr ? f.transportCorr
                                                          : f.diameterCorr;
        const auto v = number(text);
        if (!v) return false;
        if (which == E::BackwardCorr) m_.SetBackwardCorr(*v);
        if (which == E::TransportCorr) m_.SetTransportSensorCorr(*v);
        if (which == E::DiameterCorr) m_.SetDiameterCorr(*v / 100);
        return true;
    }
    case E::WrapClose:
    case E::WrapOpen:
    case E::AirInterval:
    case E::TapeFix: {
        const QString& text = which == E::WrapClose     ? f.wrapClose
                              : which == E::WrapOpen    ? f.wrapOpen
                              : which == E::AirInterval ? f.airInterval
                                                        : f.tapeFix;
        const auto v = whole(text);
        if (!v) return false;
        if (which == E::WrapClose) m_.SetWrapCloseSteps(*v);
        if (which == E::WrapOpen) m_.SetWrapOpenSteps(*v);
        if (which == E::AirInterval) m_.SetAirInterval(*v);
        if (which == E::TapeFix) m_.SetTapeFix(*v);
        return true;
    }
    }
    return false;
}

int MarkerHardwareLogic::ok(const MarkerHardwareFields& f) {
    // All 28 positions are parsed into a local array first, so one bad entry stores and commits
    // nothing. The result is that entry's index from 0, or -1 on success.
    std::array<int32_t, 28> positions{};
    for (size_t i = 0; i < positions.size(); ++i) {
        const auto v = core::parseLocaleDouble(f.wrapPositions[i]);
        const auto p = v ? fitted(*v * unitFactor) : std::nullopt;
        if (!p) return int(i);
        positions[i] = *p;
    }
    m_.SetWrapPositions(positions);
    m_.CommitCurrent();
    return -1;
}

void MarkerHardwareLogic::cancel() {
    m_.RevertCurrent();
}

// Both values start from the stored position: start_ keeps the original, current_ the value being
// tried.
void MarkerCalibrateLogic::choose(Position p) {
    position_ = p;
    start_ = current_ = p == HeadDifference ? m_.Data().HeadDifference : m_.Data().CutterPosition;
}

void MarkerCalibrateLogic::set(int32_t v) {
    if (position_ == HeadDifference)
        m_.SetHeadDifference(v);
    else
        m_.SetCutterPosition(v);
}

void MarkerCalibrateLogic::testPrint() {
    set(current_);
    set(start_);
}

// Puts the tried value into the working copy without committing it.
void MarkerCalibrateLogic::ok() {
    set(current_);
}

} // namespace labels
