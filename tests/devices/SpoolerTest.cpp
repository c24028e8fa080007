/*
 * Sends the spooler's buffer through a scripted port, a serial component on a socat pair, and raw
 * printing into a sink folder or a CUPS queue, and compares the bytes and the order of the steps.
 * StartSerialSpool opens the port and turns a timer on; a tick then sends up to 20000 bytes from
 * the sent count on, and a tick that finds nothing left ends the spool unless KeepOpen is set. The
 * tests play the timer themselves. The fixtures share the global marker device, which names the
 * port; the derived ones add the model globals or the global Spooler.
 */
#include "devices/Spooler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "machine/SocatPair.h"
#include "devices/Globals.h"
#include "devices/Marker.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/Printers.h"
#include "platform/RawPrinter.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "support/CupsServer.h"
#include "support/SpoolRig.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

using testsupport::SpoolRig;

// A file that does not open gives a text instead of an empty array, so a comparison with an empty
// document fails too.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Label-printer commands hold these; none may be changed on the way.
const QByteArray kControlBytes("\x01"
                               "FC\x17"
                               "A\r\n\r"
                               "B\n\x00\xff",
                               12);

// The marker device has to exist before a spool starts, because the port number is read from its
// configuration.
class SpoolerTest : public ::testing::Test {
  protected:
    void SetUp() override { labels::createMarkerDevice(); }
    void TearDown() override { labels::destroyMarkerDevice(); }
    testsupport::ScriptedPrompts prompts_;
};

// The log holds the calls on the port and the hooks in their order. The shared ending in stop
// turns the timer off before messages are processed and the port is closed, so no further tick can
// come in between. A tick made while the timer is off leaves no entry.
TEST_F(SpoolerTest, SerialSpoolingTicksThroughTheBufferInChunks) {
    const QString stop = QStringLiteral("timer off, messages, close, progress 0");
    struct Case {
        const char* name;
        int64_t bytes;
        std::function<void(SpoolRig&)> script;
        QString log;
        int64_t sent;
        uint32_t message = 0;
    } cases[] = {
        {"an empty buffer ends at the first tick", 0,
         [](SpoolRig& r) {
             r.spooler().StartSerialSpool();
             r.tick();
             r.tick();
         },
         QStringLiteral("open 1, timer on, tick, ") + stop, 0},
        {"20000 bytes: one tick with data and the ending tick", 20000,
         [](SpoolRig& r) {
             // Four ticks are made and two are logged: the first sends all 20000 bytes, the second
             // finds nothing left and ends, and the other two meet a timer that is off.
             r.spooler().StartSerialSpool();
             for (int i = 0; i < 4; ++i)
                 r.tick();
         },
         QStringLiteral("open 1, timer on, tick, write 20000, tick, ") + stop, 20000},
        {"20001 bytes: 20000, then 1, then the ending tick", 20001,
         [](SpoolRig& r) {
             r.spooler().StartSerialSpool();
             for (int i = 0; i < 4; ++i)
                 r.tick();
         },
         QStringLiteral("open 1, timer on, tick, write 20000, tick, write 1, tick, ") + stop, 20001},
        {"keep-open sends empty chunks and picks up a late append", 5,
         [](SpoolRig& r) {
             // With KeepOpen the second tick has nothing to send but does not end the spool. The
             // append raises the buffer from 5 to 8 bytes, so the third tick sends 3, and only the
             // tick after KeepOpen is cleared ends it.
             r.spooler().KeepOpen = true;
             r.spooler().StartSerialSpool();
             r.tick();
             r.tick();
             r.fill(3);
             r.tick();
             r.tick();
             r.spooler().KeepOpen = false;
             r.tick();
         },
         QStringLiteral("open 1, timer on, tick, write 5, tick, tick, write 3, tick, tick, ") + stop, 8},
        {"Clear during the spool: the next tick finds nothing and ends", 30000,
         [](SpoolRig& r) {
             r.spooler().StartSerialSpool();
             r.tick();
             // The sent count stays at 20000 while the buffer drops to 0, so nothing lies beyond
             // the count and the 10000 bytes left are not sent.
             r.spooler().Clear();
             r.tick();
         },
         QStringLiteral("open 1, timer on, tick, write 20000, tick, ") + stop, 20000},
        {"a tick while the chunk still leaves neither sends nor ends", 20010,
         [](SpoolRig& r) {
             r.spooler().StartSerialSpool();
             r.tick();
             // The 10 bytes left have to wait: this tick is logged without a write.
             r.port->busy = true;
             r.tick();
             r.port->busy = false;
             r.tick();
             // Everything is handed over now, but the last chunk is still leaving. Ending here
             // would close the port under it, so the end waits for the next tick.
             r.port->busy = true;
             r.tick();
             r.port->busy = false;
             r.tick();
         },
         QStringLiteral("open 1, timer on, tick, write 20000, tick, tick, write 10, tick, tick, ") + stop,
         20010},
        {"a port that does not open stops at once with a message", 100,
         [](SpoolRig& r) {
             // The timer is not turned on, yet the whole ending runs, which also sets the progress
             // back to 0.
             r.port->opens = false;
             EXPECT_FALSE(r.spooler().StartSerialSpool());
             r.tick();
         },
         QStringLiteral("open 1, ") + stop, 0, labels::kTextSpoolPortNotOpened},
        {"a short write stops with a message; the count is what the port took", 30000,
         [](SpoolRig& r) {
             // The port is offered 20000 bytes and takes 15000. The log shows the offer, the sent
             // count what was taken, and the tick after it finds the spool already stopped.
             r.port->takes = 15000;
             r.spooler().StartSerialSpool();
             r.tick();
             r.tick();
         },
         QStringLiteral("open 1, timer on, tick, write 20000, ") + stop, 15000,
         labels::kTextSpoolWriteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompts live as long as the test, the rig only for one case, so messages have to be
        // cleared by hand.
        prompts_->clear();
        SpoolRig rig;
        rig.fill(c.bytes);
        c.script(rig);
        EXPECT_EQ(rig.log.join(QStringLiteral(", ")), c.log);
        EXPECT_EQ(rig.spooler().SentCount(), c.sent);
        EXPECT_FALSE(rig.spooler().SerialSpoolRunning());
        EXPECT_FALSE(rig.timerOn);
        EXPECT_EQ(prompts_->messageCount(), c.message ? 1 : 0);
        if (c.message)
            EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(c.message).arg(QStringLiteral("COM1 (rig)")));
    }
}

