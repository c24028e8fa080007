/*
 * Keeps users, password hashes and rights in an ini file and tracks who is logged in. Operations
 * load the file afresh; a writer changes its own copy and saves it through saveFile(), which tells
 * the user about a failure. LoadUser() and LoadUserWithToken() first check the password or token,
 * then read the rights, and set UserName and Rights only when both steps succeed. LogInBuiltIn()
 * sets them without a check. requireRight() later consults the logged-in state through the global
 * UserData.
 */
#include "settings/UserData.h"

#include <QFile>
#include <QFileInfo>

#include "core/IniFile.h"
#include "language/LanguageText.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/PasswordHash.h"
#include "settings/ProgramOption.h"
#include "settings/SettingsTextIds.h"

namespace {

const QString kPassword = QStringLiteral("Password");
const QString kPasswordHash = QStringLiteral("PasswordHash");
const QString kManageRights = QStringLiteral("ManageRights");
const QString kDefaultToken = QStringLiteral("DefaultPasswordHash");

// Returns a separate copy, so a change reaches the disk only when the caller passes the copy to
// saveFile().
core::IniFile readFile() {
    core::IniFile ini;
    ini.load(TUserData::FileName());
    return ini;
}

} // namespace

// The platform's folder is used while ProgramOptions is null or names no folder. The result also
// serves as the target path for a file that does not exist yet, see CopyFactoryFile().
QString TUserData::FileName() {
    QString folder = ProgramOptions ? ProgramOptions->UserDataFolder() : QString();
    if (folder.isEmpty()) folder = platform::userDataFolder();
    return platform::findFileNoCase(folder, QStringLiteral("UsrMan.ini"));
}

// An existing user file is left alone, so users already set up are kept. Without a factory file
// nothing is copied.
void TUserData::CopyFactoryFile() {
    const QString target = FileName();
    if (QFileInfo::exists(target)) return;
    QString program = ProgramOptions ? ProgramOptions->ProgramFolder() : QString();
    if (program.isEmpty()) program = platform::programFolder();
    const QString factory = platform::findFileNoCase(program, QStringLiteral("UsrMan.ini"));
    if (QFileInfo::exists(factory))
        platform::copyNamedFile(factory, target, platform::limits::kIni, platform::Naming::NewOnly);
}

