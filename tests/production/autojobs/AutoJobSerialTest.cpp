// The serial job conversion window: cab jobs received on a socat pair,
// imported and printed once; the bytes of every send button at the peer; the
// conversion into Valentin frames; the settings in [AUTOJOB].
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest/QTest>
#include <functional>

#include "machine/SocatPair.h"
#include "AutoJobFixture.h"
#include "core/CodePage.h"
#include "production/autojobs/AutoJobSerialDlg.h"
#include "production/autojobs/AutoJobSerialLogic.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "language/LanguageText.h"
#include "model/TextBlockLayout.h"
#include "platform/Folders.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "support/PlateChange.h"

namespace {

using labels::AutoJobSerialLogic;

// Puts the byte 0x01 before a command and 0x17 after it, so framed("TD") is four bytes. No line
// end is added here: conversion output has CR LF after each frame, while the bytes expected at the
// peer have none, so callers add it where it belongs.
QByteArray framed(const QByteArray& command) {
    return '\x01' + command + '\x17';
}

// A file that cannot be opened gives the same empty array as an empty file, so comparisons against
// it need a non-empty expected value to prove that the file exists.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test a fixed text width and leaves no serial device mapping behind. Both are
// process-wide settings, so whatever a test changes here has to be undone in TearDown.
class AutoJobSerialTest : public autojobtest::AutoJobFixture {
  protected:
    void SetUp() override {
        AutoJobFixture::SetUp();
        model::TextLayoutHooks hooks;
        // Half the size, in whole numbers, makes character widths independent of the fonts
        // installed on the test machine.
        hooks.trueTypeCharWidth = [](const QString&, int32_t size, uint8_t, uint16_t) { return size / 2; };
        // Installing returns the hooks that were in force. They are kept so that TearDown can put
        // them back.
        previous_ = model::installTextLayoutHooks(hooks);
    }
    // Undoes the set-up in reverse order, with the base class last. Without the reset, a COM name
    // mapped to one test's socat device would still point there in the next test.
    void TearDown() override {
        model::installTextLayoutHooks(previous_);
        platform::resetSerialDevicePaths();
        AutoJobFixture::TearDown();
    }
    // Counts from item 1, so item 0 is left out of the scan. Each comparison adds 0 or 1.
    int textBlocks() const {
        int n = 0;
        for (int i = 1; i < CurrentJob->Count(); ++i)
            n += CurrentJob->Items(i)->Kind == qokTextBlock;
        return n;
    }

