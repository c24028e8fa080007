/*
 * Runs a firmware update through both outgoing paths of the marker over a real serial pair, with
 * the peer end reading what arrives. The command link sends its short command first and closes the
 * port, then the spooler sends the file through its own serial component in chunks. SetUp wires
 * the spooler to hooks held by the fixture, so a test decides when the next chunk goes out. The
 * tests then compare the peer's bytes, the spooler's buffer and the scripted prompts.
 */
#include "devices/MarkerLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "machine/SocatPair.h"
#include "devices/Globals.h"
#include "devices/Marker.h"
#include "devices/Spooler.h"
#include "language/LanguageText.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

// The marker on "COM1", one end of a socat pair; the peer reads what the
// command link and the spooler's own serial component send.
class MarkerLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip leaves SetUp at once, yet TearDown still runs, with pair_ and spoolSerial_
        // empty.
        if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
        labels::createMarkerDevice();
        pair_ = std::make_unique<machinetest::SocatPair>();
        ASSERT_TRUE(pair_->started());
        // The path has to be set before Rescan, which looks for the ports anew.
        platform::setSerialDevicePath(0, pair_->portPath());
        platform::COMManager().Rescan();
        spoolSerial_ = std::make_unique<platform::TSerial>();
        labels::createSpooler();
        labels::SpoolerHooks h;
        h.port = labels::serialSpoolPort(*spoolSerial_);
        // Taken before the hooks are moved into the spooler, as h.port is empty afterwards.
        port_ = h.port.get();
        h.enableTimer = [this](bool on) { timerOn_ = on; };
        h.processMessages = [] { QCoreApplication::processEvents(); };
        Spooler->setHooks(std::move(h));
        pair_->startReading();
        folder_ = testsupport::makeTempFolder(QStringLiteral("firmware"));
    }
    void TearDown() override {
        // The spooler goes first: its port was built on *spoolSerial_, which is destroyed next.
        labels::destroySpooler();
        spoolSerial_.reset();
        pair_.reset();
        labels::destroyMarkerDevice();
        platform::resetSerialDevicePaths();
        platform::COMManager().Rescan();
    }
    // The spooler's timer ticks until it stops.
    void spoolToEnd() {
        // At most 100 ticks of up to 10 seconds each, so a transfer that never ends fails the
        // test's checks instead of looping forever.
        for (int i = 0; timerOn_ && i < 100; ++i) {
            QElapsedTimer clock;
            clock.start();
            // A chunk must have left the port before the next tick, and sending only moves on
            // while events are processed.
            while (port_->sending() && clock.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            Spooler->SendNextChunk();
        }
    }
    // Keeps the event loop running while it waits for n bytes. On a timeout it returns what came
    // so far, so the caller's comparison shows the difference.
    QByteArray peerGets(qsizetype n, int ms = 10000) {
        QElapsedTimer clock;
        clock.start();
        QByteArray got;
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            got = pair_->waitFor(n, 5);
        } while (got.size() < n && clock.elapsed() < ms);
        return got;
    }

    testsupport::ScriptedPrompts prompts_;
    std::unique_ptr<machinetest::SocatPair> pair_;
    std::unique_ptr<platform::TSerial> spoolSerial_;
    // Borrowed: the spooler owns the port from setHooks until destroySpooler.
    labels::SpoolPort* port_ = nullptr;
    // Stands for the spooler's timer: the enableTimer hook sets it and spoolToEnd reads it.
    bool timerOn_ = false;
    QString folder_;
};

