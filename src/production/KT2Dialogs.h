#pragma once
// The KT label printer's test window and its settings form. The test window
// sends single commands through the converter; the settings form has no
// behaviour of its own and stores nothing.
#include <QDialog>

#include "language/FormTexts.h"

class QLineEdit;
class QPushButton;

namespace labels {

class TKT2TestDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TKT2TestDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QPushButton* OkButton;
    QPushButton* PrintTestDefaultPageButton;
    QPushButton* CutLabelButton;
    QPushButton* FormFeedButton;
    QPushButton* SingleFeedCutButton;
    QPushButton* MultipleFeedCutButton;
    QPushButton* MeasureLabelButton;
    QPushButton* WarmStartButton;

  private:
    language::FormTextList texts_;
};

class TKT2ConfigDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TKT2ConfigDlg(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    QLineEdit* KTPowerEdit;
    QLineEdit* KTSpeedEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;

  private:
    language::FormTextList texts_;
};

// The test window, modal.
void showKT2TestDialog(QWidget* parent);
// The settings form, shown without waiting; one window for the run.
TKT2ConfigDlg* showKT2ConfigDialog(QWidget* parent);

} // namespace labels
