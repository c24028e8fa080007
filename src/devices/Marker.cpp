/*
 * Keeps a fixed set of marker configurations, loads and saves them in "Marker.ini" and works out
 * label measures from the selected one. SelectMarker copies an entry of Configs into Work; the
 * setters and measures use Work, and CommitCurrent copies it back. SaveConfig writes Configs, so
 * edits not yet committed do not reach the file. One key table drives both load and save, which
 * keeps the two in step. Most measures are multiplied by Scale, which UsePixelScale switches from
 * units to pixels.
 */
#include "devices/Marker.h"

#include <QDir>
#include <cmath>
#include <numbers>

#include "core/BinaryStream.h"
#include "core/IniFile.h"
#include "core/Numbers.h"
#include "core/Real48.h"
#include "core/Rounding.h"
#include "platform/Folders.h"
#include "settings/DataFolders.h"

namespace {

const QString kFileName = QStringLiteral("Marker.ini");

// One key of a section "M0".."M2" with the value a missing key gives; exactly
// one of the member pointers is set.
struct Key {
    const char* name;
    int32_t TMarkerData::*integer = nullptr;
    bool TMarkerData::*flag = nullptr;
    double TMarkerData::*real = nullptr;
    // Serves all three kinds: cast to int for an integer, and true for a flag when it is not 0.
    double def = 0.0;
};

// The numeric keys in field order. AirTransportPosition, the two rotation
// flags and the reserved byte have no key.
const Key kKeys[] = {
    {.name = "HEADSIZE", .integer = &TMarkerData::HeadSize, .def = 2710},
    {.name = "HEADSIZEPIXEL", .integer = &TMarkerData::HeadSizePixel, .def = 320},
    {.name = "SPEED", .integer = &TMarkerData::Speed, .def = 7500},
    {.name = "TEMPERATUREBASE1", .integer = &TMarkerData::TemperatureBase1, .def = 22},
    {.name = "TEMPERATUREBASE2", .integer = &TMarkerData::TemperatureBase2, .def = 18},
    {.name = "TEMPERATURE1A", .integer = &TMarkerData::Temperature1A, .def = 0},
    {.name = "TEMPERATURE1B", .integer = &TMarkerData::Temperature1B, .def = 0},
    {.name = "TEMPERATURE2A", .integer = &TMarkerData::Temperature2A, .def = 0},
    {.name = "TEMPERATURE2B", .integer = &TMarkerData::Temperature2B, .def = 0},
    {.name = "NOOFPRINTERHEADS", .integer = &TMarkerData::NoOfPrinterHeads, .def = 2},
    {.name = "PRINTERWIDTH", .integer = &TMarkerData::PrinterWidth, .def = 5421},
    {.name = "PRINTERPIXELWIDTH", .integer = &TMarkerData::PrinterPixelWidth, .def = 640},
    {.name = "PRINTERRESOLUTION", .integer = &TMarkerData::PrinterResolution, .def = 200},
    {.name = "PRINTEROFFSET", .integer = &TMarkerData::PrinterOffset, .def = 100},
    {.name = "DIAMETER", .integer = &TMarkerData::Diameter, .def = 300},
    {.name = "CUTTERPOSITION", .integer = &TMarkerData::CutterPosition, .def = 175},
    {.name = "HEADDIFFERENCE", .integer = &TMarkerData::HeadDifference, .def = 113},
    {.name = "EXTRACOVERLENGTH", .integer = &TMarkerData::ExtraCoverLength, .def = 100},
    {.name = "SPENDPOSITION", .integer = &TMarkerData::SpendPosition, .def = 67},
    {.name = "EXTENDEDSPENDPOSITION", .integer = &TMarkerData::ExtendedSpendPosition, .def = 0},
    {.name = "SPENDDELAY", .integer = &TMarkerData::SpendDelay, .def = 5},
    {.name = "TAPEFIX", .integer = &TMarkerData::TapeFix, .def = 50},
    {.name = "AIRTRANSPORTLENGTH", .integer = &TMarkerData::AirTransportLength, .def = 0},
    {.name = "WRAPCLOSESTEPS", .integer = &TMarkerData::WrapCloseSteps, .def = 150},
    {.name = "WRAPOPENSTEPS", .integer = &TMarkerData::WrapOpenSteps, .def = 150},
    {.name = "CABLELENGTH", .integer = &TMarkerData::CableLength, .def = 0},
    {.name = "AIRINTERVAL", .integer = &TMarkerData::AirInterval, .def = 1000},
    {.name = "DIAMETERCORR", .real = &TMarkerData::DiameterCorr, .def = 1.1},
    {.name = "BACKWARDCORR", .real = &TMarkerData::BackwardCorr, .def = 1.14},
    {.name = "TRANSPORTSENSORCORR", .real = &TMarkerData::TransportSensorCorr, .def = 1.3},
    {.name = "PRINTERUNITS", .real = &TMarkerData::PrinterUnits, .def = 0.75},
    {.name = "COVERLENGTHFACTOR", .real = &TMarkerData::CoverLengthFactor, .def = 1.0},
    {.name = "USECUTTER", .flag = &TMarkerData::UseCutter, .def = 1},
    {.name = "USEWRAPUNIT", .flag = &TMarkerData::UseWrapUnit, .def = 0},
    {.name = "USECUTTERSTOP", .flag = &TMarkerData::UseCutterStop, .def = 1},
    {.name = "USERETURNMATERIAL", .flag = &TMarkerData::UseReturnMaterial, .def = 0},
    {.name = "USESDISPENSESTOP", .flag = &TMarkerData::UseSpendStop, .def = 1},
    {.name = "USEDIAMETERCONTROL", .flag = &TMarkerData::UseDiameterControl, .def = 0},
    {.name = "USEFEEDCONTROL", .flag = &TMarkerData::UseFeedControl, .def = 0},
    {.name = "USECABLELENGTHCONTROL", .flag = &TMarkerData::UseCableLengthControl, .def = 0},
    {.name = "USEQUICKSTART", .flag = &TMarkerData::UseQuickStart, .def = 0},
    {.name = "USELABELPREVIEW", .flag = &TMarkerData::UseLabelPreview, .def = 0},
    {.name = "USEEXTENDEDSPENDPOSITION", .flag = &TMarkerData::UseExtendedSpendPosition, .def = 0},
    {.name = "USEDELAYSTOPATSPEND", .flag = &TMarkerData::UseDelayStopAtSpend, .def = 0},
};

constexpr int32_t kWrapPositionDefault = 500;
// The position in this list is the value of Port, so "NETWORK" is 4; reordering the names would
// change what a stored number means.
const char* const kPortNames[] = {"COM1", "COM2", "COM3", "COM4", "NETWORK"};

QString sectionName(int index) {
    return QStringLiteral("M") + QString::number(index);
}

// Indexes count from 0 but keys from 1: index 0 is "WRAPUNITPOSITION1".
QString wrapPositionKey(int i) {
    return QStringLiteral("WRAPUNITPOSITION") + QString::number(i + 1);
}

// Written with the locale's decimal separator; either separator reads, so a
// file stays readable when the locale changes.
double readReal(const core::IniFile& ini, const QString& section, const QString& key, double def) {
    QString text = ini.readString(section, key).trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double v = text.toDouble(&ok);
    // A missing key gives empty text, which fails to parse and so yields the default. That is
    // rounded too, so loaded values have the 6-byte form whatever their source.
    return core::roundToReal48(ok && std::isfinite(v) ? v : def);
}

void writeReal(core::IniFile& ini, const QString& section, const QString& key, double value) {
    // The fewest digits that read back as the same 6-byte value: 1.05, not 1.05000000000109.
    QString text;
    // 1.14 is tried as "1", then "1.1", and stops at "1.14". At 17 digits a double reads back
    // exactly, so the loop cannot end on a text that loses the value.
    for (int digits = 1; digits <= 17; ++digits) {
        text = QString::number(value, 'g', digits);
        if (core::roundToReal48(text.toDouble()) == core::roundToReal48(value)) break;
    }
    text.replace(u'.', core::decimalSeparator());
    ini.writeString(section, key, text);
}

// Load and save both come through here, so either creates the folder and fetches the factory copy
// when the user has none. The lookup ignores case, so a file spelled "MARKER.INI" is found as
// well.
QString configPath(const QString& userFolder, const QString& programFolder) {
    QDir().mkpath(userFolder);
    settings::copyWhenMissing(programFolder, kFileName, userFolder);
    return platform::findFileNoCase(userFolder, kFileName);
}

int32_t scaled(double s, double length) {
    return core::roundHalfEven(s * length);
}

} // namespace