TEST_F(MarkerLinkTest, TheMarkerGetsTheDownloadCommandThenExactlyTheFile) {
    QByteArray firmware(5000, Qt::Uninitialized);
    // As 31 is odd, all 256 byte values occur in each stretch of 256, control characters included:
    // 7, 38, 69 and so on.
    for (int i = 0; i < firmware.size(); ++i)
        firmware[i] = char((i * 31 + 7) % 256);
    const QString path = testsupport::writeTestFile(folder_, QStringLiteral("Marker.bin"), firmware);
    prompts_->answer(platform::PromptResult::Yes);
    // Set against the expected result, so the check below proves that the update clears it.
    Spooler->KeepOpen = true;
    EXPECT_EQ(labels::UpdateFirmware(path), labels::FirmwareResult::Started);
    EXPECT_FALSE(Spooler->KeepOpen);
    EXPECT_EQ(Spooler->Bytes(), firmware);
    // The question names the file and its size, before anything is sent.
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("Marker.bin")));
    EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("5000")));
    EXPECT_FALSE(labels::markerCommandSerial().Active()); // the command link closed its port
    spoolToEnd();
    // 2 + 5000 bytes: the command must come before the first byte of the file.
    EXPECT_EQ(peerGets(2 + firmware.size()), QByteArray("@D") + firmware);
    EXPECT_FALSE(Spooler->SerialSpoolRunning());
    // The end of the transfer is told.
    EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(labels::kTextOutputEnded));
}

TEST_F(MarkerLinkTest, NothingReachesTheMarkerUnlessTheFileAndThePortAreGood) {
    const QString empty = testsupport::writeTestFile(folder_, QStringLiteral("empty.tpf"), QByteArray());
    const QString good = testsupport::writeTestFile(folder_, QStringLiteral("good.tpf"), QByteArray("FW"));
    struct Case {
        const char* name;
        QString path;
        uint8_t port;
        bool answer;
        labels::FirmwareResult result;
        uint32_t message;
    } cases[] = {
        {"empty file", empty, 0, true, labels::FirmwareResult::Unreadable, labels::kTextFirmwareUnreadable},
        {"missing file", folder_ + QStringLiteral("/none.tpf"), 0, true, labels::FirmwareResult::Unreadable,
         labels::kTextFirmwareUnreadable},
        {"network", good, 4, true, labels::FirmwareResult::NoPort, labels::kTextPortNotOpened},
        {"declined", good, 0, false, labels::FirmwareResult::Declined, labels::kTextFirmwareQuestion},
    };
    // One message per case also proves the order: the network case is answered with Yes, but fails
    // on the port before the question is put.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_->clear();
        MarkerDevice->SetPort(c.port);
        Spooler->Clear();
        Spooler->AddString(QByteArray("job"));
        prompts_->answer(c.answer ? platform::PromptResult::Yes : platform::PromptResult::No);
        EXPECT_EQ(labels::UpdateFirmware(c.path), c.result);
        EXPECT_EQ(prompts_->messageCount(), 1);
        // Only the first 12 characters are compared, because the question goes on with the file
        // name and size.
        EXPECT_TRUE(prompts_->lastMessage().startsWith(GetLanguageText(c.message).left(12)));
        EXPECT_EQ(Spooler->Bytes(), QByteArray("job")); // the buffer untouched
        EXPECT_FALSE(Spooler->SerialSpoolRunning());
    }
    // Waits 300 ms for a single byte, after all four cases have run.
    EXPECT_TRUE(pair_->waitFor(1, 300).isEmpty());
}

TEST_F(MarkerLinkTest, TheCommandLinkWritesOnlyTheCommand) {
    MarkerDevice->SetPortSet(QStringLiteral("4800")); // unknown: the rate stays
    EXPECT_TRUE(SendMarkerCommand(QByteArrayLiteral("@D")));
    EXPECT_EQ(labels::markerCommandSerial().Baudrate, platform::TBaudrate::br_009600);
    MarkerDevice->SetPortSet(QStringLiteral("57600"));
    EXPECT_TRUE(SendMarkerCommand(QByteArrayLiteral("@D")));
    EXPECT_EQ(labels::markerCommandSerial().Baudrate, platform::TBaudrate::br_057600);
    EXPECT_FALSE(labels::markerCommandSerial().Active());
    // The exact comparison also rules out a terminator after either command.
    EXPECT_EQ(peerGets(4), QByteArray("@D@D"));
}

} // namespace
