#include "machine/Transport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QTime>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "platform/DurableFiles.h"
#include "platform/PromptService.h"
#include "platform/SerialLine.h"
#include "platform/NamedFiles.h"

namespace machine {

namespace {

constexpr int64_t kQueueLimit = 512; // bytes on their way before the sender waits
// A copy through a block of ours (another file system, a device): large enough that the events handled
// between blocks cost nothing beside the copy, small enough that the window still answers between
// blocks and a first copy pays few page faults for its buffer.
constexpr int64_t kCopyBlock = int64_t(1) << 18;
// The kernel's copy needs no buffer of ours: a program of some megabytes goes in one call, the
// window answering between calls all the same.
constexpr int64_t kKernelCopyBlock = int64_t(1) << 22;

void error(uint32_t id) {
    platform::prompts().message(GetLanguageText(id), GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

void errorText(const QString& text) {
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

platform::SerialLine::Settings machineLine() {
    platform::SerialLine::Settings s;
    s.baudRate = 9600;
    s.dataBits = 8;
    s.parity = 'N';
    s.stopBits = 1;
    s.ctsOutputFlow = true;
    return s;
}

// Hands one byte to the port once fewer than kQueueLimit bytes are on their way.
void sendSerialByte(platform::SerialLine& line, char byte) {
    OutputUi& ui = outputUi();
    while (OutputContinue) {
        ui.processEvents();
        const int64_t pending = line.pendingOutput();
        if (pending < 0) {
            error(19);
            OutputContinue = false;
            break;
        }
        if (pending < kQueueLimit || ui.aborted()) break;
        line.waitForWritten(10);
    }
    if (OutputContinue && !line.write(&byte, 1)) {
        error(19);
        OutputContinue = false;
    }
}

} // namespace

namespace {

struct DeliveryNote {
    int64_t bytes = 0;
    QString port, device;
    QStringList files; // the files a send to file wrote, in order
};
DeliveryNote gDelivery;

QString portName(uint8_t port) {
    return port <= 3 ? QStringLiteral("COM%1").arg(port + 1) : QStringLiteral("LPT%1").arg(port - 3);
}

// One message for a port that cannot be opened or set up: which port, why, and the way round it.
void portRefused(uint8_t port, const QString& device, const QString& reason) {
    errorText(GetLanguageText(kTextPortRefused)
                  .arg(portName(port), device.isEmpty() ? QStringLiteral("-") : device,
                       reason.isEmpty() ? GetLanguageText(kTextNoSerialPort) : reason,
                       GetLanguageText(kTextSendToFileCaption)));
}

} // namespace

void clearDeliveryNote() {
    gDelivery = DeliveryNote();
}

void noteDelivery(int64_t bytes, uint8_t port, const QString& device) {
    gDelivery = {gDelivery.bytes + bytes, portName(port), device};
}

QString deliveryNote() {
    const DeliveryNote& d = gDelivery;
    if (!d.port.isEmpty()) return GetLanguageText(kTextBytesSent).arg(d.bytes).arg(d.port, d.device);
    if (d.files.isEmpty()) return QString();
    if (d.files.size() == 1)
        return GetLanguageText(kTextBytesWritten).arg(d.bytes).arg(QDir::toNativeSeparators(d.files.first()));
    return GetLanguageText(kTextBytesWrittenToFiles)
        .arg(d.bytes)
        .arg(d.files.size())
        .arg(QDir::toNativeSeparators(d.files.first()), QDir::toNativeSeparators(d.files.last()));
}

bool SendFileToSerialPort(const QString& fileName, uint8_t port, uint8_t protocol) {
    const QByteArray data =
        platform::readNamedFile(fileName, platform::limits::kPrintFile).value_or(QByteArray());

    const platform::SerialLine::Settings settings = machineLine();
    platform::SerialLine line;
    // Ports 4 to 6 are printer ports: they behave as a port that cannot be opened.
    const QString device = port <= 3 ? platform::serialDevicePath(port) : QString();
    if (!line.open(device, settings)) {
        portRefused(port, device, line.errorString());
        OutputContinue = false;
        return false;
    }
    OutputUi& ui = outputUi();
    ui.beginProgress(GetLanguageText(152), GetLanguageText(153), data.size());
    line.setRts(true);
    if (protocol == 0 || protocol == 5) {
        // The machine sees RTS high for half a second before the data.
        Delay(500);
        if (!line.apply(settings) || !line.setRts(false)) {
            portRefused(port, device, line.errorString());
            line.close();
            ui.endProgress();
            OutputContinue = false;
            return false;
        }
    }

    bool cancelled = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (!OutputContinue) {
            // The port failed: the rest is counted, not written.
            ui.setProgress(data.size());
            break;
        }
        sendSerialByte(line, data[i]);
        ui.setProgress(i + 1);
        if (ui.aborted()) {
            sendSerialByte(line, ';');
            cancelled = true;
            break;
        }
        ui.processEvents();
    }

    // Drain: the machine has everything once the queue is empty.
    while (!ui.aborted()) {
        const int64_t pending = line.pendingOutput();
        if (pending < 0) {
            error(31);
            OutputContinue = false;
            break;
        }
        if (pending == 0) break;
        line.waitForWritten(10);
        ui.processEvents();
    }
    if (ui.aborted()) cancelled = true;

    line.apply(settings);
    line.close();
    ui.endProgress();
    // A cancel ends the whole job, not only this page.
    if (cancelled) OutputContinue = false;
    const bool sent = OutputContinue && !cancelled;
    if (sent) noteDelivery(data.size(), port, device);
    return sent;
}

namespace {

// Copies the rest of from into out: 0, or the errno of the step that failed
// (0 with the copy short of the source: the target took no more bytes). The
// kernel copies file to file without the bytes passing through here; where it
// cannot (another file system, a FIFO or device written in place), the bytes
// go through a block and the writer, which waits for a device that takes
// nothing yet with a cancel.
int copyAll(int from, platform::DurableFile& out, bool& whole) {
    OutputUi& ui = outputUi();
    whole = false;
    bool inKernel = !out.inPlace();
    QByteArray block;
    for (;;) {
        if (inKernel) {
            const ssize_t n =
                ::copy_file_range(from, nullptr, out.handle(), nullptr, size_t(kKernelCopyBlock), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                          errno == EBADF)) {
                inKernel = false;
                continue;
            }
            const int error = n < 0 ? errno : 0;
            ui.processEvents();
            if (n < 0) return error;
            if (n == 0) break;
            continue;
        }
        if (block.isEmpty()) block.resize(kCopyBlock);
        ssize_t n;
        do {
            n = ::read(from, block.data(), size_t(kCopyBlock));
        } while (n < 0 && errno == EINTR);
        const int readError = n < 0 ? errno : 0;
        ui.processEvents();
        if (n < 0) return readError;
        if (n == 0) break;
        if (!out.write(block.constData(), n)) return 0; // the writer keeps its own reason
        ui.processEvents();
    }
    whole = true;
    return 0;
}

} // namespace

bool CopyFileToTarget(const QString& source, const QString& target, bool useNetwork) {
    const QString to = useNetwork ? SpoolFilePath : target;
    if (to.isEmpty()) {
        errorText(GetLanguageText(39102));
        return false;
    }
    QFile in(source);
    const bool read = in.open(QIODevice::ReadOnly);
    // A file is whole under its name or not there: the machine never runs half a program. A
    // device (a port, a printer's device file) or a FIFO is written in place, never waited at.
    platform::DurableFile out(to);
    if (!read) {
        out.failWrite(EIO);
    } else if (out.open()) {
        bool whole = false;
        const int error = copyAll(in.handle(), out, whole);
        if (!whole) out.failWrite(error); // the writer's own reason, when it has one, stays
    }
    const platform::FileWriteResult written = out.finish();
    const bool ok = bool(written);
    if (!ok)
        errorText(read ? language::withFileWriteReason(GetLanguageText(39101).arg(to), written)
                       : GetLanguageText(39101).arg(to));
    // A send to file says where it went, as a send to a port does; the laser spool has its own window.
    if (ok && !useNetwork) {
        gDelivery.bytes += in.size();
        if (!gDelivery.files.contains(to)) gDelivery.files << to;
    }
    return ok;
}

uint16_t Delay(uint16_t milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() <= milliseconds) {
        outputUi().processEvents();
        QThread::msleep(1);
    }
    return uint16_t(timer.elapsed());
}

int32_t MillisecondOfDay() {
    return QTime::currentTime().msecsSinceStartOfDay();
}

QString PageTargetName(const QString& chosen, int32_t page) {
    if (page <= 1) return chosen;
    const qsizetype at = chosen.indexOf(QLatin1String(".plt"));
    return (at >= 0 ? chosen.left(at) : chosen) + QString::number(page - 1) + QStringLiteral(".plt");
}

} // namespace machine
