#include "machine/CommandWriter.h"

#include <charconv>

#include "core/CodePage.h"

namespace machine {

namespace {
// Large enough that a page costs few writes, small enough to bound memory.
constexpr qsizetype kFlushSize = 1 << 20;
constexpr QByteArrayView kZeroMove = "M0,0,";
} // namespace

void appendNumber(QByteArray& out, int64_t v) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    out.append(digits, r.ptr - digits);
}

CommandWriter::~CommandWriter() {
    if (file_.isOpen()) close();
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
    buffer_.clear();
    written_ = 0;
    failed_ = false;
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    buffer_.reserve(kFlushSize + 4096);
    return true;
}

bool CommandWriter::flush() {
    if (buffer_.isEmpty()) return !failed_;
    if (!failed_) {
        const qint64 n = file_.write(buffer_);
        if (n != buffer_.size())
            failed_ = true;
        else
            written_ += n;
    }
    buffer_.clear();
    return !failed_;
}

void CommandWriter::flushIfFull() {
    if (buffer_.size() >= kFlushSize) flush();
}

bool CommandWriter::close() {
    if (!file_.isOpen()) return !failed_;
    flush();
    file_.close();
    if (file_.error() != QFileDevice::NoError) failed_ = true;
    return !failed_;
}

void CommandWriter::write(QByteArrayView command) {
    if (command == kZeroMove) return;
    buffer_.append(command);
    flushIfFull();
}

void CommandWriter::writeText(const QString& command) {
    write(core::toCp1252(command));
}

void CommandWriter::writeStep(char prefix, int32_t dx, int32_t dy) {
    if (prefix == 'M' && dx == 0 && dy == 0) return;
    if (prefix) buffer_.append(prefix);
    appendNumber(buffer_, dx);
    buffer_.append(',');
    appendNumber(buffer_, dy);
    buffer_.append(',');
    flushIfFull();
}

} // namespace machine
