/*
 * Drives the edit commands of a started main window through its menu and toolbar actions and reads
 * the outcome from the global job and selection. The tests copy, paste and delete an object, lock
 * and unlock the job with a password, and weld a text into one curve. The plate counts as the
 * job's first object, so a count of 1 means an empty plate and added objects begin at index 1. A
 * dialog's answers have to be queued before the action that opens it, because that action does not
 * return until the dialog closes.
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
#include "model/TextBlockLayout.h"
#include "model/TextLetters.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/options/SignPasswordDialog.h"
#include "ui/UiFixture.h"

namespace {

// The edit commands as the window offers them.
class MainWindowEditTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        if (HasFatalFailure()) return;
    }
    void TearDown() override { ProgramWindowFixture::TearDown(); }

    // Answers the password dialog once it shows: the three fields, then OK.
    void answerPassword(const QString& unlock, const QString& password, const QString& confirmation) {
        // The zero timer fires once an event loop runs, which is the dialog's own, so this helper
        // is called before the action is triggered. The lambda copies the three strings, since the
        // caller's temporaries are gone by the time it runs.
        QTimer::singleShot(0, [=] {
            ASSERT_NE(SignPasswordDialog, nullptr);
            ASSERT_TRUE(SignPasswordDialog->isVisible());
            // Text goes into a field only while the dialog has it enabled, which lets one helper
            // serve both locking and unlocking: an argument for a disabled field is ignored.
            if (SignPasswordDialog->DeActivatePasswordEdit->isEnabled())
                SignPasswordDialog->DeActivatePasswordEdit->setText(unlock);
            if (SignPasswordDialog->ActivatePasswordEdit->isEnabled()) {
                SignPasswordDialog->ActivatePasswordEdit->setText(password);
                SignPasswordDialog->ConfirmPasswordEdit->setText(confirmation);
            }
            SignPasswordDialog->OKButton->click();
        });
    }
};

TEST_F(MainWindowEditTest, CopyAndPasteThroughTheMenuAndThePopup) {
    TQVObject* rectangle = uitest::addDefaultRectangle(1000, 1000, 2000, 2000);
    // The popup handler is called directly, without showing a menu, to bring the enabled state of
    // the items up to date. It has to run again after each change of selection or clipboard before
    // the items are read.
    window->ObjectPopupMenuPopup();
    EXPECT_FALSE(window->CopyObjPMenuItem->isEnabled());
    EXPECT_FALSE(window->DeleteObjPMenuItem->isEnabled());

    CurrentSelection->SelectObject(rectangle);
    EXPECT_FALSE(window->UndoMenuItem->isEnabled()); // selecting changes nothing
    window->ObjectPopupMenuPopup();
    EXPECT_TRUE(window->CopyObjPMenuItem->isEnabled());
    EXPECT_FALSE(window->BringObjToFrontItem->isEnabled());
    window->CopyTBXItem->trigger();
    window->ObjectPopupMenuPopup();
    EXPECT_TRUE(window->InsertObjPMenuItem->isEnabled());
    window->InsertObjPMenuItem->trigger();
    // Plate, rectangle and copy make 3. The copy comes last, at index 2, and lies exactly on the
    // original with its left edge at 1000.
    ASSERT_EQ(CurrentJob->Count(), 3);
    EXPECT_EQ(CurrentJob->Items(2)->BoxLeft, 1000);
    EXPECT_FALSE(window->UndoMenuItem->isEnabled());

    window->SelectAllMenuItem->trigger();
    window->DeleteObjPMenuItem->trigger();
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
    // Select all has no effect on a locked job, so the object is marked by hand. Without a
    // selected object the delete would have nothing to do and the refusal would not be tested.
    CurrentJob->Items(1)->Selected = 1;
    window->Lschen1->trigger();
    EXPECT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41320));

    answerPassword(QStringLiteral("Schild"), QString(), QString());
    window->PasswordTBXItem->trigger();
    EXPECT_EQ(CurrentJob->Locked, 0);
    window->SelectAllMenuItem->trigger();
    window->Lschen1->trigger();
    EXPECT_EQ(CurrentJob->Count(), 1);
}

TEST_F(MainWindowEditTest, WeldingARealTextEndsAsOneCurve) {
    const int32_t id = CurrentJob->NewGroupId();
    auto block = std::make_unique<TQVObject>();
    // The defaults are copied first, so that the values set below stand on top of them.
    TQVJob::CopyObject(DefaultObject, block.get());
    block->Kind = qokTextBlock;
    block->GroupId = id;
    block->FlagSet = TextFlag | TWXCENTER | TWYCENTER | TWHORLIMIT;
    block->Part.edit().Lines = QStringList{QStringLiteral("WOMBAT")};
    block->Part.edit().FontHeight = 2000;
    block->TrueType = 1;
    block->Part.edit().LineSpacing = block->Part.edit().CondensingFactor = 1.0;
    block->Part.edit().CharacterSpacing = 0.5; // the letters overlap
    block->BoxLeft = 1000;
    block->BoxTop = 2000;
    block->BoxRight = 9000;
    block->BoxBottom = 4000;
    // Width and height are stored beside the box and have to agree with it: 9000 - 1000 = 8000 and
    // 4000 - 2000 = 2000.
    block->Width = 8000;
    block->Height = 2000;
    block->ReferenceKind = apTopLeft;
    // The font name is read before the block is moved into the job, because the pointer is null
    // after that. The letters need the same font as their block.
    const QString font = block->Part->FontName;
    CurrentJob->AddObject(std::move(block));
    int32_t index = 0;
    for (const QString& letter : model::letterTexts(QStringLiteral("WOMBAT"))) {
        auto ch = std::make_unique<TQVObject>();
        ch->Kind = qokCharacter;
        ch->GroupId = id;
        // The index is raised before it is stored, so the six letters are numbered 1 to 6 in
        // reading order.
        ch->GroupIndex = ++index;
        ch->Part.edit().FontName = font;
        ch->Part.edit().FontHeight = 2000;
        ch->TrueType = 1;
        ch->Part.edit().CharacterSpacing = 0.5;
        ch->AddLine(letter);
        CurrentJob->AddObject(std::move(ch));
    }
    CurrentJob->GroupKeysChanged();
    // Layout and selection find the text by its group id, so the block and its letters must
    // already be in the job.
    LayoutTextBlock(id);
    CurrentSelection->SelectGroup(id);
    window->WeldTBXItem->trigger();
    ASSERT_EQ(CurrentJob->Count(), 2);
    const TQVObject& curve = *CurrentJob->Items(1);
    EXPECT_EQ(curve.Kind, qokPolyline);
    EXPECT_TRUE(curve.Selected);
    // Before the weld the job held plate, block and six letters, 8 objects. More than 20 points
    // tells the outline of the letters from a plain box around them.
    EXPECT_GT(curve.PointCount(), 20);
    EXPECT_LT(curve.BoxLeft, curve.BoxRight);
    EXPECT_EQ(prompts->messageCount(), 0);
}

} // namespace