TEST_F(SpoolerTest, BytesArriveUnchangedAndClearEmptiesOnlyTheBuffer) {
    SpoolRig rig;
    TSpooler& s = rig.spooler();
    EXPECT_FALSE(s.KeepOpen);
    s.AddString(kControlBytes);
    s.AddByte(0x17);
    EXPECT_EQ(s.Bytes(), kControlBytes + '\x17');

    s.AddString(QByteArray(20001, 'x'));
    // Keeps the spool alive past Clear, so that the checks below see a running spool with an empty
    // buffer.
    s.KeepOpen = true;
    ASSERT_TRUE(s.StartSerialSpool());
    rig.tick();
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    // The count is not reset with the buffer: it belongs to the running spool, and the next tick
    // compares it with the new size.
    EXPECT_EQ(s.SentCount(), 20000);
    EXPECT_TRUE(s.KeepOpen);
    EXPECT_TRUE(s.SerialSpoolRunning());
    EXPECT_TRUE(rig.timerOn);
    EXPECT_FALSE(rig.log.contains(QStringLiteral("close")));
}

TEST_F(SpoolerTest, ThePortComesFromTheMarkerConfiguration) {
    const QString user = testsupport::makeTempFolder(QStringLiteral("marker"));
    testsupport::writeTestFile(user, QStringLiteral("Marker.ini"),
                               "[M0]\r\nPORT=COM1\r\n[M1]\r\nPORT=COM3\r\n[M2]\r\nPORT=NETWORK\r\n");
    MarkerDevice->LoadConfig(user, testsupport::makeTempFolder(QStringLiteral("program")));
    // COM1 and COM3 give their numbers; NETWORK is no COM port and gives 0. The list has one entry
    // for each marker configuration the loop selects.
    const QStringList expected{QStringLiteral("open 1"), QStringLiteral("open 3"), QStringLiteral("open 0")};
    for (int i = 0; i < TMarker::kConfigCount; ++i) {
        SpoolRig rig;
        rig.fill(30000);
        ASSERT_TRUE(rig.spooler().StartSerialSpool());
        // Sends a chunk first, so that the count of 0 after OpenPort is a reset and not just the
        // starting value.
        rig.tick();
        ASSERT_EQ(rig.spooler().SentCount(), 20000);
        // The marker changes while the spool runs, and OpenPort has to go by the one selected at
        // the time of the call.
        MarkerDevice->SelectMarker(i);
        // Opening starts the count again.
        ASSERT_TRUE(rig.spooler().OpenPort());
        EXPECT_EQ(rig.log.last(), expected[i]);
        EXPECT_EQ(rig.spooler().SentCount(), 0);
    }
}