TMarker::TMarker() {
    for (int i = 0; i < kConfigCount; ++i) {
        TMarkerData& d = Configs[size_t(i)];
        d.Name = QStringLiteral("Quorvel Marker (300 DPI) ") + QString::number(i);
        // The reals start as plain doubles; rounding them gives the same form that loading and the
        // setters produce. SelectMarker follows the loop so that Work receives the finished
        // values.
        for (const Key& k : kKeys)
            if (k.real) d.*k.real = core::roundToReal48(d.*k.real);
    }
    SelectMarker(0);
}

// Missing numeric keys take the defaults of the key table, not what the instance held before, so
// loading again does not mix old numbers with new ones.
void TMarker::LoadConfig(const QString& userFolder, const QString& programFolder) {
    const core::IniFile ini(configPath(userFolder, programFolder));
    for (int i = 0; i < kConfigCount; ++i) {
        TMarkerData& d = Configs[size_t(i)];
        const QString section = sectionName(i);
        d.Name = ini.readString(section, QStringLiteral("NAME"),
                                QStringLiteral("QUORVEL MARKER ") + QString::number(i));
        d.PortSet = ini.readString(section, QStringLiteral("PORTSET"), QStringLiteral("9600"));
        d.NetworkIPAdr = ini.readString(section, QStringLiteral("NETWORKIPADR"), TMarkerData().NetworkIPAdr);
        const QString port = ini.readString(section, QStringLiteral("PORT"), QStringLiteral("COM1"));
        // The comparison is exact, and a name outside the list leaves d.Port as it was.
        for (uint8_t p = 0; p < std::size(kPortNames); ++p)
            if (port == QLatin1String(kPortNames[p])) d.Port = p;
        for (const Key& k : kKeys) {
            const QString key = QLatin1String(k.name);
            if (k.integer) d.*k.integer = ini.readInteger(section, key, int(k.def));
            if (k.flag) d.*k.flag = ini.readBool(section, key, k.def != 0.0);
            if (k.real) d.*k.real = readReal(ini, section, key, k.def);
        }
        // The converter knows only three modes.
        const int mode = ini.readInteger(section, QStringLiteral("PRINTMODE"), 0);
        d.PrintMode = uint8_t(mode >= 0 && mode <= 2 ? mode : 0);
        for (int p = 0; p < int(d.WrapUnitPositions.size()); ++p)
            d.WrapUnitPositions[size_t(p)] =
                ini.readInteger(section, wrapPositionKey(p), kWrapPositionDefault);
        // One column for all three; the last section read wins.
        DiameterColumn = ini.readInteger(section, QStringLiteral("COLASDIAMETER"), -1);
    }
    // Loading ends on the first configuration and replaces Work, so uncommitted edits are dropped.
    SelectMarker(0);
}

