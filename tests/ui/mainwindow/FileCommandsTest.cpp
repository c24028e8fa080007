/*
 * Drives the file commands of the whole main window in GoogleTest and checks what they leave on
 * disk, in the job and on screen. The fixture builds the window and points the plate and text
 * folders at a temporary folder. A test then queues answers in prompts, triggers a menu action or
 * calls a function directly, and compares the recorded choosers and messages with CurrentJob and
 * the bytes of the files. Answers must be queued before the trigger, because the command asks
 * while it runs. Job, options, marker, text table and version tags are globals shared by the steps
 * of a test, so many steps put a name, a saved state or an empty prompt list back before going on.
 */
#include "ui/mainwindow/FileCommands.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cerrno>
#include <functional>
#include <sys/stat.h>

#include "devices/Globals.h"
#include "devices/Marker.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/TextGrid.h"
#include "model/VersionTags.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "printing/dialogs/PrintOrderDlg.h"
#include "production/autojobs/AutoJobProcess.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "settings/UserData.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "texttable/Globals.h"
#include "texttable/TextTable.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"
#include "ui/common/Globals.h"
#include "ui/mainwindow/ImportCommand.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/output/OutputDlg.h"
#include "ui/output/PrintPanel.h"
#include "ui/output/PrinterLayoutDef.h"
#include "ui/plate/NewDialog.h"
#include "ui/plate/OpenDialogPreview.h"
#include "ui/rollup/ObjektSettings.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/text/ImportFilterDialog.h"
#include "support/PlateChange.h"

namespace {

using platform::PromptResult;

// The whole window, with its file commands driven through menu actions and
// the answers of the file chooser and the questions scripted.
class FileCommandsTest : public uitest::ProgramWindowFixture {
  protected:
    void SetUp() override {
        ProgramWindowFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it is asked for
        // here before the options are touched.
        if (HasFatalFailure()) return;
        // New shows the start page; the user's choice there starts with the step that
        // every command dropping the job shares: the question, then an untitled job.
        previousRunner_ = ui::setStartPageRunner([](TNewDialog& page) { page.logic().ResetJob(); });
        // Plates and texts share one folder, so path() gives the expected name for both kinds of
        // file. Tests for layouts or symbols set those folders themselves.
        folder = testsupport::makeTempFolder(QStringLiteral("plates"));
        ProgramOptions->DirJobs = folder;
        ProgramOptions->DirText = folder;
    }
    // The start page runner and JobVersionTag outlive the fixture. Without the reset here, the
    // next test could show another start page or save in a layout that this test chose.
    void TearDown() override {
        ui::setStartPageRunner(previousRunner_);
        ProgramWindowFixture::TearDown();
        JobVersionTag.clear();
    }

    static TQVObject* addRectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
        return uitest::addDefaultRectangle(l, t, r, b);
    }
    // Resolves against the current value of folder, so a test that moves folder moves every path
    // built afterwards. The name may hold a subfolder, as in "locked/Neu.bxf".
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    // A file that cannot be opened gives the same empty array as an empty file. Tests that compare
    // contents therefore check separately that the file exists or that its bytes are not empty.
    static QByteArray fileBytes(const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The version tag a plate file carries (a short string after the magic).
    static QString fileTag(const QString& name) {
        // Byte 4 holds the length and the text starts at byte 5. For the bytes 03 "BXF" 05
        // "VANOR", bytes[4] is 5 and mid(5, 5) gives "VANOR". The cast to uint8_t keeps a length
        // above 127 from turning negative, and a file shorter than 5 bytes has no length byte to
        // read.
        const QByteArray bytes = fileBytes(name);
        if (bytes.size() < 5) return QString();
        return QString::fromLatin1(bytes.mid(5, uint8_t(bytes[4])));
    }
    // Counts the choosers shown since the last prompts->clear(), cancelled ones included. Clear
    // first when a test wants the choosers of a single command.
    int choosers() { return int(prompts->fileChoices().size()); }
    // A plate with one rectangle saved under name; the job is left named after it.
    void savedPlate(const QString& name) {
        addRectangle(2000, 2000, 4000, 3000);
        prompts->answerFile(path(name));
        window->SaveAsJob->trigger();
        ASSERT_TRUE(QFile::exists(path(name)));
        prompts->clear();
    }

    QString folder;

  private:
    // The runner that was set before this test, held so that TearDown can put it back.
    ui::StartPageRunner previousRunner_;
};

TEST_F(FileCommandsTest, SaveAsOpenEditAndSaveRoundTrip) {
    TQVObject* rect = addRectangle(2000, 2000, 4000, 3000);
    // Selected on purpose, to show below that the save takes the selection away.
    rect->Selected = 1;
    TextList->setCell(1, 1, QStringLiteral("Tür 1")); // a table the file brings along
    // A name typed without extension takes the plate extension.
    prompts->answerFile(path(QStringLiteral("door")));
    window->SaveAsJob->trigger();
    ASSERT_EQ(choosers(), 1);
    // This refers into the list that prompts keeps, so it has to be read before the clear()
    // further down.
    const platform::FileChoice& c = prompts->fileChoices()[0];
    EXPECT_EQ(c.mode, platform::FileChoice::Save);
    EXPECT_EQ(c.folder, folder);
    EXPECT_EQ(c.proposedName, path(ui::untitledJobName()));
    EXPECT_EQ(c.filters.size(), 2);
    EXPECT_EQ(c.selectedFilter, 0);
    // The typed "door" becomes "door.bxf" both in the job's name and on disk.
    const QString door = path(QStringLiteral("door.bxf"));
    EXPECT_EQ(CurrentJob->FileName, door);
    EXPECT_TRUE(CurrentJob->Saved());
    // The folder was empty before, so even the first save of a plate leaves a backup beside it.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("door.bak"))));
    // Saving clears the selection, so no file holds selected objects.
    EXPECT_EQ(rect->Selected, 0);
    EXPECT_EQ(fileTag(door), model::kCurrentVersionTagText);
    // A chooser that was answered uses up the first-dialog state. The test of the current folder
    // rule below depends on the same flag.
    EXPECT_FALSE(FirstFileDialog);

    window->Neu2->trigger();
    // The one object left is the plate itself, at index 0. Drawn objects start at index 1, which
    // is why a plate with one rectangle counts 2 throughout these tests.
    EXPECT_EQ(CurrentJob->Count(), 1);
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());

    // Drops the Save As chooser from the list, so that fileChoices()[0] below is the one Open
    // showed.
    prompts->clear();
    prompts->answerFile(door);
    prompts->answer(PromptResult::No); // keep the current text table
    window->OpenTBXItem->trigger();
    ASSERT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(CurrentJob->FileName, door);
    EXPECT_TRUE(CurrentJob->Saved());
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(32000));
    EXPECT_EQ(prompts->fileChoices()[0].filters.size(), 4);

    CurrentJob->Items(1)->Rotation = 450;
    // Writing a field directly does not go through an editing command, so the job is told of the
    // change here. Otherwise the check for Saved() after the save would prove nothing.
    testsupport::changePlate(*CurrentJob);
    prompts->clear();
    window->Speichern2->trigger();
    // The job already has a plate name, so Save writes to it without asking for one.
    EXPECT_EQ(choosers(), 0);
    EXPECT_TRUE(CurrentJob->Saved());
    window->Neu2->trigger();
    prompts->answerFile(door);
    window->OpenTBXItem->trigger();
    ASSERT_EQ(CurrentJob->Count(), 2);
    // The job was emptied by New in between, so the 450 can only have come from the file that Save
    // wrote.
    EXPECT_EQ(CurrentJob->Items(1)->Rotation, 450);
}