TEST_F(SpoolerTest, ARunningSpoolRefusesProducersThatWouldEmptyTheBuffer) {
    SpoolRig rig;
    // An idle spooler answers false without a message; once it runs, the same call also tells the
    // user why.
    EXPECT_FALSE(rig.spooler().RefuseWhileSpooling());
    EXPECT_EQ(prompts_->messageCount(), 0);
    rig.fill(10);
    ASSERT_TRUE(rig.spooler().StartSerialSpool());
    EXPECT_TRUE(rig.spooler().RefuseWhileSpooling());
    EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(labels::kTextSpoolRunning));
    EXPECT_EQ(rig.spooler().Size(), 10);
}

// PrintRaw takes the printer name from CurrentJob, so these tests need the model globals as well
// as a sink folder of their own.
class SpoolerRawTest : public SpoolerTest {
  protected:
    void SetUp() override {
        SpoolerTest::SetUp();
        model::createModelGlobals();
        sink_ = testsupport::makeTempFolder(QStringLiteral("sink"));
        platform::setRawSinkFolder(sink_);
    }
    void TearDown() override {
        // The sink folder is a setting of the platform layer and would outlast this fixture, so it
        // is changed back before the globals go.
        platform::setRawSinkFolder(QString());
        model::destroyModelGlobals();
        SpoolerTest::TearDown();
    }
    QStringList sinkFiles() const { return QDir(sink_).entryList(QDir::Files, QDir::Name); }
    QString sink_;
};

TEST_F(SpoolerRawTest, WithoutAQueueTheBufferLandsInTheSinkAsOneNamelessDocument) {
    SpoolRig rig;
    rig.spooler().AddString(kControlBytes);
    // Neither round names a real queue, so both land in the sink. The second one also shows that
    // printing leaves the buffer filled, since nothing is added between the two, and that a name
    // already taken gets " (2)".
    for (const QString& printer : {QString(), platform::pdfPrinterName()}) {
        CurrentJob->PrinterName = printer;
        EXPECT_TRUE(rig.spooler().PrintRaw());
    }
    // The sink names a nameless document "Raw".
    EXPECT_EQ(sinkFiles(), (QStringList{QStringLiteral("Raw (2).prn"), QStringLiteral("Raw.prn")}));
    for (const QString& f : sinkFiles())
        EXPECT_EQ(readAll(sink_ + u'/' + f), kControlBytes);
    EXPECT_EQ(rig.spooler().Bytes(), kControlBytes);
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(SpoolerRawTest, APrinterThatIsNotThereIsReportedAndNothingIsSent) {
    SpoolRig rig;
    rig.spooler().AddString(kControlBytes);
    CurrentJob->PrinterName = QStringLiteral("KT3-Nirgends");
    EXPECT_FALSE(rig.spooler().PrintRaw());
    // One message that names the printer, no file in the sink in its place, and the buffer kept
    // for another try.
    EXPECT_EQ(prompts_->messageCount(), 1);
    EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("KT3-Nirgends")));
    EXPECT_TRUE(sinkFiles().isEmpty());
    EXPECT_EQ(rig.spooler().Bytes(), kControlBytes);
}

