/*
 * Turns the editor options into dialog fields and back. The caller first sets the job's unit,
 * plate size and snap grid, then show derives the texts from them. On OK the numbers are checked
 * before the first option is written, and lengths the user left as shown keep their exact stored
 * value. Delimiters are split into a choice and a free text for the dialog and joined again for
 * storing.
 */
#include "settings/dialogs/EditOptLogic.h"

#include "model/NumericChecks.h"
#include "settings/dialogs/DialogNumbers.h"
#include "settings/ProgramOption.h"

namespace settings {

// One table of member pointers serves loading and storing. The index must lie in 0 to 11 and is
// not checked; the order also has to match the dialog's check boxes and their texts.
bool TProgramOption::*editorSwitch(int index) {
    static constexpr bool TProgramOption::*kSwitches[kEditorSwitchCount] = {
        &TProgramOption::ShowPrinterSettings,
        &TProgramOption::UseBackgroundPrint,
        &TProgramOption::ShowMaterialLayoutSetup,
        &TProgramOption::AdjustMaterialSizeToPlateSize,
        &TProgramOption::ResetPrintCounterOnDelete,
        &TProgramOption::ResetPrintCounterOnPrint,
        &TProgramOption::ResetPrintCounterOnDateChange,
        &TProgramOption::ResetNoOfCopies,
        &TProgramOption::UseCurrentDir,
        &TProgramOption::RemoveQuote,
        &TProgramOption::SaveJobOnPrinting,
        &TProgramOption::SaveBackup,
    };
    return kSwitches[index];
}

int EditOptLogic::delimiterChoice(const QString& stored, QString& editText) {
    if (stored.startsWith(u'\t')) {
        editText.clear();
        // A tab followed by something other than a second tab still counts as the single tab.
        return stored.size() > 1 && stored[1] == u'\t' ? DelimiterTwoTabs : DelimiterTab;
    }
    // A line feed cannot be seen or typed in the one-line edit.
    if (stored == u'\n') {
        editText.clear();
        return DelimiterLineFeed;
    }
    editText = stored;
    return DelimiterOwn;
}

// Reverses delimiterChoice. The edit's text matters for the free choice alone, and it may be
// empty.
QString EditOptLogic::delimiterValue(int choice, const QString& editText) {
    switch (choice) {
    case DelimiterTab:
        return QStringLiteral("\t");
    case DelimiterTwoTabs:
        return QStringLiteral("\t\t");
    case DelimiterLineFeed:
        return QStringLiteral("\n");
    default:
        return editText;
    }
}

void EditOptLogic::show(const TProgramOption& o) {
    // The grid steps come from snapX and snapY, not from the options: 500 at factor 100 is shown
    // as 5 with the job's number format.
    gridX = shownLength(snapX, unitFactor, unitFormat);
    gridY = shownLength(snapY, unitFactor, unitFormat);
    useGrid = snapOn;
    showGrid = o.ShowGrid;
    gridPointSize = o.GridPointSize;
    rulerOrigin = o.RulerOrign;
    usePlateMargin = o.UsePlateMargin;
    smallStepX = shownLength(o.SStepX, unitFactor, unitFormat);
    smallStepY = shownLength(o.SStepY, unitFactor, unitFormat);
    largeStepX = shownLength(o.LStepX, unitFactor, unitFormat);
    largeStepY = shownLength(o.LStepY, unitFactor, unitFormat);
    lineBreakChoice = delimiterChoice(o.DivString, lineBreakText);
    objectChangeChoice = delimiterChoice(o.VarTextDiv, objectChangeText);
    for (int i = 0; i < kEditorSwitchCount; ++i)
        switches[size_t(i)] = o.*editorSwitch(i);
}

// Limits are converted to the typed unit: at factor 1000 and a plate width of 10000, values from
// 0.1 to 10 pass.
bool EditOptLogic::gridXExit(model::NumberEdit& edit) const {
    return CheckEditRange(edit, QStringLiteral("0.0"), snapX / unitFactor, 100 / unitFactor,
                          plateWidth / unitFactor);
}

bool EditOptLogic::gridYExit(model::NumberEdit& edit) const {
    return CheckEditRange(edit, QStringLiteral("0.0"), snapY / unitFactor, 100 / unitFactor,
                          plateHeight / unitFactor);
}

int32_t EditOptLogic::confirmedLength(const QString& text, int32_t stored) const {
    // At factor 2540 a stored 500 is 0.19685 and appears as 0.20 with two decimals. Converting
    // that text back would give 508, so an unchanged text returns 500.
    return text == shownLength(stored, unitFactor, unitFormat) ? stored : typedLength(text, unitFactor);
}

bool EditOptLogic::ok(TProgramOption& o) {
    model::PlainNumberEdit x(gridX), y(gridY);
    const bool gridValid = gridXExit(x) && gridYExit(y);
    gridX = x.text();
    gridY = y.text();
    // From here on typedLength may rely on parsable texts; it would silently turn others into 0.
    if (!gridValid || !allNumbers({&smallStepX, &smallStepY, &largeStepX, &largeStepY})) return false;
    o.GridXSize = confirmedLength(gridX, snapX);
    o.GridYSize = confirmedLength(gridY, snapY);
    o.UseGrid = useGrid;
    o.ShowGrid = showGrid;
    o.UsePlateMargin = usePlateMargin;
    // The old step is read for the comparison before the assignment replaces it.
    o.SStepX = confirmedLength(smallStepX, o.SStepX);
    o.SStepY = confirmedLength(smallStepY, o.SStepY);
    o.LStepX = confirmedLength(largeStepX, o.LStepX);
    o.LStepY = confirmedLength(largeStepY, o.LStepY);
    // The text fields now hold the stored delimiters themselves, for example a tab character,
    // until show splits them again.
    lineBreakText = delimiterValue(lineBreakChoice, lineBreakText);
    objectChangeText = delimiterValue(objectChangeChoice, objectChangeText);
    o.DivString = lineBreakText;
    o.VarTextDiv = objectChangeText;
    for (int i = 0; i < kEditorSwitchCount; ++i)
        o.*editorSwitch(i) = switches[size_t(i)];
    o.GridPointSize = uint8_t(gridPointSize);
    o.RulerOrign = uint8_t(rulerOrigin);
    return true;
}

} // namespace settings
