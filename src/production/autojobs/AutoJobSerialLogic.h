#pragma once
// The rules of the serial job conversion window "Automatische Jobvkonvertierung":
// it stands in for a cab label printer on a serial line (jobs received,
// rebuilt and printed), converts cab jobs into Valentin command frames, sends
// the printer's device functions and keeps the serial settings of the
// [AUTOJOB] record. The window only copies fields in and out.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "devices/CabSerialLines.h"

class QTimer;

namespace platform {
class TSerial;
}

namespace labels {

// The "Einstellungen" page: the selected text of each list, the check box.
struct AutoJobSerialPage {
    QString port = QStringLiteral("COM1");
    QString baud = QStringLiteral("9600");
    QString dataBits = QStringLiteral("8");
    QString stopBits = QStringLiteral("1");
    int parity = 2;    // item of AutoJobSerialChoices::parities()
    int handshake = 2; // item of AutoJobSerialChoices::handshakes()
    bool autoStart = false;
};

// The "Druckerfunktion" page's configuration fields.
struct AutoJobSerialConfig {
    QString bcv1 = QStringLiteral("10");
    QString bcv2 = QStringLiteral("4");
    bool externalStartOff = false;
};

// A cab job converted into Valentin frames (each with CR LF).
struct CabConversion {
    bool ok = true;
    QByteArray bytes;
    QString message; // why it stopped, naming the line
};

class AutoJobSerialLogic : public QObject {
    Q_OBJECT
  public:
    static constexpr int kQuietMs = 500;
    static constexpr int kReadBlock = 4096;
    static constexpr int kSendBufferSize = 4096;
    static constexpr int kDownloadBufferSize = 200000;
    // The hand-off names a host's tools expect; they land in the per-user drive folder.
    static constexpr const char* kTestLabelFile = "c:\\test.prn";
    static constexpr const char* kLabelFile = "c:\\label.txt";

    // What the window does for the logic; each may stay unset.
    struct Hooks {
        std::function<void()> memosChanged; // status or response lines
        std::function<void()> labelsChanged;
        std::function<void()> repaint;
        std::function<void()> showMainWindowMaximized;
        std::function<void()> bringRollUpToFront;
    };

    explicit AutoJobSerialLogic(QObject* parent = nullptr);
    ~AutoJobSerialLogic() override;

    Hooks& hooks() { return hooks_; }
    platform::TSerial& serial() { return *serial_; }

    // The cab job both memos hold at first.
    static const QStringList& sampleJob();

    AutoJobSerialPage page;
    AutoJobSerialConfig config;
    QStringList statusLines;   // SerialStatusMemo
    QStringList responseLines; // ResponseMemo
    QStringList dataSendLines; // DataSendMemo

    bool AutoProcessing() const { return autoProcessing_; }
    bool ReceiveBusy() const { return busy_; }
    bool WaitingShown() const { return waitingShown_; }
    bool ActiveShown() const { return activeShown_; }
    bool PortOpen() const;

    // The window is shown: page from the record, auto-processing on, AUTOSTART starts.
    void FormShow();
    void StartSerialProcessing();
    // The three "Schnittstelle öffnen" buttons: the port only monitors.
    void ReceiveDataButtonClick();
    void StopSerialButtonClick();
    void CloseButtonClick();

    // Imports the lines into the current job; prints once when asked and the import went through.
    // False when the import failed or the print did not complete.
    bool Simulate(const QStringList& lines, bool print);

    bool PrintTestLabel();
    bool PrintTextArea(const QStringList& textLines);
    // The framed lines of DataSendMemo from its second line on, into textLines and
    // the file chosen; false when nothing was written.
    bool SaveOutput(QStringList& textLines);
    bool Convert(const QStringList& textLines);
    bool SendStatusRequest();
    bool SendDisplayRequest();
    bool SendConfig();
    bool DownloadFile();
    bool SaveDefaults();

    // Pure builders.
    static CabConversion ConvertCabJob(const QStringList& lines);
    QByteArray ConfigBytes() const;
    static QByteArray DownloadBytes(const QString& fileName, const QByteArray& content);
    static QString ZeroPadNumber(int32_t value, int width);
    // The native path of a hand-off name.
    static QString handOffPath(const char* name);

  private:
    void openPort();
    void portBytesArrived();
    void takeBytes(const QByteArray& bytes);
    void quietTimeout();
    void addReceivedLine(const QByteArray& line);
    bool send(const QByteArray& bytes, int limit);
    void changed();
    void labelsChanged();

    Hooks hooks_;
    std::unique_ptr<platform::TSerial> serial_;
    QTimer* quiet_ = nullptr;
    CabSerialLines lines_;
    QByteArray pending_; // bytes that came while a job was being run
    bool receiving_ = false;
    bool autoProcessing_ = true;
    bool busy_ = false;
    bool waitingShown_ = false;
    bool activeShown_ = false;
};

} // namespace labels
