/*
 * Declares the form that shows and edits the engraver set-up, with the rules kept apart in an
 * EngraverSetupLogic member. The owner sets the two callbacks before showing the form; both may
 * stay empty. The accessors hand out the widgets and the logic themselves, not copies, so changes
 * made through them act on the live form.
 */
#pragma once
// The engraver set-up of the current job ("Einstellungen Graviermaschine").
#include <QDialog>
#include <array>
#include <functional>

#include "settings/machines/EngraverSetupLogic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TEngraverSetupDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TEngraverSetupDialog(QWidget* parent = nullptr);
    void ApplyLanguageTexts();

    // Before showing: the job's unit and number format.
    std::function<void(settings::EngraverSetupLogic&)> prepare;
    // After OK stored the set-up: the main window's refresh and repaint.
    std::function<void()> afterOk;

    settings::EngraverSetupLogic& logic() { return logic_; }
    // Runs on each show event and reloads the fields from the options and the plate, replacing
    // what was typed before.
    void FormShow();
    void MachineComboBoxChange(int item);
    void UseSCheckBoxClick();
    void OKButtonClick();
    void CancelButtonClick();

    QComboBox* machineCombo() const { return machineCombo_; }
    QLabel* engraveAreaLabel() const { return engraveArea_; }
    QComboBox* startPointCombo() const { return startPointCombo_; }
    QLineEdit* xOriginEdit() const { return xOrigin_; }
    QLineEdit* yOriginEdit() const { return yOrigin_; }
    QCheckBox* viceCheck() const { return viceCheck_; }
    QLineEdit* sxPosEdit() const { return sxPos_; }
    QLineEdit* syPosEdit() const { return syPos_; }
    QCheckBox* engraveBorderCheck() const { return engraveBorder_; }
    QLineEdit* radiusEdit() const { return radius_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void push();
    void pushMachines();
    // push() and pull() are the two directions between logic_ and the widgets. A new field needs a
    // line in both, or it is shown but not stored.
    void pull();

    settings::EngraverSetupLogic logic_;
    // True only while pushMachines() refills the combo.
    bool pushing_ = false;
    QGroupBox* machineGroup_;
    QComboBox* machineCombo_;
    QLabel* engraveArea_;
    QGroupBox* startGroup_;
    QComboBox* startPointCombo_;
    QGroupBox* originGroup_;
    QLineEdit* xOrigin_;
    QLineEdit* yOrigin_;
    QCheckBox* viceCheck_;
    QLabel* sxLabel_;
    QLabel* syLabel_;
    QLineEdit* sxPos_;
    QLineEdit* syPos_;
    QCheckBox* engraveBorder_;
    QCheckBox* bufferedMultiple_;
    QCheckBox* vertCondensing_;
    QCheckBox* useAutoZ_;
    QCheckBox* rotaryUnit_;
    QCheckBox* insideRing_;
    QLabel* radiusLabel_;
    QLineEdit* radius_;
    // Units for, in order, origin X and Y, vice X and Y, and radius.
    std::array<QLabel*, 5> unitLabels_{};
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
