// The auto-job window: the watched-folder step with a timer of the test's
// own, the serial source on a socat pair, the status label, the serial
// settings record and the options window.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include "../machine/SocatPair.h"
#include "AutoJobFixture.h"
#include "core/CodePage.h"
#include "labels/AutoJobProcessDlg.h"
#include "language/LanguageText.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"

namespace {

using labels::AutoJobWindowLogic;

// A timer that never fires: it merely keeps the on/off state, and the tests call TimerStep()
// themselves. The state lies outside the object because the logic owns the timer, while the test
// still has to read it. The flag must therefore outlive the timer.
class FakeTimer : public labels::AutoJobStepTimer {
  public:
    explicit FakeTimer(bool* active) : active_(active) {}
    void setActive(bool active) override { *active_ = active; }
    bool isActive() const override { return *active_; }

  private:
    bool* active_;
};

class AutoJobWindowTest : public autojobtest::AutoJobFixture {
  protected:
    // Each call makes a new timer, but all of them share the fixture's one flag, so a test should
    // have a single logic or window at a time.
    std::unique_ptr<labels::AutoJobStepTimer> fakeTimer() {
        return std::make_unique<FakeTimer>(&timerActive);
    }
    // The smallest complete job: a layout, one line of table text, the print command and the end
    // line. The text comes back as the printed row, which tells the tests which job ran.
    QStringList job(const QString& text) const {
        return {":#layoutfile plate.bxf;", ":#textdata;", text, ":#enddata;", ":#print;", ":#eof;"};
    }
    bool timerActive = false;
};

TEST_F(AutoJobWindowTest, FolderStepsRunOneFileEachInListingOrder) {
    AutoJobWindowLogic logic(fakeTimer());
    ProgramOptions->AutoJobCreateProtocolFile = true;
    // Each job carries its own file name as its text, so the printed row names the file that was
    // run.
    for (const char* name : {"b.vpj", "a.vpj", "c.vpj"})
        writeJob(QString::fromLatin1(name), job(QString::fromLatin1(name)));
    // Taken before the first step, since a finished file leaves the folder. It is unsorted on
    // purpose: the steps are expected to follow the directory's own order, which need not be a, b,
    // c.
    const QStringList listing =
        QDir(ProgramOptions->DirAutoJob).entryList({QStringLiteral("*.vpj")}, QDir::Files, QDir::Unsorted);
    logic.ToggleFolderWatch();
    ASSERT_TRUE(timerActive);
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kRunningFolder);
    EXPECT_TRUE(logic.StatusRunning());
    // Starts as true, so the check after the loop fails if the output callback was never reached.
    bool timerDuringOutput = true;
    duringOutput = [&] { timerDuringOutput = timerActive; };
    for (int step = 0; step < 3; ++step) {
        logic.TimerStep();
        EXPECT_TRUE(timerActive);
        // Has to stop the test when it fails, because back() on an empty list is undefined.
        ASSERT_EQ(printed.size(), size_t(step + 1));
        EXPECT_EQ(printed.back().rows, QStringList{listing[step]});
        EXPECT_EQ(AutoJobProcessor->StatusLines().mid(0, 2),
                  (QStringList{"Druckjob wird gestartet ...", "Jobname: " + listing[step]}));
    }
    EXPECT_FALSE(timerDuringOutput) << "the timer is off while a file runs";
    EXPECT_TRUE(QDir(ProgramOptions->DirAutoJob).entryList({QStringLiteral("*.vpj")}, QDir::Files).isEmpty());
    for (const QString& name : listing)
        EXPECT_TRUE(QFileInfo::exists(archived("05-03-2026 14-07 " + name)));
    // The three jobs share one protocol file, as its name holds the time to the minute and no job
    // name. It must begin with the job that ran last, listing[2].
    QFile protocolFile(archived(QStringLiteral("05-03-2026 14-07Protokol")));
    ASSERT_TRUE(protocolFile.open(QIODevice::ReadOnly));
    const QString protocol = core::fromCp1252(protocolFile.readAll());
    EXPECT_TRUE(protocol.startsWith("Druckjob wird gestartet ...\r\nJobname: " + listing[2] + "\r\n"))
        << protocol.toStdString();

    // An empty folder: a search, nothing else.
    const QStringList before = AutoJobProcessor->StatusLines();
    // With nothing to run, the step must leave the timer on and the earlier status lines as they
    // are, or waiting for files would wipe the last report.
    logic.TimerStep();
    EXPECT_TRUE(timerActive);
    EXPECT_EQ(AutoJobProcessor->StatusLines(), before);
    EXPECT_EQ(printed.size(), 3u);
}

