#include "machine/CommandWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CodePage.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"

namespace machine {

namespace {
constexpr QByteArrayView kZeroMove = "M0,0,";

// Buffers kept from one output to the next, every writer's: a program
// written anew would otherwise fault in all its memory again.
struct BufferRoom {
    std::mutex mutex;
    std::vector<std::unique_ptr<char[]>> buffers;
    static constexpr size_t kMost = 64; // 16 MB
};
BufferRoom& bufferRoom() {
    static BufferRoom* room = new BufferRoom; // used by writers that may outlive statics
    return *room;
}

std::unique_ptr<char[]> roomBuffer() {
    {
        BufferRoom& room = bufferRoom();
        const std::lock_guard lock(room.mutex);
        if (!room.buffers.empty()) {
            std::unique_ptr<char[]> b = std::move(room.buffers.back());
            room.buffers.pop_back();
            return b;
        }
    }
    return std::make_unique_for_overwrite<char[]>(CommandWriter::kBufferSize);
}

// n bytes at place at of the file, into or from p; false when they could not be.
bool readAt(int fd, char* p, int64_t n, int64_t at) {
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, size_t(n), off_t(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= got;
        at += got;
    }
    return true;
}

bool writeAt(int fd, const char* p, int64_t n, int64_t at) {
    while (n > 0) {
        const ssize_t put = ::pwrite(fd, p, size_t(n), off_t(at));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        n -= put;
        at += put;
    }
    return true;
}

void giveBack(std::unique_ptr<char[]>& b, BufferRoom& room) {
    if (b && room.buffers.size() < BufferRoom::kMost) room.buffers.push_back(std::move(b));
    b.reset();
}
} // namespace

namespace {
// Built by the compiler: byte i of the text goes where a copy to memory puts byte i.
constexpr uint64_t placeByte(int i, uint8_t b) {
    return uint64_t(b) << (std::endian::native == std::endian::little ? 8 * i : 56 - 8 * i);
}

constexpr std::array<uint64_t, 2 * CommandWriter::kSmallField + 1> makeSmallFields() {
    std::array<uint64_t, 2 * CommandWriter::kSmallField + 1> table{};
    for (int32_t v = -CommandWriter::kSmallField; v <= CommandWriter::kSmallField; ++v) {
        uint8_t text[8] = {};
        int n = 0;
        if (v < 0) text[n++] = '-';
        const int32_t a = v < 0 ? -v : v;
        int digits = 1;
        for (int32_t d = a; d >= 10; d /= 10)
            ++digits;
        for (int k = digits - 1, r = a; k >= 0; --k, r /= 10)
            text[n + k] = uint8_t('0' + r % 10);
        n += digits;
        text[n++] = ',';
        uint64_t e = placeByte(7, uint8_t(n));
        for (int i = 0; i < n; ++i)
            e |= placeByte(i, text[i]);
        table[size_t(v + CommandWriter::kSmallField)] = e;
    }
    return table;
}
} // namespace

constexpr std::array<uint64_t, 2 * CommandWriter::kSmallField + 1> CommandWriter::smallFields_ =
    makeSmallFields();

namespace {
constexpr std::array<char, 200> makeDigitPairs() {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[size_t(2 * i)] = char('0' + i / 10);
        pairs[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}
} // namespace

constinit const std::array<char, 200> kDigitPairs = makeDigitPairs();

namespace {
constexpr std::array<uint32_t, 1000> makeDigitTriples() {
    std::array<uint32_t, 1000> triples{};
    for (int i = 0; i < 1000; ++i) {
        const uint32_t digits[3] = {uint32_t('0' + i / 100), uint32_t('0' + i / 10 % 10),
                                    uint32_t('0' + i % 10)};
        for (int k = 0; k < 3; ++k)
            triples[size_t(i)] |= digits[k]
                                  << (std::endian::native == std::endian::little ? 8 * k : 24 - 8 * k);
    }
    return triples;
}
} // namespace

constinit const std::array<uint32_t, 1000> kDigitTriples = makeDigitTriples();

namespace {
constexpr std::array<uint32_t, 1000> makeLeadingTriples() {
    std::array<uint32_t, 1000> lead{};
    for (int i = 0; i < 1000; ++i) {
        const int length = i < 10 ? 1 : i < 100 ? 2 : 3;
        uint32_t e = uint32_t(length) << 24;
        for (int k = 0, ten = length == 3 ? 100 : length == 2 ? 10 : 1; k < length; ++k, ten /= 10)
            e |= uint32_t('0' + i / ten % 10) << (8 * k);
        lead[size_t(i)] = e;
    }
    return lead;
}
} // namespace

constinit const std::array<uint32_t, 1000> kLeadingTriples = makeLeadingTriples();

void appendNumber(QByteArray& out, int64_t v) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr - digits);
}

