/*
 * Builds an engraving job as a byte stream in memory, saves it as a new file and tells a separate
 * program over a local socket which file to run. HandOffUsbJob sets the order: a mode 0 send opens
 * the connection, the file is saved, and a mode 1 send names it on that same connection. Answers
 * come in separately through a socket notifier, so they are read when the event loop runs and then
 * set the link's two reply flags. A socket_ of -1 means no connection, and sending and reading
 * both test for it.
 */
#include "machine/UsbJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/BinaryStream.h"
#include "core/CodePage.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"

namespace machine {

namespace {

// 256 bytes of path string, 24 zero bytes and a 4-byte sender id: 256 + 24 + 4 = 284.
constexpr int kLinkRecordSize = 284;
constexpr int kMostSameSecond = 9999;
// Frames are small; anything longer is not from the USB program.
constexpr uint32_t kLongestReply = 64 * 1024;
constexpr int kConnectWaitMs = 1000;
constexpr int kWriteWaitMs = 3000;
constexpr uint32_t kTextNotReceived = 42002;
constexpr uint32_t kTextPathUnusable = 42003;
constexpr uint32_t kTextNotSaved = 42004;

void error(const QString& text) {
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

} // namespace

void TTessorBinaryFile::put32(int32_t v) {
    // Shifting the unsigned value keeps the byte order the same on every host; -2 is stored as FE
    // FF FF FF.
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        data_ += char((u >> (8 * i)) & 0xFF);
}

void TTessorBinaryFile::put16(int16_t v) {
    const uint16_t u = uint16_t(v);
    data_ += char(u & 0xFF);
    data_ += char(u >> 8);
}

void TTessorBinaryFile::addMove(char opcode, int32_t dx, int32_t dy) {
    data_ += opcode;
    put32(dx);
    put32(dy);
}

void TTessorBinaryFile::addByte(char opcode, uint8_t value) {
    data_ += opcode;
    data_ += char(value);
}

void TTessorBinaryFile::AddParameters(int32_t feed, int32_t plungeSpeed, int32_t lift, int32_t depth,
                                      int32_t delay) {
    data_ += char(20);
    put32(feed);
    put32(plungeSpeed);
    put32(lift);
    put32(depth);
    // The product is taken unsigned, so a huge delay wraps instead of being a signed overflow; a
    // delay of 25 is stored as 250.
    put32(int32_t(uint32_t(delay) * 10u));
}

void TTessorBinaryFile::AddMessage(int16_t number) {
    data_ += char(51);
    put16(number);
}

void TTessorBinaryFile::AddToolChange(uint8_t pass, int32_t toolWidth) {
    data_ += char(53);
    data_ += char(pass);
    put32(toolWidth);
}

void TTessorBinaryFile::AddPageInfo(int16_t page, int16_t pageCount) {
    data_ += char(54);
    put16(page);
    put16(pageCount);
}

void TTessorBinaryFile::AddPassInfo(int16_t pass, int16_t passCount) {
    data_ += char(55);
    put16(pass);
    put16(passCount);
}

// The sizes are 2 bytes for the auto-Z record, 1 + 5 * 4 = 21 for the parameters and 2 for the
// flag, 25 in all.
void TTessorBinaryFile::AddHeader(bool autoZ, int32_t feed, int32_t plungeSpeed, int32_t lift, int32_t depth,
                                  int32_t delay) {
    AddAutoZ(autoZ);
    AddParameters(feed, plungeSpeed, lift, depth, delay);
    AddHeaderFlag(1);
}

QByteArray UsbLinkRecord(const QString& path, uint32_t sender) {
    core::BinaryWriter w(kLinkRecordSize);
    w.writeShortStringBytes(core::encode8Bit(path), 256);
    w.writeBytes(QByteArray(24, '\0'));
    w.writeUInt32(sender);
    return w.take();
}

QString UsbJobFolder() {
    return platform::nativePath(QStringLiteral("c:\\Temp\\"));
}

QString SaveUsbJobFile(const QByteArray& data, const QString& folder, platform::FileWriteResult* result) {
    platform::FileWriteResult written;
    // Preset as a failure on the folder, so that a folder that cannot be made, or a second with
    // every name taken, is still reported with a path.
    written.failed = platform::FileWriteResult::Step::Create;
    written.path = folder;
    if (QDir().mkpath(folder)) {
        const QString stamp = QTime::currentTime().toString(QStringLiteral("HHmmss"));
        for (int n = 1; n <= kMostSameSecond; ++n) {
            const QString path = folder + u'/' + stamp + (n == 1 ? QString() : u'_' + QString::number(n)) +
                                 QStringLiteral(".tqb");
            // Created new: an earlier job of the same second, or a file planted
            // under the name, is never written over.
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) continue;
            written = platform::writeFileDurably(path, data, platform::Naming::NewOnly);
            // A rename that fails with EEXIST means the name was taken after the check above, so
            // the next number is tried. Success or any other failure ends the search.
            if (written.failed != platform::FileWriteResult::Step::Rename || written.error != EEXIST) break;
        }
    }
    if (result) *result = written;
    return written ? written.path : QString();
}

QString UsbMachineServerName() {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    return runtime + QStringLiteral("/TUSBMachineDlg");
}

UsbMachineLink::UsbMachineLink() = default;

UsbMachineLink::~UsbMachineLink() {
    // The notifier goes before the descriptor it watches is closed.
    replies_.reset();
    if (socket_ >= 0) ::close(socket_);
}

void UsbMachineLink::disconnect() {
    // It may be the notifier whose signal runs now.
    if (replies_) {
        // Disabled at once because the descriptor is closed below, while the deletion waits for
        // the event loop. pending_ is left alone so that readReplies can still evaluate what
        // arrived before the end.
        replies_->setEnabled(false);
        replies_.release()->deleteLater();
    }
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

namespace {

bool setSendTimeout(int socket, int milliseconds) {
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
    const timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    return ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) == 0;
}

} // namespace

// A plain local stream socket: the link is the only user of a socket in the
// program, and a socket library of its own would be loaded at every start.
bool UsbMachineLink::connectToProgram() {
    const QByteArray path = QFile::encodeName(UsbMachineServerName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills sun_path is refused too, since one byte must remain for the closing zero
    // that the cleared address supplies.
    if (size_t(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) return false;
    // A blocking connect waits while the program's queue of connections is full, at most the send timeout.
    bool connected = setSendTimeout(socket_, kConnectWaitMs);
    while (connected && ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        connected = errno == EINTR;
    // Once connected, the socket gets the longer limit for writing. It applies to each send call,
    // not to a whole frame.
    if (!connected || !setSendTimeout(socket_, kWriteWaitMs)) {
        disconnect();
        return false;
    }
    replies_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    QObject::connect(replies_.get(), &QSocketNotifier::activated, [this] { readReplies(); });
    return true;
}

bool UsbMachineLink::writeAll(const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // would end the process by default. A call may take only part of the bytes, hence the
        // loop.
        const ssize_t n = ::send(socket_, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A program gone away is found again by the next find; a full queue past the timeout is a failure.
            if (errno != EAGAIN && errno != EWOULDBLOCK) disconnect();
            return false;
        }
        written += n;
    }
    return true;
}

bool UsbMachineLink::SendToUsbMachine(int mode, const QByteArray& record) {
    // Padded or cut to exactly 284 bytes, so writing the id at offsets 280 to 283 stays inside the
    // copy.
    QByteArray copy = record.leftJustified(kLinkRecordSize, '\0', true);
    USBReplyAnswered = false;
    uint32_t identifier = 0;
    if (mode == 0) {
        // Find the program anew: a program that was restarted is a new peer.
        disconnect();
        // Half a frame from the old connection would shift the frame boundaries of the new one.
        pending_.clear();
        connectToProgram();
        const uint32_t id = uint32_t(QCoreApplication::applicationPid());
        for (int i = 0; i < 4; ++i)
            copy[280 + i] = char((id >> (8 * i)) & 0xFF);
    } else {
        identifier = mode == 1 ? 10 : 20;
    }
    if (socket_ < 0) {
        // No connection counts as an answered refusal, since no reply can ever arrive for this
        // send.
        USBReplyAnswered = true;
        USBReplyAccepted = false;
        return false;
    }
    core::BinaryWriter frame(8 + kLinkRecordSize);
    // The length leaves out its own four bytes: 4 + 284 = 288, for a frame of 292 bytes.
    frame.writeUInt32(uint32_t(4 + copy.size()));
    frame.writeUInt32(identifier);
    frame.writeBytes(copy);
    // True means only that the socket took the whole frame; whether the program accepts it shows
    // later in the reply flags.
    return writeAll(frame.take());
}

void UsbMachineLink::readReplies() {
    // Replies count only from the program we connected to: they arrive on this socket alone.
    if (socket_ < 0) return;
    char buffer[4096];
    for (;;) {
        // The socket is blocking, so MSG_DONTWAIT is what lets the loop end once the queue is
        // drained.
        const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            pending_.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The program closed its end (or the socket failed): what came before still counts.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) disconnect();
        break;
    }
    // The stream keeps no frame boundaries: one read may bring several replies or part of one. A
    // bare reply has length 4 and takes 8 bytes.
    while (pending_.size() >= 4) {
        core::BinaryReader r(pending_);
        const uint32_t length = r.readUInt32();
        if (length < 4 || length > kLongestReply) {
            // Not a frame of the link: the connection is not trusted further.
            pending_.clear();
            disconnect();
            return;
        }
        // An incomplete frame stays in pending_ until the next notification brings the rest.
        if (uint32_t(pending_.size()) < 4 + length) return;
        const uint32_t identifier = r.readUInt32();
        pending_.remove(0, qsizetype(4 + length));
        USBReplyAccepted = false;
        if (identifier == 1 || identifier == 11) {
            USBReplyAnswered = true;
            USBReplyAccepted = true;
        } else if (identifier == 2 || identifier == 12) {
            USBReplyAnswered = true;
        }
    }
}

UsbMachineLink& usbMachineLink() {
    static UsbMachineLink link;
    return link;
}

bool HandOffUsbJob(const TTessorBinaryFile& job, QByteArray& linkRecord) {
    const QString folder = UsbJobFolder();
    if (linkRecord.size() != kLinkRecordSize) linkRecord = QByteArray(kLinkRecordSize, '\0');
    UsbMachineLink& link = usbMachineLink();
    // A failed find is acted on only after saving, so the job file exists even when no program is
    // running.
    const bool found = link.SendToUsbMachine(0, linkRecord);
    platform::FileWriteResult written;
    const QString path = SaveUsbJobFile(job.data(), folder, &written);
    if (path.isEmpty()) {
        error(language::withFileWriteReason(
            GetLanguageText(kTextNotSaved).arg(QDir::toNativeSeparators(folder)), written));
        return false;
    }
    // The record names the file in the 8-bit code page: the name must read the same there.
    if (core::decode8Bit(core::encode8Bit(path)) != path || core::encode8Bit(path).size() > 255) {
        error(GetLanguageText(kTextPathUnusable).arg(path));
        return false;
    }
    // Sender 0 is enough here, because only a mode 0 send fills in the process id, and it does so
    // in its own copy.
    linkRecord = UsbLinkRecord(path, 0);
    // The mode 1 send relies on the connection made by the find above; the program's reply is not
    // awaited.
    if (!found || !link.SendToUsbMachine(1, linkRecord)) {
        error(GetLanguageText(kTextNotReceived).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace machine