  private:
    model::TextLayoutHooks previous_;
};

TEST_F(AutoJobSerialTest, SimulatingTheSampleSkipsItsBarcodeAndPrintsOnlyWhenAsked) {
    AutoJobSerialLogic logic;
    int repaints = 0;
    logic.hooks().repaint = [&] { ++repaints; };
    const QStringList sample = AutoJobSerialLogic::sampleJob();
    const QString note = GetLanguageText(43062).arg(11).arg(sample[10]);
    struct Case {
        bool print;
        size_t prints;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        // The memo is refilled on each pass because Simulate appends its note to the same list it
        // is given as input. Without this the second pass would start with the first pass's note
        // in the job.
        logic.statusLines = sample;
        EXPECT_TRUE(logic.Simulate(logic.statusLines, c.print));
        // The list of prints is not cleared between the passes, so the expected values are running
        // totals: 0 after the first, 1 after the second.
        EXPECT_EQ(printed.size(), c.prints);
        EXPECT_EQ(logic.statusLines, sample + QStringList{note}) << "the memo names the barcode left out";
        EXPECT_EQ(textBlocks(), 8) << "the eight texts, no barcode";
        EXPECT_EQ(CurrentJob->PrintLayout.Orientation, 4);
        EXPECT_EQ(CurrentJob->PlateObject()->Width, 5000);
    }
    // One repaint for each Simulate call, with or without a print.
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(prompts->messageCount(), 0);
}

// The window runs beside the main window: unsaved work is saved aside before a cab
// job replaces it, and the plate the job made counts as saved after its print
// (which may change it), so the next job keeps no second copy.
TEST_F(AutoJobSerialTest, AnUnsavedPlateIsKeptOnceAndTheJobsPlateCountsAsSaved) {
    // Changes the plate in the middle of the output, so Saved() can only hold afterwards if the
    // job marks the plate as saved after printing and not before.
    duringOutput = [] { testsupport::changePlate(*CurrentJob); };
    AutoJobSerialLogic logic;
    saveLayout(ProgramOptions->DirJobs + QStringLiteral("/Schild.bxf"));
    testsupport::changePlate(*CurrentJob);
    const QStringList job = {QStringLiteral("e"), QStringLiteral("T1,1,0,5,2,q;A")};
    // The first run meets the changed plate, writes "Schild (2).bxf" and names it in one status
    // line. The second run meets the plate of the first job, which counts as saved, so it adds
    // neither a line nor a third file.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        logic.statusLines.clear();
        EXPECT_TRUE(logic.Simulate(job, true));
        EXPECT_EQ(logic.statusLines.filter(QStringLiteral("Schild (2).bxf")).size(), run == 0 ? 1 : 0);
        EXPECT_TRUE(CurrentJob->Saved());
        // QDir sorts by name, and a space comes before a dot, which puts "Schild (2).bxf" ahead of
        // "Schild.bxf".
        EXPECT_EQ(QDir(ProgramOptions->DirJobs).entryList({QStringLiteral("Schild*")}, QDir::Files),
                  (QStringList{QStringLiteral("Schild (2).bxf"), QStringLiteral("Schild.bxf")}));
    }
    EXPECT_EQ(printed.size(), 2u);
    // Nowhere to keep it: the job does not touch the plate.
    testsupport::changePlate(*CurrentJob);
    // With no job folder there is no place for the copy, so Simulate has to give up before it
    // changes anything: the plate stays unsaved and the print count stays at 2.
    ProgramOptions->DirJobs.clear();
    logic.statusLines.clear();
    EXPECT_FALSE(logic.Simulate(job, true));
    EXPECT_EQ(logic.statusLines,
              QStringList{GetLanguageText(56690).arg(QDir::toNativeSeparators(CurrentJob->FileName))});
    EXPECT_FALSE(CurrentJob->Saved());
    EXPECT_EQ(printed.size(), 2u);
}

TEST_F(AutoJobSerialTest, SampleJobConvertsFrameByFrame) {
    // The order is part of the check: settings frames first, then an AM and BM pair with a shared
    // running number for each barcode or text, then two closing frames. Halved sizes drop the
    // fraction, as 217 gives 108 and 175 gives 87.
    const QList<QByteArray> frames = {"FCDN--r1-------",
                                      "FCMRA-r3-------", // O R,S,P
                                      "FCAA--r100-----",
                                      "FCAB--r100-----",
                                      "FCDB--r10------", // H100,+10,T
                                      "FCSDA-rV3,5----", // P3.5
                                      "FCCE--rV0,0----",
                                      "FCCD--rV1,5----", // D 0.0,1.5
                                      "FCDE--r0-------",
                                      "FCCL--r0001800-",
                                      "FCCM--r00300---",
                                      "FCCO--r0005000-", // S
                                      "AM[1]1300;3980;1;31;2;850;12;4;0;1;7;",
                                      "BM[1]$16,8$",
                                      "AM[2]150;4630;1;5;3;5;217;108;24;7;",
                                      "BM[2]$12,12$",
                                      "AM[3]150;4200;1;5;3;5;217;108;24;7;",
                                      "BM[3]$12,14$",
                                      "AM[4]1550;3800;1;5;0;5;200;100;24;7;",
                                      "BM[4]$24,16$",
                                      "AM[5]1550;3000;1;5;0;5;200;100;24;7;",
                                      "BM[5]$24,18$",
                                      "AM[6]950;2200;1;5;1;5;175;87;24;7;",
                                      "BM[6]$88,16$",
                                      "AM[7]950;1400;1;5;1;5;175;87;24;7;",
                                      "BM[7]$88,18$",
                                      "AM[8]1550;1000;1;5;0;5;200;100;24;7;",
                                      "BM[8]$24,16$",
                                      "AM[9]350;1000;1;5;0;5;200;100;24;7;",
                                      "BM[9]$143,16$",
                                      "FBBA--r00001---",
                                      "FBC---r1-------"};
    // The expected output is built the way the hand-off file holds it, with CR LF after every
    // frame.
    QByteArray expected;
    for (const QByteArray& f : frames)
        expected += framed(f) + "\r\n";
    const labels::CabConversion c = AutoJobSerialLogic::ConvertCabJob(AutoJobSerialLogic::sampleJob());
    ASSERT_TRUE(c.ok) << c.message.toStdString();
    EXPECT_EQ(c.bytes, expected);
}

