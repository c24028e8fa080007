/*
 * Drives serial ports through QSerialPort and keeps a shared list of the ports that exist.
 * COMManager holds that list with the TSerial that has each port open; Open and Close register and
 * release the owner, and Rescan tells an owner whose device has gone. Line parameters are plain
 * settings that Open hands to the driver, so changing them does not reconfigure an open port.
 * Received bytes stay in Qt's buffer until ReadData takes them, while dispatchReceived only looks
 * at them to raise events. Waiting calls can run event handlers that close the port, which is why
 * port_ is tested again after them. The settings can also be written to and read from a
 * fixed-width text with a check number.
 */
#include "platform/Serial.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>
#include <array>

#include <sys/ioctl.h>

#include "platform/SerialLine.h"

namespace platform {

namespace {

// Indexed by the number of a TBaudrate value. That index is also what the settings text stores, so
// reordering the table would change the meaning of saved settings.
constexpr std::array<int32_t, 21> kBaudrates = {50,    110,    150,    300,    600,    1200,   2400,
                                                4800,  9600,   14400,  19200,  28800,  38400,  56000,
                                                57600, 115200, 128000, 230400, 256000, 460800, 921600};

const QString kMagic = QStringLiteral("RRS0");
// 4 characters of magic, 84 of fields and 3 of check number; the check covers the first 88.
constexpr int kSettingsLength = 91;

// Ports count from 1 here and from 0 in serialDevicePath, so port 1 asks for device 0. Any number
// outside 1 to 4 gives an empty path, which deviceExists and Open treat as no port.
QString deviceOf(int32_t port) {
    return port >= 1 && port <= 4 ? serialDevicePath(port - 1) : QString();
}

bool deviceExists(int32_t port) {
    const QString path = deviceOf(port);
    return !path.isEmpty() && QFileInfo::exists(path);
}

// A number padded with "0" to its width and cut to its first digits when longer.
QString field(int64_t value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'), true);
}

// The default source of modem line states, translating Qt's pin flags into the bits that
// pollModemLines compares. Open creates it only when setModemLines has installed no other.
class PortModemLines : public SerialModemLines {
  public:
    uint32_t read(QSerialPort& port) override {
        const auto pins = port.pinoutSignals();
        uint32_t lines = 0;
        if (pins & QSerialPort::ClearToSendSignal) lines |= Cts;
        if (pins & QSerialPort::DataSetReadySignal) lines |= Dsr;
        if (pins & QSerialPort::RingIndicatorSignal) lines |= Ring;
        if (pins & QSerialPort::DataCarrierDetectSignal) lines |= Dcd;
        return lines;
    }
};

} // namespace

int32_t BaudrateBitsPerSecond(TBaudrate rate) {
    // An index outside the table falls back to entry 8, which is 9600. A negative value becomes a
    // huge size_t and ends there too.
    return kBaudrates[size_t(rate) < kBaudrates.size() ? size_t(rate) : 8];
}

// --- TCOMManager -------------------------------------------------------------

TCOMManager::TCOMManager() {
    ScanPorts(4);
}

// Looks only at numbers above the highest one examined so far, so repeated calls add no port
// twice: after ScanPorts(4), ScanPorts(6) tests 5 and 6.
void TCOMManager::ScanPorts(int32_t highest) {
    highest = qMin(highest, 99);
    for (int32_t n = highest_ + 1; n <= highest; ++n)
        if (deviceExists(n)) ports_.append({QStringLiteral("COM%1").arg(n), n, nullptr});
    highest_ = qMax(highest_, highest);
}

// Builds the list anew and carries the owners over by port number. highest_ must return to 0
// first, or ScanPorts would skip the numbers already examined. Comparing sizes alone would miss a
// swap: if COM1 goes while COM2 appears, both lists hold one entry, and the lost COM1 is what sets
// changed.
bool TCOMManager::Rescan() {
    const QList<Entry> old = ports_;
    const int32_t highest = highest_;
    ports_.clear();
    highest_ = 0;
    ScanPorts(highest);
    bool changed = old.size() != ports_.size();
    for (const Entry& e : old) {
        bool kept = false;
        for (Entry& n : ports_)
            if (n.port == e.port) {
                n.owner = e.owner;
                kept = true;
            }
        if (!kept) {
            // The owner is told after the new list is complete, and the loop runs over the old
            // copy, so its handler can already ask for the remaining ports.
            if (e.owner) e.owner->PortRemoved();
            changed = true;
        }
    }
    return changed;
}

bool TCOMManager::HasPort(int32_t port) const {
    for (const Entry& e : ports_)
        if (e.port == port) return true;
    return false;
}

QStringList TCOMManager::PortNames() const {
    QStringList names;
    for (const Entry& e : ports_)
        names << e.name;
    return names;
}

int32_t TCOMManager::FirstPort() const {
    return ports_.isEmpty() ? 0 : ports_.first().port;
}

TSerial* TCOMManager::Owner(int32_t port) const {
    for (const Entry& e : ports_)
        if (e.port == port) return e.owner;
    return nullptr;
}

void TCOMManager::SetOwner(int32_t port, TSerial* owner) {
    for (Entry& e : ports_)
        if (e.port == port) e.owner = owner;
}

// Created on first use, which also performs the first port scan.
TCOMManager& COMManager() {
    static TCOMManager manager;
    return manager;
}

// --- TSerial -----------------------------------------------------------------

TSerial::TSerial(QObject* parent) : QObject(parent), comPort_(COMManager().FirstPort()) {}

TSerial::~TSerial() {
    // Closing also clears the owner entry in COMManager, which would otherwise keep a pointer to a
    // destroyed object.
    Close();
}

// A failed Open leaves active_ false, so callers learn the outcome by reading the state back.
// Setting the current state again does nothing.
void TSerial::SetActive(bool value) {
    if (value && !active_)
        active_ = Open();
    else if (!value && active_)
        Close();
}

void TSerial::SetCOMPort(int32_t value) {
    // 0 means no port and makes Open fail. A number that is not in the list is ignored and the
    // former port stays selected.
    if (value == 0 || COMManager().HasPort(value)) comPort_ = value;
}

void TSerial::SetParityBit(TParityBit value) {
    parity_ = value;
}

void TSerial::SetBufSizeTrm(int32_t value) {
    bufSizeTrm_ = qMax(value, 16);
}

// The limits follow the buffer down so that xOnLimit_ < xOffLimit_ <= bufSizeRec_ stays true. With
// limits 1500 and 2000, a new size of 1024 gives 1023 and 1024.
void TSerial::SetBufSizeRec(int32_t value) {
    bufSizeRec_ = qMax(value, 16);
    if (xOffLimit_ > bufSizeRec_) xOffLimit_ = bufSizeRec_;
    if (xOnLimit_ >= xOffLimit_) xOnLimit_ = xOffLimit_ - 1;
}

void TSerial::SetXOffLimit(int32_t value) {
    // A value at or below the lower limit is moved just above it, not refused: with xOnLimit_ at
    // 500, asking for 300 gives 501.
    if (value <= xOnLimit_) value = xOnLimit_ + 1;
    xOffLimit_ = qMin(value, bufSizeRec_);
}

void TSerial::SetXOnLimit(int32_t value) {
    if (value >= xOffLimit_) value = xOffLimit_ - 1;
    xOnLimit_ = qMax(value, 0);
}

void TSerial::SetRecTimeOut(int32_t value) {
    recTimeOut_ = qMax(value, 0);
}

void TSerial::SetTrmTimeOut(int32_t value) {
    trmTimeOut_ = qMax(value, 0);
}

// 0 switches OnData off, since dispatchReceived requires a size above 0.
void TSerial::SetDataSize(int32_t value) {
    dataSize_ = qMin(qMax(value, 0), bufSizeRec_);
}

bool TSerial::needsModemPolling() const {
    return OnCts || OnDsr || OnRing || OnDcd;
}

// Configures the port completely or discards it: each setting is tried only while the earlier ones
// succeeded, and a failure closes and releases the port. It does not set active_ itself; SetActive
// stores the returned value there.
bool TSerial::Open() {
    if (active_ || comPort_ <= 0) return false;
    const QString device = deviceOf(comPort_);
    if (device.isEmpty()) return false;
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(device);
    if (!port_->open(QIODevice::ReadWrite)) {
        port_.reset();
        return false;
    }
    port_->setReadBufferSize(0); // the driver's queue limits what waits for us
    const auto parity = parity_ == TParityBit::odd     ? QSerialPort::OddParity
                        : parity_ == TParityBit::even  ? QSerialPort::EvenParity
                        : parity_ == TParityBit::mark  ? QSerialPort::MarkParity
                        : parity_ == TParityBit::space ? QSerialPort::SpaceParity
                                                       : QSerialPort::NoParity;
    const auto stop = StopBits == TStopBits::sb_2    ? QSerialPort::TwoStop
                      : StopBits == TStopBits::sb_15 ? QSerialPort::OneAndHalfStop
                                                     : QSerialPort::OneStop;
    // Qt knows no 4-bit bytes; they become 5 bits.
    const int bits = qMax(int(DataBits) + 4, 5);
    // When both handshakes are switched on, RTS/CTS wins.
    const auto flow = HandshakeRtsCts    ? QSerialPort::HardwareControl
                      : HandshakeXOnXOff ? QSerialPort::SoftwareControl
                                         : QSerialPort::NoFlowControl;
    bool ok = port_->setBaudRate(BaudrateBitsPerSecond(Baudrate));
    ok = ok && port_->setDataBits(QSerialPort::DataBits(bits));
    ok = ok && port_->setParity(parity);
    // One and a half stop bits exist only on some drivers.
    if (ok && !port_->setStopBits(stop)) ok = stop == QSerialPort::OneAndHalfStop;
    ok = ok && port_->setFlowControl(flow);
    if (!ok) {
        port_->close();
        port_.reset();
        return false;
    }
    // Pseudo-terminals have no modem lines; their refusal is not an error.
    if (!HandshakeRtsCts) port_->setRequestToSend(RTSActive);
    // A line used for handshaking is not forced to a fixed level here.
    if (!HandshakeDtrDsr) port_->setDataTerminalReady(DTRActive);
    // Clears any error left by the two calls above. The error signal is connected only afterwards,
    // so such a refusal does not reach OnError.
    port_->clearError();

    scanned_ = 0;
    connect(port_.get(), &QSerialPort::readyRead, this, &TSerial::dispatchReceived);
    // Reports that Qt's own write buffer has run empty; the driver may still hold bytes, which
    // GetQueueCounts includes.
    connect(port_.get(), &QSerialPort::bytesWritten, this, [this] {
        if (EnableEvents && OnTxEmpty && port_ && port_->bytesToWrite() == 0) OnTxEmpty(*this);
    });
    // Time-outs are the normal end of the waiting calls and are not passed on. The rescan is
    // postponed to the event loop because it can lead to PortRemoved, which destroys the very port
    // that is emitting this signal.
    connect(port_.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError) return;
        if (EnableEvents && OnError) OnError(*this);
        // A device that vanished shows as a resource error on its open port.
        if (e == QSerialPort::ResourceError) QTimer::singleShot(0, this, [] { COMManager().Rescan(); });
    });
    // Decided once per opening: a modem handler assigned to a port opened without one is not
    // served until it is reopened. The state read here is the baseline, so the first poll reports
    // only real changes. Pulses shorter than the 20 ms interval can go unseen.
    if (needsModemPolling()) {
        if (!modemLines_) modemLines_ = std::make_unique<PortModemLines>();
        modemState_ = modemLines_->read(*port_);
        modemTimer_ = new QTimer(this);
        connect(modemTimer_, &QTimer::timeout, this, &TSerial::pollModemLines);
        modemTimer_->start(20);
    }
    COMManager().SetOwner(comPort_, this);
    return true;
}

