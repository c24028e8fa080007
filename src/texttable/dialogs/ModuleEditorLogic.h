#pragma once
// The rules of the module editor: a working copy of the text table whose
// command rows (":#moduleprinting", ":#labelend") the user arranges, and the
// options of one module end as the editor's controls show them. The window
// copies the controls in before each step and shows the grid again afterwards.
#include <QString>
#include <optional>

#include "model/TextGrid.h"

namespace texttable {

// The options of a module end as the editor's controls hold them (texts as typed).
struct ModuleEndControls {
    QString copies = QStringLiteral("1");
    bool useMarker = false;
    bool runningNumber = true; // else the comment
    QString markerText;
    QString markerSize = QStringLiteral("10");
    QString markerX = QStringLiteral("10");
    QString markerY = QStringLiteral("10");
    bool cutLabel = false;
    bool pause = false;
};

// The text after ":#labelend;" that the controls give; none, with the field's
// text in badField, when a number field holds no whole number.
std::optional<QString> BuildModuleOptions(const ModuleEndControls& c, QString* badField = nullptr);

class ModuleEditorLogic {
  public:
    TextGrid grid; // the working copy (ModuleTextList)
    ModuleEndControls options;
    bool useVariableWidth = false;
    QString varSizeColumn = QStringLiteral("1");

    void CopyTableIn(const TextGrid& table);
    void CopyTableOut(TextGrid& table) const;

    // Before the editor shows: module rows are made when cell (1,1) is no
    // module start, and the length option is read into the controls.
    void Prepare();
    // "Übernehmen": cell (1,1) takes the length option. False, with the
    // column's text in badField and nothing changed, when the length column
    // is no whole number above 0.
    bool Apply(QString* badField = nullptr);

    // Column 0: the module number of each row, empty on module ends.
    void Number();

    void InsertRow(int32_t row);
    // False when refused (too few rows, or a command row without force).
    bool DeleteRow(int32_t row, bool force);
    void InsertTextRow(int32_t row);
    void DeleteTextRow(int32_t row);
    void InsertTextColumn(int32_t column);
    void DeleteTextColumn(int32_t column);
    // The grid's keys: Enter on the last row and Arrow down on the last row
    // append a row, Arrow right on the last column appends a column.
    void AppendRow();
    void AppendColumn();

    // The module operations build the options from the controls first; false,
    // with the field's text in badField and nothing changed, when a number
    // field holds no whole number.
    bool InsertModule(int32_t row, QString* badField = nullptr);
    bool ChangeModule(int32_t row, QString* badField = nullptr);
    void DeleteModule(int32_t row);
    // A click in row: the controls show the options of the module end at or below it.
    void LoadModuleOptions(int32_t row);

    static bool isCommand(const QString& cell) { return cell.contains(u":#"); }

  private:
    bool isCommandRow(int32_t row) const { return isCommand(grid.cell(1, row)); }
    int32_t labelEndCount() const;
};

} // namespace texttable
