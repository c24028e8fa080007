#pragma once
// The rules of the engraving properties of the selection
// ("Gravureigenschaften"): what the dialog shows of the selected objects,
// the pass count of a cut-out, the field checks and what OK sets.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "model/EngraveParameters.h"

class TMarkObj;
class TProgramOption;

namespace settings {

// The pass count of a thickness and a depth per pass, both as typed; none
// when either is empty, no number or zero.
std::optional<int> cutOutPassCount(const QString& thickness, const QString& passDepth);

class GravPropLogic {
  public:
    // Indexes into fields: the parameter record's field numbers (6, the
    // cut-out passes, has no field).
    enum Field {
        ToolWidth = 0,
        Speed = 1,
        DownSpeed = 2,
        Height = 3,
        Depth = 4,
        Delay = 5,
        Thickness = 7,
        CutOutHeight = 8,
        PassDepth = 9,
        CutOutDownSpeed = 10,
        CutOutDelay = 11,
        CutOutSpeed = 12,
    };
    static constexpr int kFieldCount = TEngraveParameters::kFieldCount;
    static bool isField(int field) { return field >= 0 && field < kFieldCount && field != 6; }
    // Fill combo items: "None", "Island-Fill", "Spiral-Fill", "Hatch-Fill".
    static constexpr int kFillItems = 4;

    // Of the current job.
    double unitFactor = 100.0;
    QString unitFormat = QStringLiteral("0.00");
    QString unitName = QStringLiteral("mm");
    // Of the active machine, internal units.
    int32_t maxSpeed = 3000;
    int32_t maxZSpeed = 3000;
    int32_t maxZSize = 6000;
    bool cutOutAllowed = true;
    // An empty field stands for differing objects unless this is set.
    bool emptyRefused = false;

    int engraveType = 0; // 0 none, 1 normal, 2 frame, 3 cut-out
    int anchor = 5;      // 1..9
    bool useFillColor = false;
    bool useBorderColor = false;
    uint32_t fillColor = 0;
    uint32_t borderColor = 0;
    TEngraveParameters copy;
    uint16_t mask = 0x7FFF;
    std::array<QString, kFieldCount> fields;
    QString passes;
    int toolPathCorrection = -1; // -1: no radio selected
    int millingDirection = -1;
    int fillItem = -1; // -1: no item selected

    // Everything from the selection.
    void show(const TMarkObj& selection);
    // A type radio puts the option colour of that type into both colours.
    void typeClicked(int type, const TProgramOption& options);

    // The check of a field on leaving it; an empty field passes. On failure
    // the field holds its restore value and the caller gives it the focus.
    bool fieldExit(int field);
    // On leaving the pass count: a changed count derives the pass depth.
    bool passesExit();

    // Checks every field the user changed first and sets nothing while one
    // is refused (its number comes back in failedField); a value shown as the
    // selection holds it passes untouched. Then sets the selection.
    bool ok(TMarkObj& selection, int* failedField = nullptr);

  private:
    std::array<QString, kFieldCount> shownFields_;
    bool checkField(int field);
    void showPassCount();
    double shownFactor(int field) const;
};

} // namespace settings
