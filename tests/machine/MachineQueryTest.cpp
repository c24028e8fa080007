/*
 * Checks the query exchange with the machine over a real pair of linked serial devices, and the
 * parser for its answers on its own. A background thread plays the machine at one end, while the
 * code under test opens the other end through the path registered for port 1. The fixture swaps in
 * a recording user interface and a short answer time-out, so tests can count messages and window
 * state changes. Tests needing the device pair are skipped where socat is absent; the missing-port
 * and parser tests run without it.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "MachineFixture.h"
#include "SocatPair.h"
#include "machine/MachineQuery.h"
#include "platform/SerialLine.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

// The machine: reads one query up to its ";" and answers it.
class Machine {
  public:
    // The answer is captured by value because the thread outlives the constructor's parameter. The
    // thread starts in the constructor body, when fd_ is set and query_ is already built, although
    // query_ is declared after thread_.
    Machine(const QString& device, QByteArray answer) {
        fd_ = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        thread_ = std::thread([this, answer] {
            char c = 0;
            // Only polls that bring nothing count towards the 8000 ms, so a query that never comes
            // cannot hang the join for good.
            for (int waited = 0; waited < 8000;) {
                pollfd p{fd_, POLLIN, 0};
                if (::poll(&p, 1, 10) <= 0) {
                    waited += 10;
                    continue;
                }
                if (::read(fd_, &c, 1) != 1) continue;
                query_.append(c);
                if (c == ';') break;
            }
            // An empty answer plays a machine that hears the query and stays silent.
            if (!answer.isEmpty()) (void)!::write(fd_, answer.constData(), size_t(answer.size()));
        });
    }
    ~Machine() {
        // Join before closing, since the thread still polls and reads fd_ until it ends.
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    // Waits for the thread to end, which makes reading query_ free of a data race without a lock.
    // A second call finds nothing to join and returns the same bytes.
    QByteArray query() {
        if (thread_.joinable()) thread_.join();
        return query_;
    }

  private:
    int fd_ = -1;
    std::thread thread_;
    QByteArray query_;
};

class MachineQueryTest : public machinetest::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        machinetest::createTestOptions(folder_);
        auto ui = std::make_unique<EnablingUi>();
        // The raw pointer is taken before ownership moves to setOutputUi; the tests read the
        // recorded states through it.
        ui_ = ui.get();
        previousUi_ = machine::setOutputUi(std::move(ui));
        // Must match the index given to setSerialDevicePath in the tests, and needs the options
        // created above.
        ProgramOptions->Port = 1; // COM2
        machine::setMachineAnswerTimeout(400);
    }
    void TearDown() override {
        machine::setMachineAnswerTimeout(3000);
        machine::setOutputUi(std::move(previousUi_));
        platform::resetSerialDevicePaths();
        settings::destroyProgramOptions();
        MachineTest::TearDown();
    }
    struct EnablingUi : machinetest::RecordingUi {
        QList<bool> enabled;
        void setWindowsEnabled(bool e) override { enabled << e; }
    };
    EnablingUi* ui_ = nullptr;
    std::unique_ptr<machine::OutputUi> previousUi_;
};

TEST_F(MachineQueryTest, QueriesAndAnswers) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    struct Case {
        char code;
        bool laser;
        QByteArray sent, answer;
        machine::MachineQueryReply expected;
    };
    // Text before the ":" is skipped, and in the second answer "ab" is read as 0, which gives 12
    // and 0.
    machine::MachineQueryReply p{120, -35};
    machine::MachineQueryReply p2{12, 0};
    machine::MachineQueryReply s{10, 20, 300, 400};
    // Width and Height stay 0 here: the third number, 9, goes to Value, and the numbers after it
    // become flags.
    machine::MachineQueryReply at{7, 8, 0, 0, 9, true, false, true, false, true};
    machine::MachineQueryReply l{};
    // For 'L' the wanted state goes in through the reply: true sends "$L1;", and a bare ":" is
    // already a complete answer.
    l.LaserPointerOn = true;
    const QList<Case> cases = {
        {'P', false, "$P;", "xyz:120;-35;", p},
        {'P', false, "$P;", "0:12;ab;", p2},
        {'S', false, "$S;", ":10;20;300;400;", s},
        {'@', false, "$@;", ":7;8;9;1;0;0;1;5;", at},
        {'L', true, "$L1;", ":", l},
    };
    for (const Case& c : cases) {
        machinetest::SocatPair pair;
        ASSERT_TRUE(pair.started());
        platform::setSerialDevicePath(1, pair.portPath());
        // The far end has the same path with "b" as its last character. Being declared after the
        // pair, the machine closes its end before the pair is destroyed.
        Machine machine(pair.portPath().chopped(1) + "b", c.answer);
        machine::MachineQueryReply reply;
        reply.LaserPointerOn = c.laser;
        EXPECT_TRUE(machine::QueryMachine(c.code, reply)) << c.code;
        EXPECT_EQ(machine.query(), c.sent);
        EXPECT_EQ(reply.X, c.expected.X) << c.answer.toStdString();
        EXPECT_EQ(reply.Y, c.expected.Y) << c.answer.toStdString();
        EXPECT_EQ(reply.Width, c.expected.Width);
        EXPECT_EQ(reply.Height, c.expected.Height);
        EXPECT_EQ(reply.Value, c.expected.Value);
        EXPECT_EQ(reply.StatusFlag1, c.expected.StatusFlag1);
        EXPECT_EQ(reply.StatusFlag3, c.expected.StatusFlag3);
        EXPECT_EQ(reply.StatusFlag4, c.expected.StatusFlag4);
        EXPECT_EQ(reply.LaserPointerOn, c.expected.LaserPointerOn);
    }
    EXPECT_EQ(prompts_->messageCount(), 0);
    // Two changes for each of the five queries: windows disabled at the start, enabled again at
    // the end.
    EXPECT_EQ(ui_->enabled.size(), 10);
    EXPECT_FALSE(ui_->enabled.first());
    EXPECT_TRUE(ui_->enabled.last());
}

TEST_F(MachineQueryTest, PositionShortcut) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    platform::setSerialDevicePath(1, pair.portPath());
    Machine machine(pair.portPath().chopped(1) + "b", ":5;6;");
    int32_t x = 0, y = 0;
    EXPECT_TRUE(machine::ReadLaserPointerPosition(x, y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

TEST_F(MachineQueryTest, SilentMachineTimesOutWithAMessage) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    // One answer is missing altogether, the other stops after the first of two numbers; both must
    // fail in the same way.
    for (const QByteArray answer : {QByteArray(), QByteArray(":12;")}) {
        machinetest::SocatPair pair;
        ASSERT_TRUE(pair.started());
        platform::setSerialDevicePath(1, pair.portPath());
        Machine machine(pair.portPath().chopped(1) + "b", answer);
        machine::MachineQueryReply reply;
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(machine::QueryMachine('P', reply)) << answer.toStdString();
        // Far above the 400 ms time-out, to allow for slow test machines, yet below the 8000 ms
        // the machine thread would wait.
        EXPECT_LT(t.elapsed(), 5000);
    }
    ASSERT_EQ(prompts_->messageCount(), 2);
    EXPECT_EQ(prompts_->asked().back().text, GetLanguageText(41800));
    EXPECT_TRUE(ui_->enabled.last()) << "the program stays usable";
}

// An unknown code fails without a message, while a port that cannot be used gives one message for
// each query.
TEST_F(MachineQueryTest, UnknownCodeAndMissingPort) {
    machine::MachineQueryReply reply;
    EXPECT_FALSE(machine::QueryMachine('Q', reply));
    EXPECT_EQ(prompts_->messageCount(), 0);
    platform::setSerialDevicePath(1, folder_ + "/missing");
    EXPECT_FALSE(machine::QueryMachine('P', reply));
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->asked().front().text, GetLanguageText(30));
    ProgramOptions->Port = 4; // LPT1
    EXPECT_FALSE(machine::QueryMachine('P', reply));
    EXPECT_EQ(prompts_->messageCount(), 2);
}

// The answer read apart from the port: the waiting starts again at the ":" and
// after each number; an answer cut short changes nothing; what follows the
// last number is not read.
TEST(MachineReplyParser, StagesAndIncompleteAnswers) {
    // 'S' expects four numbers. The stage is 0 until the ":", then 1, and goes up by one at each
    // ";", so the digits of "333" leave it at 3.
    machine::MachineReplyParser parser('S');
    QList<int> stages;
    for (const char byte : QByteArray("ok:1;22;333")) {
        parser.feed(byte);
        stages << parser.stage();
    }
    EXPECT_EQ(stages, (QList<int>{0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 3}));
    machine::MachineQueryReply reply{-1, -1, -1, -1};
    parser.apply(reply);
    EXPECT_FALSE(parser.complete());
    EXPECT_EQ(reply.X, -1) << "an answer cut short changes nothing";
    // The first ";" ends the pending 333 and "4;" completes the answer at stage 5. The trailing
    // "5;" must change neither the stage nor Value.
    for (const char byte : QByteArray(";4;5;"))
        parser.feed(byte);
    EXPECT_TRUE(parser.complete());
    EXPECT_EQ(parser.stage(), 5);
    parser.apply(reply);
    EXPECT_EQ(QList<int32_t>({reply.X, reply.Y, reply.Width, reply.Height}), (QList<int32_t>{1, 22, 333, 4}));
    EXPECT_EQ(reply.Value, 0);
}

} // namespace