TEST_F(FileCommandsTest, TheMarkerSettingsTravelWithTheJobAndTheOptions) {
    // The start wrote the user's marker file with the options.
    EXPECT_TRUE(QFile::exists(ProgramOptions->UserDataFolder() + QStringLiteral("/Marker.ini")));
    ASSERT_TRUE(MarkerDevice);
    EXPECT_EQ(MarkerDevice->LabelWidth, CurrentJob->PlateObject()->Width);
    EXPECT_EQ(GetDiameterColumn(), MarkerDevice->DiameterColumn);
    // These four values differ from the ones set after the save, so each one read back below must
    // have come from the file.
    MarkerDevice->SelectMarker(2);
    MarkerDevice->LabelLength = 4321;
    MarkerDevice->VariableLabelLength = true;
    MarkerDevice->TextCopies = 3;
    savedPlate(QStringLiteral("cable.bxf"));

    // Overwrites all four settings, so that a load which skipped one of them would show.
    MarkerDevice->SelectMarker(0);
    MarkerDevice->LabelLength = 1;
    MarkerDevice->VariableLabelLength = false;
    MarkerDevice->TextCopies = 1;
    // The marker settings are written with the plate: changed, they are a change New asks about.
    prompts->answer(PromptResult::No);
    window->Neu2->trigger();
    EXPECT_EQ(prompts->messageCount(), 1);
    prompts->clear();
    prompts->answerFile(path(QStringLiteral("cable.bxf")));
    prompts->answer(PromptResult::No); // keep the current text table
    window->OpenTBXItem->trigger();
    EXPECT_EQ(MarkerDevice->CurrentIndex(), 2);
    EXPECT_EQ(MarkerDevice->LabelLength, 4321);
    EXPECT_TRUE(MarkerDevice->VariableLabelLength);
    EXPECT_EQ(MarkerDevice->TextCopies, 3);

    // Reading the options again starts from the first configuration.
    ProgramOptions->LoadOptions();
    EXPECT_EQ(MarkerDevice->CurrentIndex(), 0);
}

TEST_F(FileCommandsTest, AModifiedJobAsksBeforeEveryCommandThatDropsIt) {
    savedPlate(QStringLiteral("kept.bxf"));
    struct Command {
        const char* name;
        QAction* action;
        bool chooser; // the command shows a chooser once the job may go
    };
    // The chooser column tells what to expect after No: New goes straight on to an empty job,
    // while the other three still have to ask for a file.
    const Command commands[] = {
        {"New", window->Neu2, false},
        {"Open", window->OpenTBXItem, true},
        {"Open layout", window->OpenLayout, true},
        {"Load backup", window->LoadBackupTBXItem, true},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        // Cancel ends the command before anything happens.
        testsupport::changePlate(*CurrentJob);
        prompts->clear();
        prompts->answer(PromptResult::Cancel);
        command.action->trigger();
        EXPECT_EQ(prompts->lastMessage(), GetLanguageText(41));
        EXPECT_EQ(choosers(), 0);
        // The plate and its rectangle are both still there, so Cancel dropped nothing.
        EXPECT_EQ(CurrentJob->Count(), 2);

        // Yes on an untitled job whose Save As is cancelled: the job stays.
        CurrentJob->FileName = ui::untitledJobName();
        prompts->clear();
        prompts->answer(PromptResult::Yes);
        command.action->trigger();
        EXPECT_EQ(choosers(), 1); // only the Save As chooser
        EXPECT_EQ(prompts->fileChoices()[0].mode, platform::FileChoice::Save);
        EXPECT_EQ(CurrentJob->Count(), 2);
        // Had the cancelled Save As marked the job as saved, the next command would throw the work
        // away without asking.
        EXPECT_FALSE(CurrentJob->Saved());

        // No goes on.
        prompts->clear();
        // No file answer is queued here either, so the three commands with a chooser end at that
        // chooser and only New gets as far as emptying the job.
        prompts->answer(PromptResult::No);
        command.action->trigger();
        EXPECT_EQ(choosers(), command.chooser ? 1 : 0);
        if (!command.chooser) EXPECT_EQ(CurrentJob->Count(), 1);
        // Puts back what the next round expects: a plate name and two objects. After New only the
        // plate is left, so the rectangle is added again; after a cancelled chooser it may still
        // be there and must not be doubled.
        CurrentJob->FileName = path(QStringLiteral("kept.bxf"));
        if (CurrentJob->Count() == 1) addRectangle(2000, 2000, 4000, 3000);
    }
}

TEST_F(FileCommandsTest, EverySaveNeedsTheSaveRight) {
    savedPlate(QStringLiteral("right.bxf"));
    // The right is taken away only after savedPlate, which itself saves through Save As and would
    // be refused.
    UserData.Rights[int(settings::UserRight::Save)] = false;
    testsupport::changePlate(*CurrentJob);
    for (QAction* action : {window->Speichern2, window->SaveTBXItem, window->SaveAsJob, window->SaveAsText,
                            window->SaveAsLayout, window->SaveSymbolFileMenuItem, window->ExportItem}) {
        SCOPED_TRACE(action->objectName().toStdString());
        prompts->clear();
        action->trigger();
        // One message and no chooser: the right is checked before the user is asked for a name,
        // and the job keeps its unsaved state.
        EXPECT_EQ(prompts->messageCount(), 1);
        EXPECT_EQ(prompts->lastMessage(), GetLanguageText(225));
        EXPECT_EQ(choosers(), 0);
        EXPECT_FALSE(CurrentJob->Saved());
    }
}

TEST_F(FileCommandsTest, AWrongExtensionIsRefusedAndTheNameDoesNotStick) {
    savedPlate(QStringLiteral("sign.bxf"));
    // Both commands are held against this name. If the refused one stuck to the job, the next
    // plain Save would write to it.
    const QString before = CurrentJob->FileName;
    for (QAction* action : {window->SaveAsJob, window->ExportItem}) {
        prompts->clear();
        prompts->answerFile(path(QStringLiteral("sign.pdf")));
        action->trigger();
        EXPECT_EQ(prompts->lastMessage(), GetLanguageText(34));
        EXPECT_EQ(CurrentJob->FileName, before);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("sign.pdf"))));
    }
}

