/*
 * Holds the engraver set-up as plain values and texts, without any widgets. show() turns stored
 * lengths into texts in the job's unit, and ok() checks those texts and writes them back to the
 * options and the plate. The unit fields must be set before show() and stay unchanged until ok(),
 * since both convert with them.
 */
#include "settings/machines/EngraverSetupLogic.h"

#include "settings/dialogs/DialogNumbers.h"
#include "settings/ProgramOption.h"

namespace settings {

namespace {
QString shownNumber(double value) {
    return QString::number(value, 'f', 0);
}
} // namespace

void EngraverSetupLogic::fillMachines(const TProgramOption& o) {
    machineItems.clear();
    machineItem = -1;
    engraveArea.clear();
    for (size_t i = 0; i < o.Machines.size(); ++i) {
        const TMachineConfigBlock& m = o.Machines[i];
        // Machines are numbered from 1 with the inactive ones counted too. With the second of
        // three inactive, the items end in " >1" and " >3", so the number still leads to the right
        // machine.
        const int n = int(i) + 1;
        if (m.Active)
            machineItems << m.Manufactor + u' ' + m.Name + QStringLiteral(" >") + QString::number(n);
        if (n == o.DefaultIndex) {
            // %3 puts the unit after both sizes: with factor 100, sizes 60000 and 40000 give "600
            // mm x 400 mm" after the lead-in.
            engraveArea = QStringLiteral("%1 %2 %3 x %4 %3")
                              .arg(areaText, shownNumber(m.XSize / unitFactor), unitName,
                                   shownNumber(m.YSize / unitFactor));
            machineItem = int(machineItems.size()) - 1;
        }
    }
}

void EngraverSetupLogic::show(const TProgramOption& o, int16_t plateStartPoint, bool plateBorder) {
    fillMachines(o);
    useVice = o.UseSt;
    startPoint = plateStartPoint;
    xOrigin = shownLength(o.XOrigin, unitFactor, unitFormat);
    yOrigin = shownLength(o.YOrigin, unitFactor, unitFormat);
    sxPos = shownLength(o.SXPos, unitFactor, unitFormat);
    syPos = shownLength(o.SYPos, unitFactor, unitFormat);
    radius = shownLength(o.RotaryRadius, unitFactor, unitFormat);
    engraveBorder = plateBorder;
    bufferedMultiple = o.MachineBufferedMultiple;
    vertCondensing = o.VertCondensing;
    useAutoZ = o.UseAutoZ;
    rotaryUnit = o.RotaryUnit != 0;
    insideRing = o.InsideRingMode != 0;
}

void EngraverSetupLogic::machineChanged(TProgramOption& o, int item) {
    if (item < 0 || item >= machineItems.size()) return;
    const QString& text = machineItems[item];
    bool valid = false;
    // The number is read after the last '>' because a machine name may contain that sign itself.
    // The item index would not do, as inactive machines are missing from the list.
    const int number = text.mid(text.lastIndexOf(u'>') + 1).toInt(&valid);
    if (!valid) return;
    o.DefaultIndex = number;
    o.SelectMachine(o.DefaultIndex);
    fillMachines(o);
}

void EngraverSetupLogic::viceClicked(bool checked) {
    useVice = checked;
    startPoint = checked ? kStartPointCenter : kStartPointLeftTop;
}

bool EngraverSetupLogic::ok(TProgramOption& o, TEngraveParameters& plateParams, uint8_t& plateBorder) const {
    // Tested before the first write, so a refused text leaves options and plate untouched.
    if (!allNumbers({&xOrigin, &yOrigin, &sxPos, &syPos, &radius})) return false;
    if (offsetAllowed) plateParams.StartPoint = int16_t(startPoint);
    o.SelectMachine(o.DefaultIndex);
    // Copied after the start point is set, so that the defaults receive it too.
    o.DefaultParams = plateParams;
    if (offsetAllowed) {
        o.XOrigin = typedLength(xOrigin, unitFactor);
        o.YOrigin = typedLength(yOrigin, unitFactor);
        o.SXPos = typedLength(sxPos, unitFactor);
        o.SYPos = typedLength(syPos, unitFactor);
        o.UseSt = useVice;
    }
    plateBorder = engraveBorder ? 1 : 0;
    o.EngBor = engraveBorder;
    o.MachineBufferedMultiple = bufferedMultiple;
    o.VertCondensing = vertCondensing;
    o.UseAutoZ = useAutoZ;
    o.RotaryUnit = rotaryUnit ? 1 : 0;
    o.InsideRingMode = insideRing ? 1 : 0;
    o.RotaryRadius = typedLength(radius, unitFactor);
    return true;
}

} // namespace settings
