/*
 * Exercises the commands of the start page through NewDialogLogic, with a recording host in place
 * of the page and the main window. A command closes the page, may ask to save the current job,
 * then resets or loads that job and calls on the host for the next step. The tests read the
 * outcome from the order of host calls, the scripted prompts and the global CurrentJob. Options,
 * user rights and hooks are global too, so the fixture sets them before each test and puts them
 * back afterwards.
 */
#include "ui/plate/NewDialogLogic.h"

#include <QDir>
#include <QFile>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "support/ModelFixture.h"
#include "support/PlateChange.h"
#include "support/TestEnvironment.h"
#include "ui/common/Globals.h"
#include "ui/common/MainWindowLifeCycle.h"

namespace {

using platform::PromptResult;

// The page and the main window as the rules see them: every call recorded.
struct RecordingHost : ui::NewDialogHost {
    QStringList calls;
    bool saves = true;  // the main window's Save succeeds
    bool wizard = true; // the layout wizard is there
    bool wizardMode = false;
    void closePage() override { calls << "close"; }
    bool saveJob() override {
        calls << "save";
        // A successful save also clears the job's modified state; a failing one leaves the job
        // modified, as the save question test expects.
        if (saves) CurrentJob->MarkSaved();
        return saves;
    }
    void openJob() override { calls << "open"; }
    void repaint() override {}
    void updatePlateInfo() override { shownWidth = CurrentJob->PlateObject()->Width; }
    void setWaitCursor(bool) override {}
    void plateSettings() override {
        calls << "plate";
        // Copies the width as it stood when the plate dialog opened, so a later updatePlateInfo
        // cannot hide that the display was out of date behind the dialog.
        widthBehindPlateDialog = shownWidth;
    }
    int32_t shownWidth = 0;             // the plate width the status bar shows
    int32_t widthBehindPlateDialog = 0; // what it showed while the plate dialog was open
    bool layoutWizardAvailable() const override { return wizard; }
    void layoutWizard(bool newPlate) override {
        calls << "wizard";
        wizardMode = newPlate;
    }
    void templateDialog() override { calls << "template"; }
    void jobTransferWindow() override { calls << "transfer"; }
};

class NewDialogLogicTest : public testsupport::ModelFixture {
  protected:
    void SetUp() override {
        ModelFixture::SetUp();
        settings::createProgramOptions();
        folder = testsupport::makeTempFolder(QStringLiteral("start"));
        // Plates and layouts share one folder here, so a layout Sign.blf and the plate Sign.bxf
        // made from it lie side by side.
        ProgramOptions->DirJobs = folder;
        ProgramOptions->DirLayouts = folder;
        ProgramOptions->PlateWidth = 12000;
        ProgramOptions->PlateHeight = 4000;
        ProgramOptions->NewDlg = true;
        // The options must be on disk before the tests run, because some of them call LoadOptions
        // to see what a command has stored.
        ASSERT_TRUE(ProgramOptions->SaveOptions());
        ProgramOptions->SaveNewDialogFlag();
        UserData.Rights = settings::allRights(true);
        // No hook means no record dialog, which makes the layout command unavailable until a test
        // installs one.
        ui::setLayoutRecordHook(nullptr);
        CurrentJob->FileName = ui::untitledJobName();
        prompts->clear();
    }
    void TearDown() override {
        // A hook left installed would refer to local variables of a test that has ended.
        ui::setLayoutRecordHook(nullptr);
        UserData.Rights = settings::allRights(false);
        settings::destroyProgramOptions();
        ui::resetUiFlags();
        ModelFixture::TearDown();
    }
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    // A job of one rectangle under name on disk; the current job keeps it, modified.
    void modifiedJob(const QString& name) {
        addObject(qokRectangle);
        CurrentJob->FileName = path(name);
        // Saving between the two rectangles leaves one on disk and two in memory. With the plate
        // itself the job then counts 3 objects and is modified.
        ASSERT_TRUE(CurrentJob->SaveJob());
        addObject(qokRectangle);
        ASSERT_FALSE(CurrentJob->Saved());
    }
    void savedFile(const QString& name, int objects) {
        for (int i = 0; i < objects; ++i)
            addObject(qokRectangle);
        CurrentJob->FileName = path(name);
        ASSERT_TRUE(CurrentJob->SaveJob());
        // Empties the job after saving, so that objects found later must have come from the file.
        // Clear keeps the plate, hence a Count of 1 for an empty job.
        CurrentJob->Clear();
        CurrentJob->FileName = ui::untitledJobName();
    }