// A save that wrote nothing says so with its reason below the save's message,
// and leaves the plate as it was: its name, the title and the information bar,
// its unsaved change; the next Save writes the plate's own file. Run as a user
// who is not root, since root writes through modes.
TEST_F(FileCommandsTest, ASaveAsThatWritesNothingChangesNothing) {
    QTemporaryDir dir; // where the other user reaches
    // Replaces the folder from SetUp, and must come before the first path() or savedPlate(), which
    // resolve against it.
    folder = dir.path();
    // All three folders are moved, because the cases below save plates, texts and layouts.
    ProgramOptions->DirJobs = ProgramOptions->DirText = ProgramOptions->DirLayouts = folder;
    savedPlate(QStringLiteral("door.bxf"));
    const QString door = path(QStringLiteral("door.bxf"));
    const QString locked = path(QStringLiteral("locked")); // the root's: the other user may not write there
    ASSERT_TRUE(QDir().mkpath(locked));
    // What lies at the target name before the command runs: a file without write permission, a
    // named pipe, or nothing because the folder itself refuses new files.
    enum Target { ReadOnlyFile, Fifo, InLockedFolder };
    struct Case {
        const char* what;
        QAction* command;
        QString name;
        Target target;
        // The errno value whose system text has to appear in the message. Opening a FIFO for
        // writing without blocking gives ENXIO as long as nobody reads it; a missing write
        // permission gives EACCES.
        int error;
    } cases[] = {
        {"Save As onto a read-only plate", window->SaveAsJob, QStringLiteral("Schutz.bxf"), ReadOnlyFile,
         EACCES},
        {"Save As into a folder the user may not write", window->SaveAsJob, QStringLiteral("locked/Neu.bxf"),
         InLockedFolder, EACCES},
        {"Save as > Text onto a read-only file", window->SaveAsText, QStringLiteral("p_texts.txt"),
         ReadOnlyFile, EACCES},
        {"Save as > Text onto a FIFO nobody reads", window->SaveAsText, QStringLiteral("p_texts.txt"), Fifo,
         ENXIO},
        {"Save as > Layout onto a read-only layout", window->SaveAsLayout, QStringLiteral("Schutz.blf"),
         ReadOnlyFile, EACCES},
        {"Export onto a read-only plate", window->ExportItem, QStringLiteral("Schutz.bxf"), ReadOnlyFile,
         EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = path(c.name);
        // Several cases share a name, such as p_texts.txt, which is first a read-only file and
        // then a FIFO. mkfifo fails on a name that exists, so the remains of the round before have
        // to go.
        QFile::remove(target);
        // These are the paths handed to the other user. The locked folder is not among them, so
        // writing there stays refused.
        QStringList owned{folder, door};
        if (QFile::exists(path(QStringLiteral("door.bak")))) owned << path(QStringLiteral("door.bak"));
        if (c.target == Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
            owned << target;
        } else if (c.target == ReadOnlyFile) {
            testsupport::writeTestFile(folder, c.name, "old");
            // Without a write bit even the file's owner gets EACCES on opening it for writing. The
            // folder is writable, though, so a save that renamed a new file over the old one would
            // get through; the test expects the read-only mode to be respected all the same.
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
            owned << target;
        }
        // Taken before the command runs, so that the last Save in this round can be seen to have
        // changed the plate's own file.
        const QByteArray doorBefore = fileBytes(door);
        // The checks stay outside the callback, which only gathers results as text. A missing
        // value means the callback did not run as the other user, and that must fail the test
        // rather than pass unnoticed.
        const std::optional<QByteArray> answer = testsupport::runAsOtherUserHere(owned, [&] {
            // The rotation is added to rather than set, so a plate that went through an earlier
            // round differs again from its saved file.
            CurrentJob->Items(1)->Rotation += 900; // a change not yet saved
            testsupport::changePlate(*CurrentJob);
            // The job's name and the two places that show it are compared together, since a failed
            // save could reset one and forget another.
            const QStringList before{CurrentJob->FileName, window->windowTitle(),
                                     window->FileNameLabel->text()};
            prompts->clear();
            prompts->answerFile(target);
            c.command->trigger();
            const QStringList after{CurrentJob->FileName, window->windowTitle(),
                                    window->FileNameLabel->text()};
            QStringList out{QString::number(prompts->messageCount()), prompts->lastMessage(),
                            before == after ? QStringLiteral("kept") : after.join(u'|'),
                            QString::number(CurrentJob->Saved())};
            prompts->clear();
            // The prompts were just cleared and no answer is queued, so this Save has to manage
            // with the name the job kept from before the failure.
            window->Speichern2->trigger();
            out << QString::number(prompts->messageCount()) << QString::number(CurrentJob->Saved());
            // The separator is a control character that does not turn up in messages or paths, so
            // the split below gives back exactly these fields.
            return out.join(u'\x1f').toUtf8();
        });
        ASSERT_TRUE(answer.has_value()) << "the save did not run as another user";
        const QStringList said = QString::fromUtf8(*answer).split(u'\x1f');
        // Four fields from the failed save (message count, message, names, saved flag) and two
        // from the Save after it.
        ASSERT_EQ(said.size(), 6);
        EXPECT_EQ(said[0], QStringLiteral("1"));
        // The message text has a placeholder for the file name. Everything before its first
        // percent sign, followed by the target path, is how the finished message must begin.
        const QString head = GetLanguageText(language::kTextFileNotWritten).section(u'%', 0, 0) + target;
        EXPECT_TRUE(said[1].startsWith(head)) << said[1].toStdString();
        EXPECT_TRUE(said[1].contains(language::systemErrorText(c.error))) << said[1].toStdString();
        EXPECT_EQ(said[2], QStringLiteral("kept")) << "name, title and information bar";
        EXPECT_EQ(said[3], QStringLiteral("0")) << "the change is still unsaved";
        EXPECT_EQ(said[4], QStringLiteral("0")) << "the next Save says nothing";
        EXPECT_EQ(said[5], QStringLiteral("1")) << "the next Save saves";
        EXPECT_NE(fileBytes(door), doorBefore) << "the next Save wrote the plate's own file";
        struct stat st {};
        // lstat looks at the entry without opening it. Reading the FIFO through fileBytes would
        // block, as nobody writes to it, so contents are compared only for the read-only file.
        const bool there = ::lstat(QFile::encodeName(target).constData(), &st) == 0;
        // In the locked folder there was no file before and none may appear. In the other cases
        // the entry that was there must still be there.
        EXPECT_EQ(there, c.target != InLockedFolder);
        if (c.target == ReadOnlyFile) {
            EXPECT_EQ(fileBytes(target), QByteArray("old"));
            // st_mode holds the file type along with the permissions, so this one comparison shows
            // that it is still a regular file and still read-only.
            EXPECT_EQ(st.st_mode, mode_t(S_IFREG | 0444));
        }
        if (c.target == Fifo) EXPECT_TRUE(S_ISFIFO(st.st_mode));
        // A failed save may leave no partial file in either folder. The names start with a dot, so
        // they are listed only with QDir::Hidden.
        for (const QString& at : {folder, locked})
            EXPECT_TRUE(QDir(at)
                            .entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System)
                            .isEmpty());
    }
}