// On false the error message has already been shown, so callers need not report it again.
bool TUserData::saveFile(const core::IniFile& ini) const {
    if (ini.save()) return true;
    platform::prompts().message(GetLanguageText(settings::kTextUserFileNotWritten).arg(FileName()) + u'\n' +
                                    ini.errorString(),
                                GetLanguageText(settings::kTextCaptionError), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
    return false;
}

QString TUserData::ReadString(const QString& section, const QString& key) const {
    return readFile().readString(section, key);
}

bool TUserData::WriteString(const QString& section, const QString& key, const QString& value) {
    core::IniFile ini = readFile();
    ini.writeString(section, key, value);
    return saveFile(ini);
}

bool TUserData::ReadBool(const QString& section, const QString& key) const {
    return readFile().readBool(section, key, false);
}

bool TUserData::WriteBool(const QString& section, const QString& key, bool value) {
    core::IniFile ini = readFile();
    ini.writeBool(section, key, value);
    return saveFile(ini);
}

QStringList TUserData::GetUsers() const {
    return readFile().sections();
}

bool TUserData::UserExists(const QString& name) const {
    return !name.trimmed().isEmpty() && readFile().sectionExists(name);
}

// A user without a section counts as deleted: the result is true and the file is not written.
bool TUserData::DeleteUser(const QString& name) {
    core::IniFile ini = readFile();
    if (!ini.sectionExists(name)) return true;
    ini.eraseSection(name);
    return saveFile(ini);
}

bool TUserData::DeleteKey(const QString& section, const QString& key) {
    core::IniFile ini = readFile();
    if (!ini.valueExists(section, key)) return true;
    ini.deleteKey(section, key);
    return saveFile(ini);
}

bool TUserData::UserManActive() const {
    return ReadBool(settings::kUserSectionSettings, QStringLiteral("UserManActive"));
}

// No value means that the user does not exist, which differs from a set with every right denied. A
// section holding only a false "Import" gives a set in which that right alone is denied.
std::optional<settings::RightSet> TUserData::ReadRights(const QString& name) const {
    const core::IniFile ini = readFile();
    if (name.trimmed().isEmpty() || !ini.sectionExists(name)) return std::nullopt;
    settings::RightSet rights;
    for (int i = 0; i < settings::kUserRightCount; ++i)
        rights[i] = ini.readBool(name, settings::userRightKey(i), true);
    return rights;
}

bool TUserData::CheckPassword(const QString& name, const QString& password) {
    core::IniFile ini = readFile();
    if (name.trimmed().isEmpty() || !ini.sectionExists(name)) return false;
    // A stored hash decides alone; a Password entry beside it is not looked at.
    const QString hash = ini.readString(name, kPasswordHash);
    if (!hash.isEmpty()) return settings::verifyPassword(password, hash);
    // An old file: the password in plain text (absent: empty).
    if (!settings::constantTimeEquals(ini.readString(name, kPassword), password)) return false;
    // Both changes go into one save, so the file never holds a state between them that this code
    // wrote.
    ini.writeString(name, kPasswordHash, settings::hashPassword(password));
    ini.deleteKey(name, kPassword);
    saveFile(ini); // the log-in holds even when the file cannot take the hash now
    return true;
}

// Without apply the logged-in user stays as is, though CheckPassword() may still rewrite an old
// password entry.
bool TUserData::LoadUser(const QString& name, const QString& password, bool apply) {
    // This section exists in the file without being a user, so the section test in CheckPassword()
    // would not stop it.
    if (settings::sameSection(name, settings::kUserSectionSettings)) return false;
    if (settings::isBuiltInUser(name) && UserManActive()) return false;
    if (!CheckPassword(name, password)) return false;
    // The rights are read before any member is set, so a failure here leaves the previous log-in
    // intact.
    const std::optional<settings::RightSet> rights = ReadRights(name);
    if (!rights) return false;
    if (apply) {
        UserName = storedName(name);
        Rights = *rights;
    }
    return true;
}

// The token is compared with the hash now stored. A new password stores a new hash, so a token
// saved earlier stops matching. A user who still has only a plain password has no hash and is
// refused until CheckPassword() has replaced it. Built-in accounts are refused whether or not user
// management is on.
bool TUserData::LoadUserWithToken(const QString& name, const QString& token) {
    if (settings::isReservedUserSection(name) || token.isEmpty()) return false;
    const QString hash = PasswordToken(name);
    if (hash.isEmpty() || !settings::constantTimeEquals(hash, token)) return false;
    const std::optional<settings::RightSet> rights = ReadRights(name);
    if (!rights) return false;
    UserName = storedName(name);
    Rights = *rights;
    return true;
}

bool TUserData::SaveDefaultUser(const QString& name, bool savePassword) {
    const QString token = savePassword ? PasswordToken(name) : QString();
    core::IniFile ini = readFile();
    const QString& s = settings::kUserSectionSettings;
    ini.writeString(s, QStringLiteral("DefaultUser"), name);
    ini.deleteKey(s, QStringLiteral("DefaultPassword"));
    // Deleting the entry keeps the token of a former default user from staying beside the new
    // name.
    if (token.isEmpty())
        ini.deleteKey(s, kDefaultToken);
    else
        ini.writeString(s, kDefaultToken, token);
    ini.writeBool(s, QStringLiteral("UseSavedPassword"), savePassword);
    return saveFile(ini);
}

// Any name other than "AllRights" logs in as "NoRights". A stored section takes precedence over
// the default: if [AllRights] holds a false "Save", the account lacks that right.
void TUserData::LogInBuiltIn(const QString& name) {
    const bool all = settings::sameSection(name, settings::kUserAllRights);
    UserName = all ? settings::kUserAllRights : settings::kUserNoRights;
    Rights = ReadRights(UserName).value_or(settings::allRights(all));
}

// Without newPassword the stored password stays; an empty string that is passed counts as a new
// password and is hashed. A refused name returns false without a message, while a failed save has
// shown one.
bool TUserData::SaveRights(const QString& name, const std::optional<QString>& newPassword,
                           const settings::RightSet& rights) {
    if (!settings::isValidUserName(name)) return false;
    core::IniFile ini = readFile();
    if (newPassword) {
        ini.writeString(name, kPasswordHash, settings::hashPassword(*newPassword));
        ini.deleteKey(name, kPassword);
    }
    for (int i = 0; i < settings::kUserRightCount; ++i)
        ini.writeBool(name, settings::userRightKey(i), rights[i]);
    return saveFile(ini);
}

// Sections that differ only in case or outer spaces count as one user, and the first one decides.
// With [Settings], [Anna] and [ANNA], where Anna has no ManageRights entry, the result is 1,
// because an absent right is granted here as in ReadRights().
int TUserData::CountManagers() const {
    const core::IniFile ini = readFile();
    QStringList seen;
    int count = 0;
    for (const QString& section : ini.sections()) {
        if (settings::isReservedUserSection(section) || seen.contains(section.trimmed(), Qt::CaseInsensitive))
            continue;
        seen << section.trimmed();
        if (ini.readBool(section, kManageRights, true)) ++count;
    }
    return count;
}

// Gives UserName the file's spelling: "anna" typed for [Anna] becomes "Anna". Without a matching
// section the trimmed input is returned.
QString TUserData::storedName(const QString& name) const {
    for (const QString& section : GetUsers())
        if (settings::sameSection(section, name)) return section;
    return name.trimmed();
}

QString TUserData::PasswordToken(const QString& name) const {
    return ReadString(name, kPasswordHash);
}

void TUserData::LogOut() {
    UserName.clear();
    Rights = settings::allRights(false);
}

namespace settings {

// Section names match as the profile file matches them: trimmed, without regard to case.
bool sameSection(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool isBuiltInUser(const QString& name) {
    return sameSection(name, kUserAllRights) || sameSection(name, kUserNoRights);
}

bool isReservedUserSection(const QString& name) {
    return isBuiltInUser(name) || sameSection(name, kUserSectionSettings);
}

// Outer spaces are refused because section names match trimmed, so "Anna " would fall together
// with "Anna". Brackets delimit a section header, and a control character such as a line break
// would split it.
bool isValidUserName(const QString& name) {
    if (name.isEmpty() || name.trimmed() != name || isReservedUserSection(name)) return false;
    for (QChar c : name)
        if (c == u'[' || c == u']' || c.category() == QChar::Other_Control) return false;
    return true;
}

// Shows a message on refusal, so it suits the start of an action; HasRight() answers silently.
bool requireRight(UserRight right) {
    if (UserData.HasRight(right)) return true;
    platform::prompts().message(GetLanguageText(kTextNoRight), GetLanguageText(kTextCaptionError),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
    return false;
}

} // namespace settings
