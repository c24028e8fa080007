#pragma once
// The system-variable editor ("Systemvariabale erstellen"): builds the token
// text of a system variable from lists and fields. The rules live in
// SysVarConfigLogic; this is the form around them.
#include <QDialog>
#include <QStringList>

#include "language/FormTexts.h"
#include "texttable/dialogs/SysVarConfigLogic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class TSysVarConfigDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TSysVarConfigDlg(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();

    texttable::SysVarConfigLogic& logic() { return logic_; }

    // Runs the editor on text: mode 0 for a variable text (counter options
    // shown), 1 for a text-table cell (copies shown, copies and row count
    // added). The built variable on OK, text unchanged on Cancel.
    QString Execute(const QString& text, int mode);
    // The steps of Execute before the dialog is shown (tests call them alone).
    void prepare(const QString& text, int mode);
    // The variable of the last use (the entry text after Cancel).
    const QString& variable() const { return result_; }

    void AddToSystemVarButtonClick();
    void OkButtonClick();
    void CancelButtonClick();

    QTableWidget* SystemVarGrid;
    QLabel* PreviewStrLabel;
    QListWidget* SystemVarListBox;
    QListWidget* TypesListBox;
    QListWidget* FormatListBox;
    QWidget* CounterPanel;
    QLineEdit* StartValueEdit;
    QLineEdit* EndValueEdit;
    QLineEdit* StepSizeEdit;
    QCheckBox* CountCopiesCheckBox;
    QCheckBox* UseNoCounterLimitCheckBox;
    QCheckBox* UseTotalPrintedCheckBox;
    QWidget* CombinedCounterPanel;
    QLineEdit* PraefixEdit;
    QLineEdit* SuffixEdit;
    QWidget* FormatedCounterPanel;
    QLineEdit* DigitsEdit;
    QWidget* TextPanel;
    QLineEdit* TextEdit;
    QWidget* TLColumnPanel;
    QLineEdit* TlColNoEdit;
    QLineEdit* FixedRowEdit;
    QCheckBox* UseFixedRowNoCheckBox;
    QWidget* AlphaNummericPanel;
    QLineEdit* ANStartValEdit;
    QLineEdit* ANNoOFDigitsEdit;
    QLineEdit* ANNoOfValEdit;
    QWidget* DayCounterTimePanel;
    QLineEdit* CounterNoEdit;
    QComboBox* HourComboBox;
    QComboBox* MinComboBox;
    QComboBox* DayComboBox;
    QComboBox* MonthComboBox;
    QComboBox* YearComboBox;
    QComboBox* DayOfWeekComboBox;
    QLineEdit* ResetValEdit;
    QLineEdit* ConStartValueEdit;
    QLineEdit* ConStepSizeEdit;
    QWidget* GlobalCounterPanel;
    QListWidget* GlobalCounterListBox;
    QWidget* VarPanel;
    QListWidget* VarNameListBox;
    QWidget* DatePanel;
    QCheckBox* DayIncCheck;
    QLineEdit* DayIncEdit;
    QLabel* NoOfCopiesLabel;
    QLineEdit* NoOfCopiesEdit;
    QCheckBox* SortPrintOutputCheck;
    QLineEdit* SeparatorEdit;
    QPushButton* AddToSystemVarButton;
    QPushButton* DeleteColButton;
    QPushButton* InsertColButton;
    QPushButton* AddSepButton;
    QPushButton* DeleteSepButton;
    QPushButton* DeleteAllButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;

  public Q_SLOTS:
    void reject() override;

  private:
    language::FormTextList texts_;
    // Controls to fields and back; pushing does not count as a change.
    void pull();
    void push();
    void showPanels();
    void fillKinds();
    void fillFormats();
    void refreshGrid();
    void changed();
    void runOnRow(void (texttable::SysVarConfigLogic::*command)());

    texttable::SysVarConfigLogic logic_;
    QString result_;
    QString previewCaption_ = QStringLiteral("Ausgabe:"); // in front of the preview
    int pushing_ = 0;
};

// The program's one system-variable editor, made on first use.
TSysVarConfigDlg& SysVarConfigDlg();
