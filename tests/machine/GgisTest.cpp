/*
 * Checks how GGIS programs are built and how they are delivered. The GgisProgram tests need no
 * port or files: they compare the text, coordinates and pass depths with values worked out by
 * hand. The GgisTest fixture adds program options, a recording progress window and scripted
 * prompts, and sends program files through a socat pair in place of a real serial line. The global
 * OutputContinue carries the outcome: it stays true after a good delivery and is false after a
 * cancel or a port that does not open.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "MachineFixture.h"
#include "SocatPair.h"
#include "machine/Ggis.h"
#include "machine/OutputState.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

// With the scale left at its default, 100 units of the job become 40 machine steps, and y is taken
// against TOP: (200 - 2000) * 40 / 100 = -720.
machine::GGISWorkArea defaults() {
    machine::GGISWorkArea a;
    a.TOP = 2000;
    a.RIGHT = 25000;
    return a;
}

TEST(GgisProgram, SmallPageWorkedOutByHand) {
    machine::GGISProgram p(defaults());
    // Speeds are divided by 100 for the program, so 1500 becomes VS 15 and !VZ 15.
    p.header(1500, 1500);
    p.toolLabel(QStringLiteral("Change tool     Tool"), QStringLiteral("0.50"));
    p.passDepth(20, 200);
    p.point(100, 200, false); // the label lifted the pen: no second PU
    p.point(200, 200, true);
    // The pen is already down, so only the move is written; PD and PU appear just where the pen
    // state changes.
    p.point(200, 300, true);
    p.point(0, 0, false);
    p.passDepth(30, 200);
    // The move to (0, 0) lifted the pen and passDepth leaves it up, so this point needs a new PD
    // before its PA.
    p.point(100, 200, true);
    // The pen is still down here, so the trailer writes a PU ahead of its closing commands.
    p.trailer();
    EXPECT_EQ(p.text(), QByteArray("IN;PA;\r\n"
                                   "!MC 1;\r\n"
                                   "VS 15; !VZ 15;\r\n"
                                   "PU;!LRChange tool     Tool=(0.50 mm);!NR;!LR;\r\n"
                                   " !PZ 20,200;\r\n"
                                   "PA40,-720;\r\n"
                                   "PD;\r\n"
                                   "PA80,-720;\r\n"
                                   "PA80,-680;\r\n"
                                   "PU;\r\n"
                                   "PA0,-800;\r\n"
                                   " !PZ 30,200;\r\n"
                                   "PD;\r\n"
                                   "PA40,-720;\r\n"
                                   "PU;\r\n"
                                   "!MC 0; !OP; !JF;"));
}

// The comparison of LEFT with RIGHT, and of TOP with BOTTOM, decides the sign of the offset. With
// LEFT 500 below RIGHT, x = 100 gives (100 + 500) * 40 / 100 = 240; with both at 500 it gives (100
// - 500) * 40 / 100 = -160. In the last row -3 * 40 / 100 = -1.2 becomes -1, where rounding down
// would give -2.
TEST(GgisProgram, WorkAreaDirections) {
    struct Case {
        int32_t left, right, top, bottom, x, y, mx, my;
    };
    const Case cases[] = {
        {0, 25000, 2000, 0, 100, 200, 40, -720},    // defaults
        {500, 25000, 2000, 0, 100, 200, 240, -720}, // LEFT below RIGHT adds
        {500, 500, 2000, 0, 100, 200, -160, -720},  // LEFT not below RIGHT subtracts
        {0, 25000, 100, 3000, 100, 200, 40, 120},   // TOP below BOTTOM adds
        {0, 25000, 0, 0, -3, -3, -1, -1},           // truncation toward zero
    };
    for (const Case& c : cases) {
        machine::GGISWorkArea a;
        a.LEFT = c.left;
        a.RIGHT = c.right;
        a.TOP = c.top;
        a.BOTTOM = c.bottom;
        machine::GGISProgram p(a);
        EXPECT_EQ(p.machineX(c.x), c.mx) << c.left << "," << c.right;
        EXPECT_EQ(p.machineY(c.y), c.my) << c.top << "," << c.bottom;
    }
}

// Layouts 1 and 2 mirror one axis (1000 - 100 = 900, 500 - 30 = 470). Layouts 3 and 5 swap the
// axes as well, so the result then lies on a plate of 500 x 1000. Layouts 0 and 4 leave the point
// alone.
TEST(GgisProgram, PlateOrientation) {
    struct Case {
        uint8_t layout;
        int32_t x, y;
    };
    // A point (100, 30) on a plate of 1000 x 500.
    const Case cases[] = {{0, 100, 30}, {1, 900, 30}, {2, 100, 470},
                          {3, 30, 900}, {4, 100, 30}, {5, 470, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layout));
        // orientOnPlate changes x and y in place, so each case has to start from a fresh point.
        int32_t x = 100, y = 30;
        machine::orientOnPlate(c.layout, 1000, 500, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// Engraving goes down to Depth (30) and cut-out to MaterialThickness (50), in steps with the last
// one shortened to meet the target: step 20 gives 20, 30 and 20, 40, 50. The cleaning pass adds
// the final argument, 30 + 5 = 35, but only to a multi-pass engraving. A step of 0 gives a single
// pass at full depth.
TEST(GgisProgram, PassPlans) {
    TEngraveParameters p;
    p.Depth = 30;
    p.CutOutDepth = 20;
    p.MaterialThickness = 50;
    struct Case {
        const char* what;
        bool cutOut, multiPass, cleaning;
        int32_t step;
        QList<int32_t> depths;
    };
    const Case cases[] = {
        {"single", false, false, true, 20, {30}},
        {"multi-pass", false, true, false, 20, {20, 30}},
        {"even steps", false, true, false, 10, {10, 20, 30}},
        {"cleaning", false, true, true, 20, {20, 30, 35}},
        {"cut-out", true, false, true, 20, {20, 40, 50}},
        {"step 0", false, true, false, 0, {30}},
        {"cut-out step 0", true, true, false, 0, {50}},
    };
    for (const Case& c : cases) {
        // CutOutDepth serves as the step for engraving passes too, so it is set anew for every
        // case.
        p.CutOutDepth = c.step;
        EXPECT_EQ(machine::GGISPassDepths(c.cutOut, p, c.multiPass, c.cleaning, 5), c.depths) << c.what;
    }
}

// The last record holds what the machine was told before; each head is compared with it and
// updates it, so it has to be handed on from pass to pass.
TEST(GgisProgram, PassHeadsWriteOnlyWhatChanged) {
    TEngraveParameters p;
    p.ToolWidth = 50;
    TEngraveParameters last = p;
    last.Height = 200;
    machine::GGISProgram normal(defaults());
    machine::GGISPassHead(normal, false, 1, p, last, 20, "0.50");
    machine::GGISPassHead(normal, false, 2, p, last, 30, "0.50");
    EXPECT_EQ(normal.text(), QByteArray(" !PZ 20,200;\r\n !PZ 30,200;\r\n")) << "same tool: no label";

    machine::GGISProgram cut(defaults());
    // 850 / 100 is cut to VS 8. The second cut-out pass writes neither speed nor label again.
    p.CutOutSpeed = 850;
    machine::GGISPassHead(cut, true, 1, p, last, 20, "0.50");
    machine::GGISPassHead(cut, true, 2, p, last, 40, "0.50");
    EXPECT_EQ(cut.text(), QByteArray("VS 8;\r\n"
                                     "PU;!LR" +
                                     machine::GGISToolLabel(true).toLatin1() +
                                     "=(0.50 mm);!NR;!LR;\r\n"
                                     " !PZ 20,200;\r\n"
                                     " !PZ 40,200;\r\n"));
    EXPECT_EQ(last.Speed, 850);
}

// Puts a RecordingUi in place of the output window for the length of a test and restores the
// earlier one afterwards.
class GgisTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        // The base class must come first, since it makes folder_, below which the options get
        // their folders.
        MachineTest::SetUp();
        machinetest::createTestOptions(folder_);
        auto ui = std::make_unique<machinetest::RecordingUi>();
        // Ownership goes to the output module in the next line, so this plain pointer is kept to
        // set cancelAt and read the counts. It is valid only until TearDown puts the earlier
        // window back.
        ui_ = ui.get();
        previousUi_ = machine::setOutputUi(std::move(ui));
        // The flag is global and some tests end with it false.
        OutputContinue = true;
    }
    void TearDown() override {
        machine::setOutputUi(std::move(previousUi_));
        platform::resetSerialDevicePaths();
        // The rescan has to follow the reset, so that the port list no longer holds a test's
        // device path.
        platform::COMManager().Rescan();
        settings::destroyProgramOptions();
        MachineTest::TearDown();
    }
    // Each call overwrites the same Daten.pro, so a page must be delivered before the next is
    // written. The file is closed when f goes out of scope, before the caller uses the returned
    // path.
    QString program(const QByteArray& bytes) {
        QFile f(folder_ + QStringLiteral("/Daten.pro"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }
    machinetest::RecordingUi* ui_ = nullptr;
    std::unique_ptr<machine::OutputUi> previousUi_;
};

TEST_F(GgisTest, WorkAreaFromTheMachineSection) {
    QFile f(folder_ + "/GGIS.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Wq3]\r\nSPMX=80\r\nLEFT=-5\r\n");
    f.close();
    // The leading tab of the machine name is not part of the section name. Keys the section lacks
    // fall back: SPMY to 40, BOTTOM to 0, RIGHT and TOP to the width and height passed in.
    const machine::GGISWorkArea a = machine::ReadGGISWorkArea(f.fileName(), "\tWq3", 25000, 20000);
    EXPECT_EQ(a.SPMX, 80);
    EXPECT_EQ(a.SPMY, 40);
    EXPECT_EQ(a.LEFT, -5);
    EXPECT_EQ(a.TOP, 20000);
    EXPECT_EQ(a.RIGHT, 25000);
    EXPECT_EQ(a.BOTTOM, 0);
    const machine::GGISWorkArea missing = machine::ReadGGISWorkArea(folder_ + "/none.ini", "\tX", 100, 200);
    EXPECT_EQ(missing.RIGHT, 100);
    EXPECT_EQ(missing.TOP, 200);
}

TEST_F(GgisTest, SendsThroughThePortWithTheGgisSettings) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    platform::setSerialDevicePath(3, pair.portPath());
    // Device paths take effect with a rescan, so this must stand between setting the path and
    // sending.
    platform::COMManager().Rescan();
    ProgramOptions->Port = 3;
    ProgramOptions->Baud = 19200;
    ProgramOptions->GgisHandshake = 1;
    ProgramOptions->GgisParity = 2;
    pair.startReading();
    const QByteArray bytes = "IN;PA;\r\n!MC 1;\r\nPA40,-720;\r\n!MC 0; !OP; !JF;";
    platform::TSerial serial;
    EXPECT_TRUE(machine::GGISSendFile(program(bytes), serial));
    EXPECT_EQ(pair.waitFor(bytes.size()), bytes);
    // The Port option counts from 0 and COMPort() from 1, so 3 becomes 4.
    EXPECT_EQ(serial.COMPort(), 4);
    EXPECT_EQ(serial.Baudrate, platform::TBaudrate::br_019200);
    EXPECT_TRUE(serial.HandshakeXOnXOff);
    EXPECT_FALSE(serial.HandshakeRtsCts);
    EXPECT_EQ(serial.ParityBit(), platform::TParityBit::odd);
    EXPECT_FALSE(serial.Active()) << "closed after the page";
    EXPECT_TRUE(OutputContinue);
    EXPECT_EQ(ui_->position, bytes.size());
    EXPECT_EQ(ui_->ended, 1);
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(GgisTest, CancelSendsTheEndCharacterAndStopsTheJob) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    platform::setSerialDevicePath(0, pair.portPath());
    platform::COMManager().Rescan();
    ProgramOptions->Port = 0;
    pair.startReading();
    ui_->cancelAt = 5;
    platform::TSerial serial;
    EXPECT_FALSE(machine::GGISSendFile(program("PA1,2;PA3,4;"), serial));
    // The cancel takes hold at position 5, after "PA1,2"; the sixth byte is the ';' that ends the
    // command under way.
    EXPECT_EQ(pair.waitFor(6), QByteArray("PA1,2;"));
    EXPECT_FALSE(OutputContinue);
}

TEST_F(GgisTest, NextPlatePromptComesFromPageTwoOn) {
    machine::GGISNextPlatePrompt(1);
    EXPECT_EQ(prompts_->messageCount(), 0);
    // The prompt for page 2 names plate 1, the page number less one.
    machine::GGISNextPlatePrompt(2);
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->asked().front().text,
              GetLanguageText(217) + " 1 " + GetLanguageText(218) + "\r\r" + GetLanguageText(219));
}

TEST_F(GgisTest, SendToFileKeepsEveryPageUnderItsOwnName) {
    const QString chosen = folder_ + "/sign.plt";
    EXPECT_TRUE(machine::GGISDeliverPage(program("page one"), 1, true, chosen));
    // From page two on, the page number less one goes between the chosen name and its extension,
    // giving sign1.plt here.
    EXPECT_TRUE(machine::GGISDeliverPage(program("page two"), 2, true, chosen));
    EXPECT_EQ(machinetest::readFile(chosen), QByteArray("page one"));
    EXPECT_EQ(machinetest::readFile(folder_ + "/sign1.plt"), QByteArray("page two"));
    EXPECT_TRUE(OutputContinue);
}

TEST_F(GgisTest, PortThatDoesNotOpenIsReported) {
    platform::setSerialDevicePath(1, folder_ + "/missing");
    platform::COMManager().Rescan();
    ProgramOptions->Port = 1;
    platform::TSerial serial;
    EXPECT_FALSE(machine::GGISSendFile(program("PA1,2;"), serial));
    EXPECT_FALSE(OutputContinue);
    // This has to be an ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->asked().front().text, GetLanguageText(30));
    EXPECT_EQ(ui_->position, 0) << "nothing counted as sent";
}

} // namespace
