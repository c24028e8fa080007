// Binary jobs for the outside USB machine program byte for byte, their job
// files, and the local-socket link with a test server standing in for the
// program: it logs the frames it gets and answers them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <functional>
#include <map>

#include "MachineFixture.h"
#include "core/BinaryStream.h"
#include "machine/EngraveJob.h"
#include "machine/UsbJob.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "platform/Folders.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/ProgramLibraries.h"

using machinetest::readFile;

namespace {

// Every case appends one record to a fresh file, so the bytes show that record alone: one
// identifying byte, then its values with the low byte first. 1500 is 0x05dc and appears as
// dc050000; -2 appears as feffffff.
TEST(TessorBinaryFile, RecordLayouts) {
    struct Case {
        std::function<void(machine::TTessorBinaryFile&)> add;
        QByteArray bytes;
    };
    // Field widths differ by record: coordinates take four bytes, page and pass numbers two,
    // progress and flags one. The last argument of AddParameters is stored times ten, so 7 becomes
    // 70 (0x46).
    const Case cases[] = {
        {[](auto& f) { f.AddDraw(1, -1); }, QByteArray::fromHex("01 01000000 ffffffff")},
        {[](auto& f) { f.AddMove(256, 0); }, QByteArray::fromHex("02 00010000 00000000")},
        {[](auto& f) { f.AddReturnMove(-2, 3); }, QByteArray::fromHex("03 feffffff 03000000")},
        {[](auto& f) { f.AddStop(); }, QByteArray::fromHex("0a")},
        {[](auto& f) { f.AddParameters(1500, 1000, 200, 50, 7); },
         QByteArray::fromHex("14 dc050000 e8030000 c8000000 32000000 46000000")},
        {[](auto& f) { f.AddHeaderFlag(1); }, QByteArray::fromHex("15 01")},
        {[](auto& f) { f.AddAutoZ(false); }, QByteArray::fromHex("16 00")},
        {[](auto& f) { f.AddMessage(1); }, QByteArray::fromHex("33 0100")},
        {[](auto& f) { f.AddProgress(75); }, QByteArray::fromHex("34 4b")},
        {[](auto& f) { f.AddToolChange(2, 80); }, QByteArray::fromHex("35 02 50000000")},
        {[](auto& f) { f.AddPageInfo(2, 3); }, QByteArray::fromHex("36 0200 0300")},
        {[](auto& f) { f.AddPassInfo(1, 4); }, QByteArray::fromHex("37 0100 0400")},
    };
    for (const Case& c : cases) {
        machine::TTessorBinaryFile f;
        c.add(f);
        EXPECT_EQ(f.data().toHex(' '), c.bytes.toHex(' '));
    }
    // The header is three records together: auto Z (2 bytes), parameters (1 + 5 * 4 = 21) and
    // header flag (2), which makes 25.
    machine::TTessorBinaryFile header;
    header.AddHeader(true, 1500, 1500, 200, 50, 0);
    EXPECT_EQ(header.data().size(), 25);
}

// The two saves follow each other at once, so a name built from the time alone could repeat. Both
// contents are read back to show that the second save left the first file intact.
TEST(UsbJobFile, SameSecondNeverOverwrites) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("usbjob")) + QStringLiteral("/jobs");
    const QString first = machine::SaveUsbJobFile("first", folder);
    const QString second = machine::SaveUsbJobFile("second", folder);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(readFile(first), "first");
    EXPECT_EQ(readFile(second), "second");
    EXPECT_TRUE(QFileInfo(first).fileName().endsWith(QStringLiteral(".tqb")));
}

TEST(UsbJobFile, PrivateFolder) {
    const QString folder = machine::UsbJobFolder();
    EXPECT_TRUE(folder.startsWith(platform::userDataFolder())) << folder.toStdString();
    // Masking leaves just the read and write bits of group and others; the result must be empty,
    // whatever the owner's bits are.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther |
                                                 QFileDevice::ReadGroup | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
}

