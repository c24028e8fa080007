/*
 * Shows a modal log-in window whose rules live in a separate logic object. Data moves both ways
 * around each call into that logic: pull copies the widgets into logic_, the logic acts, and push
 * writes its fields back to the widgets. Showing the window only pushes, since the logic sets its
 * state first.
 */
#include "settings/dialogs/SelectUserWin.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "settings/SettingsTextIds.h"

TSelectUserWin::TSelectUserWin(TUserData& user, QWidget* parent)
    : QDialog(parent), logic_(user), nameLabel_(new QLabel(this)), passwordLabel_(new QLabel(this)),
      nameEdit_(new QLineEdit(this)), passwordEdit_(new QLineEdit(this)),
      savePasswordCheck_(new QCheckBox(this)), saveDefaultCheck_(new QCheckBox(this)),
      okButton_(new QPushButton(this)), cancelButton_(new QPushButton(this)) {
    passwordEdit_->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(nameLabel_, nameEdit_);
    form->addRow(passwordLabel_, passwordEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(savePasswordCheck_);
    layout->addWidget(saveDefaultCheck_);
    layout->addLayout(buttons);
    okButton_->setDefault(true);

    // Listens to clicked, not toggled, so the setChecked calls in push cannot start this handler
    // again.
    connect(savePasswordCheck_, &QCheckBox::clicked, this, [this] {
        pull();
        logic_.savePasswordClicked();
        push();
    });
    connect(okButton_, &QPushButton::clicked, this, &TSelectUserWin::okClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &TSelectUserWin::reject);
    ApplyLanguageTexts();
}

void TSelectUserWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(settings::kTextSelectUserCaption));
    nameLabel_->setText(GetLanguageText(settings::kTextSelectUserName));
    passwordLabel_->setText(GetLanguageText(settings::kTextSelectUserPassword));
    savePasswordCheck_->setText(GetLanguageText(settings::kTextSelectUserSavePassword));
    saveDefaultCheck_->setText(GetLanguageText(settings::kTextSelectUserSaveDefault));
    okButton_->setText(GetLanguageText(settings::kTextOk));
    cancelButton_->setText(GetLanguageText(settings::kTextCancel));
}

int TSelectUserWin::Execute() {
    return exec();
}

// The fields are filled before the base class handles the event, so the window never appears with
// the values of an earlier showing.
void TSelectUserWin::showEvent(QShowEvent* event) {
    logic_.show();
    push();
    QDialog::showEvent(event);
}

void TSelectUserWin::pull() {
    logic_.userName = nameEdit_->text();
    logic_.password = passwordEdit_->text();
    logic_.savePassword = savePasswordCheck_->isChecked();
    logic_.saveAsDefault = saveDefaultCheck_->isChecked();
}

void TSelectUserWin::push() {
    nameEdit_->setText(logic_.userName);
    passwordEdit_->setText(logic_.password);
    savePasswordCheck_->setChecked(logic_.savePassword);
    saveDefaultCheck_->setChecked(logic_.saveAsDefault);
}

// The push also runs after a refused log-in, so the window stays open showing whatever the logic
// left in its fields.
void TSelectUserWin::okClicked() {
    pull();
    const bool loggedIn = logic_.ok();
    push();
    if (loggedIn) accept();
}

// Overrides the QDialog slot, so Escape and closing the window run logic_.cancel just as the
// Cancel button does.
void TSelectUserWin::reject() {
    pull();
    logic_.cancel();
    push();
    QDialog::reject();
}
