// The main window's menu "Automatisierung" reaches the auto-job window, the
// manual window and the options; the text table's "ScanImport" the scan window.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

#include "production/autojobs/AutoJobManualDlg.h"
#include "production/autojobs/AutoJobProcess.h"
#include "production/autojobs/AutoJobProcessDlg.h"
#include "production/autojobs/AutoJobSerialDlg.h"
#include "production/autojobs/AutoJobStatusTexts.h"
#include "production/autojobs/ReadScanDlg.h"
#include "language/LanguageText.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "texttable/TextTable.h"
#include "ui/mainwindow/ProgramStart.h"
#include "ui/ProgramWindowFixture.h"
#include "ui/UiFixture.h"
#include "ui/common/MainWindowLifeCycle.h"
#include "ui/plate/NewDialog.h"
#include "ui/surface/DrawingSurface.h"
#include "ui/text/TextTablePanel.h"

namespace {

// Adds nothing to the base fixture and gives these tests their own name. They act on the real main
// window through its menu items, and the auto-job windows are reached through global pointers.
class AutoJobMenuTest : public uitest::ProgramWindowFixture {};

// Runs what happens beside the next file chooser while it is open, then answers as scripted.
class PromptsMeanwhile : public platform::ScriptedPromptService {
  public:
    // Work to be done while the chooser counts as open; it is used up by the next call.
    std::function<void()> meanwhile;
    platform::FileAnswer chooseFile(const platform::FileChoice& choice) override {
        // The function is taken out of the member before it runs, so a second chooser, even one
        // opened from inside it, does not run it again.
        if (meanwhile) std::exchange(meanwhile, nullptr)();
        return ScriptedPromptService::chooseFile(choice);
    }
};

TEST_F(AutoJobMenuTest, TheAutojobSubmenuOpensTheWindow) {
    auto* automation = window->findChild<QMenu*>(QStringLiteral("AutomationMenu"));
    ASSERT_TRUE(automation);
    // The menu found by its object name and the one behind the member must be the same object.
    EXPECT_EQ(window->AutomationMenu, automation);
    EXPECT_EQ(automation->title(), GetLanguageText(labels::kTextAutomationMenu));
    const QList<QAction*> bar = window->menuBar()->actions();
    EXPECT_EQ(bar.indexOf(automation->menuAction()) + 1, bar.indexOf(window->HelpMenu->menuAction()))
        << "just before the help menu";
    ASSERT_TRUE(window->AutoJobMenu);
    // "Autojob", "&Ausführen (Stapelverarbeitung)" and "&Optionen" in German.
    EXPECT_EQ(window->AutoJobMenu->title(), GetLanguageText(51116));
    EXPECT_EQ(window->StartAutoJobMenueItem->text(), GetLanguageText(51117));
    EXPECT_EQ(window->AutoJobProp->text(), GetLanguageText(51119));

    EXPECT_EQ(labels::AutoJobProcessDlg, nullptr) << "made at its first opening, not at the start";
    // The options are set before the item is triggered, because the window looks at them when it
    // is shown.
    ProgramOptions->AutoJobAutoStart = true;
    ProgramOptions->AutoJobSource = 1;
    window->StartAutoJobMenueItem->trigger();
    ASSERT_TRUE(labels::AutoJobProcessDlg);
    // The main window is the parent, and a Qt parent deletes its children, so the auto-job window
    // does not outlive it.
    EXPECT_EQ(labels::AutoJobProcessDlg->parent(), window.get());
    EXPECT_TRUE(labels::AutoJobProcessDlg->isVisible());
    EXPECT_FALSE(labels::AutoJobProcessDlg->isModal());
    EXPECT_TRUE(labels::AutoJobProcessDlg->logic().TimerActive())
        << "AUTOSTART starts the source at every showing";
    labels::AutoJobProcessDlg->CloseButton->click();
    EXPECT_FALSE(labels::AutoJobProcessDlg->isVisible());
    // Closing also has to stop the timer, or a hidden window would go on looking for jobs.
    EXPECT_FALSE(labels::AutoJobProcessDlg->logic().TimerActive());
}

TEST_F(AutoJobMenuTest, TheSerialConversionItemOpensItsWindowModally) {
    ASSERT_TRUE(window->TBXItem6);
    EXPECT_EQ(window->TBXItem6->text(), GetLanguageText(51121)); // "Datenkonvertierung (Über RS232)"
    EXPECT_TRUE(window->AutomationMenu->actions().contains(window->TBXItem6));
    // Making the window ahead of its first opening gives the test an object whose hook and page it
    // can set.
    ui::ensureAutoJobWindows(); // as the item's first opening makes it
    ASSERT_TRUE(labels::AutoJobSerialDlg);
    labels::TAutoJobSerialDlg& dialog = *labels::AutoJobSerialDlg;
    EXPECT_EQ(dialog.windowTitle(), GetLanguageText(55000)); // "Automatische Jobkonvertierung"
    int repaints = 0;
    // Replaces the repaint of the drawing surface by a counter.
    dialog.logic().hooks().repaint = [&] { ++repaints; };
    // Leaves the dialog on another page, so that the 0 expected below proves that opening it goes
    // back to the first page.
    dialog.PageControl1->setCurrentIndex(3);
    bool modal = false;
    int page = -1;
    // The item opens the dialog modally and trigger() returns once it is closed. The zero timer
    // fires inside the dialog's event loop, notes what it sees and closes it. Without it the test
    // would hang.
    QTimer::singleShot(0, &dialog, [&] {
        modal = dialog.isVisible() && dialog.isModal();
        page = dialog.PageControl1->currentIndex();
        dialog.CloseButton->click();
    });
    window->TBXItem6->trigger();
    EXPECT_TRUE(modal);
    EXPECT_EQ(page, 0);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(repaints, 1) << "Beenden repaints the drawing surface";
}

TEST_F(AutoJobMenuTest, AutostartInModeOneShowsTheWindowBesideAMinimisedMainWindow) {
    ProgramOptions->AutoJobAutoStart = true;
    ProgramOptions->AutoJobMode = 1;
    ProgramOptions->AutoJobSource = 1;
    // The program started below reads its options from the file, so setting them in memory is not
    // enough.
    ASSERT_TRUE(ProgramOptions->SaveOptions());
    // The old window goes first; assigning directly would build the second program window while
    // the first still exists.
    window.reset();
    window = ui::ProgramBlock({});
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isMinimized());
    ASSERT_TRUE(labels::AutoJobProcessDlg);
    EXPECT_TRUE(labels::AutoJobProcessDlg->isVisible());
    EXPECT_TRUE(labels::AutoJobProcessDlg->logic().TimerActive());
    // Compared through shownStatusLine, so the check follows the way the window words its status.
    EXPECT_EQ(labels::AutoJobProcessDlg->Statuslabel->text(),
              labels::shownStatusLine(labels::AutoJobWindowLogic::kRunning));

