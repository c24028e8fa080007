#pragma once
// "CAB Extras": the border correction used for cab printers.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TCABExtras : public QDialog {
    Q_OBJECT
  public:
    explicit TCABExtras(QWidget* parent = nullptr);
    void ApplyLanguageTexts();
    void FormShow();
    void OkButtonClick();

    QCheckBox* USECABBorderCorrCheck;
    QLineEdit* CABBorderXCorrEdit;
    QPushButton* OkButton;

  protected:
    void showEvent(QShowEvent* event) override;
};
