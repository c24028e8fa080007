/*
 * Declares a dialog that loads its two check boxes from the program options whenever it is shown
 * and stores them only through the OK handler.
 */
#pragma once
// "Spezielle Druckereinstellungen": two program switches for label printers.
#include <QDialog>

class QCheckBox;
class QPushButton;

class TSpecPrinterConfigDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TSpecPrinterConfigDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();
    void FormShow();
    void OKButtonClick();
    void CancelButtonClick();

    QCheckBox* SendPaperSizeCheckBox;
    QCheckBox* CABSpecCheckBox;
    QPushButton* OKButton;
    QPushButton* CancelButton;

  protected:
    void showEvent(QShowEvent* event) override;
};
