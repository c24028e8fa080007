/*
 * Receives label jobs over a serial port, imports and prints them, and also converts such jobs
 * into framed commands and sends commands or files out. Incoming bytes are cut into lines until
 * the port has been quiet for kQuietMs, which ends a job; quietTimeout then imports and prints it,
 * or only lists it when autoProcessing_ is off. Bytes that come in while a job is worked on wait
 * in pending_. Sending needs a port that openPort has opened. The window learns of changes through
 * optional hooks, and page and config hold its settings.
 */
#include "production/autojobs/AutoJobSerialLogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "core/CodePage.h"
#include "production/autojobs/AutoJobProcess.h"
#include "production/autojobs/AutoJobUnattended.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "devices/ImportCAB.h"
#include "devices/ValentinConvert.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/files/KeptPlate.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "language/NamedFileText.h"
#include "platform/NamedFiles.h"

namespace labels {

namespace {

constexpr uint32_t kTextPortNotOpen = 43063;
constexpr uint32_t kTextNotAllSent = 43064;
constexpr uint32_t kTextSendTooLong = 43065;
constexpr uint32_t kTextDownloadTooLong = 43066;
constexpr uint32_t kTextFileNotWritten = 43067;
constexpr uint32_t kTextFileNotRead = 43068;
constexpr uint32_t kTextNotANumber = 43060;
constexpr uint32_t kTextOutOfRange = 43061;
constexpr uint32_t kTextPrintingOff = 50803;
constexpr uint32_t kTextNotPrinted = 50804;
constexpr uint32_t kTextOptionsSaved = 224;
constexpr uint32_t kTextInformationCaption = 51;
constexpr uint32_t kTextPlateKept = 56689;
constexpr uint32_t kTextPlateNotKept = 56690;

// 55000 and 55025 are also the window's caption and its request button, so these message titles
// match them.
constexpr uint32_t kTextCaption = 55000;
constexpr uint32_t kTextRequestCaption = 55025;
constexpr uint32_t kTextTestLabelSent = 55041;
constexpr uint32_t kTextTestLabelCaption = 55042;
constexpr uint32_t kTextTextSent = 55043;
constexpr uint32_t kTextTextCaption = 55044;
constexpr uint32_t kTextTextWritten = 55045;
constexpr uint32_t kTextRequestSent = 55046;

// While an UnattendedStatus is alive, what is said here goes to the status lines instead of
// waiting for a person.
void fail(const QString& text) {
    platform::showMessage(text, GetLanguageText(kTextCaption), platform::PromptIcon::Error);
}

// Has already told the user when it returns false, so callers just return.
bool writeAtomically(const QString& path, const QByteArray& bytes) {
    const platform::FileWriteResult written = platform::writeFileDurably(path, bytes);
    if (!written)
        fail(language::withFileWriteReason(GetLanguageText(kTextFileNotWritten).arg(path), written));
    return bool(written);
}

// The text up to the first comma (all of it without one), taken off with the
// comma; its first "." becomes ",".
QString readConvertToken(QString& rest) {
    // From "10.5,3" the token is "10,5" and "3" remains. Reading on from an empty rest gives empty
    // tokens and no error here; the number readers decide whether an empty one is acceptable.
    const qsizetype comma = rest.indexOf(u',');
    QString token = comma < 0 ? rest : rest.left(comma);
    rest.remove(0, comma < 0 ? rest.size() : comma + 1);
    const qsizetype dot = token.indexOf(u'.');
    if (dot >= 0) token[dot] = u',';
    return token;
}

int32_t convertNumber(QString& rest) {
    return cabNumberOf(readConvertToken(rest).trimmed());
}

// Accepts whole numbers only: the point has become a comma, so "2.0" arrives as "2,0" and throws
// just as "abc" does. The error carries the token for the message in ConvertCabJob.
int32_t convertInteger(QString& rest) {
    const QString token = readConvertToken(rest);
    bool ok = false;
    const int32_t value = token.trimmed().toInt(&ok);
    if (!ok) throw CabNumberError{CabNumberError::NotANumber, token};
    return value;
}

// What follows the first c at or after from; without one, what follows from.
QString after(const QString& line, QChar c, qsizetype from) {
    // For the D command "D 0.0,1.5" gives "0.0,1.5", and "D0.0,1.5", which has no blank, gives the
    // same because only the letter is skipped.
    const qsizetype at = line.indexOf(c, from);
    return line.mid((at < 0 ? from : at) + 1);
}

// "q100;$12,12$" becomes "$12,12$"; a text without a semicolon stays whole.
void dropThroughSemicolon(QString& rest) {
    const qsizetype at = rest.indexOf(u';');
    if (at >= 0) rest.remove(0, at + 1);
}

} // namespace

// Built once on first use and shared by reference; callers that want to change it need a copy.
const QStringList& AutoJobSerialLogic::sampleJob() {
    static const QStringList job{
        "e PCX;*",
        "e IMG;*",
        "mm",
        "zO",
        "J",
        "O R,S,P",
        "H100,+10,T",
        "P3.5",
        "D 0.0,1.5",
        "Sl1;0.0,0.0,18.0,21.0,50.0,50.0,1",
        "B39.8,13.0,180,2of5interleaved,8.5,0.17,5:2;$16,8$",
        "T46.3,1.5,270,5,2.17,q100;$12,12$",
        "T42.0,1.5,270,5,2.17,q100;$12,14$",
        "T38.0,15.5,0,5,2,q100;$24,16$",
        "T30.0,15.5,0,5,2,q100;$24,18$",
        "T22.0,9.5,90,5,1.75,q100;$88,16$",
        "T14.0,9.5,90,5,1.75,q100;$88,18$",
        "T10.0,15.5,0,5,2,q100;$24,16$",
        "T10.0,3.5,0,5,2,q100;$143,16$",
        "A 1",
    };
    return job;
}

AutoJobSerialLogic::AutoJobSerialLogic(QObject* parent)
    : QObject(parent), serial_(std::make_unique<platform::TSerial>()) {
    platform::TSerial& s = *serial_;
    s.EventChar = 13;
    s.SetBufSizeTrm(2048);
    s.SetBufSizeRec(2048);
    // Sends wait until the bytes left, so that a short write is seen; a
    // download at 9600 baud needs about 1 ms a byte on top of this.
    s.SyncWait = true;
    s.SetTrmTimeOut(20000);
    // Starting values only: openPort applies the page's settings over them.
    s.Baudrate = platform::TBaudrate::br_009600;
    s.DataBits = platform::TDataBits::db_8;
    s.StopBits = platform::TStopBits::sb_1;
    s.SetParityBit(platform::TParityBit::none);
    s.OnRxChar = [this](platform::TSerial&) { portBytesArrived(); };
    // takeBytes restarts this single-shot timer with every batch, so it fires only after kQuietMs
    // without new data. That silence is what marks the end of a job.
    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);
    quiet_->setInterval(kQuietMs);
    connect(quiet_, &QTimer::timeout, this, [this] { quietTimeout(); });
    statusLines = sampleJob();
}