    // The other start modes do not show this window.
    ProgramOptions->AutoJobMode = 2;
    // Saved again for the second restart, as mode 2 has to come from the file too.
    ASSERT_TRUE(ProgramOptions->SaveOptions());
    window.reset();
    window = ui::ProgramBlock({});
    ASSERT_TRUE(window);
    // The window object exists after this start as well; it is just not shown.
    EXPECT_FALSE(labels::AutoJobProcessDlg->isVisible());
}

// QV_SCREENSHOT=<folder> keeps a picture of the manual window as the menu opens it.
TEST_F(AutoJobMenuTest, TheManualItemOpensTheManualWindowModally) {
    ASSERT_TRUE(window->TBXItem5);
    EXPECT_EQ(window->TBXItem5->text(), GetLanguageText(51118)); // "A&usführen (Manuelle Eingabe)"
    const QList<QAction*> items = window->AutoJobMenu->actions();
    // The manual item stands directly below the batch item.
    EXPECT_EQ(items.indexOf(window->TBXItem5), items.indexOf(window->StartAutoJobMenueItem) + 1);
    ui::ensureAutoJobWindows(); // as the item's first opening makes it
    ASSERT_TRUE(labels::AutoJobManualDlg);
    // Set before the opening, since the label is expected to show this name.
    ProgramOptions->AutoJobManualFile = QStringLiteral("standard.vpj");
    bool modal = false;
    QString job;
    // Runs inside the modal dialog's event loop. The findings are kept in locals and compared
    // after trigger() has returned.
    QTimer::singleShot(0, labels::AutoJobManualDlg, [&] {
        modal = labels::AutoJobManualDlg->isVisible() && labels::AutoJobManualDlg->isModal();
        job = labels::AutoJobManualDlg->JobFileNameLabel->text();
        // The picture has to be taken here, while the dialog is open. Without the variable nothing
        // is written.
        if (qEnvironmentVariableIsSet("QV_SCREENSHOT"))
            labels::AutoJobManualDlg->grab().save(qEnvironmentVariable("QV_SCREENSHOT") +
                                                  QStringLiteral("/autojobmanual.png"));
        labels::AutoJobManualDlg->CloseButton->click();
    });
    window->TBXItem5->trigger();
    EXPECT_TRUE(modal);
    EXPECT_EQ(job, QStringLiteral("standard.vpj"));
    EXPECT_FALSE(labels::AutoJobManualDlg->isVisible());
    EXPECT_TRUE(window->isMaximized()) << "Beenden brings the main window back";
}

