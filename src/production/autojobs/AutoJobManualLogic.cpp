/*
 * Runs auto-job files of the watched folder on demand, with typed lines or with a scanned value.
 * PrintManualText checks the input, rewrites the job file through rewriteStandardJob and runs it.
 * Scan gathers a job name and a content over several calls, lets RunScannedJob print them, and
 * ResetScan opens the next round. Both ways pass mayRun and share AutoJobProcessor. FormShow,
 * ChooseJobFile and ResetManualEntry report the page's job through setManualPageJob, which
 * isManualJobFile relies on. After FormShow or StopScan, Scan ignores input until ResetScan turns
 * scanning on again.
 */
#include "production/autojobs/AutoJobManualLogic.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

#include "production/autojobs/AutoJobFolder.h"
#include "production/autojobs/AutoJobManualFiles.h"
#include "production/autojobs/AutoJobProcess.h"
#include "language/LanguageText.h"
#include "platform/FolderFiles.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace labels {

// If set, jobFileExists calls it with the full path after the name check and just before it looks
// at the file.
std::function<void(const QString& path)> jobFileLookHook;

namespace {

// Job keywords, looked for anywhere in a line and with exact case.
const QLatin1String kCopies(":#copies");
const QLatin1String kExtText(":#exttextCol");
const QLatin1String kTextData(":#textdata");
const QLatin1String kEndData(":#enddata");
const QLatin1String kJobSuffix(".vpj");

QString text(uint32_t id) {
    return GetLanguageText(id);
}

void refuse(const QString& message) {
    platform::showMessage(message, text(kTextAutoJobCaption), platform::PromptIcon::Warning);
}

// The memo's lines as the memo holds them: no line after a final line break.
QStringList memoLines(const QString& memo) {
    if (memo.isEmpty()) return {};
    QStringList lines = memo.split(u'\n');
    // Only one empty end line goes: "a\nb\n" gives a and b, while "a\n\n" keeps a and one empty
    // line.
    if (lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

// Takes 1 and up, with blanks around it allowed: " 3 " gives 3, while "0", "-2", "x", an empty
// text and a number too large for int32_t give nothing.
std::optional<int32_t> wholeNumberFromOne(const QString& typed) {
    bool ok = false;
    const int32_t value = typed.trimmed().toInt(&ok, 10);
    if (!ok || value < 1) return std::nullopt;
    return value;
}

// A plain file name held in the watched folder by anything but a folder: a
// link or FIFO there counts as a job too, so that its run says why it is refused.
bool jobFileExists(const QString& fileName) {
    // A name with a folder in it is turned down before the path is built, so the look stays inside
    // the watched folder.
    if (!platform::isBareFileName(fileName)) return false;
    const QString path = TAutoJobProcess::watchedFolder() + u'/' + fileName;
    if (jobFileLookHook) jobFileLookHook(path);
    const std::optional<struct stat> st = platform::statNoFollow(QFile::encodeName(path));
    return st && !S_ISDIR(st->st_mode);
}

} // namespace

// Works on a copy of the lines and never replaces the first one. Returns nothing if a data block
// has no end line, so the caller can stop before writing a half-changed job. A job without a data
// block only gets its copies line changed.
std::optional<QStringList> rewriteStandardJob(const QStringList& lines, const QString& copies,
                                              const QString& column, const QStringList& typed) {
    QStringList out = lines;
    const QString copiesLine = kCopies + copies + u';';
    // The last copies line is the one replaced; earlier ones stay. Without any, a new line goes in
    // at index 1, behind the first line, or at 0 if the job is empty.
    qsizetype lastCopies = -1;
    for (qsizetype i = 1; i < out.size(); ++i)
        if (out[i].contains(kCopies)) lastCopies = i;
    if (lastCopies >= 0)
        out[lastCopies] = copiesLine;
    else
        out.insert(std::min<qsizetype>(1, out.size()), copiesLine);

    QStringList block;
    // With column 2 and typed lines x and y the block is four lines: ":#exttextCol2;", "x", "y",
    // ":#enddata;".
    block << kExtText + column + u';' << typed << kEndData + u';';
    for (qsizetype i = 1; i < out.size();) {
        if (!out[i].contains(kExtText) && !out[i].contains(kTextData)) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < out.size() && !out[end].contains(kEndData))
            ++end;
        if (end >= out.size()) return std::nullopt;
        // Both ends go: a block from index 3 to 6 loses 6 - 3 + 1 = 4 lines.
        out.remove(i, end - i + 1);
        for (qsizetype k = 0; k < block.size(); ++k)
            out.insert(i + k, block[k]);
        // Steps over the new block. Its first line holds the exttextCol keyword itself, so staying
        // at i would replace it forever.
        i += block.size();
    }
    return out;
}

// Does nothing until the processor, the options and the text table all exist.
void addScannedRow(const QString& scanned) {
    if (!AutoJobProcessor || !ProgramOptions || !TextList) return;
    AutoJobProcessor->AddTextDataRow(scanned, ProgramOptions->VarTextDiv);
}

// "order" becomes "order.vpj"; a name that already contains the suffix is left as it is.
QString AutoJobManualLogic::scannedJobFile(const QString& name) {
    return name.contains(kJobSuffix) ? name : name + kJobSuffix;
}

bool AutoJobManualLogic::scannedJobExists(const QString& name) {
    return jobFileExists(scannedJobFile(name));
}

// The page's job ends with the window, so isManualJobFile no longer matches it.
AutoJobManualLogic::~AutoJobManualLogic() {
    setManualPageJob(QString());
}

void AutoJobManualLogic::FormShow() {
    // A job whose file has gone since the last opening is forgotten, so it is not offered for
    // scanning.
    if (!ScanJob.isEmpty() && !scannedJobExists(ScanJob)) ScanJob.clear();
    StopScan();
    JobFileNameLabel = ProgramOptions ? ProgramOptions->AutoJobManualFile : QString();
    setManualPageJob(JobFileNameLabel);
}

// Asked before a file is written or run. Missing globals give a silent no; a watched folder or a
// run in progress is told to the user.
bool AutoJobManualLogic::mayRun() const {
    if (!AutoJobProcessor || !ProgramOptions) return false;
    // The watcher would take the rewritten template or the scanned file as one of its own.
    if (hooks_.folderWatched && hooks_.folderWatched()) {
        refuse(text(kTextManualFolderWatched));
        return false;
    }
    if (AutoJobProcessor->Running()) {
        refuse(text(kTextManualFileRunning));
        return false;
    }
    return true;
}

// Every check on the input comes before the file is touched, so a refusal leaves both the template
// and the typed text as they were.
bool AutoJobManualLogic::PrintManualText() {
    const QString name = JobFileNameLabel;
    if (name.isEmpty()) {
        platform::showMessage(GetLanguageText(55266), GetLanguageText(55267), platform::PromptIcon::Warning);
        return false;
    }
    // A typed keyword would end the data block and turn the lines after it into commands.
    const QStringList typed = memoLines(TextMemo);
    for (const QString& line : typed) {
        if (line.contains(QLatin1String(":#"))) {
            refuse(text(kTextManualLineRefused).arg(line));
            return false;
        }
    }
    const std::optional<int32_t> column = wholeNumberFromOne(AssignedTLCol);
    if (!column) {
        refuse(text(kTextManualBadColumn).arg(AssignedTLCol));
        return false;
    }
    const std::optional<int32_t> copies = wholeNumberFromOne(ManualNoOfCopies);
    if (!copies) {
        refuse(text(kTextManualBadCopies).arg(ManualNoOfCopies));
        return false;
    }
    if (!mayRun()) return false;

    // The template is rewritten in place and run from there.
    const QString file = scannedJobFile(name);
    const QString path = TAutoJobProcess::watchedFolder() + u'/' + file;
    // If the name itself is the trouble, the message gives that reason; a plain system error, or
    // none, falls back to the text passed as id.
    const auto fail = [&](uint32_t id, const platform::FolderFileError& why = {}) {
        // Whoever writes the folder may put a link or a FIFO under the name: say what lies there.
        const QString message = why && why.kind != platform::FolderFileError::System
                                    ? text(kTextManualNameRefused).arg(file, folderFileReason(why))
                                    : text(id).arg(file);
        platform::showMessage(message, text(kTextAutoJobCaption), platform::PromptIcon::Error);
        return false;
    };
    platform::FolderFileError why;
    const std::optional<QStringList> lines =
        platform::isBareFileName(file) ? readAutoJobLines(path, &why) : std::nullopt;
    if (!lines) return fail(kTextAutoJobUnreadable, why);
    // The parsed numbers are written, not the typed text, so "007" ends up in the job as 7.
    const std::optional<QStringList> rewritten =
        rewriteStandardJob(*lines, QString::number(*copies), QString::number(*column), typed);
    if (!rewritten) return fail(kTextManualNoEndData);
    if (!writeAutoJobLines(path, *rewritten, &why)) return fail(kTextManualNotWritten, why);

    TAutoJobProcess& p = *AutoJobProcessor;
    p.JobFileName = file;
    const TAutoJobProcess::Outcome outcome = p.RunJobFile(true);
    if (outcome == TAutoJobProcess::Outcome::Missing) return fail(kTextAutoJobUnreadable);
    if (outcome == TAutoJobProcess::Outcome::Busy) {
        refuse(text(kTextManualFileRunning));
        return false;
    }
    // Missing and Busy have returned above and keep the typed text. Any other outcome empties it,
    // even one that makes this return false.
    TextMemo.clear();
    return outcome == TAutoJobProcess::Outcome::Done;
}

void AutoJobManualLogic::ChooseJobFile() {
    const QString chosen = platform::prompts().openFileName(
        QString(), TAutoJobProcess::watchedFolder(),
        platform::fileFilterList(QStringLiteral("Quorvel AutoJob|*.vpj")).join(QStringLiteral(";;")));
    // Only the file name is kept, because PrintManualText joins it to the watched folder.
    // Cancelling the prompt leaves no job chosen.
    JobFileNameLabel = chosen.isEmpty() ? QString() : QFileInfo(chosen).fileName();
    setManualPageJob(JobFileNameLabel);
}

void AutoJobManualLogic::ResetManualEntry() {
    ManualNoOfCopies = QStringLiteral("1");
    JobFileNameLabel = ProgramOptions ? ProgramOptions->AutoJobManualFile : QString();
    setManualPageJob(JobFileNameLabel);
    TextMemo.clear();
}

// Starts a new round and turns scanning on through ShowScanState. Manual takes the job from the
// manual page, JobInFirstScan waits for a new one, and AutoMatch keeps the last so that further
// contents go to the same job.
void AutoJobManualLogic::ResetScan() {
    switch (Mode) {
    case JobDataMode::Manual:
        ScanJob = JobFileNameLabel;
        break;
    case JobDataMode::JobInFirstScan:
        ScanJob.clear();
        break;
    case JobDataMode::AutoMatch:
        break;
    }
    ScanContent.clear();
    ScanJobLabel = ScanJob;
    ScanContentLabel.clear();
    ShowScanState();
}

void AutoJobManualLogic::ShowScanState() {
    ScanJobLabel = ScanJob;
    ScanContentLabel = ScanContent;
    Scanning = true;
    if (hooks_.scanStateShown) hooks_.scanStateShown();
}

// Leaves ScanJob and ScanContent alone; only ResetScan empties them.
void AutoJobManualLogic::StopScan() {
    Scanning = false;
    if (hooks_.scanStopped) hooks_.scanStopped();
}

void AutoJobManualLogic::Scan(const QString& scanned) {
    // An Enter without a scanned value is no scan: it would print an empty label.
    if (!Scanning || scanned.isEmpty()) return;
    // In JobInFirstScan, scanning "A12" sets the job and scanning "4711" next runs A12.vpj with
    // that content; then both are cleared. In Manual the job is normally set already, so each scan
    // prints; with no job on the manual page, the first scan names it.
    if (Mode != JobDataMode::AutoMatch) {
        if (ScanJob.isEmpty()) {
            ScanJob = scanned;
        } else if (ScanContent.isEmpty()) {
            ScanContent = scanned;
            RunScannedJob();
            ResetScan();
        }
    } else if (jobFileExists(scanned + kJobSuffix)) {
        ScanJob = scanned;
    } else if (ScanJob.isEmpty()) {
        platform::showMessage(GetLanguageText(55268), GetLanguageText(55269), platform::PromptIcon::Warning);
        ResetScan();
        return;
    } else {
        ScanContent = scanned;
        RunScannedJob();
        ResetScan();
    }
    // For a scan that only named the job, this shows the name and lets the window empty its field.
    ShowScanState();
}

void AutoJobManualLogic::RunScannedJob() {
    // Scan drops input while this is off, so a scan arriving during the run cannot start a second
    // one.
    Scanning = false;
    if (!mayRun()) {
        ResetScan();
        Scanning = true;
        return;
    }
    TAutoJobProcess& p = *AutoJobProcessor;
    // The processor refuses a name with a folder in it as a missing file.
    p.JobFileName = scannedJobFile(ScanJob);
    p.ScannedText = ScanContent;
    // Saved because the processor is shared; the setting holds for this one run only.
    const bool scanMode = p.ScanMode;
    p.ScanMode = ConvertDataToTL;
    const TAutoJobProcess::Outcome outcome = p.RunJobFile(true);
    // Files the watcher runs later take no row from a scan.
    p.ScanMode = scanMode;
    if (outcome == TAutoJobProcess::Outcome::Missing) {
        platform::showMessage(GetLanguageText(55270), GetLanguageText(55269), platform::PromptIcon::Warning);
        ResetScan();
    } else if (outcome == TAutoJobProcess::Outcome::Busy) {
        refuse(text(kTextManualFileRunning));
        ResetScan();
    }
    Scanning = true;
}

// Scanning stops before other windows come forward; either hook may be unset.
void AutoJobManualLogic::CloseButtonClick() {
    StopScan();
    if (hooks_.showMainWindowMaximized) hooks_.showMainWindowMaximized();
    if (hooks_.bringRollUpToFront) hooks_.bringRollUpToFront();
}

} // namespace labels
