#pragma once
// The cable marker: three named device configurations kept in the per-user
// "Marker.ini", the current one with its working copy, the label settings that
// travel with a job, and the label geometry that follows from the cable
// diameter. Lengths are 1/100 mm unless a field says printer dots.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace core {
class BinaryReader;
class BinaryWriter;
} // namespace core

// One device configuration, with the values a fresh configuration starts from.
struct TMarkerData {
    QString Name;
    QString PortSet = QStringLiteral("9600");
    QString NetworkIPAdr = QStringLiteral("192.168.1.100");
    uint8_t Port = 0; // 0..3 "COM1".."COM4", 4 "NETWORK"
    int32_t HeadSize = 2710;
    int32_t HeadSizePixel = 320;
    int32_t Speed = 7500;
    int32_t TemperatureBase1 = 20;
    int32_t TemperatureBase2 = 18;
    int32_t Temperature1A = 0;
    int32_t Temperature1B = 0;
    int32_t Temperature2A = 0;
    int32_t Temperature2B = 0;
    int32_t NoOfPrinterHeads = 2;
    int32_t PrinterWidth = 5420;
    int32_t PrinterPixelWidth = 640;
    int32_t PrinterResolution = 300;
    int32_t PrinterOffset = 100;
    int32_t Diameter = 300;
    int32_t CutterPosition = 175; // printer dots
    int32_t HeadDifference = 113; // printer dots
    int32_t ExtraCoverLength = 100;
    int32_t SpendPosition = 67;        // printer dots
    int32_t ExtendedSpendPosition = 0; // printer dots
    int32_t SpendDelay = 5;            // seconds
    int32_t TapeFix = 50;
    int32_t AirTransportPosition = -20; // printer dots; never stored
    int32_t AirTransportLength = 0;     // printer dots
    int32_t WrapCloseSteps = 150;
    int32_t WrapOpenSteps = 150;
    int32_t CableLength = 0;
    int32_t AirInterval = 1000;
    double DiameterCorr = 0.05; // the r48 fields hold values a Real48 can store
    double BackwardCorr = 1.14;
    double TransportSensorCorr = 1.3;
    double PrinterUnits = 0.75;
    double CoverLengthFactor = 1.0;
    bool UseCutter = true;
    bool UseWrapUnit = false;
    bool UseCutterStop = true;
    bool UseReturnMaterial = false;
    bool UseRotateMarker = false;  // never stored
    bool UseRotatePreview = false; // never stored
    bool UseSpendStop = true;
    bool Reserved = false;
    bool UseDiameterControl = false;
    bool UseFeedControl = false;
    bool UseCableLengthControl = false;
    bool UseQuickStart = false;
    bool UseLabelPreview = false;
    bool UseExtendedSpendPosition = false;
    bool UseDelayStopAtSpend = false;
    uint8_t PrintMode = 0; // 0 roll to roll, 1 dispense, 2 wrap
    std::array<int32_t, 28> WrapUnitPositions{};

    bool operator==(const TMarkerData&) const = default;
};

// A rectangle on the label, right and bottom exclusive.
struct TMarkerRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    bool operator==(const TMarkerRect&) const = default;
};

class TMarker {
  public:
    static constexpr int kConfigCount = 3;
    static constexpr int kJobBlockSize = 28;

    TMarker();

