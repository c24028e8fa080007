#pragma once
// The rules of the auto-job window "Automatische Jobverarbeitung": its two
// sources (a watched folder searched every 5 seconds, a serial line on which
// a host sends whole auto-job files), the status label, the serial settings
// record and the printed-jobs page. The window only copies fields in and out.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "production/autojobs/AutoJobProcess.h"
#include "devices/SerialJobFrames.h"

class QTimer;
struct TAutoJobSerialPort;

namespace platform {
class TSerial;
}

namespace labels {

// The folder timer; tests replace it and fire the steps themselves.
class AutoJobStepTimer {
  public:
    virtual ~AutoJobStepTimer() = default;
    virtual void setActive(bool active) = 0;
    virtual bool isActive() const = 0;
};

// The serial lists of the window and the serial conversion window, and the
// strings the record stores for them.
struct AutoJobSerialChoices {
    static const QStringList& ports();      // "COM1" .. "COM4"
    static const QStringList& bauds();      // "9600", "19200"
    static const QStringList& dataBits();   // "4" .. "8"
    static const QStringList& stopBits();   // "1", "1,5", "2"
    static const QStringList& parities();   // "gerade", "ungerade", "keine", "Markierung", "Leerzeichen"
    static const QStringList& handshakes(); // "Hardware", "XON/XOFF", "keine"
    // The stored letter of a parity item ("E", "O", "N", "M", "S") and back (-1: none matches).
    static QString parityCode(int item);
    static int parityItem(const QString& code);
    static QString handshakeCode(int item);
    static int handshakeItem(const QString& code);
    // The language text of each parity and handshake item by index; 0 for a
    // fixed protocol name that every language shows as it is.
    static const std::vector<uint32_t>& parityTextIds();
    static const std::vector<uint32_t>& handshakeTextIds();
};

// The six strings of the record applied to a port (not opened).
void applyAutoJobSerialSettings(platform::TSerial& port, const TAutoJobSerialPort& record);

// For tests: called with the path of the watched folder a received job is about to be written under.
extern std::function<void(const QString& path)> serialJobWriteHook;

class AutoJobWindowLogic : public QObject {
    Q_OBJECT
  public:
    static constexpr int kFolderIntervalMs = 5000;
    static constexpr int kSerialQuietMs = 2000;
    static constexpr const char* kSerialJobName = "SerialJob.vpj";

    // What the window does for the logic; each may stay unset.
    struct Hooks {
        std::function<void()> statusLabelChanged;
        std::function<void()> serialMemoChanged;
        std::function<void()> showMainWindowMaximized;
        std::function<void()> bringRollUpToFront;
    };

    // Null timer: a QTimer of 5000 ms that runs TimerStep. Null processor: the program's one.
    explicit AutoJobWindowLogic(std::unique_ptr<AutoJobStepTimer> timer = nullptr, QObject* parent = nullptr,
                                TAutoJobProcess* processor = nullptr);
    ~AutoJobWindowLogic() override;

    Hooks& hooks() { return hooks_; }

    // The window is shown: every route stopped; with AUTOSTART the source starts.
    void FormShow();
    void StartSource();
    // Starts the source of the options, or stops whatever runs.
    void ProcessStartStopButtonClick();
    void ToggleFolderWatch();
    void ToggleSerialSource();
    // The step of the running source: the folder's look (taken by this program first,
    // else said and tried at the next step), or the serial source's look for its folder
    // and for the received jobs it holds. A step after a stop does nothing.
    void TimerStep();
    // Ends every route: the step timer, the serial port and its pause, the retries of
    // held jobs; the folder is let go. Received jobs that were never run go into "Error"
    // with their reason; how many could not even go there is said (tell: in a message).
    void StopProcessing(bool tell = true);
    // "Beenden": every route stops, as at Stop.
    void CloseButtonClick();

    // AUTOSOURCE 1 (folder) or 2 (serial).
    void SetSource(uint8_t source);
    // Opens the serial source from the record; false (with a message, stopped) when it does not open.
    // While another program holds the watched folder the port stays closed and each
    // step tries again (false now); it opens once this program holds the folder.
    bool OpenSerialSource();
    bool SerialWaiting() const { return serialWaiting_; }
    void CloseSerialSource();
    bool SerialOpen() const;
    platform::TSerial& serial() { return *serial_; }
    bool SerialBusy() const { return serialBusy_; }
    // The text of the last received file.
    const QString& SerialMemo() const { return serialMemo_; }
    // Received jobs that wait to be written into the folder or for room to run.
    int HeldSerialJobs() const { return int(heldJobs_.size()) + int(waitingJobs_.size()); }
    // A source runs (its steps and its port), the folder's or the serial line's.
    bool Processing() const { return route_ != Route::None; }

    bool TimerActive() const { return timer_->isActive(); }
    const QString& StatusText() const { return statusText_; }
    bool StatusRunning() const { return statusRunning_; }

    // The printed-jobs page.
    static QStringList PrintedJobFiles();
    // Loads a printed job with its table into the main window; false when it did not load.
    bool OpenPrintedJob(const QString& fileName);

    static const QString kRunning;
    static const QString kRunningFolder;
    static const QString kRunningSerial;
    static const QString kStopped;

  private:
    // The one step timer belongs to the source that runs; nothing else starts it.
    enum class Route { None, Folder, Serial };

    TAutoJobProcess& processor() const { return processor_ ? *processor_ : *AutoJobProcessor; }
    bool hasProcessor() const { return processor_ || AutoJobProcessor; }
    // Neither source runs nor a job: another program may take the folder.
    void releaseFolderWhenIdle();
    // The next step of the running source; with none left, the folder goes.
    void stepAgain();
    void folderStep();
    void serialStep();
    // Received jobs never run go into "Error" with their reason; the number that could not.
    int fileReceivedJobs();
    bool fileReceivedJob(const QByteArray& bytes, const QString& reason);
    void setStatus(const QString& text, bool running);
    void serialBytesArrived();
    void examineSerialBytes();
    void quietTimeout();
    void runSerialJob(const QByteArray& bytes);
    // Writes and runs the received jobs in the order they came, up to the first the folder cannot take.
    void runHeldSerialJobs();
    TAutoJobProcess::Outcome runWrittenSerialJob(const QString& name);
    // The port, once the folder is held; a port that does not open lets the folder go before it says so.
    bool openSerialPort();

    Hooks hooks_;
    TAutoJobProcess* processor_ = nullptr;
    std::unique_ptr<AutoJobStepTimer> timer_;
    std::unique_ptr<platform::TSerial> serial_;
    QTimer* quiet_ = nullptr;
    SerialJobFrames frames_;
    QString serialMemo_;
    struct HeldJob {
        QByteArray bytes;
        bool said = false; // said in the status list
        QString reason;    // why the folder did not take it
    };
    std::deque<HeldJob> heldJobs_;
    QStringList waitingJobs_;
    Route route_ = Route::None;
    bool serialBusy_ = false;
    bool serialWaiting_ = false;
    QString statusText_;
    bool statusRunning_ = false;
};

} // namespace labels
