#pragma once
// The manual auto-job window "Automatische Jobverarbeitung": the standard job
// printed with typed lines, jobs named and filled by a barcode scanner, and
// the auto-job window's pages of printed jobs and settings; the rules live in
// AutoJobManualLogic.
#include <QDialog>

#include "production/autojobs/AutoJobArchivePages.h"
#include "production/autojobs/AutoJobManualLogic.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace labels {

class TAutoJobManualDlg : public QDialog {
  public:
    explicit TAutoJobManualDlg(QWidget* parent = nullptr);
    ~TAutoJobManualDlg() override;

    AutoJobManualLogic& logic() { return logic_; }
    // Sets every caption from the language texts; a live switch runs it again.
    void ApplyLanguageTexts();
    AutoJobArchivePages& pages() { return *pages_; }

    QTabWidget* ManualPageControl = nullptr;
    QPushButton* CloseButton = nullptr;
    // "Manuelle Texteingabe"
    QWidget* ManualTextEntrySheet = nullptr;
    QLabel* JobFileNameLabel = nullptr;
    QPushButton* GetJobFileNameButton = nullptr;
    QLineEdit* AssignedTLColEdit = nullptr;
    QLineEdit* ManualNoOfCopiesEdit = nullptr;
    QPlainTextEdit* TextMemo = nullptr;
    QPushButton* ManualTextPrintButton = nullptr;
    // "Scanner"
    QWidget* ScannerEntrySheet = nullptr;
    QLabel* ScanJobLabel = nullptr;
    QLabel* ScanContentLabel = nullptr;
    QLineEdit* ScanEdit = nullptr;
    QPushButton* StartScanButton = nullptr;
    QPushButton* StopScanButton = nullptr;
    QRadioButton* ManualJobDataButton = nullptr;
    QRadioButton* FirstScanJobDataButton = nullptr;
    QRadioButton* AutoMatchJobDataButton = nullptr;
    QCheckBox* ConvertDataToTLCheckBox = nullptr;

    void PrintManualText();
    void ChooseJobFile();
    void ResetManualEntry();
    void ResetScan();
    void StartScanButtonClick() { ResetScan(); }
    void StopScanButtonClick();
    // The scanner's Enter in ScanEdit.
    void ScanEntered();
    void CloseButtonClick();
    // Start mode 3: the scanner page with the standard job as the scanned job, shown, a fresh scan cycle.
    void showForScanning();

  protected:
    void showEvent(QShowEvent* event) override;
    // The function keys of the window; Enter belongs to the scan field, not to a default button.
    void keyPressEvent(QKeyEvent* event) override;
    // Escape and the window frame close as "Beenden" does.
    void reject() override;

  private:
    void FormShow();
    void copyOut();
    void copyIn();
    void showScanLabels();

    AutoJobManualLogic logic_;
    language::FormTextList texts_;
    AutoJobArchivePages* pages_ = nullptr;
};

// The window of the program, made at start; null until then.
extern TAutoJobManualDlg* AutoJobManualDlg;

} // namespace labels
