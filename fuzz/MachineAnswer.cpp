// The machine's answer to a job the DXF spool manager sent, byte by byte as
// the port hands it: the first input byte sets how many bytes each read takes.
// The reply is the second byte that is no XON or XOFF, however the reads cut
// the bytes, and nothing after a whole answer changes it.
#include <QByteArray>

#include "Sandbox.h"
#include "machine/MachineAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    if (size == 0) return 0;
    const qsizetype step = 1 + data[0] % 4;
    const QByteArray bytes = fuzzsupport::bytesOf(data + 1, size - 1);

    std::optional<char> expected;
    int counted = 0;
    for (const char c : bytes)
        if (c != machine::MachineAnswer::kXOn && c != machine::MachineAnswer::kXOff && ++counted == 2) {
            expected = c;
            break;
        }

    machine::MachineAnswer answer;
    for (qsizetype at = 0; at < bytes.size();) {
        const std::optional<char> before = answer.reply();
        // The port is asked for no more than the answer still misses; past a
        // whole answer the bytes go in one at a time.
        const qsizetype n =
            std::max<qsizetype>(1, std::min<qsizetype>({step, qsizetype(answer.missing()), bytes.size() - at}));
        answer.feed(QByteArrayView(bytes).sliced(at, n));
        at += n;
        fuzzsupport::check(!before || answer.reply() == before, "a whole answer changed");
    }
    fuzzsupport::check(answer.reply() == expected, "the reply is not the second answer byte");
    return 0;
}
