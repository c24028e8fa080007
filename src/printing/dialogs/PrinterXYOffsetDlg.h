#pragma once
// "Druckbereich verschieben": shifts the printed area by up to 5 mm each way.
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class TPrinterXYOffsetDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TPrinterXYOffsetDlg(QWidget* parent = nullptr);

    // The shifts in 1/100 mm; the caller fills them before and reads them after Execute.
    int32_t XOffset = 0;
    int32_t YOffset = 0;
    // Shows the window modally; true when it closed with OK.
    bool Execute();
    void ApplyLanguageTexts();

    QSlider* XTrackBar;
    QSlider* YTrackBar;
    QLineEdit* XEdit;
    QLineEdit* YEdit;
    QWidget* PrevPaintBox;
    QPushButton* ResetButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    void XEditExit();
    void YEditExit();
    void ResetButtonClick();

  private:
    void showPositions();
    QLabel* label1_;
    QLabel* label2_;
};

// The main window's command: edits the job's printer offsets; true when stored.
bool EditJobPrinterOffsets(QWidget* parent);
