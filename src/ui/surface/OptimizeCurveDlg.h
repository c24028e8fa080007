#pragma once
// "Kontur optimieren": tolerance and auto-close for the contour optimisation
// of the first selected object; the rules live in import::OptimizeCurveLogic.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace import {
class OptimizeCurveLogic;
}

class TOptimizeCurveDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TOptimizeCurveDlg(import::OptimizeCurveLogic& logic, QWidget* parent = nullptr);

    QLabel* ToleranceLabel;
    QLineEdit* ToleranceEdit;
    QCheckBox* AutoCloseCheckBox;
    QPushButton* StartOptButton;
    QPushButton* CancelButton;

    void FormShow();
    void StartOptButtonClick();
    void ApplyLanguage();

  private:
    import::OptimizeCurveLogic& logic_;
};

namespace ui {
// The logic kept for the whole run: the check box keeps its state between shows.
import::OptimizeCurveLogic& optimizeCurveLogic();
} // namespace ui
