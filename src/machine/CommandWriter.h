#pragma once
// The command file: every text writer appends its commands here. Commands
// are collected in memory and reach the file in large buffered writes, so a
// program of a million points costs a few system calls, not one per point.
// A full buffer is written where it was filled, before the next one: writing
// over the pages the kernel holds costs a fraction of making the commands,
// far less than handing the buffers to a thread of its own and waiting for
// it where the processors are busy.
// The exact command "M0,0," (a zero move) is never written.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <array>
#include <bit>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace machine {

class CommandWriter {
  public:
    CommandWriter();
    ~CommandWriter();
    CommandWriter(const CommandWriter&) = delete;
    CommandWriter& operator=(const CommandWriter&) = delete;

    // Starts the file over, empty, and leaves it open for the page: the next
    // openForAppend of the same path goes on in it. Its bytes are written over
    // in place and its old end cut at the close: a program written again into
    // the pages the kernel still holds costs a fraction of cutting them all
    // off first and filling fresh ones. False when it cannot be created.
    bool create(const QString& path);
    // Opens the file for appending; false when it cannot be opened. Opened
    // without waiting, and never a FIFO: it would take a page and then wait
    // for good.
    bool openForAppend(const QString& path);
    // Writes what is pending and closes; false when a write failed since the open.
    bool close();
    bool isOpen() const { return file_.isOpen(); }
    // A write failed since the open; the program on disk is incomplete. Known
    // at the latest at the next full buffer or at the close; nothing more is
    // written after it.
    bool failed() const { return failed_; }
    // Why the open or a write failed, in the user's words (the step and the system's reason).
    QString reason() const;
    // A route's message with that reason on a line below.
    QString withReason(const QString& message) const { return message + u'\n' + reason(); }

    // WriteMachineCommand: 8-bit text as it stands (Windows-1252 already).
    void write(QByteArrayView command);
    // The same for text of the program (converted to Windows-1252).
    void writeText(const QString& command);
    // A relative step: prefix ('M', 'R' or 0 for a draw), dx "," dy ",". Inline: one per point.
    void writeStep(char prefix, int32_t dx, int32_t dy) {
        if (prefix == 'M' && dx == 0 && dy == 0) return;
        if (used_ + kMaxStep > kBufferSize || !buffer_) makeRoom();
        char* const start = buffer_.get() + used_;
        char* p = start;
        *p = prefix;
        p += prefix != 0;
        p = putField(p, dx);
        p = putField(p, dy);
        used_ += size_t(p - start);
    }
    // Bytes appended since the open, written or not (places count from the open too).
    int64_t size() const { return written_ + int64_t(used_); }
    // The place in the program of a byte at p, inside the room beginSteps gave.
    int64_t positionOf(const char* p) const { return written_ + (p - buffer_.get()); }

    // From hold() on, the bytes appended are a page whose progress messages
    // need its object count, known only at its end. They go on to the file as
    // ever (holding them in memory would make a first output touch a fresh
    // page of memory for every 4 KB of them); release() then works each
    // insert's text into the file before the byte at its place (places from
    // the hold on, ascending), moving the bytes after it up, and dropHeld()
    // cuts the file back to where the hold began. A close while holding drops
    // them too.
    struct Insert {
        int64_t at;
        QByteArray text;
    };
    void hold();
    bool holding() const { return holding_; }
    void release(const std::vector<Insert>& inserts);
    void dropHeld();
    // The bytes held cannot be written as they are (nothing after this is).
    void fail() { failed_ = true; }

    // Steps written straight into the buffer by a caller's own loop: room for
    // maxBytes (at most kBufferSize) at the returned place; endSteps takes the
    // end of what was written there. No zero-move filter on this path.
    char* beginSteps(size_t maxBytes) {
        assert(maxBytes <= kBufferSize);
        if (used_ + maxBytes > kBufferSize || !buffer_) reserve(maxBytes);
        return buffer_.get() + used_;
    }
    void endSteps(const char* end) { used_ = size_t(end - buffer_.get()); }

    // The text "<v>," of every v in -9999..9999 in the first seven bytes of
    // eight, in memory order, and its length in the last byte.
    static constexpr int32_t kSmallField = 9999;
    static const std::array<uint64_t, 2 * kSmallField + 1> smallFields_;

    // The decimal text of v and a comma at p; returns its end. Needs room for
    // 12 bytes: a small v is copied as 8, and those past its comma are scratch.
    static char* putField(char* p, int32_t v) {
        const uint32_t k = uint32_t(v) + uint32_t(kSmallField);
        if (k <= uint32_t(2 * kSmallField)) { // nearly every step: one copy, no branch on the digits
            const uint64_t e = smallFields_[k];
            std::memcpy(p, &e, 8);
            if constexpr (std::endian::native == std::endian::little)
                return p + (e >> 56);
            else
                return p + (e & 0xFF);
        }
        p = std::to_chars(p, p + 11, v).ptr;
        *p = ',';
        return p + 1;
    }