// Defined here, where platform::TSerial is a complete type, as deleting through the unique_ptr
// requires.
AutoJobSerialLogic::~AutoJobSerialLogic() = default;

bool AutoJobSerialLogic::PortOpen() const {
    return serial_->Active();
}

// An unset hook is skipped, so the logic also runs without a window.
void AutoJobSerialLogic::changed() {
    if (hooks_.memosChanged) hooks_.memosChanged();
}

void AutoJobSerialLogic::labelsChanged() {
    if (hooks_.labelsChanged) hooks_.labelsChanged();
}

// Loads the stored settings into the page, turns printing on and, with auto start, opens the port.
void AutoJobSerialLogic::FormShow() {
    if (ProgramOptions) {
        const TAutoJobSerialPort& r = ProgramOptions->AutoJobSerialPort;
        // A stored value the list does not offer leaves the page's field as it was. Parity and
        // handshake follow the same rule below, where a negative item means an unknown code.
        auto pick = [](const QStringList& items, const QString& value, QString& field) {
            if (items.contains(value)) field = value;
        };
        pick(AutoJobSerialChoices::ports(), r.Port, page.port);
        pick(AutoJobSerialChoices::bauds(), r.Baud, page.baud);
        pick(AutoJobSerialChoices::dataBits(), r.DataBits, page.dataBits);
        pick(AutoJobSerialChoices::stopBits(), r.StopBits, page.stopBits);
        if (const int item = AutoJobSerialChoices::parityItem(r.Parity); item >= 0) page.parity = item;
        if (const int item = AutoJobSerialChoices::handshakeItem(r.Handshake); item >= 0)
            page.handshake = item;
        page.autoStart = ProgramOptions->AutoJobAutoStart;
    }
    // Every opening turns printing back on, also after ReceiveDataButtonClick has switched it off.
    autoProcessing_ = true;
    if (!page.autoStart) return;
    // Started with the window, nobody need be at the screen: a port that does not open is said in the status
    // lines.
    const UnattendedStatus unattended([this](const QString& line) {
        statusLines << line;
        changed();
    });
    // This clears the status lines before it tries the port, so a failure message added by
    // openPort stays readable.
    StartSerialProcessing();
}