TEST_F(AutoJobSerialTest, ConversionCases) {
    // Positions and sizes are written in hundredths, with the second coordinate first: T1,2
    // becomes 200;100. A rotation of 90 gives 1 and 180 gives 2, while 45 drops the field. Blank
    // lines use up no AM number. In the S line, FCCM carries a difference: 12 - 10 = 2 gives 200.
    // Decimal points become commas, and spaces inside a number are kept.
    struct Case {
        QStringList lines;
        QList<QByteArray> frames; // before the two closing frames
    } cases[] = {
        {{"T1.0,2.0,45,5,3.0,q;A B"}, {"AM[1]200;100;1;5;5;300;150;24;7;", "BM[1]A B"}}, // no rotation field
        {{"T1,2,180,5,3,q;x", "", "\r", "B1,2,0,t,1.5,0,x;12", "T1,2,90,5,3,q;y"},
         {"AM[1]200;100;1;5;2;5;300;150;24;7;", "BM[1]x", "AM[2]200;100;1;31;2;150;12;4;0;1;7;", "BM[2]12",
          "AM[3]200;100;1;5;1;5;300;150;24;7;", "BM[3]y"}},
        {{"O S", "H 7.5,2", "P 1.25", "D 1. 5 ,2.0", "S0,0,10,12,20"},
         {"FCDN--r0-------", "FCMRA-r0-------", "FCAA--r 7,5-----", "FCAB--r100-----", "FCSDA-rV 1,25----",
          "FCCE--rV1, 5 ----", "FCCD--rV2,0----", "FCCL--r0001000-", "FCCM--r00200---", "FCCO--r0002000-"}},
    };
    for (const Case& c : cases) {
        // Names the input lines in a failure, since the cases have no titles of their own.
        SCOPED_TRACE(c.lines.join(QStringLiteral(" | ")).toStdString());
        QByteArray expected;
        for (const QByteArray& f : c.frames)
            expected += framed(f) + "\r\n";
        // These two frames end every successful conversion, even one without any settings lines.
        expected += framed("FBBA--r00001---") + "\r\n" + framed("FBC---r1-------") + "\r\n";
        const labels::CabConversion r = AutoJobSerialLogic::ConvertCabJob(c.lines);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.bytes, expected);
    }
    // One unreadable number rejects the whole job: no bytes come back, not even for the lines
    // before it. The message holds the bad field, the line number counted from 1, and the full
    // line.
    const labels::CabConversion bad = AutoJobSerialLogic::ConvertCabJob({"J", "T1,2,0,5,x,q;y"});
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.bytes.isEmpty());
    EXPECT_EQ(bad.message, GetLanguageText(43060).arg("x").arg(2).arg("T1,2,0,5,x,q;y"));
}

TEST_F(AutoJobSerialTest, ConvertWritesTheHandOffFileInTheUserDriveFolder) {
    AutoJobSerialLogic logic;
    const QString path = AutoJobSerialLogic::handOffPath(AutoJobSerialLogic::kLabelFile);
    EXPECT_EQ(path, platform::userDataFolder() + QStringLiteral("/drive_c/label.txt"));
    ASSERT_TRUE(logic.Convert(AutoJobSerialLogic::sampleJob()));
    // The file must hold exactly what ConvertCabJob returns for the same lines, so Convert adds
    // nothing of its own.
    EXPECT_EQ(fileBytes(path), AutoJobSerialLogic::ConvertCabJob(AutoJobSerialLogic::sampleJob()).bytes);
    EXPECT_EQ(prompts->lastMessage(), QStringLiteral("Textdaten wurden erzeugt!"));
    EXPECT_EQ(prompts->asked().back().caption, QStringLiteral("Textdaten"));

    // Output beyond the send buffer is refused and the old file stays.
    const QStringList many(200, QStringLiteral("T1,2,0,5,3,q;some text"));
    // Each of these lines makes an AM and a BM frame of at least 56 bytes together with their line
    // ends, so 200 lines come to more than 11000 bytes against a limit of 4096.
    EXPECT_FALSE(logic.Convert(many));
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Error);
    // Comparing with the first conversion shows that the refusal comes before the file is opened
    // for writing, as a truncated or half-written file would differ.
    EXPECT_EQ(fileBytes(path), AutoJobSerialLogic::ConvertCabJob(AutoJobSerialLogic::sampleJob()).bytes);
}

