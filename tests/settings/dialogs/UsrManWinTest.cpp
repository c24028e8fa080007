/*
 * Drives the user management window through its own controls against a small user file: it picks a
 * user, takes one right away and saves, then switches management on and closes with OK.
 */
#include "settings/dialogs/UsrManWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "settings/UserFileFixture.h"

namespace {

using settings::UserRight;

class UsrManWinTest : public UserFileTest {};

TEST_F(UsrManWinTest, EditsUsersThroughItsControls) {
    writeUsers(
        "[Settings]\r\nUserManActive=0\r\n[AllRights]\r\n[NoRights]\r\n[Anna]\r\nPassword=pw\r\nFill=0\r\n");
    UserData.LogInBuiltIn(settings::kUserAllRights);
    TUsrManWin win(UserData);
    win.show();
    EXPECT_EQ(win.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(win.confirmationEdit()->echoMode(), QLineEdit::Password);
    ASSERT_EQ(win.userCombo()->count(), 1);
    EXPECT_EQ(win.userCombo()->itemText(0), QStringLiteral("Anna"));

    win.userCombo()->setCurrentIndex(0);
    // QComboBox sends textActivated only for a choice made by the user, not for setCurrentIndex,
    // so the signal is emitted by hand to make the window load Anna.
    Q_EMIT win.userCombo()->textActivated(QStringLiteral("Anna"));
    EXPECT_EQ(win.nameEdit()->text(), QStringLiteral("Anna"));
    EXPECT_TRUE(win.passwordEdit()->text().isEmpty());
    EXPECT_FALSE(win.rightCheck(UserRight::Fill)->isChecked());
    // Anna's section has no key for Save, and an absent key counts as granted; only Fill=0 refuses
    // a right.
    EXPECT_TRUE(win.rightCheck(UserRight::Save)->isChecked());

    win.rightCheck(UserRight::Save)->setChecked(false);
    win.saveButton()->click();
    EXPECT_FALSE(UserData.ReadRights(QStringLiteral("Anna"))->at(static_cast<int>(UserRight::Save)));

    win.activeCheck()->setChecked(true);
    win.okButton()->click();
    EXPECT_FALSE(win.isVisible());
    // Anna holds ManageRights (absent key), so management is switched on.
    EXPECT_TRUE(UserData.UserManActive());
    EXPECT_EQ(prompts->messageCount(), 0);
}

} // namespace
