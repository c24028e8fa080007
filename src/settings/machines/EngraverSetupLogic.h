#pragma once
// The rules of the engraver set-up ("Einstellungen Graviermaschine"): the
// machine in use, origin, vice, start point and the output switches.
#include <QString>
#include <QStringList>
#include <cstdint>

class TProgramOption;
struct TEngraveParameters;

namespace settings {

// The start point the vice check box selects: "Center" with the vice, else "Left/Top".
inline constexpr int kStartPointCenter = 2;
inline constexpr int kStartPointLeftTop = 0;

class EngraverSetupLogic {
  public:
    // Of the current job: unit factor and number format.
    double unitFactor = 100.0;
    QString unitFormat = QStringLiteral("0.00");
    QString unitName = QStringLiteral("mm");
    // Lead-in of the work area line.
    QString areaText;

    QStringList machineItems; // maker + " " + name + " >" + number
    int machineItem = -1;     // -1: no item shown
    QString engraveArea;
    int startPoint = 0;
    QString xOrigin, yOrigin;
    bool useVice = false;
    QString sxPos, syPos;
    bool engraveBorder = false;
    bool bufferedMultiple = false;
    bool vertCondensing = false;
    bool useAutoZ = false;
    bool rotaryUnit = false;
    bool insideRing = false;
    QString radius;

    // Without the right to move the origin, origin, vice and start point are shown only.
    bool offsetAllowed = true;

    // Every field from the options and the plate.
    void show(const TProgramOption& options, int16_t plateStartPoint, bool plateBorder);
    // The machine combo and the work area line of the default machine.
    void fillMachines(const TProgramOption& options);
    // Picking a machine makes it the default at once.
    void machineChanged(TProgramOption& options, int item);
    void viceClicked(bool checked);
    // Checks every number first; then the plate's start point and border and
    // the options. False (nothing stored) when a field is no number.
    bool ok(TProgramOption& options, TEngraveParameters& plateParams, uint8_t& plateBorder) const;
};

} // namespace settings
