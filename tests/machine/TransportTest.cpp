/*
 * Checks how a finished program file reaches its destination: a serial line, a file, a device or
 * the network spool file. A recording progress display and recorded prompts take the place of the
 * user's, so a send is judged by its result, by the bytes that arrived, by the messages shown and
 * by the delivery note. OutputContinue, SpoolFilePath, the delivery note, the device paths and the
 * file hooks outlive a single send, so tests set or clear them around the calls that depend on
 * them. The last two tests cover the names of later pages and the clock functions.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

#include "MachineFixture.h"
#include "SocatPair.h"
#include "language/FileWriteTexts.h"
#include "language/SystemErrorText.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/Transport.h"
#include "platform/DurableFiles.h"
#include "platform/SerialLine.h"
#include "support/HangGuard.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

namespace {

// Installs a recording progress display for the duration of a test and puts the earlier one back
// afterwards.
class TransportTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        auto ui = std::make_unique<machinetest::RecordingUi>();
        // Ownership moves to the machine code in the next step, so the plain pointer is taken
        // first. It is valid only until TearDown installs the earlier display again.
        ui_ = ui.get();
        previousUi_ = machine::setOutputUi(std::move(ui));
    }
    void TearDown() override {
        machine::setOutputUi(std::move(previousUi_));
        platform::resetSerialDevicePaths();
        MachineTest::TearDown();
    }
    // The same file name is used on each call, so a later program replaces an earlier one. The
    // file is closed when the function returns, which puts the bytes on disk before the caller
    // sends them.
    QString program(const QByteArray& bytes) {
        QFile f(folder_ + QStringLiteral("/program.pro"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }
    // The counting records make lost, repeated or swapped blocks visible. The text is cut to the
    // exact size, possibly inside a record: sample(10) gives "M0,0,M1,-1".
    static QByteArray sample(int size) {
        QByteArray bytes;
        for (int i = 0; bytes.size() < size; ++i)
            bytes += "M" + QByteArray::number(i) + "," + QByteArray::number(-i) + ",";
        return bytes.left(size);
    }
    QStringList messages() {
        QStringList out;
        for (const auto& a : prompts_->asked())
            out << a.text;
        return out;
    }

    machinetest::RecordingUi* ui_ = nullptr;
    std::unique_ptr<machine::OutputUi> previousUi_;
};

TEST_F(TransportTest, SerialSendDeliversEveryByte) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    // Index 2 is COM3, and the send below counts its ports from 0 in the same way.
    platform::setSerialDevicePath(2, pair.portPath()); // COM3
    // The peer has to be read while the send runs, because the send blocks this thread until it is
    // done.
    pair.startReading();
    const QByteArray bytes = sample(3000);
    QElapsedTimer timer;
    timer.start();
    // The note is kept between sends, so an old one is cleared before the new one is compared.
    machine::clearDeliveryNote();
    EXPECT_TRUE(machine::SendFileToSerialPort(program(bytes), 2, 0));
    EXPECT_GE(timer.elapsed(), 500) << "RTS is held for half a second before the data";
    EXPECT_EQ(machine::deliveryNote(),
              GetLanguageText(machine::kTextBytesSent).arg(3000).arg(QStringLiteral("COM3"), pair.portPath()));
    EXPECT_EQ(pair.waitFor(bytes.size()), bytes);
    EXPECT_TRUE(OutputContinue);
    EXPECT_EQ(prompts_->messageCount(), 0) << messages().join('|').toStdString();
    EXPECT_EQ(ui_->caption, GetLanguageText(152));
    EXPECT_EQ(ui_->action, GetLanguageText(153));
    // The display counts in bytes: its maximum is the file size, and a complete send ends exactly
    // there.
    EXPECT_EQ(ui_->maximum, bytes.size());
    EXPECT_EQ(ui_->position, bytes.size());
    EXPECT_EQ(ui_->ended, 1);
}

TEST_F(TransportTest, CancelSendsTheEndCharacterAndStopsTheJob) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    platform::setSerialDevicePath(0, pair.portPath());
    pair.startReading();
    const QByteArray bytes = sample(3000);
    // The display asks to cancel at byte 1000, so 1000 bytes of the program and one closing
    // semicolon are expected, 1001 in total.
    ui_->cancelAt = 1000;
    EXPECT_FALSE(machine::SendFileToSerialPort(program(bytes), 0, 1));
    EXPECT_EQ(pair.waitFor(1001), bytes.left(1000) + ';');
    // Waits 200 ms for a byte that must not come; waitFor(0) then returns at once with whatever
    // has arrived.
    pair.waitFor(1002, 200);
    EXPECT_EQ(pair.waitFor(0).size(), 1001) << "nothing after the end character";
    EXPECT_FALSE(OutputContinue);
    // The progress display is also ended after a cancel, and only once.
    EXPECT_EQ(ui_->ended, 1);
}

TEST_F(TransportTest, PortThatCannotBeOpenedStopsTheJob) {
    platform::setSerialDevicePath(1, folder_ + QStringLiteral("/no-such-device"));
    struct Case {
        uint8_t port;
    } cases[] = {{1}, {5}}; // COM2 missing, LPT2 is no serial port
    for (const Case& c : cases) {
        prompts_->clear();
        machine::clearDeliveryNote();
        // The failed send of the previous case left this false, so it is set again to show that
        // this case clears it too.
        OutputContinue = true;
        EXPECT_FALSE(machine::SendFileToSerialPort(program("P200,50,1500,0,1500,"), c.port, 0));
        EXPECT_FALSE(OutputContinue);
        // One message that names the port and the way round it, not one box per step that failed.
        ASSERT_EQ(messages().size(), 1);
        const QString m = messages().first();
        EXPECT_TRUE(m.contains(c.port == 1 ? QStringLiteral("COM2") : QStringLiteral("LPT2"))) << m.toStdString();
        EXPECT_TRUE(m.contains(GetLanguageText(machine::kTextSendToFileCaption))) << m.toStdString();
        EXPECT_EQ(ui_->begun, 0) << "no progress for a send that never began";
        EXPECT_TRUE(machine::deliveryNote().isEmpty());
    }
}

TEST_F(TransportTest, CopyToFile) {
    const QByteArray bytes = sample(4'500'000); // more than one block of the copy
    const QString target = folder_ + QStringLiteral("/out.plt");
    EXPECT_TRUE(machine::CopyFileToTarget(program(bytes), target, false));
    EXPECT_EQ(machinetest::readFile(target), bytes);
    EXPECT_EQ(prompts_->messageCount(), 0);
    // Sent again with a shorter program: nothing of the longer one stays.
    EXPECT_TRUE(machine::CopyFileToTarget(program("XY"), target, false));
    EXPECT_EQ(machinetest::readFile(target), QByteArray("XY"));
    EXPECT_TRUE(machine::CopyFileToTarget(program(bytes), target, false));
    EXPECT_EQ(machinetest::readFile(target), bytes);

    // The network target is the laser spool file of this run.
    SpoolFilePath = folder_ + QStringLiteral("/spool.plt");
    EXPECT_TRUE(machine::CopyFileToTarget(program("AB"), target, true));
    EXPECT_EQ(machinetest::readFile(SpoolFilePath), QByteArray("AB"));
    EXPECT_EQ(machinetest::readFile(target), bytes);
}

// Builds the result a failed write would give. Expected messages go through the same wording
// function as the real ones, so the tests fix the step and the error number and not the phrasing.
platform::FileWriteResult failedAt(platform::FileWriteResult::Step step, int error) {
    platform::FileWriteResult r;
    r.failed = step;
    r.error = error;
    return r;
}

TEST_F(TransportTest, FailedCopyIsReported) {
    using Step = platform::FileWriteResult::Step;
    const QString source = program(sample(5000));
    const QString fifo = folder_ + QStringLiteral("/fifo.plt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    // Opening a FIFO for writing normally waits until somebody reads it. The guard is there for a
    // send that would wait like that; the expected ENXIO is what an open without waiting reports.
    const testsupport::HangGuard guard("a Send to a FIFO nobody reads");
    struct Case {
        QString from, to;
        bool network;
        uint32_t message;
        QString reason; // the file's step and the system's words, on a line below
    } cases[] = {
        // A device written in place: disk full.
        {source, QStringLiteral("/dev/full"), false, 39101,
         language::fileWriteReason(failedAt(Step::Write, ENOSPC))},
        // A FIFO nobody reads: said at once, never waited at.
        {source, fifo, false, 39101, language::fileWriteReason(failedAt(Step::Open, ENXIO))},
        {source, folder_ + QStringLiteral("/missing/out.plt"), false, 39101,
         language::fileWriteReason(failedAt(Step::Create, ENOENT))},
        {folder_ + QStringLiteral("/none.pro"), folder_ + QStringLiteral("/x.plt"), false, 39101, {}},
        {source, folder_ + QStringLiteral("/x.plt"), true, 39102, {}}, // no spool file in this run
    };
    for (const Case& c : cases) {
        prompts_->clear();
        // The spool path is cleared for the network case, which must find none and then report
        // 39102 in place of 39101.
        SpoolFilePath.clear();
        EXPECT_FALSE(machine::CopyFileToTarget(c.from, c.to, c.network)) << c.to.toStdString();
        ASSERT_EQ(prompts_->messageCount(), 1);
        EXPECT_EQ(prompts_->lastMessage(),
                  GetLanguageText(c.message).arg(c.to) + (c.reason.isEmpty() ? QString() : u'\n' + c.reason))
            << c.to.toStdString();
        // Neither the missing source nor the missing spool file may leave an empty target behind.
        EXPECT_FALSE(QFileInfo::exists(folder_ + QStringLiteral("/x.plt")));
    }
}

// Send to file: the machine program stands whole under the chosen name or the
// name keeps what it held; a full disk or a hidden file removed by a clean-up
// tool fails with the reason below the message.
TEST_F(TransportTest, SendToFileIsWholeOrLeavesTheNameAsItWas) {
    // The program is three times the limit of 100,000 bytes used below, so the full disk strikes
    // in the middle of writing.
    const QByteArray bytes = sample(300'000);
    const QString source = program(bytes);
    const QString target = folder_ + QStringLiteral("/job.plt");
    enum Fault { FullDisk, HiddenRemoved };
    for (const Fault fault : {FullDisk, HiddenRemoved}) {
        for (const bool old : {false, true}) {
            SCOPED_TRACE(std::string(fault == FullDisk ? "full disk" : "hidden file removed") +
                         (old ? ", old file" : ""));
            // Each round starts from a known state, with either no file under the name or the old
            // program.
            QFile::remove(target);
            if (old) testsupport::writeTestFile(folder_, QStringLiteral("job.plt"), "old program");
            prompts_->clear();
            machine::clearDeliveryNote();
            bool sent = true;
            {
                // The hook runs when the hidden file is written but does not yet have its final
                // name. Removing the file there leaves nothing to rename.
                platform::setBeforeNamingHook([fault](const QString& hidden) {
                    if (fault == HiddenRemoved) QFile::remove(hidden);
                });
                // The optional puts the limit on the full-disk rounds only, and the block ends it
                // before the checks below read and list files.
                std::optional<testsupport::FileSizeLimit> full;
                if (fault == FullDisk) full.emplace(100'000);
                sent = machine::CopyFileToTarget(source, target, false);
                // The hook would otherwise stay in force for later sends.
                platform::setBeforeNamingHook({});
            }
            EXPECT_FALSE(sent);
            ASSERT_EQ(prompts_->messageCount(), 1);
            const QString said = prompts_->lastMessage();
            // The message names the chosen target, never the hidden file, and the reason follows
            // on a new line.
            EXPECT_TRUE(said.startsWith(GetLanguageText(39101).arg(target) + u'\n')) << said.toStdString();
            EXPECT_TRUE(said.contains(fault == FullDisk
                                          ? testsupport::FileSizeLimit::reasonAt(100'000)
                                          : GetLanguageText(language::kTextRemovedWhileWritten)))
                << said.toStdString();
            // A failed send must not touch the name: the old program is still whole, or there is
            // still no file.
            if (old)
                EXPECT_EQ(machinetest::readFile(target), QByteArray("old program"));
            else
                EXPECT_FALSE(QFileInfo::exists(target));
            // Hidden working files match .*.part. QDir::Hidden is needed, since names with a
            // leading dot are otherwise left out of the list and the check would prove nothing.
            EXPECT_EQ(QDir(folder_).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden),
                      QStringList());
            EXPECT_TRUE(machine::deliveryNote().isEmpty());
        }
    }
}

// A program file the user made read-only keeps its program, as an editor
// refuses it; run as a user who is not root, since root writes through modes.
TEST_F(TransportTest, SendToFileKeepsAProgramTheUserProtected) {
    QTemporaryDir dir; // where the other user reaches
    const QString source =
        testsupport::writeTestFile(dir.path(), QStringLiteral("program.pro"), sample(5000));
    const QString target = testsupport::writeTestFile(dir.path(), QStringLiteral("kept.plt"), "old program");
    // Only the file is read-only. Renaming another file over it needs write permission on the
    // folder alone, so the protection holds only because the send tries to open the target and
    // stops at EACCES.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    const QString expected =
        GetLanguageText(39101).arg(target) + u'\n' +
        language::fileWriteReason(failedAt(platform::FileWriteResult::Step::Open, EACCES));
    // The result and the message are packed into one byte array, and the comparison is made out
    // here after the run as the other user.
    const std::optional<QByteArray> said = testsupport::runAsOtherUser({dir.path(), source, target}, [&] {
        prompts_->clear();
        const bool sent = machine::CopyFileToTarget(source, target, false);
        return QByteArray(sent ? "sent" : "refused") + '\n' + prompts_->lastMessage().toUtf8();
    });
    // An empty result means the send never ran, which must not pass for a refusal.
    ASSERT_TRUE(said.has_value()) << "the Send did not run as another user";
    EXPECT_EQ(QString::fromUtf8(*said), QStringLiteral("refused\n") + expected);
    EXPECT_EQ(machinetest::readFile(target), QByteArray("old program"));
}

// A device is written in place and stays a device; a folder whose sync fails
// after the rename leaves the program sent, with a warning.
TEST_F(TransportTest, SendToADeviceOrAnUnsyncedFolderArrives) {
    const QByteArray bytes = sample(5000);
    machine::clearDeliveryNote();
    EXPECT_TRUE(machine::CopyFileToTarget(program(bytes), QStringLiteral("/dev/null"), false));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    // Writing a hidden file and renaming it over the name would leave a plain file here, so the
    // type is checked after the send.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(prompts_->messageCount(), 0);

    const QString target = testsupport::writeTestFile(folder_, QStringLiteral("job.plt"), "old program");
    // Describes the expected outcome, a written target whose folder sync gave EIO, to obtain the
    // warning text for the comparison.
    platform::FileWriteResult unsynced;
    unsynced.path = target;
    unsynced.unsynced = EIO;
    const QString warning = language::fileWriteWarning(unsynced);
    // This hook runs after the rename, and its EIO stands for a failed folder sync. The new
    // program already has its name by then, so the send counts as done.
    platform::setAfterNamingHook([](const QString&) { return EIO; });
    const bool sent = machine::CopyFileToTarget(program(bytes), target, false);
    platform::setAfterNamingHook({});
    EXPECT_TRUE(sent);
    EXPECT_EQ(machinetest::readFile(target), bytes);
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->asked().back().text, warning);
    EXPECT_EQ(prompts_->asked().back().icon, platform::PromptIcon::Warning);
    // A warning does not suppress the delivery note, unlike the failures above, which leave it
    // empty.
    EXPECT_TRUE(machine::deliveryNote().contains(QDir::toNativeSeparators(target)));
}

// The first page keeps the chosen name untouched. Page n puts n - 1 before ".plt", so page 3 of
// job.plt becomes job2.plt. Whatever follows ".plt" is dropped, as a.plt.bak shows, and a name
// without it gets the number and ".plt" added at its end.
TEST(PageTargetName, LaterPagesCountBeforePlt) {
    struct Case {
        const char* chosen;
        int page;
        const char* name;
    } cases[] = {
        {"/out/job.plt", 1, "/out/job.plt"},  {"/out/job.plt", 2, "/out/job1.plt"},
        {"/out/job.plt", 3, "/out/job2.plt"}, {"/out/job.nc", 2, "/out/job.nc1.plt"},
        {"/out/job.nc", 1, "/out/job.nc"},    {"/out/a.plt.bak", 2, "/out/a1.plt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(machine::PageTargetName(QString::fromUtf8(c.chosen), c.page), QString::fromUtf8(c.name));
}

TEST(Delay, WaitsOnAMonotonicClock) {
    QElapsedTimer timer;
    timer.start();
    // Delay returns the milliseconds that really passed, and it ends only when they exceed the 30
    // asked for, hence the strict comparison.
    const uint16_t elapsed = machine::Delay(30);
    EXPECT_GT(elapsed, 30);
    EXPECT_GE(timer.elapsed(), 30);
    EXPECT_LT(elapsed, 1000);
    // The value starts again at midnight: a day has 24 x 3600 x 1000 = 86,400,000 ms, so the
    // largest value is one less.
    const int32_t ms = machine::MillisecondOfDay();
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 86400000);
}

} // namespace