bool TMarker::SaveConfig(const QString& userFolder, const QString& programFolder) const {
    core::IniFile ini(configPath(userFolder, programFolder));
    for (int i = 0; i < kConfigCount; ++i) {
        const TMarkerData& d = Configs[size_t(i)];
        const QString section = sectionName(i);
        ini.writeString(section, QStringLiteral("NAME"), d.Name);
        ini.writeString(section, QStringLiteral("PORTSET"), d.PortSet);
        ini.writeString(section, QStringLiteral("NETWORKIPADR"), d.NetworkIPAdr);
        // A Port beyond the list is written as "COM1" instead of reading past the array.
        ini.writeString(section, QStringLiteral("PORT"),
                        QLatin1String(kPortNames[d.Port < std::size(kPortNames) ? d.Port : 0]));
        for (const Key& k : kKeys) {
            const QString key = QLatin1String(k.name);
            if (k.integer) ini.writeInteger(section, key, d.*k.integer);
            if (k.flag) ini.writeBool(section, key, d.*k.flag);
            if (k.real) writeReal(ini, section, key, d.*k.real);
        }
        ini.writeInteger(section, QStringLiteral("PRINTMODE"), d.PrintMode);
        for (int p = 0; p < int(d.WrapUnitPositions.size()); ++p)
            ini.writeInteger(section, wrapPositionKey(p), d.WrapUnitPositions[size_t(p)]);
        // Goes into each section with the same value, so LoadConfig gets it back whichever section
        // it reads last.
        ini.writeInteger(section, QStringLiteral("COLASDIAMETER"), DiameterColumn);
    }
    return ini.save();
}

