/*
 * Declares the dialog that shows and edits the fields of a UserManagerLogic. The widgets and the
 * logic hold the same values twice, and step() keeps them together by copying in, running one rule
 * and copying out. The accessors give callers the widgets and the logic behind them.
 */
#pragma once
// The user manager ("Anwenderverwaltung"): users, passwords and rights.
#include <QDialog>
#include <array>

#include "settings/dialogs/UserManagerLogic.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TUserData;

class TUsrManWin : public QDialog {
    Q_OBJECT
  public:
    // The logic keeps a reference to user, which therefore has to outlive the dialog.
    explicit TUsrManWin(TUserData& user, QWidget* parent = nullptr);

    // Shows the manager modally (configuration manager).
    int Execute();
    void ApplyLanguageTexts();

    settings::UserManagerLogic& logic() { return logic_; }
    QComboBox* userCombo() const { return userCombo_; }
    QLineEdit* nameEdit() const { return nameEdit_; }
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    QLineEdit* confirmationEdit() const { return confirmationEdit_; }
    QCheckBox* rightCheck(settings::UserRight r) const { return rightChecks_[static_cast<int>(r)]; }
    QCheckBox* activeCheck() const { return activeCheck_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* okButton() const { return okButton_; }

  public Q_SLOTS:
    // Overridden because accept() and reject() both pass through it, so the closing rules run once
    // for either.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void pull();
    void push();
    template <typename F> void step(F f) {
        pull();
        f();
        push();
    }

    settings::UserManagerLogic logic_;
    // True while push() writes to the widgets, so that the combo's own signals do not start
    // another step.
    bool pushing_ = false;
    QLabel* userLabel_;
    QLabel* nameLabel_;
    QLabel* passwordLabel_;
    QLabel* confirmationLabel_;
    QComboBox* userCombo_;
    QLineEdit* nameEdit_;
    QLineEdit* passwordEdit_;
    QLineEdit* confirmationEdit_;
    QTabWidget* pages_;
    // One checkbox per UserRight value, filled by the constructor, whichever page it sits on.
    std::array<QCheckBox*, settings::kUserRightCount> rightChecks_;
    QCheckBox* activeCheck_;
    QPushButton* saveButton_;
    QPushButton* deleteButton_;
    QPushButton* okButton_;
};
