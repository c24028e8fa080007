/*
 * Checks locking a job with a password, the guard that refuses changes to a locked job, and the
 * dialog in front of both. The same call locks an open job and unlocks a locked one, so its result
 * depends on the state the job is in. The dialog goes through FormShow, which sets up its fields
 * for that state, and then OKButtonClick, which acts on them.
 */
#include "ui/common/JobLock.h"

#include <QLineEdit>

#include "language/LanguageText.h"
#include "model/QVJob.h"
#include "support/ModelFixture.h"
#include "support/TestEnvironment.h"
#include "ui/options/SignPasswordDialog.h"

namespace {

using ui::LockResult;

class JobLockTest : public testsupport::ModelFixture {
  protected:
    testsupport::ScriptedPrompts prompts;
};

TEST_F(JobLockTest, LockingAndUnlockingFollowThePasswordRules) {
    TQVJob& job = *CurrentJob;
    // Longer than the 255 characters that are stored, to show what happens to the rest.
    const QString long300(300, u'a');
    // The steps run in order on one job, each starting from the lock state the one before left
    // behind; "locked" is the state after the step. The confirmation matters when locking, and the
    // unlocking steps leave it empty.
    struct Step {
        QString password, confirmation;
        LockResult result;
        uint8_t locked;
    } steps[] = {
        {QStringLiteral("Abc"), QStringLiteral("abc"), LockResult::ConfirmationDiffers, 0},
        {QStringLiteral("Abc"), QStringLiteral("Abc"), LockResult::Locked, 1},
        {QStringLiteral("abc"), QString(), LockResult::WrongPassword, 1},
        {QStringLiteral("Abc"), QString(), LockResult::Unlocked, 0},
        {QString(), QString(), LockResult::Locked, 1}, // an empty password locks too
        {QString(), QString(), LockResult::Unlocked, 0},
        {QStringLiteral("жук"), QStringLiteral("жук"), LockResult::NotStorable, 0},
        {long300, long300, LockResult::Locked, 1},
        {long300, QString(), LockResult::WrongPassword, 1},
        {long300.left(255), QString(), LockResult::Unlocked, 0},
    };
    // The 300-character password locks, but its first 255 characters are kept. Entering all 300 is
    // then wrong, and left(255) unlocks.
    for (const Step& s : steps) {
        EXPECT_EQ(ui::lockOrUnlock(job, s.password, s.confirmation), s.result)
            << s.password.left(10).toStdString();
        EXPECT_EQ(job.Locked, s.locked);
    }
    // Unlocking keeps the password until the next lock.
    EXPECT_EQ(job.LockPassword.size(), 255);
}

TEST_F(JobLockTest, TheGuardSaysWhyItRefuses) {
    EXPECT_TRUE(ui::requireEditableJob());
    CurrentJob->Locked = 1;
    EXPECT_TRUE(ui::jobLocked());
    EXPECT_FALSE(ui::requireEditableJob());
    // One refusal gives one message; the successful check before it gave none.
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41320));
}

TEST_F(JobLockTest, TheDialogMasksItsFieldsAndEnablesThoseThatApply) {
    TSignPasswordDialog dialog;
    for (QLineEdit* edit :
         {dialog.DeActivatePasswordEdit, dialog.ActivatePasswordEdit, dialog.ConfirmPasswordEdit})
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // FormShow is called directly, so the fields are set up without opening the dialog.
    dialog.FormShow();
    EXPECT_FALSE(dialog.DeActivatePasswordEdit->isEnabled());
    EXPECT_TRUE(dialog.ActivatePasswordEdit->isEnabled());

    dialog.ActivatePasswordEdit->setText(QStringLiteral("geheim"));
    dialog.ConfirmPasswordEdit->setText(QStringLiteral("Geheim"));
    dialog.OKButtonClick();
    // The two entries differ in the case of one letter, which is enough to refuse the lock.
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41323));
    EXPECT_EQ(CurrentJob->Locked, 0);
    dialog.ConfirmPasswordEdit->setText(QStringLiteral("geheim"));
    dialog.OKButtonClick();
    EXPECT_EQ(CurrentJob->Locked, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // The dialog object is used again, now for a locked job: the enabled fields swap over and the
    // password typed before must be gone.
    dialog.FormShow();
    EXPECT_TRUE(dialog.DeActivatePasswordEdit->isEnabled());
    EXPECT_FALSE(dialog.ConfirmPasswordEdit->isEnabled());
    EXPECT_TRUE(dialog.ActivatePasswordEdit->text().isEmpty());
    dialog.DeActivatePasswordEdit->setText(QStringLiteral("GEHEIM"));
    dialog.OKButtonClick();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41322));
    EXPECT_EQ(CurrentJob->Locked, 1);
}

} // namespace
