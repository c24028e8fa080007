#pragma once
// The rules of the engraving parameters of the plate ("Parameter"): the named
// material sets of the main INI, the start position with origin and vice, the
// engraver's machine switches and the G-code options.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "settings/machines/GravPropLogic.h"

class TProgramOption;
class TQVJob;

namespace settings {

class GravParaLogic {
  public:
    // Of the current job.
    double unitFactor = 100.0;
    QString unitFormat = QStringLiteral("0.00");
    QString unitName = QStringLiteral("mm");
    // The text of an unnamed or changed set (language text 60).
    QString changedText = QStringLiteral("verändert");

    // Rights of the logged-in user.
    bool materialAllowed = true;   // the set list
    bool parametersAllowed = true; // the parameter fields and the pass count
    bool offsetAllowed = true;     // start point, origin and vice

    // The set list: names in set order, the selected item (-1: none) and the
    // combo's text (a typed name while no item is selected).
    QStringList setNames;
    int setItem = -1;
    QString setText;

    // The parameter fields and the pass count, their checks and derivations.
    GravPropLogic params;
    int startPoint = 0;
    QString xOrigin, yOrigin;
    bool useVice = false;
    QString sxPos, syPos;
    // Page "Maschine".
    bool useAutoZ = false;
    bool useViceCorr = false;
    bool useRotaryUnit = false;
    bool useInsideRing = false;
    QString radius;
    bool engraveBorder = false;
    bool bufferedMultiple = false;
    bool vertCondensing = false;
    // Page "G-Code".
    QString spindleSpeed;
    int gcodeCoor = 0;
    QString tableHeight, tableWidth;
    bool cooling = false;
    bool sprayCooling = false;
    bool swarfRemoval = false;
    bool moveXYFirst = false;
    int toolChangeMode = 0;

    // Everything from the plate, the options and the main INI; the set whose
    // parameters and offsets equal the plate's and the origin is selected.
    void show(const TProgramOption& options, const TQVJob& job);
    void showParameters(const TEngraveParameters& record);
    // The fields as a record: start point from the list, cut-out passes the
    // whole part of thickness / depth per pass, matrix flag 0.
    TEngraveParameters parameters() const;

    // Picking set item i shows its values and offsets, then the vice rule.
    void setChosen(const TProgramOption& options, int item);
    // Ticked: the origin takes the vice position and the start point "Center";
    // cleared: origin 0 and "Left/Top".
    void viceClicked(bool checked);
    // Save and delete write the main INI at once. False when refused.
    bool saveSet(TProgramOption& options);
    bool deleteSet(TProgramOption& options);

    // Leaving a field; the restore value is the options' default set or the
    // stored option. False (with the message) when refused.
    bool fieldExit(const TProgramOption& options, int field);
    bool passesExit();
    bool originExit(const TProgramOption& options, bool y);
    bool viceExit(const TProgramOption& options, bool y);

    // Checks every field first and stores nothing while one is refused; then
    // the job's objects (asking about those with parameters of their own),
    // the plate, the spindle speed and the options.
    bool ok(TProgramOption& options, TQVJob& job);

  private:
    void showSet(const TProgramOption& options, int n);
    void prepareChecks(const TProgramOption& options);
    bool allValid(const TProgramOption& options);
};

} // namespace settings
