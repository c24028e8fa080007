/*
 * Checks the serial port object and the port manager at two levels. Plain files in a temporary
 * folder are enough to decide which ports exist, and they serve the tests of property limits and
 * of the settings text. A derived fixture points COM3 at a pseudo-terminal pair, so bytes really
 * travel between the port and a peer that plays the machine. Device paths and the manager are
 * shared by the process, so set-up redirects the paths and rescans, and tear-down resets them and
 * rescans again. Tests of received data and events write at the peer, run the event loop for a
 * while and then look at counters or buffers.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>

#include <fcntl.h>
#include <unistd.h>

#include "SocatPair.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "support/TestEnvironment.h"

using platform::COMManager;
using platform::TSerial;
using platform::TSerialSettings;

namespace {

// Path indexes start at 0 while port numbers start at 1: index 0 is COM1. No real device is
// touched, because the four paths lead into the test's folder.
class SerialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = testsupport::makeTempFolder(QStringLiteral("serial"));
        // COM1 and COM2 exist, COM3 and COM4 do not.
        for (int i = 0; i < 4; ++i)
            platform::setSerialDevicePath(i, folder_ + QStringLiteral("/tty%1").arg(i));
        touch(0);
        touch(1);
        // The rescan has to follow the creation of the files, since the manager lists the devices
        // it finds at that moment.
        COMManager().Rescan();
    }
    void TearDown() override {
        platform::resetSerialDevicePaths();
        // Without a second scan the manager would go on listing the ports of this test's folder.
        COMManager().Rescan();
    }
    void touch(int i) {
        QFile f(platform::serialDevicePath(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Runs the event loop for the full time, even if the awaited event comes early, so a test can
    // also show that nothing more happens. The short sleep keeps the loop from spinning.
    static void pump(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
    }
    // Writes at the machine's end of the line.
    static void answer(const QString& peer, const QByteArray& bytes) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        const int fd = ::open(peer.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    QString folder_;
};

TEST_F(SerialTest, ManagerListsOnlyThePortsWhoseDeviceExists) {
    EXPECT_EQ(COMManager().PortNames(), (QStringList{"COM1", "COM2"}));
    EXPECT_EQ(COMManager().FirstPort(), 1);
    TSerial serial;
    EXPECT_EQ(serial.COMPort(), 1);
    serial.SetCOMPort(2);
    EXPECT_EQ(serial.COMPort(), 2);
    // Ports 3 and 4 have no device file. A refused number leaves the earlier choice of 2 in place
    // and does not fall back to the first port.
    for (int refused : {3, 4, 5, -1, 99}) {
        serial.SetCOMPort(refused);
        EXPECT_EQ(serial.COMPort(), 2) << refused;
    }
    // Zero is accepted although no such device exists: it means that no port is chosen.
    serial.SetCOMPort(0);
    EXPECT_EQ(serial.COMPort(), 0);
    // Rescan tells whether the list of ports changed, so it is false here and true once the file
    // for COM3 appears.
    EXPECT_FALSE(COMManager().Rescan()) << "nothing changed";
    touch(2);
    EXPECT_TRUE(COMManager().Rescan());
    EXPECT_TRUE(COMManager().HasPort(3));
}

// The rule kept throughout is 0 <= XOnLimit < XOffLimit <= BufSizeRec. A setter that would break
// it clips its own value, and a smaller buffer pulls both limits down with it.
TEST_F(SerialTest, PropertyRulesKeepTheLimitsConsistent) {
    TSerial s;
    EXPECT_EQ(s.BufSizeRec(), 2048);
    EXPECT_EQ(s.XOffLimit(), 1600);
    EXPECT_EQ(s.XOnLimit(), 400);
    s.SetBufSizeRec(1000);
    EXPECT_EQ(s.XOffLimit(), 1000);
    EXPECT_EQ(s.XOnLimit(), 400);
    // The buffer of 300 pulls XOffLimit from 1000 to 300, and XOnLimit, which was 400, must then
    // go one below it to 299.
    s.SetBufSizeRec(300);
    EXPECT_EQ(s.XOffLimit(), 300);
    EXPECT_EQ(s.XOnLimit(), 299);
    s.SetBufSizeRec(5);
    EXPECT_EQ(s.BufSizeRec(), 16);
    s.SetBufSizeTrm(-3);
    EXPECT_EQ(s.BufSizeTrm(), 16);
    // Enlarging the buffer does not bring the old limits back: they stay at the 16 and 15 that the
    // smallest buffer forced on them.
    s.SetBufSizeRec(2048);
    s.SetXOffLimit(10); // not above XOnLimit (15)
    EXPECT_EQ(s.XOffLimit(), s.XOnLimit() + 1);
    s.SetXOffLimit(5000);
    EXPECT_EQ(s.XOffLimit(), 2048);
    s.SetXOnLimit(3000);
    EXPECT_EQ(s.XOnLimit(), 2047);
    s.SetXOnLimit(-4);
    EXPECT_EQ(s.XOnLimit(), 0);
    s.SetRecTimeOut(-1);
    s.SetTrmTimeOut(-1);
    EXPECT_EQ(s.RecTimeOut(), 0);
    EXPECT_EQ(s.TrmTimeOut(), 0);
    s.SetDataSize(-1);
    EXPECT_EQ(s.DataSize(), 0);
    // The data size is clipped to 2048, which is also the size of the receive buffer at this
    // point.
    s.SetDataSize(99999);
    EXPECT_EQ(s.DataSize(), 2048);
    // ParityCheck follows the parity bit, so it needs no setting of its own.
    s.SetParityBit(platform::TParityBit::even);
    EXPECT_TRUE(s.ParityCheck());
    s.SetParityBit(platform::TParityBit::none);
    EXPECT_FALSE(s.ParityCheck());
}

TEST_F(SerialTest, SettingsStringRoundTrip) {
    TSerial a;
    a.SetCOMPort(2);
    a.Baudrate = platform::TBaudrate::br_115200;
    a.DataBits = platform::TDataBits::db_7;
    a.SetParityBit(platform::TParityBit::odd);
    a.StopBits = platform::TStopBits::sb_2;
    a.HandshakeXOnXOff = true;
    a.EventChar = 10;
    a.SetRecTimeOut(250);
    a.SetTrmTimeOut(1234567);
    TSerialSettings s;
    a.GetSettings(s);
    const QString text = TSerial::SettingsToString(s);
    // The text has fixed columns: 88 characters of fields, then a check number of three digits.
    // The first twelve are the magic RRS0, port 002, baud rate index 15, data bits 3, parity 1 and
    // stop bits 2. Readers depend on these positions, so a changed width moves whatever follows.
    ASSERT_EQ(text.size(), 91);
    EXPECT_EQ(text.left(12), QStringLiteral("RRS000215312"));
    EXPECT_EQ(text.mid(12, 16), QStringLiteral("0000204800002048"));
    EXPECT_EQ(text.mid(61, 3), QStringLiteral("010"));
    EXPECT_EQ(text.mid(78, 10), QStringLiteral("0001234567"));

    TSerial b;
    TSerialSettings read;
    ASSERT_TRUE(b.SettingsFromString(text, read));
    EXPECT_EQ(read, s);
    // Applying to a second object and reading it back shows that the properties take the values
    // over, not only that the text can be parsed. COM2 exists in this fixture, so the port number
    // is accepted too.
    b.ApplySettings(read);
    TSerialSettings again;
    b.GetSettings(again);
    EXPECT_EQ(again, s);
    // Settings that were never filled give an empty text, which SettingsFromString refuses in
    // turn.
    EXPECT_EQ(TSerial::SettingsToString(TSerialSettings{}), QString());
}

TEST_F(SerialTest, DamagedSettingsStringsLeaveThePropertiesAlone) {
    TSerial a;
    TSerialSettings s;
    a.GetSettings(s);
    const QString good = TSerial::SettingsToString(s);
    // Recomputes the check as the XOR of the first 88 characters, written with three digits. With
    // a matching check, the damaged field itself must be the reason for the refusal.
    auto withCheck = [](QString t) {
        uint8_t check = 0;
        for (qsizetype i = 0; i < 88; ++i)
            check ^= uint8_t(t.at(i).unicode());
        return t.left(88) + QString::number(check).rightJustified(3, QLatin1Char('0'));
    };
    struct Case {
        const char* what;
        QString text;
    };
    QString badMagic = good;
    badMagic[3] = QLatin1Char('1');
    QString badCheck = good;
    // The last digit is replaced by another digit, 9 by 0 and others by the next one, so the check
    // stays a readable number that is merely wrong.
    badCheck[90] = badCheck[90] == QLatin1Char('9') ? QLatin1Char('0') : QChar(badCheck[90].unicode() + 1);
    const QList<Case> cases = {
        {"short", good.left(4)},
        {"empty", QString()},
        {"magic", withCheck(badMagic)},
        {"check", badCheck},
        {"letter in a field", withCheck(good.left(40) + "x" + good.mid(41))},
        {"baud rate range", withCheck(good.left(7) + "21" + good.mid(9))},
        {"data bits range", withCheck(good.left(9) + "5" + good.mid(10))},
        {"stop bits range", withCheck(good.left(11) + "3" + good.mid(12))},
        {"truncated", good.left(60)},
    };
    for (const Case& c : cases) {
        TSerial b;
        // The rate set beforehand would change if ApplySettings used a result whose Valid is 0.
        b.Baudrate = platform::TBaudrate::br_000300;
        TSerialSettings r;
        EXPECT_FALSE(b.SettingsFromString(c.text, r)) << c.what;
        EXPECT_EQ(r.Valid, 0) << c.what;
        b.ApplySettings(r);
        EXPECT_EQ(b.Baudrate, platform::TBaudrate::br_000300) << c.what;
    }
}

TEST_F(SerialTest, ClosedPortSendsAndReadsNothing) {
    TSerial s;
    EXPECT_EQ(s.SendString("abc"), 0);
    char buffer[4];
    EXPECT_EQ(s.ReadData(buffer, 4), 0);
    EXPECT_EQ(s.ReadString(), QByteArray());
    EXPECT_EQ(s.InQueCount(), 0);
    // With no port chosen, opening simply leaves the object inactive.
    s.SetCOMPort(0);
    s.SetActive(true);
    EXPECT_FALSE(s.Active());
    // The manager lists this port because its file exists, so the choice succeeds and only the
    // opening fails.
    s.SetCOMPort(1); // a plain file, not a serial device
    s.SetActive(true);
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(s.SendString("abc"), 0);
}

// Adds a live line to the fixture: the program's end is COM3, and the test writes and reads at the
// other end.
class SerialLineTest : public SerialTest {
  protected:
    void SetUp() override {
        // The base goes first, because it sets the path of COM3 that is replaced below.
        SerialTest::SetUp();
        // A skip here leaves out the test body but still runs TearDown, where resetting the empty
        // pointer does no harm.
        if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
        pair_ = std::make_unique<machinetest::SocatPair>();
        ASSERT_TRUE(pair_->started());
        platform::setSerialDevicePath(2, pair_->portPath()); // COM3
        COMManager().Rescan();
    }
    void TearDown() override {
        pair_.reset();
        SerialTest::TearDown();
    }
    // The pair names its two ends a and b in one folder, so swapping the last letter gives the
    // other end.
    QString peer() const { return pair_->portPath().chopped(1) + QStringLiteral("b"); }
    std::unique_ptr<machinetest::SocatPair> pair_;
};

TEST_F(SerialLineTest, WritesAndReadsThroughThePort) {
    TSerial s;
    s.SetCOMPort(3);
    ASSERT_EQ(s.COMPort(), 3);
    s.SetActive(true);
    ASSERT_TRUE(s.Active());
    EXPECT_EQ(COMManager().Owner(3), &s);
    // The peer is read on its own thread while the port sends; reading stops before the test
    // starts to answer.
    pair_->startReading();
    EXPECT_EQ(s.SendString("PA40,-720;"), 10);
    EXPECT_EQ(pair_->waitFor(10), QByteArray("PA40,-720;"));
    pair_->stopReading();

    answer(peer(), "hello");
    char buffer[16] = {};
    s.SetRecTimeOut(2000);
    // The read waits for the five bytes asked for, up to the two seconds set above.
    EXPECT_EQ(s.ReadData(buffer, 5), 5);
    EXPECT_EQ(QByteArray(buffer, 5), QByteArray("hello"));

    // Without SyncWait only what is queued is read, possibly nothing.
    s.SyncWait = false;
    EXPECT_EQ(s.ReadData(buffer, 16), 0);
    answer(peer(), "ab");
    // Gives the two bytes time to arrive, since the next read no longer waits for them.
    pump(100);
    EXPECT_EQ(s.ReadString(), QByteArray("ab"));

    s.SetActive(false);
    EXPECT_FALSE(s.Active());
    // Closing gives up the ownership in the manager that opening had taken.
    EXPECT_EQ(COMManager().Owner(3), nullptr);
}

TEST_F(SerialLineTest, WaitingReadEndsAtTheTimeOut) {
    TSerial s;
    s.SetCOMPort(3);
    s.SetRecTimeOut(200);
    s.SetActive(true);
    ASSERT_TRUE(s.Active());
    answer(peer(), "ab");
    char buffer[8];
    QElapsedTimer t;
    t.start();
    // Eight bytes are asked for and two come, so the read gives back the part it has when its 200
    // ms are over. The bounds are loose on purpose: 150 allows for the start of the timer, 3000
    // for a busy computer.
    EXPECT_EQ(s.ReadData(buffer, 8), 2) << "a silent peer does not hang the reader";
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_LT(t.elapsed(), 3000);
}

TEST_F(SerialLineTest, ReceiveEventsRunOnTheMainThread) {
    TSerial s;
    s.SetCOMPort(3);
    int rx = 0, eventChar = 0, data = 0;
    bool mainThread = true;
    // This event may cover several bytes at once, so the test asks for at least one call and never
    // for one per byte.
    s.OnRxChar = [&](TSerial&) {
        ++rx;
        mainThread = mainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    s.OnEventChar = [&](TSerial&) { ++eventChar; };
    s.OnData = [&](TSerial&) { ++data; };
    // The first three bytes stay below the data size of 6; with "de" and the carriage return six
    // are queued and OnData fires. The carriage return also raises the event character's event,
    // and the handlers leave the bytes in the buffer for ReadString.
    s.SetDataSize(6);
    s.SetActive(true);
    ASSERT_TRUE(s.Active());
    answer(peer(), "abc");
    pump(150);
    EXPECT_GE(rx, 1);
    EXPECT_EQ(eventChar, 0);
    EXPECT_EQ(data, 0);
    answer(peer(), "de\r");
    pump(150);
    EXPECT_EQ(eventChar, 1);
    EXPECT_GE(data, 1);
    EXPECT_TRUE(mainThread);
    EXPECT_EQ(s.ReadString(), QByteArray("abcde\r"));

    // With events off, arriving bytes call no handler, so both counters must stand still.
    s.EnableEvents = false;
    const int before = rx;
    answer(peer(), "\r");
    pump(150);
    EXPECT_EQ(rx, before);
    EXPECT_EQ(eventChar, 1);
}

// Replaces the reading of the modem lines by a number the test owns. The port takes over this
// object but only borrows the number, so the test can change the lines while the port is open.
class FakeLines : public platform::SerialModemLines {
  public:
    explicit FakeLines(uint32_t* state) : state_(state) {}
    uint32_t read(QSerialPort&) override { return *state_; }

  private:
    uint32_t* state_;
};

TEST_F(SerialLineTest, ModemLineChangesRaiseTheirEvents) {
    TSerial s;
    s.SetCOMPort(3);
    uint32_t lines = 0;
    s.setModemLines(std::make_unique<FakeLines>(&lines));
    int cts = 0, dsr = 0, ring = 0, dcd = 0;
    s.OnCts = [&](TSerial&) { ++cts; };
    s.OnDsr = [&](TSerial&) { ++dsr; };
    s.OnRing = [&](TSerial&) { ++ring; };
    s.OnDcd = [&](TSerial&) { ++dcd; };
    s.SetActive(true);
    ASSERT_TRUE(s.Active());
    lines = platform::SerialModemLines::Cts | platform::SerialModemLines::Ring;
    pump(100);
    EXPECT_EQ(cts, 1);
    EXPECT_EQ(ring, 0) << "a ring counts when it ends";
    // CTS and ring drop while DSR and DCD rise. CTS counts both directions and so reaches 2,
    // whereas ring counts only now, on its falling edge.
    lines = platform::SerialModemLines::Dsr | platform::SerialModemLines::Dcd;
    pump(100);
    EXPECT_EQ(cts, 2);
    EXPECT_EQ(dsr, 1);
    EXPECT_EQ(ring, 1);
    EXPECT_EQ(dcd, 1);
}

TEST_F(SerialLineTest, VanishedDeviceClosesThePortAndReportsIt) {
    TSerial s;
    s.SetCOMPort(3);
    int removed = 0;
    s.OnCOMRemoved = [&](TSerial&) { ++removed; };
    s.SetActive(true);
    ASSERT_TRUE(s.Active());
    pair_.reset(); // socat ends and takes both devices with it
    // The scan notices the missing device, closes the open port and calls OnCOMRemoved once.
    EXPECT_TRUE(COMManager().Rescan());
    EXPECT_FALSE(s.Active());
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(COMManager().HasPort(3));
    EXPECT_EQ(s.SendString("x"), 0);
}

} // namespace
