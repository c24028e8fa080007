#pragma once
// The one byte buffer through which label-printer and cable-marker jobs
// leave the program: as one raw document to the job's printer, or to the
// marker's serial port in timed chunks. The serial port, the timer and the
// progress bar belong to the main window; the spooler reaches them through
// hooks the window installs at start.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ByteStore.h"

namespace platform {
class TSerial;
}

namespace labels {

// The port serial spooling writes to. Writes do not wait for the bytes to
// leave; sending() tells whether some are still on their way.
class SpoolPort {
  public:
    virtual ~SpoolPort() = default;
    // comPort 1..4 is "COM1".."COM4"; 0 keeps the port set before. The line
    // is 115200 baud, 8 data bits, 1 stop bit, no parity, no handshake.
    virtual bool open(int32_t comPort) = 0;
    virtual void close() = 0;
    // Bytes the port took.
    virtual int64_t write(const char* data, int64_t size) = 0;
    virtual bool sending() = 0;
    // "COM1 (/dev/ttyS0)", for messages.
    virtual QString name() const = 0;
};

// The window's serial component as the spool port.
std::unique_ptr<SpoolPort> serialSpoolPort(platform::TSerial& serial);

struct SpoolerHooks {
    std::unique_ptr<SpoolPort> port;            // SerialConnection
    std::function<void(bool on)> enableTimer;   // SpoolTimer; its tick calls SendNextChunk
    std::function<void(int value)> setProgress; // OutPutProgress
    std::function<void()> processMessages;
};

constexpr int64_t kSpoolChunkSize = 20000;
constexpr int kSpoolTimerInterval = 1000; // ms

constexpr uint32_t kTextSpoolPortNotOpened = 42800;
constexpr uint32_t kTextSpoolWriteFailed = 42801;
constexpr uint32_t kTextSpoolRunning = 42802;
constexpr uint32_t kTextSpoolCaption = 42803;

} // namespace labels

class TSpooler {
  public:
    TSpooler();
    ~TSpooler();
    TSpooler(const TSpooler&) = delete;
    TSpooler& operator=(const TSpooler&) = delete;

    void AddByte(uint8_t b) { buffer_.append(char(b)); }
    // Every byte in order, nothing after it.
    void AddString(const QByteArray& bytes) { buffer_.append(bytes.constData(), bytes.size()); }
    // Empties the buffer only: sent count, keep-open and a running spool stay.
    void Clear() { buffer_.clear(); }
    int64_t Size() const { return buffer_.size(); }
    // The buffer's bytes, without a copy; valid until the next append or Clear.
    QByteArray Bytes() const;

    // While set, serial spooling does not end when everything is sent.
    bool KeepOpen = false;
    // Called once when a serial spool has sent everything and ends.
    std::function<void()> Finished;
    int64_t SentCount() const { return sent_; }

    bool OpenPort();
    void ClosePort();
    // Opens the port and starts the timer; a port that does not open is
    // reported and nothing starts (false).
    bool StartSerialSpool();
    void StopSerialSpool();
    // One timer tick.
    void SendNextChunk();
    bool SerialSpoolRunning() const { return running_; }
    // Reports that a serial spool runs (true): producers that would empty
    // the buffer refuse then.
    bool RefuseWhileSpooling() const;

    // The whole buffer as one raw document to the printer named in the
    // current job; false (and reported) when it was not delivered. The buffer
    // keeps its contents.
    bool PrintRaw();

    // Replaces the window's components; a running spool is halted first.
    void setHooks(labels::SpoolerHooks hooks);

  private:
    void stopWithMessage(uint32_t textId);

    platform::ByteStore buffer_;
    int64_t sent_ = 0;
    bool running_ = false;
    QString documentName_; // nothing sets it: raw documents carry no name
    labels::SpoolerHooks hooks_;
};
