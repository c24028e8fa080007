#pragma once
// The auto-job window "Automatische Jobverarbeitung" and the options window
// "Auto-Job Einstellungen"; the rules live in AutoJobWindowLogic and
// AutoJobPropLogic.
#include <QDialog>

#include "production/autojobs/AutoJobArchivePages.h"
#include "production/autojobs/AutoJobPropLogic.h"
#include "production/autojobs/AutoJobWindowLogic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace labels {

class TAutoJobProcessDlg : public QDialog {
  public:
    explicit TAutoJobProcessDlg(QWidget* parent = nullptr, std::unique_ptr<AutoJobStepTimer> timer = nullptr);
    ~TAutoJobProcessDlg() override;

    AutoJobWindowLogic& logic() { return *logic_; }
    // Sets every caption from the language texts; a live switch runs it again.
    void ApplyLanguageTexts();

    QTabWidget* PageControl1 = nullptr;
    QPushButton* CloseButton = nullptr;
    // "Automatische Verarbeitung"
    QLabel* Statuslabel = nullptr;
    QPlainTextEdit* StatusMemo = nullptr;
    QPushButton* ProcessStartStopButton = nullptr;
    QLabel* PreviewImage = nullptr;
    // "Gespeicherte Schilder"
    QListWidget* FileListBox = nullptr;
    QPushButton* OpenInVanorButton = nullptr;
    QPushButton* UpdateFileListBoxButton = nullptr;
    QPushButton* OpenExplorerButton = nullptr;
    // "Einstellungen"
    QLabel* JobDirLabel = nullptr;
    QLabel* OutputJobDirLabel = nullptr;
    QCheckBox* CreateProctolfilesCheckBox = nullptr;
    QCheckBox* SaveJobFileCheckBox = nullptr;
    // "Datenquelle"
    QLabel* AutoJobDirLabel = nullptr;
    QRadioButton* File_Source_RadioButton = nullptr;
    QRadioButton* ComPort_Source_RadioButton = nullptr;
    QComboBox* PortComboBox = nullptr;
    QComboBox* BaudRateComboBox = nullptr;
    QComboBox* DatabitsComboBox = nullptr;
    QComboBox* ParityComboBox = nullptr;
    QComboBox* HandShakeComboBox = nullptr;
    QComboBox* StopBitsComboBox = nullptr;
    QPlainTextEdit* SerialStatusMemo = nullptr;

    void ProcessStartStopButtonClick();
    void CloseButtonClick();
    void OpenInVanorButtonClick();
    void UpdateFileListBoxButtonClick();
    void OpenExplorerButtonClick();
    // Writes the six lists into the serial record of the options.
    void StoreSerialSettings();

    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormShow();
    void showStatusLabel();
    void showStatusLines();
    void showPreview();

    AutoJobWindowLogic* logic_ = nullptr;
    language::FormTextList texts_;
    AutoJobArchivePages* pages_ = nullptr;
    bool filling_ = false;
};

class TAutoJobPropDlg : public QDialog {
  public:
    explicit TAutoJobPropDlg(QWidget* parent = nullptr);
    ~TAutoJobPropDlg() override;

    // Fills the window from the options and shows it modally.
    void Execute();
    AutoJobPropLogic& logic() { return logic_; }
    void ApplyLanguageTexts();

    QCheckBox* AutoStartCheck = nullptr;
    QRadioButton* AutoJobModeButton = nullptr;
    QRadioButton* ManualTextEntryButton = nullptr;
    QRadioButton* ManualTextScanEntryButton = nullptr;
    QLineEdit* StandardJobName = nullptr;
    QPushButton* GetStandardJobFileNameButton = nullptr;
    QCheckBox* SaveProtocolFileCheckbox = nullptr;
    QCheckBox* SaveJobCheckbox = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* SaveOptionsButton = nullptr;

    void copyIn();
    void copyOut();
    void OKButtonClick();
    void SaveOptionsButtonClick();
    void GetStandardJobFileNameButtonClick();

  private:
    AutoJobPropLogic logic_;
    language::FormTextList texts_;
};

// The two windows of the program, made at start; null until then.
extern TAutoJobProcessDlg* AutoJobProcessDlg;
extern TAutoJobPropDlg* AutoJobPropDlg;

} // namespace labels