void TSerial::Close() {
    if (!active_) return;
    delete modemTimer_;
    modemTimer_ = nullptr;
    if (port_) {
        // Cut the connections first, so that closing raises no event on this object.
        port_->disconnect(this);
        port_->close();
        port_.reset();
    }
    active_ = false;
    COMManager().SetOwner(comPort_, nullptr);
}

// Called by Rescan for a lost port. Unlike Close it leaves the manager alone, since the new list
// has no entry for this port. The handler runs last and therefore finds the object already
// inactive.
void TSerial::PortRemoved() {
    delete modemTimer_;
    modemTimer_ = nullptr;
    if (port_) {
        port_->disconnect(this);
        port_->close();
        port_.reset();
    }
    active_ = false;
    if (OnCOMRemoved) OnCOMRemoved(*this);
}

// Takes ownership. Install the source before opening, because Open reads the baseline from it.
void TSerial::setModemLines(std::unique_ptr<SerialModemLines> lines) {
    modemLines_ = std::move(lines);
}

void TSerial::pollModemLines() {
    if (!port_ || !modemLines_) return;
    const uint32_t now = modemLines_->read(*port_);
    // The exclusive or leaves just the lines that differ: from Cts to Cts and Dcd, only the Dcd
    // bit remains and only OnDcd runs. The new state is stored even with events off, so changes
    // from that time are not reported later.
    const uint32_t changed = now ^ modemState_;
    modemState_ = now;
    if (!changed || !EnableEvents) return;
    if ((changed & SerialModemLines::Cts) && OnCts) OnCts(*this);
    if ((changed & SerialModemLines::Dsr) && OnDsr) OnDsr(*this);
    // A ring is reported when the indicator goes off, as the drivers do.
    if ((changed & SerialModemLines::Ring) && !(now & SerialModemLines::Ring) && OnRing) OnRing(*this);
    if ((changed & SerialModemLines::Dcd) && OnDcd) OnDcd(*this);
}

