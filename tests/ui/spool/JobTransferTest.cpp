/*
 * Checks the run that takes a transfer file, loads the layout and the table it names, places the
 * result and prints, and the window that polls for such files. The fixture saves a small layout to
 * disk and then makes the current job look like the user's own work, so a test can tell whether
 * the run replaced it. Printing goes to a function set with setJobTransferOutput; without one the
 * run stops once the table is filled. Job, table, output and prompts are global, so tests must not
 * leave their own versions behind.
 */
#include "ui/spool/JobTransfer.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/PlateHold.h"
#include "model/MarkObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ReadmeExamples.h"
#include "support/TestEnvironment.h"
#include "texttable/Globals.h"
#include "texttable/ReadTable.h"
#include "ui/spool/JobTransferWin.h"
#include "model/TextGrid.h"
#include "support/PlateChange.h"

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class JobTransferTest : public ::testing::Test {
  protected:
    // The globals come first because the steps after them work on CurrentJob and TextList.
    // TearDown takes the engine state down before the model.
    void SetUp() override {
        model::createModelGlobals();
        texttable::createTextTableGlobals();
        render::createEngineState();
        // The former service is kept and put back in TearDown, so the scripted one does not answer
        // prompts of other tests.
        previous_ = platform::setPromptService(std::make_unique<platform::ScriptedPromptService>());
        folder = QDir(testsupport::makeTempFolder());
        // A layout saved by the program itself, with one object of its own.
        auto o = std::make_unique<TQVObject>();
        o->Kind = 3;
        // The job takes ownership. With the plate as item 0, Count is 2 from here on, the number
        // tests use to see that the user's plate is still there.
        CurrentJob->AddObject(std::move(o));
        CurrentJob->FileName = folder.filePath(QStringLiteral("layout.bxf"));
        // Saved before the job gets its other name and the table its text, so the file on disk
        // holds neither.
        ASSERT_TRUE(CurrentJob->SaveJob());
        // The current job the user works on: another name, a filled table.
        CurrentJob->FileName = QStringLiteral("unsaved work");
        TextList->setCell(1, 1, QStringLiteral("user data"));
        // Marked as saved, so a transfer may replace the plate at once; the test about unsaved
        // work changes it again itself.
        CurrentJob->MarkSaved();
        writeFile(folder.filePath(QStringLiteral("list.txt")), "Anna | 1\r\nBernd | 2\r\n");
        writeFile(folder.filePath(QStringLiteral("logo.plt")), "IN;SP1;PU0,0;PD400,0,400,400,0,400,0,0;PU;");
        ui::setJobTransferOutput({});
    }
    void TearDown() override {
        // The function can hold references to a test's local variables, so it must be gone before
        // the next test.
        ui::setJobTransferOutput({});
        platform::setPromptService(std::move(previous_));
        render::destroyEngineState();
        model::destroyModelGlobals();
    }

    // Builds a transfer of 17 lines after :START, with changes counted from 1: {9, "links"}
    // replaces the 100 that gives the horizontal position. A number outside 1 to 17 has no line to
    // change. Each call writes the same file name, and a second transfer needs a new call because
    // a printed one removes the file.
    QString transferFile(std::initializer_list<std::pair<int, QString>> changes) {
        QStringList lines = {QStringLiteral("0;0;0"),
                             folder.filePath(QStringLiteral("list.txt")),
                             folder.filePath(QStringLiteral("layout.bxf")),
                             QStringLiteral("2"),
                             QStringLiteral("100 x 50"),
                             QStringLiteral("1"),
                             QStringLiteral("255;0;0"),
                             folder.filePath(QStringLiteral("logo.plt")),
                             QStringLiteral("100"),
                             QStringLiteral("50"),
                             QStringLiteral("0"),
                             QStringLiteral("0;0;0"),
                             QString(),
                             QString(),
                             QString(),
                             QString(),
                             QStringLiteral("Print title")};
        for (const auto& [n, text] : changes)
            lines[n - 1] = text;
        const QString path = folder.filePath(QStringLiteral("laserinfo.txt"));
        writeFile(path, (QStringLiteral(":START\r\n") + lines.join(QStringLiteral("\r\n"))).toUtf8());
        return path;
    }

    // Program options of their own in the test's folder, for as long as the test runs.
    struct ProgramOptionsInFolder {
        // The options live as long as this object, so they are destroyed also when an assertion
        // ends the test early. Create it before using ProgramOptions.
        explicit ProgramOptionsInFolder(const QDir& folder) {
            TOptionPaths paths;
            paths.ProgramFolder = folder.path();
            paths.UserDataRoot = folder.filePath(QStringLiteral("user"));
            paths.DocumentsFolder = folder.filePath(QStringLiteral("documents"));
            settings::createProgramOptions(paths);
        }
        ~ProgramOptionsInFolder() { settings::destroyProgramOptions(); }
    };

    QDir folder;
    std::unique_ptr<platform::PromptService> previous_;
};