// The USB machine program: logs every frame (identifier and record) and
// answers each with the identifier given.
class TestUsbProgram {
  public:
    explicit TestUsbProgram(uint32_t reply) : reply_(reply) {
        // A socket file left by a run that crashed would make listen fail on Unix, so the name is
        // cleared first.
        QLocalServer::removeServer(machine::UsbMachineServerName());
        // Access options take effect when the socket is created, so this has to come before
        // listen.
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        listening_ = server_.listen(machine::UsbMachineServerName());
        QObject::connect(&server_, &QLocalServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, hence the loop
            // until none is left.
            while (QLocalSocket* s = server_.nextPendingConnection())
                QObject::connect(s, &QLocalSocket::readyRead, [this, s] { read(s); });
        });
    }
    bool listening() const { return listening_; }
    // Lets the frames in flight arrive, and the answers go back.
    void settle(size_t frames) {
        // The server lives in the test's own thread and works only while events are processed
        // here. The loop runs until the expected frames are in and at least 50 ms have passed,
        // which also lets surplus frames show up. After 3 seconds it gives up silently, and the
        // caller's check of the frame count reports the failure.
        QElapsedTimer t;
        t.start();
        while ((frames_.size() < frames || t.elapsed() < 50) && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    struct Frame {
        uint32_t identifier;
        QByteArray record;
    };
    std::vector<Frame> frames_;

  private:
    // A local socket delivers a stream, not messages: one readyRead may bring half a frame or
    // several. Bytes collect in a buffer per socket, and whatever is incomplete stays there for
    // the next call.
    void read(QLocalSocket* s) {
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        while (buffer.size() >= 8) {
            core::BinaryReader r(buffer);
            const uint32_t length = r.readUInt32();
            // The length counts the identifier and the record but not itself. A record of 284
            // bytes has length 288 and fills 292 bytes, with the record starting at offset 8.
            if (uint32_t(buffer.size()) < 4 + length) return;
            const uint32_t identifier = r.readUInt32();
            frames_.push_back({identifier, buffer.mid(8, qsizetype(length) - 4)});
            buffer.remove(0, qsizetype(4 + length));
            core::BinaryWriter answer;
            answer.writeUInt32(4);
            // The answer depends on the frame as well: with reply 1, identifier 0 is answered by 1
            // and identifier 10 by 11.
            answer.writeUInt32(reply_ + identifier);
            s->write(answer.data());
        }
    }
    QLocalServer server_;
    bool listening_ = false;
    uint32_t reply_;
    std::map<QLocalSocket*, QByteArray> buffers_;
};

QString recordPath(const QByteArray& record) {
    // The first byte holds the path's length. Without the unsigned cast, a length above 127 could
    // turn negative, and mid would then take the whole rest of the record.
    return QString::fromLatin1(record.mid(1, uint8_t(record[0])));
}

uint32_t recordSender(const QByteArray& record) {
    // The sender is the last four bytes of the 284-byte record.
    core::BinaryReader r(record.mid(280, 4));
    return r.readUInt32();
}

class UsbJobTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        machinetest::createTestOptions(folder_);
        ProgramOptions->Protocol = 6;
        ProgramOptions->SendToFile = true; // the binary job goes to the USB program all the same
        // Object and plate both get default parameters, the source of the 1500, 1500, 200, 50 and
        // 0 expected in kHeader.
        DefaultObject->EngravingParameters = TEngraveParameters();
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = 10000;
        plate->Height = 5000;
        plate->EngravingParameters = TEngraveParameters();
        CurrentJob->PlateCount = 1;
        CurrentJob->Columns = 1;
        CurrentJob->Rows = 1;
        // Job files of an earlier test would upset the file counts, so each test starts without
        // any.
        QDir(machine::UsbJobFolder()).removeRecursively();
    }
    void TearDown() override {
        settings::destroyProgramOptions();
        MachineTest::TearDown();
    }
    QStringList jobFiles() const {
        return QDir(machine::UsbJobFolder()).entryList({QStringLiteral("*.tqb")}, QDir::Files, QDir::Name);
    }
    // A stroke with a narrower tool than the last one.
    void stroke() {
        TQVObject* o = addPath({{100, 100, 0}, {200, 100, 1}});
        // This width is the 50000000 (80) in the expected tool change record.
        o->EngravingParameters.edit().ToolWidth = 80;
        o->BorderColor = uint32_t(ProgramOptions->Tools[0].Color);
    }
};

const QByteArray kHeader = QByteArray::fromHex("16 01 14 dc050000 dc050000 c8000000 32000000 00000000 15 01");

