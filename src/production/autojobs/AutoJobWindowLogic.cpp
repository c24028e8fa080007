#include "production/autojobs/AutoJobWindowLogic.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <utility>

#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/FolderFiles.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "printing/JobPrinter.h"
#include "production/autojobs/AutoJobArchivePages.h"
#include "production/autojobs/AutoJobUnattended.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/TextTable.h"

namespace labels {

const QString AutoJobWindowLogic::kRunning = QStringLiteral(u"Status: Verarbeitung läuft ...");
const QString AutoJobWindowLogic::kRunningFolder =
    QStringLiteral(u"Status: Verarbeitung läuft ... (Datenquelle: Überwachtes Verzeichnis)");
const QString AutoJobWindowLogic::kRunningSerial =
    QStringLiteral(u"Status: Verarbeitung läuft ... (Datenquelle: Serielle Schnittstelle)");
const QString AutoJobWindowLogic::kStopped = QStringLiteral("Status: Verarbeitung gestoppt!");

std::function<void(const QString& path)> serialJobWriteHook;

namespace {

class QtStepTimer : public AutoJobStepTimer {
  public:
    QtStepTimer(QObject* parent, std::function<void()> step) : timer_(new QTimer(parent)) {
        timer_->setInterval(AutoJobWindowLogic::kFolderIntervalMs);
        QObject::connect(timer_, &QTimer::timeout, parent, std::move(step));
    }
    void setActive(bool active) override {
        if (active)
            timer_->start();
        else
            timer_->stop();
    }
    bool isActive() const override { return timer_->isActive(); }

  private:
    QTimer* timer_;
};

int indexOf(const QStringList& items, const QString& value) {
    return int(items.indexOf(value));
}

} // namespace

const QStringList& AutoJobSerialChoices::ports() {
    static const QStringList list{"COM1", "COM2", "COM3", "COM4"};
    return list;
}
const QStringList& AutoJobSerialChoices::bauds() {
    static const QStringList list{"9600", "19200"};
    return list;
}
const QStringList& AutoJobSerialChoices::dataBits() {
    static const QStringList list{"4", "5", "6", "7", "8"};
    return list;
}
const QStringList& AutoJobSerialChoices::stopBits() {
    static const QStringList list{"1", "1,5", "2"};
    return list;
}
const QStringList& AutoJobSerialChoices::parities() {
    static const QStringList list{"gerade", "ungerade", "keine", "Markierung", "Leerzeichen"};
    return list;
}
const QStringList& AutoJobSerialChoices::handshakes() {
    static const QStringList list{"Hardware", "XON/XOFF", "keine"};
    return list;
}

const std::vector<uint32_t>& AutoJobSerialChoices::parityTextIds() {
    static const std::vector<uint32_t> ids{55033, 55034, 55035, 55036, 55037};
    return ids;
}
const std::vector<uint32_t>& AutoJobSerialChoices::handshakeTextIds() {
    static const std::vector<uint32_t> ids{55038, 0, 55035};
    return ids;
}

QString AutoJobSerialChoices::parityCode(int item) {
    static const QStringList codes{"E", "O", "N", "M", "S"};
    return codes.value(item);
}

int AutoJobSerialChoices::parityItem(const QString& code) {
    static const QStringList codes{"E", "O", "N", "M", "S"};
    return code.isEmpty() ? -1 : int(codes.indexOf(code));
}

QString AutoJobSerialChoices::handshakeCode(int item) {
    static const QStringList codes{"Hardware", "XON/XOFF", "NONE"};
    return codes.value(item);
}

int AutoJobSerialChoices::handshakeItem(const QString& code) {
    static const QStringList codes{"Hardware", "XON/XOFF", "NONE"};
    return code.isEmpty() ? -1 : int(codes.indexOf(code));
}

void applyAutoJobSerialSettings(platform::TSerial& port, const TAutoJobSerialPort& record) {
    using platform::TBaudrate;
    using platform::TDataBits;
    using platform::TParityBit;
    using platform::TStopBits;
    const int portItem = indexOf(AutoJobSerialChoices::ports(), record.Port);
    if (portItem >= 0) port.SetCOMPort(portItem + 1);
    if (record.Baud == u"9600") port.Baudrate = TBaudrate::br_009600;
    if (record.Baud == u"19200") port.Baudrate = TBaudrate::br_019200;
    const int bits = indexOf(AutoJobSerialChoices::dataBits(), record.DataBits);
    if (bits >= 0) port.DataBits = TDataBits(bits);
    const int stop = indexOf(AutoJobSerialChoices::stopBits(), record.StopBits);
    if (stop >= 0) port.StopBits = TStopBits(stop);
    switch (AutoJobSerialChoices::parityItem(record.Parity)) {
    case 0:
        port.SetParityBit(TParityBit::even);
        break;
    case 1:
        port.SetParityBit(TParityBit::odd);
        break;
    case 2:
        port.SetParityBit(TParityBit::none);
        break;
    case 3:
        port.SetParityBit(TParityBit::mark);
        break;
    case 4:
        port.SetParityBit(TParityBit::space);
        break;
    default:
        break;
    }
    port.HandshakeRtsCts = false;
    port.HandshakeDtrDsr = false;
    port.HandshakeXOnXOff = false;
    if (record.Handshake == u"Hardware") port.HandshakeRtsCts = true;
    if (record.Handshake == u"XON/XOFF") port.HandshakeXOnXOff = true;
}

AutoJobWindowLogic::AutoJobWindowLogic(std::unique_ptr<AutoJobStepTimer> timer, QObject* parent,
                                       TAutoJobProcess* processor)
    : QObject(parent), processor_(processor), timer_(std::move(timer)),
      serial_(std::make_unique<platform::TSerial>()), frames_(TAutoJobProcess::kMaxFileBytes) {
    if (!timer_) timer_ = std::make_unique<QtStepTimer>(this, [this] { TimerStep(); });
    serial_->EventChar = 13;
    serial_->SetBufSizeTrm(2048);
    serial_->SetBufSizeRec(2048);
    serial_->OnRxChar = [this](platform::TSerial&) { serialBytesArrived(); };
    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);
    quiet_->setInterval(kSerialQuietMs);
    connect(quiet_, &QTimer::timeout, this, [this] { quietTimeout(); });
    statusText_ = kStopped;
}

