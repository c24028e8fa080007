#pragma once
// The rules of the column-assignment dialog: which columns a variable text
// prints and how their values are joined. In selection mode the dialog reads
// the selected variable texts on show and writes them on OK; in detached mode
// it edits only its own fields. The window copies the controls in and out.
#include <QString>
#include <cstdint>

class TMarkObj;
class TQVJob;

namespace texttable {

class SelectLayoutOrderLogic {
  public:
    // Fields.
    uint8_t SelectionMode = 1;
    uint8_t UseLineBreak = 0;
    uint8_t UseSeparator = 0;
    QString LineBreakString;
    QString SeparatorString;
    QString ColumnList;

    // Controls: the column list, the joining choice (0 line break,
    // 1 separator, 2 nothing) and the two combo boxes (0 custom, 1 TAB,
    // 2 TAB TAB) with their custom edits.
    QString useColsText;
    int separatorChoice = 2;
    int lineBreakCombo = 0;
    QString lineBreakEdit;
    int separatorCombo = 0;
    QString separatorEdit;

    // Fills the controls; in selection mode the fields first come from the
    // last selected variable text. divString is the option DIVSTRING.
    void show(const TMarkObj* selection, const QString& divString);
    // Reads the controls into the fields; in selection mode every selected
    // variable text of job takes them.
    void ok(TQVJob* job);

    // The custom edits are enabled only while their combo shows "custom".
    bool lineBreakEditEnabled() const { return lineBreakCombo == 0; }
    bool separatorEditEnabled() const { return separatorCombo == 0; }
};

} // namespace texttable