TEST_F(AutoJobMenuTest, StartModesTwoAndThreeShowTheManualWindow) {
    ProgramOptions->AutoJobAutoStart = true;
    ProgramOptions->AutoJobManualFile = QStringLiteral("standard.vpj");
    // Each mode gets its own program start, because the start mode takes effect while the program
    // comes up.
    for (const int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        ProgramOptions->AutoJobMode = mode;
        ASSERT_TRUE(ProgramOptions->SaveOptions());
        window.reset();
        window = ui::ProgramBlock({});
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isMinimized());
        ASSERT_TRUE(labels::AutoJobManualDlg);
        EXPECT_TRUE(labels::AutoJobManualDlg->isVisible());
        // Shown at the start, the window does not block the program, unlike its opening from the
        // menu.
        EXPECT_FALSE(labels::AutoJobManualDlg->isModal());
        EXPECT_FALSE(labels::AutoJobProcessDlg->isVisible());
        EXPECT_EQ(labels::AutoJobManualDlg->ManualPageControl->currentIndex(), 1);
        // Mode 3 starts a scan cycle; the preset "Job im 1. Scan" leaves the job to the first scan.
        EXPECT_EQ(labels::AutoJobManualDlg->logic().Scanning, mode == 3);
        // Scanning alone does not choose a job; the name stays empty until something is scanned.
        EXPECT_TRUE(labels::AutoJobManualDlg->logic().ScanJob.isEmpty());
    }
}

TEST_F(AutoJobMenuTest, EachModalItemMakesItsWindowAtItsFirstOpening) {
    struct Case {
        // A pointer to a member rather than an action, because every round has a new main window
        // to which it must be applied.
        QAction* TForm1::*item;
        // A function rather than a pointer value, because the global is null at first and has to
        // be read again after the opening.
        QDialog* (*dialog)();
    };
    for (const Case& c : {Case{&TForm1::TBXItem5, []() -> QDialog* { return labels::AutoJobManualDlg; }},
                          Case{&TForm1::AutoJobProp, []() -> QDialog* { return labels::AutoJobPropDlg; }},
                          Case{&TForm1::TBXItem6, []() -> QDialog* { return labels::AutoJobSerialDlg; }}}) {
        // The round before has made its window, so a new program start is needed for the pointer
        // to be null again.
        window.reset();
        window = ui::ProgramBlock({});
        ASSERT_TRUE(window);
        SCOPED_TRACE(((*window).*c.item)->text().toStdString());
        EXPECT_EQ(c.dialog(), nullptr) << "not made while the program starts";
        QDialog* shown = nullptr;
        // The dialog does not exist yet and cannot be the timer's context, so the callback asks Qt
        // which modal window is open.
        QTimer::singleShot(0, [&shown] {
            shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Rejecting ends the modal loop, which lets trigger() return.
            if (shown) shown->reject();
        });
        ((*window).*c.item)->trigger();
        ASSERT_NE(c.dialog(), nullptr);
        // The window that was really open must be the one the global now points to, not just some
        // dialog.
        EXPECT_EQ(shown, c.dialog());
        EXPECT_EQ(shown->parent(), window.get());
    }
}

TEST_F(AutoJobMenuTest, ScanImportAddsTheScansToTheTable) {
    ASSERT_TRUE(window->TabPanel);
    auto* scanImport = window->TabPanel->findChild<QAction*>(QStringLiteral("ReadBarcodeValItem"));
    ASSERT_TRUE(scanImport);
    EXPECT_EQ(scanImport->text(), GetLanguageText(51068)); // its caption through the language files
    // The window is needed before the item is triggered, as it serves as the context of the timer
    // that types into it.
    ui::ensureAutoJobWindows(); // as the first opening makes it, to script its input
    ASSERT_TRUE(labels::ReadScanDlg);
    // Starts from a cleared table, so that the scans land in the first rows.
    ClearTextTable(true);
    int viewRows = 0;
    QTimer::singleShot(0, labels::ReadScanDlg, [&] {
        QLineEdit* edit = labels::ReadScanDlg->ScanEdit;
        // Return ends a scan. The # splits a value into columns: "1#x" fills columns 1 and 2 of
        // row 1, and "2" goes to column 1 of row 2.
        for (const char* value : {"1#x", "2"}) {
            QTest::keyClicks(edit, QString::fromLatin1(value));
            QTest::keyClick(edit, Qt::Key_Return);
        }
        // Read while the dialog is still open, to show that the view is updated during scanning
        // and not just on closing.
        viewRows = window->TabPanel->model().rowCount();
        labels::ReadScanDlg->CancelButton->click();
    });
    scanImport->trigger();
    EXPECT_FALSE(labels::ReadScanDlg->isVisible());
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("1"));
    EXPECT_EQ(TextList->cell(2, 1), QStringLiteral("x"));
    EXPECT_EQ(TextList->cell(1, 2), QStringLiteral("2"));
    // TextList counts its heading row and the view's model does not, hence the one less.
    EXPECT_EQ(viewRows, TextList->rowCount() - 1) << "the table view follows each scan";
}

