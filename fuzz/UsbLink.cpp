// The USB machine link's replies, from a stand-in for the outside program on
// the link's local socket: the first byte says whether the program closes its
// end after its answer, the rest is what it answers. The link takes the
// frames the answer holds whole and no more, trusts no further after a frame
// of a length no reply has, and sends on only while it trusts the peer.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "Sandbox.h"
#include "core/BinaryStream.h"
#include "machine/UsbJob.h"

namespace {

constexpr uint32_t kLongestReply = 64 * 1024;

int listener() {
    static int fd = [] {
        const QByteArray path = QFile::encodeName(machine::UsbMachineServerName());
        ::unlink(path.constData());
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(path.size()) >= sizeof address.sun_path)
            fuzzsupport::fail("the socket's path is too long");
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (s < 0 || ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(s, 4) != 0)
            fuzzsupport::fail("cannot listen as the USB machine program");
        return s;
    }();
    return fd;
}

// What the link's reply flags come to after the frames of answer, and whether it still trusts the peer.
struct Expected {
    bool answered = false, accepted = false, trusted = true;
};

Expected expect(const QByteArray& answer) {
    Expected e;
    qsizetype at = 0;
    while (answer.size() - at >= 4) {
        core::BinaryReader r(answer.constData() + at, answer.size() - at);
        const uint32_t length = r.readUInt32();
        if (length < 4 || length > kLongestReply) {
            e.trusted = false;
            break;
        }
        if (answer.size() - at < qsizetype(4 + length)) break;
        const uint32_t id = r.readUInt32();
        at += qsizetype(4 + length);
        e.accepted = false;
        if (id == 1 || id == 11) e.answered = e.accepted = true;
        if (id == 2 || id == 12) e.answered = true;
    }
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    if (size == 0) return 0;
    const bool closes = data[0] & 1;
    const QByteArray answer = fuzzsupport::bytesOf(data + 1, size - 1);
    const int server = listener();

    machine::UsbMachineLink link;
    fuzzsupport::check(link.SendToUsbMachine(0, QByteArray("job")), "the find frame was not sent");
    const int peer = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) fuzzsupport::fail("the link did not connect");
    // The length of what follows (the identifier and the 284-byte record), the identifier, the record.
    char frame[8 + 284];
    fuzzsupport::check(::recv(peer, frame, sizeof frame, MSG_WAITALL) == qsizetype(sizeof frame),
                       "the find frame is not whole");
    fuzzsupport::check(core::BinaryReader(QByteArray(frame, 8)).readUInt32() == 4 + 284,
                       "the find frame's length is wrong");

    for (qsizetype at = 0; at < answer.size();) {
        const ssize_t n = ::send(peer, answer.constData() + at, size_t(answer.size() - at), MSG_NOSIGNAL);
        if (n <= 0) break;
        at += n;
    }
    if (closes) ::shutdown(peer, SHUT_WR);
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();

    const Expected e = expect(answer);
    fuzzsupport::check(link.USBReplyAnswered == e.answered && link.USBReplyAccepted == e.accepted,
                       "the reply flags differ from the frames received");
    const bool sent = link.SendToUsbMachine(1, QByteArray("next"));
    fuzzsupport::check(sent == (e.trusted && !closes), "the link sends to a peer it does not trust");
    ::close(peer);
    // A link that stopped trusting its peer lets go of its notifier later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