CommandWriter::CommandWriter() = default;

CommandWriter::~CommandWriter() {
    if (file_.isOpen()) close();
    BufferRoom& room = bufferRoom();
    const std::lock_guard lock(room.mutex);
    giveBack(buffer_, room);
}

bool CommandWriter::openFile(const QString& path, int flags, QIODevice::OpenMode mode) {
    failed_ = false;
    error_ = 0;
    notRegular_ = false;
    opening_ = true;
    const int fd =
        ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        failWith(errno);
        return false;
    }
    struct stat st {};
    // A FIFO would take a page and then wait for good; a device (a port) is written as ever.
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) {
        notRegular_ = true;
        failWith(EINVAL);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    path_ = path;
    if (!file_.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        failWith(EIO);
        return false;
    }
    opening_ = false;
    return true;
}

QString CommandWriter::reason() const {
    if (notRegular_) return GetLanguageText(language::kTextNotRegularNotWritten);
    platform::FileWriteResult result;
    result.failed = opening_ ? platform::FileWriteResult::Step::Open : platform::FileWriteResult::Step::Write;
    result.error = error_ ? error_ : EIO;
    return language::fileWriteReason(result);
}

bool CommandWriter::create(const QString& path) {
    if (file_.isOpen()) close();
    used_ = 0;
    written_ = 0;
    opensAt_ = 0;
    if (!openFile(path, O_RDWR | O_CREAT, QIODevice::ReadWrite)) return false;
    startsOver_ = true;
    return true;
}

bool CommandWriter::openForAppend(const QString& path) {
    if (file_.isOpen()) {
        if (startsOver_ && written_ == 0 && used_ == 0 && path_ == path) return true;
        close();
    }
    used_ = 0;
    written_ = 0;
    // Read too: a page held has its inserts worked into the file in place.
    if (!openFile(path, O_RDWR | O_CREAT | O_APPEND, QIODevice::ReadWrite | QIODevice::Append)) return false;
    opensAt_ = file_.size();
    return true;
}

void CommandWriter::flush() {
    if (used_ > 0 && !failed_) {
        errno = 0;
        if (file_.write(buffer_.get(), qint64(used_)) == qint64(used_))
            written_ += int64_t(used_);
        else
            failWith(errno);
    }
    used_ = 0;
}

char* CommandWriter::reserve(size_t n) {
    if (!buffer_) buffer_ = roomBuffer();
    if (used_ + n > kBufferSize) flush();
    return buffer_.get() + used_;
}

void CommandWriter::hold() {
    holding_ = true;
    heldFrom_ = size();
}

void CommandWriter::release(const std::vector<Insert>& inserts) {
    if (!holding_) return;
    holding_ = false;
    if (inserts.empty() || failed_) return;
    flush();
    if (!failed_) insertInFile(inserts);
}