// scanned_ counts the bytes at the front of Qt's buffer that were already examined. With 10
// available and 6 scanned, only the last 4 are searched for the event character, so an unread one
// is not reported twice.
void TSerial::dispatchReceived() {
    if (!port_) return;
    const qint64 available = port_->bytesAvailable();
    if (available <= scanned_) return;
    const QByteArray fresh = port_->peek(available).mid(scanned_);
    // Set before the handlers run, because ReadData lowers it when they take bytes out.
    scanned_ = available;
    if (!EnableEvents) return;
    if (OnRxChar) OnRxChar(*this);
    // OnRxChar may have read bytes or closed the port, so both are checked afresh. The copy in
    // fresh is unaffected by either.
    if (OnData && dataSize_ > 0 && port_ && port_->bytesAvailable() >= dataSize_) OnData(*this);
    if (OnEventChar && fresh.contains(char(EventChar))) OnEventChar(*this);
}

int TSerial::waitMs(int32_t timeOut, int32_t bytes) const {
    if (timeOut <= 0) return kDefaultWaitMs;
    // Milliseconds for one character of ten bits, at least 1. At 300 baud this is 33, so a
    // time-out of 500 for 10 bytes becomes 830.
    const int32_t m = qMax(10000 / BaudrateBitsPerSecond(Baudrate), 1);
    return int(qMin<int64_t>(int64_t(timeOut) + int64_t(m) * bytes, INT32_MAX));
}

