#pragma once
// The module editor ("Moduldruck Editor"): a working copy of the text table
// with its module structure drawn in, and the buttons that insert, change and
// delete modules. The rules live in ModuleEditorLogic.
#include <QDialog>

#include "language/FormTexts.h"
#include "texttable/dialogs/ModuleEditorLogic.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace texttable {
class ModuleGridModel;
}

class TModuleEditorDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TModuleEditorDlg(QWidget* parent = nullptr);
    ~TModuleEditorDlg() override;
    void ApplyLanguageTexts();

    QTableView* ModuleTextList;
    QPushButton* InsertTextRowButton;
    QPushButton* DeleteTextRowButton;
    QPushButton* InsertTextColButton;
    QPushButton* DeleteTextColButton;
    QPushButton* InsertModuleEndButton;
    QPushButton* DeleteModuleButton;
    QPushButton* ChangeModuleSettingsButton;
    QLineEdit* NoOfModuleCopiesEdit;
    QCheckBox* UseMarkerCheckBox;
    QRadioButton* ModuleNoCountRadioButton;
    QRadioButton* MarkerTextRadioButton;
    QLineEdit* MarkerTextEdit;
    QLineEdit* MarkerTextSizeEdit;
    QLineEdit* MarkerXPosEdit;
    QLineEdit* MarkerYPosEdit;
    QCheckBox* CutLabelCheckBox;
    QCheckBox* PauseCheckBox;
    QCheckBox* UseVariableWidthCheck;
    QLineEdit* VarSizeColEdit;
    QPushButton* OkButton;
    QPushButton* CancelButton;

    void CopyTableIn(const texttable::TextGrid& grid);
    // Prepares the structure and shows the editor modally; true on "Übernehmen".
    bool EditModules();
    void CopyTableOut(texttable::TextGrid& grid) const;

    texttable::ModuleEditorLogic& Logic() { return logic_; }
    // The grid's current cell as text-table column and row.
    int currentColumn() const;
    int currentRow() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void pullOptions();
    void pushOptions();
    // Stores a cell still open for typing before a command changes the rows.
    void commitEdit();
    void gridChanged(int row, int column);
    void moduleAction(bool (texttable::ModuleEditorLogic::*action)(int32_t, QString*));
    void okClicked();

    texttable::ModuleEditorLogic logic_;
    texttable::ModuleGridModel* model_;
    language::FormTextList texts_;
};

namespace texttable {
// The main window's "&Moduldruck": edits the main text table's modules; true
// when the result was written back.
bool editTextTableModules(QWidget* parent);
} // namespace texttable