    testsupport::ScriptedPrompts prompts;
    RecordingHost host;
    // Must stay below host: members are constructed in the order of their declaration, and logic
    // is built from host.
    ui::NewDialogLogic logic{host};
    QString folder;
};

// The commands that drop the job ask first; Cancel and a save that does not
// happen keep the job with its name; every command closes the page first.
TEST_F(NewDialogLogicTest, TheSaveQuestionKeepsTheJobUnlessItMayGo) {
    struct Command {
        const char* name;
        void (ui::NewDialogLogic::*run)();
        const char* follows; // what runs once the job is cleared
    };
    const Command commands[] = {
        {"empty plate", &ui::NewDialogLogic::SpeedButton1Click, "plate"},
        {"wizard", &ui::NewDialogLogic::SpeedButton2Click, "wizard"},
        {"template", &ui::NewDialogLogic::SpeedButton7Click, "template"},
    };
    struct Answer {
        PromptResult answer;
        bool saves;
        bool cleared;
    };
    // Yes appears twice because the answer alone does not decide: if the save then fails, the job
    // has to stay as it does after Cancel.
    const Answer answers[] = {
        {PromptResult::Cancel, true, false},
        {PromptResult::Yes, false, false},
        {PromptResult::Yes, true, true},
        {PromptResult::No, true, true},
    };
    for (const Command& c : commands)
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(a.answer)) + " " +
                         std::to_string(a.saves));
            // Removes what the previous round left, so modifiedJob again ends with exactly 3
            // objects.
            CurrentJob->Clear();
            modifiedJob(QStringLiteral("kept.bxf"));
            host.calls.clear();
            host.saves = a.saves;
            prompts->clear();
            // The answer has to be queued before the command runs, as the question comes up inside
            // the call.
            prompts->answer(a.answer);
            (logic.*c.run)();
            EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41));
            ASSERT_FALSE(host.calls.isEmpty());
            EXPECT_EQ(host.calls.first(), "close");
            // The follow-up must run exactly when the job was cleared; a plate dialog or wizard
            // over a kept job would work on the wrong plate.
            EXPECT_EQ(host.calls.contains(c.follows), a.cleared);
            if (a.cleared) {
                EXPECT_EQ(CurrentJob->Count(), 1);
                EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
            } else {
                EXPECT_EQ(CurrentJob->Count(), 3);
                EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("kept.bxf")));
                EXPECT_FALSE(CurrentJob->Saved());
            }
        }
}

TEST_F(NewDialogLogicTest, AnEmptyPlateTakesTheOptionSizeAndAGivenNameOnce) {
    logic.setGivenFileName(path(QStringLiteral("new sign.bxf")));
    logic.ShowStart = false;
    int printPanelShown = 0;
    ui::MainWindowHooks hooks;
    // The lambda refers to a local counter, so the hooks have to be taken out again before this
    // test returns. An ASSERT that fails in between would skip that step.
    hooks.updatePrintPanel = [&printPanelShown] { ++printPanelShown; };
    ui::installMainWindowHooks(hooks);
    logic.SpeedButton1Click();
    EXPECT_EQ(host.calls, QStringList({"close", "plate"}));
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("new sign.bxf")));
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 12000);
    // Behind the plate dialog the window shows the new plate, and the print panel its labels.
    EXPECT_EQ(host.widthBehindPlateDialog, 12000);
    EXPECT_EQ(printPanelShown, 1);
    ui::installMainWindowHooks({});
    EXPECT_EQ(CurrentJob->PlateObject()->Height, 4000);
    EXPECT_EQ(CurrentJob->LayoutWizardJob, 0);
    // The choice of the check box is written at once.
    ProgramOptions->NewDlg = true;
    // The flag was just set to true in memory, so a false after loading can only come from the
    // stored options.
    ProgramOptions->LoadOptions();
    EXPECT_FALSE(ProgramOptions->NewDlg);

    // The first click used up the given name, so the second plate falls back to the untitled name.
    logic.SpeedButton1Click();
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
}