// Without SyncWait the result is what Qt accepted into its buffer; with it, the call waits until
// that buffer is empty or the time is up.
int32_t TSerial::SendData(const char* buffer, int32_t n) {
    if (!active_ || !port_ || n <= 0) return 0;
    const qint64 accepted = port_->write(buffer, n);
    if (accepted < 0) return 0;
    if (!SyncWait) return int32_t(accepted);
    QElapsedTimer timer;
    timer.start();
    // Each wait below gets at least 1 ms, because the time may run out between the loop's test and
    // the subtraction, and Qt takes -1 as no limit at all.
    const int limit = waitMs(trmTimeOut_, n);
    while (port_ && port_->bytesToWrite() > 0 && timer.elapsed() < limit)
        port_->waitForBytesWritten(int(qMax<qint64>(limit - timer.elapsed(), 1)));
    if (!port_) return 0;
    // Of 100 accepted bytes with 30 still buffered, 70 are reported. Bytes left from an earlier
    // call count as buffered too, hence the floor of 0.
    return int32_t(qMax<qint64>(accepted - port_->bytesToWrite(), 0));
}

int32_t TSerial::SendString(const QByteArray& text) {
    return SendData(text.constData(), int32_t(text.size()));
}

// With SyncWait it waits for all n bytes, but after the time-out it still returns those that came.
// Otherwise it takes at most what is already there.
int32_t TSerial::ReadData(char* buffer, int32_t n) {
    if (!active_ || !port_ || n <= 0) return 0;
    if (SyncWait) {
        QElapsedTimer timer;
        timer.start();
        const int limit = waitMs(recTimeOut_, n);
        while (port_ && port_->bytesAvailable() < n && timer.elapsed() < limit)
            port_->waitForReadyRead(int(qMax<qint64>(limit - timer.elapsed(), 1)));
        if (!port_) return 0;
    } else {
        n = qMin(n, InQueCount());
    }
    const qint64 got = port_->read(buffer, n);
    if (got <= 0) return 0;
    // The removed bytes came from the front, so the examined part shrinks with them: 10 scanned
    // and 8 read leave 2.
    scanned_ = qMax<qint64>(scanned_ - got, 0);
    return int32_t(got);
}

