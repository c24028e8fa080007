/*
 * Translates between the stored assignment of a variable text and the values of the dialog's
 * controls. show goes from the selection through the fields to the controls, and ok goes the other
 * way and writes the result into the job's objects. The fields keep their values between the two
 * calls and from one use to the next, so they also serve as the preset when the selection delivers
 * nothing.
 */
#include "texttable/dialogs/SelectLayoutOrderLogic.h"

#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "texttable/ColumnAssignment.h"

namespace texttable {

namespace {

// Stored strings of an object are short strings.
constexpr qsizetype kMaxStored = 255;

const QString kTab = QStringLiteral("\t");
const QString kTwoTabs = QStringLiteral("\t\t");

// The combo entry that shows text, with text in the custom edit for entry 0.
void presetCombo(const QString& text, int& combo, QString& edit) {
    // For the two tab entries edit is left alone, so a custom text from earlier is still there
    // when the user switches back to entry 0.
    if (text == kTab) {
        combo = 1;
    } else if (text == kTwoTabs) {
        combo = 2;
    } else {
        combo = 0;
        edit = text;
    }
}

QString comboText(int combo, const QString& edit) {
    // Reverses presetCombo: a stored double tab shows as entry 2 and comes back as a double tab.
    if (combo == 1) return kTab;
    if (combo == 2) return kTwoTabs;
    return edit;
}

} // namespace

void SelectLayoutOrderLogic::show(const TMarkObj* selection, const QString& divString) {
    if (SelectionMode == 1 && selection) {
        QString list, lineBreak, separator;
        uint8_t useLineBreak = 0, useSeparator = 0;
        // Without a variable text in the selection the fields stay as the last use left them.
        if (selection->GetVariableTextSource(list, useLineBreak, lineBreak, useSeparator, separator)) {
            ColumnList = list;
            UseLineBreak = useLineBreak;
            LineBreakString = lineBreak;
            UseSeparator = useSeparator;
            SeparatorString = separator;
        }
    }
    useColsText = ColumnList;
    // With both flags set, both combos are preset, but the separator is handled last and becomes
    // the choice. With neither, the choice is 2.
    if (UseLineBreak || UseSeparator) {
        if (UseLineBreak) {
            separatorChoice = 0;
            presetCombo(LineBreakString, lineBreakCombo, lineBreakEdit);
        }
        if (UseSeparator) {
            separatorChoice = 1;
            // Shown as stored, so that OK without a change keeps the separator.
            presetCombo(SeparatorString, separatorCombo, separatorEdit);
        }
    } else {
        separatorChoice = 2;
        presetCombo(divString, lineBreakCombo, lineBreakEdit);
    }
}

void SelectLayoutOrderLogic::ok(TQVJob* job) {
    // A column text that fails the check is replaced by the keyword for no columns, so the
    // rejected text reaches neither the field nor the objects.
    ColumnList = IsValidColumnAssignment(useColsText, 1) ? useColsText : noColumnsKeyword();
    if (separatorChoice == 0) {
        UseLineBreak = 1;
        LineBreakString = comboText(lineBreakCombo, lineBreakEdit);
    } else {
        // Flag and string are cleared together, here and for the separator below. After OK at most
        // one kind of joining is on, and choice 2 turns both off.
        UseLineBreak = 0;
        LineBreakString.clear();
    }
    if (separatorChoice == 1) {
        UseSeparator = 1;
        SeparatorString = comboText(separatorCombo, separatorEdit);
    } else {
        UseSeparator = 0;
        SeparatorString.clear();
    }
    if (SelectionMode != 1 || !job) return;
    for (int i = 1; i < job->Count(); ++i) {
        TQVObject& o = *job->Items(i);
        if (o.Kind != qokTextBlock || !o.Selected || !(o.FlagSet & VariableTextFlag)) continue;
        // Only the object's copy is shortened: a column list of 300 characters is stored with its
        // first 255, while ColumnList keeps them all.
        o.Part.edit().FieldText = ColumnList.left(kMaxStored);
        o.Part.edit().UseLineBreak = UseLineBreak;
        o.Part.edit().LineBreakString = LineBreakString.left(kMaxStored);
        o.Part.edit().UseSeparator = UseSeparator;
        o.Part.edit().SeparatorString = SeparatorString.left(kMaxStored);
    }
}

} // namespace texttable
