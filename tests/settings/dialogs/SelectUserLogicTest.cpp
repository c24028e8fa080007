/*
 * Checks how the log-in at start and the log-in window turn the user file into a current user with
 * rights. Tests write an ini text, call logInAtStart or fill the fields of SelectUserLogic, and
 * then look at UserData and at the file. Calling createUserData between two log-ins plays a
 * restart, so the second one depends on what the file has kept. A failed log-in must leave no user
 * name.
 */
#include "settings/dialogs/SelectUserLogic.h"

#include <QFileInfo>

#include "settings/UserFileFixture.h"
#include "platform/Folders.h"
#include "settings/PasswordHash.h"

namespace {

using settings::StartLogIn;
using settings::UserRight;

class SelectUserLogicTest : public UserFileTest {
  protected:
    // Builds Anna's section with the hash of "pw". Save=0 takes one right away, so her own rights
    // can be told from full rights after a log-in.
    static QByteArray anna(const char* extra = "") {
        return "[Anna]\r\nPasswordHash=" + settings::hashPassword(QStringLiteral("pw")).toLatin1() +
               "\r\nSave=0\r\n" + extra;
    }
};

TEST_F(SelectUserLogicTest, ManagementOffLogsInAllRights) {
    // The built-in account reads its rights from its own section: Fill=0 is denied, while
    // ManageRights has no key there and counts as granted.
    writeUsers("[Settings]\r\nUserManActive=0\r\n[AllRights]\r\nFill=0\r\n");
    EXPECT_EQ(settings::logInAtStart(UserData), StartLogIn::LoggedIn);
    EXPECT_EQ(UserData.UserName, QStringLiteral("AllRights"));
    EXPECT_FALSE(UserData.HasRight(UserRight::Fill));
    EXPECT_TRUE(UserData.HasRight(UserRight::ManageRights));
}

TEST_F(SelectUserLogicTest, FirstStartTakesTheFactoryFile) {
    // The test is worthless if a user file is already there, so this is asserted first. The log-in
    // then has to create the file with its three sections.
    ASSERT_FALSE(QFileInfo::exists(TUserData::FileName()));
    EXPECT_EQ(settings::logInAtStart(UserData), StartLogIn::LoggedIn);
    EXPECT_EQ(UserData.Rights, settings::allRights(true));
    EXPECT_EQ(UserData.GetUsers(), QStringList({"Settings", "AllRights", "NoRights"}));
    EXPECT_TRUE(userIni().valueExists(QStringLiteral("NoRights"), QStringLiteral("ChangeOwnPassword")));
}

TEST_F(SelectUserLogicTest, SavedLogInWorksUntilThePasswordChanges) {
    writeUsers("[Settings]\r\nUserManActive=1\r\n" + anna());
    settings::SelectUserLogic window(UserData);
    window.show();
    window.userName = QStringLiteral("Anna");
    window.password = QStringLiteral("pw");
    window.savePassword = true;
    // Plays the click on the box after its value has changed. Saving the password makes sense just
    // for the default user, so saveAsDefault is ticked along with it.
    window.savePasswordClicked();
    EXPECT_TRUE(window.saveAsDefault);
    ASSERT_TRUE(window.ok());
    EXPECT_TRUE(window.password.isEmpty());
    // The typed password may stay neither in the window nor as plain text in the file. What is
    // saved is enough for the next start, as the log-in below shows.
    EXPECT_FALSE(userFile().contains("pw\r\n"));
    EXPECT_FALSE(userIni().valueExists(QStringLiteral("Settings"), QStringLiteral("DefaultPassword")));

    settings::createUserData();
    EXPECT_EQ(settings::logInAtStart(UserData), StartLogIn::LoggedIn);
    EXPECT_EQ(UserData.UserName, QStringLiteral("Anna"));
    EXPECT_FALSE(UserData.HasRight(UserRight::Save));

    // The log-in was saved for "pw". Once the password is "neu", it no longer matches and the next
    // start is refused with no name and no rights.
    ASSERT_TRUE(
        UserData.SaveRights(QStringLiteral("Anna"), QStringLiteral("neu"), settings::allRights(true)));
    settings::createUserData();
    EXPECT_EQ(settings::logInAtStart(UserData), StartLogIn::NotLoggedIn);
    EXPECT_TRUE(UserData.UserName.isEmpty());
    EXPECT_EQ(UserData.Rights, settings::allRights(false));
}

TEST_F(SelectUserLogicTest, OldSavedPlainPasswordLogsInOnceThenGivesWay) {
    // Both the user's password and the saved one are plain text here. The first log-in replaces
    // them, so "alt" is gone from the whole file, and the second start must work with the
    // replacement.
    writeUsers(
        "[Settings]\r\nUserManActive=1\r\nDefaultUser=Anna\r\nDefaultPassword=alt\r\nUseSavedPassword=1\r\n"
        "[Anna]\r\nPassword=alt\r\n");
    EXPECT_EQ(settings::logInAtStart(UserData), StartLogIn::LoggedIn);
    EXPECT_EQ(UserData.UserName, QStringLiteral("Anna"));
    EXPECT_FALSE(userFile().contains("alt"));
    settings::createUserData();
    EXPECT_EQ(settings::logInAtStart(UserData), StartLogIn::LoggedIn);
    EXPECT_EQ(UserData.UserName, QStringLiteral("Anna"));
}

TEST_F(SelectUserLogicTest, SavedLogInFailsForWrongOrBuiltInUsers) {
    // The switches for management and saved log-in are on in each row, so the saved name and its
    // password or hash decide alone. A built-in account is refused although its section exists.
    struct Case {
        const char* what;
        QByteArray settings;
    } cases[] = {
        {"wrong saved password", "DefaultUser=Anna\r\nDefaultPassword=falsch\r\n"},
        {"token of another user", "DefaultUser=Anna\r\nDefaultPasswordHash=$pbkdf2-sha256$1$AA==$AA==\r\n"},
        {"built-in account", "DefaultUser=AllRights\r\nDefaultPassword=\r\n"},
        {"unknown user", "DefaultUser=Bernd\r\nDefaultPassword=\r\n"},
    };
    for (const Case& c : cases) {
        const QByteArray file = "[Settings]\r\nUserManActive=1\r\nUseSavedPassword=1\r\n" + c.settings +
                                "[AllRights]\r\n[Anna]\r\nPassword=pw\r\n";
        writeUsers(file);
        settings::createUserData();
        EXPECT_EQ(settings::logInAtStart(UserData), StartLogIn::NotLoggedIn) << c.what;
        EXPECT_EQ(UserData.Rights, settings::allRights(false)) << c.what;
        // A refused start leaves the file byte for byte as it was, so Anna's plain password is not
        // converted either.
        EXPECT_EQ(userFile(), file) << c.what;
    }
}

TEST_F(SelectUserLogicTest, WindowRefusesAndKeepsItsFields) {
    // UseSavedPassword is missing, so the start asks for the window instead of trying the default
    // user by itself.
    writeUsers("[Settings]\r\nUserManActive=1\r\nDefaultUser=Anna\r\n[AllRights]\r\n[NoRights]\r\n" + anna());
    settings::SelectUserLogic window(UserData);
    EXPECT_EQ(settings::logInAtStart(UserData), StartLogIn::ShowLogInWindow);
    // show() must drop a password left from before, while the name is filled from DefaultUser.
    window.password = QStringLiteral("left over");
    window.show();
    EXPECT_EQ(window.userName, QStringLiteral("Anna"));
    EXPECT_TRUE(window.password.isEmpty());
    EXPECT_FALSE(window.savePassword);
    EXPECT_FALSE(window.saveAsDefault);
    const QByteArray before = userFile();
    // Anna fails for her wrong password, the others for their names: empty, built-in, the settings
    // section, or unknown.
    for (const char* name : {"", "Anna", "AllRights", "NoRights", "Settings", "Bernd"}) {
        window.userName = QString::fromLatin1(name);
        window.password = QStringLiteral("wrong");
        // The built-in sections have no password key, so an empty password is the one that might
        // fit. They must be refused even then.
        if (QByteArray(name) != "Anna") window.password.clear();
        EXPECT_FALSE(window.ok()) << name;
        EXPECT_TRUE(UserData.UserName.isEmpty()) << name;
    }
    EXPECT_EQ(userFile(), before);
}

TEST_F(SelectUserLogicTest, CancelFollowsTheStoredManagementSwitch) {
    writeUsers("[Settings]\r\nUserManActive=0\r\n");
    UserData.LogInBuiltIn(settings::kUserAllRights);
    settings::SelectUserLogic window(UserData);
    // cancel() reads the switch from the file at that moment. The same window gives AllRights
    // while management is off and NoRights once the file has it on.
    window.cancel();
    EXPECT_EQ(UserData.UserName, QStringLiteral("AllRights"));
    writeUsers("[Settings]\r\nUserManActive=1\r\n");
    window.cancel();
    EXPECT_EQ(UserData.UserName, QStringLiteral("NoRights"));
    EXPECT_EQ(UserData.Rights, settings::allRights(false));
}

} // namespace