QByteArray TSerial::ReadString() {
    const int32_t n = InQueCount();
    if (n <= 0) return {};
    QByteArray text(n, Qt::Uninitialized);
    const bool wait = SyncWait;
    // Only bytes already counted are wanted, so ReadData is sent down its path without waiting,
    // and the caller's setting is restored afterwards.
    SyncWait = false;
    text.resize(ReadData(text.data(), n));
    SyncWait = wait;
    return text;
}

void TSerial::GetQueueCounts(int32_t& in, int32_t& out) {
    in = out = 0;
    if (!active_ || !port_) return;
    port_->waitForReadyRead(0); // takes in what the driver holds
    if (!port_) return;
    int queued = 0;
    // Adds what the driver has yet to send: 40 bytes in Qt's buffer and 12 in the driver give 52.
    // If the driver cannot tell, its share counts as 0.
    if (::ioctl(int(port_->handle()), TIOCOUTQ, &queued) != 0) queued = 0;
    in = int32_t(port_->bytesAvailable());
    out = int32_t(port_->bytesToWrite()) + queued;
}

int32_t TSerial::InQueCount() {
    int32_t in = 0, out = 0;
    GetQueueCounts(in, out);
    return in;
}

// --- Settings ----------------------------------------------------------------

void TSerial::GetSettings(TSerialSettings& s) const {
    s.Valid = 1;
    s.Port = comPort_;
    s.Baudrate = uint8_t(Baudrate);
    s.DataBits = uint8_t(DataBits);
    s.ParityBit = uint8_t(parity_);
    s.StopBits = uint8_t(StopBits);
    s.BufSizeTrm = bufSizeTrm_;
    s.BufSizeRec = bufSizeRec_;
    s.HandshakeRtsCts = HandshakeRtsCts;
    s.HandshakeDtrDsr = HandshakeDtrDsr;
    s.HandshakeXOnXOff = HandshakeXOnXOff;
    s.RTSActive = RTSActive;
    s.DTRActive = DTRActive;
    s.XOnChar = XOnChar;
    s.XOffChar = XOffChar;
    s.XOffLimit = xOffLimit_;
    s.XOnLimit = xOnLimit_;
    s.ErrorChar = ErrorChar;
    s.EofChar = EofChar;
    s.EventChar = EventChar;
    s.ContinueOnXOff = ContinueOnXOff;
    s.UseErrorChar = UseErrorChar;
    s.EliminateNullChar = EliminateNullChar;
    s.AbortOnError = AbortOnError;
    s.RecTimeOut = recTimeOut_;
    s.TrmTimeOut = trmTimeOut_;
}

// Values outside the enumerations are cut to their last entry, and invalid settings change
// nothing. The receive buffer size goes before the limits because SetXOffLimit is capped by it.
void TSerial::ApplySettings(const TSerialSettings& s) {
    if (!s.Valid) return;
    SetCOMPort(s.Port);
    Baudrate = TBaudrate(qMin<int>(s.Baudrate, 20));
    DataBits = TDataBits(qMin<int>(s.DataBits, 4));
    SetParityBit(TParityBit(qMin<int>(s.ParityBit, 4)));
    StopBits = TStopBits(qMin<int>(s.StopBits, 2));
    SetBufSizeTrm(s.BufSizeTrm);
    SetBufSizeRec(s.BufSizeRec);
    HandshakeRtsCts = s.HandshakeRtsCts;
    HandshakeDtrDsr = s.HandshakeDtrDsr;
    HandshakeXOnXOff = s.HandshakeXOnXOff;
    RTSActive = s.RTSActive;
    DTRActive = s.DTRActive;
    XOnChar = s.XOnChar;
    XOffChar = s.XOffChar;
    SetXOffLimit(s.XOffLimit);
    SetXOnLimit(s.XOnLimit);
    ErrorChar = s.ErrorChar;
    EofChar = s.EofChar;
    EventChar = s.EventChar;
    ContinueOnXOff = s.ContinueOnXOff;
    UseErrorChar = s.UseErrorChar;
    EliminateNullChar = s.EliminateNullChar;
    AbortOnError = s.AbortOnError;
    SetRecTimeOut(s.RecTimeOut);
    SetTrmTimeOut(s.TrmTimeOut);
}

