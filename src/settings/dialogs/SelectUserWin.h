/*
 * Declares a modal dialog that wraps a SelectUserLogic built on the caller's user data. The
 * widgets only mirror the logic's fields, and the private pull and push keep the two in step.
 */
#pragma once
// The log-in window ("Anwender auswählen").
#include <QDialog>

#include "settings/dialogs/SelectUserLogic.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TUserData;

class TSelectUserWin : public QDialog {
    Q_OBJECT
  public:
    explicit TSelectUserWin(TUserData& user, QWidget* parent = nullptr);

    // Shows the window modally (menu item "Anwender auswählen").
    int Execute();
    void ApplyLanguageTexts();

    settings::SelectUserLogic& logic() { return logic_; }
    QLineEdit* nameEdit() const { return nameEdit_; }
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    QCheckBox* savePasswordCheck() const { return savePasswordCheck_; }
    QCheckBox* saveDefaultCheck() const { return saveDefaultCheck_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

  public Q_SLOTS:
    // Virtual in QDialog, so the ways Qt itself dismisses a dialog arrive here too.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void pull();
    void push();
    void okClicked();

    settings::SelectUserLogic logic_;
    // The widgets are created with the dialog as parent, so Qt deletes them and no destructor is
    // needed.
    QLabel* nameLabel_;
    QLabel* passwordLabel_;
    QLineEdit* nameEdit_;
    QLineEdit* passwordEdit_;
    QCheckBox* savePasswordCheck_;
    QCheckBox* saveDefaultCheck_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};