// Started with the window, a port that does not open waits for nobody: its
// message is in the status lines; opened by a person, it is shown.
TEST_F(AutoJobSerialTest, AnAutostartedPortThatDoesNotOpenAsksNothing) {
    // Device paths are numbered from 0, so index 0 is the port named COM1.
    platform::setSerialDevicePath(0, folder + QStringLiteral("/no-such-device"));
    ProgramOptions->AutoJobAutoStart = true;
    AutoJobSerialLogic logic;
    // With the auto start option set, showing the form tries to open the port by itself.
    logic.FormShow();
    EXPECT_FALSE(logic.PortOpen());
    EXPECT_TRUE(prompts->asked().empty());
    const QString message =
        GetLanguageText(labels::kTextAutoJobPortNotOpened)
            .arg(QStringLiteral("COM1"), platform::serialDevicePath(QStringLiteral("COM1")));
    EXPECT_EQ(logic.statusLines, QStringList{QStringLiteral("FEHLER! ") + message});
    // The same failure, now by a direct call: the text goes to a prompt, without the "FEHLER! "
    // prefix it has in the status lines.
    logic.StartSerialProcessing();
    EXPECT_EQ(prompts->lastMessage(), message);
}

// However the window closes, it lets the port go as "Beenden" does: a job sent
// afterwards is neither received nor printed.
TEST_F(AutoJobSerialTest, EveryCloseOfTheWindowLetsThePortGo) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    struct Close {
        const char* how;
        std::function<void(labels::TAutoJobSerialDlg&)> close;
    };
    // Three routes out of the window that must all end in the same state: hidden, with the port
    // closed.
    const Close closes[] = {
        {"its own button", [](labels::TAutoJobSerialDlg& w) { w.CloseButton->click(); }},
        {"close(), as the window manager", [](labels::TAutoJobSerialDlg& w) { w.close(); }},
        {"Escape", [](labels::TAutoJobSerialDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        // Each case gets a new pair and a new window, so a port left open by one case cannot
        // influence the next. The device path has to be set before the port is started.
        machinetest::SocatPair pair;
        ASSERT_TRUE(pair.started());
        platform::setSerialDevicePath(0, pair.portPath());
        labels::TAutoJobSerialDlg window;
        window.show();
        window.logic().StartSerialProcessing();
        ASSERT_TRUE(window.logic().PortOpen());
        c.close(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.logic().PortOpen());
        pair.answer("e PCX;*\r\nT1.5,3.5,0,5,2,q100;late\r\n");
        // Gives a port that was still open time to take in the job and print it. Without the wait
        // the list would be empty whatever happened.
        QTest::qWait(700);
        EXPECT_TRUE(printed.empty());
    }
}

TEST_F(AutoJobSerialTest, AJobInPiecesAcrossTheBlockBorderIsImportedAndPrintedOnce) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    platform::setSerialDevicePath(0, pair.portPath());
    AutoJobSerialLogic logic;
    logic.FormShow();
    EXPECT_TRUE(logic.AutoProcessing());
    logic.StartSerialProcessing();
    ASSERT_TRUE(logic.PortOpen());
    EXPECT_TRUE(logic.WaitingShown());
    EXPECT_TRUE(logic.statusLines.isEmpty());

    QStringList lines{"e PCX;*", "Sl1;0.0,0.0,18.0,21.0,50.0,50.0,1"};
    // Every line gets its own number, such as "text 007", so a lost, doubled or joined line shows
    // up in the comparison with the status lines.
    for (int i = 0; i < 180; ++i)
        lines << QStringLiteral("T%1.5,3.5,0,5,2,q100;text %2").arg(i % 40).arg(i, 3, 10, QChar(u'0'));
    QByteArray job = core::toCp1252(lines.join(QStringLiteral("\r\n"))) + "\r\n";
    ASSERT_GT(job.size(), 5000);
    // A line runs across byte 4096; LF after CR is dropped, a bare CR ends a line too.
    ASSERT_NE(job.at(4095), '\r');
    ASSERT_NE(job.at(4096), '\r');
    job.replace(job.size() - 2, 2, "\r"); // the last line ends with CR alone

    // The first piece goes just past the 4096 border, the second is only 7 bytes, and the third is
    // the rest. The 150 ms pauses between them must not be taken for the end of the job.
    ASSERT_TRUE(pair.answer(job.left(4100)));
    QTest::qWait(150);
    ASSERT_TRUE(pair.answer(job.mid(4100, 7)));
    QTest::qWait(150);
    EXPECT_TRUE(printed.empty()) << "nothing runs while the job still arrives";
    ASSERT_TRUE(pair.answer(job.mid(4107)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 1; }, 5000));
    // The print has already been seen. The extra wait would let a second print of the same job
    // appear.
    QTest::qWait(800);
    EXPECT_EQ(printed.size(), 1u) << "one print for one job";
    QStringList received = lines;
    for (QString& l : received)
        l.remove(u'\n');
    EXPECT_EQ(logic.statusLines, received) << "whole lines";
    EXPECT_EQ(logic.responseLines, received);
    // One text for each T line; the "e" and S lines make none.
    EXPECT_EQ(textBlocks(), 180);
    // The fifth number of the S line, 50.0, in hundredths.
    EXPECT_EQ(CurrentJob->PlateObject()->Width, 5000);
    EXPECT_FALSE(logic.ReceiveBusy());

    // A job that ends without CR still counts its last line; a bad number is
    // reported in the status list, with no box waiting for a person, and
    // nothing is printed.
    ASSERT_TRUE(pair.answer("e\r\nT1,1,0,5,2,q;A\r\nT1,bad,0,5,2,q;B"));
    // Five lines are expected: the three received, the error and the closing status. Waiting for
    // the count avoids guessing how long the silence after the unfinished last line must last.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic.statusLines.size() == 5; }, 5000));
    EXPECT_EQ(logic.statusLines,
              (QStringList{"e", "T1,1,0,5,2,q;A", "T1,bad,0,5,2,q;B",
                           "FEHLER! " + GetLanguageText(43060).arg("bad").arg(3).arg("T1,bad,0,5,2,q;B"),
                           GetLanguageText(50804)}));
    EXPECT_EQ(prompts->messageCount(), 0);
    EXPECT_EQ(printed.size(), 1u);
    // The new job replaced the 180 texts. Its first T line was made before the third line failed,
    // and it is not taken back.
    EXPECT_EQ(textBlocks(), 1) << "what was made stays";

    // Monitoring: received, not imported, not printed, and the status says so.
    logic.ReceiveDataButtonClick();
    // The button switches off processing but leaves the port open, so data still arrives.
    EXPECT_FALSE(logic.AutoProcessing());
    EXPECT_TRUE(logic.ActiveShown());
    EXPECT_EQ(logic.statusLines.last(), GetLanguageText(50803));
    ASSERT_TRUE(pair.answer("e\rT1,1,0,5,2,q;C\r"));
    // New data replaces the old list, and the monitoring text is put back after it: two received
    // lines and one status line make three.
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic.statusLines.size() == 3; }, 5000));
    QTest::qWait(800);
    EXPECT_EQ(logic.statusLines, (QStringList{"e", "T1,1,0,5,2,q;C", GetLanguageText(50803)}));
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(textBlocks(), 1);
    logic.FormShow();
    EXPECT_TRUE(logic.AutoProcessing()) << "showing the window turns it on again";

    logic.StopSerialButtonClick();
    EXPECT_FALSE(logic.PortOpen());
    EXPECT_FALSE(logic.WaitingShown());
}

