#pragma once
// The scale wizard: kind, size and values, ticks, labels on four pages; the
// last page's button makes the scale. The settings of the last made scale
// come back at the next showing.
#include <QDialog>
#include <array>

#include "language/FormTexts.h"
#include "ui/wizards/ScaleWizardLogic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

class TScalWizWin : public QDialog {
    Q_OBJECT
  public:
    explicit TScalWizWin(QWidget* parent = nullptr);
    // The form's texts in the current language.
    void ApplyLanguageTexts();

    void FormShow();
    void NextButtonClick();
    void PreviousButtonClick();
    // "Fertigstellen" makes the scale and closes; otherwise the wizard closes.
    void CancelButtonClick();
    // Reads the controls; false, with a message and nothing made, when a field is unusable.
    bool CreateScaleFromControls();
    const ui::ScaleParams& params() const { return params_; }

    QStackedWidget* Pages;
    std::array<QRadioButton*, 3> KindButtons{};
    QLineEdit* WidthEdit;
    QLineEdit* HeightEdit;
    QLineEdit* RadiusEdit;
    QLineEdit* StartAngleEdit;
    QLineEdit* EndAngleEdit;
    QLineEdit* StartValueEdit;
    QLineEdit* EndValueEdit;
    QLineEdit* StepEdit;
    std::array<QToolButton*, 4> LineButtons{}; // top, middle, bottom, none
    QCheckBox* UseLLines;
    QCheckBox* UseMLines;
    QCheckBox* UseSLines;
    QLineEdit* LLinePosEdit;
    QLineEdit* MLinePosEdit;
    QLineEdit* LargeLineEdit;
    QLineEdit* MiddleLineEdit;
    QLineEdit* SmallLineEdit;
    QLineEdit* TextStepEdit;
    QToolButton* TruetypeSpeedButton;
    QToolButton* EngraveSpeedButton;
    QComboBox* FontComboBox;
    QLineEdit* CharHeightEdit;
    QPushButton* PreviousButton;
    QPushButton* NextButton;
    QPushButton* CancelButton;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    language::FormTextList texts_;
    void fillFontList(const QString& select);
    void showSizePage();
    ui::ScaleParams params_;
    QStackedWidget* sizePages_;
    QButtonGroup* lineGroup_;
    std::vector<QLabel*> unitLabels_;
};