void CommandWriter::insertInFile(const std::vector<Insert>& inserts) {
    // The end of the file in pieces, in their new order: each insert's text,
    // then the bytes from its place to the next one's.
    struct Piece {
        int64_t at; // its place in the file made
        int64_t size;
        int64_t from; // bytes of the file: their place now; -1 for a text
        const char* text;
    };
    std::vector<Piece> pieces;
    pieces.reserve(2 * inserts.size());
    int64_t added = 0;
    for (size_t i = 0; i < inserts.size(); ++i) {
        const Insert& in = inserts[i];
        const int64_t to = i + 1 < inserts.size() ? inserts[i + 1].at : written_;
        pieces.push_back({in.at + added, in.text.size(), -1, in.text.constData()});
        added += in.text.size();
        pieces.push_back({in.at + added, to - in.at, in.at, nullptr});
    }
    if (added == 0) return;
    // Written in place from the end down, a buffer at a time: the bytes a
    // part of the new end is made of lie at or before it, so none is
    // overwritten before it is read. O_APPEND would put every write at the end.
    const int fd = file_.handle();
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_APPEND) < 0) {
        failed_ = true;
        return;
    }
    if (!buffer_) buffer_ = roomBuffer();
    char* const room = buffer_.get();
    const int64_t start = pieces.front().at;
    size_t last = pieces.size(); // past the highest piece left
    for (int64_t end = written_ + added; end > start && !failed_;) {
        const int64_t begin = std::max(start, end - int64_t(kBufferSize));
        while (pieces[last - 1].at >= end)
            --last;
        // The pieces of [begin, end): the file's bytes among them are one run.
        size_t low = last;
        int64_t fromLow = -1, fromHigh = -1;
        for (; low > 0 && pieces[low - 1].at + pieces[low - 1].size > begin; --low) {
            const Piece& q = pieces[low - 1];
            if (q.from < 0 || q.size == 0) continue;
            if (fromHigh < 0) fromHigh = q.from + (std::min(end, q.at + q.size) - q.at);
            fromLow = q.from + (std::max(begin, q.at) - q.at);
        }
        if (fromHigh > fromLow && !readAt(fd, room, fromHigh - fromLow, opensAt_ + fromLow)) failed_ = true;
        // Each piece to its place, the highest first: a run read moves up, past the texts below it.
        for (size_t i = last; i > low && !failed_; --i) {
            const Piece& q = pieces[i - 1];
            const int64_t a = std::max(begin, q.at), b = std::min(end, q.at + q.size);
            if (b <= a) continue;
            if (q.from < 0)
                std::memcpy(room + (a - begin), q.text + (a - q.at), size_t(b - a));
            else
                std::memmove(room + (a - begin), room + (q.from + (a - q.at) - fromLow), size_t(b - a));
        }
        if (!failed_ && !writeAt(fd, room, end - begin, opensAt_ + begin)) failed_ = true;
        end = begin;
    }
    if (::fcntl(fd, F_SETFL, flags) < 0) failed_ = true;
    written_ += added;
    // A file started over is not appended to: what follows goes on at the new end.
    if (!failed_ && startsOver_ && !file_.seek(opensAt_ + written_)) failed_ = true;
}

void CommandWriter::dropHeld() {
    if (!holding_) return;
    holding_ = false;
    if (heldFrom_ >= written_) { // nothing of it has reached the file
        used_ = size_t(heldFrom_ - written_);
        return;
    }
    used_ = 0;
    if (!failed_ && !file_.resize(opensAt_ + heldFrom_)) failed_ = true;
    written_ = heldFrom_;
    if (!failed_ && startsOver_ && !file_.seek(opensAt_ + written_)) failed_ = true;
}

bool CommandWriter::close() {
    if (!file_.isOpen()) return !failed_;
    dropHeld();
    flush();
    // The old end of a file started over; a device has none.
    errno = 0;
    if (startsOver_ && file_.size() > opensAt_ + written_ && !file_.resize(opensAt_ + written_))
        failWith(errno);
    startsOver_ = false;
    errno = 0;
    file_.close();
    if (file_.error() != QFileDevice::NoError) failWith(errno);
    return !failed_;
}

void CommandWriter::write(QByteArrayView command) {
    if (command == kZeroMove || command.isEmpty()) return;
    // A command longer than the room left goes on in the next buffer.
    const char* from = command.data();
    size_t n = size_t(command.size());
    for (;;) {
        char* const to = reserve(1);
        const size_t part = std::min(n, kBufferSize - used_);
        std::memcpy(to, from, part);
        used_ += part;
        if (part == n) return;
        from += part;
        n -= part;
    }
}

void CommandWriter::writeText(const QString& command) {
    write(core::toCp1252(command));
}

} // namespace machine
