#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include "MachineFixture.h"
#include "SocatPair.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/Transport.h"
#include "platform/SerialLine.h"

namespace {

class TransportTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        auto ui = std::make_unique<machinetest::RecordingUi>();
        ui_ = ui.get();
        previousUi_ = machine::setOutputUi(std::move(ui));
    }
    void TearDown() override {
        machine::setOutputUi(std::move(previousUi_));
        platform::resetSerialDevicePaths();
        MachineTest::TearDown();
    }
    QString program(const QByteArray& bytes) {
        QFile f(folder_ + QStringLiteral("/program.pro"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    }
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
    platform::setSerialDevicePath(2, pair.portPath()); // COM3
    pair.startReading();
    const QByteArray bytes = sample(3000);
    QElapsedTimer timer;
    timer.start();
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
    ui_->cancelAt = 1000;
    EXPECT_FALSE(machine::SendFileToSerialPort(program(bytes), 0, 1));
    EXPECT_EQ(pair.waitFor(1001), bytes.left(1000) + ';');
    pair.waitFor(1002, 200);
    EXPECT_EQ(pair.waitFor(0).size(), 1001) << "nothing after the end character";
    EXPECT_FALSE(OutputContinue);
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

TEST_F(TransportTest, FailedCopyIsReported) {
    const QString source = program(sample(5000));
    struct Case {
        QString from, to;
        bool network;
        uint32_t message;
    } cases[] = {
        {source, QStringLiteral("/dev/full"), false, 39101},                  // disk full
        {source, folder_ + QStringLiteral("/missing/out.plt"), false, 39101}, // no such folder
        {folder_ + QStringLiteral("/none.pro"), folder_ + QStringLiteral("/x.plt"), false, 39101},
        {source, folder_ + QStringLiteral("/x.plt"), true, 39102}, // no spool file in this run
    };
    for (const Case& c : cases) {
        prompts_->clear();
        SpoolFilePath.clear();
        EXPECT_FALSE(machine::CopyFileToTarget(c.from, c.to, c.network)) << c.to.toStdString();
        ASSERT_EQ(prompts_->messageCount(), 1);
        EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(c.message).arg(c.to)) << c.to.toStdString();
    }
}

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
    const uint16_t elapsed = machine::Delay(30);
    EXPECT_GT(elapsed, 30);
    EXPECT_GE(timer.elapsed(), 30);
    EXPECT_LT(elapsed, 1000);
    const int32_t ms = machine::MillisecondOfDay();
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 86400000);
}

} // namespace