TEST_F(SpoolerRawTest, TheBufferReachesARawQueueByteForByte) {
    testsupport::CupsServer server({QStringLiteral("QvRaw")});
    if (!server.running()) GTEST_SKIP() << server.whyNot().toStdString();
    SpoolRig rig;
    rig.spooler().AddString(kControlBytes);
    CurrentJob->PrinterName = QStringLiteral("QvRaw");
    ASSERT_TRUE(rig.spooler().PrintRaw());
    // The queue takes the job in its own time, so the file can be read only after the wait.
    ASSERT_TRUE(server.waitForJobs(QStringLiteral("QvRaw"), 1));
    EXPECT_EQ(readAll(server.jobFiles(QStringLiteral("QvRaw")).first()), kControlBytes);
    EXPECT_TRUE(sinkFiles().isEmpty());
}

// The spooler on the window's serial component, "COM1" named through the
// [SERIALPORTS] mapping to one end of a socat pair.
class SpoolerSerialTest : public SpoolerTest {
  protected:
    // TearDown runs after a skip too, and then resets pointers that were not set.
    void SetUp() override {
        SpoolerTest::SetUp();
        if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
        pair_ = std::make_unique<machinetest::SocatPair>();
        ASSERT_TRUE(pair_->started());
        platform::setSerialDevicePath(0, pair_->portPath());
        serial_ = std::make_unique<platform::TSerial>();
        // Starts out on, so the later check that it is off shows that the spool sets the line up
        // itself.
        serial_->HandshakeRtsCts = true; // as the window's form has it
        labels::createSpooler();
        labels::SpoolerHooks h;
        h.port = labels::serialSpoolPort(*serial_);
        // Taken before the hooks are moved away. The spooler owns the port from then on, so this
        // pointer holds only until destroySpooler.
        port_ = h.port.get();
        // The hook only notes the state. No real timer runs; tick() reads the flag and sends the
        // chunk itself.
        h.enableTimer = [this](bool on) { timerOn_ = on; };
        h.setProgress = [this](int value) { progress_ << value; };
        h.processMessages = [] { QCoreApplication::processEvents(); };
        Spooler->setHooks(std::move(h));
        pair_->startReading();
    }
    void TearDown() override {
        // The spooler goes first because its port works on *serial_, then the serial component,
        // and last the pair whose end it had open.
        labels::destroySpooler();
        serial_.reset();
        pair_.reset();
        platform::resetSerialDevicePaths();
        platform::COMManager().Rescan();
        SpoolerTest::TearDown();
    }
    // One timer tick after the chunk before has left; true when it sent bytes.
    bool tick() {
        QElapsedTimer clock;
        clock.start();
        // The port writes from the event loop, so waiting without processing events would leave
        // the chunk where it is. Ten seconds bound the wait.
        while (port_->sending() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const int64_t before = Spooler->SentCount();
        if (timerOn_) Spooler->SendNextChunk();
        return Spooler->SentCount() > before;
    }
    // Ticks until the spool ends: the ticks with data, and all of them.
    std::pair<int, int> runToEnd() {
        int withData = 0, all = 0;
        // The limit of 100 ticks lets a spool that does not end fail the count instead of hanging
        // the test.
        while (timerOn_ && all < 100) {
            withData += tick() ? 1 : 0;
            ++all;
        }
        return {withData, all};
    }
    // What arrived at the peer once n bytes did or the time is up; the port
    // writes from the event loop, as in the window.
    QByteArray peerGets(qsizetype n, int ms = 10000) {
        QElapsedTimer clock;
        clock.start();
        QByteArray got;
        // The loop runs at least once, and n counts from the first byte of the test, not from the
        // last call, because the pair returns what it has gathered so far.
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            got = pair_->waitFor(n, 5);
        } while (got.size() < n && clock.elapsed() < ms);
        return got;
    }