TEST_F(FileCommandsTest, AFailedOpenLeavesACleanUntitledJob) {
    const QString damaged = path(QStringLiteral("newer.bxf"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split after \x03 because a hex escape takes every hex digit that follows, and
    // the B of "BXF" is one. The header has the usual shape, a length byte of 5 and a five-letter
    // tag, but the tag is not one the program can load.
    f.write(QByteArray("\x03"
                       "BXF\x05VANOR",
                       10) +
            QByteArray(300, 'x'));
    f.close();
    addRectangle(2000, 2000, 4000, 3000)->GeneratedCopy = 1;
    // Marked as saved, so Open goes straight to the chooser and the one message counted below is
    // the one about the damaged file.
    CurrentJob->MarkSaved();
    prompts->answerFile(damaged);
    window->OpenTBXItem->trigger();
    EXPECT_EQ(prompts->messageCount(), 1);
    // Only the plate is left: the old rectangle is gone, and nothing half read has taken its
    // place.
    EXPECT_EQ(CurrentJob->Count(), 1);
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
    EXPECT_TRUE(CurrentJob->Saved());
    // 10 bytes of header and 300 of filler, so the failed open did not write to the file.
    EXPECT_EQ(fileBytes(damaged).size(), 310);

    // A cancelled open still drops the copies the matrix made.
    addRectangle(2000, 2000, 4000, 3000);
    // Together with the plate the job now holds three objects, one of them a generated copy. No
    // file answer is queued, so the open is cancelled; the copy goes and two objects remain.
    addRectangle(2000, 2000, 4000, 3000)->GeneratedCopy = 1;
    CurrentJob->MarkSaved();
    window->OpenTBXItem->trigger();
    EXPECT_EQ(CurrentJob->Count(), 2);
}

TEST_F(FileCommandsTest, TheCompatibilityLayoutHoldsForItsJobUntilNewOrOpen) {
    addRectangle(2000, 2000, 4000, 3000);
    // The second argument picks the filter in the chooser, counted from 0. It is this choice, not
    // the extension, that selects the older layout.
    prompts->answerFile(path(QStringLiteral("old.bxf")), 1); // "Schilddatei V 1.86"
    window->SaveAsJob->trigger();
    EXPECT_EQ(fileTag(path(QStringLiteral("old.bxf"))), model::kTag403Text);
    testsupport::changePlate(*CurrentJob);
    // A plain Save shows no chooser and so no filter, yet it has to keep the layout chosen at Save
    // As.
    window->Speichern2->trigger();
    EXPECT_EQ(fileTag(path(QStringLiteral("old.bxf"))), model::kTag403Text);

    window->Neu2->trigger();
    addRectangle(2000, 2000, 4000, 3000);
    prompts->answerFile(path(QStringLiteral("new.bxf")));
    window->SaveAsJob->trigger();
    // New dropped the earlier choice, so the same command with the default filter writes the
    // current tag again.
    EXPECT_EQ(fileTag(path(QStringLiteral("new.bxf"))), model::kCurrentVersionTagText);

    // The toolbar Save of a named job takes the compatibility layout when the options ask for it.
    ProgramOptions->SaveAs186 = true;
    testsupport::changePlate(*CurrentJob);
    window->SaveTBXItem->trigger();
    EXPECT_EQ(fileTag(path(QStringLiteral("new.bxf"))), model::kTag403Text);
    prompts->answerFile(path(QStringLiteral("new.bxf")));
    prompts->answer(PromptResult::No);
    window->OpenTBXItem->trigger();
    // The file just opened carries the older tag, but opening it does not bind the job to that
    // layout. The tag for the next save starts out empty.
    EXPECT_TRUE(JobVersionTag.isEmpty());
}

TEST_F(FileCommandsTest, ExportWritesTheOlderLayoutThatOpensAgain) {
    addRectangle(2000, 2000, 4000, 3000)->Rotation = 300;
    TextList->setCell(1, 1, QStringLiteral("Zeile 1")); // the file offers its table
    window->ExportItem->trigger();                      // cancelled
    // The two version globals must read the same after a cancelled export as after a finished one.
    // If the export's values stayed behind, the next ordinary save would use them.
    EXPECT_EQ(JobFormatLevel, QStringLiteral("17"));
    EXPECT_EQ(CurrentVersionTag, model::kCurrentVersionTagText);

    const QString exported = path(QStringLiteral("v16.bxf"));
    prompts->answerFile(exported);
    window->ExportItem->trigger();
    EXPECT_EQ(fileTag(exported), model::kExportTagText);
    // An export is a copy for use elsewhere, so it makes no backup, unlike a save of the plate.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("v16.bak"))));
    EXPECT_EQ(JobFormatLevel, QStringLiteral("17"));
    EXPECT_EQ(CurrentVersionTag, model::kCurrentVersionTagText);
    EXPECT_EQ(CurrentJob->VersionTag, model::kCurrentVersionTagText);

    window->Neu2->trigger();
    prompts->clear();
    prompts->answerFile(exported);
    prompts->answer(PromptResult::No);
    window->OpenTBXItem->trigger();
    // A file in the older layout opens without any warning about its version.
    EXPECT_EQ(prompts->messageCount(), 1); // only the text-table question
    ASSERT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(CurrentJob->Items(1)->Rotation, 300);
}

TEST_F(FileCommandsTest, SaveOfAJobNamedAfterATextFileWritesText) {
    TQVObject* block = addRectangle(2000, 2000, 4000, 3000);
    block->Kind = qokTextBlock;
    block->FlagSet = TextFlag;
    // Part is read through -> and changed through edit(), which gives write access to the object's
    // text.
    block->Part.edit().Lines = QStringList{QStringLiteral("Exit")};
    const QString notes = path(QStringLiteral("notes.txt"));
    prompts->answerFile(notes);
    window->SaveAsText->trigger();
    // Unlike an export or a symbol, a text save gives the job its name. The plain Save below has
    // to follow the .txt ending and write text instead of a plate.
    EXPECT_EQ(CurrentJob->FileName, notes);
    block->Part.edit().Lines = QStringList{QStringLiteral("Entrance")};
    window->Speichern2->trigger();
    // Only the new word may be in the file. trimmed() takes off the line ending that the text
    // writer may add.
    EXPECT_EQ(fileBytes(notes).trimmed(), QByteArray("Entrance"));
}

TEST_F(FileCommandsTest, AForeignJobOpensAsANewPlateOfTheSameName) {
    const QString job = path(QStringLiteral("Door sign.JOB"));
    QFile f(job);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The foreign format is positional, one value per line with "-" where a value is not used, so
    // no entry can be left out. The sixth line gives the plate as 120 by 80, and the last line is
    // the text of the sign.
    for (const char* line :
         {"JOB", "V 1.2", "1.00",  "-",      "-", "120 80", "0 0",  "-", "-",          "-", "-",   "-",   "0",
          "1",   "0 0",   "60 40", "10 0 0", "-", "0 0",    "50 1", "-", "ISO GOTHIC", "-", "0 0", "EXIT"})
        f.write(QByteArray(line) + "\r\n");
    f.close();
    // The foreign file type has its own entry in the Open chooser, and its index selects it.
    prompts->answerFile(job, 3); // "Pexar"
    window->OpenTBXItem->trigger();
    EXPECT_EQ(prompts->messageCount(), 0);
    // The 120 of the file becomes 12000, a factor of 100 between the file's unit and the plate's.
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 12000);
    // The plate, the text block at index 1 and four further objects, six in all.
    ASSERT_EQ(CurrentJob->Count(), 1 + 1 + 4);
    EXPECT_EQ(CurrentJob->Items(1)->Part->Lines, QStringList{QStringLiteral("EXIT")});
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("Door sign.bxf")));
    // The new name has no file yet, but the job counts as saved, so dropping it straight after the
    // import asks nothing.
    EXPECT_TRUE(CurrentJob->Saved());

    testsupport::changePlate(*CurrentJob);
    window->Speichern2->trigger();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Door sign.bxf"))));
    // The foreign file is only a source. Save went to the .bxf beside it and left the original as
    // it was.
    EXPECT_TRUE(fileBytes(job).startsWith("JOB\r\n"));
}

