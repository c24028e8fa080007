#pragma once
// "Passwortschutz": locks the current job with a new password or unlocks it
// with the stored one. The fields are masked and their text is never logged.
#include <QDialog>

class QLabel;
class QLineEdit;
class QGroupBox;
class QPushButton;

class TSignPasswordDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TSignPasswordDialog(QWidget* parent = nullptr);

    QGroupBox* UnlockGroup;
    QLabel* DeActivatePasswordLabel;
    QLineEdit* DeActivatePasswordEdit;
    QGroupBox* LockGroup;
    QLabel* ActivatePasswordLabel;
    QLineEdit* ActivatePasswordEdit;
    QLabel* ConfirmPasswordLabel;
    QLineEdit* ConfirmPasswordEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void FormShow();
    void OKButtonClick();
    void CancelButtonClick();
    void ApplyLanguageTexts();

  protected:
    void showEvent(QShowEvent* event) override;
};