TEST_F(AutoJobWindowTest, AFailureStopsTheWatchingInRed) {
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    // The job is well formed but names a layout that is not there, so it fails while running and
    // not while being read.
    writeJob(QStringLiteral("bad.vpj"), {":#layoutfile nothere.bxf;", ":#print;", ":#eof;"});
    logic.TimerStep();
    EXPECT_FALSE(timerActive);
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kStopped);
    EXPECT_FALSE(logic.StatusRunning());
    // A failed file stays where it was. With the timer still on, the next step would find the same
    // file and fail again.
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("bad.vpj"))));
    // The button starts it again.
    logic.ProcessStartStopButtonClick();
    EXPECT_TRUE(timerActive);
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kRunningFolder);
}

TEST_F(AutoJobWindowTest, ShowingStartsTheSourceOnlyWithAutostart) {
    AutoJobWindowLogic logic(fakeTimer());
    // Set by hand, to show that FormShow() without autostart also switches off a timer that is
    // already on.
    timerActive = true;
    logic.FormShow();
    EXPECT_FALSE(timerActive);
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kStopped);
    ProgramOptions->AutoJobAutoStart = true;
    logic.FormShow();
    EXPECT_TRUE(timerActive);
    // Autostart shows the general running text, while ToggleFolderWatch() and the start button
    // show the one for the folder.
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kRunning);
    logic.CloseButtonClick();
    EXPECT_FALSE(timerActive);
}

TEST_F(AutoJobWindowTest, SerialJobsArriveInPiecesAndBackToBack) {
    // socat supplies the two linked ends that stand in for a serial line: the test writes into
    // one, the logic opens the other as its port.
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    // Port index 0 is COM1, the name expected in the status lines below.
    platform::setSerialDevicePath(0, pair.portPath());
    ProgramOptions->AutoJobSource = 2;
    AutoJobWindowLogic logic(fakeTimer());
    logic.ProcessStartStopButtonClick();
    ASSERT_TRUE(logic.SerialOpen());
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kRunningSerial);

    // One job in three pieces with pauses; a lone byte is a piece of its own.
    const QByteArray first =
        ":#layoutfile plate.bxf;\r\n:#textdata;\r\nfirst\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n";
    // The pieces are 20 bytes, 1 byte and the rest. The pauses of 300 ms must stay shorter than
    // the quiet time that ends a job, or the first piece would run as a job of its own.
    ASSERT_TRUE(pair.answer(first.left(20)));
    QTest::qWait(300);
    ASSERT_TRUE(pair.answer(first.mid(20, 1)));
    QTest::qWait(300);
    EXPECT_TRUE(printed.empty()) << "nothing runs before the end line";
    ASSERT_TRUE(pair.answer(first.mid(21)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 1; }, 5000));
    EXPECT_EQ(printed[0].rows, QStringList{"first"});
    // The memo holds the whole transmission, decoded from code page 1252, with no byte lost or
    // doubled where the pieces meet.
    EXPECT_EQ(logic.SerialMemo(), core::fromCp1252(first));
    EXPECT_TRUE(
        AutoJobProcessor->StatusLines().contains(QStringLiteral("Datenquelle: Serielle Schnittstelle COM1")));
    // A serial job passes through the same archive as a watched file and must leave no
    // SerialJob.vpj in the folder.
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("SerialJob.vpj"))));
    EXPECT_TRUE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 SerialJob.vpj"))));

    // Two jobs in one transmission run one after the other.
    QByteArray two = first;
    // The word occurs once in the job, in its table text, so the commands stay as they are.
    two.replace("first", "second");
    QByteArray third = first;
    third.replace("first", "third");
    ASSERT_TRUE(pair.answer(two + third));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 3; }, 5000));
    EXPECT_EQ(printed[1].rows, QStringList{"second"});
    EXPECT_EQ(printed[2].rows, QStringList{"third"});
    // All three jobs fall into the same minute and so want the same archive name; the third gets
    // the number 3 instead of replacing an earlier one.
    EXPECT_TRUE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 SerialJob (3).vpj"))));

    // A job without its end line runs after the line has been quiet.
    ASSERT_TRUE(pair.answer(":#layoutfile plate.bxf;\r\n:#textdata;\r\ncut\r\n:#enddata;\r\n:#print;\r\n"));
    // One second of silence is not yet enough to run the job; the wait below allows up to five
    // more. A shorter quiet time in the logic would fail here.
    QTest::qWait(1000);
    EXPECT_EQ(printed.size(), 3u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 4; }, 5000));
    EXPECT_EQ(printed[3].rows, QStringList{"cut"});

    logic.ProcessStartStopButtonClick();
    EXPECT_FALSE(logic.SerialOpen());
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kStopped);
    // The path set above applies beyond this logic, so it is put back for the tests that follow.
    platform::resetSerialDevicePaths();
}

