/*
 * Runs the edit commands of a real main window through its menu items, its object popup and its
 * password button, then checks the job, the selection and the messages. Every test starts the
 * whole program on a fresh data folder and tears its globals down again. The commands share
 * CurrentJob and CurrentSelection, and item 0 of the job is there from the start, so the objects a
 * test adds begin at index 1.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "ui/Globals.h"
#include "ui/MainWindow.h"
#include "ui/ProgramStart.h"
#include "ui/SignPasswordDialog.h"
#include "ui/UiFixture.h"

namespace {

// The edit commands as the window offers them.
class MainWindowEditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousDataHome_ = qgetenv("XDG_DATA_HOME");
        // Must come before the program start, so that the options and other user data are looked
        // up in an empty temporary folder and not in the user's own.
        qputenv("XDG_DATA_HOME", testsupport::makeTempFolder(QStringLiteral("xdg")).toUtf8());
        window = ui::ProgramBlock({});
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Drops messages from the start, so the counts in the tests begin at zero.
        prompts->clear();
    }
    void TearDown() override {
        // The window goes first, while the model, engine and options it works with still exist.
        window.reset();
        model::destroyModelGlobals();
        render::destroyEngineState();
        settings::destroyProgramOptions();
        ui::resetUiFlags();
        qputenv("XDG_DATA_HOME", previousDataHome_);
    }

    // Answers the password dialog once it shows: the three fields, then OK.
    void answerPassword(const QString& unlock, const QString& password, const QString& confirmation) {
        // Only queues the work; it runs inside the dialog's event loop, so this has to be called
        // before the button is triggered. The strings are captured by value because this function
        // has returned by then.
        QTimer::singleShot(0, [=] {
            ASSERT_NE(SignPasswordDialog, nullptr);
            ASSERT_TRUE(SignPasswordDialog->isVisible());
            // Which edits are enabled depends on the job being locked or not. Values for disabled
            // edits are skipped, so callers pass empty strings for them.
            if (SignPasswordDialog->DeActivatePasswordEdit->isEnabled())
                SignPasswordDialog->DeActivatePasswordEdit->setText(unlock);
            if (SignPasswordDialog->ActivatePasswordEdit->isEnabled()) {
                SignPasswordDialog->ActivatePasswordEdit->setText(password);
                SignPasswordDialog->ConfirmPasswordEdit->setText(confirmation);
            }
            SignPasswordDialog->OKButton->click();
        });
    }

    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<TForm1> window;

  private:
    QByteArray previousDataHome_;
};

TEST_F(MainWindowEditTest, CopyAndPasteThroughTheMenuAndThePopup) {
    TQVObject* rectangle = uitest::addDefaultRectangle(1000, 1000, 2000, 2000);
    // The popup's items get their enabled state here, so the test calls it again after each change
    // before looking at them.
    window->ObjectPopupMenuPopup();
    EXPECT_FALSE(window->CopyObjPMenuItem->isEnabled());
    EXPECT_FALSE(window->DeleteObjPMenuItem->isEnabled());

    CurrentSelection->SelectObject(rectangle);
    EXPECT_TRUE(window->UndoMenuItem->isEnabled());
    window->ObjectPopupMenuPopup();
    EXPECT_TRUE(window->CopyObjPMenuItem->isEnabled());
    EXPECT_FALSE(window->BringObjToFrontItem->isEnabled());
    window->CopyTBXItem->trigger();
    window->ObjectPopupMenuPopup();
    EXPECT_TRUE(window->InsertObjPMenuItem->isEnabled());
    window->InsertObjPMenuItem->trigger();
    // Item 0, the rectangle and its copy make three. The copy is at index 2 and keeps the
    // original's left edge of 1000, without an offset.
    ASSERT_EQ(CurrentJob->Count(), 3);
    EXPECT_EQ(CurrentJob->Items(2)->BoxLeft, 1000);
    EXPECT_FALSE(window->UndoMenuItem->isEnabled());

    window->SelectAllMenuItem->trigger();
    window->DeleteObjPMenuItem->trigger();
    // Select all and delete take both rectangles but spare item 0.
    EXPECT_EQ(CurrentJob->Count(), 1);
    EXPECT_EQ(prompts->messageCount(), 0);
}

TEST_F(MainWindowEditTest, ThePasswordButtonLocksAndUnlocksTheJob) {
    uitest::addDefaultRectangle(1000, 1000, 2000, 2000);
    answerPassword(QString(), QStringLiteral("Schild"), QStringLiteral("Schild"));
    window->PasswordTBXItem->trigger();
    ASSERT_EQ(CurrentJob->Locked, 1);
    EXPECT_EQ(CurrentJob->LockPassword, QStringLiteral("Schild"));

    // Locked: select all does nothing, a change is refused with a message.
    window->SelectAllMenuItem->trigger();
    EXPECT_EQ(CurrentSelection->SelectedObjectCount(), 0);
    // Select all was refused, so the object is marked directly. Without this the delete would have
    // nothing to act on and the lock would not be tested.
    CurrentJob->Items(1)->Selected = 1;
    window->Lschen1->trigger();
    EXPECT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41320));

    // Unlocking needs just the old password; the two fields for a new one stay empty.
    answerPassword(QStringLiteral("Schild"), QString(), QString());
    window->PasswordTBXItem->trigger();
    EXPECT_EQ(CurrentJob->Locked, 0);
    window->SelectAllMenuItem->trigger();
    window->Lschen1->trigger();
    // The same delete that was refused before now succeeds, which proves that the lock is gone in
    // effect and not merely in the flag.
    EXPECT_EQ(CurrentJob->Count(), 1);
}

} // namespace