AutoJobWindowLogic::~AutoJobWindowLogic() {
    // Its sources end with it, and no received job with them; nobody is left to be asked,
    // and the window that showed the status is going.
    hooks_ = Hooks();
    StopProcessing(false);
}

void AutoJobWindowLogic::releaseFolderWhenIdle() {
    if (route_ != Route::None || serialBusy_ || !hasProcessor() || processor().Running()) return;
    processor().ReleaseFolder();
}

void AutoJobWindowLogic::stepAgain() {
    if (route_ != Route::None)
        timer_->setActive(true);
    else
        releaseFolderWhenIdle();
}

void AutoJobWindowLogic::setStatus(const QString& text, bool running) {
    statusText_ = text;
    statusRunning_ = running;
    if (hooks_.statusLabelChanged) hooks_.statusLabelChanged();
}

void AutoJobWindowLogic::FormShow() {
    const bool autoStart = ProgramOptions && ProgramOptions->AutoJobAutoStart;
    StopProcessing(!autoStart);
    if (autoStart) {
        setStatus(kRunning, true);
        // Nobody need be at the screen: a port that does not open is said in the status list.
        const UnattendedStatus unattended(processor());
        StartSource();
    } else {
        setStatus(kStopped, false);
    }
}

void AutoJobWindowLogic::StartSource() {
    if (!ProgramOptions) return;
    if (ProgramOptions->AutoJobSource == 1) {
        route_ = Route::Folder;
        timer_->setActive(true);
    }
    if (ProgramOptions->AutoJobSource == 2) OpenSerialSource();
}

void AutoJobWindowLogic::ProcessStartStopButtonClick() {
    if (!ProgramOptions) return;
    // Whatever runs stops, whichever source the options name now.
    if (route_ != Route::None) {
        StopProcessing();
        return;
    }
    if (ProgramOptions->AutoJobSource == 1) ToggleFolderWatch();
    if (ProgramOptions->AutoJobSource == 2) ToggleSerialSource();
}

void AutoJobWindowLogic::ToggleFolderWatch() {
    if (route_ != Route::None) {
        StopProcessing();
        return;
    }
    route_ = Route::Folder;
    timer_->setActive(true);
    setStatus(kRunningFolder, true);
}

void AutoJobWindowLogic::ToggleSerialSource() {
    if (route_ != Route::None) {
        StopProcessing();
        return;
    }
    setStatus(kRunningSerial, true);
    OpenSerialSource();
}