TEST_F(AutoJobSerialTest, AReceivedJobWhoseOutputWouldAskFailsWithItsReasonInTheStatus) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    platform::setSerialDevicePath(0, pair.portPath());
    // The output asks where to write its file, as the cable marker's does.
    AutoJobProcessor->hooks().runOutput = [] {
        // Stands in for an output that needs a file name and reports failure when none is chosen.
        platform::FileChoice choice;
        choice.mode = platform::FileChoice::Save;
        choice.filters = platform::fileFilterList(QStringLiteral("*.plt|*.plt"));
        return platform::prompts().chooseFile(choice).chosen();
    };
    // The answer is queued before the serial job runs, so a dialog opened by mistake would be
    // recorded in fileChoices and not pass unnoticed. It stays unused until the run by hand below.
    prompts->answerFile(folder + QStringLiteral("/print.plt"));
    AutoJobSerialLogic logic;
    logic.FormShow();
    logic.StartSerialProcessing();
    ASSERT_TRUE(logic.PortOpen());
    ASSERT_TRUE(pair.answer("e\rT1,1,0,5,2,q;A\r"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logic.statusLines.size() == 4; }, 5000));
    EXPECT_EQ(logic.statusLines,
              (QStringList{"e", "T1,1,0,5,2,q;A",
                           "FEHLER! " + GetLanguageText(50801).arg(QStringLiteral("*.plt (*.plt)")),
                           GetLanguageText(50804)}));
    EXPECT_TRUE(prompts->fileChoices().empty()) << "no save dialog waits for a person";
    EXPECT_TRUE(prompts->asked().empty());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/print.plt")));
    EXPECT_FALSE(logic.ReceiveBusy());

    // The same button by hand still asks.
    EXPECT_TRUE(logic.Simulate(logic.statusLines.mid(0, 2), true));
    // The run by hand was given only the first two status lines, which are the job itself; the
    // error and closing status after them are not cab lines. It opens the one dialog counted here.
    EXPECT_EQ(prompts->fileChoices().size(), 1u);
    logic.StopSerialButtonClick();
}