// Closes a port still open, applies the page's settings and opens again. It returns nothing: a
// failure is reported here, and PortOpen tells the state afterwards.
void AutoJobSerialLogic::openPort() {
    platform::TSerial& s = *serial_;
    quiet_->stop();
    if (s.Active()) s.SetActive(false);
    // The page offers COM1 to COM4, whichever the program has probed so far.
    platform::COMManager().ScanPorts(4);
    platform::COMManager().Rescan();
    s.SetCOMPort(0);
    TAutoJobSerialPort record;
    record.Port = page.port;
    record.Baud = page.baud;
    record.DataBits = page.dataBits;
    record.StopBits = page.stopBits;
    // The page holds positions in the choice lists, while the record holds the stored codes for
    // them.
    record.Parity = AutoJobSerialChoices::parityCode(page.parity);
    record.Handshake = AutoJobSerialChoices::handshakeCode(page.handshake);
    applyAutoJobSerialSettings(s, record);
    s.SetActive(true);
    // Forgets everything from the former connection. takeRest is called only to throw away an
    // unfinished line, which would otherwise become the start of the first new one.
    busy_ = false;
    receiving_ = false;
    lines_.takeRest();
    pending_.clear();
    if (!s.Active())
        fail(
            GetLanguageText(kTextAutoJobPortNotOpened).arg(page.port, platform::serialDevicePath(page.port)));
}

// Opens the port without touching autoProcessing_, so whether jobs are printed stays as last set.
void AutoJobSerialLogic::StartSerialProcessing() {
    waitingShown_ = true;
    labelsChanged();
    statusLines.clear();
    changed();
    openPort();
}

// Opens the port to watch only: with autoProcessing_ off, quietTimeout lists a job but neither
// imports nor prints it.
void AutoJobSerialLogic::ReceiveDataButtonClick() {
    waitingShown_ = true;
    activeShown_ = true;
    labelsChanged();
    autoProcessing_ = false;
    statusLines << GetLanguageText(kTextPrintingOff);
    changed();
    openPort();
}

// The timer is stopped as well, so a half-received job is not run after the port has closed;
// openPort clears what is left of it.
void AutoJobSerialLogic::StopSerialButtonClick() {
    quiet_->stop();
    serial_->SetActive(false);
    waitingShown_ = false;
    labelsChanged();
}