// An index out of range selects 0, which keeps Current usable as an index into Configs. Work is
// overwritten, so call CommitCurrent first to keep its edits.
void TMarker::SelectMarker(int index) {
    if (index < 0 || index >= kConfigCount) index = 0;
    Current = uint8_t(index);
    Work = Configs[size_t(index)];
}

void TMarker::CommitCurrent() {
    Configs[Current] = Work;
}

void TMarker::RevertCurrent() {
    Work = Configs[Current];
}

// The names come in index order, so a position in the list can be passed to SelectMarker.
void TMarker::ListNames(QStringList& list) const {
    list.clear();
    for (const TMarkerData& d : Configs)
        list << d.Name;
}

// Gives the committed state; for the selected marker, Work may already differ from it.
const TMarkerData& TMarker::Config(int index) const {
    return Configs[size_t(index >= 0 && index < kConfigCount ? index : 0)];
}

// Order and widths form the stored layout, 1 + 20 + 3 + 4 = 28 bytes, and ReadFromStream must
// mirror them. Of the configuration just its index is stored, so a job picks up the values the
// marker has when it is read.
void TMarker::WriteToStream(core::BinaryWriter& w) const {
    w.writeUInt8(Current);
    w.writeInt32(LabelWidth);
    w.writeInt32(LabelLength);
    w.writeInt32(ReservedA);
    w.writeInt32(ReservedB);
    w.writeInt32(ReservedC);
    w.writeBool8(UseDiameterColumn);
    w.writeBool8(VariableLabelLength);
    w.writeUInt8(ReservedD);
    w.writeInt32(TextCopies);
}

bool TMarker::ReadFromStream(core::BinaryReader& r) {
    // Asks for the whole block before the first field is changed.
    r.require(kJobBlockSize);
    const uint8_t index = r.readUInt8();
    // An unknown index falls back to configuration 0, yet the remaining fields are still read, so
    // the stream ends up behind the block. The false result tells the caller of the fallback.
    SelectMarker(index);
    LabelWidth = r.readInt32();
    LabelLength = r.readInt32();
    ReservedA = r.readInt32();
    ReservedB = r.readInt32();
    ReservedC = r.readInt32();
    UseDiameterColumn = r.readBool8();
    VariableLabelLength = r.readBool8();
    ReservedD = r.readUInt8();
    TextCopies = r.readInt32();
    return index < kConfigCount;
}

int32_t TMarker::GetLabelWidth() const {
    return scaled(Scale, LabelWidth);
}

// With both switches on, the label reaches at least once round the cable. At Scale 1, diameter 300
// gives a circumference of 942: a length of 500 becomes 942, while 1500 stays.
int32_t TMarker::GetLabelLength() const {
    if (VariableLabelLength && VariableLengthGate) {
        const double circumference = core::roundToReal48(Work.Diameter * std::numbers::pi);
        return scaled(Scale, std::max(circumference, double(LabelLength)));
    }
    return scaled(Scale, LabelLength);
}

int32_t TMarker::GetCoverLength() const {
    // Factor, circumference and scale are multiplied first and rounded once; factor 1.0 and
    // diameter 300 give 942 at Scale 1.
    return core::roundHalfEven(Work.CoverLengthFactor * (Work.Diameter * std::numbers::pi) * Scale);
}

int32_t TMarker::GetExtraCoverLength() const {
    return scaled(Scale, Work.ExtraCoverLength);
}

int32_t TMarker::GetCoverTotal() const {
    return GetCoverLength() + GetExtraCoverLength();
}