void AutoJobWindowLogic::StopProcessing(bool tell) {
    timer_->setActive(false);
    route_ = Route::None;
    serialWaiting_ = false;
    quiet_->stop();
    if (serial_->Active()) serial_->SetActive(false);
    setStatus(kStopped, false);
    // A job running now (its output lets the window work) files what is held once it returns.
    if (serialBusy_ || !hasProcessor() || processor().Running()) return;
    const int lost = fileReceivedJobs();
    releaseFolderWhenIdle();
    if (lost == 0) return;
    const QString line = GetLanguageText(kTextAutoJobReceivedLost).arg(lost);
    processor().AddStatusText({kTextAutoJobReceivedLost, {QString::number(lost)}, true});
    if (tell)
        platform::showMessage(line, GetLanguageText(kTextAutoJobCaption), platform::PromptIcon::Warning);
    else
        qWarning("%s", qPrintable(line));
}

int AutoJobWindowLogic::fileReceivedJobs() {
    TAutoJobProcess& p = processor();
    // What came whole or in part and was never run is held as well.
    for (QByteArray job = frames_.takeJob(); !job.isEmpty(); job = frames_.takeJob())
        heldJobs_.push_back({job, false, QString()});
    if (const QByteArray rest = frames_.takeRest(); !rest.isEmpty())
        heldJobs_.push_back({rest, false, QString()});
    frames_ = SerialJobFrames(TAutoJobProcess::kMaxFileBytes);
    const QString notPrinted = GetLanguageText(kTextAutoJobReceivedNotPrinted);
    const auto reasonOf = [&notPrinted](const QString& cause) {
        return cause.isEmpty() ? notPrinted : notPrinted + QStringLiteral(" (") + cause + u')';
    };
    // Written into the folder, waiting for room: filed as any file of the folder that failed.
    for (const QString& name : std::exchange(waitingJobs_, {})) {
        p.JobFileName = name;
        p.FileAsFailed(reasonOf(QString()));
    }
    int lost = 0;
    for (const HeldJob& job : std::exchange(heldJobs_, {}))
        if (!fileReceivedJob(job.bytes, reasonOf(job.reason))) ++lost;
    return lost;
}

bool AutoJobWindowLogic::fileReceivedJob(const QByteArray& bytes, const QString& reason) {
    TAutoJobProcess& p = processor();
    const QFileInfo serialName{QLatin1String(kSerialJobName)};
    const QDateTime now = p.hooks().now ? p.hooks().now() : QDateTime::currentDateTime();
    const QByteArray stamp = QFile::encodeName(TAutoJobProcess::archiveStamp(now) + u' ');
    platform::FolderFileError why;
    const std::optional<QByteArray> filed =
        p.Folder().placeNew(AutoJobFolder::kError, stamp + QFile::encodeName(serialName.completeBaseName()),
                            QFile::encodeName(u'.' + serialName.suffix()), bytes, why);
    if (!filed) {
        p.AddStatusText(
            {kTextAutoJobLeftAsIs, {QLatin1String(kSerialJobName), reason, folderFileReason(why)}, true, {}, {1, 2}});
        return false;
    }
    // Its reason beside it, named by the job's own name; without room for it the job is filed all the same.
    const QString name = QFile::decodeName(*filed);
    const QByteArray said = (QLatin1String(kSerialJobName) + QStringLiteral(": ") + reason + u'\n').toUtf8();
    p.Folder().placeNew(AutoJobFolder::kError, QFile::encodeName(QFileInfo(name).completeBaseName()),
                        ".reason.txt", said, why, false);
    p.AddStatusText({kTextAutoJobMovedToError, {name, reason}, false, {}, {1}});
    p.CountFailure(QLatin1String(kSerialJobName), reason);
    return true;
}

void AutoJobWindowLogic::TimerStep() {
    timer_->setActive(false);
    if (route_ == Route::Folder) folderStep();
    if (route_ == Route::Serial) serialStep();
}

void AutoJobWindowLogic::serialStep() {
    TAutoJobProcess& p = processor();
    // The serial source waits for its folder: it looks again and opens its port once it holds it.
    if (serialWaiting_) {
        if (!p.TakeFolder()) {
            stepAgain();
            return;
        }
        serialWaiting_ = false;
        const UnattendedStatus unattended(p);
        openSerialPort();
        return;
    }
    // Received jobs that the folder could not take or that wait for room; never the folder's own files.
    if (heldJobs_.empty() && waitingJobs_.isEmpty()) return;
    if (serialBusy_) {
        stepAgain();
        return;
    }
    runHeldSerialJobs();
    examineSerialBytes();
}