TEST_F(AutoJobMenuTest, OpenInQuorvelShowsThePrintedJobAsFileOpenShowsIt) {
    ProgramOptions->DirAutoJob = testsupport::makeTempFolder(QStringLiteral("autojobs"));
    ProgramOptions->AutoJobCreateJobFile = true;
    const QString archive = TAutoJobProcess::archiveFolder();
    // The folder must exist before the job can be saved into it.
    ASSERT_TRUE(QDir().mkpath(archive));
    const QString printed = archive + QStringLiteral("/05-03-2026 14-07 plate.bxf");
    // The rectangle makes the printed job look different from the empty plate, on which the
    // picture comparison below depends.
    uitest::addDefaultRectangle(2000, 2000, 6000, 4000);
    // Written as a job run files it (a user's save never writes into "Printed").
    CurrentJob->FileName = printed;
    ASSERT_TRUE(CurrentJob->SaveJob());
    ASSERT_TRUE(QFile::exists(printed));
    // Back to an untitled plate, drawn as such.
    const ui::StartPageRunner previous =
        ui::setStartPageRunner([](TNewDialog& page) { page.logic().ResetJob(); });
    // The command runs the start page through the function just set, which resets the job at once
    // and does not wait for a user.
    window->Neu2->trigger();
    // The runner set before is put back, so later uses of the start page are not affected.
    ui::setStartPageRunner(previous);
    ui::DrawingSurface* surface = window->Zeichenflaeche;
    surface->repaint();
    // A copy of its own, because the canvas is painted over when the next job is shown.
    const QImage untitled = surface->canvas().copy();
    EXPECT_EQ(window->FileNameLabel->text(), QFileInfo(ui::untitledJobName()).fileName());

    window->StartAutoJobMenueItem->trigger();
    labels::TAutoJobProcessDlg* jobs = labels::AutoJobProcessDlg;
    ASSERT_TRUE(jobs && jobs->isVisible());
    // The one file saved above is listed, so row 0 is certain to be it.
    ASSERT_EQ(jobs->FileListBox->count(), 1);
    jobs->FileListBox->setCurrentRow(0);
    jobs->OpenInVanorButton->click();
    ASSERT_EQ(CurrentJob->FileName, printed);
    // Opening the job in the main window also puts the auto-job window away.
    EXPECT_FALSE(jobs->isVisible());
    EXPECT_EQ(window->FileNameLabel->text(), QFileInfo(printed).fileName());
    // Painted at once and not at some later event, so that the picture taken next is up to date.
    surface->repaint();
    const QImage shown = surface->canvas().copy();
    EXPECT_NE(shown, untitled) << "the printed job is drawn, not the plate before it";

    // File > Open of the same file draws the same.
    CurrentJob->MarkSaved();
    // The answers have to be in place before the trigger, because the chooser is answered in the
    // middle of the command.
    prompts->answerFile(printed);
    prompts->answer(platform::PromptResult::No);
    window->OpenTBXItem->trigger();
    ASSERT_EQ(CurrentJob->FileName, printed);
    surface->repaint();
    // Both ways of opening must give the same picture, pixel by pixel.
    EXPECT_EQ(surface->canvas(), shown);
}

