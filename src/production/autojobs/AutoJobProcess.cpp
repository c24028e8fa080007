// The auto-job processor: the lines of a job run on the current plate, its
// table and the output (Run), and one job of the watched folder from its name to
// its filing (RunJobFile: take, read, run, file; RecoverInterruptedJob: what a
// stop left). What lies on the disk at each step, and each step's failures, are
// AutoJobFolder's; the words said about them are this file's.
#include "production/autojobs/AutoJobProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/CodePage.h"
#include "devices/AutoJobEndRule.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/NamedFileText.h"
#include "language/SystemErrorText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/PlateHold.h"
#include "model/QVJob.h"
#include "model/ScopedFlag.h"
#include "model/TextGrid.h"
#include "model/files/KeptPlate.h"
#include "model/files/PlateFileHeader.h"
#include "platform/DurableFiles.h"
#include "platform/FolderFiles.h"
#include "platform/Folders.h"
#include "platform/NamedFiles.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "printing/DeviceSettings.h"
#include "printing/JobPrinter.h"
#include "printing/OutputDispatch.h"
#include "production/autojobs/AutoJobManualFiles.h"
#include "production/autojobs/AutoJobStatusTexts.h"
#include "production/autojobs/AutoJobUnattended.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/JobVariableSources.h"
#include "texttable/TextTable.h"

TAutoJobProcess* AutoJobProcessor = nullptr;

namespace {

constexpr int kPreviewSquare = 69;
// Column numbers beyond this are refused rather than allocated.
constexpr int kMaxColumn = 1000;

// The reason file beside a job: its stem and this.
const QByteArray kReasonSuffix = ".reason.txt";

// A warning for a file that reads as UTF-8 but has no byte-order mark.
constexpr uint32_t kTextLooksUtf8 = 50800;

// The bytes of an auto-job file, read by its name: nothing for a file that cannot
// be read or is larger than an auto-job can be. Whoever writes the watched folder may put a link or a FIFO
// under the name: it is opened without following or waiting, and only a regular file is read.
std::optional<QByteArray> readBytes(const QString& path, platform::FolderFileError* why = nullptr) {
    std::optional<QByteArray> bytes = platform::readFolderFile(path, TAutoJobProcess::kMaxFileBytes, why);
    if (bytes && bytes->size() > TAutoJobProcess::kMaxFileBytes) return std::nullopt;
    return bytes;
}

// The printer a job names: the device of its stored settings, else its name; empty for none.
QString jobPrinterName(const TQVJob& job) {
    const QString device = printing::recordDeviceName(job.PrinterSettings);
    return device.isEmpty() ? job.PrinterName : device;
}

// Lines of an auto-job file: CR LF or a bare LF, 8-bit text, or UTF-8 after a
// byte-order mark. looksUtf8 tells whether a file without the mark holds
// bytes that read as multi-byte UTF-8 (taken as 8-bit text all the same).
QStringList splitLines(QByteArray bytes, bool* looksUtf8 = nullptr) {
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    if (utf8) bytes.remove(0, 3);
    if (looksUtf8)
        *looksUtf8 = !utf8 && std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return c & 0x80; }) &&
                     core::isValidUtf8(bytes);
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last) end = bytes.size();
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, stop - start);
        lines << (utf8 ? QString::fromUtf8(line) : core::fromCp1252(line));
        start = end + 1;
    }
    return lines;
}

std::optional<QStringList> readLines(const QString& path, bool* looksUtf8 = nullptr,
                                     platform::FolderFileError* why = nullptr) {
    const std::optional<QByteArray> bytes = readBytes(path, why);
    if (!bytes) return std::nullopt;
    return splitLines(*bytes, looksUtf8);
}

// Deletes the first ";" of text, when there is one.
QString withoutFirstSemicolon(QString text) {
    const qsizetype at = text.indexOf(u';');
    if (at >= 0) text.remove(at, 1);
    return text;
}

std::optional<int32_t> decimal(const QString& text) {
    bool ok = false;
    const int32_t value = text.trimmed().toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// "3,1" or "2;": the column numbers, or nothing when one does not read.
std::optional<std::vector<int32_t>> columnList(const QString& list) {
    std::vector<int32_t> columns;
    QStringList items = list.split(u',');
    items.last() = withoutFirstSemicolon(items.last());
    for (const QString& item : items) {
        const std::optional<int32_t> c = decimal(item);
        if (!c || *c < 1 || *c > kMaxColumn) return std::nullopt;
        columns.push_back(*c);
    }
    return columns;
}

bool sameOrInside(const QString& path, const QString& folder) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalParent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalParent.isEmpty()) return false;
    return canonicalParent == canonicalFolder || canonicalParent.startsWith(canonicalFolder + u'/');
}

QString text(uint32_t id) {
    return GetLanguageText(id);
}

// The run's own lines, kept in the protocol by their fixed leads.
constexpr uint32_t kTextJobStarts = 55155;
constexpr uint32_t kTextJobName = 55156;
constexpr uint32_t kTextNoEndLine = 55160;
constexpr uint32_t kTextLayoutUsed = 55161;
constexpr uint32_t kTextCopies = 55162;
constexpr uint32_t kTextNotPrinted = 55163;
constexpr uint32_t kTextLabelsPrinted = 55164;
constexpr uint32_t kTextPrintEnded = 55165;
constexpr uint32_t kTextLayoutNotSaved = 55166;
constexpr uint32_t kTextLayoutNotLoaded = 55167;

// Why an unattended run refuses a file in state; keywords: the file holds ":#" at all; utf16: it
// is UTF-16 text, whole or not.
uint32_t refusedStateText(labels::AutoJobFileState state, bool keywords, bool utf16) {
    if (utf16) return labels::kTextAutoJobUtf16;
    switch (state) {
    case labels::AutoJobFileState::OpenBlock:
        return labels::kTextAutoJobOpenBlock;
    case labels::AutoJobFileState::BeginsInBlock:
        return labels::kTextAutoJobBeginsInBlock;
    case labels::AutoJobFileState::Incomplete:
        return keywords ? labels::kTextAutoJobIncomplete : labels::kTextAutoJobForeign;
    case labels::AutoJobFileState::Complete:
    case labels::AutoJobFileState::Foreign:
    case labels::AutoJobFileState::Utf16:
        break;
    }
    return labels::kTextAutoJobForeign;
}

} // namespace

// One run of one file: the lines, the position and the way out.
class TAutoJobProcess::Run {
  public:
    Run(TAutoJobProcess& p, bool noArchive) : p_(p), noArchive_(noArchive) {}

    TAutoJobProcess::Outcome go(const QStringList& lines) {
        lines_ = &lines;
        for (const QString& line : lines) {
            if (line.contains(QLatin1String(":#eof"))) break;
            if (line.contains(QLatin1String(":#layoutfile"))) ++entries_;
        }
        QString line;
        while (line != QLatin1String(":#eof;")) {
            if (!next(line)) {
                p_.AddStatusText({kTextNoEndLine});
                break;
            }
            if (!steps(line))
                return waitText_ ? TAutoJobProcess::Outcome::Waits : TAutoJobProcess::Outcome::Failed;
            if (ended_) {
                p_.AddStatusText({kTextNoEndLine});
                break;
            }
        }
        // Unattended, a file that printed nothing is no printed job: said where it is filed.
        if (!noArchive_ && prints_ == 0) {
            reason_ = text(labels::kTextAutoJobNothingPrinted);
            return TAutoJobProcess::Outcome::Failed;
        }
        p_.readToEnd_ = true;
        if (!noArchive_) {
            if (!p_.archived_)
                p_.ArchiveJobFile();
            else if (!p_.moved_)
                p_.moveToArchive(p_.stampNow());
        }
        return TAutoJobProcess::Outcome::Done;
    }

    // Why the file stopped (empty: a step that reported for itself).
    const QString& reason() const { return reason_; }
    // It waits: the text that says so, and the values after the job's name (the reason alone
    // where none are kept).
    uint32_t waitText() const { return waitText_; }
    QStringList waitValues() const { return waitValues_.isEmpty() ? QStringList{reason_} : waitValues_; }
    // What printed before the file stopped ("after 1 of 3 entries printed (5 labels)"); empty for nothing.
    QString printedBefore() const {
        if (prints_ == 0) return QString();
        return text(labels::kTextAutoJobPrintedBefore)
            .arg(printedEntries_.size())
            .arg(std::max(entries_, int(printedEntries_.size())))
            .arg(labels_);
    }

  private:
    bool next(QString& line) {
        if (at_ >= lines_->size()) return false;
        line = lines_->at(at_++);
        return true;
    }

    // Nothing is asked on an unattended route: the line that files the job says why, once.
    bool fail(labels::StatusLine said) {
        reason_ = said.stored();
        if (!noArchive_) return false;
        said.error = true;
        p_.AddStatusText(said);
        platform::showMessage(reason_, text(labels::kTextAutoJobCaption), platform::PromptIcon::Error);
        return false;
    }

    bool badNumber(const QString& value) {
        return fail({noArchive_ ? labels::kTextAutoJobBadNumber : labels::kTextAutoJobNotANumber,
                     {QString::number(at_), value}});
    }