TEST_F(FileCommandsTest, ALayoutOpensAsANewPlateInThePlateFolder) {
    const QString layouts = testsupport::makeTempFolder(QStringLiteral("layouts"));
    ProgramOptions->DirLayouts = layouts;
    const QString layout = QDir(layouts).filePath(QStringLiteral("Front.blf"));
    addRectangle(2000, 2000, 4000, 3000);
    // The layout is written through SaveJob directly, which takes its target from the job's name,
    // so this test does not depend on the layout save command.
    CurrentJob->FileName = layout;
    ASSERT_TRUE(CurrentJob->SaveJob());
    // Kept so the test can show at the end that saving the new plate did not touch the layout.
    const QByteArray written = fileBytes(layout);
    window->Neu2->trigger();

    prompts->answerFile(layout);
    window->OpenLayout->trigger();
    ASSERT_EQ(choosers(), 1);
    EXPECT_EQ(prompts->fileChoices()[0].folder, layouts);
    ASSERT_EQ(CurrentJob->Count(), 2);
    // The base name comes from the layout, but folder and extension are those of a plate:
    // layouts/Front.blf turns into Front.bxf in the plate folder.
    EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("Front.bxf")));
    EXPECT_TRUE(CurrentJob->Saved());

    CurrentJob->Items(1)->Rotation = 900;
    testsupport::changePlate(*CurrentJob);
    window->Speichern2->trigger();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Front.bxf"))));
    EXPECT_EQ(fileBytes(layout), written);
}

// A plate made from a layout takes a name no plate or backup holds in any
// letter case, so its saves never touch another plate's file or backup; a
// Save As to a plate's name in another case is that plate's name, replaced
// only when the user says so.
TEST_F(FileCommandsTest, APlateMadeFromALayoutNeverTakesAnotherPlatesNameOrBackup) {
    ProgramOptions->SaveBackup = true;
    const QString layouts = testsupport::makeTempFolder(QStringLiteral("layouts"));
    ProgramOptions->DirLayouts = layouts;
    // The layout is always Notausgang.blf. The first round collides with a plate of exactly that
    // base name, the second with one that differs only in letter case.
    for (const char* first : {"Notausgang.bxf", "NOTAUSGANG.BXF"}) {
        SCOPED_TRACE(first);
        // The files of the round before have to go. Otherwise "Notausgang (2)" would be taken
        // already and the count of files at the end would not come out at four.
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            QFile::remove(path(name));
        window->Neu2->trigger();
        const QString plate = path(QString::fromLatin1(first));
        savedPlate(QString::fromLatin1(first));
        const QString backup = path(QFileInfo(plate).completeBaseName() + QStringLiteral(".bak"));
        const QByteArray plateBytes = fileBytes(plate);
        const QByteArray backupBytes = fileBytes(backup);
        // An unreadable backup would give an empty array both here and later, and the comparison
        // would pass without proving anything.
        ASSERT_FALSE(backupBytes.isEmpty());
        const QString layout = QDir(layouts).filePath(QStringLiteral("Notausgang.blf"));
        CurrentJob->FileName = layout;
        ASSERT_TRUE(CurrentJob->SaveJob());

        window->Neu2->trigger();
        prompts->answerFile(layout);
        window->OpenLayout->trigger();
        // The number goes to the first free name. The plain name is held by the plate in either
        // round, whatever its case.
        EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("Notausgang (2).bxf")));
        CurrentJob->Items(1)->Rotation = 900;
        testsupport::changePlate(*CurrentJob);
        window->Speichern2->trigger();
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("Notausgang (2).bxf"))));
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("Notausgang (2).bak"))));
        EXPECT_EQ(fileBytes(plate), plateBytes);
        EXPECT_EQ(fileBytes(backup), backupBytes);

        // Save As under the first plate's name in the other letter case: asked, and No writes nothing.
        const QString otherCase = path(QString::fromLatin1(first).toLower() == QString::fromLatin1(first)
                                           ? QString::fromLatin1(first).toUpper()
                                           : QString::fromLatin1(first).toLower());
        prompts->clear();
        prompts->answerFile(otherCase);
        prompts->answer(PromptResult::No);
        window->SaveAsJob->trigger();
        // The question names the plate as it is spelled on disk, not as the user typed it.
        EXPECT_EQ(prompts->lastMessage(), GetLanguageText(56692).arg(plate));
        // This check needs a file system that tells upper from lower case; elsewhere the first
        // plate would be found under this name too.
        EXPECT_FALSE(QFile::exists(otherCase));
        EXPECT_EQ(fileBytes(plate), plateBytes);
        EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("Notausgang (2).bxf")));
        // Yes replaces that plate under its own name, and its own backup.
        prompts->answerFile(otherCase);
        prompts->answer(PromptResult::Yes);
        window->SaveAsJob->trigger();
        EXPECT_EQ(CurrentJob->FileName, plate);
        EXPECT_FALSE(QFile::exists(otherCase));
        // The plate written now holds the rotated rectangle, so its bytes must differ from those
        // of the first save.
        EXPECT_NE(fileBytes(plate), plateBytes);
        EXPECT_NE(fileBytes(backup), backupBytes);
        // The first plate with its backup and the "(2)" plate with its own. A fifth file would
        // mean that the typed spelling had been written as a file of its own.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
        prompts->clear();
    }
}

TEST_F(FileCommandsTest, LayoutsAndSymbolsSaveAndOpenThroughTheirCommands) {
    const QString layouts = testsupport::makeTempFolder(QStringLiteral("layouts"));
    const QString symbols = testsupport::makeTempFolder(QStringLiteral("symbols"));
    ProgramOptions->DirLayouts = layouts;
    ProgramOptions->DirSymbol = symbols;
    TQVObject* rect = addRectangle(2000, 2000, 4000, 3000);

    // The symbol command is given a selected object to work on.
    rect->Selected = 1;
    const QString symbol = QDir(symbols).filePath(QStringLiteral("arrow.qvs"));
    prompts->answerFile(QDir(symbols).filePath(QStringLiteral("arrow")));
    window->SaveSymbolFileMenuItem->trigger();
    EXPECT_TRUE(QFile::exists(symbol));
    // Saving a symbol leaves the job's name alone, while the layout save further down takes the
    // new name over.
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());

    const QString layout = QDir(layouts).filePath(QStringLiteral("front.blf"));
    prompts->answerFile(QDir(layouts).filePath(QStringLiteral("front")));
    window->SaveAsLayout->trigger();
    // The chooser of the symbol save is still in the list, so the layout's is the last one, not
    // the first.
    EXPECT_EQ(prompts->fileChoices().back().folder, layouts);
    EXPECT_EQ(CurrentJob->FileName, layout);
    ASSERT_TRUE(QFile::exists(layout));
    // The menu Save of a layout writes the layout again, not a plate with a backup.
    QFile::remove(layout);
    rect->Rotation = 900;
    testsupport::changePlate(*CurrentJob);
    window->Speichern2->trigger();
    EXPECT_TRUE(QFile::exists(layout));
    EXPECT_FALSE(QFile::exists(QDir(layouts).filePath(QStringLiteral("front.bak"))));

    window->Neu2->trigger();
    prompts->clear();
    prompts->answerFile(symbol);
    window->OpenSymbolFileMenuItem->trigger();
    ASSERT_EQ(choosers(), 1);
    EXPECT_EQ(prompts->fileChoices()[0].folder, symbols);
    EXPECT_EQ(prompts->messageCount(), 0);
    // The symbol's objects join the plate that is open. The job stays untitled, so a later Save
    // cannot overwrite the symbol file.
    EXPECT_GT(CurrentJob->Count(), 1);
    EXPECT_EQ(CurrentJob->FileName, ui::untitledJobName());
}