TEST_F(NewDialogLogicTest, EditionKeywordsNeverNameAPlate) {
    for (const char* keyword : {"OEM0", "OEM1", "OEM2", "INDEX"}) {
        logic.setGivenFileName(QString::fromLatin1(keyword));
        EXPECT_TRUE(logic.givenFileName().isEmpty()) << keyword;
    }
    // The comparison is case-sensitive: OEM1 is dropped as a keyword, but oem1 passes as a file
    // name.
    logic.setGivenFileName(QStringLiteral("oem1"));
    EXPECT_EQ(logic.givenFileName(), "oem1");
}

TEST_F(NewDialogLogicTest, TheWizardNeedsItsRightBeforeAnythingIsReset) {
    modifiedJob(QStringLiteral("kept.bxf"));
    UserData.Rights[int(settings::UserRight::LayoutWizard)] = false;
    logic.SpeedButton2Click();
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(225));
    EXPECT_EQ(prompts->messageCount(), 1); // no save question
    // The page closes even though the right is missing; the refusal comes before the save question
    // and before the job is touched.
    EXPECT_EQ(host.calls, QStringList({"close"}));
    EXPECT_EQ(CurrentJob->Count(), 3);

    UserData.Rights[int(settings::UserRight::LayoutWizard)] = true;
    // A saved job raises no save question, so the second attempt needs no queued answer.
    CurrentJob->MarkSaved();
    // A mark on the old plate: finding 0 afterwards shows that the plate was reset and not just
    // renamed.
    CurrentJob->PlateObject()->OuterLeft = 500;
    logic.setGivenFileName(path(QStringLiteral("layout.bxf")));
    logic.SpeedButton2Click();
    EXPECT_TRUE(host.wizardMode);
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("layout.bxf")));
    EXPECT_EQ(CurrentJob->PlateObject()->OuterLeft, 0);
    EXPECT_TRUE(logic.givenFileName().isEmpty());
}