void AutoJobWindowLogic::folderStep() {
    TAutoJobProcess& p = processor();
    // Another program's folder is left alone, its files and its marks; its status list says so.
    p.JobFileName.clear();
    if (!p.TakeFolder()) {
        stepAgain();
        return;
    }
    p.RecoverInterruptedJob();
    // A job that waits to go back under its name goes first; none is announced meanwhile.
    if (p.WaitsToGoBack()) {
        stepAgain();
        return;
    }
    p.JobFileName = p.FindFirstJobFile();
    if (p.JobFileName.isEmpty()) {
        stepAgain();
        return;
    }
    {
        // Nobody waits at the screen: what would ask a person goes to the status list.
        const UnattendedStatus unattended(p);
        // One bad file never stops the others: a failed one is in "Error" by now. The list
        // starts afresh only for a job taken; one that waits or that another took leaves it.
        // A file refused for itself is tried first again at the next look; the files after it go on now.
        while (p.RunJobFile(false, true) == TAutoJobProcess::Outcome::Refused && route_ == Route::Folder) {
            p.JobFileName = p.FindNextJobFile();
            if (p.JobFileName.isEmpty()) break;
        }
    }
    // Stopped while the job ran: the folder goes now.
    stepAgain();
}

void AutoJobWindowLogic::CloseButtonClick() {
    StopProcessing();
    if (hooks_.showMainWindowMaximized) hooks_.showMainWindowMaximized();
    if (hooks_.bringRollUpToFront) hooks_.bringRollUpToFront();
}

void AutoJobWindowLogic::SetSource(uint8_t source) {
    if (ProgramOptions) ProgramOptions->AutoJobSource = source;
}

bool AutoJobWindowLogic::SerialOpen() const {
    return serial_->Active();
}

bool AutoJobWindowLogic::OpenSerialSource() {
    if (!ProgramOptions) return false;
    if (serial_->Active()) serial_->SetActive(false);
    route_ = Route::Serial;
    // The received jobs are run from the watched folder: it must be this program's.
    // While another program holds it, the source looks again at each step.
    if (!processor().TakeFolder()) {
        serialWaiting_ = true;
        timer_->setActive(true);
        return false;
    }
    return openSerialPort();
}

bool AutoJobWindowLogic::openSerialPort() {
    platform::COMManager().Rescan();
    serial_->SetCOMPort(0);
    applyAutoJobSerialSettings(*serial_, ProgramOptions->AutoJobSerialPort);
    serial_->SetActive(true);
    serialBusy_ = false;
    if (serial_->Active()) return true;
    // Another program may take the folder while the message waits for a person.
    StopProcessing(false);
    const QString port = ProgramOptions->AutoJobSerialPort.Port;
    platform::showMessage(
        GetLanguageText(kTextAutoJobPortNotOpened).arg(port, platform::serialDevicePath(port)),
        GetLanguageText(kTextAutoJobCaption), platform::PromptIcon::Error);
    return false;
}

void AutoJobWindowLogic::CloseSerialSource() {
    StopProcessing();
}

void AutoJobWindowLogic::serialBytesArrived() {
    // Everything is taken out of the port at once, so no byte waits unseen.
    frames_.add(serial_->ReadString());
    if (frames_.takeRefusal()) {
        processor().AddStatusText(
            {kTextAutoJobSerialTooLarge, {QString::number(TAutoJobProcess::kMaxFileBytes / (1024 * 1024))}, true});
    }
    if (!serialBusy_) examineSerialBytes();
}

void AutoJobWindowLogic::examineSerialBytes() {
    while (!serialBusy_) {
        const QByteArray job = frames_.takeJob();
        if (job.isEmpty()) break;
        runSerialJob(job);
    }
    if (serialBusy_) return;
    if (!frames_.waiting())
        quiet_->stop();
    else
        quiet_->start(); // the rest of a job without its end line runs after a pause
}

void AutoJobWindowLogic::quietTimeout() {
    if (serialBusy_) return;
    const QByteArray job = frames_.takeRest();
    if (!job.isEmpty()) runSerialJob(job);
    examineSerialBytes();
}

void AutoJobWindowLogic::runSerialJob(const QByteArray& bytes) {
    // Jobs held earlier go first, in the order they came.
    heldJobs_.push_back({bytes, false, QString()});
    runHeldSerialJobs();
}