TEST_F(AutoJobSerialTest, EachSendButtonWritesItsExactBytes) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    // Index 2 is the third port, which is why the page below names COM3.
    platform::setSerialDevicePath(2, pair.portPath());
    AutoJobSerialLogic logic;
    logic.page.port = QStringLiteral("COM3");
    logic.page.baud = QStringLiteral("19200");
    logic.config = {QStringLiteral("12"), QStringLiteral("3"), true};

    // Nothing goes out through a closed port, and that is said.
    EXPECT_FALSE(logic.SendStatusRequest());
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(43063));

    // On a closed port this button opens it, so no separate start is needed.
    logic.ReceiveDataButtonClick();
    ASSERT_TRUE(logic.PortOpen());
    pair.startReading();
    // The configuration names the page's choices (a pseudo-terminal takes only 8N1 itself).
    logic.page.dataBits = QStringLiteral("7");
    // The page is changed only after the port is open, so these values never reach the device.
    // SendConfig takes them from the page, which is what its expected bytes show.
    logic.page.stopBits = QStringLiteral("1,5");
    const QString download = folder + QStringLiteral("/fw.bin");
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string. It also contains separators, a command start and CR LF, so any escaping or line
    // conversion during the download would show.
    const QByteArray firmware("\x00\x01\xff;#F,\r\n", 9);
    {
        QFile f(download);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(firmware);
    }
    prompts->answerFile(download);

    // The order matters, as the peer's bytes add up from case to case. A blank line in the text
    // area is sent as an empty frame of two bytes, not skipped. The download header gives the size
    // and the bare file name, followed by the raw file. A null message means the button must stay
    // silent.
    struct Case {
        const char* name;
        std::function<bool()> press;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"test label", [&] { return logic.PrintTestLabel(); }, framed("FF----r--------"),
         "Testetikett wurde ausgelöst!"},
        {"text lines",
         [&] {
             return logic.PrintTextArea({"FE----r--------", "", "FBC---r1-------"});
         },
         framed("FE----r--------") + framed("") + framed("FBC---r1-------"), "Textdaten wurden übertragen!"},
        {"request", [&] { return logic.SendStatusRequest(); }, framed("FCRBA-wpppppppp"),
         "Anfrage gesendet!"},
        {"display", [&] { return logic.SendDisplayRequest(); }, framed("TD"), "Anfrage gesendet!"},
        {"configuration", [&] { return logic.SendConfig(); }, "#b,19200;#d,7;#s,1,5;#V1,12;#V2,3;#S,1;#X;",
         nullptr},
        {"download", [&] { return logic.DownloadFile(); }, QByteArray("#F,9,fw.bin;") + firmware, nullptr},
    };
    QByteArray all;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the press, so that the silent buttons can be checked for adding no message.
        const int messages = prompts->messageCount();
        ASSERT_TRUE(c.press());
        all += c.bytes;
        // Compares everything received so far, which also catches stray bytes sent late by an
        // earlier button.
        EXPECT_EQ(pair.waitFor(all.size()), all);
        if (c.message) {
            EXPECT_EQ(prompts->lastMessage(), QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(prompts->messageCount(), messages);
        }
    }
    // The test label button also leaves its frame in a hand-off file, without a line end.
    EXPECT_EQ(fileBytes(AutoJobSerialLogic::handOffPath(AutoJobSerialLogic::kTestLabelFile)),
              framed("FF----r--------"));
    // Only the text lines add an entry, and the three frames form one string, not one each.
    EXPECT_EQ(logic.dataSendLines, QStringList{core::fromCp1252(cases[1].bytes)}) << "only the bytes built";

    // Too much for the send buffer: refused, nothing sent, nothing shown.
    EXPECT_FALSE(logic.PrintTextArea(QStringList(300, QStringLiteral("0123456789abcdef"))));
    // Each line is 16 characters plus 2 framing bytes, so 300 lines need 300 * 18 = 5400 bytes,
    // more than the 4096 allowed.
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(43065).arg(300 * 18).arg(4096));
    EXPECT_EQ(logic.dataSendLines.size(), 1);
    QTest::qWait(200);
    // Asks for one byte more than was sent, so the call waits out its 200 ms and would return any
    // extra byte.
    EXPECT_EQ(pair.waitFor(all.size() + 1, 200), all);
    logic.StopSerialButtonClick();
}

