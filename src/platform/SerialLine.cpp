/*
 * Drives one tty through a QSerialPort and keeps a process-wide table of four device paths behind
 * the COM names. open() builds a new port object and passes the settings to apply(); reading,
 * writing and line control fail at once while no port is open. Outgoing bytes pass through two
 * queues, the port object's and then the driver's: write() fills the first, waitForWritten() helps
 * it drain, and pendingOutput() counts both. RTS and the driver's count bypass Qt through ioctl on
 * the port's handle.
 */
#include "platform/SerialLine.h"

#include <QSerialPort>
#include <QThread>
#include <array>

#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>

namespace platform {

namespace {

// Hands out a reference to one static array, so a changed path affects later lookups but not a
// line that is already open.
std::array<QString, 4>& devicePaths() {
    static std::array<QString, 4> paths = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"),
                                           QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS3")};
    return paths;
}

} // namespace

QString serialDevicePath(int index) {
    return index >= 0 && index < 4 ? devicePaths()[size_t(index)] : QString();
}

QString serialDevicePath(const QString& portName) {
    const QString name = portName.trimmed();
    // With the default paths " com2 " is trimmed, gives digit 2 and so index 1, /dev/ttyS1. "COM5"
    // and "COM10" fail the tests and come back as they stand.
    if (name.size() == 4 && name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        const int n = name.at(3).digitValue();
        if (n >= 1 && n <= 4) return serialDevicePath(n - 1);
    }
    return name;
}

void setSerialDevicePath(int index, const QString& path) {
    if (index >= 0 && index < 4) devicePaths()[size_t(index)] = path;
}

void resetSerialDevicePaths() {
    for (int i = 0; i < 4; ++i)
        devicePaths()[size_t(i)] = QStringLiteral("/dev/ttyS%1").arg(i);
}

SerialLine::SerialLine() = default;

SerialLine::~SerialLine() {
    close();
}

bool SerialLine::open(const QString& devicePath, const Settings& settings) {
    close();
    if (devicePath.isEmpty()) return false;
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(devicePath);
    // A refused open keeps the port object, so errorString() can still give the reason.
    if (!port_->open(QIODevice::ReadWrite)) return false;
    return apply(settings);
}

bool SerialLine::isOpen() const {
    return port_ && port_->isOpen();
}

bool SerialLine::apply(const Settings& s) {
    if (!isOpen()) return false;
    const auto parity = s.parity == 'E'   ? QSerialPort::EvenParity
                        : s.parity == 'O' ? QSerialPort::OddParity
                                          : QSerialPort::NoParity;
    bool ok = port_->setBaudRate(s.baudRate);
    // The setter stands before "&& ok" so that it still runs after an earlier one failed.
    ok = port_->setDataBits(QSerialPort::DataBits(s.dataBits)) && ok;
    ok = port_->setParity(parity) && ok;
    ok = port_->setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) && ok;
    ok = port_->setFlowControl(s.ctsOutputFlow ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl) &&
         ok;
    return ok;
}

bool SerialLine::setRts(bool high) {
    if (!isOpen()) return false;
    // Qt refuses RTS under hardware flow control, so the modem line is set directly.
    int bits = TIOCM_RTS;
    if (::ioctl(int(port_->handle()), high ? TIOCMBIS : TIOCMBIC, &bits) == 0) return true;
    // A pseudo-terminal has no modem lines.
    return errno == ENOTTY || errno == EINVAL;
}

int64_t SerialLine::pendingOutput() const {
    if (!isOpen()) return -1;
    int queued = 0;
    if (::ioctl(int(port_->handle()), TIOCOUTQ, &queued) != 0) return -1;
    // With 100 bytes still in Qt's buffer and 40 in the driver's queue the result is 140.
    return port_->bytesToWrite() + queued;
}

bool SerialLine::write(const char* data, int64_t size) {
    if (!isOpen()) return false;
    if (port_->write(data, size) != size) return false;
    port_->flush();
    return port_->error() == QSerialPort::NoError || port_->error() == QSerialPort::TimeoutError;
}

int64_t SerialLine::read(char* data, int64_t size, int ms) {
    if (!isOpen()) return -1;
    // Waits only when nothing is buffered; bytes already received are returned without delay.
    if (port_->bytesAvailable() == 0) port_->waitForReadyRead(ms);
    const auto e = port_->error();
    // A time-out just means no data came: it is cleared and the read below yields 0, not -1.
    if (e == QSerialPort::TimeoutError)
        port_->clearError();
    else if (e != QSerialPort::NoError)
        return -1;
    return port_->read(data, size);
}

bool SerialLine::waitForWritten(int ms) {
    if (!isOpen()) return false;
    if (port_->bytesToWrite() > 0)
        port_->waitForBytesWritten(ms);
    else
        QThread::msleep(ulong(qMin(ms, 2))); // the driver's own queue drains by itself
    const auto e = port_->error();
    if (e == QSerialPort::TimeoutError) port_->clearError();
    return e == QSerialPort::NoError || e == QSerialPort::TimeoutError;
}

void SerialLine::close() {
    if (port_) {
        if (port_->isOpen()) port_->close();
        port_.reset();
    }
}

QString SerialLine::errorString() const {
    return port_ ? port_->errorString() : QString();
}

} // namespace platform
