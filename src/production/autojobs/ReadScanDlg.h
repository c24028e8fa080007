#pragma once
// The scan window "Scannerwert einlesen": every value the scanner ends with
// Enter becomes the last row of the main text table, split at the scan separator.
#include <QDialog>
#include <functional>

#include "language/FormTexts.h"

class QLineEdit;
class QPushButton;

namespace labels {

class TReadScanDlg : public QDialog {
  public:
    explicit TReadScanDlg(QWidget* parent = nullptr);
    ~TReadScanDlg() override;

    // Shows the window modally with an empty scan field; true when closed with OK (it has no OK).
    bool Execute();
    // The scanner's Enter.
    void ScanEditEntered();
    // Sets every caption from the language texts; a live switch runs it again.
    void ApplyLanguageTexts();

    // After each row the scan added (the table view follows).
    std::function<void()> rowAdded;

    QLineEdit* ScanEdit = nullptr;
    QPushButton* CancelButton = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    // Enter belongs to the scan field, not to a default button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    language::FormTextList texts_;
};

// The window of the program, made at start; null until then.
extern TReadScanDlg* ReadScanDlg;

} // namespace labels