    std::unique_ptr<machinetest::SocatPair> pair_;
    std::unique_ptr<platform::TSerial> serial_;
    labels::SpoolPort* port_ = nullptr;
    bool timerOn_ = false;
    QList<int> progress_;
};

TEST_F(SpoolerSerialTest, ThePeerGetsTheBufferInTheTicksItNeeds) {
    QByteArray sent;
    for (const int n : {0, 20000, 20001}) {
        SCOPED_TRACE(n);
        QByteArray bytes(n, Qt::Uninitialized);
        // Steps of 7 run through all 256 byte values before they repeat, and n shifts the start,
        // so control bytes are included and the three buffers differ.
        for (int i = 0; i < n; ++i)
            bytes[i] = char((i * 7 + n) % 256);
        Spooler->Clear();
        Spooler->AddString(bytes);
        ASSERT_TRUE(Spooler->StartSerialSpool());
        EXPECT_EQ(serial_->Baudrate, platform::TBaudrate::br_115200);
        EXPECT_EQ(serial_->DataBits, platform::TDataBits::db_8);
        EXPECT_EQ(serial_->StopBits, platform::TStopBits::sb_1);
        EXPECT_EQ(serial_->ParityBit(), platform::TParityBit::none);
        EXPECT_FALSE(serial_->HandshakeRtsCts);
        EXPECT_TRUE(serial_->Active());
        const auto [withData, all] = runToEnd();
        // Rounds up to whole chunks: 0 gives 0, 20000 gives 39999 / 20000 = 1, and 20001 gives
        // 40000 / 20000 = 2. One more tick finds nothing and ends the spool.
        EXPECT_EQ(withData, (n + 19999) / 20000);
        EXPECT_EQ(all, withData + 1);
        EXPECT_FALSE(serial_->Active());
        EXPECT_EQ(progress_.last(), 0);
        // The peer's bytes pile up over the rounds, so the comparison is with everything sent so
        // far.
        sent += bytes;
        EXPECT_EQ(peerGets(sent.size()), sent);
    }
}

TEST_F(SpoolerSerialTest, KeepOpenPicksUpALateAppendAndClearEndsTheSpool) {
    Spooler->AddString(kControlBytes);
    Spooler->KeepOpen = true;
    ASSERT_TRUE(Spooler->StartSerialSpool());
    EXPECT_TRUE(tick());
    EXPECT_FALSE(tick()); // an empty chunk; the spool stays
    EXPECT_TRUE(timerOn_);
    // The tick after this sends 20000 of the 25000 bytes; the other 5000 are still in the buffer
    // when Clear drops them.
    Spooler->AddString(QByteArray(25000, 'L'));
    EXPECT_TRUE(tick());
    EXPECT_EQ(peerGets(kControlBytes.size() + 20000), kControlBytes + QByteArray(20000, 'L'));
    // Cleared while running: nothing beyond the sent count, so the spool ends.
    Spooler->KeepOpen = false;
    Spooler->Clear();
    EXPECT_FALSE(tick());
    EXPECT_FALSE(timerOn_);
    EXPECT_FALSE(serial_->Active());
    // Asks for one byte more than was sent, so the call waits its full 500 ms and a byte arriving
    // late would show in the size.
    EXPECT_EQ(peerGets(kControlBytes.size() + 20001, 500).size(), kControlBytes.size() + 20000);
}

TEST_F(SpoolerSerialTest, AMissingPortIsNamedAndNothingStarts) {
    platform::setSerialDevicePath(0, pair_->portPath() + QStringLiteral(".gone"));
    Spooler->AddString(kControlBytes);
    EXPECT_FALSE(Spooler->StartSerialSpool());
    EXPECT_FALSE(timerOn_);
    EXPECT_FALSE(serial_->Active());
    // The ending reports progress 0 even though the spool did not start, and the message names the
    // device path behind COM1.
    EXPECT_EQ(progress_, QList<int>{0});
    EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(labels::kTextSpoolPortNotOpened)
                                           .arg(QStringLiteral("COM1 (%1.gone)").arg(pair_->portPath())));
}

} // namespace