TEST_F(AutoJobWindowTest, APortThatDoesNotOpenIsReported) {
    // Index 1 is COM2, the port chosen below; its path leads to a device that does not exist.
    platform::setSerialDevicePath(1, folder + QStringLiteral("/no-such-device"));
    ProgramOptions->AutoJobSource = 2;
    ProgramOptions->AutoJobSerialPort.Port = QStringLiteral("COM2");
    AutoJobWindowLogic logic(fakeTimer());
    logic.ProcessStartStopButtonClick();
    EXPECT_FALSE(logic.SerialOpen());
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kStopped);
    ASSERT_FALSE(prompts->asked().empty());
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Error);
    // The port's name can be looked for only if the language file has this text; with an empty
    // text the icon checked above has to do.
    EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("COM2")) ||
                GetLanguageText(labels::kTextAutoJobPortNotOpened).isEmpty());
    platform::resetSerialDevicePaths();
}

TEST_F(AutoJobWindowTest, SerialChoicesStoreAndApplyAllFiveParities) {
    labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
    // Both lists follow the order of the combo box, so one index picks the entry, its stored
    // letter and the parity of the port.
    const char* codes[] = {"E", "O", "N", "M", "S"};
    const platform::TParityBit bits[] = {platform::TParityBit::even, platform::TParityBit::odd,
                                         platform::TParityBit::none, platform::TParityBit::mark,
                                         platform::TParityBit::space};
    for (int i = 0; i < 5; ++i) {
        // The choice is stored as soon as the index changes, with no button pressed. The window is
        // never shown here.
        window.ParityComboBox->setCurrentIndex(i);
        EXPECT_EQ(ProgramOptions->AutoJobSerialPort.Parity, QString::fromLatin1(codes[i]));
        // A new port in each round, so that its parity can come from the stored settings alone and
        // not from the round before.
        platform::TSerial port;
        labels::applyAutoJobSerialSettings(port, ProgramOptions->AutoJobSerialPort);
        EXPECT_EQ(port.ParityBit(), bits[i]);
    }
    window.HandShakeComboBox->setCurrentIndex(2);
    window.StopBitsComboBox->setCurrentIndex(1);
    window.BaudRateComboBox->setCurrentIndex(1);
    EXPECT_EQ(ProgramOptions->AutoJobSerialPort.Handshake, QStringLiteral("NONE"));
    // Stored with a decimal comma, as text and not as a number.
    EXPECT_EQ(ProgramOptions->AutoJobSerialPort.StopBits, QStringLiteral("1,5"));
    EXPECT_EQ(ProgramOptions->AutoJobSerialPort.Baud, QStringLiteral("19200"));
}

