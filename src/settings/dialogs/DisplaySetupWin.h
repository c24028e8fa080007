/*
 * Declares a dialog that edits a private copy of the display options and hands it over on OK.
 * Controls and copy are kept in step by pull and push, and two replaceable callbacks connect the
 * dialog to its surroundings.
 */
#pragma once
// The display options ("Anzeige"): unit system, resolution, drawing modes,
// colours and the roll-up behaviour.
#include <QColor>
#include <QDialog>
#include <array>
#include <functional>

#include "settings/dialogs/DisplaySetupLogic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TDisplaySetupWin : public QDialog {
    Q_OBJECT
  public:
    explicit TDisplaySetupWin(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // After the options were stored: the main window's refresh.
    std::function<void()> afterOk;

    settings::DisplaySetupLogic& logic() { return logic_; }
    // Takes 1, 2 or 3 as stored in the options; the value is not checked, and any other would
    // index outside the array.
    QRadioButton* unitButton(int unitSystem) const { return unitButtons_[size_t(unitSystem - 1)]; }
    QComboBox* resolutionCombo() const { return resolutionCombo_; }
    QCheckBox* modeCheck() const { return modeCheck_; }
    QLineEdit* rollUpDelayEdit() const { return rollUpDelayEdit_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    // The colour panels take the chosen colour; tests replace the colour dialog.
    std::function<QColor(const QColor& start)> chooseColor;

    void OKButton1Click();
    void Button4Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Copies the controls into logic_; must precede any change to logic_ that is followed by push.
    void pull();
    // Copies logic_ into the controls, overwriting whatever they hold.
    void push();
    void pickColor(int panel);

    settings::DisplaySetupLogic logic_;
    // Start colour of the next choice, shared by the eight panels and kept while the dialog object
    // lives.
    QColor lastColor_ = Qt::white;
    QTabWidget* pages_;
    std::array<QRadioButton*, 3> unitButtons_{};
    QLabel* resolutionLabel_;
    QComboBox* resolutionCombo_;
    QCheckBox* modeCheck_;
    QCheckBox* toolSimCheck_;
    QCheckBox* textFramesCheck_;
    // Buttons and panels are both indexed by DisplayColor.
    std::array<QPushButton*, settings::DisplayColorCount> colorButtons_{};
    std::array<QLabel*, settings::DisplayColorCount> colorPanels_{};
    QPushButton* systemColorsButton_;
    QCheckBox* dynamicCheck_;
    QLabel* delayLabel_;
    QLineEdit* rollUpDelayEdit_;
    QLabel* currentLabel_;
    QLabel* useDefaultLabel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
