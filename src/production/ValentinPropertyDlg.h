#pragma once
// "Druckereinstellungen" of the KT label printer: the job's label-printer
// record (contrast, speed, offsets, alignment, label type) and the printer
// functions test page, feed and label measuring.
#include <QDialog>

#include "language/FormTexts.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace labels {

class TValentinPropertyDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TValentinPropertyDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QTabWidget* PageControl1;
    QLineEdit* ContrastEdit;
    QLineEdit* SpeedEdit;
    QLineEdit* XOffSetEdit;
    QLineEdit* YOffsetEdit;
    QComboBox* LabelAlignComboBox;
    QComboBox* LabelTypeComboBox;
    QPushButton* PrintTestLabelButton;
    QPushButton* FeedButton;
    QPushButton* LabelMeasureButton;
    QPushButton* OkayButton;
    QPushButton* CancelButton;

    // Fills the fields from the current job.
    void FormShow();
    void OkayButtonClick();

  private:
    bool shownBefore_ = false;
    language::FormTextList texts_;
};

// Modal for the current job; true after OK stored the record.
bool showValentinProperties(QWidget* parent);

} // namespace labels
