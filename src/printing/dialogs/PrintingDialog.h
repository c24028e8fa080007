#pragma once
// "Drucken": the proof print of the job's plate, one label per page at its
// true size, on a printer chosen here; the selection before the dialog comes
// back when it closes.
#include <QDialog>
#include <functional>

#include "printing/dialogs/PrintingDialogLogic.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class TGroupLabel;

class TPrintingDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TPrintingDialog(QWidget* parent = nullptr);

    QLabel* PrinterNameLabel;
    QPushButton* SetupButton;
    QCheckBox* RotateCheckBox;
    QCheckBox* MaxCheckBox;
    QLineEdit* PrintSizeEdit;
    QLineEdit* CopyEdit;
    QCheckBox* CenterCheckBox;
    QCheckBox* PrintMatrixCheckBox;
    QCheckBox* PrintMatrixLayoutCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void ApplyLanguageTexts();
    // Shows the dialog modally.
    void Execute();
    void FormShow();
    void SetupButtonClick();
    void MaxCheckBoxClick();
    void OKButtonClick();
    void CancelButtonClick();

    printing::PrintingDialogLogic& logic() { return logic_; }
    // The system's print dialog on the selected printer; tests replace it.
    static std::function<bool(QPrinter&, QWidget*)>& printDialog();

  protected:
    void reject() override;

  private:
    printing::PrintingDialogLogic logic_;
    QLabel* label1_;
    QLabel* label2_;
    QLabel* label3_;
    QLabel* label4_;
    TGroupLabel* group1_;
    TGroupLabel* group2_;
};

namespace printing {
// The main window's "Schild" command: the proof-print dialog, modal.
void showPrintingDialog(QWidget* parent);
} // namespace printing
