#pragma once
// The rules of the cable-marker label setup dialog: what it shows, what each
// control changes at once in the marker's working configuration, the printer
// mode rules, the linked heat lists, the result figures and OK and Cancel.
#include <QString>
#include <array>
#include <cstdint>

class TMarker;

namespace labels {

struct CheckState {
    bool checked = false;
    bool enabled = true;
};

// The dialog's controls as values.
struct MarkerSetupFields {
    int diameterIndex = 0; // "3 mm" .. "30 mm"
    int coverIndex = -1;   // none, 1 x, 1.5 x, 2 x; -1 none chosen
    int offsetTrack = 0;
    QString offsetEdit; // millimetres
    int extraTrack = 0;
    QString extraEdit; // millimetres
    bool useColumn = false;
    QString columnEdit = QStringLiteral("---");
    bool columnEnabled = false;
    bool rotateMarker = false;
    bool rotatePreview = false;
    bool variableLength = false;
    QString copiesEdit = QStringLiteral("1");

    int mode = 0; // continuous, dispense, wrap
    CheckState cut, extended, diameterControl, quickStart, delayStop;
    bool extendedEditEnabled = false;
    bool spendDelayEditEnabled = false;
    bool diameterResultEnabled = false;
    QString extendedEdit; // millimetres
    QString spendDelayEdit;
    bool labelPreview = false;

    int speedIndex = 0;           // 75 mm/s + 25 per entry
    std::array<int, 4> heat{};    // list positions 0..20 of 1A, 1B, 2A, 2B
    std::array<bool, 2> linked{}; // per side
    // Result labels, each "<mm> mm", and the maximum of text copies.
    QString completeLength, coverLength, extraLength, offsetLength, maxCopies;
};

// The current job's number format: "0.00" in millimetres, "0.000" in the other units.
QString jobNumberFormat();

// Which field a failed check of OK points at.
enum class MarkerSetupField { None, Copies, Column, SpendDelay, Extended, Offset, Extra };

class MarkerSetupLogic {
  public:
    explicit MarkerSetupLogic(TMarker& marker) : m_(marker) {}

    // The job's number format and the text 31019 for the copies label.
    QString unitFormat = QStringLiteral("0.00");
    QString maxCopiesText;

    void show(MarkerSetupFields& f);
    void applyModeRules(MarkerSetupFields& f) const;
    void updateResults(MarkerSetupFields& f) const;

    void diameterChosen(MarkerSetupFields& f, int index);
    void coverChosen(MarkerSetupFields& f, int index);
    void offsetTrackMoved(MarkerSetupFields& f, int position);
    void extraTrackMoved(MarkerSetupFields& f, int position);
    // False (nothing changed) when the edit holds no number.
    bool offsetEdited(MarkerSetupFields& f);
    bool extraEdited(MarkerSetupFields& f);
    bool copiesEdited(MarkerSetupFields& f);
    void variableLengthChanged(MarkerSetupFields& f, bool on);
    void useColumnChanged(MarkerSetupFields& f, bool on) const;
    void rotateMarkerChanged(MarkerSetupFields& f, bool on);
    void modeChosen(MarkerSetupFields& f, int mode) const;
    // The left list of a side moved to position.
    void heatLeftChanged(MarkerSetupFields& f, int side, int position);
    void linkChanged(MarkerSetupFields& f, int side, bool linked);

    // Checks every number first and stores nothing when one is bad (that
    // field is named); otherwise stores, commits and clears the abort flag.
    MarkerSetupField ok(const MarkerSetupFields& f);
    void cancel();

  private:
    QString mm(double hundredths) const;
    TMarker& m_;
    std::array<int, 4> remembered_{};
};

} // namespace labels
