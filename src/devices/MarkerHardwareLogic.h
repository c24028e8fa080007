#pragma once
// The rules of the marker hardware dialog (device choice, calibration,
// wrap-unit options, connection, the 28 wrap-unit positions) and of the
// calibration dialog. Every change goes into the marker's working
// configuration at once; OK commits it, Cancel returns to the stored one.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class TMarker;

namespace labels {

struct MarkerHardwareFields {
    QStringList names;
    int device = 0;
    int port = 0; // COM1..COM4, network
    bool networkShown = false;
    std::array<QString, 4> ip;
    int baudIndex = -1; // 9600 .. 115200; -1 none matches
    // Millimetres from printer dots.
    QString airPosition, airLength, spendPosition, cutterPosition, headDifference;
    QString backwardCorr, transportCorr, diameterCorr; // the last in percent
    QString wrapClose, wrapOpen, airInterval, tapeFix;
    std::array<QString, 28> wrapPositions; // in the job's unit
};

enum class MarkerHardwareEdit {
    AirPosition,
    AirLength,
    SpendPosition,
    CutterPosition,
    HeadDifference,
    BackwardCorr,
    TransportCorr,
    DiameterCorr,
    WrapClose,
    WrapOpen,
    AirInterval,
    TapeFix,
};

class MarkerHardwareLogic {
  public:
    explicit MarkerHardwareLogic(TMarker& marker) : m_(marker) {}

    // The job's unit: 1/100 mm per shown unit, and its number format.
    int unitFactor = 100;
    QString unitFormat = QStringLiteral("0.00");

    // Commits what the working copy holds, then fills the fields.
    void show(MarkerHardwareFields& f);
    void fill(MarkerHardwareFields& f) const;

    void portChosen(MarkerHardwareFields& f, int port);
    void baudChosen(int index);
    // Commits the current device before the other is selected.
    void deviceChosen(MarkerHardwareFields& f, int device);
    void ipEdited(const MarkerHardwareFields& f);
    // False (nothing stored) when the field holds no number.
    bool edited(const MarkerHardwareFields& f, MarkerHardwareEdit which);

    // The 28 positions; -1 after storing them and committing, else the
    // first grid row (0-based) that holds no number, with nothing stored.
    int ok(const MarkerHardwareFields& f);
    void cancel();

  private:
    QString mm(double dots) const;
    TMarker& m_;
};

// Steps the print-head distance or the cutter position one dot at a time.
class MarkerCalibrateLogic {
  public:
    explicit MarkerCalibrateLogic(TMarker& marker) : m_(marker) {}
    enum Position { HeadDifference = 0, CutterPosition = 1 };

    void show() { choose(HeadDifference); }
    void choose(Position p);
    void plus() { ++current_; }
    void minus() { --current_; }
    // Sets the field to the current value and at once back to the start value.
    void testPrint();
    void ok();

    Position position() const { return position_; }
    int32_t start() const { return start_; }
    int32_t current() const { return current_; }

  private:
    void set(int32_t v);
    TMarker& m_;
    Position position_ = HeadDifference;
    int32_t start_ = 0;
    int32_t current_ = 0;
};

} // namespace labels