// The window hooks run first if they are set; the timer and the port are stopped in either case.
void AutoJobSerialLogic::CloseButtonClick() {
    if (hooks_.showMainWindowMaximized) hooks_.showMainWindowMaximized();
    if (hooks_.bringRollUpToFront) hooks_.bringRollUpToFront();
    if (hooks_.repaint) hooks_.repaint();
    quiet_->stop();
    serial_->SetActive(false);
}

void AutoJobSerialLogic::portBytesArrived() {
    const QByteArray bytes = serial_->ReadString();
    if (bytes.isEmpty()) return;
    // Bytes that come in during an import or print must not reach statusLines, where they would
    // mix with that job's messages. quietTimeout hands them on once it is done.
    if (busy_) {
        pending_ += bytes;
        return;
    }
    takeBytes(bytes);
}

void AutoJobSerialLogic::takeBytes(const QByteArray& bytes) {
    // The first bytes after a pause begin a new job, so the lines and messages of the former one
    // go now and not when it ended. Until then they stay on view.
    if (!receiving_) {
        receiving_ = true;
        statusLines.clear();
        responseLines.clear();
    }
    // add returns the lines completed so far; the unfinished end stays in lines_ for the next
    // bytes or for takeRest.
    for (const QByteArray& line : lines_.add(bytes))
        addReceivedLine(line);
    changed();
    quiet_->start();
}

void AutoJobSerialLogic::addReceivedLine(const QByteArray& line) {
    // The import reads no more lines than this; a peer that never stops is held to it.
    if (statusLines.size() >= TImportCAB::kMaxLines) return;
    const QString text = core::fromCp1252(line);
    statusLines << text;
    responseLines << text;
}

// Ends the job that takeBytes collected and works on it. busy_ is set for that time, so that
// arriving bytes are put aside.
void AutoJobSerialLogic::quietTimeout() {
    if (busy_ || !receiving_) return;
    // The last line may have come without a line end; without this it would be missing from the
    // job.
    if (const std::optional<QByteArray> rest = lines_.takeRest()) addReceivedLine(*rest);
    receiving_ = false;
    changed();
    busy_ = true;
    if (autoProcessing_) {
        // Nobody waits at the screen: what would ask a person goes to the status list.
        const QStringList job = statusLines;
        const UnattendedStatus unattended([this](const QString& line) {
            statusLines << line;
            changed();
        });
        // Simulate gets a copy of the lines because it adds its own messages to statusLines while
        // the job is being read.
        if (!Simulate(job, true)) {
            statusLines << GetLanguageText(kTextNotPrinted);
            changed();
        }
    } else {
        // The window only monitors: it says so after every job it does not print.
        statusLines << GetLanguageText(kTextPrintingOff);
        changed();
    }
    busy_ = false;
    // Bytes put aside begin the next job. pending_ is emptied before they are handed on, and
    // takeBytes only collects them and starts the timer, so that job is worked on at a later
    // timeout and not nested in this one.
    if (!pending_.isEmpty()) {
        const QByteArray rest = pending_;
        pending_.clear();
        takeBytes(rest);
    }
}

