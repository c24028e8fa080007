/*
 * Keeps the state of the user manager dialog and applies its steps to the TUserData it refers to.
 * show() fills the fields from the logged-in user, selectUser() reloads them for another name, and
 * save() and deleteUser() write the sections and refresh the stored manager count. ok() may log in
 * the chosen user, and close() comes last, deciding whether management can stay on.
 */
#include "settings/dialogs/UserManagerLogic.h"

#include "language/LanguageText.h"
#include "platform/PromptService.h"
#include "settings/SettingsTextIds.h"
#include "settings/UserData.h"

namespace settings {

namespace {
const QString kUserManActive = QStringLiteral("UserManActive");
} // namespace

// With ChangeAllPasswords the fields are open for every name. Otherwise the combo text has to be
// the logged-in user's own section and that user needs ChangeOwnPassword, so this must run again
// whenever comboText or the login changes.
void UserManagerLogic::updatePasswordEnabled() {
    if (user_.HasRight(UserRight::ChangeAllPasswords)) {
        passwordEnabled = true;
        return;
    }
    passwordEnabled = !user_.UserName.isEmpty() && sameSection(comboText, user_.UserName) &&
                      user_.HasRight(UserRight::ChangeOwnPassword);
}

void UserManagerLogic::storeManagerCount() {
    // Kept for files read elsewhere; the count itself is always taken from the sections.
    user_.WriteString(kUserSectionSettings, QStringLiteral("UsersWithManage"),
                      QString::number(user_.CountManagers()));
}

void UserManagerLogic::show() {
    active = user_.UserManActive();
    users.clear();
    for (const QString& section : user_.GetUsers()) {
        // Names are compared trimmed and without case: after "Anna", a section " anna " adds no
        // second entry.
        if (isReservedUserSection(section) || users.contains(section.trimmed(), Qt::CaseInsensitive))
            continue;
        users << section.trimmed();
    }
    // A built-in account is not a list entry, so the dialog then starts with an empty name.
    comboText = isBuiltInUser(user_.UserName) ? QString() : user_.UserName;
    name = comboText;
    password.clear();
    confirmation.clear();
    rights = user_.Rights;
    updatePasswordEnabled();
}

void UserManagerLogic::selectUser(const QString& text) {
    comboText = text;
    name = text;
    password.clear();
    confirmation.clear();
    // An empty text leaves the rights as they were; only the name and password fields are reset.
    if (!text.isEmpty()) {
        // A name without a section shows every right, as a new user's defaults.
        rights =
            isReservedUserSection(text) ? allRights(false) : user_.ReadRights(text).value_or(allRights(true));
    }
    updatePasswordEnabled();
}

bool UserManagerLogic::save() {
    if (password != confirmation || comboText.isEmpty()) return false;
    // The name field decides which section is written, while the combo text only has to be filled
    // in. With "Anna" chosen and "Bob" typed as name, Bob's section gets the rights.
    const QString target = name.trimmed();
    if (!isValidUserName(target)) return false;
    const bool exists = user_.UserExists(target);
    // No value means the password is left alone, which is different from an empty string. An
    // existing user with nothing typed passes no value; a new user with nothing typed passes an
    // empty password.
    std::optional<QString> newPassword;
    if (passwordEnabled && !password.isEmpty())
        newPassword = password;
    else if (!exists)
        newPassword = QString();
    if (!user_.SaveRights(target, newPassword, rights)) return false;
    if (!exists && !users.contains(target, Qt::CaseInsensitive)) users << target;
    storeManagerCount();
    password.clear();
    confirmation.clear();
    return true;
}

bool UserManagerLogic::deleteUser() {
    if (comboText.isEmpty() || isReservedUserSection(comboText)) return false;
    if (!user_.DeleteUser(comboText)) return false;
    // Runs backwards so that removing an entry does not shift those still to be checked. comboText
    // is needed for the comparison and is cleared only afterwards.
    for (qsizetype i = users.size(); i-- > 0;)
        if (sameSection(users[i], comboText)) users.removeAt(i);
    comboText.clear();
    name.clear();
    password.clear();
    confirmation.clear();
    storeManagerCount();
    updatePasswordEnabled();
    return true;
}

void UserManagerLogic::ok() {
    // The built-in accounts are never typed in while management is on.
    if (active && !comboText.isEmpty() && !isReservedUserSection(name))
        user_.LoadUser(name.trimmed(), password, true);
    password.clear();
    confirmation.clear();
}

void UserManagerLogic::close() {
    const int managers = user_.CountManagers();
    storeManagerCount();
    if (managers != 0) {
        user_.WriteBool(kUserSectionSettings, kUserManActive, active);
        return;
    }
    // Without any manager the built-in login is set even when management is off, and it comes
    // after a login made by ok().
    user_.LogInBuiltIn(kUserAllRights);
    if (!active) return;
    platform::prompts().message(GetLanguageText(kTextNoManager), GetLanguageText(kTextNoManagerCaption),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
    // Turning management off also clears the default user and both password keys, and active
    // follows so that the dialog shows the stored state.
    user_.WriteBool(kUserSectionSettings, kUserManActive, false);
    user_.WriteString(kUserSectionSettings, QStringLiteral("DefaultUser"), QString());
    user_.DeleteKey(kUserSectionSettings, QStringLiteral("DefaultPassword"));
    user_.DeleteKey(kUserSectionSettings, QStringLiteral("DefaultPasswordHash"));
    active = false;
}

} // namespace settings