    // Large enough that a page costs few writes.
    static constexpr size_t kBufferSize = size_t(1) << 18;
    // The longest step: a prefix, two 32-bit numbers with sign and comma, and
    // room for the eight-byte copy of the last field.
    static constexpr size_t kMaxStep = 1 + 12 + 12 + 8;

  private:
    // Room for n more bytes, writing the buffer out first when it is full.
    char* reserve(size_t n);
    void makeRoom() { reserve(kMaxStep); }
    // Writes the bytes in the buffer to the file and empties it.
    void flush();

    // The inserts worked into the file, everything appended being in it.
    void insertInFile(const std::vector<Insert>& inserts);
    // Opens path as the command file with flags; false with why kept.
    bool openFile(const QString& path, int flags, QIODevice::OpenMode mode);
    void failWith(int error) {
        failed_ = true;
        if (!error_) error_ = error ? error : EIO;
    }

    QFile file_;
    QString path_; // the file's name: one opened from a descriptor may not keep it
    bool holding_ = false;
    int64_t heldFrom_ = 0;           // the place of the first byte held
    int64_t opensAt_ = 0;            // the file's size at the open: places count from there
    bool startsOver_ = false;        // made by create: bytes past the end written are old
    std::unique_ptr<char[]> buffer_; // being filled
    size_t used_ = 0;
    int64_t written_ = 0; // handed to the file
    bool failed_ = false;
    int error_ = 0;           // errno of the first failure
    bool opening_ = false;    // it failed at the open
    bool notRegular_ = false; // something other than a regular file lies under the name
};

// Decimal text of v appended to out.
void appendNumber(QByteArray& out, int64_t v);

// "00" to "99", two bytes a pair.
extern const std::array<char, 200> kDigitPairs;

// The decimal text of v < 10000 at p, without leading zeros; returns its end.
inline char* putBelow10000(char* p, uint32_t v) {
    if (v < 100) {
        if (v < 10) {
            *p = char('0' + v);
            return p + 1;
        }
        std::memcpy(p, kDigitPairs.data() + 2 * v, 2);
        return p + 2;
    }
    const uint32_t high = v / 100, low = v - high * 100;
    if (high < 10) {
        *p = char('0' + high);
        std::memcpy(p + 1, kDigitPairs.data() + 2 * low, 2);
        return p + 3;
    }
    std::memcpy(p, kDigitPairs.data() + 2 * high, 2);
    std::memcpy(p + 2, kDigitPairs.data() + 2 * low, 2);
    return p + 4;
}

// The decimal text of v at p (room for 10 bytes); returns its end. Inline:
// the industry languages write two or three numbers a point, mostly of four
// or five digits, here in groups of four from the pair table.
inline char* putUnsigned(char* p, uint32_t v) {
    if (v < 10000) return putBelow10000(p, v);
    uint32_t rest = v;
    if (v >= 100000000) {
        p = putBelow10000(p, v / 100000000);
        rest = v % 100000000;
        const uint32_t high = rest / 10000;
        std::memcpy(p, kDigitPairs.data() + 2 * (high / 100), 2);
        std::memcpy(p + 2, kDigitPairs.data() + 2 * (high % 100), 2);
        p += 4;
    } else {
        p = putBelow10000(p, v / 10000);
    }
    const uint32_t low = rest % 10000;
    std::memcpy(p, kDigitPairs.data() + 2 * (low / 100), 2);
    std::memcpy(p + 2, kDigitPairs.data() + 2 * (low % 100), 2);
    return p + 4;
}

// "000" to "999", each in the first three bytes of four, in memory order.
extern const std::array<uint32_t, 1000> kDigitTriples;

// "0" to "999" without leading zeros in the first bytes of four, in memory
// order, and the text's length in the last byte (little-endian machines).
extern const std::array<uint32_t, 1000> kLeadingTriples;

// The decimal text of v < 1,000,000 at p (room for 8 bytes); returns its end.
// Two table reads: the leading part and its length from one, the last three
// digits from the other. The coordinates of a plotter program change their
// length from point to point, so no branch on the number of digits but one
// on a value below 1000, which real plates rarely hold.
inline char* putBelowMillion(char* p, uint32_t v) {
    if constexpr (std::endian::native != std::endian::little) return putUnsigned(p, v);
    const uint32_t high = v / 1000, low = v - high * 1000;
    const uint32_t lead = kLeadingTriples[high != 0 ? high : low];
    std::memcpy(p, &lead, 4);
    if (high == 0) [[unlikely]]
        return p + (lead >> 24);
    p += lead >> 24;
    std::memcpy(p, &kDigitTriples[low], 4);
    return p + 3;
}

// The same for a signed value (room for 11 bytes).
inline char* putSigned(char* p, int32_t v) {
    *p = '-';
    p += v < 0;
    return putUnsigned(p, v < 0 ? 0u - uint32_t(v) : uint32_t(v));
}

} // namespace machine