TEST_F(UsbJobTest, OnePageJobByteForByte) {
    TestUsbProgram program(1);
    ASSERT_TRUE(program.listening());
    stroke();
    EXPECT_TRUE(machine::EngraveJob());
    program.settle(2);

    ASSERT_EQ(jobFiles().size(), 1);
    const QByteArray job = readFile(machine::UsbJobFolder() + u'/' + jobFiles()[0]);
    // Coordinates are steps from the last position. The move (100, 100) and the draw (100, 0) add
    // up to (200, 100), so the return move is (-200, -100), back to the start.
    EXPECT_EQ(job.toHex(' '), (kHeader + QByteArray::fromHex("35 01 50000000 0a" // tool change and stop
                                                             "34 00"             // progress
                                                             "14 dc050000 dc050000 c8000000 32000000 00000000"
                                                             "02 64000000 64000000"   // move
                                                             "01 64000000 00000000"   // draw
                                                             "03 38ffffff 9cffffff")) // return move
                                  .toHex(' '));

    ASSERT_EQ(program.frames_.size(), 2u);
    // A hand-off takes two frames: a find with identifier 0 that carries the sender's process id,
    // then identifier 10 with the path of the job file and a sender of 0.
    EXPECT_EQ(program.frames_[0].identifier, 0u);
    EXPECT_EQ(program.frames_[0].record.size(), 284);
    EXPECT_EQ(recordPath(program.frames_[0].record), QString()) << "the first find carries no path";
    EXPECT_EQ(recordSender(program.frames_[0].record), uint32_t(QCoreApplication::applicationPid()));
    EXPECT_EQ(program.frames_[1].identifier, 10u);
    EXPECT_EQ(recordPath(program.frames_[1].record), machine::UsbJobFolder() + u'/' + jobFiles()[0]);
    EXPECT_EQ(recordSender(program.frames_[1].record), 0u);
    EXPECT_TRUE(machine::usbMachineLink().USBReplyAnswered);
    EXPECT_TRUE(machine::usbMachineLink().USBReplyAccepted);
    EXPECT_TRUE(prompts_->asked().empty()) << "no file name asked";
}

TEST_F(UsbJobTest, EveryPageIsACompleteJobOfItsOwn) {
    TestUsbProgram program(2); // the program refuses: the flags say so, the output does not wait
    ASSERT_TRUE(program.listening());
    CurrentJob->PlateCount = 2;
    stroke();
    EXPECT_TRUE(machine::EngraveJob());
    // Two pages give two pairs of frames: 0 and 1 belong to the first page, 2 and 3 to the second.
    program.settle(4);

    const QStringList files = jobFiles();
    ASSERT_EQ(files.size(), 2) << "two hand-offs in one second keep both files";
    for (const QString& f : files) {
        const QByteArray job = readFile(machine::UsbJobFolder() + u'/' + f);
        EXPECT_TRUE(job.startsWith(kHeader)) << f.toStdString();
        // The last 9 bytes are the return move, one identifying byte and two coordinates, so each
        // page ends where it began.
        EXPECT_EQ(job.right(9), QByteArray::fromHex("03 38ffffff 9cffffff"));
    }
    ASSERT_EQ(program.frames_.size(), 4u);
    const QString firstPath = recordPath(program.frames_[1].record);
    EXPECT_EQ(program.frames_[2].identifier, 0u);
    EXPECT_EQ(recordPath(program.frames_[2].record), firstPath) << "the later find names the page before";
    EXPECT_NE(recordPath(program.frames_[3].record), firstPath);
    EXPECT_TRUE(machine::usbMachineLink().USBReplyAnswered);
    // EngraveJob still returned true: its result tells of delivery, while a refusal shows in this
    // flag alone.
    EXPECT_FALSE(machine::usbMachineLink().USBReplyAccepted);
}

// The link speaks over a plain socket: the start loads no network library
// (nor the Kerberos and proxy libraries that come with it).
TEST(UsbMachineLinkTest, TheProgramStartsWithoutANetworkLibrary) {
    // The test binary itself uses QLocalServer from Qt Network, so the check has to look at the
    // program's libraries, not at its own.
    const QByteArray loaded = testsupport::librariesTheProgramLoads();
    for (const char* library : {"libQt6Network", "libgssapi_krb5", "libproxy"})
        EXPECT_FALSE(loaded.contains(library)) << library;
}

TEST_F(UsbJobTest, NoProgramMeansNotDeliveredAndTheFileStays) {
    QLocalServer::removeServer(machine::UsbMachineServerName());
    stroke();
    EXPECT_FALSE(machine::EngraveJob());
    ASSERT_EQ(jobFiles().size(), 1);
    EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(42002).arg(QDir::toNativeSeparators(
                                           machine::UsbJobFolder() + u'/' + jobFiles()[0])));
    // The answered flag is set although nobody replied, so it cannot be taken as proof of a reply;
    // the accepted flag tells the outcomes apart.
    EXPECT_TRUE(machine::usbMachineLink().USBReplyAnswered);
    EXPECT_FALSE(machine::usbMachineLink().USBReplyAccepted);
    // The failed path has to release the busy state too.
    EXPECT_EQ(OutputBusy, 0);
}

} // namespace