    // Steps a to h on one line, each on the line as the step before left it; false when the file
    // stops here.
    bool steps(QString& line) {
        if (line.contains(QLatin1String(":#layoutfile")) && !layoutEntry(line)) return false;
        if (line.contains(QLatin1String(":#separator"))) {
            line = withoutFirstSemicolon(line.mid(11));
            ProgramOptions->DivString = line;
        }
        if (line.contains(QLatin1String(":#textdata"))) {
            textData(line);
            if (ended_) return true;
        }
        if (line.contains(QLatin1String(":#mcolorder"))) {
            line = withoutFirstSemicolon(line.mid(11));
            p_.columnOrder_ = line;
        }
        if (line.contains(QLatin1String(":#exttextCol"))) {
            if (!extendedBlock(line)) return false;
            if (ended_) return true;
        }
        if (line.contains(QLatin1String(":#copies")) && !readCopies(line)) return false;
        if (line.contains(QLatin1String(":#print")) && !print()) return false;
        if (line.contains(QLatin1String(":#nextlabel")) && !nextLabel()) return false;
        return true;
    }

    // A new entry: its layout becomes the current job.
    bool layoutEntry(QString& line) {
        ++entry_;
        const qsizetype blank = line.indexOf(u' ');
        if (blank >= 0) line.remove(0, blank + 1);
        line = withoutFirstSemicolon(line);
        p_.LayoutName = line;
        if (!p_.LoadLayout()) return layoutNotLoaded();
        p_.AddStatusText(
            {kTextLayoutUsed, {QFileInfo(platform::nativePath(CurrentJob->FileName)).fileName()}});
        p_.takePreview();
        return true;
    }

    // The layout did not load: the file waits or stops (always false).
    bool layoutNotLoaded() {
        // Only the keeping aside failed: the job is fine and waits for the plate.
        if (p_.plateNotKept_ && prints_ == 0) {
            waitText_ = labels::kTextAutoJobWaitsPlateNotKept;
            reason_ = *p_.plateNotKept_;
            return false;
        }
        // A read that may pass says nothing of the layout: the job waits, unless part of it
        // printed (run again, that part would print twice).
        if (p_.layoutUnreadNow_ && prints_ == 0) {
            waitText_ = labels::kTextAutoJobWaitsLayoutUnreadNow;
            waitValues_ = {p_.LayoutName, *p_.layoutUnreadNow_};
            reason_ = *p_.layoutUnreadNow_;
            return false;
        }
        reason_ = p_.layoutFailure_.isEmpty() ? text(labels::kTextAutoJobLayoutNotLoaded).arg(p_.LayoutName)
                                              : p_.layoutFailure_;
        return false;
    }

    // Table rows up to ":#enddata", left in line; a file that ends first sets ended_.
    void textData(QString& line) {
        if (p_.ScanMode) p_.AddTextDataRow(p_.ScannedText, ProgramOptions->VarTextDiv);
        for (;;) {
            if (!next(line)) {
                ended_ = true;
                return;
            }
            if (line.contains(QLatin1String(":#enddata"))) return;
            if (!line.contains(QLatin1String(":#?"))) p_.AddTextDataRow(line, ProgramOptions->DivString);
        }
    }

    bool readCopies(QString& line) {
        line = withoutFirstSemicolon(line.mid(8));
        const std::optional<int32_t> copies = decimal(line);
        if (!copies || *copies < 0) return badNumber(line);
        ProgramOptions->Copies = *copies;
        p_.AddStatusText({kTextCopies, {line}});
        return true;
    }

    // What printed so far goes on record in "Printed" (saved job, protocol) before the next label.
    bool nextLabel() {
        if (!p_.archived_ && !noArchive_) {
            reason_ = p_.ArchiveJobFile();
            // A saved job or protocol that is not whole stops the file, as an output that fails does.
            if (!reason_.isEmpty()) return false;
        }
        ProgramOptions->Copies = 1;
        return true;
    }

    bool extendedBlock(QString& line) {
        line.remove(0, 12);
        const QString list = p_.columnOrder_.isEmpty() ? line : p_.columnOrder_;
        const std::optional<std::vector<int32_t>> columns = columnList(list);
        texttable::TextGrid& table = *TextList;
        const QString separator = ProgramOptions->DivString;
        int32_t r = 1;
        int32_t count = 0;
        if (!next(line)) {
            ended_ = true;
            return true;
        }
        while (!line.contains(QLatin1String(":#enddata"))) {
            if (!columns) return badNumber(list);
            for (const int32_t c : *columns) {
                while (table.columnCount() <= c)
                    AddTextColumn();
                const qsizetype at = separator.isEmpty() ? -1 : line.indexOf(separator);
                if (at >= 0) {
                    table.setCell(c, r, line.left(at));
                    line.remove(0, at + separator.size());
                } else {
                    table.setCell(c, r, line);
                    line.clear();
                }
            }
            const bool more = next(line);
            ++r;
            ++count;
            if (table.rowCount() <= r) AddTextRow();
            if (!more) {
                ended_ = true;
                break;
            }
        }
        // Rows the block did not reach take the block's rows again in turn.
        const int32_t rows = table.rowCount();
        if (columns && count > 0 && count < rows - 1) {
            for (int32_t k = count + 1; k <= rows - 1; ++k) {
                const int32_t from = (k - count - 1) % count + 1;
                for (const int32_t c : *columns)
                    table.setCell(c, k, table.cell(c, from));
            }
        }
        return true;
    }

    // One output of the current job and table; false when the file stops or waits here.
    bool print() {
        const bool saveOnPrinting = ProgramOptions->SaveJobOnPrinting;
        ProgramOptions->SaveJobOnPrinting = false;
        DeleteTextRow(TextList->rowCount() - 1);
        // The mark goes down before anything can reach the output.
        platform::FolderFileError why;
        if (!noArchive_ && !p_.folder_.markOutput(&why)) {
            ProgramOptions->SaveJobOnPrinting = saveOnPrinting;
            return markRefused(why);
        }
        const int32_t counterBefore = CurrentJob->PrintedCounter;
        const qsizetype linesBefore = p_.status_.size();
        platform::FileWriteWatch files;
        const bool completed = p_.hooks_.runOutput ? p_.hooks_.runOutput() : printing::RunOutput(false);
        labels_ += std::max<int64_t>(0, int64_t(CurrentJob->PrintedCounter) - counterBefore);
        ProgramOptions->SaveJobOnPrinting = saveOnPrinting;
        if (!completed) return outputFailed(files, counterBefore, linesBefore);
        printed(saveOnPrinting);
        return true;
    }

    // The running mark could not say the output begins (always false).
    bool markRefused(const platform::FolderFileError& why) {
        // A mark that cannot be written is the place's fault, not the job's: nothing printed, it waits.
        if (prints_ == 0) {
            waitText_ =
                platform::isNoSpace(why) ? labels::kTextAutoJobNoSpace : labels::kTextAutoJobMarkWaits;
            reason_ = labels::folderFileReason(why);
            return false;
        }
        return fail({labels::kTextAutoJobNoJournal, {TAutoJobProcess::journalPath()}});
    }

    // An output that did not complete stops the file (always false).
    bool outputFailed(const platform::FileWriteWatch& files, int32_t counterBefore, qsizetype linesBefore) {
        // An output file that found no room before anything printed waits as the running mark does.
        if (!noArchive_ && prints_ == 0 && files.written() == 0 &&
            CurrentJob->PrintedCounter == counterBefore && files.failure() && files.failure()->noSpace()) {
            // Said as the file and the folder that lack room, with the system's reason alone.
            const platform::FileWriteResult& failure = *files.failure();
            const QFileInfo file(failure.path);
            waitText_ = labels::kTextAutoJobWaitsForRoom;
            waitValues_ = {file.fileName(), QDir::toNativeSeparators(file.absolutePath()),
                           failure.error ? language::systemErrorText(failure.error)
                                         : language::fileWriteReason(failure)};
            p_.status_.resize(std::min(linesBefore, p_.status_.size())); // the output's error lines: it waits
            return false;
        }
        if (!noArchive_) return fail({labels::kTextAutoJobOutputFailed, {QString::number(at_)}});
        // Nothing printed: the file stays for another try and is not archived.
        p_.AddStatusText({kTextNotPrinted});
        return false;
    }

    // An output that completed: counted and said, and the layout written back where that is asked.
    void printed(bool saveOnPrinting) {
        ++prints_;
        printedEntries_.insert(entry_);
        p_.archived_ = false;
        p_.AddStatusText({kTextLabelsPrinted, {QString::number(CurrentJob->PrintedCounter)}});
        p_.AddStatusText({kTextPrintEnded});
        // It printed: whatever it waited for before is over.
        p_.endState(QLatin1String(kWaitsKey) + p_.JobFileName);
        p_.showHeldLines();
        if (!saveOnPrinting) return;
        ClearTextTable(true);
        // Only a layout of the layout folder is written back.
        if (!sameOrInside(CurrentJob->FileName, ProgramOptions->DirJobs)) {
            p_.AddStatusText({kTextLayoutNotSaved, {CurrentJob->FileName}});
        } else if (CurrentJob->SaveJob() && ProgramOptions->SaveBackup) {
            CurrentJob->SaveBackup();
        }
    }

