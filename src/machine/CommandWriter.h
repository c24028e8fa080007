#pragma once
// The command file: every text writer appends its commands here. Commands
// are collected in memory and reach the file in large buffered writes, so a
// program of a million points costs a few system calls, not one per point.
// The exact command "M0,0," (a zero move) is never written.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

namespace machine {

class CommandWriter {
  public:
    CommandWriter() = default;
    ~CommandWriter();
    CommandWriter(const CommandWriter&) = delete;
    CommandWriter& operator=(const CommandWriter&) = delete;

    // Creates the file anew and empty (and closes it); false when it cannot be created.
    bool create(const QString& path);
    // Opens the file for appending; false when it cannot be opened.
    bool openForAppend(const QString& path);
    // Writes what is pending and closes; false when a write failed since the open.
    bool close();
    bool isOpen() const { return file_.isOpen(); }
    // A write failed since the open; the program on disk is incomplete.
    bool failed() const { return failed_; }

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
        p = putNumber(p, dx);
        *p++ = ',';
        p = putNumber(p, dy);
        *p++ = ',';
        used_ += size_t(p - start);
    }
    // Bytes appended since the open, written or not.
    int64_t size() const { return written_ + int64_t(used_); }

    // Steps written straight into the buffer by a caller's own loop: room for
    // maxBytes (at most kBufferSize) at the returned place; endSteps takes the
    // end of what was written there. No zero-move filter on this path.
    char* beginSteps(size_t maxBytes) {
        assert(maxBytes <= kBufferSize);
        if (used_ + maxBytes > kBufferSize || !buffer_) reserve(maxBytes);
        return buffer_.get() + used_;
    }
    void endSteps(const char* end) { used_ = size_t(end - buffer_.get()); }

    // Decimal digits of 0..9999, left-aligned in four bytes, and their count.
    struct SmallNumbers {
        char digits[10000][4];
        uint8_t length[10000];
    };
    static const SmallNumbers smallNumbers_;

    // The decimal text of v at p (room for 11 bytes plus 3 spare); returns its end.
    static char* putNumber(char* p, int32_t v) {
        const uint32_t a = v < 0 ? 0u - uint32_t(v) : uint32_t(v);
        if (a < 10000) { // nearly every step: no branch on the number of digits
            *p = '-';
            p += v < 0;
            std::memcpy(p, smallNumbers_.digits[a], 4);
            return p + smallNumbers_.length[a];
        }
        return std::to_chars(p, p + 11, v).ptr;
    }

    // Large enough that a page costs few writes, small enough to bound memory.
    static constexpr size_t kBufferSize = size_t(1) << 18;
    // The longest step: a prefix, two 32-bit numbers with sign and two commas.
    static constexpr size_t kMaxStep = 1 + 2 * 11 + 2 + 3; // and spare bytes for the four-byte copies

  private:
    // Room for n more bytes, flushing first when the buffer is full.
    char* reserve(size_t n);
    void makeRoom() { reserve(kMaxStep); }
    bool flush();

    QFile file_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    int64_t written_ = 0;
    bool failed_ = false;
};

// Decimal text of v appended to out.
void appendNumber(QByteArray& out, int64_t v);

} // namespace machine
