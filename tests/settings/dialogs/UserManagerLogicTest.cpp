/*
 * Tests the user manager without its window. show() fills the list and the fields from the user
 * file, selectUser() moves the fields to another name, and save() and deleteUser() write to the
 * file, while ok() and close() settle who is logged in and whether management is on. The user
 * logged in through UserData decides which passwords may be changed. The file also keeps a count
 * of users with the manage right, which must agree with the stored rights after each change.
 */
#include "settings/dialogs/UserManagerLogic.h"

#include "settings/UserFileFixture.h"
#include "language/LanguageText.h"
#include "settings/PasswordHash.h"
#include "settings/SettingsTextIds.h"

namespace {

using settings::UserRight;

// UserRight is a scoped enum and does not convert by itself, but the rights are indexed by number.
constexpr int idx(UserRight r) {
    return static_cast<int>(r);
}

class UserManagerLogicTest : public UserFileTest {
  protected:
    // Reads the stored file and not the manager object, so the tests see what a later start would
    // find.
    QString managerCount() const {
        return userIni().readString(QStringLiteral("Settings"), QStringLiteral("UsersWithManage"));
    }
    settings::UserManagerLogic manager{UserData};
};

TEST_F(UserManagerLogicTest, ListLeavesOutTheBuiltInSectionsByName) {
    // The built-in sections stand between and behind the users, so leaving them out by position
    // would fail. The users keep their order in the file.
    writeUsers("[Anna]\r\nPassword=geheim\r\n[Settings]\r\nUserManActive=1\r\n[Bernd]\r\n[AllRights]\r\n"
               "[NoRights]\r\n[Carl]\r\n");
    // Anna becomes the current user, whom show() then selects.
    ASSERT_TRUE(UserData.LoadUser(QStringLiteral("Anna"), QStringLiteral("geheim"), true));
    manager.show();
    EXPECT_TRUE(manager.active);
    EXPECT_EQ(manager.users, QStringList({"Anna", "Bernd", "Carl"}));
    EXPECT_EQ(manager.comboText, QStringLiteral("Anna"));
    EXPECT_EQ(manager.name, QStringLiteral("Anna"));
    EXPECT_TRUE(manager.password.isEmpty());
    EXPECT_TRUE(manager.confirmation.isEmpty());
    EXPECT_EQ(manager.rights, settings::allRights(true));

    // A built-in account is not in the list, so nothing is selected and the name stays empty.
    UserData.LogInBuiltIn(settings::kUserAllRights);
    manager.show();
    EXPECT_TRUE(manager.comboText.isEmpty());
    EXPECT_TRUE(manager.name.isEmpty());
}

TEST_F(UserManagerLogicTest, PickingAUserShowsItsRightsButNeverItsPassword) {
    writeUsers("[Settings]\r\nUserManActive=1\r\n[Anna]\r\nPassword=geheim\r\nFill=0\r\n");
    UserData.LogInBuiltIn(settings::kUserAllRights);
    manager.show();
    // A password typed for one user must not carry over to the next one picked.
    manager.password = QStringLiteral("typed");
    manager.selectUser(QStringLiteral("Anna"));
    EXPECT_EQ(manager.name, QStringLiteral("Anna"));
    EXPECT_TRUE(manager.password.isEmpty());
    EXPECT_TRUE(manager.confirmation.isEmpty());
    EXPECT_FALSE(manager.rights[idx(UserRight::Fill)]);
    // A right without a key in the section counts as granted; Fill is denied by its 0.
    EXPECT_TRUE(manager.rights[idx(UserRight::Save)]);
    // An unknown name is taken as a new user and starts with full rights. A reserved name gets
    // none, even AllRights.
    manager.selectUser(QStringLiteral("Neu"));
    EXPECT_EQ(manager.rights, settings::allRights(true));
    manager.selectUser(QStringLiteral("AllRights"));
    EXPECT_EQ(manager.rights, settings::allRights(false));
}

TEST_F(UserManagerLogicTest, PasswordFieldsFollowThePasswordRights) {
    // The right to change all passwords opens the fields for other users too. The right to change
    // one's own needs the picked name to be the current user, compared without regard to case, so
    // "anna" counts as Anna and an empty name does not.
    struct Case {
        bool changeAll, changeOwn;
        const char* combo;
        bool enabled;
    } cases[] = {
        {true, false, "Bernd", true},  {false, true, "Anna", true},   {false, true, "anna", true},
        {false, true, "Bernd", false}, {false, false, "Anna", false}, {false, true, "", false},
    };
    for (const Case& c : cases) {
        writeUsers(QByteArray("[Anna]\r\nChangeAllPasswords=") + (c.changeAll ? "1" : "0") +
                   "\r\nChangeOwnPassword=" + (c.changeOwn ? "1" : "0") + "\r\n[Bernd]\r\n");
        // Loaded again in each round, because the rights under test are those of the current user
        // and have just been rewritten. Anna has no password here.
        ASSERT_TRUE(UserData.LoadUser(QStringLiteral("Anna"), QString(), true));
        manager.show();
        manager.selectUser(QString::fromLatin1(c.combo));
        EXPECT_EQ(manager.passwordEnabled, c.enabled) << c.changeAll << c.changeOwn << c.combo;
    }
}

TEST_F(UserManagerLogicTest, SaveAndDeleteKeepTheManagerCount) {
    writeUsers("[Settings]\r\nUserManActive=0\r\n");
    UserData.LogInBuiltIn(settings::kUserAllRights);
    manager.show();
    manager.selectUser(QStringLiteral("Dora"));
    manager.password = QStringLiteral("pw");
    manager.confirmation = QStringLiteral("pw");
    // The manage right is the single one given, so the count of 1 can come from nothing but Dora.
    manager.rights = settings::allRights(false);
    manager.rights[idx(UserRight::ManageRights)] = true;
    ASSERT_TRUE(manager.save());
    EXPECT_EQ(manager.users, QStringList({"Dora"}));
    EXPECT_EQ(managerCount(), QStringLiteral("1"));
    EXPECT_TRUE(manager.password.isEmpty());
    EXPECT_TRUE(UserData.LoadUser(QStringLiteral("Dora"), QStringLiteral("pw"), false));

    // Unticking the box and saving, then deleting, cannot drive the count below the truth.
    manager.rights[idx(UserRight::ManageRights)] = false;
    ASSERT_TRUE(manager.save());
    EXPECT_EQ(managerCount(), QStringLiteral("0"));
    // The box is ticked again but not saved. Deleting must go by the stored rights: going by the
    // box would take 1 from a count of 0.
    manager.rights[idx(UserRight::ManageRights)] = true;
    ASSERT_TRUE(manager.deleteUser());
    EXPECT_EQ(managerCount(), QStringLiteral("0"));
    EXPECT_TRUE(manager.users.isEmpty());
    EXPECT_TRUE(manager.comboText.isEmpty());
    EXPECT_FALSE(UserData.UserExists(QStringLiteral("Dora")));
}

TEST_F(UserManagerLogicTest, SaveRefusesDifferingFieldsAndReservedNames) {
    writeUsers("[Settings]\r\nUserManActive=0\r\n[Anna]\r\nPassword=geheim\r\n");
    UserData.LogInBuiltIn(settings::kUserAllRights);
    // Taken before the refused calls, so the comparison at the end covers them together.
    const QByteArray before = userFile();
    manager.show();
    manager.selectUser(QStringLiteral("Anna"));
    manager.password = QStringLiteral("a");
    manager.confirmation = QStringLiteral("b");
    EXPECT_FALSE(manager.save());
    // "noRights" differs in case from the section and is still reserved.
    for (const char* name : {"Settings", "AllRights", "noRights", ""}) {
        manager.selectUser(QString::fromLatin1(name));
        // Both fields are made equal, so the refusal comes from the name and not from differing
        // passwords.
        manager.password = manager.confirmation = QString();
        EXPECT_FALSE(manager.save()) << name;
        EXPECT_FALSE(manager.deleteUser()) << name;
    }
    EXPECT_EQ(userFile(), before);
}

TEST_F(UserManagerLogicTest, EmptyPasswordOnSaveKeepsTheStoredOne) {
    writeUsers("[Settings]\r\nUserManActive=0\r\n[Anna]\r\nPassword=geheim\r\n");
    UserData.LogInBuiltIn(settings::kUserAllRights);
    manager.show();
    manager.selectUser(QStringLiteral("Anna"));
    // Just this right is changed. The password fields are empty after selectUser(), which save()
    // takes as no change, so "geheim" still logs in.
    manager.rights[idx(UserRight::Kerning)] = false;
    ASSERT_TRUE(manager.save());
    EXPECT_TRUE(UserData.LoadUser(QStringLiteral("Anna"), QStringLiteral("geheim"), false));
    EXPECT_FALSE(UserData.ReadRights(QStringLiteral("Anna"))->at(idx(UserRight::Kerning)));

    // Without the right to change it, a typed password is not taken either.
    writeUsers("[Anna]\r\nChangeAllPasswords=0\r\nChangeOwnPassword=0\r\nPassword=geheim\r\n");
    ASSERT_TRUE(UserData.LoadUser(QStringLiteral("Anna"), QStringLiteral("geheim"), true));
    manager.show();
    // The two fields agree, so save() succeeds. It still ignores the password, because Anna has
    // neither of the two rights to change it.
    manager.password = manager.confirmation = QStringLiteral("neu");
    ASSERT_TRUE(manager.save());
    EXPECT_TRUE(UserData.LoadUser(QStringLiteral("Anna"), QStringLiteral("geheim"), false));
}

TEST_F(UserManagerLogicTest, OkLogsInOnlyWithTheTypedPassword) {
    writeUsers("[Settings]\r\nUserManActive=1\r\n[Anna]\r\nPassword=geheim\r\n[AllRights]\r\n");
    // Starting from NoRights makes a log-in visible as a change of the user name.
    UserData.LogInBuiltIn(settings::kUserNoRights);
    manager.show();
    manager.selectUser(QStringLiteral("Anna"));
    // Picking a name does not log in: without the password, ok() keeps the current user. A
    // built-in name is no way round this.
    manager.ok();
    EXPECT_EQ(UserData.UserName, QStringLiteral("NoRights"));
    manager.selectUser(QStringLiteral("AllRights"));
    manager.ok();
    EXPECT_EQ(UserData.UserName, QStringLiteral("NoRights"));
    manager.selectUser(QStringLiteral("Anna"));
    manager.password = QStringLiteral("geheim");
    manager.ok();
    EXPECT_EQ(UserData.UserName, QStringLiteral("Anna"));
}

TEST_F(UserManagerLogicTest, CloseWithoutAManagerSwitchesManagementOff) {
    // The stored count of 3 is wrong on purpose: Anna, the one user, has ManageRights=0. close()
    // must count the sections again and not rely on the number.
    writeUsers("[Settings]\r\nUserManActive=1\r\nUsersWithManage=3\r\nDefaultUser=Anna\r\n"
               "DefaultPasswordHash=x\r\n[Anna]\r\nManageRights=0\r\n[AllRights]\r\nFill=0\r\n");
    UserData.LogInBuiltIn(settings::kUserNoRights);
    manager.show();
    manager.close();
    // Asserted, not just expected, since the lines below index the first prompt.
    ASSERT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->asked()[0].text, GetLanguageText(settings::kTextNoManager));
    EXPECT_EQ(prompts->asked()[0].caption, GetLanguageText(settings::kTextNoManagerCaption));
    EXPECT_EQ(prompts->asked()[0].icon, platform::PromptIcon::Error);
    const core::IniFile ini = userIni();
    // The default is true, so a missing key would fail here: the switch must really be written as
    // off.
    EXPECT_FALSE(ini.readBool(QStringLiteral("Settings"), QStringLiteral("UserManActive"), true));
    EXPECT_TRUE(ini.readString(QStringLiteral("Settings"), QStringLiteral("DefaultUser")).isEmpty());
    EXPECT_FALSE(ini.valueExists(QStringLiteral("Settings"), QStringLiteral("DefaultPasswordHash")));
    EXPECT_EQ(managerCount(), QStringLiteral("0"));
    // With management off the program goes on as AllRights, but with the rights in that account's
    // section, where Fill is denied.
    EXPECT_EQ(UserData.UserName, QStringLiteral("AllRights"));
    EXPECT_FALSE(UserData.HasRight(UserRight::Fill));
}

TEST_F(UserManagerLogicTest, CloseWithAManagerStoresTheSwitch) {
    // Anna's empty section grants every right, the manage right included. She is therefore the one
    // manager that close() counts.
    writeUsers("[Settings]\r\nUserManActive=0\r\n[Anna]\r\n");
    UserData.LogInBuiltIn(settings::kUserAllRights);
    manager.show();
    // Setting the field changes nothing in the file until close(). The default of false below
    // makes sure that the key was written.
    manager.active = true;
    manager.close();
    EXPECT_EQ(prompts->messageCount(), 0);
    EXPECT_TRUE(userIni().readBool(QStringLiteral("Settings"), QStringLiteral("UserManActive"), false));
    EXPECT_EQ(managerCount(), QStringLiteral("1"));
}

} // namespace