TEST_F(AutoJobSerialTest, SavedOutputFramesTheSentLinesAfterTheFirst) {
    AutoJobSerialLogic logic;
    const QString path = folder + QStringLiteral("/out.prn");
    QStringList text{"keep"};
    // The first entry is never saved, so a list with one entry leaves nothing to write: the call
    // fails, and neither the text nor the disk changes.
    logic.dataSendLines = {"first"};
    prompts->answerFile(path);
    EXPECT_FALSE(logic.SaveOutput(text));
    EXPECT_EQ(text, QStringList{"keep"});
    EXPECT_FALSE(QFile::exists(path));
    logic.dataSendLines = {"first", "A", "B"};
    prompts->answerFile(path);
    ASSERT_TRUE(logic.SaveOutput(text));
    // The caller's text is replaced by the framed lines. The literals are split because A and B
    // are hex digits, and "\x01A" would be read as a single escape.
    EXPECT_EQ(text, (QStringList{"\x01"
                                 "A\x17",
                                 "\x01"
                                 "B\x17"}));
    // In the file each frame is followed by CR LF, which the lines in the memo do not have.
    EXPECT_EQ(fileBytes(path), QByteArray("\x01"
                                          "A\x17\r\n\x01"
                                          "B\x17\r\n"));
}

TEST_F(AutoJobSerialTest, SettingsRoundTripThroughTheAutoJobSection) {
    struct Case {
        // The position in the parity box is what the page keeps; the letter is what the INI
        // stores. All five pairs are run through.
        int parity;
        const char* code;
    } cases[] = {{0, "E"}, {1, "O"}, {2, "N"}, {3, "M"}, {4, "S"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        {
            // The window lives only in this block, so it is gone before the file is read and
            // cannot supply the values checked later.
            labels::TAutoJobSerialDlg window;
            window.PortComboBox->setCurrentIndex(2);
            window.BaudRateComboBox->setCurrentIndex(1);
            window.DatabitsComboBox->setCurrentIndex(3);
            window.StopBitsComboBox->setCurrentIndex(1);
            window.ParityComboBox->setCurrentIndex(c.parity);
            window.HandShakeComboBox->setCurrentIndex(1);
            window.AutoJobStartCheckBox->setChecked(false);
            window.SaveDefaultButton->click();
        }
        EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Information);
        EXPECT_EQ(prompts->lastMessage(), GetLanguageText(224));
        EXPECT_EQ(prompts->asked().back().caption, GetLanguageText(51));
        // The file is checked as text, to pin down the stored spelling as well as the round trip.
        const QString ini = core::fromCp1252(fileBytes(ProgramOptions->MainIniPath()));
        for (const QString& key :
             {QStringLiteral("PORT=COM3"), QStringLiteral("BAUD=19200"), QStringLiteral("DATABITS=7"),
              QStringLiteral("STOPBITS=1,5"), QStringLiteral("PARITY=") + QLatin1String(c.code),
              QStringLiteral("HANDSHAKE=XON/XOFF"), QStringLiteral("JOBMODE=3")})
            EXPECT_TRUE(ini.contains(key)) << key.toStdString();

        // Read back from the file into a window shown anew.
        ProgramOptions->AutoJobSerialPort = TAutoJobSerialPort();
        // Set to the opposite of what was saved, so a false value afterwards must come from the
        // file. If it stayed true, showing the form would also try to open the port.
        ProgramOptions->AutoJobAutoStart = true;
        ProgramOptions->LoadOptions();
        AutoJobSerialLogic logic;
        // Empties the page, so that FormShow has to fill every field from the loaded options.
        logic.page = {};
        logic.FormShow();
        EXPECT_EQ(logic.page.port, QStringLiteral("COM3"));
        EXPECT_EQ(logic.page.baud, QStringLiteral("19200"));
        EXPECT_EQ(logic.page.dataBits, QStringLiteral("7"));
        EXPECT_EQ(logic.page.stopBits, QStringLiteral("1,5"));
        EXPECT_EQ(logic.page.parity, c.parity);
        EXPECT_EQ(logic.page.handshake, 1);
        EXPECT_FALSE(logic.page.autoStart);
        EXPECT_FALSE(logic.PortOpen());
    }

    // A main INI that cannot be written is reported.
    const QString path = ProgramOptions->MainIniPath();
    QFile::remove(path);
    // A folder in place of the INI makes writing fail whatever rights the test runs with.
    ASSERT_TRUE(QDir().mkpath(path));
    AutoJobSerialLogic logic;
    EXPECT_FALSE(logic.SaveDefaults());
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Error);
    // Clears the folder away, so that nothing after this finds a directory where the INI belongs.
    QDir(path).removeRecursively();
}