TEST_F(AutoJobWindowTest, WindowTextsAndPrintedJobs) {
    // Set before the window is made, to show that the stored letter O comes up as the entry
    // "ungerade".
    ProgramOptions->AutoJobSerialPort.Parity = QStringLiteral("O");
    ProgramOptions->AutoJobSerialPort.Handshake = QStringLiteral("XON/XOFF");
    labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Automatische Jobverarbeitung"));
    EXPECT_EQ(window.ProcessStartStopButton->text(), QStringLiteral("Verabeitung starten/stoppen"));
    EXPECT_EQ(window.OpenInVanorButton->text(), QStringLiteral(u"In Quorvel öffnen"));
    EXPECT_EQ(window.SaveJobFileCheckBox->text(), QStringLiteral("Quorvel Jobs speichern"));
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);
    EXPECT_EQ(window.Statuslabel->text(), AutoJobWindowLogic::kStopped);
    EXPECT_EQ(window.ParityComboBox->currentText(), QStringLiteral("ungerade"));
    EXPECT_EQ(window.HandShakeComboBox->currentText(), QStringLiteral("XON/XOFF"));
    EXPECT_FALSE(window.OpenInVanorButton->isEnabled()) << "without CREATEJOBFILE";
    EXPECT_EQ(window.OutputJobDirLabel->text(), ProgramOptions->DirAutoJob + QStringLiteral("/Printed"));

    // A printed job opens with its table.
    ProgramOptions->AutoJobCreateJobFile = true;
    writeJob(QStringLiteral("j.vpj"), job(QStringLiteral("cell")));
    // The job runs with the switch for job files on; that is what leaves the plate in the archive
    // for the list below.
    ASSERT_EQ(run(QStringLiteral("j.vpj"), false), TAutoJobProcess::Outcome::Done);
    // The list and the button are brought up to date on showing, so the window has to be hidden
    // and shown again to notice the new file.
    window.hide();
    window.show();
    ASSERT_TRUE(window.OpenInVanorButton->isEnabled());
    ASSERT_EQ(window.FileListBox->count(), 1);
    EXPECT_EQ(window.FileListBox->item(0)->text(), QStringLiteral("05-03-2026 14-07 plate.bxf"));
    window.FileListBox->setCurrentRow(0);
    window.OpenInVanorButtonClick();
    // The archived copy becomes the current job, not the plate.bxf it was printed from, and the
    // window gives way to it.
    EXPECT_EQ(CurrentJob->FileName, archived(QStringLiteral("05-03-2026 14-07 plate.bxf")));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AutoJobWindowTest, OptionsOkKeepsOnlyTheArchiveSwitches) {
    labels::TAutoJobPropDlg dialog;
    // load() fetches the options into the logic and copyIn() puts them into the controls, so the
    // order matters.
    dialog.logic().load();
    dialog.copyIn();
    // Three dashes stand for an empty standard job name; saving turns them back into an empty one.
    EXPECT_EQ(dialog.StandardJobName->text(), QStringLiteral("---"));
    EXPECT_TRUE(dialog.AutoJobModeButton->isChecked());
    dialog.AutoStartCheck->setChecked(true);
    dialog.ManualTextEntryButton->setChecked(true);
    dialog.SaveJobCheckbox->setChecked(true);
    dialog.SaveProtocolFileCheckbox->setChecked(true);
    dialog.OKButtonClick();
    EXPECT_TRUE(ProgramOptions->AutoJobCreateJobFile);
    EXPECT_TRUE(ProgramOptions->AutoJobCreateProtocolFile);
    // Autostart and the manual mode were chosen above but are dropped by OK: the mode stays at 1.
    // Those two are taken over by the save button, as the next test shows.
    EXPECT_FALSE(ProgramOptions->AutoJobAutoStart);
    EXPECT_EQ(ProgramOptions->AutoJobMode, 1);
    // Passes when there is no main INI or when it lacks the entry: OK changes the running program,
    // not the file.
    EXPECT_FALSE(QFileInfo::exists(ProgramOptions->MainIniPath()) &&
                 core::fromCp1252([&] {
                     QFile f(ProgramOptions->MainIniPath());
                     return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                 }())
                     .contains(QStringLiteral("CREATEJOBFILE=1")));
}

TEST_F(AutoJobWindowTest, SaveOptionsWritesEverythingAndSaysWhetherItCould) {
    ProgramOptions->AutoJobManualFile = QStringLiteral("old.vpj");
    labels::TAutoJobPropDlg dialog;
    dialog.logic().load();
    dialog.copyIn();
    EXPECT_EQ(dialog.StandardJobName->text(), QStringLiteral("old.vpj"));
    dialog.StandardJobName->setText(QStringLiteral("---"));
    dialog.ManualTextScanEntryButton->setChecked(true);
    dialog.AutoStartCheck->setChecked(true);
    // Unlike OK, this takes over all the choices made above and writes them to the main INI, then
    // reports the result in a message.
    dialog.SaveOptionsButtonClick();
    EXPECT_EQ(ProgramOptions->AutoJobManualFile, QString());
    EXPECT_EQ(ProgramOptions->AutoJobMode, 3);
    EXPECT_TRUE(ProgramOptions->AutoJobAutoStart);
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Information);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(224));
    const QString ini = core::fromCp1252([&] {
        QFile f(ProgramOptions->MainIniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    EXPECT_TRUE(ini.contains(QStringLiteral("JOBMODE=3"))) << ini.toStdString();

    // A main INI that cannot be written is reported as such.
    const QString path = ProgramOptions->MainIniPath();
    QFile::remove(path);
    // A folder under the INI's name blocks the write even for root, whom file modes would not
    // stop.
    ASSERT_TRUE(QDir().mkpath(path));
    dialog.SaveOptionsButtonClick();
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Error);
    QDir(path).removeRecursively();
}

TEST_F(AutoJobWindowTest, StandardJobChosenInTheWatchedFolder) {
    labels::TAutoJobPropDlg dialog;
    // One answer is queued for two clicks. The first yields the bare file name without its folder;
    // the second finds no answer and counts as cancelled.
    prompts->answerFile(watched(QStringLiteral("manual.vpj")));
    dialog.GetStandardJobFileNameButtonClick();
    EXPECT_EQ(dialog.StandardJobName->text(), QStringLiteral("manual.vpj"));
    dialog.GetStandardJobFileNameButtonClick();
    EXPECT_EQ(dialog.StandardJobName->text(), QString()) << "a cancelled choice empties it";
}

} // namespace