TEST_F(JobTransferTest, BadLineLeavesTheJobAndTheFileAlone) {
    const QString path = transferFile({{9, QStringLiteral("links")}});
    ui::JobTransferRun run;
    EXPECT_EQ(run.process(path), ui::TransferResult::Bad);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(CurrentJob->FileName, QStringLiteral("unsaved work"));
    EXPECT_EQ(CurrentJob->Count(), 2);
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("user data"));
}

TEST_F(JobTransferTest, MissingNamedFileIsLoggedAndNothingLoads) {
    const QString path = transferFile({{3, folder.filePath(QStringLiteral("gone.bxf"))}});
    ui::JobTransferRun run;
    EXPECT_EQ(run.process(path), ui::TransferResult::Missing);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(run.log.contains(QStringLiteral("Layoutdatei existiert nicht ...")));
    EXPECT_EQ(CurrentJob->FileName, QStringLiteral("unsaved work"));
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("user data"));
}

TEST_F(JobTransferTest, TransferLoadsFillsPlacesAndPrintsOnce) {
    QStringList titles;
    ui::setJobTransferOutput([&](const QString& title) { titles << title; });
    ui::JobTransferRun run;
    // The transfer gives 2 as its number of plates, yet the output is called once, with the last
    // line of the file as title.
    EXPECT_EQ(run.process(transferFile({})), ui::TransferResult::Printed);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Print title")});
    // The print name only titles the document; the job keeps the layout's name.
    EXPECT_EQ(CurrentJob->FileName, folder.filePath(QStringLiteral("layout.bxf")));
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("Anna"));
    // The first index is the column and the second the row: Bernd | 2 is the second row, so its 2
    // stands at (2, 2).
    EXPECT_EQ(TextList->cell(2, 2), QStringLiteral("2"));
    // The selection box the transfer moved: its centre is the given point.
    ASSERT_GT(CurrentSelection->BoxWidth(), 0);
    EXPECT_NEAR((CurrentSelection->MinX + CurrentSelection->MaxX) / 2, 10000, 1);
    EXPECT_NEAR((CurrentSelection->MinY + CurrentSelection->MaxY) / 2, 5000, 1);
    // The plate at index 0 is skipped. The colour 255;0;0 is kept with red in the lowest byte, so
    // it reads 255.
    for (int i = 1; i < CurrentJob->Count(); ++i)
        if (CurrentJob->Items(i)->Selected) EXPECT_EQ(CurrentJob->Items(i)->BorderColor, 255u);

    // A fixed time makes the name of the protocol predictable: day, month and year, then hour and
    // minute without a separator, as 2105 for 21:05.
    const QDateTime when(QDate(2026, 12, 13), QTime(21, 5));
    EXPECT_TRUE(run.repeat(folder.path(), when));
    EXPECT_EQ(titles.size(), 2);
    const QString saved = ui::repeatLogFileName(folder.path(), when);
    EXPECT_TRUE(saved.endsWith(QStringLiteral("laserinfo - Wiederholung - 13122026-2105.ppo")))
        << saved.toStdString();
    EXPECT_TRUE(QFile::exists(saved));
}