TEST_F(AutoJobSerialTest, WindowStartsWithTheSampleAndItsGermanTexts) {
    labels::TAutoJobSerialDlg window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Automatische Jobkonvertierung"));
    const QString sample = AutoJobSerialLogic::sampleJob().join(u'\n');
    EXPECT_EQ(window.SerialStatusMemo->toPlainText(), sample);
    EXPECT_EQ(window.TextSendMemo->toPlainText(), sample);
    // Matches the eight text blocks that simulating the sample makes.
    EXPECT_EQ(AutoJobSerialLogic::sampleJob().filter(QRegularExpression("^T")).size(), 8);
    // The window has not been shown yet, so isVisible() would be false for every child. isHidden()
    // is true only for a label that was hidden explicitly.
    EXPECT_TRUE(window.WaitForDataLabel->isHidden());
    EXPECT_TRUE(window.SerialAktiveLabel->isHidden());
    QStringList tabs;
    for (int i = 0; i < window.PageControl1->count(); ++i)
        tabs << window.PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Daten empfangen", "Daten senden", "Einstellungen", "Druckerfunktion"}));
    EXPECT_EQ(window.ParityComboBox->currentText(), QStringLiteral("keine"));

    // Another tab is chosen first, so finding index 0 after show() proves that showing the window
    // goes back to the receive page.
    window.PageControl1->setCurrentIndex(2);
    window.show();
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(window.logic().AutoProcessing());
    window.close();
}

} // namespace
