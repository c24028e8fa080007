// The machine's answers to its queries, apart from the port: the first byte
// picks the query, the rest is what the machine sends. An answer fills only
// the fields its query asks for, and a complete answer written out again in
// the machine's form reads the same.
#include <QByteArray>
#include <QList>

#include "Sandbox.h"
#include "machine/MachineQuery.h"

namespace {

machine::MachineQueryReply marked() {
    machine::MachineQueryReply r;
    r.X = r.Y = r.Width = r.Height = r.Value = 12345;
    r.StatusFlag1 = r.StatusFlag2 = r.LaserPointerOn = r.StatusFlag3 = r.StatusFlag4 = true;
    return r;
}

bool sameReply(const machine::MachineQueryReply& a, const machine::MachineQueryReply& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height && a.Value == b.Value &&
           a.StatusFlag1 == b.StatusFlag1 && a.StatusFlag2 == b.StatusFlag2 &&
           a.LaserPointerOn == b.LaserPointerOn && a.StatusFlag3 == b.StatusFlag3 &&
           a.StatusFlag4 == b.StatusFlag4;
}

// The answer to a query as the machine would send it for those fields.
QByteArray answerFor(char code, const machine::MachineQueryReply& r) {
    QList<int32_t> v;
    if (code == '@')
        v = {r.X, r.Y, r.Value, r.StatusFlag1, r.StatusFlag2, r.StatusFlag3, r.LaserPointerOn, r.StatusFlag4};
    else if (code == 'P')
        v = {r.X, r.Y};
    else if (code == 'S')
        v = {r.X, r.Y, r.Width, r.Height};
    QByteArray text = "OK:";
    for (const int32_t n : v)
        text += QByteArray::number(n) + ';';
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    if (size == 0) return 0;
    const char codes[] = {'@', 'L', 'P', 'S'};
    const char code = codes[data[0] % 4];
    const QByteArray answer = fuzzsupport::bytesOf(data + 1, size - 1);

    machine::MachineReplyParser parser(code);
    int stage = parser.stage();
    for (const char byte : answer) {
        parser.feed(byte);
        fuzzsupport::check(parser.stage() == stage || parser.stage() == stage + 1, "a stage is skipped");
        stage = parser.stage();
    }
    machine::MachineQueryReply reply = marked();
    parser.apply(reply);
    if (!parser.complete()) {
        fuzzsupport::check(sameReply(reply, marked()), "an incomplete answer changes the reply");
        return 0;
    }
    machine::MachineQueryReply untouched = marked();
    if (code == 'L') fuzzsupport::check(sameReply(reply, untouched), "the L answer changes the reply");
    if (code == 'P')
        fuzzsupport::check(reply.Width == untouched.Width && reply.Height == untouched.Height &&
                               reply.Value == untouched.Value,
                           "the P answer changes more than the position");
    if (code == 'S') fuzzsupport::check(reply.Value == untouched.Value, "the S answer changes the value");

    machine::MachineReplyParser again(code);
    for (const char byte : answerFor(code, reply))
        again.feed(byte);
    machine::MachineQueryReply reread = marked();
    again.apply(reread);
    fuzzsupport::check(again.complete() && sameReply(reread, reply), "an answer written out reads otherwise");
    return 0;
}
