/*
 * Empties one byte buffer by either of two ways: whole, as a raw document to the current job's
 * printer, or in pieces to a serial port. For the serial way StartSerialSpool opens the port and
 * switches the timer on, SendNextChunk moves sent_ towards the buffer's size, and StopSerialSpool
 * undoes the start. The adapter at the top makes the window's serial component fit the SpoolPort
 * interface. A hook may be missing, so each is tested before it is called.
 */
#include "devices/Spooler.h"

#include <algorithm>
#include <utility>

#include "devices/Globals.h"
#include "devices/Marker.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "platform/RawPrinter.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"

namespace labels {

namespace {

class SerialSpoolPort : public SpoolPort {
  public:
    explicit SerialSpoolPort(platform::TSerial& serial) : serial_(serial) {}

    bool open(int32_t comPort) override {
        // A port plugged in since the last look is found; one that is not
        // there is not replaced by whatever port the component had before.
        platform::COMManager().Rescan();
        if (comPort != 0) {
            serial_.SetCOMPort(comPort);
            wanted_ = comPort;
        } else {
            wanted_ = serial_.COMPort();
        }
        // A port the component did not accept shows here, because it still reports another one.
        // Nothing of the line settings has been changed by then.
        if (serial_.COMPort() != wanted_) return false;
        serial_.Baudrate = platform::TBaudrate::br_115200;
        serial_.DataBits = platform::TDataBits::db_8;
        serial_.StopBits = platform::TStopBits::sb_1;
        serial_.SetParityBit(platform::TParityBit::none);
        serial_.HandshakeRtsCts = false;
        // The window keeps running while a chunk leaves.
        serial_.SyncWait = false;
        serial_.SetActive(true);
        return serial_.Active();
    }
    void close() override { serial_.SetActive(false); }
    int64_t write(const char* data, int64_t size) override {
        if (size <= 0) return 0;
        // The component takes a 32-bit length, so size must fit in one; the spooler's chunks of at
        // most 20000 bytes do.
        return serial_.SendData(data, int32_t(size));
    }
    bool sending() override {
        // A closed port has no queue to ask and counts as idle.
        if (!serial_.Active()) return false;
        int32_t in = 0, out = 0;
        serial_.GetQueueCounts(in, out);
        return out > 0;
    }
    QString name() const override {
        const QString com = QStringLiteral("COM%1").arg(wanted_);
        // Port numbers start at 1 and device indices at 0: COM2 asks for the path of index 1.
        // Outside 1 to 4 the bare COM name is used.
        const QString device =
            wanted_ >= 1 && wanted_ <= 4 ? platform::serialDevicePath(wanted_ - 1) : QString();
        return device.isEmpty() ? com : QStringLiteral("%1 (%2)").arg(com, device);
    }

  private:
    platform::TSerial& serial_;
    int32_t wanted_ = 0;
};

void call(const std::function<void()>& f) {
    if (f) f();
}

} // namespace

std::unique_ptr<SpoolPort> serialSpoolPort(platform::TSerial& serial) {
    return std::make_unique<SerialSpoolPort>(serial);
}

} // namespace labels

TSpooler::TSpooler() = default;

TSpooler::~TSpooler() {
    // Empty hooks halt a running spool, timer first, while the members it needs still exist.
    setHooks({});
}

QByteArray TSpooler::Bytes() const {
    return QByteArray::fromRawData(buffer_.data(), qsizetype(buffer_.size()));
}

bool TSpooler::OpenPort() {
    // Each opening starts again at the buffer's first byte, even when the opening then fails.
    sent_ = 0;
    if (!hooks_.port) return false;
    // The marker configuration's "COM1".."COM4"; any other choice keeps the port.
    const int32_t port = MarkerDevice && MarkerDevice->Data().Port <= 3 ? MarkerDevice->Data().Port + 1 : 0;
    // The configured ports count from 0: 0 asks for COM1 and 3 for COM4, while 4 or a missing
    // marker device passes 0.
    return hooks_.port->open(port);
}

void TSpooler::ClosePort() {
    if (hooks_.port) hooks_.port->close();
}

bool TSpooler::StartSerialSpool() {
    if (!OpenPort()) {
        stopWithMessage(labels::kTextSpoolPortNotOpened);
        return false;
    }
    // Set only once the port is open. No byte leaves here: the first chunk goes with the first
    // timer tick.
    running_ = true;
    if (hooks_.enableTimer) hooks_.enableTimer(true);
    return true;
}

void TSpooler::StopSerialSpool() {
    // Cleared before the messages are processed, so a tick that arrives among them returns at once
    // from SendNextChunk.
    running_ = false;
    if (hooks_.enableTimer) hooks_.enableTimer(false);
    labels::call(hooks_.processMessages);
    ClosePort();
    if (hooks_.setProgress) hooks_.setProgress(0);
}

void TSpooler::stopWithMessage(uint32_t textId) {
    const QString port = hooks_.port ? hooks_.port->name() : QString();
    // The spool is stopped before the message appears, so no tick sends or reports again while it
    // is open.
    StopSerialSpool();
    platform::prompts().message(GetLanguageText(textId).arg(port), GetLanguageText(labels::kTextSpoolCaption),
                                platform::PromptIcon::Error, platform::PromptButtons::Ok);
}

void TSpooler::SendNextChunk() {
    if (!running_ || !hooks_.port) return;
    // Chunks never overlap, and the port is not closed on bytes still leaving.
    if (hooks_.port->sending()) return;
    const int64_t size = Size();
    // With 45000 bytes the ticks send 20000, 20000 and 5000, and a later one finds n = 0 and ends
    // the spool. If Clear has left the size below sent_, n is 0 too, not negative.
    const int64_t n = sent_ < size ? std::min(labels::kSpoolChunkSize, size - sent_) : 0;
    if (n == 0 && !KeepOpen) {
        StopSerialSpool();
        // Finished is emptied before it runs, so it fires once and may itself install a successor
        // or start a new spool. Stops by error or by StopSerialSpool alone do not call it.
        if (auto finished = std::exchange(Finished, nullptr)) finished();
        return;
    }
    const int64_t taken = n > 0 ? hooks_.port->write(buffer_.data() + sent_, n) : 0;
    // A negative result counts as nothing taken. Any short write ends the spool on the next line;
    // the rest is not tried again.
    sent_ += std::clamp<int64_t>(taken, 0, n);
    if (taken < n) stopWithMessage(labels::kTextSpoolWriteFailed);
}

bool TSpooler::RefuseWhileSpooling() const {
    if (!running_) return false;
    platform::prompts().message(GetLanguageText(labels::kTextSpoolRunning),
                                GetLanguageText(labels::kTextSpoolCaption), platform::PromptIcon::Warning,
                                platform::PromptButtons::Ok);
    return true;
}

bool TSpooler::PrintRaw() {
    return platform::printRawDocument(CurrentJob ? CurrentJob->PrinterName : QString(), {Bytes()},
                                      documentName_);
}

void TSpooler::setHooks(labels::SpoolerHooks hooks) {
    // The components may be going away: no message loop, no progress bar.
    if (running_) {
        running_ = false;
        if (hooks_.enableTimer) hooks_.enableTimer(false);
        ClosePort();
    }
    // The old port object is destroyed by this assignment, so it had to be closed before.
    hooks_ = std::move(hooks);
}