TEST_F(FileCommandsTest, TheCurrentFolderRuleStartsInTheConfiguredFolderOnce) {
    ProgramOptions->UseCurrentDir = true;
    FirstFileDialog = true;
    window->OpenTBXItem->trigger(); // cancelled: the rule still holds
    window->OpenTBXItem->trigger();
    // The two opens above found no answer and were cancelled. This one goes to the first Save As;
    // the second Save As and the text save are cancelled again.
    prompts->answerFile(path(QStringLiteral("a.bxf")));
    addRectangle(2000, 2000, 4000, 3000);
    window->SaveAsJob->trigger();
    window->SaveAsJob->trigger();
    window->SaveAsText->trigger();
    const std::vector<platform::FileChoice>& c = prompts->fileChoices();
    // Two opens, two Save As and one text save. The first three start in the configured folder,
    // because only the third was answered; from the fourth on, the current folder holds.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].folder, folder);
    EXPECT_EQ(c[1].folder, folder);
    EXPECT_EQ(c[2].folder, folder);
    EXPECT_EQ(c[3].folder, QDir::currentPath());
    EXPECT_EQ(c[4].folder, QDir::currentPath()); // text files never take the configured folder then
}

TEST_F(FileCommandsTest, ThumbnailFillsTheWidthOrTheHeightCentred) {
    struct Case {
        int32_t w, h;
        QRect target;
    };
    // The longer side fills 70 pixels and the shorter one is scaled and centred. For 20000 by
    // 10000 the height is 70 * 10000 / 20000 = 35, which leaves (70 - 35) / 2 = 17.5 rows above,
    // rounded to 18. A height of 0 gives the full square instead of a division by zero.
    const Case cases[] = {
        {20000, 10000, QRect(0, 18, 70, 35)}, // rows 18 up to 53
        {10000, 10000, QRect(0, 0, 70, 70)},
        {10000, 20000, QRect(18, 0, 35, 70)},
        {10000, 0, QRect(0, 0, 70, 70)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::thumbnailTarget(c.w, c.h, QSize(70, 70)), c.target) << c.w << " x " << c.h;

    CurrentJob->PlateObject()->Width = 20000;
    CurrentJob->PlateObject()->Height = 10000;
    window->Zeichenflaeche->Invalidate();
    // repaint() draws at once, while update() would wait for the event loop, so the surface shows
    // the new 2:1 plate before the thumbnail is taken.
    window->Zeichenflaeche->repaint();
    const QImage thumb = window->DrawPlateThumbnail();
    ASSERT_EQ(thumb.size(), QSize(70, 70));
    int drawnOutside = 0;
    int drawnInside = 0;
    // Sorts every pixel that is not pure white by row: 18 to 52 is the band that the plate fills,
    // and the rows above and below it must stay blank.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            if (thumb.pixel(x, y) != qRgb(255, 255, 255)) ++(y >= 18 && y < 53 ? drawnInside : drawnOutside);
    EXPECT_EQ(drawnOutside, 0);
    EXPECT_GT(drawnInside, 0); // the plate's outline at least
}

TEST_F(FileCommandsTest, APlateSavedWithEverythingSelectedStoresAPictureWithoutTheSelection) {
    addRectangle(2000, 2000, 6000, 5000);
    addRectangle(7000, 2000, 9000, 8000);
    window->Zeichenflaeche->Invalidate();
    window->Zeichenflaeche->repaint();
    // The reference picture, saved with nothing selected. The second file holds the same objects,
    // so the two previews can be compared directly.
    prompts->answerFile(path(QStringLiteral("plain.bxf")));
    window->SaveAsJob->trigger();
    prompts->clear();

    window->SelectAllMenuItem->trigger();
    window->Zeichenflaeche->repaint(); // the screen shows the selection when the save starts
    // A copy of the pixels as they are now, because the canvas is drawn again during the save.
    const QImage selectedOnScreen = window->Zeichenflaeche->canvas().copy();
    prompts->answerFile(path(QStringLiteral("selected.bxf")));
    window->SaveAsJob->trigger();

    const QImage plain = ui::jobFilePreview(path(QStringLiteral("plain.bxf"))).picture;
    const QImage selected = ui::jobFilePreview(path(QStringLiteral("selected.bxf"))).picture;
    // Two null pictures would compare as equal, so a preview that is missing has to fail here
    // first.
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(selected == plain);
    // And the screen followed: it no longer shows the selection either.
    EXPECT_FALSE(window->Zeichenflaeche->canvas() == selectedOnScreen);
}

} // namespace

namespace {

// Answers the modal import dialog once it shows: fills the width, keeps a
// picture of it when QV_SCREENSHOT is set, and presses OK or Cancel.
void answerImportDialog(bool ok, const QString& width, int tries = 200) {
    QTimer::singleShot(10, [ok, width, tries] {
        // Gives null both when no modal window is open and when it is one of another class, so
        // this does not answer somebody else's dialog.
        auto* dialog = dynamic_cast<ui::TImportFilterDialog*>(QApplication::activeModalWidget());
        // Reading the file may turn the event loop before the dialog shows.
        if (!dialog) {
            ASSERT_GT(tries, 0) << "the import dialog never showed";
            answerImportDialog(ok, width, tries - 1);
            return;
        }
        // Whatever it stepped aside for meanwhile, the roll-up never lies over the modal dialog.
        EXPECT_FALSE(ObjektSettings && ObjektSettings->isVisible());
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        ASSERT_FALSE(edits.isEmpty());
        // An empty width leaves the size that the dialog proposes.
        if (!width.isEmpty()) {
            edits[0]->setText(width);
            // setText() does not emit editingFinished, which comes only from a user's input, so it
            // is sent by hand to make the dialog take the width.
            Q_EMIT edits[0]->editingFinished();
        }
        const QString shot = qEnvironmentVariable("QV_SCREENSHOT");
        if (!shot.isEmpty()) dialog->grab().save(shot);
        // Either call ends the dialog's modal loop, and the trigger() that opened it goes on.
        ok ? dialog->accept() : dialog->reject();
    });
}

} // namespace

