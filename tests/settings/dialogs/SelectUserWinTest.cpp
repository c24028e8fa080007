/*
 * Drives the log-in window through its Qt controls: a wrong password, an accepted one that is
 * saved, and a second showing that is cancelled. The same window object serves for all three, so
 * what show() resets is tested as well. The outcome is read from the dialog and from UserData.
 */
#include "settings/dialogs/SelectUserWin.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "settings/UserFileFixture.h"

namespace {

class SelectUserWinTest : public UserFileTest {};

TEST_F(SelectUserWinTest, LogsInThroughTheFieldsAndForgetsThePassword) {
    writeUsers("[Settings]\r\nUserManActive=1\r\nDefaultUser=Anna\r\n[Anna]\r\nPassword=pw\r\n");
    TSelectUserWin win(UserData);
    EXPECT_EQ(win.passwordEdit()->echoMode(), QLineEdit::Password);
    win.show();
    EXPECT_EQ(win.nameEdit()->text(), QStringLiteral("Anna"));
    win.passwordEdit()->setText(QStringLiteral("falsch"));
    win.okButton()->click();
    EXPECT_TRUE(win.isVisible());
    EXPECT_TRUE(UserData.UserName.isEmpty());

    // click() emits clicked(), as a user would, whereas setChecked() would not. The default box
    // follows from that signal.
    win.savePasswordCheck()->click();
    EXPECT_TRUE(win.saveDefaultCheck()->isChecked());
    win.passwordEdit()->setText(QStringLiteral("pw"));
    win.okButton()->click();
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(win.result(), QDialog::Accepted);
    EXPECT_EQ(UserData.UserName, QStringLiteral("Anna"));
    EXPECT_TRUE(UserData.ReadBool(QStringLiteral("Settings"), QStringLiteral("UseSavedPassword")));

    // Text put in while the window is hidden must be gone after show().
    win.passwordEdit()->setText(QStringLiteral("typed, not sent"));
    win.show();
    EXPECT_TRUE(win.passwordEdit()->text().isEmpty());
    // The saved log-in is read back from the file and ticks this box, while the default box starts
    // unticked again.
    EXPECT_TRUE(win.savePasswordCheck()->isChecked());
    EXPECT_FALSE(win.saveDefaultCheck()->isChecked());
    win.cancelButton()->click();
    // Management is on, so Cancel replaces Anna, who was logged in, by the account without rights.
    EXPECT_EQ(UserData.UserName, QStringLiteral("NoRights"));
}

} // namespace
