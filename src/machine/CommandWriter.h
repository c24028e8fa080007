#pragma once
// The command file: every text writer appends its commands here. Commands
// are collected in memory and reach the file in large buffered writes, so a
// program of a million points costs a few system calls, not one per point.
// The exact command "M0,0," (a zero move) is never written.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <cstdint>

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
    // A relative step: prefix ('M', 'R' or 0 for a draw), dx "," dy ",".
    void writeStep(char prefix, int32_t dx, int32_t dy);

    // Bytes appended since the open, written or not.
    int64_t size() const { return written_ + buffer_.size(); }

  private:
    void flushIfFull();
    bool flush();

    QFile file_;
    QByteArray buffer_;
    int64_t written_ = 0;
    bool failed_ = false;
};

// Decimal text of v appended to out.
void appendNumber(QByteArray& out, int64_t v);

} // namespace machine
