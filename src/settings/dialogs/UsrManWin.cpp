/*
 * Builds the user manager dialog and connects its widgets to the logic object. Showing the dialog
 * loads the logic from the user data and pushes it to the widgets. After that, each button or
 * combo change runs as a step: the widgets are pulled into the logic, one rule runs, and the
 * result is pushed back. Closing runs a last step through done(), whichever way the dialog ends.
 */
#include "settings/dialogs/UsrManWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "language/LanguageText.h"
#include "settings/SettingsTextIds.h"

TUsrManWin::TUsrManWin(TUserData& user, QWidget* parent)
    : QDialog(parent), logic_(user), userLabel_(new QLabel(this)), nameLabel_(new QLabel(this)),
      passwordLabel_(new QLabel(this)), confirmationLabel_(new QLabel(this)), userCombo_(new QComboBox(this)),
      nameEdit_(new QLineEdit(this)), passwordEdit_(new QLineEdit(this)),
      confirmationEdit_(new QLineEdit(this)), pages_(new QTabWidget(this)), activeCheck_(new QCheckBox(this)),
      saveButton_(new QPushButton(this)), deleteButton_(new QPushButton(this)),
      okButton_(new QPushButton(this)) {
    userCombo_->setEditable(true);
    // The list is filled from logic_.users alone; without this, pressing Enter would insert the
    // typed text as an entry.
    userCombo_->setInsertPolicy(QComboBox::NoInsert);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    confirmationEdit_->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(userLabel_, userCombo_);
    form->addRow(nameLabel_, nameEdit_);
    form->addRow(passwordLabel_, passwordEdit_);
    form->addRow(confirmationLabel_, confirmationEdit_);

    auto* toolsPage = new QWidget(pages_);
    auto* settingsPage = new QWidget(pages_);
    auto* toolsGrid = new QGridLayout(toolsPage);
    auto* settingsGrid = new QGridLayout(settingsPage);
    int toolsIndex = 0, settingsIndex = 0;
    for (int i = 0; i < settings::kUserRightCount; ++i) {
        const bool onSettings = settings::isSettingsRight(static_cast<settings::UserRight>(i));
        auto* check = new QCheckBox(onSettings ? settingsPage : toolsPage);
        // Each page counts its own checkboxes, so neither grid has gaps. They fill columns of nine
        // from top to bottom: n = 10 lands in row 1, column 1.
        int& n = onSettings ? settingsIndex : toolsIndex;
        (onSettings ? settingsGrid : toolsGrid)->addWidget(check, n % 9, n / 9);
        ++n;
        // Indexed by the right itself, not by its place on a page, so pull() and push() need not
        // know the pages.
        rightChecks_[i] = check;
    }
    pages_->addTab(toolsPage, QString());
    pages_->addTab(settingsPage, QString());

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton_);
    buttons->addWidget(deleteButton_);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pages_);
    layout->addWidget(activeCheck_);
    layout->addLayout(buttons);

    auto userChosen = [this](const QString& text) {
        // push() changes the combo text, which emits editTextChanged. Without this check a nested
        // step would pull widgets that are only half updated.
        if (pushing_) return;
        step([&] { logic_.selectUser(text); });
    };
    // Picking the current entry again changes no text, so only textActivated reports it, and the
    // user's stored rights are loaded again. editTextChanged covers typing, where each keystroke
    // selects the name typed so far.
    connect(userCombo_, &QComboBox::textActivated, this, userChosen);
    connect(userCombo_, &QComboBox::editTextChanged, this, userChosen);
    connect(saveButton_, &QPushButton::clicked, this, [this] { step([&] { logic_.save(); }); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { step([&] { logic_.deleteUser(); }); });
    connect(okButton_, &QPushButton::clicked, this, [this] {
        // The login has to come before accept(), because accept() calls done(), which runs close()
        // on the result.
        step([&] { logic_.ok(); });
        accept();
    });
    // Needs the checkboxes and both tabs to exist, so it stays at the end.
    ApplyLanguageTexts();
}

void TUsrManWin::ApplyLanguageTexts() {
    setWindowTitle(GetLanguageText(settings::kTextUsrManCaption));
    pages_->setTabText(0, GetLanguageText(settings::kTextUsrManToolsPage));
    pages_->setTabText(1, GetLanguageText(settings::kTextUsrManSettingsPage));
    // The right's number is added to the first text id, so the texts must follow the order of
    // UserRight.
    for (int i = 0; i < settings::kUserRightCount; ++i)
        rightChecks_[i]->setText(GetLanguageText(settings::kTextUsrManFirstRight + i));
    activeCheck_->setText(GetLanguageText(settings::kTextUsrManActive));
    passwordLabel_->setText(GetLanguageText(settings::kTextUsrManPassword));
    confirmationLabel_->setText(GetLanguageText(settings::kTextUsrManConfirm));
    nameLabel_->setText(GetLanguageText(settings::kTextUsrManName));
    userLabel_->setText(GetLanguageText(settings::kTextUsrManUser));
    saveButton_->setText(GetLanguageText(settings::kTextUsrManSave));
    deleteButton_->setText(GetLanguageText(settings::kTextUsrManDelete));
    okButton_->setText(GetLanguageText(settings::kTextOk));
}

int TUsrManWin::Execute() {
    return exec();
}

void TUsrManWin::showEvent(QShowEvent* event) {
    // No pull() here: what the widgets still hold from an earlier showing is replaced by the user
    // data.
    logic_.show();
    push();
    QDialog::showEvent(event);
}

// Accepting and rejecting both end here, so the state of the activation checkbox reaches close()
// even when the dialog is cancelled.
void TUsrManWin::done(int result) {
    step([&] { logic_.close(); });
    QDialog::done(result);
}

// Overwrites every input field of the logic, so a value set there directly is lost unless push()
// has shown it first.
void TUsrManWin::pull() {
    logic_.active = activeCheck_->isChecked();
    logic_.comboText = userCombo_->currentText();
    logic_.name = nameEdit_->text();
    logic_.password = passwordEdit_->text();
    logic_.confirmation = confirmationEdit_->text();
    for (int i = 0; i < settings::kUserRightCount; ++i)
        logic_.rights[i] = rightChecks_[i]->isChecked();
}

void TUsrManWin::push() {
    pushing_ = true;
    activeCheck_->setChecked(logic_.active);
    QStringList items;
    for (int i = 0; i < userCombo_->count(); ++i)
        items << userCombo_->itemText(i);
    // Refilled only when the list differs, since clearing also empties the edit field and adding
    // makes the first entry current. If "Bob" is saved as a new user after "Anna", the field reads
    // "Anna" until the next check puts "Bob" back.
    if (items != logic_.users) {
        userCombo_->clear();
        userCombo_->addItems(logic_.users);
    }
    // Leaves the cursor alone while a name is typed.
    if (userCombo_->currentText() != logic_.comboText) userCombo_->setEditText(logic_.comboText);
    nameEdit_->setText(logic_.name);
    passwordEdit_->setText(logic_.password);
    confirmationEdit_->setText(logic_.confirmation);
    passwordEdit_->setEnabled(logic_.passwordEnabled);
    confirmationEdit_->setEnabled(logic_.passwordEnabled);
    for (int i = 0; i < settings::kUserRightCount; ++i)
        rightChecks_[i]->setChecked(logic_.rights[i]);
    pushing_ = false;
}