// With the auto-job window open, File > Exit asks about the changed plate once:
// the window the quitting program closes brings no main window back to ask again.
TEST_F(AutoJobMenuTest, ExitWithTheAutojobWindowOpenAsksOnce) {
    window->StartAutoJobMenueItem->trigger();
    ASSERT_TRUE(labels::AutoJobProcessDlg && labels::AutoJobProcessDlg->isVisible());
    // Changes the plate, so that leaving the program has something to ask about.
    uitest::addDefaultRectangle(2000, 2000, 6000, 4000);
    prompts->answer(platform::PromptResult::No);
    window->Beenden2->trigger();
    // What the program does as its last counted window has closed.
    QApplication::closeAllWindows();
    // A second question would come up here if closing the auto-job window had shown the main
    // window again, because the plate is still unsaved after the No.
    EXPECT_EQ(prompts->messageCount(), 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(labels::AutoJobProcessDlg->isVisible());
}

// A job dropped while Save As asks for a name neither fails nor takes the plate
// from under the dialog: it waits, said once, and prints once the dialog has
// closed; the plate saved is the user's.
TEST_F(AutoJobMenuTest, AJobDroppedWhileSaveAsIsOpenWaitsForIt) {
    const QString jobs = testsupport::makeTempFolder(QStringLiteral("jobs"));
    ProgramOptions->DirJobs = jobs;
    ProgramOptions->DirAutoJob = testsupport::makeTempFolder(QStringLiteral("autojobs"));
    ProgramOptions->AutoJobSource = 1;
    ProgramOptions->AutoJobAutoStart = true;
    // This saved file is the layout that the dropped job names further down.
    CurrentJob->FileName = jobs + QStringLiteral("/plate.bxf");
    ASSERT_TRUE(CurrentJob->SaveJob());
    const QString mine = jobs + QStringLiteral("/Mine.bxf");
    // From here on the open plate is the user's own. It differs from the layout file in its name
    // and, with the rectangle, in its number of objects, so a mix-up of the two would show.
    CurrentJob->FileName = mine;
    uitest::addDefaultRectangle(2000, 2000, 6000, 4000);
    const int objects = CurrentJob->Count();
    window->StartAutoJobMenueItem->trigger();
    labels::TAutoJobProcessDlg* dialog = labels::AutoJobProcessDlg;
    // The later steps call the timer's work by hand, but the source must be running for that to
    // mean anything.
    ASSERT_TRUE(dialog && dialog->logic().TimerActive());
    int prints = 0;
    // Counts the outputs in place of printing. The count is above 0 after the increment, so
    // success is reported each time.
    AutoJobProcessor->hooks().runOutput = [&] { return ++prints > 0; };
    const QString job = ProgramOptions->DirAutoJob + QStringLiteral("/a.vpj");
    const QString waits = GetLanguageText(labels::kTextAutoJobWaitsPlateDialog).arg(QStringLiteral("a.vpj"));
    const QString saved = jobs + QStringLiteral("/Saved.bxf");
    auto own = std::make_unique<PromptsMeanwhile>();
    // Ownership moves to the prompt service in the next statement, so this reference is the way
    // left to script the chooser.
    PromptsMeanwhile& chooser = *own;
    // The service in use until now is handed back and kept, to be put back after Save As.
    std::unique_ptr<platform::PromptService> scripted = platform::setPromptService(std::move(own));
    // Runs in the middle of Save As: it drops the job file and then does what the timer would do
    // behind the open dialog.
    chooser.meanwhile = [&] {
        QFile f(job);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A whole job: the layout to load, one line of text, the order to print and the end mark.
        // It could be printed at once if no dialog were open.
        f.write(":#layoutfile plate.bxf;\r\n:#textdata;\r\nx\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n");
        f.close();
        // Two looks at the same waiting job, so that the single status line expected below proves
        // that the message is not repeated.
        for (int look = 0; look < 2; ++look)
            dialog->logic().TimerStep();
        EXPECT_EQ(prints, 0);
        // The file must stay where it is, or there would be nothing to print later.
        EXPECT_TRUE(QFile::exists(job));
        EXPECT_EQ(CurrentJob->FileName, mine) << "the plate under the dialog is the user's";
        EXPECT_EQ(CurrentJob->Count(), objects);
        EXPECT_EQ(AutoJobProcessor->StatusLines().filter(waits).size(), 1);
        // Waiting is not a failure, so the file is not counted among the failed ones.
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    };
    chooser.answerFile(saved);
    window->SaveAsJob->trigger();
    // Hands the earlier service back and drops the returned one, which destroys the chooser; it
    // must not be used after this line.
    platform::setPromptService(std::move(scripted));
    // The same step that twice had to wait now finds the dialog closed, prints the job once and
    // removes its file.
    dialog->logic().TimerStep();
    EXPECT_EQ(prints, 1);
    EXPECT_FALSE(QFile::exists(job));
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    // The saved file is read into a separate job, because CurrentJob may by now hold the plate of
    // the printed job. The object count tells the user's plate from the layout.
    TQVJob read;
    ASSERT_TRUE(read.LoadJob(saved));
    EXPECT_EQ(read.Count(), objects);
    dialog->CloseButton->click();
}

} // namespace
