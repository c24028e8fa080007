/*
 * Sets or removes the password lock of CurrentJob in one dialog with two groups of fields, of
 * which those fitting the job's present state are enabled. Each opening runs FormShow, which
 * empties the fields and reads the lock state. OK then hands the typed text to ui::lockOrUnlock
 * and turns its result into either a closed dialog or an error message over the open one.
 */
#include "ui/options/SignPasswordDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "settings/SettingsTextIds.h"
#include "ui/common/JobLock.h"

namespace {

// The 35500 block captions the window, its groups and its labels; 41321 to 41323 are the refusals
// shown by OKButtonClick. The two buttons use ids from settings instead.
enum : uint32_t {
    kTextCaption = 35500,
    kTextUnlockGroup = 35501,
    kTextPassword = 35502,
    kTextLockGroup = 35503,
    kTextNewPassword = 35504,
    kTextConfirmation = 35505,
    kTextNotStorable = 41321,
    kTextWrongPassword = 41322,
    kTextConfirmationDiffers = 41323,
};

// All three fields share one length limit, so a password that could be typed for locking can also
// be typed for unlocking. Longer input is cut by the field itself.
QLineEdit* maskedEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(ui::kMaxLockPasswordLength);
    return edit;
}

} // namespace

// The German captions hold until ApplyLanguageTexts at the end, which dereferences the labels,
// groups and buttons and so must follow their creation. The lock state is not read here but at
// each showing.
TSignPasswordDialog::TSignPasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SignPasswordDialog"));
    setWindowTitle(QStringLiteral("Passwortschutz"));
    setModal(true);

    UnlockGroup = new QGroupBox(QStringLiteral("Freischalten"), this);
    DeActivatePasswordLabel = new QLabel(QStringLiteral("Passwort:"), UnlockGroup);
    DeActivatePasswordEdit = maskedEdit(UnlockGroup);
    auto* unlockLayout = new QFormLayout(UnlockGroup);
    unlockLayout->addRow(DeActivatePasswordLabel, DeActivatePasswordEdit);

    LockGroup = new QGroupBox(QStringLiteral("Sperren"), this);
    ActivatePasswordLabel = new QLabel(QStringLiteral("Neues Passwort:"), LockGroup);
    ActivatePasswordEdit = maskedEdit(LockGroup);
    ConfirmPasswordLabel = new QLabel(QStringLiteral("Bestätigung:"), LockGroup);
    ConfirmPasswordEdit = maskedEdit(LockGroup);
    auto* lockLayout = new QFormLayout(LockGroup);
    lockLayout->addRow(ActivatePasswordLabel, ActivatePasswordEdit);
    lockLayout->addRow(ConfirmPasswordLabel, ConfirmPasswordEdit);

    OKButton = new QPushButton(QStringLiteral("&Okay"), this);
    // Enter in a password field presses this button, so it takes the same path as a click.
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Abbrechen"), this);
    connect(OKButton, &QPushButton::clicked, this, &TSignPasswordDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSignPasswordDialog::CancelButtonClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(UnlockGroup);
    layout->addWidget(LockGroup);
    layout->addLayout(buttons);
    ApplyLanguageTexts();
}

void TSignPasswordDialog::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(kTextCaption));
    UnlockGroup->setTitle(GetLanguageText(kTextUnlockGroup));
    DeActivatePasswordLabel->setText(GetLanguageText(kTextPassword));
    LockGroup->setTitle(GetLanguageText(kTextLockGroup));
    ActivatePasswordLabel->setText(GetLanguageText(kTextNewPassword));
    ConfirmPasswordLabel->setText(GetLanguageText(kTextConfirmation));
    OKButton->setText(GetLanguageText(settings::kTextOk));
    CancelButton->setText(GetLanguageText(settings::kTextCancel));
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. They must not run FormShow, or a half-typed password would be lost.
void TSignPasswordDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

// Clearing comes first so that no password from an earlier opening remains in the fields. A locked
// job enables the single unlock field, an unlocked one the new password and its confirmation, and
// the focus goes to the first usable field.
void TSignPasswordDialog::FormShow() {
    DeActivatePasswordEdit->clear();
    ActivatePasswordEdit->clear();
    ConfirmPasswordEdit->clear();
    const bool locked = ui::jobLocked();
    for (QWidget* w :
         {static_cast<QWidget*>(DeActivatePasswordLabel), static_cast<QWidget*>(DeActivatePasswordEdit)})
        w->setEnabled(locked);
    for (QWidget* w :
         {static_cast<QWidget*>(ActivatePasswordLabel), static_cast<QWidget*>(ActivatePasswordEdit),
          static_cast<QWidget*>(ConfirmPasswordLabel), static_cast<QWidget*>(ConfirmPasswordEdit)})
        w->setEnabled(!locked);
    (locked ? DeActivatePasswordEdit : ActivatePasswordEdit)->setFocus();
}

void TSignPasswordDialog::OKButtonClick() {
    if (!CurrentJob) return;
    const bool locked = CurrentJob->Locked != 0;
    // Unlocking has no confirmation, so an empty string fills that argument.
    const ui::LockResult result =
        locked ? ui::lockOrUnlock(*CurrentJob, DeActivatePasswordEdit->text(), QString())
               : ui::lockOrUnlock(*CurrentJob, ActivatePasswordEdit->text(), ConfirmPasswordEdit->text());
    // Success returns from inside the switch, so the code below it is reached with a refusal: a
    // wrong password, for example, sets 41322. The dialog then stays open with the fields as
    // typed, ready for another try.
    uint32_t refusal = 0;
    switch (result) {
    case ui::LockResult::Locked:
    case ui::LockResult::Unlocked:
        accept();
        return;
    case ui::LockResult::WrongPassword:
        refusal = kTextWrongPassword;
        break;
    case ui::LockResult::ConfirmationDiffers:
        refusal = kTextConfirmationDiffers;
        break;
    case ui::LockResult::NotStorable:
        refusal = kTextNotStorable;
        break;
    }
    platform::prompts().message(GetLanguageText(refusal), windowTitle(), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

void TSignPasswordDialog::CancelButtonClick() {
    reject();
}