    // --- Configurations ---
    // Reads "Marker.ini" of userFolder (copied from programFolder when missing)
    // into the three configurations, then selects configuration 0.
    void LoadConfig(const QString& userFolder, const QString& programFolder);
    // Writes the committed configurations; false (old file kept) when it cannot be written.
    bool SaveConfig(const QString& userFolder, const QString& programFolder) const;
    // An index outside 0..2 selects configuration 0.
    void SelectMarker(int index);
    void CommitCurrent();
    void RevertCurrent();
    void ListNames(QStringList& list) const;
    QString GetName() const { return Work.Name; }
    int CurrentIndex() const { return Current; }
    const TMarkerData& Config(int index) const;
    // The working copy of the current configuration.
    const TMarkerData& Data() const { return Work; }
    void SetDiameter(int32_t diameter) { Work.Diameter = diameter; }
    // The fields the dialogs change; the others change only through "Marker.ini".
    void SetPortSet(const QString& v) { Work.PortSet = v; }
    void SetNetworkIPAdr(const QString& v) { Work.NetworkIPAdr = v; }
    void SetPort(uint8_t v) { Work.Port = v; }
    void SetSpeed(int32_t v) { Work.Speed = v; }
    void SetTemperature1A(int32_t v) { Work.Temperature1A = v; }
    void SetTemperature1B(int32_t v) { Work.Temperature1B = v; }
    void SetTemperature2A(int32_t v) { Work.Temperature2A = v; }
    void SetTemperature2B(int32_t v) { Work.Temperature2B = v; }
    void SetPrinterOffset(int32_t v) { Work.PrinterOffset = v; }
    void SetCutterPosition(int32_t v) { Work.CutterPosition = v; }
    void SetHeadDifference(int32_t v) { Work.HeadDifference = v; }
    void SetExtraCoverLength(int32_t v) { Work.ExtraCoverLength = v; }
    void SetSpendPosition(int32_t v) { Work.SpendPosition = v; }
    void SetExtendedSpendPosition(int32_t v) { Work.ExtendedSpendPosition = v; }
    void SetSpendDelay(int32_t v) { Work.SpendDelay = v; }
    void SetTapeFix(int32_t v) { Work.TapeFix = v; }
    void SetAirTransportPosition(int32_t v) { Work.AirTransportPosition = v; }
    void SetAirTransportLength(int32_t v) { Work.AirTransportLength = v; }
    void SetWrapCloseSteps(int32_t v) { Work.WrapCloseSteps = v; }
    void SetWrapOpenSteps(int32_t v) { Work.WrapOpenSteps = v; }
    void SetAirInterval(int32_t v) { Work.AirInterval = v; }
    // The factors are held as Real48.
    void SetDiameterCorr(double v);
    void SetBackwardCorr(double v);
    void SetTransportSensorCorr(double v);
    void SetCoverLengthFactor(double v);
    void SetUseCutter(bool v) { Work.UseCutter = v; }
    void SetUseRotateMarker(bool v) { Work.UseRotateMarker = v; }
    void SetUseRotatePreview(bool v) { Work.UseRotatePreview = v; }
    void SetUseDiameterControl(bool v) { Work.UseDiameterControl = v; }
    void SetUseQuickStart(bool v) { Work.UseQuickStart = v; }
    void SetUseLabelPreview(bool v) { Work.UseLabelPreview = v; }
    void SetUseExtendedSpendPosition(bool v) { Work.UseExtendedSpendPosition = v; }
    void SetUseDelayStopAtSpend(bool v) { Work.UseDelayStopAtSpend = v; }
    void SetPrintMode(uint8_t v) { Work.PrintMode = v; }
    void SetWrapPositions(const std::array<int32_t, 28>& positions) { Work.WrapUnitPositions = positions; }

    // --- Job block ---
    void WriteToStream(core::BinaryWriter& w) const;
    // Selects the stored configuration, then takes the label settings. False
    // when the stored index was no configuration (configuration 0 is taken).
    // Throws core::BinaryReadError when the block is cut short.
    bool ReadFromStream(core::BinaryReader& r);

    // --- Geometry; every length is multiplied by Scale ---
    int32_t GetLabelWidth() const;
    int32_t GetLabelLength() const;
    int32_t GetCoverLength() const;
    int32_t GetExtraCoverLength() const;
    int32_t GetCoverTotal() const;
    int32_t GetPrinterOffset() const;
    int32_t GetTotalLength() const;
    int32_t GetPrinterWidth() const;
    int32_t GetPrinterWidthOrPixels() const;
    int32_t GetHeadSize() const;
    int32_t GetMaxTextCopies() const;
    // Copy n (from 1) of the label text along a variable-length label.
    TMarkerRect GetTextCopyRect(int32_t n);
    // The cable diameter whose circumference fits the label length, 300..3000.
    int32_t DiameterFromLabelLength() const;
    double UnitsPerPixel() const;
    double PixelsPerUnit() const;
    // Scale is held as Real48.
    void UsePixelScale();
    void UseUnitScale() { Scale = 1.0; }

    double Scale = 1.0;
    int32_t LabelWidth = 0;
    int32_t LabelLength = 0;
    bool VariableLengthGate = true;
    bool UseDiameterColumn = false;
    bool VariableLabelLength = false;
    int32_t DiameterColumn = -1;
    int32_t TextCopies = 1;

  private:
    std::array<TMarkerData, kConfigCount> Configs;
    uint8_t Current = 0;
    TMarkerData Work;
    // Kept in the job block only.
    int32_t ReservedA = 0;
    int32_t ReservedB = 0;
    int32_t ReservedC = -1;
    uint8_t ReservedD = 0;
};
