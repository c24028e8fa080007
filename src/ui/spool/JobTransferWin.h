#pragma once
// The job-transfer window ("Job-Transfer"): polls the text folder for the
// transfer file and runs each one found.
#include <QDialog>

#include "ui/spool/JobTransfer.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TCMDLineImportDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TCMDLineImportDialog(QWidget* parent = nullptr);

    void ApplyLanguageTexts();

    QPushButton* StartAutoImportButton;
    QPushButton* StopAutoImportButton;
    QLabel* JobLabel;
    QLabel* NoofLabelsLabel;
    QLabel* PlateSizeLabel;
    QPushButton* RepeatJobButton;
    QPushButton* CancelButton;
    QPlainTextEdit* StatusMemo;
    QTimer* AutoImportTimer;

    // "laserinfo.txt" in the text folder.
    static QString transferFileName();

    void StartAutoImportButtonClick();
    void StopAutoImportButtonClick();
    void AutoImportTimerTimer();
    ui::TransferResult ProcessJobTransferFile();
    void RepeatJobButtonClick();
    // "Beenden": polling off, the start button enabled, the window closed.
    void CancelButtonClick();
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showLog();
    ui::JobTransferRun run_;
    bool waitSaid_ = false; // the transfer file waits for the plate, said in the log
};