// The "laserinfo.txt" that README gives a newcomer, with "/home/anna" changed to
// the user's home folder as it says, loads its layout, fills the table and prints.
TEST_F(JobTransferTest, TheReadmesExampleTransferLoadsAndPrints) {
    QByteArray example = testsupport::readmeExample(QStringLiteral("laserinfo.txt"));
    // The example ends its lines with a bare line feed, unlike the transfers the fixture writes,
    // so both endings have to be read.
    ASSERT_TRUE(example.startsWith(":START\n")) << example.toStdString();
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString data = home + QStringLiteral("/Documents/Quorvel");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/TEXT")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/JOBS")));
    ASSERT_TRUE(QFile::copy(folder.filePath(QStringLiteral("layout.bxf")),
                            data + QStringLiteral("/JOBS/Schild.bxf")));
    writeFile(data + QStringLiteral("/TEXT/liste.txt"), "Anna | 1\nBernd | 2\n");
    // The example is handled as bytes, so the folder is put in with the encoding used for file
    // names.
    example.replace("/home/anna", QFile::encodeName(home));
    const QString path = data + QStringLiteral("/TEXT/laserinfo.txt");
    writeFile(path, example);
    QStringList titles;
    ui::setJobTransferOutput([&](const QString& title) { titles << title; });
    ui::JobTransferRun run;
    EXPECT_EQ(run.process(path), ui::TransferResult::Printed) << run.shownLog.join(u'\n').toStdString();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Beispiel")});
    EXPECT_EQ(CurrentJob->FileName, data + QStringLiteral("/JOBS/Schild.bxf"));
    EXPECT_EQ(run.job.labelCount, QStringLiteral("2"));
    EXPECT_EQ(run.job.plateSize, QStringLiteral("100 x 50"));
    // The example names neither a logo nor a diagram, and the run must still come to the print.
    EXPECT_FALSE(run.job.logo);
    EXPECT_FALSE(run.job.diagram);
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("Anna"));
    EXPECT_EQ(TextList->cell(2, 2), QStringLiteral("2"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(JobTransferTest, TheWindowShowsTheLogInTheLanguageAndTheProtocolKeepsItsGermanLines) {
    language::setLanguageIndex(language::kEnglish);
    LoadLanguageFiles();
    ui::setJobTransferOutput([](const QString&) {});
    ui::JobTransferRun run;
    EXPECT_EQ(run.process(transferFile({})), ui::TransferResult::Printed);
    const QDateTime when(QDate(2026, 12, 13), QTime(21, 5));
    EXPECT_TRUE(run.repeat(folder.path(), when));
    // Set back before the first assertion that can leave the test, so a failure does not pass
    // English on to later tests.
    language::setLanguageIndex(language::kGerman);
    LoadLanguageFiles();

    // Both logs get their lines together, one in the user's language and one in German, so their
    // lengths must match.
    ASSERT_EQ(run.shownLog.size(), run.log.size());
    for (const char* english :
         {"Preparing data ...", "Layout file loaded ...", "Printing started ...", "Printed!", "Repeated!"})
        EXPECT_TRUE(run.shownLog.contains(QString::fromUtf8(english))) << english;
    EXPECT_TRUE(run.shownLog.contains(QStringLiteral("Number of plates: 2")));
    EXPECT_EQ(run.sizeLabel.left(6), QStringLiteral("Size: "));
    QFile saved(ui::repeatLogFileName(folder.path(), when));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The protocol is stored in Windows-1252; read as UTF-8, the ü in the German lines would not
    // match.
    const QString protocol = core::fromCp1252(saved.readAll());
    for (const char* german : {"Datenaufbereitung ...", "Layoutdatei wurde geladen ...", "Anzahl Schilder: 2",
                               "Druck ausgeführt!", "Wiederholung ausgeführt!"})
        EXPECT_TRUE(protocol.contains(QString::fromUtf8(german))) << german;
    EXPECT_FALSE(protocol.contains(u"Preparing"));
}

TEST_F(JobTransferTest, WithoutAnOutputTheTransferStopsAfterFillingTheTable) {
    ui::JobTransferRun run;
    EXPECT_EQ(run.process(transferFile({{6, QStringLiteral("0")}, {17, QStringLiteral(":END")}})),
              ui::TransferResult::Loaded);
    EXPECT_EQ(TextList->cell(1, 2), QStringLiteral("Bernd"));
    EXPECT_FALSE(run.log.last().isEmpty());
}

// However the window closes, polling stops as with "Beenden".
TEST_F(JobTransferTest, EveryCloseOfTheWindowStopsThePolling) {
    struct Close {
        const char* how;
        std::function<void(TCMDLineImportDialog&)> close;
    };
    const Close closes[] = {
        {"its own button", [](TCMDLineImportDialog& w) { w.CancelButton->click(); }},
        {"close(), as the window manager", [](TCMDLineImportDialog& w) { w.close(); }},
        {"Escape", [](TCMDLineImportDialog& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        // A new window for each way of closing, so the timer and the button start from their first
        // state.
        TCMDLineImportDialog window;
        window.show();
        window.StartAutoImportButton->click();
        // Without these two checks, a window that had not begun to poll would pass the ones after
        // the close.
        ASSERT_TRUE(window.AutoImportTimer->isActive());
        ASSERT_FALSE(window.StartAutoImportButton->isEnabled());
        c.close(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.AutoImportTimer->isActive());
        EXPECT_TRUE(window.StartAutoImportButton->isEnabled());
    }
}

// The window runs beside the main window: a plate with unsaved changes is saved
// aside, with its table, before a transfer's layout replaces it, under a name no
// plate or backup holds in any letter case; the log says where. The plate the
// transfer made is no such work. Where it cannot be kept, nothing is replaced.
TEST_F(JobTransferTest, AnUnsavedPlateIsSavedAsideBeforeTheLayoutReplacesIt) {
    const ProgramOptionsInFolder options(folder);
    const QString jobs = folder.filePath(QStringLiteral("jobs"));
    QDir().mkpath(jobs);
    // Opening creates an empty file that differs from Notausgang.bxf in letter case alone. The
    // backup must count that name as taken, so it becomes Notausgang (2).bxf.
    QFile(jobs + QStringLiteral("/notausgang.BXF")).open(QIODevice::WriteOnly);
    // The real print changes the plate (its objects put in output order): no work of the user's.
    ui::setJobTransferOutput([](const QString&) { testsupport::changePlate(*CurrentJob); });
    const QString own = jobs + QStringLiteral("/Notausgang.bxf");
    CurrentJob->FileName = own;
    testsupport::changePlate(*CurrentJob);

    // Nowhere to keep it: the transfer stops before the layout.
    ProgramOptions->DirJobs = folder.filePath(QStringLiteral("list.txt"));
    // The jobs folder is now a plain file, so no backup can be written in it. The run must end
    // before the layout and leave name, objects, unsaved state and table as they were.
    ui::JobTransferRun failed;
    EXPECT_EQ(failed.process(transferFile({})), ui::TransferResult::Failed);
    EXPECT_EQ(failed.shownLog.last(), GetLanguageText(56690).arg(QDir::toNativeSeparators(own)));
    EXPECT_EQ(CurrentJob->FileName, own);
    EXPECT_EQ(CurrentJob->Count(), 2);
    EXPECT_FALSE(CurrentJob->Saved());
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("user data"));

    ProgramOptions->DirJobs = jobs;
    ui::JobTransferRun run;
    // The same run object does both transfers. shownLog keeps growing while log starts afresh, so
    // the backup line is in log after the first round and gone after the second. The second writes
    // no further backup, as the plate then comes from the first transfer.
    for (int transfer = 0; transfer < 2; ++transfer) {
        SCOPED_TRACE(transfer);
        EXPECT_EQ(run.process(transferFile({})), ui::TransferResult::Printed);
        // The window keeps the line that says where, while later transfers run; their protocols do not.
        EXPECT_EQ(run.shownLog.filter(QStringLiteral("Notausgang (2).bxf")).size(), 1);
        EXPECT_EQ(run.log.filter(QStringLiteral("Notausgang (2).bxf")).size(), transfer == 0 ? 1 : 0);
        EXPECT_EQ(QDir(jobs).entryList(QDir::Files, QDir::Name),
                  (QStringList{QStringLiteral("Notausgang (2).bxf"), QStringLiteral("notausgang.BXF")}));
        EXPECT_TRUE(CurrentJob->Saved()) << "the plate the transfer loaded counts as saved after its print";
        // A repeat prints the plate as it stands: a change the user made meanwhile stays unsaved.
        ASSERT_TRUE(run.repeat(folder.path(), QDateTime::currentDateTime()));
        EXPECT_TRUE(CurrentJob->Saved());
    }
    testsupport::changePlate(*CurrentJob);
    ui::JobTransferRun changed;
    ASSERT_TRUE(changed.repeat(folder.path(), QDateTime::currentDateTime()));
    EXPECT_FALSE(CurrentJob->Saved());
    const QString kept = jobs + QStringLiteral("/Notausgang (2).bxf");
    // Table and read buffer are emptied first, so that the user's text can come only from the
    // backup file.
    TextList->reset();
    texttable::forgetReadTable();
    ASSERT_TRUE(CurrentJob->LoadJob(kept));
    EXPECT_EQ(CurrentJob->Count(), 2);
    texttable::takeOverReadTable(texttable::ReadTableTakeOver::Always);
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("user data"));
}

// While the user has the plate, the window's look leaves the transfer file where it lies and says
// once that it waits; the first look after runs it.
TEST_F(JobTransferTest, TheTransferWaitsWhileTheUserHasThePlate) {
    const ProgramOptionsInFolder options(folder);
    // The window looks for laserinfo.txt in this folder, the one transferFile writes to.
    ProgramOptions->DirText = folder.path();
    ProgramOptions->DirJobs = folder.filePath(QStringLiteral("jobs"));
    QDir().mkpath(ProgramOptions->DirJobs);
    int printed = 0;
    ui::setJobTransferOutput([&](const QString&) { ++printed; });
    const QString path = transferFile({});
    TCMDLineImportDialog window;
    window.show();
    const QString waits = GetLanguageText(56945).arg(QStringLiteral("laserinfo.txt"));
    {
        bool userHas = true;
        // The source is global but refers to a local variable, so it is reset to null before the
        // inner block ends.
        model::setUserAtPlateSource([&userHas] { return userHas; });
        // The slot is called directly instead of waiting for the timer. Two looks give one line,
        // so the notice is not repeated at each poll.
        for (int look = 0; look < 2; ++look)
            window.AutoImportTimerTimer();
        EXPECT_EQ(printed, 0);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(window.StatusMemo->toPlainText().count(waits), 1);
        userHas = false;
        window.AutoImportTimerTimer();
        model::setUserAtPlateSource(nullptr);
    }
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(window.StatusMemo->toPlainText().contains(waits));
    window.CancelButton->click();
}

} // namespace