TEST_F(NewDialogLogicTest, AGivenFileOpensUnderItsNameAndAFailedOneLeavesAnUntitledJob) {
    savedFile(QStringLiteral("given.bxf"), 2);
    logic.setGivenFileName(path(QStringLiteral("given.bxf")));
    logic.SpeedButton3Click();
    // Two rectangles from the file and the plate.
    EXPECT_EQ(CurrentJob->Count(), 3);
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("given.bxf")));
    EXPECT_TRUE(CurrentJob->Saved());
    EXPECT_TRUE(logic.givenFileName().isEmpty());

    QFile damaged(path(QStringLiteral("damaged.bxf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(300, 'x'));
    damaged.close();
    logic.setGivenFileName(damaged.fileName());
    logic.SpeedButton3Click();
    EXPECT_EQ(CurrentJob->Count(), 1);
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
    // The job left after a failed load counts as saved, so the next command does not ask about it.
    EXPECT_TRUE(CurrentJob->Saved());

    // Without a given name the main window's Open runs.
    host.calls.clear();
    logic.SpeedButton3Click();
    // Reaching open also shows that the failed attempt consumed the given name; otherwise the
    // damaged file would be tried again.
    EXPECT_EQ(host.calls, QStringList({"close", "open"}));
}

TEST_F(NewDialogLogicTest, ALayoutBecomesANewPlateInThePlateFolder) {
    // Without the record dialog the command is not offered.
    logic.SpeedButton4Click();
    // Without a hook the command stops before it even asks for a file.
    EXPECT_TRUE(prompts->fileChoices().empty());

    int records = 0;
    bool typed = false;
    // The return value tells the command whether the record was edited. In the second round the
    // hook changes the plate and returns true, so the new plate must end up modified.
    ui::setLayoutRecordHook([&] {
        ++records;
        if (typed) testsupport::changePlate(*CurrentJob);
        return typed;
    });
    savedFile(QStringLiteral("Sign.blf"), 1);
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        typed = changed;
        prompts->answerFile(path(QStringLiteral("Sign.blf")));
        logic.SpeedButton4Click();
        EXPECT_EQ(CurrentJob->Count(), 2);
        // Both rounds get the same name because the new plate is not written to disk, which leaves
        // Sign.bxf free.
        EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("Sign.bxf")));
        // What was typed into the record stays a change to save.
        EXPECT_EQ(bool(CurrentJob->Saved()), !changed);
        // Without this the modified plate of the second round would bring up the save question at
        // the next command.
        CurrentJob->MarkSaved();
    }
    EXPECT_EQ(records, 2);
    // A plate or a backup of the name in any letter case: the next free name.
    ui::setLayoutRecordHook([] { return false; });
    // The files pile up over the rounds. SIGN.BXF takes the plain name, giving Sign (2).bxf; sign
    // (2).BAK then takes that one as well, giving Sign (3).bxf.
    for (const auto& [held, free] :
         {std::pair{"SIGN.BXF", "Sign (2).bxf"}, {"sign (2).BAK", "Sign (3).bxf"}}) {
        SCOPED_TRACE(held);
        // Opening for writing is enough to create the empty file, and the temporary QFile closes
        // it at the end of the statement.
        QFile(path(QString::fromLatin1(held))).open(QIODevice::WriteOnly);
        prompts->answerFile(path(QStringLiteral("Sign.blf")));
        logic.SpeedButton4Click();
        EXPECT_EQ(CurrentJob->FileName, path(QString::fromLatin1(free)));
    }
    const platform::FileChoice& choice = prompts->fileChoices().back();
    EXPECT_EQ(choice.folder, folder);
    EXPECT_EQ(choice.filters.size(), 2);
    EXPECT_TRUE(choice.panel);

    // A layout that cannot be read leaves a clean untitled job and no record.
    QFile damaged(path(QStringLiteral("bad.blf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a layout");
    damaged.close();
    prompts->answerFile(damaged.fileName());
    logic.SpeedButton4Click();
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
    EXPECT_TRUE(CurrentJob->Saved());
    EXPECT_EQ(records, 2);
}

TEST_F(NewDialogLogicTest, TheTemplateCommandStartsFromTheOptionPlate) {
    // The width 3000 and the counter 9 are marks of the old job; the command has to replace them
    // with the option width 12000 and 0.
    CurrentJob->PlateObject()->Width = 3000;
    CurrentJob->PrintedCounter = 9;
    CurrentJob->MarkSaved();
    logic.SpeedButton7Click();
    EXPECT_EQ(host.calls, QStringList({"close", "template"}));
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 12000);
    EXPECT_EQ(CurrentJob->PrintedCounter, 0);
}

TEST_F(NewDialogLogicTest, KeysRunTheCommandsOfTheirAccelerators) {
    struct Key {
        int key;
        bool alt;
        const char* runs; // the host call after "close"; empty: nothing runs
    };
    // F runs a command with Alt but not without it, while Escape works without Alt. Alt+X stands
    // for a key without a command.
    const Key keys[] = {
        {Qt::Key_F, true, "plate"}, {Qt::Key_L, true, "wizard"}, {Qt::Key_D, true, "open"},
        {Qt::Key_F, false, ""},     {Qt::Key_X, true, ""},       {Qt::Key_Escape, false, "close"},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        host.calls.clear();
        // An earlier key may have changed the job, and a save question here would have no answer
        // queued.
        CurrentJob->MarkSaved();
        const bool ran = logic.FormKeyUp(k.key, k.alt);
        // An empty runs string starts with the terminating zero, so the comparison is false for
        // keys that must do nothing.
        EXPECT_EQ(ran, *k.runs != 0);
        if (ran)
            EXPECT_TRUE(host.calls.contains(QString::fromLatin1(k.runs)));
        else
            EXPECT_TRUE(host.calls.isEmpty());
    }
    // Escape stores the check box.
    logic.ShowStart = false;
    logic.FormKeyUp(Qt::Key_Escape, false);
    ProgramOptions->LoadOptions();
    EXPECT_FALSE(ProgramOptions->NewDlg);
    // Without a wizard, Alt+L does nothing.
    host.wizard = false;
    host.calls.clear();
    // The key is refused before anything happens, while the direct click below still closes the
    // page and then stops. The single close in calls therefore comes from the click.
    EXPECT_FALSE(logic.FormKeyUp(Qt::Key_L, true));
    logic.SpeedButton2Click();
    EXPECT_EQ(host.calls, QStringList({"close"}));
}

} // namespace
