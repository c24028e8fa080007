#include "machine/CommandWriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sys/uio.h>
#include <system_error>
#include <thread>

#include "core/CodePage.h"

namespace machine {

namespace {
constexpr QByteArrayView kZeroMove = "M0,0,";

// Buffers kept from one output to the next, every writer's: a page held anew,
// or a program written anew, would otherwise fault in all its memory again.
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

// Writes the handed-over buffers one at a time, in the order given. The
// buffer in flight belongs to this thread until it sets data back to null.
struct CommandWriter::Writing {
    std::mutex mutex;
    std::condition_variable changed;
    const char* data = nullptr; // the buffer in flight; null when idle
    size_t size = 0;
    bool failed = false; // stays set: nothing is written after a failure
    bool stop = false;
    bool sleeping = false; // waits to be woken, not looking on its own
    std::thread thread;

    // While buffers come quickly, the thread looks for the next one this often
    // rather than being woken for it: waking a sleeping thread costs the one
    // that fills the buffers more than the looks cost this one. After a while
    // without one it sleeps until it is woken.
    static constexpr std::chrono::microseconds kLookEvery{100};
    static constexpr int kLooks = 20;

    void run(QFile& file) {
        std::unique_lock lock(mutex);
        for (;;) {
            for (int looks = 0; data == nullptr && !stop; ++looks) {
                if (looks < kLooks) {
                    changed.wait_for(lock, kLookEvery);
                } else {
                    sleeping = true;
                    changed.wait(lock);
                    sleeping = false;
                }
            }
            if (data == nullptr) return; // stopped with nothing in flight
            const char* const d = data;
            const qint64 n = qint64(size);
            lock.unlock();
            const bool ok = file.write(d, n) == n;
            lock.lock();
            failed = failed || !ok;
            data = nullptr;
            changed.notify_all();
        }
    }
};

CommandWriter::CommandWriter() = default;

CommandWriter::~CommandWriter() {
    if (file_.isOpen()) close();
    BufferRoom& room = bufferRoom();
    const std::lock_guard lock(room.mutex);
    giveBack(buffer_, room);
}

bool CommandWriter::create(const QString& path) {
    if (file_.isOpen()) close();
    QFile f(path);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.close();
    return ok;
}

bool CommandWriter::openForAppend(const QString& path) {
    if (file_.isOpen()) close();
    used_ = 0;
    written_ = 0;
    failed_ = false;
    file_.setFileName(path);
    return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

void CommandWriter::flush() {
    if (used_ == 0) return;
    if (!failed_ && !writing_) {
        auto writing = std::make_unique<Writing>();
        try {
            writing->thread = std::thread([w = writing.get(), this] { w->run(file_); });
            writing_ = std::move(writing);
        } catch (const std::system_error&) {
            return writeHere(); // no thread to be had
        }
    }
    if (!failed_) {
        std::unique_lock lock(writing_->mutex);
        writing_->changed.wait(lock, [this] { return writing_->data == nullptr; });
        failed_ = writing_->failed;
        if (!failed_) {
            if (inFlight_) rested_.push_back(std::move(inFlight_)); // written by now
            inFlight_ = std::move(buffer_);
            writing_->data = inFlight_.get();
            writing_->size = used_;
            written_ += int64_t(used_);
            if (writing_->sleeping) writing_->changed.notify_all();
        }
    }
    if (!buffer_) {
        // The one written longest ago: the writing thread's processor read the
        // later ones last, and filling one of those would first have to take
        // its memory back from there. The whole output measured faster so.
        if (rested_.size() + 2 >= kWritingRing) {
            buffer_ = std::move(rested_.front());
            rested_.pop_front();
        } else {
            buffer_ = roomBuffer();
        }
    }
    used_ = 0;
}

void CommandWriter::writeHere() {
    if (used_ > 0 && !failed_) {
        if (file_.write(buffer_.get(), qint64(used_)) == qint64(used_))
            written_ += int64_t(used_);
        else
            failed_ = true;
    }
    used_ = 0;
}

void CommandWriter::stopWriting() {
    if (!writing_) return;
    {
        const std::lock_guard lock(writing_->mutex);
        writing_->stop = true;
    }
    writing_->changed.notify_all();
    writing_->thread.join(); // after the write in flight
    failed_ = failed_ || writing_->failed;
    writing_.reset();
}

char* CommandWriter::reserve(size_t n) {
    if (!buffer_) buffer_ = roomBuffer();
    if (used_ + n > kBufferSize) {
        if (holding_)
            keepHeld();
        else
            flush();
    }
    return buffer_.get() + used_;
}

void CommandWriter::keepHeld() {
    std::unique_ptr<char[]> next = roomBuffer();
    held_.push_back({std::move(buffer_), used_, written_});
    written_ += int64_t(used_);
    buffer_ = std::move(next);
    used_ = 0;
}

void CommandWriter::returnHeld() {
    BufferRoom& room = bufferRoom();
    const std::lock_guard lock(room.mutex);
    for (Held& h : held_)
        giveBack(h.bytes, room);
    held_.clear();
}

void CommandWriter::returnWritten() {
    BufferRoom& room = bufferRoom();
    const std::lock_guard lock(room.mutex);
    giveBack(inFlight_, room);
    for (auto& b : rested_)
        giveBack(b, room);
    rested_.clear();
}

void CommandWriter::hold() {
    if (!buffer_) buffer_ = roomBuffer();
    holding_ = true;
    heldFrom_ = size();
}

void CommandWriter::writeOut(std::vector<iovec>& pieces) {
    // One call for many pieces: a page's progress messages are many short ones.
    size_t at = 0;
    while (at < pieces.size() && !failed_) {
        const int count = int(std::min<size_t>(pieces.size() - at, IOV_MAX));
        const ssize_t n = ::writev(file_.handle(), pieces.data() + at, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            break;
        }
        // Past the pieces written whole; a piece written in part goes on from where it stopped.
        size_t left = size_t(n);
        while (at < pieces.size() && left >= pieces[at].iov_len)
            left -= pieces[at++].iov_len;
        if (left > 0) {
            pieces[at].iov_base = static_cast<char*>(pieces[at].iov_base) + left;
            pieces[at].iov_len -= left;
        }
    }
    pieces.clear();
}

void CommandWriter::release(const std::vector<Insert>& inserts) {
    if (!holding_) return;
    holding_ = false;
    stopWriting(); // what went before the hold reaches the file first
    // The held buffers, then the one being filled, each from its place on.
    held_.push_back({std::move(buffer_), used_, written_});
    std::vector<iovec> pieces;
    const auto put = [&](const char* data, size_t n) {
        if (n > 0) pieces.push_back({const_cast<char*>(data), n});
    };
    int64_t added = 0;
    auto next = inserts.begin();
    for (const Held& h : held_) {
        const char* from = h.bytes.get();
        const char* const end = from + h.size;
        for (; next != inserts.end() && next->at < h.at + int64_t(h.size); ++next) {
            const char* const to = h.bytes.get() + (next->at - h.at);
            put(from, size_t(to - from));
            put(next->text.constData(), size_t(next->text.size()));
            added += next->text.size();
            from = to;
        }
        put(from, size_t(end - from));
    }
    for (; next != inserts.end(); ++next) { // at the very end
        put(next->text.constData(), size_t(next->text.size()));
        added += next->text.size();
    }
    if (!failed_) writeOut(pieces);
    written_ += int64_t(used_) + added;
    used_ = 0;
    buffer_ = std::move(held_.back().bytes);
    held_.pop_back();
    returnHeld();
}

void CommandWriter::dropHeld() {
    if (!holding_) return;
    holding_ = false;
    if (!held_.empty()) {
        // The first buffer held also holds what came before the hold.
        std::swap(buffer_, held_.front().bytes);
        written_ = held_.front().at;
    }
    used_ = size_t(heldFrom_ - written_);
    returnHeld();
}

bool CommandWriter::close() {
    if (!file_.isOpen()) return !failed_;
    dropHeld();
    stopWriting();
    writeHere();
    returnWritten();
    file_.close();
    if (file_.error() != QFileDevice::NoError) failed_ = true;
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
