/*
 * Asks the machine one question over the serial line and turns the answer into numbers.
 * QueryMachine opens the line and signals with RTS, then the query is sent and each byte that
 * comes back goes to a parser. The parser hands its values over only when the answer is whole, so
 * a reply is not left half filled. Events are processed during the waits, with the windows
 * disabled until the line is closed.
 */
#include "machine/MachineQuery.h"

#include <QByteArray>
#include <QElapsedTimer>

#include "language/LanguageText.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/Transport.h"
#include "platform/PromptService.h"
#include "platform/SerialLine.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace machine {

namespace {

constexpr int64_t kQueueLimit = 512;
// Shared by the wait after sending and by each stage of the answer.
int answerTimeoutMs = 3000;

void error(uint32_t id) {
    platform::prompts().message(GetLanguageText(id), GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

platform::SerialLine::Settings queryLine() {
    platform::SerialLine::Settings s;
    s.baudRate = 9600;
    s.dataBits = 8;
    s.parity = 'N';
    s.stopBits = 1;
    s.ctsOutputFlow = true;
    return s;
}

// One talk with the machine over an open line; false when it stops answering.
class Conversation {
  public:
    explicit Conversation(platform::SerialLine& line) : line_(line) {}

    void send(const QByteArray& text) {
        OutputUi& ui = outputUi();
        for (const char byte : text) {
            for (;;) {
                ui.processEvents();
                const int64_t pending = line_.pendingOutput();
                if (pending < 0) {
                    error(19);
                    OutputContinue = false;
                    break;
                }
                // With 512 or more bytes still waiting, the loop lets events run and asks again,
                // so a machine that holds the line back does not freeze the program.
                if (pending < kQueueLimit) break;
                line_.waitForWritten(10);
            }
            line_.write(&byte, 1);
        }
        line_.waitForWritten(answerTimeoutMs);
    }

    // The answer into the parser until it is complete; false when the machine
    // stops answering: every stage of the answer has its own time.
    bool answer(MachineReplyParser& parser) {
        QElapsedTimer timer;
        timer.start();
        int stage = parser.stage();
        while (!parser.complete()) {
            if (timer.elapsed() >= answerTimeoutMs) return false;
            char byte = 0;
            const int64_t n = line_.read(&byte, 1, 20);
            if (n < 0) return false;
            if (n == 0) {
                outputUi().processEvents();
                continue;
            }
            parser.feed(byte);
            // Only a new stage restarts the clock. Bytes that do not bring the parser on leave it
            // running, so endless noise still ends in a timeout.
            if (parser.stage() != stage) {
                stage = parser.stage();
                timer.restart();
            }
        }
        return true;
    }

  private:
    platform::SerialLine& line_;
};

// For 'L' the reply is also input: its LaserPointerOn chooses between switching on and off. The
// other codes only write to it.
bool talk(char code, MachineQueryReply& reply, platform::SerialLine& line) {
    Conversation c(line);
    QByteArray query;
    switch (code) {
    case '@':
        query = "$@;";
        break;
    case 'L':
        query = reply.LaserPointerOn ? "$L1;" : "$L0;";
        break;
    case 'P':
        query = "$P;";
        break;
    case 'S':
        query = "$S;";
        break;
    }
    c.send(query);
    // The clock of the answer starts after this second, so at the default of 3000 ms a silent
    // machine is given up about four seconds after the query has gone out.
    Delay(1000);
    MachineReplyParser parser(code);
    if (!c.answer(parser)) return false;
    parser.apply(reply);
    return true;
}

} // namespace

// Sets how many values make the answer whole; the numbers must match the indices that apply reads
// for the same code.
MachineReplyParser::MachineReplyParser(char code) : code_(code) {
    switch (code) {
    case '@':
        wanted_ = 8;
        break;
    case 'P':
        wanted_ = 2;
        break;
    case 'S':
        wanted_ = 4;
        break;
    default:
        break;
    }
}

// Drops everything up to the first colon, then takes a number at each semicolon. For 'P' the bytes
// ":120; 45;" give 120 and 45. Text that is not a number counts as 0, so the values after it keep
// their places.
void MachineReplyParser::feed(char byte) {
    if (complete()) return;
    if (!colonSeen_) {
        colonSeen_ = byte == ':';
        return;
    }
    if (byte != ';') {
        text_.append(byte);
        return;
    }
    bool ok = false;
    const int32_t value = text_.trimmed().toInt(&ok);
    values_[count_++] = ok ? value : 0;
    text_.clear();
}

// Fields that the code's answer does not carry keep their values: 'P' changes X and Y alone, and
// 'L' changes nothing.
void MachineReplyParser::apply(MachineQueryReply& reply) const {
    if (!complete()) return;
    const int32_t* v = values_;
    switch (code_) {
    case '@':
        reply.X = v[0];
        reply.Y = v[1];
        reply.Value = v[2];
        reply.StatusFlag1 = v[3] != 0;
        reply.StatusFlag2 = v[4] != 0;
        reply.StatusFlag3 = v[5] != 0;
        reply.LaserPointerOn = v[6] != 0;
        reply.StatusFlag4 = v[7] != 0;
        break;
    case 'P':
        reply.X = v[0];
        reply.Y = v[1];
        break;
    case 'S':
        reply.X = v[0];
        reply.Y = v[1];
        reply.Width = v[2];
        reply.Height = v[3];
        break;
    default:
        break;
    }
}

int machineAnswerTimeout() {
    return answerTimeoutMs;
}

void setMachineAnswerTimeout(int milliseconds) {
    answerTimeoutMs = milliseconds;
}

bool QueryMachine(char code, MachineQueryReply& reply) {
    // An unknown code is turned down without a message, before the windows are disabled or the
    // port is opened.
    if (code != '@' && code != 'L' && code != 'P' && code != 'S') return false;
    OutputUi& ui = outputUi();
    ui.setWindowsEnabled(false);
    const platform::SerialLine::Settings settings = queryLine();
    platform::SerialLine line;
    const uint8_t port = ProgramOptions ? ProgramOptions->Port : 0;
    // A printer port (4 to 6) has no serial line to ask.
    bool ok = line.open(port <= 3 ? platform::serialDevicePath(port) : QString(), settings);
    if (ok) {
        // Every query begins with RTS held for half a second.
        line.setRts(true);
        Delay(500);
        // RTS is let go only once the settings have been applied again; if either step fails, no
        // query is sent.
        ok = line.apply(settings) && line.setRts(false);
    }
    if (!ok) {
        // Text 30 stands for a line that could not be opened or set up, 41800 for a machine that
        // did not answer in full.
        error(30);
    } else if (!talk(code, reply, line)) {
        error(41800);
        ok = false;
    }
    line.close();
    ui.setWindowsEnabled(true);
    return ok;
}

bool ReadLaserPointerPosition(int32_t& x, int32_t& y) {
    MachineQueryReply reply;
    // On failure x and y stay as the caller left them; QueryMachine has already shown the message.
    if (!QueryMachine('P', reply)) return false;
    x = reply.X;
    y = reply.Y;
    return true;
}

} // namespace machine