    TAutoJobProcess& p_;
    const bool noArchive_;
    const QStringList* lines_ = nullptr;
    qsizetype at_ = 0;
    bool ended_ = false;    // the file ended inside a block
    uint32_t waitText_ = 0; // stopped before any output, waiting: the text that says why
    QStringList waitValues_;
    int prints_ = 0;
    int entries_ = 0;              // ":#layoutfile" lines before ":#eof"
    int entry_ = 0;                // the entry being run
    std::set<int> printedEntries_; // entries with an output that completed
    int64_t labels_ = 0;           // labels those outputs counted
    QString reason_;
};

TAutoJobProcess::TAutoJobProcess() : folder_([] { return watchedFolder(); }) {
    folder_.hooks().stand = [this](const QString& key, const labels::StatusLine& line) { stand(key, line); };
    folder_.hooks().end = [this](const QString& key) { endState(key); };
    folder_.hooks().setAsideList = [this](qint64 size) { return setAsideList(size); };
    folder_.hooks().interrupted = [this](const QString& name, bool changed) {
        JobFileName = name;
        FileAsFailed(text(changed ? labels::kTextAutoJobChanged : labels::kTextAutoJobInterrupted));
    };
}

TAutoJobProcess::~TAutoJobProcess() {
    ReleaseFolder();
}

QString TAutoJobProcess::watchedFolder() {
    return ProgramOptions ? ProgramOptions->DirAutoJob : QString();
}

QString TAutoJobProcess::archiveFolder() {
    return watchedFolder() + QStringLiteral("/Printed");
}

QString TAutoJobProcess::errorFolder() {
    return watchedFolder() + QStringLiteral("/Error");
}

QString TAutoJobProcess::journalPath() {
    const QString own = AutoJobProcessor ? AutoJobProcessor->folder_.markPath() : QString();
    return own.isEmpty() ? labels::AutoJobFolder::sharedMarkPath(watchedFolder()) : own;
}

QString TAutoJobProcess::unfiledListPath() {
    return labels::AutoJobFolder::unfiledListPath(watchedFolder());
}

QString TAutoJobProcess::archiveStamp(const QDateTime& time) {
    return time.toString(QStringLiteral("dd-MM-yyyy HH-mm"));
}

QString TAutoJobProcess::stampNow() const {
    return archiveStamp(hooks_.now ? hooks_.now() : QDateTime::currentDateTime());
}

QByteArray TAutoJobProcess::stampBytes() const {
    return QFile::encodeName(stampNow() + u' ');
}

