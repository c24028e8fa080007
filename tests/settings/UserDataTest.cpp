/*
 * Exercises log-in, rights and account storage against a user file that the tests write as raw INI
 * text. A test calls the shared UserData object, then looks at its name and rights or at what is
 * left in the file. Log-ins change that shared object, so a test that needs a known starting user
 * logs in a built-in account first. The fixture removes the file and creates the object anew
 * around each test.
 */
#include "settings/UserData.h"

#include "UserFileFixture.h"
#include "language/LanguageText.h"
#include "settings/PasswordHash.h"
#include "settings/SettingsTextIds.h"

namespace {

using settings::UserRight;

class UserDataTest : public UserFileTest {};

TEST_F(UserDataTest, AbsentRightsAreGrantedAndStoredOnesHold) {
    writeUsers("[Settings]\r\nUserManActive=1\r\n[Anna]\r\nPassword=pw\r\nSave=0\r\nImport=1\r\n");
    // The name matches its section in any case, and the user name then takes the spelling of the
    // section.
    ASSERT_TRUE(UserData.LoadUser(QStringLiteral("anna"), QStringLiteral("pw"), true));
    EXPECT_EQ(UserData.UserName, QStringLiteral("Anna"));
    EXPECT_FALSE(UserData.HasRight(UserRight::Save));
    EXPECT_TRUE(UserData.HasRight(UserRight::Import));
    EXPECT_TRUE(UserData.HasRight(UserRight::Fill)); // no key Fill
    EXPECT_TRUE(UserData.HasRight(UserRight::ChangeOwnPassword));
}

TEST_F(UserDataTest, RefusedLogInsChangeNothing) {
    // Anna has a hash from the start, so no plain password is due for conversion and the file can
    // be compared byte for byte.
    const QByteArray file = "[Settings]\r\nUserManActive=1\r\n[AllRights]\r\n[NoRights]\r\nSave=0\r\n"
                            "[Anna]\r\nPasswordHash=" +
                            settings::hashPassword(QStringLiteral("pw")).toLatin1() + "\r\n";
    writeUsers(file);
    // Every refusal must leave this user in place. Wrongly applying Anna would show twice: in the
    // name, and in Save, which her section lacks and which would therefore be granted.
    UserData.LogInBuiltIn(settings::kUserNoRights);
    struct Case {
        const char* what;
        const char* name;
        const char* password;
    } cases[] = {
        {"unknown user, empty password", "Bernd", ""},
        {"unknown user", "Bernd", "pw"},
        {"built-in AllRights while management is on", "AllRights", ""},
        {"built-in typed in another case", " allrights ", ""},
        {"built-in NoRights", "NoRights", ""},
        {"the settings section", "Settings", ""},
        {"wrong password", "Anna", "PW"},
        {"empty password", "Anna", ""},
        {"empty name", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(UserData.LoadUser(QString::fromUtf8(c.name), QString::fromUtf8(c.password), true))
            << c.what;
        EXPECT_EQ(UserData.UserName, QStringLiteral("NoRights")) << c.what;
        EXPECT_FALSE(UserData.HasRight(UserRight::Save)) << c.what;
        EXPECT_EQ(userFile(), file) << c.what;
    }
    EXPECT_EQ(prompts->messageCount(), 0);
    EXPECT_TRUE(UserData.LoadUser(QStringLiteral("Anna"), QStringLiteral("pw"), false));
    EXPECT_EQ(UserData.UserName, QStringLiteral("NoRights")); // checked, not applied
}

TEST_F(UserDataTest, PlainPasswordIsAcceptedOnceAndReplacedByItsHash) {
    writeUsers("[Settings]\r\nUserManActive=1\r\n[Anna]\r\nPassword=alt\r\nSave=1\r\n");
    // This log-in passes by the plain key, then removes it and stores the hash instead.
    ASSERT_TRUE(UserData.LoadUser(QStringLiteral("Anna"), QStringLiteral("alt"), true));
    const core::IniFile ini = userIni();
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Anna"), QStringLiteral("Password")));
    EXPECT_TRUE(settings::verifyPassword(
        QStringLiteral("alt"), ini.readString(QStringLiteral("Anna"), QStringLiteral("PasswordHash"))));
    // Searches the raw bytes, so a leftover in any section would be found.
    EXPECT_FALSE(userFile().contains("alt"));
    // With the plain key gone, only the hash can let this log-in pass.
    EXPECT_TRUE(UserData.LoadUser(QStringLiteral("Anna"), QStringLiteral("alt"), true));
    EXPECT_FALSE(UserData.LoadUser(QStringLiteral("Anna"), QStringLiteral("neu"), true));
}

TEST_F(UserDataTest, BuiltInAccountsWithAndWithoutTheirSections) {
    // The fixture has removed the user file, so both accounts get their fixed rights: all or none.
    UserData.LogInBuiltIn(settings::kUserAllRights);
    EXPECT_EQ(UserData.Rights, settings::allRights(true));
    UserData.LogInBuiltIn(settings::kUserNoRights);
    EXPECT_EQ(UserData.Rights, settings::allRights(false));

    // A section takes over from the fixed rights and follows the usual rule: Fill=0 is refused,
    // while Save has no key and is granted.
    writeUsers("[AllRights]\r\nFill=0\r\n[NoRights]\r\nImport=0\r\n");
    UserData.LogInBuiltIn(settings::kUserAllRights);
    EXPECT_EQ(UserData.UserName, QStringLiteral("AllRights"));
    EXPECT_FALSE(UserData.HasRight(UserRight::Fill));
    EXPECT_TRUE(UserData.HasRight(UserRight::Save));
}

TEST_F(UserDataTest, ManagersAreCountedFromTheSections) {
    // The count ignores the stored UsersWithManage=7 and both built-in accounts, although
    // AllRights holds ManageRights=1.
    writeUsers(
        "[Anna]\r\nManageRights=1\r\n[AllRights]\r\nManageRights=1\r\n[Settings]\r\nUsersWithManage=7\r\n"
        "[Bernd]\r\nManageRights=0\r\n[Carl]\r\n[NoRights]\r\n");
    EXPECT_EQ(UserData.CountManagers(), 2); // Anna, and Carl by the absent key
    EXPECT_TRUE(UserData.DeleteUser(QStringLiteral("carl")));
    EXPECT_EQ(UserData.CountManagers(), 1);
    // The list is made of the sections in file order, Settings and the built-in accounts included.
    EXPECT_EQ(UserData.GetUsers(), QStringList({"Anna", "AllRights", "Settings", "Bernd", "NoRights"}));
}

TEST_F(UserDataTest, SaveRightsWritesTheHashAndEveryRight) {
    settings::RightSet rights = settings::allRights(false);
    rights[static_cast<int>(UserRight::Kerning)] = true;
    ASSERT_TRUE(UserData.SaveRights(QStringLiteral("Dora"), QStringLiteral("pw"), rights));
    core::IniFile ini = userIni();
    // Refused rights need keys too, since an absent key would read as granted.
    EXPECT_EQ(ini.keys(QStringLiteral("Dora")).size(), 32);
    // Each default is the opposite of the expected value, so a missing key fails the check.
    EXPECT_TRUE(ini.readBool(QStringLiteral("Dora"), QStringLiteral("Kerning"), false));
    EXPECT_FALSE(ini.readBool(QStringLiteral("Dora"), QStringLiteral("Import"), true));
    // No new password: the stored one stays.
    ASSERT_TRUE(UserData.SaveRights(QStringLiteral("Dora"), std::nullopt, settings::allRights(true)));
    EXPECT_TRUE(UserData.LoadUser(QStringLiteral("Dora"), QStringLiteral("pw"), true));
    EXPECT_TRUE(UserData.HasRight(UserRight::Import));
    // Reserved sections, an empty name and a leading space are refused, as are a bracket or line
    // break, which would break the section header.
    for (const char* name : {"Settings", "AllRights", "", " x", "a]b", "a\nb"})
        EXPECT_FALSE(UserData.SaveRights(QString::fromLatin1(name), QString(), rights)) << name;
}

TEST_F(UserDataTest, MissingRightShowsTheNoRightMessage) {
    UserData.LogInBuiltIn(settings::kUserNoRights);
    EXPECT_FALSE(settings::requireRight(UserRight::Save));
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked()[0].text, GetLanguageText(settings::kTextNoRight));
    EXPECT_EQ(prompts->asked()[0].icon, platform::PromptIcon::Error);
    UserData.LogInBuiltIn(settings::kUserAllRights);
    EXPECT_TRUE(settings::requireRight(UserRight::Save));
    EXPECT_EQ(prompts->messageCount(), 1);
}

} // namespace
