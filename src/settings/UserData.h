#pragma once
// The users, their passwords and rights in "UsrMan.ini" (user data folder),
// and the logged-in user. Every operation reads or writes the file anew.
//
// A user's section holds PasswordHash (a salted hash) and the 31 rights (an
// absent right counts as granted). An old plain Password is accepted once
// and then replaced by its hash. [Settings] holds UserManActive,
// UsersWithManage, DefaultUser, UseSavedPassword and, for the automatic
// log-in, DefaultPasswordHash: the user's hash at the time it was saved.
#include <QString>
#include <QStringList>
#include <optional>

#include "settings/UserRights.h"

namespace core {
class IniFile;
}

class TUserData {
  public:
    // The logged-in user: empty name and no right until a log-in succeeds.
    QString UserName;
    settings::RightSet Rights = settings::allRights(false);

    bool HasRight(settings::UserRight right) const { return Rights[static_cast<int>(right)]; }

    // In the user data folder of the options (of the platform before they exist).
    static QString FileName();
    // A missing user file is copied from the factory file of the program folder.
    static void CopyFactoryFile();

    QString ReadString(const QString& section, const QString& key) const; // default empty
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool ReadBool(const QString& section, const QString& key) const; // default false
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool DeleteKey(const QString& section, const QString& key);
    // Every section of the file in file order.
    QStringList GetUsers() const;
    bool UserExists(const QString& name) const;
    bool DeleteUser(const QString& name);

    bool UserManActive() const;

    // The rights stored for a user (absent keys granted); none without a section.
    std::optional<settings::RightSet> ReadRights(const QString& name) const;
    // True when the user has a section and password is theirs. An old plain
    // password is replaced by its hash when it matches.
    bool CheckPassword(const QString& name, const QString& password);
    // When the password is the user's: true, and with apply the user is
    // logged in. Refused: a name without a section, "Settings", and the
    // built-in accounts while user management is on. Nothing changes then.
    bool LoadUser(const QString& name, const QString& password, bool apply);
    // The automatic log-in: token is what SaveDefaultUser stored for the
    // user; it holds while the user's password is unchanged.
    bool LoadUserWithToken(const QString& name, const QString& token);
    // [Settings] DefaultUser, UseSavedPassword and, with savePassword, the
    // user's token for the automatic log-in (one write).
    bool SaveDefaultUser(const QString& name, bool savePassword);
    // Logs in a built-in account without a password: "AllRights" (every
    // right when its section is missing) or "NoRights" (no right then).
    void LogInBuiltIn(const QString& name);
    // Writes a user's rights; with a new password also its hash.
    bool SaveRights(const QString& name, const std::optional<QString>& newPassword,
                    const settings::RightSet& rights);
    // Users (built-in accounts not counted) that hold ManageRights.
    int CountManagers() const;
    // The stored hash that stands for the user's password in the automatic log-in.
    QString PasswordToken(const QString& name) const;
    void LogOut();

  private:
    bool saveFile(const core::IniFile& ini) const;
    // The name as its section spells it.
    QString storedName(const QString& name) const;
};

namespace settings {

inline const QString kUserSectionSettings = QStringLiteral("Settings");
inline const QString kUserAllRights = QStringLiteral("AllRights");
inline const QString kUserNoRights = QStringLiteral("NoRights");

// Section names match trimmed and without regard to case.
bool sameSection(const QString& a, const QString& b);
bool isBuiltInUser(const QString& name);
// Settings, AllRights or NoRights: not users the manager lists or edits.
bool isReservedUserSection(const QString& name);
// A name that can stand as a section of its own.
bool isValidUserName(const QString& name);
// True when the logged-in user holds the right; otherwise the no-right message.
bool requireRight(UserRight right);

} // namespace settings