qint64 TAutoJobProcess::elapsedNow() const {
    if (hooks_.elapsedMs) return hooks_.elapsedMs();
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

void TAutoJobProcess::statusChanged() {
    // Nothing a job says before it prints is shown: a job that then waits never showed as starting.
    if (!held_ && hooks_.statusChanged) hooks_.statusChanged();
}

void TAutoJobProcess::showHeldLines() {
    if (!std::exchange(held_, false)) return;
    heldLines_.clear();
    statusChanged();
}

void TAutoJobProcess::AddStatusLine(const QString& line) {
    status_ << line;
    statusChanged();
}

void TAutoJobProcess::AddStatusText(const labels::StatusLine& line) {
    AddStatusLine(list_.remember(line));
}

void TAutoJobProcess::ClearStatusLines() {
    status_.clear();
    // A run that then waits puts the lines before it back: they are forgotten once it has ended.
    if (!running_) list_.forgetAllBut(status_);
    statusChanged();
}

QStringList TAutoJobProcess::StatusLines() const {
    if (held_) return heldLines_;
    // The failed files stay in sight, below the lines of the jobs that run after them.
    QStringList lines = list_.lasting() + list_.shown(status_);
    if (failedFiles_ > 0) lines << failureSummary().stored();
    return lines;
}

QString TAutoJobProcess::StandingLine(const QString& key) const {
    return list_.lineOf(key);
}

void TAutoJobProcess::stand(const QString& key, const labels::StatusLine& line) {
    if (list_.stand(key, line)) statusChanged();
}

void TAutoJobProcess::endState(const QString& key) {
    if (list_.end(key)) statusChanged();
}

void TAutoJobProcess::endWaits(const std::function<bool(const QString& name)>& ends) {
    if (list_.endWhere(QLatin1String(kWaitsKey), ends)) statusChanged();
}

labels::StatusLine TAutoJobProcess::failureSummary() const {
    // "Error" is named only while it holds every failed file with its reason.
    if (failedInError_ == failedFiles_)
        return {labels::kTextAutoJobFailedSummary, {QString::number(failedFiles_), lastFailure_}, false, {}, {1},
                lastFailureLanguage_};
    return {labels::kTextAutoJobFailedSomeInError,
            {QString::number(failedFiles_), QString::number(failedInError_), lastFailure_},
            false,
            {},
            {2},
            lastFailureLanguage_};
}

bool TAutoJobProcess::readyToRun(const QString& name, const struct stat& st) {
    const labels::AutoJobFileMark mark = labels::autoJobMarkOf(st);
    const qint64 now = elapsedNow();
    quiet_.erase(name);
    const auto seen = waiting_.find(name);
    // A file too large for an auto-job is run at once, and its run refuses it.
    if (mark.size > kMaxFileBytes) {
        if (seen != waiting_.end()) waiting_.erase(seen);
        return true;
    }
    // Unchanged since it was read unfinished: not read again, only timed by this program's own
    // steady clock. Its own time is no evidence: a share's clock may lag, the wall clock may step.
    if (seen != waiting_.end() && seen->second.mark == mark) {
        if (now - seen->second.since < QuietMs) return false;
        waiting_.erase(seen);
        quiet_[name] = mark;
        return true;
    }
    const std::optional<QByteArray> bytes =
        platform::readFolderFile(watchedFolder() + u'/' + name, kMaxFileBytes);
    // What cannot be read is run, and its run says why it failed.
    if (!bytes || !labels::mayStillBeWritten(labels::examineAutoJobBytes(*bytes))) {
        waiting_.erase(name);
        return true;
    }
    // Still being written, or cut short: it waits until it is quiet, and says so once.
    waiting_[name] = Waiting{mark, now};
    refused_.erase(name);
    stand(QLatin1String(kWaitsKey) + name, {labels::kTextAutoJobWaitsIncomplete, {name}});
    return false;
}

void TAutoJobProcess::TakeAsWritten(const QString& name) {
    if (const std::optional<labels::AutoJobFileMark> mark =
            labels::autoJobMarkOf(watchedFolder() + u'/' + name))
        quiet_[name] = *mark;
}

void TAutoJobProcess::queueJobFiles() {
    folder_.loadUnfiled();
    std::vector<std::pair<qint64, QString>> files;
    platform::FolderFileError unlisted;
    const std::vector<platform::FolderEntry> entries = platform::listFolder(watchedFolder(), &unlisted);
    sayUnlisted(unlisted);
    // Listed by the bytes the file system holds: a name that no text gives back is filed by them.
    for (const platform::FolderEntry& entry : entries) {
        if (!entry.name.toLower().endsWith(".vpj") || S_ISDIR(entry.st.st_mode)) continue;
        const QString name = QFile::decodeName(entry.name);
        if (!platform::namesRoundTrip(entry.name) || !platform::isBareFileName(name)) {
            fileBadName(entry.name);
            continue;
        }
        files.emplace_back(qint64(entry.st.st_mtim.tv_sec) * 1000 + entry.st.st_mtim.tv_nsec / 1000000,
                           name);
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        queue_ << file.second;
    // A file that lies there no more waits no more.
    endWaits([this](const QString& name) { return !queue_.contains(name); });
}

QString TAutoJobProcess::FindFirstJobFile() {
    if (watchedFolder().isEmpty()) return QString();
    // One listing serves until its files are taken: a folder of thousands of files
    // is not listed again for each of them, and newer files come after it anyway.
    // After a refusal the folder is listed again: the file refused keeps its place.
    if (queue_.isEmpty() || std::exchange(relist_, false)) {
        queue_.clear();
        queueJobFiles();
    }
    return nextQueued();
}

QString TAutoJobProcess::FindNextJobFile() {
    if (watchedFolder().isEmpty()) return QString();
    return nextQueued();
}

QString TAutoJobProcess::nextQueued() {
    for (qsizetype i = 0; i < queue_.size();) {
        const QString name = queue_[i];
        const std::optional<struct stat> st =
            platform::statNoFollow(QFile::encodeName(watchedFolder() + u'/' + name));
        // The manual window's standard job is its template, never a job of the folder.
        if (!st || S_ISDIR(st->st_mode) || folder_.isUnfiled(name) != platform::Answer::No ||
            labels::isManualJobFile(name)) {
            waiting_.erase(name);
            endState(QLatin1String(kWaitsKey) + name);
            queue_.removeAt(i);
            continue;
        }
        // A link, FIFO, socket or device is no job: its run files it with the reason, unopened.
        if (!S_ISREG(st->st_mode) || readyToRun(name, *st)) {
            queue_.removeAt(i);
            return name;
        }
        ++i;
    }
    // Only files still being written: the next search lists the folder again.
    queue_.clear();
    return QString();
}

void TAutoJobProcess::sayUnlisted(const platform::FolderFileError& why) {
    // A wait of the whole folder: it stands while it lasts, not counted.
    if (!why) {
        endState(QLatin1String(kUnlistedKey));
        return;
    }
    stand(QLatin1String(kUnlistedKey),
          {labels::kTextAutoJobFolderUnlisted, {watchedFolder(), labels::folderFileReason(why)}, false, {}, {1}});
}

void TAutoJobProcess::fileBadName(const QByteArray& name) {
    // Shown as far as its bytes read as text; filed under them, stamped.
    const QString shown = QString::fromUtf8(name);
    const QString reason = text(labels::kTextAutoJobBadName);
    QString why;
    const std::optional<labels::AutoJobFolder::Filed> filed =
        folder_.fileAway(labels::AutoJobFolder::kError, name, name, stampBytes(),
                         (shown + QStringLiteral(": ") + reason + u'\n').toUtf8(), why);
    if (filed) {
        AddStatusText({labels::kTextAutoJobMovedToError, {QString::fromUtf8(filed->name), reason}, false, {}, {1}});
        countFailure(shown, reason, filed->reasonPlaced);
        return;
    }
    // Left where it is, it is said once.
    if (badNamesSaid_.insert(name).second)
        AddStatusText({labels::kTextAutoJobLeftAsIs, {shown, reason, why}, true, {}, {1, 2}});
}

bool TAutoJobProcess::RecoverInterruptedJob() {
    if (running_ || watchedFolder().isEmpty() || !TakeFolder()) return false;
    folder_.loadUnfiled();
    const labels::AutoJobFolder::Recovered recovered = folder_.recoverStopped();
    // The stopped output's hidden PDF, with any other that no running output holds.
    if (recovered.outputCut) platform::removeStalePrintouts(platform::printoutFolder());
    if (recovered.run) {
        JobFileName = folder_.job()->name;
        RunJobFile(false, true);
    }
    WaitsToGoBack();
    // A job that printed is filed before anything else is taken.
    if (!folder_.job()) filePending();
    return recovered.found;
}

bool TAutoJobProcess::WaitsToGoBack() {
    const std::optional<std::pair<QString, QString>> owed = folder_.waitsToGoBack();
    if (!owed) {
        endState(QLatin1String(kGoBackKey));
        return false;
    }
    stand(QLatin1String(kGoBackKey), {labels::kTextAutoJobWaitsToGoBack, {owed->first, owed->second}});
    return true;
}
void TAutoJobProcess::filePending() {
    for (const QByteArray& hidden : folder_.pendingJobs()) {
        std::optional<std::pair<QByteArray, bool>> printed = folder_.resumePending(hidden);
        if (!printed) continue;
        JobFileName = folder_.job()->name;
        if (const std::optional<QString> failure = folder_.pendingFailure(hidden)) {
            // Kept as it was said; said now in the language chosen now (where that was lost in a
            // restart, the one chosen now).
            const auto saidIn = failureLanguage_.find(hidden);
            fileFailedPending(saidIn == failureLanguage_.end() ? *failure
                                                               : labels::shownSpoken(*failure, saidIn->second));
            folder_.clearRunning();
            continue;
        }
        moreAfterEnd_ = printed->second;
        std::optional<QByteArray> bytes = printed->first;
        if (bytes->isEmpty()) bytes = pendingBytes(moreAfterEnd_);
        if (bytes) {
            jobBytes_ = *bytes;
            moved_ = false;
            moveToArchive(stampNow());
        }
        folder_.clearRunning();
    }
}

bool TAutoJobProcess::failLater(const QString& reason, const QString& why) {
    const labels::AutoJobTaken* job = folder_.job();
    if (!job || job->name != JobFileName || !folder_.failPending(reason)) return false;
    failureLanguage_[job->hidden] = language::languageIndex();
    // Not counted until it lies in "Error"; the line stands until then.
    stand(QLatin1String(kPendingKey) + QFile::decodeName(job->hidden),
          {labels::kTextAutoJobErrorPending,
           {JobFileName, QFileInfo(errorFolder()).fileName(), why, reason, QFile::decodeName(job->hidden)},
           true,
           {},
           {2, 3}});
    return true;
}

void TAutoJobProcess::fileFailedPending(const QString& reason) {
    const QByteArray hidden = folder_.job()->hidden;
    QString why;
    const std::optional<labels::AutoJobFolder::Filed> filed =
        moveIntoError(hidden, JobFileName, reason, why, folder_.jobFile());
    if (!filed) {
        failLater(reason, why);
        return;
    }
    folder_.dropPending(hidden);
    failureLanguage_.erase(hidden);
    endState(QLatin1String(kPendingKey) + QFile::decodeName(hidden));
    countFailure(JobFileName, reason, filed->reasonPlaced);
}

std::optional<QByteArray> TAutoJobProcess::pendingBytes(bool& more) {
    std::optional<QByteArray> bytes = platform::readOpenFile(folder_.jobFile(), kMaxFileBytes);
    if (!bytes) return std::nullopt;
    const qsizetype length = labels::autoJobLengthBeforeMore(*bytes);
    more = length >= 0;
    if (more) bytes->truncate(length);
    return bytes;
}

bool TAutoJobProcess::setAsideList(qint64 size) {
    const QString reason = text(labels::kTextAutoJobTooLarge).arg(size).arg(kMaxFileBytes / (1024 * 1024));
    QString why;
    const QString name = QFileInfo(unfiledListPath()).fileName();
    // Left where it is, it is said once and tried again at the next look.
    const std::optional<labels::AutoJobFolder::Filed> filed =
        moveIntoError(QFile::encodeName(name), name, reason, why);
    if (!filed) {
        addStatusOnce({labels::kTextAutoJobLeftAsIs, {name, reason, why}, true, {}, {1, 2}});
        return false;
    }
    countFailure(name, reason, filed->reasonPlaced);
    return true;
}

void TAutoJobProcess::addStatusOnce(const labels::StatusLine& line) {
    const QString stored = list_.remember(line);
    if (status_.isEmpty() || status_.last() != stored) AddStatusLine(stored);
}

QByteArray TAutoJobProcess::jobSource() const {
    const labels::AutoJobTaken* job = folder_.job();
    return job && job->name == JobFileName ? job->hidden : QFile::encodeName(JobFileName);
}

void TAutoJobProcess::keepUnfiled(const QString& what, const QString& folder, const QString& why) {
    keepUnfiled(what, folder, why, jobSource());
}

void TAutoJobProcess::keepUnfiled(const QString& what, const QString& folder, const QString& why,
                                  const QByteArray& keptName) {
    const QString kept = QFile::decodeName(keptName);
    // Out of its turn at the list, the next look writes it there: said as listed.
    const bool listed = folder_.keep(kept) != labels::AutoJobFolder::Listed::No;
    const QString into = QFileInfo(folder).fileName();
    // The reason it was not filed and the system's are words; the folder and the names are not.
    labels::StatusLine said{labels::kTextAutoJobUnfiled, {what, into, why, JobFileName}, true, {}, {0, 2}};
    if (!listed) {
        said.id = labels::kTextAutoJobUnfiledHeld;
        said.values = {what, into, why, QFileInfo(unfiledListPath()).fileName(), JobFileName};
    } else if (kept != JobFileName) {
        said.id = labels::kTextAutoJobUnfiledAs;
        said.values = {what, into, why, kept, JobFileName};
    }
    AddStatusText(said);
    said.error = false;
    const QString line = said.stored();
    // Beside the file under a name nobody holds, else in "Error": a file of someone's is never replaced.
    const QByteArray bytes = (JobFileName + QStringLiteral(": ") + line + u'\n').toUtf8();
    const QByteArray stem = QFile::encodeName(QFileInfo(JobFileName).completeBaseName());
    platform::FolderFileError unplaced;
    // Several kept jobs may have come under one name: each gets a reason of its own.
    if (!folder_.placeNew("", stem, kReasonSuffix, bytes, unplaced, kept != JobFileName))
        folder_.placeNew(labels::AutoJobFolder::kError, stampBytes() + stem, kReasonSuffix, bytes, unplaced);
}

std::optional<labels::AutoJobFolder::Filed> TAutoJobProcess::moveIntoError(const QByteArray& from,
                                                                           const QString& name,
                                                                           const QString& reason,
                                                                           QString& why, int held) {
    QByteArray reasonBytes = (name + QStringLiteral(": ") + reason + u'\n').toUtf8();
    // The reason an earlier start left beside the file goes with it, when it goes whole.
    const QFileInfo info(name);
    const bool hidden = info.completeBaseName().isEmpty() || info.suffix().isEmpty();
    const QString besidePath =
        watchedFolder() + u'/' +
        QFile::decodeName(
            platform::fittedName({}, QFile::encodeName(info.completeBaseName()), 1, kReasonSuffix.size()) +
            kReasonSuffix);
    std::optional<QByteArray> beside;
    const labels::AutoJobFileMark besideMark =
        (hidden ? std::nullopt : labels::autoJobMarkOf(besidePath)).value_or(labels::AutoJobFileMark{});
    const qint64 besideSize = besideMark.size;
    if (besideSize >= 0 && besideSize <= kMaxFileBytes)
        beside = platform::readFolderFile(besidePath, kMaxFileBytes);
    if (beside && beside->size() != besideSize) beside.reset();
    if (beside) reasonBytes += *beside;
    const std::optional<labels::AutoJobFolder::Filed> filed = folder_.fileAway(
        labels::AutoJobFolder::kError, from, QFile::encodeName(name), stampBytes(), reasonBytes, why, held);
    if (!filed) return std::nullopt;
    // Carried whole into the reason beside the filed job: only then, and only while unchanged, it goes.
    if (beside && filed->reasonPlaced) {
        platform::FolderFileError unopened;
        const platform::FolderHandle top = platform::openFolder(watchedFolder(), unopened);
        if (top)
            platform::removeAside(top, QFile::encodeName(QFileInfo(besidePath).fileName()),
                                  [&besideMark](const struct stat& st) {
                                      return S_ISREG(st.st_mode) && labels::autoJobMarkOf(st) == besideMark;
                                  });
    }
    AddStatusText({labels::kTextAutoJobMovedToError, {QFile::decodeName(filed->name), reason}, false, {}, {1}});
    return filed;
}

bool TAutoJobProcess::FileAsFailed(const QString& reason) {
    QString why;
    const labels::AutoJobTaken* job = folder_.job();
    const std::optional<labels::AutoJobFolder::Filed> filed = moveIntoError(
        jobSource(), JobFileName, reason, why, job && job->name == JobFileName ? folder_.jobFile() : -1);
    if (filed)
        moved_ = true;
    else if (failLater(reason, why))
        return false;
    else
        keepUnfiled(reason, errorFolder(), why);
    countFailure(JobFileName, reason, filed && filed->reasonPlaced);
    return filed.has_value();
}

void TAutoJobProcess::countFailure(const QString& name, const QString& reason, bool inError) {
    ++failedFiles_;
    if (inError) ++failedInError_;
    lastFailure_ = name + QStringLiteral(": ") + reason;
    lastFailureLanguage_ = language::languageIndex();
    statusChanged();
}

QString TAutoJobProcess::lockPath() {
    return labels::AutoJobFolder::lockPath(watchedFolder());
}

bool TAutoJobProcess::TakeFolder() {
    QString holder, reason;
    using Serve = labels::AutoJobFolder::Serve;
    const Serve taken = folder_.serve(holder, reason);
    const QString folder = watchedFolder();
    if (taken == Serve::ServedElsewhere) {
        // The holder's name is for the status list of a program that finds the folder taken.
        stand(QLatin1String(kFolderKey),
              {labels::kTextAutoJobFolderHeld, {folder, holder.isEmpty() ? lockPath() : holder}});
        return false;
    }
    if (taken == Serve::Refused || taken == Serve::Unsafe) {
        stand(QLatin1String(kFolderKey),
              {taken == Serve::Refused ? labels::kTextAutoJobFolderNotLocked : labels::kTextAutoJobFolderNotServed,
               {folder, reason},
               true,
               {},
               {1}});
        return false;
    }
    // Taken: the list no longer says that another program serves it, or why it is not served.
    endState(QLatin1String(kFolderKey));
    return true;
}

void TAutoJobProcess::ReleaseFolder() {
    folder_.release();
    // The route has stopped: a job that waited on the plate no longer holds it.
    plateHeld_.reset();
    plateHolder_.clear();
}

void TAutoJobProcess::keepOrLetGoOfPlate(Outcome outcome, bool ran) {
    if (ran && unattendedRun_ && outcome == Outcome::Waits && layoutLoaded_) {
        plateHolder_ = JobFileName;
        if (!plateHeld_) plateHeld_.emplace();
        return;
    }
    // Another job's layout replaced it, or the job has ended or is gone.
    if (ran ? (plateHolder_ == JobFileName || layoutLoaded_ || plateCleared_)
            : (plateHolder_ == JobFileName && (outcome == Outcome::Elsewhere || outcome == Outcome::Missing))) {
        plateHeld_.reset();
        plateHolder_.clear();
    }
}

bool TAutoJobProcess::ProcessJobFile(bool noArchive) {
    const Outcome outcome = RunJobFile(noArchive);
    return outcome != Outcome::Missing && outcome != Outcome::Elsewhere && outcome != Outcome::Busy;
}

// How a take ended for the run: the file to read (taken, or under its name), or how the run ends.
struct TAutoJobProcess::Taken {
    std::optional<Outcome> ends;
    std::optional<struct stat> file;
    uint32_t waitText = 0; // Waits with a line: the text that says why
    QString reason;
};

TAutoJobProcess::Taken TAutoJobProcess::takeForRun(const QString& path) {
    Taken taken;
    taken.file = platform::statNoFollow(QFile::encodeName(path));
    const labels::AutoJobTaken* left = folder_.job();
    const bool regular = taken.file && S_ISREG(taken.file->st_mode);
    // Read by its name: a run that files nothing, or what is no regular file (its run files it unopened).
    if (!unattendedRun_ || !platform::isBareFileName(JobFileName) ||
        (!regular && !(left && left->name == JobFileName))) {
        // Unattended, a name that holds nothing any more was taken by another, or removed: nothing to say.
        if (unattendedRun_ && !taken.file) taken.ends = Outcome::Elsewhere;
        return taken;
    }
    // While the user has the plate (a window, a question, a menu, a gesture), or an output runs,
    // nothing is taken: it waits. A job that kept the plate after its load is the plate's already.
    if ((plateHolder_ != JobFileName && model::userHasPlate()) || OutputBusy) {
        taken.ends = Outcome::Waits;
        taken.waitText = labels::kTextAutoJobWaitsPlateDialog;
        return taken;
    }
    using Take = labels::AutoJobFolder::Take;
    Take take = Take::Taken;
    platform::FolderFileError why;
    // A job a stopped program left before its output began is held already.
    if (!left || left->name != JobFileName) {
        const auto quiet = quiet_.find(JobFileName);
        take = folder_.takeJob(JobFileName,
                               quiet == quiet_.end() ? std::nullopt : std::optional(quiet->second), why);
    }
    takeEnded(take, why, taken);
    return taken;
}

void TAutoJobProcess::takeEnded(labels::AutoJobFolder::Take take, const platform::FolderFileError& why,
                                Taken& taken) {
    using Take = labels::AutoJobFolder::Take;
    struct stat own {};
    taken.ends = Outcome::Waits;
    switch (take) {
    case Take::Taken:
        taken.ends.reset();
        taken.file = ::fstat(folder_.jobFile(), &own) == 0 ? std::optional(own) : std::nullopt;
        break;
    case Take::Elsewhere: // another program took it first: nothing to say
        taken.ends = Outcome::Elsewhere;
        break;
    case Take::Locked:
        taken.waitText = labels::kTextAutoJobWaitsLocked;
        break;
    case Take::Incomplete:
        taken.waitText = labels::kTextAutoJobWaitsIncomplete;
        break;
    case Take::Owed: // the job before waits to go back under its name, which says so
        break;
    case Take::NoRoom:   // for the running mark or the take's reservation
    case Take::Unmarked: // nothing is taken that the running mark does not name: it waits where it is
        taken.waitText = take == Take::NoRoom ? labels::kTextAutoJobNoSpace : labels::kTextAutoJobMarkWaits;
        taken.reason = labels::folderFileReason(why);
        break;
    case Take::Refused:
        refusedTake(why);
        taken.ends = Outcome::Refused;
        break;
    }
}

void TAutoJobProcess::refusedTake(const platform::FolderFileError& why) {
    refused_.insert(JobFileName);
    stand(QLatin1String(kWaitsKey) + JobFileName,
          {0,
           {},
           false,
           JobFileName + QStringLiteral(": ") + text(labels::kTextAutoJobNotTaken).arg(labels::folderFileReason(why)),
           {0}});
    // The next look lists the folder again and the file keeps its place, oldest first. A folder that
    // refuses refuses the files after it too (the next look says so where it cannot list them);
    // after a file refused for itself the look goes on.
    if (refusedByFolder(why))
        queue_.clear();
    else
        relist_ = true;
}

bool TAutoJobProcess::refusedByFolder(const platform::FolderFileError& why) const {
    if (why.kind != platform::FolderFileError::System) return false;
    switch (why.error) {
    case EMFILE: // no free descriptors: the process's, not the file's
    case ENFILE:
    case EROFS:
        return true;
    case EACCES: {
        // Where the file itself may not be read it is the file's refusal, and the files after it go on.
        platform::FolderFileError own;
        const int fd = platform::openFolderFile(watchedFolder() + u'/' + JobFileName, O_RDONLY, 0, own);
        if (fd >= 0) ::close(fd);
        return fd >= 0 || own.kind != platform::FolderFileError::System || own.error != EACCES;
    }
    default:
        return false;
    }
}

std::optional<QByteArray> TAutoJobProcess::readJob(const QString& path, const struct stat& st, QString& why) {
    jobBytes_.clear();
    // Outside input is never read blindly: a file far larger than any job is refused unread.
    if (S_ISREG(st.st_mode) && st.st_size > kMaxFileBytes) {
        why = text(labels::kTextAutoJobTooLarge).arg(st.st_size).arg(kMaxFileBytes / (1024 * 1024));
        return std::nullopt;
    }
    platform::FolderFileError unread;
    std::optional<QByteArray> bytes = folder_.job()
                                          ? platform::readOpenFile(folder_.jobFile(), kMaxFileBytes, &unread)
                                          : platform::readFolderFile(path, kMaxFileBytes, &unread);
    if (bytes && bytes->size() > kMaxFileBytes) bytes.reset();
    jobBytes_ = bytes.value_or(QByteArray());
    const bool kind = unread.kind == platform::FolderFileError::Link ||
                      unread.kind == platform::FolderFileError::NotRegular;
    if (!bytes)
        why = kind ? labels::folderFileReason(unread) : text(labels::kTextAutoJobUnreadable).arg(JobFileName);
    // Unattended, a read that may pass says nothing of the job: it waits, tried again at the next look.
    if (!bytes && unattendedRun_ && platform::isPassingFault(unread)) {
        waitText_ = labels::kTextAutoJobWaitsUnreadNow;
        waitValues_ = {labels::folderFileReason(unread)};
    }
    return bytes;
}

TAutoJobProcess::Outcome TAutoJobProcess::runBytes(const std::optional<QByteArray>& bytes,
                                                   const std::optional<labels::AutoJobFileState>& examined,
                                                   const QString& unread, bool noArchive, QString& reason,
                                                   QString& printedBefore) {
    // Unattended, the line that files the job says why.
    const auto refuse = [&](const QString& why) {
        reason = why;
        if (!noArchive) return Outcome::Failed;
        AddStatusText({0, {}, true, reason, {0}});
        platform::showMessage(reason, text(labels::kTextAutoJobCaption), platform::PromptIcon::Error);
        return Outcome::Failed;
    };
    if (!bytes) return refuse(unread);
    const labels::AutoJobFileState state = examined ? *examined : labels::examineAutoJobBytes(*bytes);
    if (!noArchive && state != labels::AutoJobFileState::Complete)
        return refuse(text(refusedStateText(state, bytes->contains(":#"), labels::looksUtf16(*bytes))));
    // A run ends at the job's end line: "Printed" gets the bytes up to it, and what follows
    // is never run by itself (the file goes into "Error" once the job printed).
    const qsizetype length = noArchive ? -1 : labels::autoJobLengthBeforeMore(*bytes);
    moreAfterEnd_ = length >= 0;
    if (moreAfterEnd_) jobBytes_ = bytes->left(length);
    Run run(*this, noArchive);
    bool looksUtf8 = false;
    const QStringList lines = splitLines(*bytes, &looksUtf8);
    if (looksUtf8) AddStatusText({kTextLooksUtf8, {JobFileName}});
    const Outcome outcome = run.go(lines);
    reason = run.reason();
    printedBefore = run.printedBefore();
    if (outcome == Outcome::Waits) {
        waitText_ = run.waitText();
        waitValues_ = run.waitValues();
    }
    return outcome;
}

void TAutoJobProcess::endUnattended(Outcome outcome, QString reason, const QString& printedBefore,
                                    std::optional<platform::MessageCollector>& collector,
                                    std::optional<labels::UnattendedStatus>& unattended) {
    const std::vector<platform::MessageCollector::Message> messages = collector->take();
    collector.reset();
    // The first message of a failed job is said in its reason, where it is filed.
    for (size_t i = outcome == Outcome::Failed ? 1 : 0; i < messages.size(); ++i)
        if (!status_.contains(QStringLiteral("FEHLER! ") + messages[i].text))
            AddStatusText({0, {}, true, messages[i].text, {0}});
    if (outcome != Outcome::Failed) return;
    const auto add = [&reason](const QString& cause) {
        if (cause.isEmpty() || reason.contains(cause)) return;
        reason = reason.isEmpty() ? cause : reason + QStringLiteral(" – ") + cause;
    };
    // What would have asked a person, or the reader's or the output's own words, say most.
    add(unattended->reason());
    if (!messages.empty()) add(messages.front().text);
    // Dropped again, the file would print those again.
    add(printedBefore);
    unattended.reset();
    // A prompt met on the way said its words at once: the filing line says them now.
    const auto saidInReason = [&reason](const QString& line) {
        return line.startsWith(QLatin1String("FEHLER! ")) && line.size() > 8 && reason.contains(line.mid(8));
    };
    if (status_.removeIf(saidInReason) > 0) statusChanged();
    waitingJob_.clear();
    FileAsFailed(reason);
}

void TAutoJobProcess::waitUnderName(const QStringList& statusBefore) {
    // Not announced as starting: the list stays as it was, but for where the user's plate went.
    QStringList kept = statusBefore;
    if (!keptSaid_.isEmpty()) kept << keptSaid_;
    if (status_ != kept) {
        status_ = kept;
        statusChanged();
    }
    // Said once while the list shows it.
    // Its cause, the last value, is the system's or the writer's words; the values before it are names.
    const QStringList values = QStringList{JobFileName} + waitValues_;
    QList<int> names{0};
    for (int i = 1; i + 1 < values.size(); ++i)
        names << i;
    refused_.erase(JobFileName);
    stand(QLatin1String(kWaitsKey) + JobFileName,
          {waitText_, values, false, {}, values.size() > 1 ? QList<int>{int(values.size()) - 1} : QList<int>{}, -1,
           names});
    waitingJob_ = JobFileName;
    // Nothing printed: it waits under its own name, as if never taken.
    folder_.giveBack();
    // The files after it would find no room either: the next look starts again from the oldest.
    // A file that waits for itself (locked, not complete) keeps none of them waiting.
    if (waitText_ != labels::kTextAutoJobWaitsLocked && waitText_ != labels::kTextAutoJobWaitsIncomplete)
        queue_.clear();
    waitValues_.clear();
}

TAutoJobProcess::Outcome TAutoJobProcess::RunJobFile(bool noArchive, bool announce) {
    if (running_) return Outcome::Busy;
    // An unattended run files into the folder and its marks: only the program that serves it.
    if (!noArchive && !TakeFolder()) return Outcome::Busy;
    startRun(noArchive);
    // A job that waits is tried at every look; the list keeps the one line that says so.
    const bool waitedBefore = !noArchive && waitingJob_ == JobFileName;
    const QStringList statusBefore = status_;
    const QString path = watchedFolder() + u'/' + JobFileName;
    // Unattended, a job is taken before it is read: the file taken is the file read,
    // printed and filed, and whatever comes under its name meanwhile is a new job.
    Taken taken = takeForRun(path);
    Outcome outcome = taken.ends.value_or(Outcome::Missing);
    QString reason = taken.reason;
    QString printedBefore;
    const bool runs = takenRuns(taken);
    // Unattended, every message of the run (the layout reader's, the output's)
    // goes to the status list instead of waiting for a person, and what would
    // have asked one becomes the file's reason.
    std::optional<labels::UnattendedStatus> unattended;
    std::optional<platform::MessageCollector> collector;
    if (runs) {
        if (!noArchive) {
            unattended.emplace(*this);
            collector.emplace();
        }
        // No command of the main window acts on the plate while the job runs on it.
        const model::JobPlateScope holds;
        QString why;
        const std::optional<QByteArray> bytes = readJob(path, *taken.file, why);
        const std::optional<labels::AutoJobFileState> state =
            bytes ? std::optional(labels::examineAutoJobBytes(*bytes)) : std::nullopt;
        if (!bytes && waitText_) {
            outcome = Outcome::Waits;
        } else {
            // A file refused unread, or for what it holds, never started: its filing line stands alone.
            announceRun(noArchive, announce,
                        state && (noArchive || *state == labels::AutoJobFileState::Complete));
            outcome = runBytes(bytes, state, why, noArchive, reason, printedBefore);
        }
    }
    if (outcome == Outcome::Done && filingPending_) outcome = Outcome::FilingPending;
    keepOrLetGoOfPlate(outcome, runs);
    ranOrWaits(outcome, waitedBefore, statusBefore, runs);
    if (collector) endUnattended(outcome, reason, printedBefore, collector, unattended);
    endRun(noArchive);
    return outcome;
}

bool TAutoJobProcess::takenRuns(const Taken& taken) {
    waitText_ = taken.waitText;
    waitValues_ = taken.reason.isEmpty() ? QStringList() : QStringList{taken.reason};
    const bool runs = !taken.ends && ProgramOptions && platform::isBareFileName(JobFileName) && taken.file &&
                      !S_ISDIR(taken.file->st_mode);
    const QString key = QLatin1String(kWaitsKey) + JobFileName;
    // Gone to another program, it waits no more; taken, it is refused no more. What it waited for
    // stands until its run ends otherwise: the list never shows a job that still waits as gone.
    if (taken.ends == Outcome::Elsewhere || (runs && refused_.contains(JobFileName))) {
        refused_.erase(JobFileName);
        endState(key);
    }
    return runs;
}

void TAutoJobProcess::ranOrWaits(Outcome outcome, bool waitedBefore, const QStringList& statusBefore, bool ran) {
    // A job that waits leaves the list as it was, with the one line that says why.
    if (outcome == Outcome::Waits && waitText_) {
        waitUnderName(statusBefore);
        return;
    }
    if (waitedBefore) waitingJob_.clear();
    if (ran) endState(QLatin1String(kWaitsKey) + JobFileName);
}

void TAutoJobProcess::announceRun(bool noArchive, bool announce, bool starts) {
    if (announce && !noArchive && !held_) {
        heldLines_ = StatusLines();
        held_ = true;
    }
    if (announce) {
        ClearStatusLines();
        if (starts) {
            AddStatusText({kTextJobStarts});
            AddStatusText({kTextJobName, {JobFileName}});
        }
    }
    if (SourceLine.id) AddStatusText(SourceLine);
}

void TAutoJobProcess::startRun(bool noArchive) {
    running_ = true;
    columnOrder_.clear();
    archived_ = false;
    readToEnd_ = false;
    moved_ = false;
    runNames_.clear();
    unattendedRun_ = !noArchive;
    layoutLoaded_ = false;
    plateCleared_ = false;
    waitText_ = 0;
    moreAfterEnd_ = false;
    filingPending_ = false;
    keptSaid_.clear();
}

void TAutoJobProcess::endRun(bool noArchive) {
    if (!noArchive) {
        folder_.clearRunning();
        WaitsToGoBack();
    }
    showHeldLines();
    list_.forgetAllBut(status_);
    // A plate the run loaded or emptied is the job's: what its printing changed (a counter, the
    // archive's name, the table) is no unsaved work of the user's to keep aside before the next job.
    if ((layoutLoaded_ || plateCleared_) && CurrentJob) CurrentJob->MarkSaved();
    // A layout that failed to load leaves the plate emptied: the main window shows that too.
    if ((layoutLoaded_ || plateCleared_) && hooks_.plateReplaced) hooks_.plateReplaced();
    // Every way out leaves single copies and no scanned text for the next output.
    unattendedRun_ = false;
    ScannedText.clear();
    if (ProgramOptions) ProgramOptions->Copies = 1;
    running_ = false;
}

namespace {
constexpr uint32_t kTextPlateKept = 56689;
constexpr uint32_t kTextPlateNotKept = 56690;
} // namespace

bool TAutoJobProcess::keepPlateAside() {
    // A plate this run loaded is the job's own, whatever its printing changed.
    if (layoutLoaded_) return true;
    const QString folder = ProgramOptions ? ProgramOptions->DirJobs : QString();
    std::optional<platform::MessageCollector> quiet;
    platform::FileWriteWatch files;
    // Unattended, a plate that finds no place is no failure of the job: its words become the wait's reason.
    if (unattendedRun_ && !folder.isEmpty()) quiet.emplace();
    const model::KeptPlate kept = model::keepUnsavedPlate(*CurrentJob, folder);
    const QString plate = QDir::toNativeSeparators(CurrentJob->FileName);
    if (!kept.ok && quiet) {
        const std::vector<platform::MessageCollector::Message> said = quiet->take();
        plateNotKept_ = files.failure() ? language::fileWriteReason(*files.failure())
                        : said.empty()  ? QString()
                                        : said.front().text;
        return false;
    }
    if (quiet) platform::showMessages(quiet->take());
    if (!kept.ok) {
        layoutFailure_ = text(kTextPlateNotKept).arg(plate);
        if (!unattendedRun_) AddStatusText({kTextPlateNotKept, {plate}, true, {}, {}, -1, {0}});
        return false;
    }
    if (!kept.path.isEmpty()) {
        // A plate's name is never translated, not even the name a new plate was given.
        keptSaid_ = list_.remember(
            {kTextPlateKept, {plate, QDir::toNativeSeparators(kept.path)}, false, {}, {}, -1, {0, 1}});
        AddStatusLine(keptSaid_);
    }
    return true;
}

bool TAutoJobProcess::LoadLayout() {
    layoutFailure_.clear();
    plateNotKept_.reset();
    layoutUnreadNow_.reset();
    // The window runs beside the main window: unsaved work there is saved aside before a layout replaces it.
    if (!keepPlateAside()) return false;
    if (CurrentSelection) CurrentSelection->DeselectAll();
    ClearTextTable(true);
    CurrentJob->Clear();
    plateCleared_ = true;
    if (LayoutName.isEmpty()) return true;
    QString name = LayoutName;
    name.replace(u'\\', u'/');
    if (name.split(u'/').contains(QStringLiteral(".."))) {
        badLayoutName();
        return false;
    }
    QString path;
    if (!name.contains(u'/') && !platform::hasDriveLetter(LayoutName)) {
        path = ProgramOptions->DirJobs + u'/' + LayoutName;
    } else if (name.startsWith(u'/') || platform::hasDriveLetter(LayoutName)) {
        path = platform::nativePath(LayoutName);
    } else {
        // A relative path would be taken from wherever the program happens to run.
        badLayoutName();
        return false;
    }
    if (!loadLayoutFile(path.left(255))) return false;
    CurrentJob->MarkSaved();
    layoutLoaded_ = true;
    // Unattended, the labels never go to whatever printer happens to be current.
    const QString printer = jobPrinterName(*CurrentJob);
    if (unattendedRun_ && !printer.isEmpty() && !SelectJobPrinter()) {
        layoutFailure_ = text(labels::kTextAutoJobPrinterMissing).arg(printer, LayoutName);
        return false;
    }
    RestoreJobPrinter();
    // The table a layout carries is not used.
    ClearTextTable(false);
    return true;
}

void TAutoJobProcess::badLayoutName() {
    const QString message = text(labels::kTextAutoJobBadLayoutName).arg(LayoutName);
    // Unattended, the message becomes the reason of the job filed; said there alone.
    platform::showMessage(message, text(labels::kTextAutoJobCaption), platform::PromptIcon::Error);
    if (!unattendedRun_) AddStatusText({labels::kTextAutoJobBadLayoutName, {LayoutName}, true});
}

bool TAutoJobProcess::loadLayoutFile(const QString& path) {
    // The reader shows why a missing or damaged layout could not be read.
    if (!unattendedRun_) {
        if (CurrentJob->LoadJob(path)) return true;
        AddStatusText({kTextLayoutNotLoaded, {LayoutName}});
        return false;
    }
    // Unattended, why it was not read is the job's reason, said once where the job is filed.
    platform::NamedFileError why;
    const std::optional<QByteArray> bytes =
        platform::readNamedFile(platform::nativePath(path), platform::limits::kPlateFile, &why);
    if (!bytes) {
        layoutFailure_ = text(labels::kTextAutoJobLayoutNotLoaded).arg(LayoutName) + QStringLiteral(" – ") +
                         language::namedFileCause(why);
        if (platform::isPassingFault(why)) layoutUnreadNow_ = language::namedFileCause(why);
        return false;
    }
    return CurrentJob->LoadJobFrom(*bytes, path);
}

void TAutoJobProcess::takePreview() {
    QImage square(kPreviewSquare, kPreviewSquare, QImage::Format_RGB32);
    square.fill(QGuiApplication::palette().color(QPalette::Window));
    TQVJob scratch;
    QImage plate;
    if (model::readPlateFilePreview(platform::nativePath(CurrentJob->FileName), scratch, plate) &&
        !plate.isNull()) {
        QPainter p(&square);
        p.drawImage(QPoint(0, 0), plate, QRect(0, 0, kPreviewSquare, kPreviewSquare));
    }
    preview_ = square;
    if (hooks_.previewChanged) hooks_.previewChanged();
}

void TAutoJobProcess::AddTextDataRow(const QString& data, const QString& separator) {
    texttable::TextGrid& table = *TextList;
    QString s = data;
    if (s.contains(QLatin1String("@SCAN"))) s.replace(QLatin1String("@SCAN"), ScannedText);
    const int32_t row = table.rowCount() - 1;
    int32_t i = 1;
    qsizetype at = -1;
    while (!separator.isEmpty() && (at = s.indexOf(separator)) >= 0) {
        if (table.columnCount() - 1 <= i) AddTextColumn();
        table.setCell(i + 1, 0, QString::number(i + 1));
        table.setCell(i, row, s.left(at));
        s.remove(0, at + separator.size());
        ++i;
    }
    if (table.columnCount() - 1 <= i && !s.isEmpty()) AddTextColumn();
    table.setCell(i, row, s);
    AddTextRow();
}

bool TAutoJobProcess::moveNamedToArchive(const QString& stamp) {
    QString why;
    if (folder_.fileAway(labels::AutoJobFolder::kPrinted, QFile::encodeName(JobFileName),
                         QFile::encodeName(JobFileName), QFile::encodeName(stamp + u' '), std::nullopt, why)) {
        moved_ = true;
        return true;
    }
    keepUnfiled(text(labels::kTextAutoJobPrinted), archiveFolder(), why);
    return false;
}

bool TAutoJobProcess::moveToArchive(const QString& stamp) {
    const labels::AutoJobTaken* job = folder_.job();
    if (!job || job->name != JobFileName) return moveNamedToArchive(stamp);
    using Filed = labels::AutoJobFolder::FiledPrinted;
    const Filed filed = folder_.filePrinted(QFile::encodeName(stamp + u' '), jobBytes_, moreAfterEnd_);
    if (filed.kind == Filed::Pending) {
        // Printed, not lost: said once, and filed at a later look.
        filingPending_ = true;
        stand(QLatin1String(kPendingKey) + QFile::decodeName(job->hidden),
              {labels::kTextAutoJobFilingPending,
               {JobFileName, QFileInfo(archiveFolder()).fileName(), filed.why, QFile::decodeName(job->hidden)},
               false,
               {},
               {2}});
        return false;
    }
    // Filed now: the line that said it waits to be filed no longer holds.
    endState(QLatin1String(kPendingKey) + QFile::decodeName(job->hidden));
    if (filed.kind == Filed::NotFiled) {
        notFiled(filed, stamp);
        return false;
    }
    moved_ = true;
    if (filed.kind == Filed::ChangeLost)
        AddStatusText({language::kTextFileNotWritten,
                       {errorFolder() + u'/' + stamp + u' ' + JobFileName, filed.why},
                       true,
                       {},
                       {1}});
    if (filed.kind == Filed::Changed) fileChanged(filed.from);
    return true;
}

void TAutoJobProcess::fileChanged(const QByteArray& from) {
    // Whatever the file holds beyond or instead of the bytes printed is never run by itself.
    const QString reason = text(moreAfterEnd_ ? labels::kTextAutoJobMoreAfterEnd : labels::kTextAutoJobChanged);
    QString why;
    // A stop while it is filed leaves it named changed: the next start files it as that again.
    if (folder_.job() && from == folder_.job()->hidden) folder_.markChanged();
    const std::optional<labels::AutoJobFolder::Filed> inError =
        moveIntoError(from, JobFileName, reason, why, folder_.jobFile());
    // Where it is the job's own hidden file, it goes at a later look.
    const labels::AutoJobTaken* job = folder_.job();
    if (!inError && job && from == job->hidden && failLater(reason, why)) return;
    if (!inError) keepUnfiled(reason, errorFolder(), why, from);
    countFailure(JobFileName, reason, inError && inError->reasonPlaced);
}

void TAutoJobProcess::notFiled(const labels::AutoJobFolder::FiledPrinted& filed, const QString& stamp) {
    // Where the file still lies it is kept; where nothing does, only the words are left.
    if (!filed.from.isEmpty()) {
        keepUnfiled(text(labels::kTextAutoJobPrinted), archiveFolder(), filed.why, filed.from);
        return;
    }
    AddStatusText({language::kTextFileNotWritten,
                   {archiveFolder() + u'/' + stamp + u' ' + JobFileName, filed.why},
                   true,
                   {},
                   {1}});
}

QString TAutoJobProcess::ArchiveJobFile() {
    const QString stamp = stampNow();
    if (readToEnd_ && !moved_) moveToArchive(stamp);
    // Saved jobs and protocols of other files in the same minute are not written over.
    const QFileInfo job(platform::nativePath(CurrentJob->FileName));
    const QString stem = stamp + u' ' + job.completeBaseName();
    const QString jobSuffix = job.suffix().isEmpty() ? QString() : u'.' + job.suffix();
    QString saved, failed;
    if (ProgramOptions->AutoJobCreateJobFile) saved = archiveSavedJob(stem, jobSuffix, failed);
    // The job is the archive's from here on, saved or not (never the hidden name it was written under).
    CurrentJob->FileName = saved.isEmpty() ? archiveFolder() + u'/' + stem + jobSuffix : saved;
    if (ProgramOptions->AutoJobCreateProtocolFile) archiveProtocol(stamp, failed);
    archived_ = true;
    return failed;
}

QString TAutoJobProcess::archiveSavedJob(const QString& stem, const QString& suffix, QString& failed) {
    platform::FileWriteWatch files;
    const QString saved = archiveFile(stem, suffix, [](int fd, const QString& path) {
        CurrentJob->FileName = path;
        return CurrentJob->SaveJob(fd);
    });
    if (saved.isEmpty())
        failed = notWritten(stem + suffix,
                            files.failure() ? language::fileWriteReason(*files.failure()) : QString());
    return saved;
}

void TAutoJobProcess::archiveProtocol(const QString& stamp, QString& failed) {
    QByteArray bytes;
    // The summary of other files' failures is no part of this file's protocol.
    for (const QString& line : status_)
        bytes += core::toCp1252(line) + "\r\n";
    int error = 0;
    const QString path =
        archiveFile(stamp + QStringLiteral("Protokol"), QString(), [&bytes, &error](int fd, const QString&) {
            error = platform::writeWhole(fd, bytes);
            if (error == 0 && !platform::syncToDisk(fd)) error = errno;
            return error == 0;
        });
    if (path.isEmpty())
        failed = notWritten(stamp + QStringLiteral("Protokol"),
                            error ? language::systemErrorText(error) : QString());
}

QString TAutoJobProcess::notWritten(const QString& name, const QString& reason) {
    labels::StatusLine said{language::kTextFileNotWritten,
                            {name, reason.isEmpty() ? text(language::kTextNotPlaced) : reason},
                            false,
                            {},
                            {1}};
    const QString failed = said.stored();
    said.error = true;
    AddStatusText(said);
    return failed;
}

QString TAutoJobProcess::archiveFile(const QString& stem, const QString& suffix,
                                     const std::function<bool(int fd, const QString& path)>& write) {
    const QString key = stem + suffix;
    const auto taken = runNames_.find(key);
    const QByteArray known = taken == runNames_.end() ? QByteArray() : taken->second;
    const QString path = folder_.writeFiled(labels::AutoJobFolder::kPrinted, QFile::encodeName(stem),
                                            QFile::encodeName(suffix), known, write);
    if (!path.isEmpty()) runNames_[key] = QFile::encodeName(QFileInfo(path).fileName());
    return path;
}

bool TAutoJobProcess::PrintCurrentJob() {
    if (!ProgramOptions) return false;
    texttable::ScopedFlag<bool> keep(ProgramOptions->SaveJobOnPrinting, false);
    return hooks_.runOutput ? hooks_.runOutput() : printing::RunOutput(false);
}

uint16_t TAutoJobProcess::CountJobEntries() const {
    const std::optional<QStringList> lines = readLines(platform::nativePath(JobFileName));
    if (!lines) return 0;
    uint16_t n = 0;
    for (const QString& line : *lines) {
        if (line.contains(QLatin1String(":#eof"))) break;
        if (line.contains(QLatin1String(":#layoutfile"))) ++n;
    }
    return n;
}

void TAutoJobProcess::ReadJobEntry(int n, QStringList& lines, QString& layoutName, int32_t& copies,
                                   int32_t& lineCount) const {
    const std::optional<QStringList> file = readLines(platform::nativePath(JobFileName));
    if (!file) return;
    int entry = 0;
    bool inBlock = false;
    for (const QString& line : *file) {
        if (line.contains(QLatin1String(":#eof"))) break;
        if (line.contains(QLatin1String(":#layoutfile"))) {
            ++entry;
            if (entry == n) {
                QString name = withoutFirstSemicolon(line.mid(12));
                if (name.startsWith(u' ')) name.remove(0, 1);
                layoutName = name;
            }
        }
        if (entry != n) continue;
        if (inBlock) {
            if (line.contains(QLatin1String(":#enddata"))) {
                inBlock = false;
                continue;
            }
            lines << line;
            ++lineCount;
            continue;
        }
        if (line.contains(QLatin1String(":#textdata"))) {
            inBlock = true;
            lineCount = 0;
        } else if (line.contains(QLatin1String(":#copies"))) {
            if (const std::optional<int32_t> value = decimal(withoutFirstSemicolon(line.mid(8))))
                copies = *value;
        }
    }
}

TAutoJobProcess::EntryDetails TAutoJobProcess::ReadJobEntryDetails(int n) const {
    EntryDetails details;
    const std::optional<QStringList> file = readLines(platform::nativePath(JobFileName));
    if (!file) return details;
    int entry = 0;
    bool inBlock = false;
    for (const QString& line : *file) {
        if (line.contains(QLatin1String(":#eof"))) break;
        if (line.contains(QLatin1String(":#layoutfile"))) ++entry;
        if (entry != n) continue;
        if (inBlock) {
            inBlock = !line.contains(QLatin1String(":#enddata"));
            continue;
        }
        if (line.contains(QLatin1String(":#textdata"))) {
            inBlock = true;
        } else if (line.contains(QLatin1String(":#separator"))) {
            details.hasSeparator = true;
            details.separator = withoutFirstSemicolon(line.mid(11));
        } else if (line.contains(QLatin1String(":#copies"))) {
            details.copiesText = withoutFirstSemicolon(line.mid(8));
            details.badCopies = !decimal(details.copiesText).has_value();
        }
    }
    return details;
}

namespace labels {

namespace {
std::unique_ptr<TAutoJobProcess>& owner() {
    static std::unique_ptr<TAutoJobProcess> p;
    return p;
}
} // namespace

TAutoJobProcess& createAutoJobProcessor() {
    owner() = std::make_unique<TAutoJobProcess>();
    AutoJobProcessor = owner().get();
    texttable::jobVariableSources().scannedTextSource = [] {
        return AutoJobProcessor ? AutoJobProcessor->ScannedText : QString();
    };
    return *AutoJobProcessor;
}

void destroyAutoJobProcessor() {
    owner().reset();
    AutoJobProcessor = nullptr;
}

std::optional<QStringList> readAutoJobLines(const QString& path, platform::FolderFileError* why) {
    return readLines(path, nullptr, why);
}

QByteArray autoJobFileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += core::toCp1252(line) + "\r\n";
    return bytes;
}

bool writeAutoJobLines(const QString& path, const QStringList& lines, platform::FolderFileError* why) {
    return platform::replaceFolderFile(path, autoJobFileBytes(lines), why);
}

} // namespace labels
