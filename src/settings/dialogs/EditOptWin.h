/*
 * Declares the editor options dialog: a tabbed set of Qt widgets around an EditOptLogic that the
 * dialog holds by value. Its owner fills the two hooks and reaches the rules through logic(),
 * while the accessors hand out single child widgets.
 */
#pragma once
// The editor options ("Editoreinstellungen"): snap grid, arrow-key steps,
// delimiters of variable texts and the editor, printing and file switches.
#include <QDialog>
#include <array>
#include <functional>

#include "settings/dialogs/EditOptLogic.h"

// Forward declarations are enough here because the class holds these widgets only as pointers.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TEditOptWin : public QDialog {
    Q_OBJECT
  public:
    explicit TEditOptWin(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Before showing: the job's unit, plate and the snap grid in use.
    std::function<void(settings::EditOptLogic&)> prepare;
    // After the options were stored: the main window's refresh.
    std::function<void()> afterOk;

    // The reference points into the dialog itself, so it must not outlive the dialog.
    settings::EditOptLogic& logic() { return logic_; }
    QLineEdit* horEdit() const { return horEdit_; }
    QLineEdit* verEdit() const { return verEdit_; }
    QComboBox* lineBreakCombo() const { return lfCombo_; }
    QLineEdit* lineBreakEdit() const { return lfEdit_; }
    QComboBox* objectChangeCombo() const { return ocCombo_; }
    QLineEdit* objectChangeEdit() const { return ocEdit_; }
    // The index is not checked: i must lie in 0 to kEditorSwitchCount - 1, and a negative i would
    // turn into a huge size_t.
    QCheckBox* switchCheck(int i) const { return switchChecks_[size_t(i)]; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void OKButton1Click();
    void HorEditExit();
    void VerEditExit();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void pull();
    void push();

    settings::EditOptLogic logic_;
    bool pushing_ = false;
    // Unlike the two arrays, which start out as null pointers, the plain widget pointers have no
    // initialiser here, so the constructor has to set each of them before an accessor is used.
    QTabWidget* pages_;
    QLabel* horLabel_;
    QLabel* verLabel_;
    std::array<QLabel*, 2> unitLabels_{};
    QLineEdit* horEdit_;
    QLineEdit* verEdit_;
    QCheckBox* rasterCheck_;
    QCheckBox* showGridCheck_;
    QLabel* pointSizeLabel_;
    QComboBox* pointSizeCombo_;
    QLabel* rulerLabel_;
    QRadioButton* rulerTop_;
    QRadioButton* rulerBottom_;
    QCheckBox* plateMarginCheck_;
    QLabel* smallLabel_;
    QLabel* largeLabel_;
    QLineEdit* sStepX_;
    QLineEdit* sStepY_;
    QLineEdit* lStepX_;
    QLineEdit* lStepY_;
    QLabel* lfLabel_;
    QLabel* ocLabel_;
    QComboBox* lfCombo_;
    QLineEdit* lfEdit_;
    QComboBox* ocCombo_;
    QLineEdit* ocEdit_;
    std::array<QCheckBox*, settings::kEditorSwitchCount> switchChecks_{};
    QLabel* currentLabel_;
    QLabel* useDefaultLabel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
