#pragma once
// The auto-job editor "Job - Editor" with its fixed German texts; the rules
// live in JobEditorLogic.
#include <QDialog>

#include "production/autojobs/JobEditorLogic.h"
#include "language/FormTexts.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TConvertTextDialog;

namespace texttable {
class TextGrid;
}

namespace labels {

class JobListModel;
class LabelGridModel;
class LabelGridView;

class TJobEditorDlg : public QDialog {
  public:
    explicit TJobEditorDlg(QWidget* parent = nullptr);
    ~TJobEditorDlg() override;

    // Shows the window modally; its entries are gone when it closes.
    void Execute();
    // Fresh entries and controls, as at every opening.
    void FormShow();
    JobEditorLogic& logic() { return logic_; }
    // Sets every caption from the language texts; a live switch runs it again.
    void ApplyLanguageTexts();

    QTableView* JobList = nullptr;
    QTableView* LabelTextGrid = nullptr;
    QToolButton* InsertTextRowButton = nullptr;
    QToolButton* DeleteTextRowButton = nullptr;
    QToolButton* InsertTextColButton = nullptr;
    QToolButton* DeleteTextColButton = nullptr;
    QToolButton* DeleteAllJobsButton = nullptr;
    QToolButton* DeleteAllTextButton = nullptr;
    QToolButton* LoadTextButton = nullptr;
    QComboBox* LFDelimiterComboBox = nullptr;
    QLineEdit* SeparatorEdit = nullptr;
    QLineEdit* MColOrderEdit = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* OpenJobButton = nullptr;
    QPushButton* SaveJobButton = nullptr;
    QPushButton* NewLabelButton = nullptr;
    QPushButton* DeleteLabelButton = nullptr;
    QPushButton* AutoJobButton = nullptr;
    QPushButton* Button1 = nullptr; // "AutoJob Drucken"

    void LoadTextButtonClick();
    void AutoJobButtonClick();
    // Copies the logic into the controls.
    void refresh();

  private:
    // Stores a cell still open for typing before a command changes the rows.
    void commitEdits();
    void jobListRowChanged(int row);
    void importDone();
    void restoreImportTarget();

    JobEditorLogic logic_;
    language::FormTextList texts_;
    JobListModel* jobModel_ = nullptr;
    LabelGridModel* gridModel_ = nullptr;
    TConvertTextDialog* import_ = nullptr;
    texttable::TextGrid* previousImportTarget_ = nullptr;
    bool importTargetTaken_ = false;
    bool filling_ = false;
};

// The program's editor, made at start; null until then.
extern TJobEditorDlg* JobEditorDlg;

} // namespace labels