TAutoJobProcess::Outcome AutoJobWindowLogic::runWrittenSerialJob(const QString& name) {
    TAutoJobProcess& p = processor();
    p.JobFileName = name;
    p.TakeAsWritten(name);
    const QString port = ProgramOptions ? ProgramOptions->AutoJobSerialPort.Port : QString();
    p.SourceLine = {kTextAutoJobSerialSource, {port}};
    const UnattendedStatus unattended(p);
    // A failed job is in "Error" by now; the line stays open for the next one.
    const TAutoJobProcess::Outcome outcome = p.RunJobFile(false);
    p.SourceLine = {};
    return outcome;
}

namespace {
// A written job that waits, or whose take was refused, stays and runs again at the next look.
bool stays(TAutoJobProcess::Outcome outcome) {
    return outcome == TAutoJobProcess::Outcome::Waits || outcome == TAutoJobProcess::Outcome::Refused;
}
} // namespace

void AutoJobWindowLogic::runHeldSerialJobs() {
    serialBusy_ = true;
    quiet_->stop();
    TAutoJobProcess& p = processor();
    // A job cut off by a stop is filed before its name is taken again.
    p.RecoverInterruptedJob();
    bool stuck = false;
    // Written jobs that waited for room on the disk run again first; a stop meanwhile ends the loops.
    while (!stuck && route_ == Route::Serial && !waitingJobs_.isEmpty()) {
        stuck = stays(runWrittenSerialJob(waitingJobs_.first()));
        if (!stuck) waitingJobs_.removeFirst();
    }
    while (!stuck && route_ == Route::Serial && !heldJobs_.empty()) {
        HeldJob& job = heldJobs_.front();
        serialMemo_ = core::fromCp1252(job.bytes);
        if (hooks_.serialMemoChanged) hooks_.serialMemoChanged();
        // The folder is this program's (taken when the line opened); a job is never written
        // into another's, and its name is one that nobody held, a link included.
        const QFileInfo serialName{QLatin1String(kSerialJobName)};
        if (serialJobWriteHook)
            serialJobWriteHook(TAutoJobProcess::watchedFolder() + u'/' + QLatin1String(kSerialJobName));
        platform::FolderFileError why;
        const std::optional<QByteArray> written =
            p.TakeFolder() ? p.Folder().placeNew("", QFile::encodeName(serialName.completeBaseName()),
                                                 QFile::encodeName(u'.' + serialName.suffix()), job.bytes, why)
                           : std::nullopt;
        if (!written) {
            // Kept to be written again at the next look, each said once. A held job is no
            // failure: it counts as failed only once it is in "Error".
            stuck = true;
            const QString reason = why ? labels::folderFileReason(why)
                                       : p.StandingLine(QLatin1String(TAutoJobProcess::kFolderKey));
            for (HeldJob& held : heldJobs_) {
                if (held.said) continue;
                held.said = true;
                held.reason = reason;
                p.AddStatusText({kTextAutoJobSerialHeld, {reason}, false, {}, {0}});
            }
            break;
        }
        heldJobs_.pop_front();
        const QString name = QFile::decodeName(*written);
        stuck = stays(runWrittenSerialJob(name));
        if (stuck) waitingJobs_ << name;
    }
    serialBusy_ = false;
    // Stopped while a job ran: what is held goes into "Error" now. Else it is tried again at the next look.
    if (route_ == Route::None)
        StopProcessing();
    else if (stuck)
        timer_->setActive(true);
}

QStringList AutoJobWindowLogic::PrintedJobFiles() {
    // "Printed" is the watched folder's own: a link there is not followed, and
    // what others put in it as links, FIFOs or devices is no printed job.
    const QString folder = TAutoJobProcess::archiveFolder();
    const std::optional<struct stat> st = platform::statNoFollow(QFile::encodeName(folder));
    if (!st || !S_ISDIR(st->st_mode)) return {};
    QStringList names;
    for (const platform::FolderEntry& entry : platform::listFolder(folder)) {
        const QString name = QFile::decodeName(entry.name);
        // A name no text gives back could not be opened by the name shown.
        if (S_ISREG(entry.st.st_mode) && platform::namesRoundTrip(entry.name) &&
            name.endsWith(QLatin1String(".bxf"), Qt::CaseInsensitive))
            names << name;
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool AutoJobWindowLogic::OpenPrintedJob(const QString& fileName) {
    if (fileName.isEmpty() || !CurrentJob) return false;
    // No received job may replace the job opened.
    StopProcessing();
    return openPrintedJob(fileName);
}

} // namespace labels