int32_t TMarker::GetPrinterOffset() const {
    return scaled(Scale, Work.PrinterOffset);
}

int32_t TMarker::GetTotalLength() const {
    // Adds parts that are already rounded, so the total matches the single measures exactly: 942 +
    // 100 cover, 1500 label and 100 offset make 2642.
    return GetCoverTotal() + GetLabelLength() + GetPrinterOffset();
}

int32_t TMarker::GetPrinterWidth() const {
    return scaled(Scale, Work.PrinterWidth);
}

int32_t TMarker::GetPrinterWidthOrPixels() const {
    // Off Scale 1 the configured pixel count is returned as it stands, free of the rounding a
    // scaled width would bring. GetHeadSize makes the same choice.
    return Scale == 1.0 ? Work.PrinterWidth : Work.PrinterPixelWidth;
}

int32_t TMarker::GetHeadSize() const {
    return Scale == 1.0 ? Work.HeadSize : Work.HeadSizePixel;
}

int32_t TMarker::GetMaxTextCopies() const {
    const int32_t fixed = scaled(Scale, LabelLength);
    // A label without length holds one copy.
    return fixed == 0 ? 1 : GetLabelLength() / fixed;
}

// n counts from 1. The copies are spread with equal gaps before, between and after them: length
// 942, fixed length 300 and two copies give a gap of (942 - 600) / 3 = 114, so copy 1 spans 114 to
// 414 and copy 2 spans 528 to 828. More copies than fit make the gap negative and the copies
// overlap.
TMarkerRect TMarker::GetTextCopyRect(int32_t n) {
    const bool gate = VariableLengthGate;
    // The gate is closed for a moment so that GetLabelLength gives the fixed length, then put
    // back; this is why the method is not const.
    VariableLengthGate = false;
    const int32_t fixed = GetLabelLength();
    VariableLengthGate = gate;
    const int64_t copies = VariableLabelLength && VariableLengthGate ? TextCopies : 1;
    const int64_t gap = core::divTrunc(GetLabelLength() - int64_t(fixed) * copies, copies + 1);
    TMarkerRect rect;
    rect.Top = int32_t(n * gap + int64_t(n - 1) * fixed);
    rect.Right = GetLabelWidth();
    rect.Bottom = rect.Top + fixed;
    return rect;
}

int32_t TMarker::DiameterFromLabelLength() const {
    // Turns the circumference back into a diameter, rounded up to a full hundred: 1500 gives 477
    // and then 500. The result stays within 300 to 3000.
    int32_t a = core::roundHalfEven(GetLabelLength() / std::numbers::pi);
    if (a % 100 != 0) a = a / 100 * 100 + 100;
    return std::clamp(a, 300, 3000);
}

// Both ratios answer 1 for a width of 0, so a scale never becomes 0 or infinite.
double TMarker::UnitsPerPixel() const {
    return Work.PrinterPixelWidth == 0 ? 1.0 : double(Work.PrinterWidth) / Work.PrinterPixelWidth;
}

void TMarker::UsePixelScale() {
    // Scale is a snapshot of Work's ratio; SelectMarker does not refresh it, so call this again
    // after changing the marker.
    Scale = core::roundToReal48(PixelsPerUnit());
}

void TMarker::SetDiameterCorr(double v) {
    // Rounded at once, so the value in memory equals the one read back after a save. The other
    // real setters do the same.
    Work.DiameterCorr = core::roundToReal48(v);
}

void TMarker::SetBackwardCorr(double v) {
    Work.BackwardCorr = core::roundToReal48(v);
}

void TMarker::SetTransportSensorCorr(double v) {
    Work.TransportSensorCorr = core::roundToReal48(v);
}

void TMarker::SetCoverLengthFactor(double v) {
    // Takes effect on GetCoverLength at once, since that reads Work, but needs CommitCurrent to be
    // kept.
    Work.CoverLengthFactor = core::roundToReal48(v);
}

double TMarker::PixelsPerUnit() const {
    // The inverse of UnitsPerPixel: 640 pixels over 5421 units give about 0.118.
    return Work.PrinterWidth == 0 ? 1.0 : double(Work.PrinterPixelWidth) / Work.PrinterWidth;
}