// Makes the lines the current job and prints it if asked. False means that the open plate could
// not be kept, the import failed or the print failed. Without an AutoJobProcessor the import alone
// decides.
bool AutoJobSerialLogic::Simulate(const QStringList& lines, bool print) {
    // The window runs beside the main window: unsaved work there is saved aside before the job replaces it.
    if (CurrentJob) {
        const model::KeptPlate kept =
            model::keepUnsavedPlate(*CurrentJob, ProgramOptions ? ProgramOptions->DirJobs : QString());
        const QString plate = QDir::toNativeSeparators(CurrentJob->FileName);
        // Nothing has been imported yet, so leaving here keeps the unsaved plate open instead of
        // replacing it.
        if (!kept.ok) {
            statusLines << GetLanguageText(kTextPlateNotKept).arg(plate);
            changed();
            return false;
        }
        // An empty path with ok set brings no message: no file was written aside.
        if (!kept.path.isEmpty()) {
            statusLines << GetLanguageText(kTextPlateKept).arg(plate, QDir::toNativeSeparators(kept.path));
            changed();
        }
    }
    TImportCAB importer;
    const TImportCAB::Result result = importer.ImportCabLines(lines);
    if (!result.notes.isEmpty()) {
        statusLines << result.notes;
        changed();
    }
    // The plate is the job's: neither the import nor its print is unsaved work of the user's.
    if (CurrentJob) CurrentJob->MarkSaved();
    if (hooks_.repaint) hooks_.repaint();
    // Tested after the mark and the repaint, so a failed import also leaves its plate marked as
    // saved and on view, and the next job does not save it aside.
    if (!result.ok) {
        fail(result.message);
        return false;
    }
    if (!print || !AutoJobProcessor) return true;
    const bool printed = AutoJobProcessor->PrintCurrentJob();
    // Marked again because printing can change the job, and the next one would then save it aside
    // as the user's work.
    if (CurrentJob) CurrentJob->MarkSaved();
    return printed;
}

QString AutoJobSerialLogic::handOffPath(const char* name) {
    return platform::nativePath(QLatin1String(name));
}

// The one way out to the port. It checks the size, then the port, then the count written, and
// reports each failure itself. limit also picks the message: kDownloadBufferSize has its own text.
bool AutoJobSerialLogic::send(const QByteArray& bytes, int limit) {
    if (bytes.size() > limit) {
        fail(GetLanguageText(limit == kDownloadBufferSize ? kTextDownloadTooLong : kTextSendTooLong)
                 .arg(bytes.size())
                 .arg(limit));
        return false;
    }
    if (!serial_->Active()) {
        fail(GetLanguageText(kTextPortNotOpen));
        return false;
    }
    // The size check above keeps the length within an int, so the cast loses nothing. Any count
    // other than the full one is a failure, though part of the data may have left.
    const int32_t written = serial_->SendData(bytes.constData(), int32_t(bytes.size()));
    if (written != bytes.size()) {
        fail(GetLanguageText(kTextNotAllSent).arg(written).arg(bytes.size()));
        return false;
    }
    return true;
}

bool AutoJobSerialLogic::PrintTestLabel() {
    const QByteArray bytes = frameCommand(kTestPageCommand);
    // The file is written before sending, so it is there even when the port is closed; if it
    // cannot be written, nothing is sent.
    if (!writeAtomically(handOffPath(kTestLabelFile), bytes)) return false;
    if (!send(bytes, kSendBufferSize)) return false;
    platform::showMessage(GetLanguageText(kTextTestLabelSent), GetLanguageText(kTextTestLabelCaption));
    return true;
}

// Frames each text line as a command of its own and sends all of them in one block.
bool AutoJobSerialLogic::PrintTextArea(const QStringList& textLines) {
    QByteArray bytes;
    for (const QString& line : textLines)
        bytes += frameCommand(core::toCp1252(line));
    // send refuses this size, so the call only produces the message, before the block is added to
    // the sent lines.
    if (bytes.size() > kSendBufferSize) return send(bytes, kSendBufferSize);
    // One entry holds all frames of this block. It is listed before sending and stays listed if
    // the send fails.
    dataSendLines << core::fromCp1252(bytes);
    changed();
    if (!send(bytes, kSendBufferSize)) return false;
    platform::showMessage(GetLanguageText(kTextTextSent), GetLanguageText(kTextTextCaption));
    return true;
}

