#pragma once
// The serial-port component used by the GGIS output, the spooler and the
// marker link, over Qt Serial Port. Port numbers 1 to 4 are "COM1" to "COM4",
// whose device paths come from the [SERIALPORTS] mapping. Port events arrive
// on the main thread (readyRead); modem-line events are polled.
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QSerialPort;
class QTimer;

namespace platform {

enum class TBaudrate : uint8_t {
    br_000050,
    br_000110,
    br_000150,
    br_000300,
    br_000600,
    br_001200,
    br_002400,
    br_004800,
    br_009600,
    br_014400,
    br_019200,
    br_028800,
    br_038400,
    br_056000,
    br_057600,
    br_115200,
    br_128000,
    br_230400,
    br_256000,
    br_460800,
    br_921600
};
enum class TDataBits : uint8_t { db_4, db_5, db_6, db_7, db_8 };
enum class TParityBit : uint8_t { none, odd, even, mark, space };
enum class TStopBits : uint8_t { sb_1, sb_15, sb_2 };

int32_t BaudrateBitsPerSecond(TBaudrate rate);

struct TSerialSettings {
    uint8_t Valid = 0;
    int32_t Port = 0;
    uint8_t Baudrate = 0, DataBits = 0, ParityBit = 0, StopBits = 0;
    int32_t BufSizeTrm = 0, BufSizeRec = 0;
    bool HandshakeRtsCts = false, HandshakeDtrDsr = false, HandshakeXOnXOff = false;
    bool RTSActive = false, DTRActive = false;
    uint8_t XOnChar = 0, XOffChar = 0;
    int32_t XOffLimit = 0, XOnLimit = 0;
    uint8_t ErrorChar = 0, EofChar = 0, EventChar = 0;
    bool ContinueOnXOff = false, UseErrorChar = false, EliminateNullChar = false, AbortOnError = false;
    int32_t RecTimeOut = 0, TrmTimeOut = 0;
    bool operator==(const TSerialSettings&) const = default;
};

class TSerial;

// The process-wide list of serial ports that exist, and which TSerial owns each.
class TCOMManager {
  public:
    TCOMManager();
    // Probes the ports above the highest probed so far, up to highest (at most 99).
    void ScanPorts(int32_t highest);
    // Rebuilds the list; true when it changed. An open port whose device is gone is closed.
    bool Rescan();
    bool HasPort(int32_t port) const;
    QStringList PortNames() const;
    int32_t FirstPort() const;
    TSerial* Owner(int32_t port) const;
    void SetOwner(int32_t port, TSerial* owner);

  private:
    struct Entry {
        QString name;
        int32_t port = 0;
        TSerial* owner = nullptr;
    };
    int32_t highest_ = 0;
    QList<Entry> ports_;
};

TCOMManager& COMManager();

// Hardware behind an open TSerial that tests replace: the modem-line state
// (pseudo-terminals have none).
class SerialModemLines {
  public:
    enum Line : uint32_t { Cts = 1, Dsr = 2, Ring = 4, Dcd = 8 };
    virtual ~SerialModemLines() = default;
    virtual uint32_t read(QSerialPort& port) = 0;
};

class TSerial : public QObject {
    Q_OBJECT
  public:
    using TNotifyEvent = std::function<void(TSerial&)>;

    explicit TSerial(QObject* parent = nullptr);
    ~TSerial() override;

    bool Active() const { return active_; }
    void SetActive(bool value);
    int32_t COMPort() const { return comPort_; }
    void SetCOMPort(int32_t value);

    TBaudrate Baudrate = TBaudrate::br_009600;
    TDataBits DataBits = TDataBits::db_8;
    TParityBit ParityBit() const { return parity_; }
    void SetParityBit(TParityBit value);
    bool ParityCheck() const { return parity_ != TParityBit::none; }
    TStopBits StopBits = TStopBits::sb_1;
    bool HandshakeRtsCts = false;
    bool HandshakeDtrDsr = false;
    bool HandshakeXOnXOff = false;
    bool RTSActive = false;
    bool DTRActive = false;
    uint8_t XOnChar = 17;
    uint8_t XOffChar = 19;
    uint8_t ErrorChar = '?';
    uint8_t EofChar = 26;
    uint8_t EventChar = 13;
    bool ContinueOnXOff = false;
    bool UseErrorChar = false;
    bool EliminateNullChar = false;
    bool AbortOnError = false;
    bool SyncEventHandling = false; // events always run on the main thread here
    bool EnableEvents = true;
    bool SyncWait = true;

    int32_t BufSizeTrm() const { return bufSizeTrm_; }
    void SetBufSizeTrm(int32_t value);
    int32_t BufSizeRec() const { return bufSizeRec_; }
    void SetBufSizeRec(int32_t value);
    int32_t XOffLimit() const { return xOffLimit_; }
    void SetXOffLimit(int32_t value);
    int32_t XOnLimit() const { return xOnLimit_; }
    void SetXOnLimit(int32_t value);
    int32_t RecTimeOut() const { return recTimeOut_; }
    void SetRecTimeOut(int32_t value);
    int32_t TrmTimeOut() const { return trmTimeOut_; }
    void SetTrmTimeOut(int32_t value);
    int32_t DataSize() const { return dataSize_; }
    void SetDataSize(int32_t value);

    TNotifyEvent OnBreak, OnCts, OnDsr, OnError, OnRing, OnDcd, OnRxChar, OnEventChar, OnTxEmpty, OnData;
    TNotifyEvent OnCOMRemoved;

    // Bytes written; 0 while closed or when the port refuses them.
    int32_t SendData(const char* buffer, int32_t n);
    int32_t SendString(const QByteArray& text);
    // With SyncWait, waits for n bytes until the receive time-out; otherwise
    // takes what is queued. Bytes read.
    int32_t ReadData(char* buffer, int32_t n);
    // Everything queued now.
    QByteArray ReadString();
    void GetQueueCounts(int32_t& in, int32_t& out);
    int32_t InQueCount();

    void GetSettings(TSerialSettings& settings) const;
    void ApplySettings(const TSerialSettings& settings);
    static QString SettingsToString(const TSerialSettings& settings);
    bool SettingsFromString(const QString& text, TSerialSettings& settings) const;

    // Called by the manager when the device of the open port vanished.
    virtual void PortRemoved();

    // Replaces the modem-line source (null: the port's own lines).
    void setModemLines(std::unique_ptr<SerialModemLines> lines);
    // How long a waiting read or write waits when its time-out is 0.
    static constexpr int kDefaultWaitMs = 5000;

  private:
    bool Open();
    void Close();
    void dispatchReceived();
    void pollModemLines();
    int waitMs(int32_t timeOut, int32_t bytes) const;
    bool needsModemPolling() const;

    bool active_ = false;
    int32_t comPort_ = 0;
    TParityBit parity_ = TParityBit::none;
    int32_t bufSizeTrm_ = 2048, bufSizeRec_ = 2048;
    int32_t xOffLimit_ = 1600, xOnLimit_ = 400;
    int32_t recTimeOut_ = 0, trmTimeOut_ = 0, dataSize_ = 0;
    std::unique_ptr<QSerialPort> port_;
    QTimer* modemTimer_ = nullptr;
    uint32_t modemState_ = 0;
    std::unique_ptr<SerialModemLines> modemLines_;
    qint64 scanned_ = 0; // received bytes already searched for the event character
};

} // namespace platform