TEST_F(FileCommandsTest, ImportPlacesAPlotFileThroughTheDialogAndCancelTakesItBack) {
    const QString plot = path(QStringLiteral("logo.PLT"));
    {
        // The inner block closes the file, and so flushes it, before the import reads it. The
        // blocks further down do the same.
        QFile f(plot);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The pen draws a triangle from the origin to (1000, 0), to (1000, 1000) and back.
        f.write("IN;PU0,0;PD1000,0,1000,1000,0,0;PU;");
    }
    const int before = CurrentJob->Count();
    prompts->answerFile(plot);
    answerImportDialog(false, QString());
    window->ImportTBXItem->trigger();
    // Neither an object nor an unsaved change may remain after Cancel.
    EXPECT_EQ(CurrentJob->Count(), before);
    EXPECT_TRUE(CurrentJob->Saved());

    prompts->answerFile(plot);
    answerImportDialog(true, QStringLiteral("50"));
    window->ImportTBXItem->trigger();
    EXPECT_GT(CurrentJob->Count(), before);
    EXPECT_FALSE(CurrentJob->Saved());
    // The imported drawing is left selected, and its bounds start at the plate's origin.
    EXPECT_EQ(CurrentSelection->MinX, 0);
    EXPECT_EQ(CurrentSelection->MinY, 0);

    // An EPS file that cannot be read is refused with a message; a readable one comes in
    // through Ghostscript without a dialog.
    prompts->clear();
    const QString eps = path(QStringLiteral("drawing.eps"));
    // The EPS file has not been written yet, which makes this the unreadable case. The same name
    // is used again once it exists.
    prompts->answerFile(eps);
    window->ImportTBXItem->trigger();
    EXPECT_EQ(prompts->messageCount(), 1);
    {
        QFile f(eps);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%!PS-Adobe-3.0 EPSF-3.0\n0 0 moveto 72 0 lineto stroke\n");
    }
    prompts->clear();
    const int beforeEps = CurrentJob->Count();
    // The plot import left the job unsaved. Without this, Saved() being false at the end would say
    // nothing about the EPS import.
    CurrentJob->MarkSaved();
    prompts->answerFile(eps);
    window->ImportTBXItem->trigger();
    EXPECT_EQ(prompts->messageCount(), 0);
    EXPECT_GT(CurrentJob->Count(), beforeEps);
    // New objects are appended, so the old count is the index of the first imported one.
    EXPECT_EQ(CurrentJob->Items(beforeEps)->Kind, qokPolyline);
    EXPECT_FALSE(CurrentJob->Saved());

    // A drawing exchange file is read without a dialog; the selection stays apart from it.
    const QString drawing = path(QStringLiteral("drawing.DXF"));
    {
        QFile f(drawing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is made of pairs, a group code and its value on separate lines. Codes 10 and 20
        // are the start point and 11 and 21 the end point, so this is one line from (0, 0) to (10,
        // 5).
        f.write("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n10\n21\n5\n0\nENDSEC\n0\nEOF\n");
    }
    prompts->clear();
    const int beforeDrawing = CurrentJob->Count();
    prompts->answerFile(drawing);
    window->ImportTBXItem->trigger();
    EXPECT_EQ(prompts->messageCount(), 0);
    ASSERT_EQ(CurrentJob->Count(), beforeDrawing + 1);
    EXPECT_EQ(CurrentJob->Items(beforeDrawing)->Kind, qokPolyline);
    EXPECT_EQ(CurrentSelection->SelectedCount(), 0);
}

TEST_F(FileCommandsTest, AHandedBackDrawingIsPlacedWithoutTheDialog) {
    const QString plot = path(QStringLiteral("QUORVEL.PLT"));
    {
        QFile f(plot);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("IN;PU0,0;PD400,0,400,400;");
    }
    const int before = CurrentJob->Count();
    // No answer is armed for a dialog here, so one that opened after all would keep this call from
    // returning.
    EXPECT_TRUE(ui::ImportWithoutDialog(plot));
    EXPECT_GT(CurrentJob->Count(), before);
    EXPECT_FALSE(CurrentJob->Saved());
    // A file that is not there is reported through the return value.
    EXPECT_FALSE(ui::ImportWithoutDialog(path(QStringLiteral("missing.plt"))));
}

namespace {

TEST_F(FileCommandsTest, ABackupOfAPrinterJobAsksWhichPrinterToUse) {
    const auto previousDialog = ui::TPrintPanel::printDialog();
    int dialogs = 0;
    ui::TPrintPanel::printDialog() = [&dialogs](QPrinter&, QWidget*) {
        ++dialogs;
        return true;
    };
    struct Case {
        uint8_t device;
        int dialogs;
    };
    // Output device 2 is a printer and asks once; device 0 must not ask at all.
    for (const Case& c : {Case{2, 1}, Case{0, 0}}) {
        SCOPED_TRACE(int(c.device));
        // Set before the save, so that the value goes into the plate and its backup.
        CurrentJob->OutputDevice = c.device;
        savedPlate(QStringLiteral("door.bxf"));
        ASSERT_TRUE(QFile::exists(path(QStringLiteral("door.bak"))));
        dialogs = 0;
        // Emptied so that the name compared below can only have been filled in by the printer
        // question.
        CurrentJob->PrinterName.clear();
        prompts->answerFile(path(QStringLiteral("door.bak")));
        window->LoadBackupTBXItem->trigger();
        EXPECT_EQ(CurrentJob->FileName, path(QStringLiteral("door.bak")));
        EXPECT_EQ(CurrentJob->OutputDevice, c.device);
        EXPECT_EQ(dialogs, c.dialogs);
        if (c.dialogs) EXPECT_EQ(CurrentJob->PrinterName, platform::printerObject().printerName());
        window->Neu2->trigger();
    }
    ui::TPrintPanel::printDialog() = previousDialog;
}

TEST_F(FileCommandsTest, TheOutputDialogShowsThePageThePrintWillUseBeforeOneWasMeasured) {
    const auto previousDialog = ui::TPrintPanel::printDialog();
    // The printer question after loading a backup is left unanswered: nothing is measured.
    ui::TPrintPanel::printDialog() = [](QPrinter&, QWidget*) { return false; };
    CurrentJob->OutputDevice = 2;
    CurrentJob->PrinterName = platform::pdfPrinterName();
    ProgramOptions->ShowPrinterSettings = false;
    struct Case {
        const char* name;
        // Brings the job to the state under test. The new plate needs nothing; the backup is saved
        // and loaded again first.
        std::function<void()> arrive;
    };
    const Case cases[] = {
        {"a new plate", [] {}},
        {"a loaded backup",
         [this] {
             // Saved before any print measured its page.
             CurrentJob->PrintLayout.PrinterPageWidth = CurrentJob->PrintLayout.PrinterPageHeight = 0;
             savedPlate(QStringLiteral("door.bxf"));
             prompts->answerFile(path(QStringLiteral("door.bak")));
             window->LoadBackupTBXItem->trigger();
             // A failed ASSERT leaves only this lambda, and the loop below goes on with its own
             // checks.
             ASSERT_EQ(CurrentJob->FileName, path(QStringLiteral("door.bak")));
             // The unanswered printer question chose no printer, so the PDF printer is set again
             // for the output dialog.
             CurrentJob->PrinterName = platform::pdfPrinterName();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrive();
        // The print needs something to print. A new plate has nothing but itself, while the loaded
        // backup brings its rectangle along.
        if (CurrentJob->Count() < 2) addRectangle(2000, 2000, 4000, 3000);
        ASSERT_EQ(CurrentJob->PrintLayout.PrinterPageWidth, 0) << "nothing measured yet";
        window->OutputDialogItem->trigger();
        auto* dialog = window->findChild<ui::TOutputDlg*>();
        ASSERT_TRUE(dialog);
        const QString shown = dialog->PageSizeOutputLabel->text();
        // A page width taken from the unmeasured layout would be 0 and would show at the start of
        // the label.
        EXPECT_FALSE(shown.startsWith(QStringLiteral("0"))) << shown.toStdString();
        // The print measures its page: the one that was shown.
        window->PrintPanel->AllRangeButton->click();
        window->PrintPanel->PrintOutputButton->click();
        // The click has printed by the time it returns, and the print filled in the page width
        // that was 0 before.
        ASSERT_GT(CurrentJob->PrintLayout.PrinterPageWidth, 0);
        dialog->RefreshOutputDialog();
        EXPECT_EQ(dialog->PageSizeOutputLabel->text(), shown);
        dialog->close();
        // Marked as saved, so that New asks nothing. New also resets the job, so device and
        // printer are set again for the next round.
        CurrentJob->MarkSaved();
        window->Neu2->trigger();
        CurrentJob->OutputDevice = 2;
        CurrentJob->PrinterName = platform::pdfPrinterName();
    }
    ui::TPrintPanel::printDialog() = previousDialog;
}

TEST_F(FileCommandsTest, CreateOrderNamesTheJobsNewFileInTheInfoBar) {
    savedPlate(QStringLiteral("door.bxf"));
    EXPECT_EQ(window->FileNameLabel->text(), QStringLiteral("door.bxf"));
    // Built on the stack with the window as its parent. It goes at the end of the test, before the
    // fixture's window, so it is not deleted twice.
    ui::TPrinterLayoutDef layout(window.get());
    layout.show();
    layout.ShowLayout();
    ASSERT_TRUE(layout.OrderButton->isEnabled());
    layout.OrderButton->click();
    auto* order = layout.findChild<TPrintOrderDlg*>();
    ASSERT_TRUE(order);
    ASSERT_TRUE(order->isVisible());
    // Only the matrix template and the job beside it, no order sheet.
    order->PrintOrderCheck->setChecked(false);
    order->SaveFilesCheck->setChecked(true);
    // The chooser asks for the matrix template. The job is saved beside it under the same base
    // name, so Auftrag.vtp leads to Auftrag.bxf.
    prompts->answerFile(path(QStringLiteral("Auftrag.vtp")));
    order->OKButton->click();
    ASSERT_EQ(CurrentJob->FileName, path(QStringLiteral("Auftrag.bxf")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Auftrag.bxf"))));
    EXPECT_EQ(window->FileNameLabel->text(), QStringLiteral("Auftrag.bxf"));
}

// A job whose layout did not load leaves an empty plate without a file: the window names it
// as a new plate, never after the archive of the run before.
TEST_F(FileCommandsTest, AnEmptiedPlateAfterAJobRunIsShownUntitled) {
    CurrentJob->FileName = path(QStringLiteral("auto/Printed/17-12-2026 09-39 Schild.bxf"));
    // Called by hand in place of a real run. The first call makes the window show the archive's
    // name, so that the second has an old name to get rid of.
    AutoJobProcessor->hooks().plateReplaced();
    CurrentJob->Clear();
    AutoJobProcessor->hooks().plateReplaced();
    EXPECT_EQ(CurrentJob->FileName, GetLanguageText(90));
    EXPECT_EQ(window->FileNameLabel->text(), GetLanguageText(90));
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("Schild")))
        << window->windowTitle().toStdString();
}

// After an archived job run the plate carries the archive's name in "Printed": the information bar
// and the title show that name, and Save and Save As propose it in the plate folder. Nothing a user
// saves lands in the watched folder, its "Printed" or its "Error", however the name got there.
TEST_F(FileCommandsTest, AUserSaveOfAJobsPlateProposesThePlateFolder) {
    ProgramOptions->SaveBackup = true;
    // The watched folder lies inside the plate folder here, so the refusal has to tell the two
    // apart by their full paths.
    ProgramOptions->DirAutoJob = path(QStringLiteral("auto"));
    const QString printed = path(QStringLiteral("auto/Printed"));
    const QString error = path(QStringLiteral("auto/Error"));
    ASSERT_TRUE(QDir().mkpath(printed) && QDir().mkpath(error));
    const QString name = QStringLiteral("17-12-2026 09-39 Schild.bxf");
    const QString archived = printed + u'/' + name;
    addRectangle(2000, 2000, 4000, 3000);
    CurrentJob->FileName = archived;
    ASSERT_TRUE(CurrentJob->SaveJob()); // as the run wrote it
    const QByteArray run = fileBytes(archived);
    AutoJobProcessor->hooks().plateReplaced();
    // The bar shows only the file name, without the folder "Printed".
    EXPECT_EQ(window->FileNameLabel->text(), name);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - ") + name))
        << window->windowTitle().toStdString();

    const QString proposed = QDir(ProgramOptions->DirJobs).filePath(name);
    for (QAction* command : {window->Speichern2, window->SaveTBXItem, window->SaveAsJob}) {
        SCOPED_TRACE(command->objectName().toStdString());
        // The file from the command before has to go, or this save would meet an existing name and
        // might ask about replacing it.
        QFile::remove(proposed);
        // Each successful save renames the job to the proposed file, so every round has to start
        // from the archive's name again.
        CurrentJob->FileName = archived;
        CurrentJob->Items(1)->Rotation += 900;
        testsupport::changePlate(*CurrentJob);
        prompts->clear();
        prompts->answerFile(proposed);
        command->trigger();
        // Even the plain Save shows a chooser here, although the job has a name, because that name
        // lies in "Printed".
        ASSERT_EQ(prompts->fileChoices().size(), 1u);
        EXPECT_EQ(prompts->fileChoices()[0].proposedName, proposed);
        EXPECT_TRUE(CurrentJob->Saved());
        EXPECT_EQ(CurrentJob->FileName, proposed);
        EXPECT_EQ(window->FileNameLabel->text(), name);
        EXPECT_TRUE(QFileInfo(proposed).isFile());
        // SaveBackup is on, so this also shows that no backup was put beside the archive, nor a
        // hidden partial file.
        EXPECT_EQ(QDir(printed).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
        EXPECT_EQ(fileBytes(archived), run) << "the run's archive stays as the run wrote it";
    }

    // Chosen in the chooser: the watched folder, "Printed" and "Error" refuse it with one message.
    for (const QString& folder : {path(QStringLiteral("auto")), printed, error,
                                  path(QStringLiteral("auto/../auto/Printed"))}) {
        // Inside this loop folder is the loop's own variable and hides the fixture's member.
        // path() still works with the member.
        SCOPED_TRACE(folder.toStdString());
        CurrentJob->FileName = proposed;
        testsupport::changePlate(*CurrentJob);
        prompts->clear();
        prompts->answerFile(folder + QStringLiteral("/mine.bxf"));
        window->SaveAsJob->trigger();
        EXPECT_FALSE(CurrentJob->Saved());
        // The refused name must not stick, or the next plain Save would head for the watched
        // folder.
        EXPECT_EQ(CurrentJob->FileName, proposed);
        EXPECT_EQ(prompts->messageCount(), 1);
        // The message shows the cleaned path: "auto/../auto/Printed" is reported as
        // "auto/Printed", so a detour in the path does not get around the refusal. The second
        // value is the plate folder, where the user may save.
        EXPECT_EQ(prompts->lastMessage(),
                  GetLanguageText(57080).arg(QDir::toNativeSeparators(QDir::cleanPath(folder)),
                                             QDir::toNativeSeparators(ProgramOptions->DirJobs)));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/mine.bxf")));
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

} // namespace