bool AutoJobSerialLogic::SaveOutput(QStringList& textLines) {
    const QString path = platform::prompts().saveFileName(QString(), QString(), QString());
    // Without framed output there is nothing to save, and the text is kept.
    if (path.isEmpty() || dataSendLines.size() < 2) return false;
    textLines.clear();
    // Entry 0 is left out: entries a, b and c give two lines, b and c, each set between 0x01 and
    // 0x17.
    for (qsizetype i = 1; i < dataSendLines.size(); ++i)
        textLines << QChar(0x01) + dataSendLines[i] + QChar(0x17);
    changed();
    // The list has already been replaced here, whether or not the write succeeds. In the file each
    // line, the last one too, ends with CR LF.
    return writeAtomically(path,
                           core::toCp1252(textLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// 180 in width 7 becomes "0000180"; a number longer than width is not cut.
QString AutoJobSerialLogic::ZeroPadNumber(int32_t value, int width) {
    QString text = QString::number(value);
    while (text.size() < width)
        text.prepend(u'0');
    return text;
}

// Translates a job line by line: the first letter picks the command, and lines with other letters
// are passed over. The result is all or nothing, since one bad number empties the output.
CabConversion AutoJobSerialLogic::ConvertCabJob(const QStringList& lines) {
    CabConversion out;
    auto frame = [&out](const QString& command) { out.bytes += frameCommandLine(core::toCp1252(command)); };
    // Numbers the fields. B and T lines share the count, and the AM and BM commands of one field
    // carry the same number.
    int n = 1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        qsizetype at = 0;
        while (at < line.size() && (line[at] == u'\r' || line[at] == u'\n'))
            ++at;
        if (at >= line.size()) continue; // an empty line has no command
        const QChar letter = line[at];
        try {
            switch (letter.unicode()) {
            // "O R,S,P" holds both letters and gives r1 in the first command and r3 in the second;
            // a missing letter gives r0.
            case u'O':
                frame(line.contains(u'R') ? QStringLiteral("FCDN--r1-------")
                                          : QStringLiteral("FCDN--r0-------"));
                frame(line.contains(u'P') ? QStringLiteral("FCMRA-r3-------")
                                          : QStringLiteral("FCMRA-r0-------"));
                break;
            case u'H': {
                // "H100,+10,T": 100 goes into FCAA, +10 is read and dropped, and the T that
                // remains adds the FCDB command. FCAB gets 100 whatever the line says.
                QString rest = after(line, u'H', at);
                const QString t = readConvertToken(rest);
                readConvertToken(rest);
                frame(QStringLiteral("FCAA--r") + t + QStringLiteral("-----"));
                frame(QStringLiteral("FCAB--r100-----"));
                if (rest.contains(u'T')) frame(QStringLiteral("FCDB--r10------"));
                break;
            }
            case u'P': {
                // "P3.5" is sent as "FCSDA-rV3,5----", with the comma readConvertToken puts in.
                QString rest = after(line, u'P', at);
                frame(QStringLiteral("FCSDA-rV") + readConvertToken(rest) + QStringLiteral("----"));
                break;
            }
            case u'D': {
                QString rest = after(line, u' ', at);
                const QString x = readConvertToken(rest);
                const QString y = readConvertToken(rest);
                frame(QStringLiteral("FCCE--rV") + x + QStringLiteral("----"));
                frame(QStringLiteral("FCCD--rV") + y + QStringLiteral("----"));
                break;
            }
            case u'S': {
                if (line.contains(QLatin1String("l1"))) frame(QStringLiteral("FCDE--r0-------"));
                // In "Sl1;0.0,0.0,18.0,21.0,50.0,50.0,1" the first two fields are dropped; h is
                // read from 18.0, p from 21.0 and w from the first 50.0. FCCM carries the
                // difference p - h, here between 21.0 and 18.0.
                QString rest = after(line, u';', at);
                readConvertToken(rest);
                readConvertToken(rest);
                const int32_t h = convertNumber(rest);
                const int32_t p = convertNumber(rest);
                const int32_t w = convertNumber(rest);
                frame(QStringLiteral("FCCL--r") + ZeroPadNumber(h, 7) + QStringLiteral("-"));
                frame(QStringLiteral("FCCM--r") + ZeroPadNumber(p - h, 5) + QStringLiteral("---"));
                frame(QStringLiteral("FCCO--r") + ZeroPadNumber(w, 7) + QStringLiteral("-"));
                break;
            }
            case u'B': {
                QString rest = after(line, u'B', at);
                const int32_t x = convertNumber(rest);
                const int32_t y = convertNumber(rest);
                // Its value is not used, but a field that is no whole number still stops the
                // conversion.
                convertInteger(rest);
                readConvertToken(rest);
                const int32_t h = convertNumber(rest);
                readConvertToken(rest);
                dropThroughSemicolon(rest);
                // y stands before x in the AM command, the reverse of the job line.
                frame(QStringLiteral("AM[%1]%2;%3;1;31;2;%4;12;4;0;1;7;").arg(n).arg(y).arg(x).arg(h));
                // rest is appended after arg has run, so a percent sign in the label's text is not
                // taken for a placeholder.
                frame(QStringLiteral("BM[%1]").arg(n) + rest);
                ++n;
                break;
            }
            case u'T': {
                QString rest = after(line, u'T', at);
                const int32_t x = convertNumber(rest);
                const int32_t y = convertNumber(rest);
                const int32_t r = convertInteger(rest);
                readConvertToken(rest);
                const int32_t h = convertNumber(rest);
                QString am = QStringLiteral("AM[%1]%2;%3;1;5;").arg(n).arg(y).arg(x);
                // Only the four right angles add this field, as quarter turns: 270 gives "3;".
                if (r == 0 || r == 90 || r == 180 || r == 270) am += QString::number(r / 90) + u';';
                am += QStringLiteral("5;%1;%2;24;7;").arg(h).arg(h / 2);
                dropThroughSemicolon(rest);
                frame(am);
                frame(QStringLiteral("BM[%1]").arg(n) + rest);
                ++n;
                break;
            }
            default:
                break;
            }
        } catch (const CabNumberError& e) {
            // Drops what was converted so far, so no caller can use half a job. The message counts
            // lines from 1.
            out.ok = false;
            out.bytes.clear();
            const uint32_t id = e.kind == CabNumberError::NotANumber ? kTextNotANumber : kTextOutOfRange;
            out.message = GetLanguageText(id).arg(e.token).arg(i + 1).arg(line);
            return out;
        }
    }
    // These two commands close every converted job, even one whose lines gave no command.
    frame(QStringLiteral("FBBA--r00001---"));
    frame(QStringLiteral("FBC---r1-------"));
    return out;
}

// Writes the converted job to the hand-off file and sends nothing. The size is still held to the
// send buffer, and a job beyond it leaves the file untouched.
bool AutoJobSerialLogic::Convert(const QStringList& textLines) {
    const CabConversion c = ConvertCabJob(textLines);
    if (!c.ok) {
        fail(c.message);
        return false;
    }
    if (c.bytes.size() > kSendBufferSize) {
        fail(GetLanguageText(kTextSendTooLong).arg(c.bytes.size()).arg(kSendBufferSize));
        return false;
    }
    if (!writeAtomically(handOffPath(kLabelFile), c.bytes)) return false;
    platform::showMessage(GetLanguageText(kTextTextWritten), GetLanguageText(kTextTextCaption));
    return true;
}

// True means only that the request has left. An answer comes in like any other bytes and appears
// in responseLines.
bool AutoJobSerialLogic::SendStatusRequest() {
    if (!send(frameCommand(QByteArrayLiteral("FCRBA-wpppppppp")), kSendBufferSize)) return false;
    platform::showMessage(GetLanguageText(kTextRequestSent), GetLanguageText(kTextRequestCaption));
    return true;
}

bool AutoJobSerialLogic::SendDisplayRequest() {
    if (!send(frameCommand(QByteArrayLiteral("TD")), kSendBufferSize)) return false;
    platform::showMessage(GetLanguageText(kTextRequestSent), GetLanguageText(kTextRequestCaption));
    return true;
}

// With 9600 baud, 8 data bits, 1 stop bit, the values 10 and 4 and external start left on, this
// gives "#b,9600;#d,8;#s,1;#V1,10;#V2,4;#S,0;#X;". Unlike the other commands it is not framed.
QByteArray AutoJobSerialLogic::ConfigBytes() const {
    const QString text = QStringLiteral("#b,") + page.baud + QStringLiteral(";#d,") + page.dataBits +
                         QStringLiteral(";#s,") + page.stopBits + QStringLiteral(";#V1,") + config.bcv1 +
                         QStringLiteral(";#V2,") + config.bcv2 + QStringLiteral(";") +
                         (config.externalStartOff ? QStringLiteral("#S,1;") : QStringLiteral("#S,0;")) +
                         QStringLiteral("#X;");
    return core::toCp1252(text);
}

bool AutoJobSerialLogic::SendConfig() {
    return send(ConfigBytes(), kSendBufferSize);
}

// A file a.bin of 3 bytes gives "#F,3,a.bin;" followed by those 3 bytes. The length stands in
// front because the content may hold any byte, semicolons included.
QByteArray AutoJobSerialLogic::DownloadBytes(const QString& fileName, const QByteArray& content) {
    return QByteArrayLiteral("#F,") + QByteArray::number(content.size()) + ',' +
           core::toCp1252(QFileInfo(fileName).fileName()) + ';' + content;
}

bool AutoJobSerialLogic::DownloadFile() {
    const QString path = platform::prompts().openFileName(QString(), QString(), QString());
    if (path.isEmpty()) return false;
    // A file far beyond the buffer is not read whole to be refused.
    platform::NamedFileError why;
    const std::optional<QByteArray> content = platform::readNamedFile(path, kDownloadBufferSize, &why);
    // Too large gets its own message with the file's real size; other failures name the path and,
    // if there is one, the reason.
    if (!content && why.isTooLarge()) {
        fail(GetLanguageText(kTextDownloadTooLong).arg(QFileInfo(path).size()).arg(kDownloadBufferSize));
        return false;
    }
    if (!content) {
        const QString reason = language::namedFileReason(why);
        fail(GetLanguageText(kTextFileNotRead).arg(path) + (reason.isEmpty() ? QString() : u'\n' + reason));
        return false;
    }
    // The header adds to the length, so a file that just fits the read limit can still be refused
    // by send.
    return send(DownloadBytes(path, *content), kDownloadBufferSize);
}

bool AutoJobSerialLogic::SaveDefaults() {
    if (!ProgramOptions) return false;
    TAutoJobSerialPort& r = ProgramOptions->AutoJobSerialPort;
    r.Port = page.port;
    r.Baud = page.baud;
    r.DataBits = page.dataBits;
    r.StopBits = page.stopBits;
    // An index without a code leaves the stored parity or handshake as it is instead of emptying
    // it.
    if (const QString code = AutoJobSerialChoices::parityCode(page.parity); !code.isEmpty()) r.Parity = code;
    if (const QString code = AutoJobSerialChoices::handshakeCode(page.handshake); !code.isEmpty())
        r.Handshake = code;
    ProgramOptions->AutoJobAutoStart = page.autoStart;
    // Saving from this window also switches the auto-job start mode to 3, whichever was set
    // before.
    ProgramOptions->AutoJobMode = 3;
    // The options in memory already hold the new values, and a failed write does not restore the
    // old ones here.
    if (!ProgramOptions->SaveOptions()) {
        fail(GetLanguageText(kTextAutoJobOptionsNotSaved).arg(ProgramOptions->MainIniPath()) + u'\n' +
             ProgramOptions->SaveError());
        return false;
    }
    platform::showMessage(GetLanguageText(kTextOptionsSaved), GetLanguageText(kTextInformationCaption),
                          platform::PromptIcon::Information);
    return true;
}

} // namespace labels