QString TSerial::SettingsToString(const TSerialSettings& s) {
    if (!s.Valid) return {};
    // Fields have no separators, so their order and widths must match SettingsFromString exactly.
    QString t = kMagic + field(s.Port, 3) + field(s.Baudrate, 2) + field(s.DataBits, 1) +
                field(s.ParityBit, 1) + field(s.StopBits, 1) + field(s.BufSizeTrm, 8) +
                field(s.BufSizeRec, 8) + field(s.HandshakeRtsCts, 1) + field(s.HandshakeDtrDsr, 1) +
                field(s.HandshakeXOnXOff, 1) + field(s.RTSActive, 1) + field(s.DTRActive, 1) +
                field(s.XOnChar, 3) + field(s.XOffChar, 3) + field(s.XOffLimit, 8) + field(s.XOnLimit, 8) +
                field(s.ErrorChar, 3) + field(s.EofChar, 3) + field(s.EventChar, 3) +
                field(s.ContinueOnXOff, 1) + field(s.UseErrorChar, 1) + field(s.EliminateNullChar, 1) +
                field(s.AbortOnError, 1) + field(s.RecTimeOut, 10) + field(s.TrmTimeOut, 10);
    // Exclusive or over all characters so far. In "RRS0" the two R cancel out, and 0x53 with 0x30
    // leaves 0x63 before the fields are added.
    uint8_t check = 0;
    for (const QChar c : t)
        check ^= uint8_t(c.unicode());
    return t + field(check, 3);
}

bool TSerial::SettingsFromString(const QString& text, TSerialSettings& s) const {
    // On failure the caller is left with the current settings marked invalid, which ApplySettings
    // ignores. The parsed values collect in r and reach s only when everything was accepted.
    GetSettings(s);
    s.Valid = 0;
    if (text.size() < kSettingsLength || !text.startsWith(kMagic)) return false;
    qsizetype at = 4;
    bool ok = true;
    // Only plain decimal digits count; anything else fails the field and all after it.
    auto number = [&](int width) -> int64_t {
        int64_t v = 0;
        for (int i = 0; i < width && ok; ++i) {
            const QChar c = text.at(at + i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                ok = false;
            else
                v = v * 10 + (c.unicode() - '0');
        }
        at += width;
        return ok ? v : 0;
    };
    uint8_t check = 0;
    for (qsizetype i = 0; i < 88; ++i)
        check ^= uint8_t(text.at(i).unicode());
    at = 88;
    // A damaged check field reads as 0 and could equal a computed 0, so ok is tested as well. Text
    // after the 91st character is ignored.
    if (number(3) != check || !ok) return false;
    at = 4;
    TSerialSettings r = s;
    r.Port = int32_t(number(3));
    r.Baudrate = uint8_t(number(2));
    r.DataBits = uint8_t(number(1));
    r.ParityBit = uint8_t(number(1));
    r.StopBits = uint8_t(number(1));
    // The upper bounds are the sizes of the enumerations; an index beyond them is rejected here,
    // whereas ApplySettings would cut it down.
    if (!ok || r.Baudrate >= 21 || r.DataBits >= 5 || r.ParityBit >= 5 || r.StopBits >= 3) return false;
    r.BufSizeTrm = int32_t(number(8));
    r.BufSizeRec = int32_t(number(8));
    r.HandshakeRtsCts = number(1) > 0;
    r.HandshakeDtrDsr = number(1) > 0;
    r.HandshakeXOnXOff = number(1) > 0;
    r.RTSActive = number(1) > 0;
    r.DTRActive = number(1) > 0;
    r.XOnChar = uint8_t(number(3));
    r.XOffChar = uint8_t(number(3));
    r.XOffLimit = int32_t(number(8));
    r.XOnLimit = int32_t(number(8));
    r.ErrorChar = uint8_t(number(3));
    r.EofChar = uint8_t(number(3));
    r.EventChar = uint8_t(number(3));
    r.ContinueOnXOff = number(1) > 0;
    r.UseErrorChar = number(1) > 0;
    r.EliminateNullChar = number(1) > 0;
    r.AbortOnError = number(1) > 0;
    // Ten digits can exceed the 32-bit range; such a time-out is damaged.
    const int64_t rec = number(10);
    const int64_t trm = number(10);
    if (!ok || rec > INT32_MAX || trm > INT32_MAX) return false;
    r.RecTimeOut = int32_t(rec);
    r.TrmTimeOut = int32_t(trm);
    r.Valid = 1;
    s = r;
    return true;
}

} // namespace platform
