/*
 * Handles the log-in at program start and the steps behind the log-in window. At start it logs in
 * the built-in full-rights user, tries the saved log-in, or asks for the window. The window calls
 * show first, then ok or cancel.
 */
#include "settings/dialogs/SelectUserLogic.h"

#include "settings/UserData.h"

namespace settings {

namespace {
const QString kDefaultUser = QStringLiteral("DefaultUser");
const QString kUseSavedPassword = QStringLiteral("UseSavedPassword");
} // namespace

StartLogIn logInAtStart(TUserData& user) {
    TUserData::CopyFactoryFile();
    if (!user.UserManActive()) {
        user.LogInBuiltIn(kUserAllRights);
        return StartLogIn::LoggedIn;
    }
    if (!user.ReadBool(kUserSectionSettings, kUseSavedPassword)) return StartLogIn::ShowLogInWindow;
    const QString name = user.ReadString(kUserSectionSettings, kDefaultUser);
    const QString token = user.ReadString(kUserSectionSettings, QStringLiteral("DefaultPasswordHash"));
    // A stored token decides alone: if it fails, the old password entry is not tried.
    if (!token.isEmpty())
        return user.LoadUserWithToken(name, token) ? StartLogIn::LoggedIn : StartLogIn::NotLoggedIn;
    // An old file keeps the password itself; once it opens the log-in it
    // gives way to the token.
    const QString oldKey = QStringLiteral("DefaultPassword");
    if (!user.LoadUser(name, user.ReadString(kUserSectionSettings, oldKey), true))
        return StartLogIn::NotLoggedIn;
    user.SaveDefaultUser(user.UserName, true);
    return StartLogIn::LoggedIn;
}

void SelectUserLogic::show() {
    userName = user_.ReadString(kUserSectionSettings, kDefaultUser);
    savePassword = user_.ReadBool(kUserSectionSettings, kUseSavedPassword);
    // Stays false until the user asks for it, so a plain log-in leaves the stored default user
    // alone.
    saveAsDefault = false;
    password.clear();
}

void SelectUserLogic::savePasswordClicked() {
    saveAsDefault = true;
}

bool SelectUserLogic::ok() {
    const QString name = userName.trimmed();
    if (name.isEmpty()) return false;
    // After a failed log-in the typed password stays in the field.
    if (!user_.LoadUser(name, password, true)) return false;
    if (saveAsDefault) user_.SaveDefaultUser(user_.UserName, savePassword);
    password.clear();
    return true;
}

void SelectUserLogic::cancel() {
    password.clear();
    if (user_.UserManActive()) user_.LogInBuiltIn(kUserNoRights);
}

} // namespace settings
