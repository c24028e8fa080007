#include "production/autojobs/AutoJobFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CodePage.h"
#include "devices/AutoJobEndRule.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"

namespace labels {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// The status list's key of a mark that cannot be locked; its name follows.
constexpr char kUnjudgedKey[] = "unjudged\t";
// A printed or failed job of a stopped program that this one's mark cannot take yet.
constexpr char kUnadoptedKey[] = "unadopted\t";

QByteArray escapedBytes(const QByteArray& name) {
    QByteArray out;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (b < 0x20 || b == 0x7F)
            out += QByteArray("\\x") + kHex[b >> 4] + kHex[b & 15];
        else
            out += c;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

QByteArray escapedName(const QString& name) {
    return escapedBytes(QFile::encodeName(name));
}

// A backslash never stands in a name the program takes, so an older line's name reads as it was.
QByteArray unescapedBytes(QByteArrayView bytes) {
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\\' || i + 1 == bytes.size()) {
            out += c;
            continue;
        }
        const char e = bytes[i + 1];
        if (e == '\\' || e == 't' || e == 'n' || e == 'r') {
            out += e == '\\' ? '\\' : e == 't' ? '\t' : e == 'n' ? '\n' : '\r';
            ++i;
        } else if (e == 'x' && i + 3 < bytes.size() && hexDigit(bytes[i + 2]) >= 0 &&
                   hexDigit(bytes[i + 3]) >= 0) {
            out += char(hexDigit(bytes[i + 2]) * 16 + hexDigit(bytes[i + 3]));
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

QString unescapedName(QByteArrayView bytes) {
    const QByteArray out = unescapedBytes(bytes);
    // A name whose bytes a text would not give back is none of ours.
    if (!platform::namesRoundTrip(out)) return QString();
    return QFile::decodeName(out);
}

std::optional<qint64> number(QByteArrayView field) {
    bool ok = false;
    const qint64 value = field.toByteArray().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString text(uint32_t id) {
    return GetLanguageText(id);
}

const QByteArray kReasonSuffix = ".reason.txt";

// The stem a file found under a hidden name of the program's, and no job of its own, goes under:
// visible, its own.
QByteArray visibleStemOf(const QByteArray& hidden) {
    return hidden.mid(qstrlen(".autojob-"));
}

// A name's stem and suffix; a hidden name (".autojob-unfiled") is all stem.
std::pair<QByteArray, QByteArray> stemAndSuffix(const QByteArray& name) {
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0) return {name, QByteArray()};
    return {name.left(dot), name.mid(dot)};
}

} // namespace

QByteArray autoJobMarkLine(const QString& name, const std::optional<AutoJobFileMark>& mark) {
    if (!mark) return escapedName(name) + '\n';
    QByteArray fields = QByteArray::number(mark->modifiedMs);
    // A mark of an older line (time alone) is written as it was read.
    if (mark->size >= 0 || mark->inode != 0)
        fields += ' ' + QByteArray::number(mark->size) + ' ' + QByteArray::number(mark->inode);
    return fields + '\t' + escapedName(name) + '\n';
}

std::optional<AutoJobMarkEntry> parseAutoJobMarkLine(QByteArrayView line) {
    // A list that went through a tool of another system ends its lines in CR LF.
    if (line.endsWith('\r')) line.chop(1);
    const qsizetype tab = line.indexOf('\t');
    // The running mark's line of the running file: its name alone.
    if (tab < 0) {
        const QString name = unescapedName(line);
        if (!platform::isBareFileName(name)) return std::nullopt;
        return AutoJobMarkEntry{name, std::nullopt};
    }
    const QList<QByteArray> fields = line.first(tab).toByteArray().split(' ');
    if (fields.size() != 1 && fields.size() != 3) return std::nullopt;
    AutoJobFileMark mark;
    const std::optional<qint64> time = number(fields[0]);
    if (!time) return std::nullopt;
    mark.modifiedMs = *time;
    if (fields.size() == 3) {
        bool inodeOk = false;
        const std::optional<qint64> size = number(fields[1]);
        mark.inode = fields[2].toULongLong(&inodeOk);
        // -1: the size an earlier program wrote for a line without one.
        if (!size || !inodeOk || *size < -1) return std::nullopt;
        mark.size = *size;
    }
    const QString name = unescapedName(line.sliced(tab + 1));
    if (!platform::isBareFileName(name)) return std::nullopt;
    return AutoJobMarkEntry{name, mark};
}

AutoJobFileMark autoJobMarkOf(const struct stat& st) {
    AutoJobFileMark mark;
    mark.modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    mark.size = st.st_size;
    mark.inode = st.st_ino;
    return mark;
}

std::optional<AutoJobFileMark> autoJobMarkOf(const QString& path) {
    const std::optional<struct stat> st = platform::statNoFollow(QFile::encodeName(path));
    if (!st || !S_ISREG(st->st_mode)) return std::nullopt;
    return autoJobMarkOf(*st);
}

std::optional<AutoJobFileMark> autoJobMarkOfFile(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    return autoJobMarkOf(st);
}

bool looksUtf16(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return true;
    // Without a mark: keywords are ASCII, so one byte of every pair is zero.
    const qsizetype pairs = std::min<qsizetype>(bytes.size() / 2, 64);
    if (pairs < 2) return false;
    int low = 0, high = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        low += bytes[2 * i] == '\0' && bytes[2 * i + 1] != '\0';
        high += bytes[2 * i + 1] == '\0' && bytes[2 * i] != '\0';
    }
    return low == pairs || high == pairs;
}

namespace {
// The text of UTF-16 bytes as UTF-8, where the rule of the 8-bit files can judge it.
QByteArray utf16AsUtf8(const QByteArray& bytes) {
    const bool big = bytes.startsWith("\xFE\xFF") || (!bytes.startsWith("\xFF\xFE") && bytes[0] == '\0');
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto a = uchar(bytes[2 * i]), b = uchar(bytes[2 * i + 1]);
        text[i] = QChar(big ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
    }
    return text.toUtf8();
}
} // namespace

AutoJobFileState examineAutoJobBytes(const QByteArray& bytes) {
    // Text files of auto-jobs hold no zero byte; UTF-16 and binary files do. A whole job in
    // UTF-16 is told at once, as a whole job in 8-bit text runs at once.
    if (bytes.contains('\0') || looksUtf16(bytes)) {
        if (looksUtf16(bytes) && AutoJobEndRule().readFile(utf16AsUtf8(bytes)))
            return AutoJobFileState::Utf16;
        return AutoJobFileState::Foreign;
    }
    // The serial line's framing ends its jobs by the same rule.
    AutoJobEndRule rule;
    if (rule.readFile(bytes))
        return rule.beganInBlock() ? AutoJobFileState::BeginsInBlock : AutoJobFileState::Complete;
    return rule.endLineInBlock() ? AutoJobFileState::OpenBlock : AutoJobFileState::Incomplete;
}

bool mayStillBeWritten(AutoJobFileState state) {
    return state == AutoJobFileState::Incomplete || state == AutoJobFileState::Foreign;
}

qsizetype autoJobLengthBeforeMore(const QByteArray& bytes) {
    AutoJobEndRule rule;
    const qsizetype end = rule.jobEnd(bytes);
    return end >= 0 && QByteArrayView(bytes).sliced(end).contains(":#") ? end : -1;
}

bool sameAutoJobFile(const AutoJobFileMark& mark, const AutoJobFileMark& now) {
    return mark.modifiedMs == now.modifiedMs && (mark.size < 0 || mark.size == now.size) &&
           (mark.inode == 0 || now.inode == 0 || mark.inode == now.inode);
}

namespace {
// A job kept under a hidden name of the program's own, which no producer writes, is known by
// its name, size and time: a remount may number its file anew (exFAT does).
bool sameKeptFile(const QString& name, AutoJobFileMark mark, const AutoJobFileMark& now) {
    if (platform::hiddenNameKind(QFile::encodeName(name)) == platform::kTakenKind) mark.inode = 0;
    return sameAutoJobFile(mark, now);
}
} // namespace

namespace {
// The words of the stages in the running mark, in the order of AutoJobTaken::Stage. A job owed is
// written as taken: a start after a stop judges both alike, and reads the first word.
constexpr const char* kStageWords[] = {"taken", "taken", "output", "printed", "changed", "failed", "kept"};
// A filing's line: what it placed under hidden names, by inode (none: 0). No earlier program reads it.
constexpr char kPlacingState[] = "placing";
// Where the line of bytes that starts at at ends (its line feed, or the end).
qsizetype lineEnd(const QByteArray& bytes, qsizetype at) {
    const qsizetype end = bytes.indexOf('\n', at);
    return end < 0 ? bytes.size() : end;
}
} // namespace

QByteArray autoJobTakenLine(const AutoJobTaken& job) {
    // Every stage word as long as the longest: a stage changes without the mark growing.
    const QByteArray why =
        job.stage == AutoJobTaken::Stage::Failed ? '\t' + escapedName(job.reason) : QByteArray();
    return QByteArray(kStageWords[int(job.stage)]).leftJustified(7, ' ') + '\t' + job.hidden + '\t' +
           escapedName(job.name) + why + '\n';
}

std::optional<AutoJobTaken> parseAutoJobTakenLine(QByteArrayView line) {
    if (line.endsWith('\r')) line.chop(1);
    const QList<QByteArray> fields = line.toByteArray().split('\t');
    if (fields.size() < 3 || platform::hiddenNameKind(fields[1]) != platform::kTakenKind) return std::nullopt;
    const auto word = std::find(std::begin(kStageWords), std::end(kStageWords), fields[0].trimmed());
    if (word == std::end(kStageWords)) return std::nullopt;
    const auto stage = AutoJobTaken::Stage(word - std::begin(kStageWords));
    // Only a failed job's line says why.
    if (fields.size() != (stage == AutoJobTaken::Stage::Failed ? 4 : 3)) return std::nullopt;
    AutoJobTaken job{fields[1], unescapedName(fields[2]), stage, unescapedName(fields.value(3))};
    if (!platform::isBareFileName(job.name)) return std::nullopt;
    return job;
}

namespace {
constexpr char kClaimState[] = "claim";

// A name of the folder ("j.vpj") or of a filing folder ("Printed/j.vpj"), escaped.
QByteArray claimPath(const QByteArray& sub, const QByteArray& name) {
    return escapedBytes(sub.isEmpty() ? name : sub + '/' + name);
}

bool claimPathOf(QByteArrayView field, QByteArray& sub, QByteArray& name) {
    const QByteArray path = unescapedBytes(field);
    const qsizetype slash = path.indexOf('/');
    sub = slash < 0 ? QByteArray() : path.left(slash);
    name = path.mid(slash + 1);
    const bool filing = sub == AutoJobFolder::kPrinted || sub == AutoJobFolder::kError;
    return (sub.isEmpty() || filing) && !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
}
} // namespace

QByteArray autoJobClaimLine(const AutoJobClaim& claim) {
    return QByteArray(kClaimState) + '\t' + QByteArray::number(claim.size) + ' ' +
           QByteArray::number(claim.inode) + '\t' + claimPath(claim.fromSub, claim.name) + '\t' +
           claimPath(claim.intoSub, claim.target) + '\n';
}

std::optional<AutoJobClaim> parseAutoJobClaimLine(QByteArrayView line) {
    if (line.endsWith('\r')) line.chop(1);
    const QList<QByteArray> fields = line.toByteArray().split('\t');
    if (fields.size() != 4 || fields[0] != kClaimState) return std::nullopt;
    const QList<QByteArray> marks = fields[1].split(' ');
    AutoJobClaim claim;
    bool sizeOk = false;
    bool inodeOk = false;
    if (marks.size() == 2) {
        claim.size = marks[0].toLongLong(&sizeOk);
        claim.inode = marks[1].toULongLong(&inodeOk);
    }
    if (!sizeOk || !inodeOk || !claimPathOf(fields[2], claim.fromSub, claim.name) ||
        !claimPathOf(fields[3], claim.intoSub, claim.target))
        return std::nullopt;
    return claim;
}

QString folderFileReason(const platform::FolderFileError& why) {
    switch (why.kind) {
    case platform::FolderFileError::Link:
        return text(kTextAutoJobNameIsLink);
    case platform::FolderFileError::NotRegular:
        return text(kTextAutoJobNameNotRegular);
    case platform::FolderFileError::ManyLinks:
        return text(kTextAutoJobNameManyLinks);
    case platform::FolderFileError::NotOurs:
        return text(kTextAutoJobNameNotOurs);
    case platform::FolderFileError::System:
        return language::systemErrorText(why.error);
    case platform::FolderFileError::None:
        break;
    }
    return QString();
}

QString AutoJobFolder::lockPath(const QString& folder) {
    return folder + QStringLiteral("/.autojob-lock");
}

QString AutoJobFolder::sharedMarkPath(const QString& folder) {
    return folder + QStringLiteral("/.autojob-running");
}

QString AutoJobFolder::markPath() const {
    return markName_.isEmpty() ? QString() : path(QFile::decodeName(markName_));
}

QString AutoJobFolder::unfiledListPath(const QString& folder) {
    return folder + QStringLiteral("/.autojob-unfiled");
}

AutoJobFolder::Serve AutoJobFolder::serve(QString& holder, QString& reason) {
    const QString folder = where_();
    // A folder moved away or replaced while locked: the lock is on a lock nobody
    // finds any more, so it is let go and the folder taken anew like by anyone.
    bool fresh = true;
    if (lock_.locked() && folder_ == folder && lock_.stillAt(lockPath(folder))) fresh = false;
    if (fresh) {
        lock_.release();
        // The marks known are of the folder they were made in.
        if (folder != folder_) {
            // A job of the folder before that waits to go back is found there by its mark.
            releaseJob();
            claimsRecovered_.clear();
            pending_.clear();
            unmovable_.clear();
            keptInRunning_.clear();
            cameAs_.clear();
            onDisk_.clear();
            if (markFile_ >= 0) ::close(markFile_);
            markFile_ = -1;
            markName_.clear();
            folder_ = folder;
        }
        if (folder.isEmpty()) {
            reason = language::systemErrorText(ENOENT);
            return Serve::Refused;
        }
        platform::FolderFileError why;
        if (!lock_.take(lockPath(folder), platform::processOwner() + '\n', holder, why)) {
            if (why.kind == platform::FolderFileError::System && why.error == EWOULDBLOCK)
                return Serve::ServedElsewhere;
            reason = why.kind == platform::FolderFileError::System
                         ? folderFileReason(why)
                         : QFileInfo(lockPath(folder)).fileName() + u' ' + folderFileReason(why);
            return Serve::Refused;
        }
    }
    // Jobs filed through a link would land elsewhere, in another program's watched folder even.
    reason = linkedSubfolder(folder);
    if (!reason.isEmpty()) {
        lock_.release();
        return Serve::Unsafe;
    }
    if (fresh) {
        // What a stopped write left behind; nobody else writes these while the folder is locked.
        platform::removeStaleHiddenFiles(folder, {kPrinted, kError});
    }
    return Serve::Served;
}

QString AutoJobFolder::linkedSubfolder(const QString& folder) const {
    for (const char* sub : {kPrinted, kError}) {
        const std::optional<struct stat> st =
            platform::statNoFollow(QFile::encodeName(folder + u'/' + QLatin1String(sub)));
        if (st && S_ISLNK(st->st_mode))
            return QLatin1String(sub) + u' ' + folderFileReason({platform::FolderFileError::Link, 0});
    }
    return QString();
}

void AutoJobFolder::release() {
    // A job that waits to go back goes now, where there is room: the user finds it under its name,
    // and the running mark no longer names it.
    if (owed() && giveBack()) storeRunning(runningLines());
    lock_.release();
}

void AutoJobFolder::refused(const QString& path, const platform::FolderFileError& why) {
    const QString name = QFileInfo(path).fileName();
    const QString key = QStringLiteral("hidden\t") + name;
    if (why.kind == platform::FolderFileError::System || !why) return endHidden(key);
    standHidden(key, {kTextAutoJobHiddenRefused, {name, folderFileReason(why)}, true, {}});
}

void AutoJobFolder::standHidden(const QString& key, const StatusLine& line) {
    standing_.insert(key);
    if (hooks_.stand) hooks_.stand(key, line);
}

void AutoJobFolder::endHidden(const QString& key) {
    if (standing_.erase(key) && hooks_.end) hooks_.end(key);
}

AutoJobFolder::~AutoJobFolder() {
    releaseJob();
    if (markFile_ >= 0) ::close(markFile_);
}

QByteArray AutoJobFolder::keptLines() const {
    QByteArray bytes;
    for (const QString& name : keptInRunning_) {
        // A kept job keeps its line: a start that finds it listed no more files it as interrupted.
        if (const auto came = cameAs_.find(name); came != cameAs_.end())
            bytes += autoJobTakenLine({QFile::encodeName(name), came->second, AutoJobTaken::Stage::Kept});
        else if (const auto mark = unmovable_.find(name); mark != unmovable_.end())
            bytes += autoJobMarkLine(name, mark->second);
    }
    return bytes;
}

QByteArray AutoJobFolder::runningLines() const {
    QByteArray lines = keptLines();
    for (const auto& [hidden, job] : pending_)
        lines += autoJobTakenLine({hidden, job.name, job.stage, job.reason});
    // A job kept or pending under its hidden name has its line already.
    if (job_ && !keptInRunning_.count(QFile::decodeName(job_->hidden)) && !pending_.count(job_->hidden)) {
        if (const std::optional<Placing>& filing = job_->filing)
            lines += kPlacingState + ('\t' + job_->hidden + '\t' + filing->sub + '\t') +
                     QByteArray::number(filing->copy) + ' ' + QByteArray::number(filing->reason) + '\t' +
                     QByteArray::number(filing->job.modifiedMs) + ' ' + QByteArray::number(filing->job.size) +
                     ' ' + QByteArray::number(filing->job.inode) + '\t' + filing->aside + '\n';
        lines += autoJobTakenLine(*job_);
    }
    if (claim_) lines += autoJobClaimLine(*claim_);
    return lines;
}

bool AutoJobFolder::storeRunning(const QByteArray& lines, platform::FolderFileError* error) {
    platform::FolderFileError why;
    if (error) *error = why;
    if (lines == onDisk_ && (lines.isEmpty() || markFile_ >= 0)) return true;
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    // A name that nothing holds: another program's mark is never written over.
    while (top &&
           (markName_.isEmpty() || (onDisk_.isEmpty() && markFile_ < 0 && platform::statAt(top, markName_))))
        markName_ = platform::newHiddenName(platform::kMarkKind);
    if (top && lines.isEmpty()) return removeRunning(top);
    if (top && writeRunning(top, lines, why)) return true;
    if (error) *error = why;
    return false;
}

bool AutoJobFolder::removeRunning(const platform::FolderHandle& top) {
    // Only a regular file is the program's mark to remove; it goes before its lock.
    if (!platform::removeFolderFile(top, markName_)) return false;
    if (markFile_ >= 0) ::close(markFile_);
    markFile_ = -1;
    onDisk_.clear();
    return true;
}

bool AutoJobFolder::writeRunning(const platform::FolderHandle& top, const QByteArray& lines,
                                 platform::FolderFileError& why) {
    // The new mark is locked before it is named, and the old one let go only after:
    // another program finds this one's mark locked all the while it lives.
    const int held = platform::writeHeldFile(top, markName_, lines, why);
    // Without room for a new one, lines as long as those on the disk (a stage changed) go over them.
    if (held < 0 && platform::isNoSpace(why) && markFile_ >= 0 && lines.size() == onDisk_.size() &&
        platform::overwriteHeld(top, markName_, markFile_, 0, lines) == 0) {
        onDisk_ = lines;
        return true;
    }
    refused(markPath(), why);
    if (held < 0) return false;
    if (markFile_ >= 0) ::close(markFile_);
    markFile_ = held;
    onDisk_ = lines;
    return true;
}

bool AutoJobFolder::nameJobFile(const platform::FolderHandle& folder, const QByteArray& hidden,
                                const QString& name) {
    const auto [stem, suffix] = stemAndSuffix(QFile::encodeName(name));
    const platform::ClaimNote note = claimNote("", "");
    return platform::nameHiddenFile(folder, hidden, stem, suffix, owedWhy_, platform::kMaxNumberedNames,
                                    &note)
        .has_value();
}

platform::ClaimNote AutoJobFolder::claimNote(const char* fromSub, const char* intoSub) {
    platform::ClaimNote note;
    note.before = [this, fromSub, intoSub](const QByteArray& name, const QByteArray& target,
                                           const struct stat& st) {
        claim_ = AutoJobClaim{fromSub, name, intoSub, target, qint64(st.st_size), quint64(st.st_ino)};
        platform::FolderFileError why;
        if (storeRunning(runningLines(), &why)) return 0;
        claim_.reset();
        return why.kind == platform::FolderFileError::System && why.error ? why.error : EACCES;
    };
    note.after = [this] {
        claim_.reset();
        storeRunning(runningLines());
    };
    return note;
}

platform::Answer AutoJobFolder::heldJobRuns(const std::optional<AutoJobFileMark>& quiet) const {
    const std::optional<QByteArray> content =
        jobFile_ >= 0 ? platform::readOpenFile(jobFile_, kMaxAutoJobFileBytes) : std::nullopt;
    if (!content) return platform::Answer::Unlooked;
    if (content->size() > kMaxAutoJobFileBytes || !mayStillBeWritten(examineAutoJobBytes(*content)))
        return platform::Answer::Yes;
    if (!quiet) return platform::Answer::No;
    const std::optional<AutoJobFileMark> now = autoJobMarkOfFile(jobFile_);
    if (!now) return platform::Answer::Unlooked;
    return *now == *quiet ? platform::Answer::Yes : platform::Answer::No;
}

AutoJobFolder::Take AutoJobFolder::takeJob(const QString& name, const std::optional<AutoJobFileMark>& quiet,
                                           platform::FolderFileError& why) {
    // Nothing else is taken while a job waits to go back under its name.
    if (owed() && !giveBack()) return Take::Owed;
    releaseJob();
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    if (!top) return Take::Refused;
    const QByteArray bytes = QFile::encodeName(name);
    // A file its producer holds locked is left as it is.
    const int look = platform::holdJobFile(top, bytes, why);
    if (look < 0) {
        if (why.kind != platform::FolderFileError::System || why.error == ENOENT) return Take::Elsewhere;
        return why.error == EWOULDBLOCK ? Take::Locked : Take::Refused;
    }
    ::close(look);
    job_ = Held{{platform::newHiddenName(platform::kTakenKind), name}};
    // Named on the disk before it is taken: a stop right after leaves a job the next start finds.
    if (!storeRunning(runningLines(), &why)) {
        job_.reset();
        return platform::isNoSpace(why) ? Take::NoRoom : Take::Unmarked;
    }
    bool renamed = false;
    jobFile_ = platform::takeFolderFile(top, bytes, job_->hidden, why, renamed);
    // Judged on the file taken: a file that may still be written waits, unless a look found it quiet.
    // One that cannot be read now is taken: its run reads it again, and says why it cannot.
    if (jobFile_ >= 0 && heldJobRuns(quiet) != platform::Answer::No) return Take::Taken;
    if (renamed) {
        // Held by another or not complete: under its name again (the next free " (n)"), it waits;
        // where it cannot go back yet, it stays held and named in the mark until it can.
        const bool held = jobFile_ >= 0;
        const bool locked =
            !held && why.kind == platform::FolderFileError::System && why.error == EWOULDBLOCK;
        const bool back = giveBack();
        storeRunning(runningLines());
        // Neither held nor locked: it changed its kind meanwhile, and the next look judges it anew.
        if (!back) return Take::Owed;
        return held ? Take::Incomplete : locked ? Take::Locked : Take::Elsewhere;
    }
    const platform::FolderFileError refusal = why;
    releaseJob();
    storeRunning(runningLines());
    why = refusal;
    if (why.kind == platform::FolderFileError::System && why.error == ENOENT) return Take::Elsewhere;
    return platform::isNoSpace(why) ? Take::NoRoom : Take::Refused;
}

namespace {
// Why a stopped program's job could not be held: only a look that found nothing says it is gone.
AutoJobFolder::Resume unheld(const platform::FolderFileError& why) {
    using Resume = AutoJobFolder::Resume;
    if (why.kind != platform::FolderFileError::System) return Resume::Gone;
    if (why.error == EWOULDBLOCK) return Resume::Live;
    return why.error == ENOENT ? Resume::Gone : Resume::Unlooked;
}
} // namespace

AutoJobFolder::Resume AutoJobFolder::resumeJob(const AutoJobTaken& job) {
    releaseJob();
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    jobFile_ = top ? platform::holdTakenFile(top, job.hidden, why) : -1;
    if (jobFile_ < 0) return top ? unheld(why) : Resume::Unlooked;
    job_ = Held{job};
    // This program's mark names it before the stopped one's line goes; where it cannot, it waits.
    if (storeRunning(runningLines())) return Resume::Resumed;
    releaseJob();
    return Resume::Unlooked;
}

void AutoJobFolder::releaseJob() {
    if (jobFile_ >= 0) ::close(jobFile_);
    jobFile_ = -1;
    job_.reset();
}

bool AutoJobFolder::giveBack() {
    if (!job_) return false;
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    // Renamed back or removed meanwhile: nothing is left to give back. A look that failed says
    // nothing: it goes back as if there, and stays held where it could not.
    const platform::Look<struct stat> st =
        top ? platform::lookAt(top, job_->hidden) : platform::Look<struct stat>::unlooked(why);
    const bool there = top && st.seen() != platform::Seen::Nothing;
    // A file its producer held locked was never held here: it goes back by its hidden name.
    const platform::Answer ours = !there         ? platform::Answer::No
                                  : jobFile_ < 0 ? platform::Answer::Yes
                                                 : platform::namedAt(top, job_->hidden, jobFile_, &why);
    // A stranger's file put there goes under the job's name too, judged like any other.
    const bool named = there && nameJobFile(top, job_->hidden, job_->name);
    if (!top) owedWhy_ = why;
    if (top && (ours == platform::Answer::No || named)) {
        releaseJob();
        return true;
    }
    job_->stage = AutoJobTaken::Stage::Owed;
    return false;
}

std::optional<std::pair<QString, QString>> AutoJobFolder::waitsToGoBack() const {
    if (!owed()) return std::nullopt;
    return std::pair(job_->name, folderFileReason(owedWhy_));
}

bool AutoJobFolder::markOutput(platform::FolderFileError* why) {
    if (!job_ || owed()) {
        if (why) *why = platform::FolderFileError::system(ENOENT);
        return false;
    }
    if (job_->stage != AutoJobTaken::Stage::Taken) return true;
    job_->stage = AutoJobTaken::Stage::Output;
    if (storeRunning(runningLines(), why)) return true;
    job_->stage = AutoJobTaken::Stage::Taken;
    return false;
}

void AutoJobFolder::clearRunning() {
    if (!owed()) releaseJob();
    storeRunning(runningLines());
}

AutoJobFolder::Recovered AutoJobFolder::recoverStopped() {
    Recovered r;
    // A job that could not go back under its name goes first; the rest waits until it has.
    if (owed() && !giveBack()) return r;
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    // Listed before the marks are read: a taker names its file in its mark before it takes it.
    const std::vector<platform::FolderEntry> entries =
        top ? platform::listFolder(where_(), &why) : std::vector<platform::FolderEntry>{};
    std::set<QByteArray> named;
    // This program's own jobs: its mark is none of those read.
    noteNamed(runningLines(), named);
    bool again = false;
    // A listing cut short or a mark not read is no answer: every stopped job waits for the next look.
    const bool known = top && !why && settleStoppedMarks(top, entries, named, again, r);
    // Files under taken names that no mark names are judged only once every mark could be.
    // Nor while the list of kept jobs is not read: a kept job lies under its taken name.
    if (known && unfiledRead_ && !r.run && !owed() && !again) recoverUnnamed(top, entries, named);
    if (!r.run) storeRunning(runningLines());
    return r;
}

bool AutoJobFolder::settleStoppedMarks(const platform::FolderHandle& top,
                                       const std::vector<platform::FolderEntry>& entries,
                                       std::set<QByteArray>& named, bool& again, Recovered& r) {
    std::vector<Stopped> stopped;
    const bool known = holdStoppedMarks(top, entries, stopped, named, again);
    // Every mark read counts, held or not: a job whose output began by any of them never runs again.
    const Furthest furthest = furthestStages(stopped);
    // A filing a stop cut off is judged by its placing line, whichever mark names its job first.
    stoppedPlacings_.clear();
    for (const Stopped& mark : stopped)
        stoppedPlacings_.merge(placingLines(mark.lines));
    for (Stopped& mark : stopped) {
        if (mark.held < 0) continue;
        // One job at a time: the one that runs, or the one that waits to go back.
        if (known && !r.run && !owed()) settleMark(top, mark, furthest, r, named);
        ::close(mark.held);
    }
    return known;
}

std::vector<QByteArray> AutoJobFolder::stoppedMarkNames(const std::vector<platform::FolderEntry>& entries,
                                                        const QByteArray& shared) {
    std::vector<QByteArray> marks;
    // Names alone, at every look: whatever lies under one is judged when it is opened.
    for (const platform::FolderEntry& entry : entries)
        if (platform::hiddenNameKind(entry.name) == platform::kMarkKind && entry.name != markName_)
            marks.push_back(entry.name);
    marks.push_back(shared);
    // A mark that lies there no more is no longer said to be unlockable.
    for (const QString& key : std::set<QString>(standing_))
        if (key.startsWith(QLatin1String(kUnjudgedKey)) &&
            std::find(marks.begin(), marks.end(), QFile::encodeName(key.mid(qstrlen(kUnjudgedKey)))) ==
                marks.end())
            endHidden(key);
    return marks;
}

void AutoJobFolder::noteNamed(const QByteArray& lines, std::set<QByteArray>& named) {
    for (const QByteArray& line : lines.split('\n'))
        if (const std::optional<AutoJobTaken> job = parseAutoJobTakenLine(line)) named.insert(job->hidden);
    for (const auto& [hidden, placing] : placingLines(lines))
        if (!placing.aside.isEmpty()) named.insert(placing.aside);
}

bool AutoJobFolder::holdStoppedMarks(const platform::FolderHandle& top,
                                     const std::vector<platform::FolderEntry>& entries,
                                     std::vector<Stopped>& stopped, std::set<QByteArray>& named,
                                     bool& again) {
    const QByteArray shared = QFile::encodeName(QFileInfo(sharedMarkPath(where_())).fileName());
    bool read = true;
    for (const QByteArray& mark : stoppedMarkNames(entries, shared)) {
        platform::FolderFileError why;
        const int held = platform::holdTakenFile(top, mark, why);
        if (held < 0) {
            again = notedUnheldMark(mark, mark == shared, why, stopped, named, read) || again;
            continue;
        }
        endHidden(QLatin1String(kUnjudgedKey) + QFile::decodeName(mark));
        if (mark == shared) refused(sharedMarkPath(where_()), {});
        // Recovered by another program meanwhile, which removed it after naming its jobs in its own.
        const platform::Answer there = platform::namedAt(top, mark, held, &why);
        const std::optional<QByteArray> lines = there == platform::Answer::Yes
                                                    ? platform::readOpenFile(held, kMaxAutoJobFileBytes)
                                                    : std::nullopt;
        if (lines) {
            stopped.push_back({mark, held, lines->left(kMaxAutoJobFileBytes)});
            noteNamed(stopped.back().lines, named);
        } else {
            ::close(held);
        }
        read = read && (lines || there == platform::Answer::No);
    }
    return read;
}

AutoJobFolder::Furthest AutoJobFolder::furthestStages(const std::vector<Stopped>& stopped) {
    Furthest furthest;
    for (const Stopped& mark : stopped)
        for (const QByteArray& line : mark.lines.split('\n'))
            if (const std::optional<AutoJobTaken> job = parseAutoJobTakenLine(line)) {
                const auto [at, added] = furthest.emplace(job->hidden, job->stage);
                if (!added) at->second = std::max(at->second, job->stage);
            }
    return furthest;
}

void AutoJobFolder::settleMark(const platform::FolderHandle& top, Stopped& mark, const Furthest& furthest,
                               Recovered& r, std::set<QByteArray>& named) {
    // A claim cut off between its steps first: the job it was for is judged on what lies there then.
    const bool claims = recoverClaims(top, mark);
    const bool settled = recoverLines(mark, furthest, r, named) && claims;
    // Every line handled: a stopped program's mark goes, while this one holds it.
    struct stat held {};
    if (settled && ::fstat(mark.held, &held) == 0 && held.st_nlink > 0)
        platform::removeNameOf(top, mark.name, quint64(held.st_ino));
}

bool AutoJobFolder::blankLine(Stopped& mark, qsizetype at) {
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    const QByteArray blank(lineEnd(mark.lines, at) - at, ' ');
    if (!top) return false;
    if (platform::overwriteHeld(top, mark.name, mark.held, at, blank) != 0) return false;
    mark.lines.replace(at, blank.size(), blank);
    return true;
}

bool AutoJobFolder::recoverClaims(const platform::FolderHandle& top, Stopped& mark) {
    platform::FolderFileError why;
    bool handled = true;
    for (qsizetype at = 0; at < mark.lines.size();) {
        const qsizetype end = lineEnd(mark.lines, at);
        const QByteArray line = mark.lines.mid(at, end - at);
        const qsizetype start = std::exchange(at, end + 1);
        const std::optional<AutoJobClaim> claim = parseAutoJobClaimLine(line);
        // Once: the name may be a new file's by the next look.
        if (!claim || claimsRecovered_.count(mark.name + '\t' + line)) continue;
        platform::FolderHandle fromSub, intoSub, folder;
        if (!claim->fromSub.isEmpty()) fromSub = openSub(claim->fromSub.constData(), folder, why);
        if (!claim->intoSub.isEmpty()) intoSub = openSub(claim->intoSub.constData(), folder, why);
        const platform::FolderHandle& from = claim->fromSub.isEmpty() ? top : fromSub;
        const platform::FolderHandle& into = claim->intoSub.isEmpty() ? top : intoSub;
        // Handled only once the claim's empty file is gone.
        if (!from || !into ||
            platform::removeStoppedClaim(from, claim->name, into, claim->target, claim->size, claim->inode) ==
                platform::ClaimLeft::Unlooked) {
            handled = false;
            continue;
        }
        claimsRecovered_.insert(mark.name + '\t' + line);
        blankLine(mark, start);
    }
    return handled;
}

bool AutoJobFolder::notedUnheldMark(const QByteArray& mark, bool shared, const platform::FolderFileError& why,
                                    std::vector<Stopped>& stopped, std::set<QByteArray>& named, bool& read) {
    if (shared) refused(sharedMarkPath(where_()), why);
    const QString key = QLatin1String(kUnjudgedKey) + QFile::decodeName(mark);
    if (why.kind != platform::FolderFileError::System || why.error == ENOENT) {
        endHidden(key);
        return false;
    }
    // A mark its program holds locked is a living program's; one whose lock is refused (no locks
    // on that file, a passing fault) or that cannot be opened may be one too. The jobs either
    // names are noted, never run or filed, and the latter is said while it lasts.
    const bool living = why.error == EWOULDBLOCK;
    if (living)
        endHidden(key);
    else
        standHidden(key,
                    {kTextAutoJobMarkUnjudged, {QFile::decodeName(mark), folderFileReason(why)}, false, {}});
    platform::FolderFileError unread;
    const std::optional<QByteArray> lines =
        platform::readFolderFile(path(QFile::decodeName(mark)), kMaxAutoJobFileBytes, &unread);
    // Gone meanwhile names nothing; any other failed read leaves its jobs unknown.
    if (!lines && !(unread.kind == platform::FolderFileError::System && unread.error == ENOENT)) read = false;
    if (lines) {
        // Never settled here, but its stages count: the furthest line of any mark holds.
        stopped.push_back({mark, -1, lines->left(kMaxAutoJobFileBytes)});
        noteNamed(stopped.back().lines, named);
    }
    return !living;
}

void AutoJobFolder::recoverUnnamed(const platform::FolderHandle& top,
                                   const std::vector<platform::FolderEntry>& entries,
                                   const std::set<QByteArray>& named) {
    // A file under a taken or aside name that no mark names was put there by someone else (the
    // program names its file before it takes it, and every mark was read): no job of its own. It
    // is a new job under a visible name, judged as any other; an empty one holds nothing to lose.
    for (const platform::FolderEntry& entry : entries) {
        const QByteArray kind = platform::hiddenNameKind(entry.name);
        if ((kind != platform::kTakenKind && kind != platform::kAsideKind) || named.count(entry.name) ||
            pending_.count(entry.name))
            continue;
        const platform::Answer unfiled = isUnfiled(QFile::decodeName(entry.name));
        const platform::Look<struct stat> st = platform::lookAt(top, entry.name);
        if (unfiled != platform::Answer::No || st.seen() != platform::Seen::Found || !S_ISREG(st->st_mode))
            continue;
        if (st->st_size == 0)
            platform::removeNameOf(top, entry.name, quint64(st->st_ino));
        else
            nameJobFile(top, entry.name, QFile::decodeName(visibleStemOf(entry.name) + ".vpj"));
    }
}

platform::Answer AutoJobFolder::isPlaceholder(const platform::FolderHandle& top, const struct stat& st,
                                              const QString& cameAs) const {
    // Judged by what lies there, unopened: a placeholder opens for nobody. Where the file system
    // shows no modes, the name the take was for still holding another file tells (no rename came).
    bool nameHeld = false;
    if (!cameAs.isEmpty()) {
        const platform::Look<struct stat> name = platform::lookAt(top, QFile::encodeName(cameAs));
        if (name.seen() == platform::Seen::Unlooked) return platform::Answer::Unlooked;
        nameHeld = name.seen() == platform::Seen::Found && S_ISREG(name->st_mode) &&
                   (name->st_dev != st.st_dev || name->st_ino != st.st_ino);
    }
    return platform::isTakePlaceholder(st, nameHeld) ? platform::Answer::Yes : platform::Answer::No;
}

bool AutoJobFolder::Placing::holdsJob(const struct stat& st) const {
    // Known by its inode; where a remount numbered it anew (exFAT), by its size and time.
    if (job.inode == 0) return true;
    const AutoJobFileMark now = autoJobMarkOf(st);
    return now.inode == job.inode || (now.size == job.size && now.modifiedMs == job.modifiedMs);
}

std::map<QByteArray, AutoJobFolder::Placing> AutoJobFolder::placingLines(const QByteArray& lines) {
    std::map<QByteArray, Placing> placings;
    for (QByteArray line : lines.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        const QList<QByteArray> fields = line.split('\t');
        const QList<QByteArray> inodes = fields.value(3).split(' ');
        // The job's own mark follows where this program wrote the line; an earlier one's is read without it.
        const QList<QByteArray> job = fields.value(4).split(' ');
        if (fields.size() < 4 || fields.size() > 6 || fields[0] != kPlacingState || inodes.size() != 2 ||
            (fields[2] != kPrinted && fields[2] != kError) || (fields.size() >= 5 && job.size() != 3))
            continue;
        Placing placing{fields[2], inodes[0].toULongLong(), inodes[1].toULongLong(), {}};
        if (fields.size() >= 5)
            placing.job = {job[0].toLongLong(), job[1].toLongLong(), job[2].toULongLong()};
        // Its aside name follows; an earlier program's line has none, and took it from the job's letters.
        if (fields.size() == 6 && platform::hiddenNameKind(fields[5]) == platform::kAsideKind)
            placing.aside = fields[5];
        else if (fields.size() < 6)
            placing.aside = platform::asideName(fields[1]);
        placings[fields[1]] = placing;
    }
    return placings;
}

bool AutoJobFolder::recoverLines(Stopped& mark, const Furthest& furthest, Recovered& r,
                                 std::set<QByteArray>& named) {
    bool settled = true;
    std::map<QByteArray, Placing> placings = placingLines(mark.lines);
    placings.insert(stoppedPlacings_.begin(), stoppedPlacings_.end());
    for (qsizetype at = 0; at < mark.lines.size();) {
        const qsizetype end = lineEnd(mark.lines, at);
        const QByteArray line = mark.lines.mid(at, end - at);
        const qsizetype start = std::exchange(at, end + 1);
        if (line.trimmed().isEmpty()) continue;
        // One job runs (or waits to go back) at a time: the rest of this mark waits for the next look.
        if (r.run || owed()) return false;
        if (const std::optional<AutoJobTaken> taken = parseAutoJobTakenLine(line)) {
            named.insert(taken->hidden);
            settled = recoverJobLine(mark, start, *taken, furthest, placings, r) && settled;
            continue;
        }
        settled = recoverOlderLine(line, r) && settled;
    }
    return settled;
}

bool AutoJobFolder::recoverOlderLine(const QByteArray& line, Recovered& r) {
    const std::optional<AutoJobMarkEntry> entry = parseAutoJobMarkLine(line);
    if (!entry) return true;
    const auto& [name, mark] = *entry;
    // A file already moved on before the stop has printed and been filed; one
    // marked as unfiled stays as it is; a new file under the name is a new job.
    const platform::Look<struct stat> st = platform::lookNoFollow(QFile::encodeName(path(name)));
    const platform::Answer unfiled = isUnfiled(name);
    if (st.seen() == platform::Seen::Unlooked || unfiled == platform::Answer::Unlooked) return false;
    // A line without a mark is the output a stop cut off (a line of an older program).
    r.outputCut = r.outputCut || !mark;
    if (st.seen() == platform::Seen::Nothing || !S_ISREG(st->st_mode) ||
        (mark && !sameAutoJobFile(*mark, autoJobMarkOf(*st))) || unfiled == platform::Answer::Yes)
        return true;
    r.found = true;
    if (hooks_.interrupted) hooks_.interrupted(name, false);
    return true;
}

bool AutoJobFolder::recoverJobLine(Stopped& mark, qsizetype at, const AutoJobTaken& line,
                                   const Furthest& furthest, const std::map<QByteArray, Placing>& placings,
                                   Recovered& r) {
    // A job kept where it could not be filed stays as it is; one this program names is its own.
    const platform::Answer unfiled = isUnfiled(QFile::decodeName(line.hidden));
    if (unfiled == platform::Answer::Unlooked) return false;
    if (unfiled == platform::Answer::Yes || pending_.count(line.hidden) ||
        (job_ && job_->hidden == line.hidden))
        return true;
    // Named by two marks (taken over, then stopped again): the line of the furthest stage holds it,
    // so a job that reached its output never runs again.
    const auto far = furthest.find(line.hidden);
    if (far != furthest.end() && line.stage < far->second) return true;
    const auto placing = placings.find(line.hidden);
    const bool settled = recoverTaken(line, r, placing == placings.end() ? nullptr : &placing->second);
    // It printed, or failed: its filing goes on here, named in this program's mark alone.
    if (line.stage == AutoJobTaken::Stage::Printed || line.stage == AutoJobTaken::Stage::Failed) {
        if (settled) blankLine(mark, at);
        return settled;
    }
    // Taken over, it is named by this program's mark alone before it runs. Where the stopped line
    // cannot go (a write that failed may have blanked it all the same), nothing printed: it goes
    // back under its name as the take would have left it, named by this mark until it has.
    const bool held = job_ && job_->hidden == line.hidden;
    if (held && !blankLine(mark, at) && r.run) {
        r.run = false;
        giveBack();
        return false;
    }
    return settled;
}

bool AutoJobFolder::recoverTaken(const AutoJobTaken& stopped, Recovered& r, const Placing* placing) {
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    if (!top || !backFromAside(top, stopped, placing)) return false;
    const platform::Look<struct stat> st = platform::lookAt(top, stopped.hidden);
    // A look that failed is no answer; nothing there: filed or given back before the stop.
    if (st.seen() != platform::Seen::Found) return st.seen() == platform::Seen::Nothing;
    // A file the mark does not name (put under the name once the job left it) is a new job.
    if (placing && S_ISREG(st->st_mode) && st->st_size > 0 && !placing->holdsJob(*st))
        return nameJobFile(top, stopped.hidden, stopped.name);
    // A failed job's move into "Error" goes again from where it lies, with its reason: what it had
    // named there goes first (the job copied whole tells nothing of a filing), so it lies there once.
    if (stopped.stage == AutoJobTaken::Stage::Failed)
        return (!placing || undoPlacing(top, *placing)) && adoptPending(stopped);
    AutoJobTaken taken = stopped;
    if (placing) {
        switch (filedBeforeStop(top, stopped.hidden, *placing)) {
        case StopFiling::Filed:
            return true;
        case StopFiling::Unlooked:
            return false;
        case StopFiling::Changed:
            // Its copy holds what printed: the file, written to since, goes the changed file's way.
            taken.stage = AutoJobTaken::Stage::Changed;
            break;
        case StopFiling::NotFiled:
            break;
        }
    }
    if (taken.stage == AutoJobTaken::Stage::Printed) return adoptPending(taken);
    return recoverFound(top, taken, *st, r);
}

bool AutoJobFolder::recoverFound(const platform::FolderHandle& top, const AutoJobTaken& taken,
                                 const struct stat& st, Recovered& r) {
    // The take's reservation, the empty file of a claim onto the hidden name, or a file made for kept
    // bytes that a stop left before they were written: never a job.
    const bool unwritten = taken.stage == AutoJobTaken::Stage::Changed && st.st_size == 0;
    const platform::Answer placeholder =
        unwritten ? platform::Answer::Yes : isPlaceholder(top, st, taken.name);
    if (placeholder == platform::Answer::Unlooked) return false;
    if (placeholder == platform::Answer::Yes)
        return platform::removeNameOf(top, taken.hidden, quint64(st.st_ino));
    const bool begun = taken.stage != AutoJobTaken::Stage::Taken;
    const Resume resumed = resumeJob(taken);
    // Its taker is known stopped by its own mark: a lock on the file is its producer's, who
    // still writes it. Not begun, it goes back under its name as the take would have left it;
    // begun, it waits for the lock to go.
    if (resumed == Resume::Live) return !begun && gaveBackUnheld(taken);
    if (resumed != Resume::Resumed) return resumed == Resume::Gone;
    return recoverHeld(taken, r);
}

bool AutoJobFolder::recoverHeld(const AutoJobTaken& taken, Recovered& r) {
    if (taken.stage == AutoJobTaken::Stage::Taken) return recoverUnbegun(taken, r);
    r.outputCut = r.outputCut || taken.stage == AutoJobTaken::Stage::Output;
    r.found = true;
    if (hooks_.interrupted) hooks_.interrupted(taken.name, taken.stage == AutoJobTaken::Stage::Changed);
    releaseJob();
    return true;
}

bool AutoJobFolder::recoverUnbegun(const AutoJobTaken& taken, Recovered& r) {
    // A job given back whose hidden name a stop left beside its name in the folder: the hidden
    // name goes, nothing printed. A name outside the folder (a hard-link backup, the producer's
    // outbox) holds no job: the job runs.
    const platform::Look<std::vector<QByteArray>> others = namesHolding(jobFile_, 1, taken.hidden);
    if (others.seen() == platform::Seen::Found && !others->empty()) {
        platform::FolderFileError why;
        const platform::FolderHandle top = platform::openFolder(where_(), why);
        const platform::Answer named =
            top ? platform::namedAt(top, taken.hidden, jobFile_, &why) : platform::Answer::Unlooked;
        // A look that failed decides nothing: the mark stays for the next look.
        const bool settled = named == platform::Answer::No ||
                             (named == platform::Answer::Yes && platform::removeFolderFile(top, taken.hidden));
        releaseJob();
        return settled;
    }
    // It runs as it would have, once it is complete; until then it goes back under its name and
    // waits (held, where it cannot yet). A look that failed decides nothing: the mark stays.
    const platform::Answer runs =
        others.seen() == platform::Seen::Found ? heldJobRuns(std::nullopt) : platform::Answer::Unlooked;
    switch (runs) {
    case platform::Answer::Yes:
        r.run = true;
        return true;
    case platform::Answer::No:
        return giveBack();
    case platform::Answer::Unlooked:
        break;
    }
    releaseJob();
    return false;
}

namespace {
// A read that found no file to read (nothing there, or no regular file): an answer, not a failed look.
bool foundNoFile(const platform::FolderFileError& why) {
    return why.kind != platform::FolderFileError::System || why.error == ENOENT;
}
// The file holds the job that printed: its bytes, followed by nothing the read rule counts as more
// (line ends, blanks, a DOS end mark).
bool holdsJobPrinted(const QByteArray& now, const QByteArray& printed) {
    if (!now.startsWith(printed)) return false;
    return std::all_of(now.cbegin() + printed.size(), now.cend(),
                       [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\x1A'; });
}
} // namespace

bool AutoJobFolder::backFromAside(const platform::FolderHandle& top, const AutoJobTaken& taken,
                                  const Placing* placing) {
    // Only a filing as a copy puts its last name aside, named in its line first.
    if (!placing || placing->aside.isEmpty()) return true;
    const QByteArray& aside = placing->aside;
    const platform::Look<struct stat> st = platform::lookAt(top, aside);
    if (st.seen() != platform::Seen::Found) return st.seen() == platform::Seen::Nothing;
    // The empty file of a claim cut off before its rename: the job still lies under its hidden name.
    if (!S_ISREG(st->st_mode) || st->st_size == 0)
        return platform::removeNameOf(top, aside, quint64(st->st_ino));
    // A file put under the aside name that is not the job the mark names (the aside name was
    // held, or left free again) is a new job under the job's name; the job is judged where it lies.
    if (!placing->holdsJob(*st)) return nameJobFile(top, aside, taken.name);
    // Under the hidden name, the empty file of a claim back onto it goes; a file put there
    // meanwhile is not the job: it goes back as a new one would.
    const platform::Look<struct stat> there = platform::lookAt(top, taken.hidden);
    if (there.seen() == platform::Seen::Unlooked) return false;
    const bool held = there.seen() == platform::Seen::Found;
    if (held && there->st_size == 0 && !platform::removeNameOf(top, taken.hidden, quint64(there->st_ino)))
        return false;
    if (held && there->st_size > 0 && !nameJobFile(top, taken.hidden, taken.name)) return false;
    return platform::claimByRename(top, aside, top, taken.hidden) == 0;
}

AutoJobFolder::StopFiling AutoJobFolder::filedBeforeStop(const platform::FolderHandle& top,
                                                         const QByteArray& hidden, const Placing& placing) {
    platform::FolderFileError why;
    const std::optional<QByteArray> job =
        platform::readFolderFile(path(QFile::decodeName(hidden)), kMaxAutoJobFileBytes, &why);
    // Gone meanwhile: nothing of it is left here to judge.
    if (!job) return foundNoFile(why) ? StopFiling::NotFiled : StopFiling::Unlooked;
    const platform::FolderHandle into = platform::openSubfolder(top, placing.sub, why);
    const platform::Look<Placed> placed = into ? placedNames(placing) : platform::Look<Placed>::unlooked(why);
    if (placed.seen() != platform::Seen::Found) return StopFiling::Unlooked;
    const std::optional<QByteArray>& copy = placed->copy;
    const std::optional<QByteArray>& reason = placed->reason;
    const QString sub = path(QFile::decodeName(placing.sub)) + u'/';
    // Its copy named there holds it: filed, only its hidden name was left.
    const std::optional<QByteArray> printed =
        copy ? platform::readFolderFile(sub + QFile::decodeName(*copy), kMaxAutoJobFileBytes, &why)
             : std::nullopt;
    if (copy && !printed && !foundNoFile(why)) return StopFiling::Unlooked;
    if (printed && holdsJobPrinted(*job, *printed))
        return platform::removeFolderFile(top, hidden) ? StopFiling::Filed : StopFiling::Unlooked;
    if (printed) return StopFiling::Changed;
    // It never got there: a reason named for it goes, and it is recovered as it lies.
    if (reason && !copy) platform::removeNameOf(into, *reason, placing.reason);
    return StopFiling::NotFiled;
}

platform::Look<AutoJobFolder::Placed> AutoJobFolder::placedNames(const Placing& placing) const {
    platform::FolderFileError why;
    const std::vector<platform::FolderEntry> entries =
        platform::listFolder(path(QFile::decodeName(placing.sub)), &why);
    if (why) return platform::Look<Placed>::unlooked(why);
    Placed placed;
    for (const platform::FolderEntry& e : entries) {
        if (!S_ISREG(e.st.st_mode) || !platform::hiddenNameKind(e.name).isEmpty()) continue;
        if (placing.copy != 0 && e.st.st_ino == placing.copy) placed.copy = e.name;
        if (placing.reason != 0 && e.st.st_ino == placing.reason && e.name.endsWith(kReasonSuffix))
            placed.reason = e.name;
    }
    return platform::Look<Placed>::found(placed);
}

bool AutoJobFolder::undoPlacing(const platform::FolderHandle& top, const Placing& placing) {
    platform::FolderFileError why;
    const platform::FolderHandle into = platform::openSubfolder(top, placing.sub, why);
    const platform::Look<Placed> placed = into ? placedNames(placing) : platform::Look<Placed>::unlooked(why);
    if (placed.seen() != platform::Seen::Found) return false;
    if (placed->copy && !platform::removeNameOf(into, *placed->copy, placing.copy)) return false;
    return !placed->reason || platform::removeNameOf(into, *placed->reason, placing.reason);
}

bool AutoJobFolder::gaveBackUnheld(const AutoJobTaken& taken) {
    job_ = Held{taken};
    const bool back = giveBack();
    // Without room it stays as it lies, named by the stopped mark, until a later look.
    releaseJob();
    return back;
}

std::vector<QByteArray> AutoJobFolder::namesOfJob(platform::FolderFileError* unlooked) const {
    std::vector<QByteArray> names;
    if (!job_ || jobFile_ < 0) return names;
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    if (!top) {
        if (unlooked) *unlooked = why;
        return names;
    }
    const platform::Answer named = platform::namedAt(top, job_->hidden, jobFile_, &why);
    // A look that failed says nothing of where the job lies.
    if (named == platform::Answer::Unlooked && unlooked) *unlooked = why;
    if (named == platform::Answer::Yes) names.push_back(job_->hidden);
    // Renamed back, or linked under another name meanwhile.
    const platform::Look<std::vector<QByteArray>> others =
        namesHolding(jobFile_, qsizetype(names.size()), job_->hidden);
    if (others.seen() == platform::Seen::Unlooked && unlooked) *unlooked = others.why();
    if (others.seen() == platform::Seen::Found) names.insert(names.end(), others->begin(), others->end());
    return names;
}

platform::Look<std::vector<QByteArray>> AutoJobFolder::namesHolding(int held, qsizetype known,
                                                                    const QByteArray& except) const {
    using Names = platform::Look<std::vector<QByteArray>>;
    std::vector<QByteArray> names;
    // Its count of names after the look at the known ones: a name added before is seen.
    struct stat own {};
    if (held < 0) return Names::found(names);
    if (::fstat(held, &own) != 0) return Names::unlooked(platform::FolderFileError::system(errno));
    if (qsizetype(own.st_nlink) <= known) return Names::found(names);
    platform::FolderFileError why;
    const std::vector<platform::FolderEntry> entries = platform::listFolder(where_(), &why);
    if (why) return Names::unlooked(why);
    for (const platform::FolderEntry& e : entries)
        if (e.name != except && S_ISREG(e.st.st_mode) && e.st.st_dev == own.st_dev &&
            e.st.st_ino == own.st_ino)
            names.push_back(e.name);
    return Names::found(names);
}

bool AutoJobFolder::adoptPending(const AutoJobTaken& job) {
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    // A look that failed says nothing: the mark stays for the next look.
    const platform::Look<struct stat> st =
        top ? platform::lookAt(top, job.hidden) : platform::Look<struct stat>::unlooked(why);
    if (st.seen() != platform::Seen::Found) return st.seen() == platform::Seen::Nothing;
    pending_[job.hidden] = Pending{
        job.name, {}, false, job.stage, job.stage == AutoJobTaken::Stage::Failed ? job.reason : QString()};
    // Said while it lasts: a start that cannot write (a volume read-only or full) leaves such jobs hidden.
    const QString key = QLatin1String(kUnadoptedKey) + QFile::decodeName(job.hidden);
    if (storeRunning(runningLines(), &why)) {
        endHidden(key);
        return true;
    }
    pending_.erase(job.hidden);
    standHidden(key, {kTextAutoJobPendingUnmarked,
                      {job.name, QFile::decodeName(job.hidden), folderFileReason(why)},
                      true,
                      {},
                      {2}});
    return false;
}

bool AutoJobFolder::markChanged() {
    if (!job_ || owed() || job_->stage == AutoJobTaken::Stage::Changed) return true;
    const AutoJobTaken::Stage before = std::exchange(job_->stage, AutoJobTaken::Stage::Changed);
    if (storeRunning(runningLines())) return true;
    job_->stage = before;
    return false;
}

bool AutoJobFolder::failPending(const QString& reason) {
    if (!job_ || owed()) return false;
    pending_[job_->hidden] = Pending{job_->name, {}, false, AutoJobTaken::Stage::Failed, reason};
    if (storeRunning(runningLines())) return true;
    pending_.erase(job_->hidden);
    return false;
}

std::optional<QString> AutoJobFolder::pendingFailure(const QByteArray& hidden) const {
    const auto pending = pending_.find(hidden);
    if (pending == pending_.end() || pending->second.stage != AutoJobTaken::Stage::Failed)
        return std::nullopt;
    return pending->second.reason;
}

void AutoJobFolder::dropPending(const QByteArray& hidden) {
    pending_.erase(hidden);
}

std::vector<QByteArray> AutoJobFolder::pendingJobs() const {
    std::vector<QByteArray> names;
    for (const auto& entry : pending_)
        names.push_back(entry.first);
    return names;
}

std::optional<std::pair<QByteArray, bool>> AutoJobFolder::resumePending(const QByteArray& hidden) {
    const auto pending = pending_.find(hidden);
    if (pending == pending_.end()) return std::nullopt;
    const Resume resumed =
        resumeJob({hidden, pending->second.name, pending->second.stage, pending->second.reason});
    if (resumed == Resume::Resumed) return std::pair(pending->second.bytes, pending->second.more);
    // Filed or removed by someone meanwhile: nothing is left to file. A look that failed says nothing.
    if (resumed == Resume::Gone &&
        platform::lookNoFollow(QFile::encodeName(path(QFile::decodeName(hidden)))).seen() ==
            platform::Seen::Nothing) {
        pending_.erase(pending);
        storeRunning(runningLines());
    }
    return std::nullopt;
}

AutoJobFolder::FiledPrinted AutoJobFolder::filePrinted(const QByteArray& stamp, const QByteArray& bytes,
                                                       bool more) {
    FiledPrinted result;
    if (!job_) return result;
    pending_.erase(job_->hidden);
    platform::FolderFileError error;
    const platform::FolderHandle top = platform::openFolder(where_(), error);
    std::vector<QByteArray> names = top ? namesOfJob(&error) : std::vector<QByteArray>{};
    if (error) return pendingFiling(result, folderFileReason(error), bytes, more);
    // The file read, unchanged, goes into "Printed" from a name that still holds it. A name
    // that loses it meanwhile (renamed back, replaced, removed) is looked up again.
    constexpr int kTries = 4;
    for (int tries = 0; tries < kTries && !names.empty(); ++tries) {
        const Try tried = fileFromName(top, names, stamp, bytes, result);
        if (tried == Try::Pending) return pendingFiling(result, result.why, bytes, more);
        if (tried == Try::Filed) return result;
        if (tried == Try::BytesOnly) break;
    }
    return fileBytesPrinted(top, names, stamp, bytes, more, result);
}

AutoJobFolder::FiledPrinted AutoJobFolder::pendingFiling(FiledPrinted result, const QString& why,
                                                         const QByteArray& bytes, bool more) {
    // Where it cannot be filed now, it stays under its hidden name and a later look files it.
    pending_[job_->hidden] = Pending{job_->name, bytes, more, AutoJobTaken::Stage::Printed};
    result.kind = FiledPrinted::Pending;
    result.why = why;
    return result;
}

AutoJobFolder::Try AutoJobFolder::fileFromName(const platform::FolderHandle& top,
                                               std::vector<QByteArray>& names, const QByteArray& stamp,
                                               const QByteArray& bytes, FiledPrinted& result) {
    platform::FolderFileError unread;
    const std::optional<QByteArray> now = platform::readOpenFile(jobFile_, kMaxAutoJobFileBytes, &unread);
    // A read error says nothing of a change: the next look reads again.
    if (!now) {
        result.why = folderFileReason(unread);
        return Try::Pending;
    }
    if (!holdsJobPrinted(*now, bytes)) return Try::BytesOnly;
    const std::optional<Filed> filed = fileAway(kPrinted, names.front(), QFile::encodeName(job_->name), stamp,
                                                std::nullopt, result.why, jobFile_, &bytes);
    if (filed && filed->changed) {
        // Its copy holds what printed; the file, written to since, is the caller's to file.
        result.kind = FiledPrinted::Changed;
        result.from = names.front();
        dropNamesBut(top, namesOfJob(), result.from);
        nameStranger(top, result.from);
        return Try::Filed;
    }
    if (filed) return filedMoved(top, filed->name, bytes, names, result);
    // Where the job lies when a look fails is not known: a later look files it.
    platform::FolderFileError unlooked;
    const platform::Answer stays = platform::namedAt(top, names.front(), jobFile_, &unlooked);
    if (stays != platform::Answer::No) {
        if (stays == platform::Answer::Unlooked) result.why = folderFileReason(unlooked);
        return Try::Pending;
    }
    names = namesOfJob(&unlooked);
    if (!unlooked) return Try::Again;
    result.why = folderFileReason(unlooked);
    return Try::Pending;
}

AutoJobFolder::Try AutoJobFolder::filedMoved(const platform::FolderHandle& top, const QByteArray& filed,
                                             const QByteArray& bytes, std::vector<QByteArray>& names,
                                             FiledPrinted& result) {
    nameStranger(top, result.from);
    // Written to through a kept descriptor while it moved: it goes the changed file's way.
    const std::optional<QByteArray> after = platform::readOpenFile(jobFile_, kMaxAutoJobFileBytes);
    const bool written = after && !holdsJobPrinted(*after, bytes);
    if (written && backFromPrinted(filed)) {
        platform::FolderFileError unlooked;
        names = namesOfJob(&unlooked);
        if (!unlooked) return Try::BytesOnly;
        result.why = folderFileReason(unlooked);
        return Try::Pending;
    }
    if (written && keepUnnamed(top, *after, result)) return Try::Filed;
    if (result.kind != FiledPrinted::ChangeLost) result.kind = FiledPrinted::Moved;
    // Filed: the archive's from here on, whatever writes to it later.
    ::close(std::exchange(jobFile_, -1));
    return Try::Filed;
}

AutoJobFolder::FiledPrinted AutoJobFolder::fileBytesPrinted(const platform::FolderHandle& top,
                                                            const std::vector<QByteArray>& names,
                                                            const QByteArray& stamp, const QByteArray& bytes,
                                                            bool more, FiledPrinted& result) {
    // "Printed" gets the bytes that printed; the file is left as it is now.
    const auto [stem, suffix] = stemAndSuffix(QFile::encodeName(job_->name));
    if (!names.empty()) result.from = names.front();
    platform::FolderFileError error;
    if (!placeNew(kPrinted, stamp + stem, suffix, bytes, error)) {
        result.why = folderFileReason(error);
        // Where the file still lies it is filed at a later look; where nothing does, the words are left.
        if (!names.empty() && names.front() == job_->hidden)
            return pendingFiling(result, result.why, bytes, more);
        return result;
    }
    result.kind = names.empty() ? FiledPrinted::BytesOnly : FiledPrinted::Changed;
    dropNamesBut(top, names, result.from);
    nameStranger(top, result.from);
    return result;
}

bool AutoJobFolder::keepUnnamed(const platform::FolderHandle& top, const QByteArray& bytes,
                                FiledPrinted& result) {
    // Filed as a copy, the file lost its last name: what was written to it lives only here.
    struct stat own {};
    if (::fstat(jobFile_, &own) != 0 || own.st_nlink != 0) return false;
    // Named in the running mark as changed before they are written: a start after a stop
    // files them into "Error" as changed.
    Held before = *job_;
    before.filing.reset();
    job_->hidden = platform::newHiddenName(platform::kTakenKind);
    job_->stage = AutoJobTaken::Stage::Changed;
    job_->filing.reset();
    platform::FolderFileError why;
    const int kept =
        storeRunning(runningLines(), &why) ? platform::createHeldFile(top, job_->hidden, bytes, why) : -1;
    if (kept < 0) {
        *job_ = before;
        storeRunning(runningLines());
        result.kind = FiledPrinted::ChangeLost;
        result.why = folderFileReason(why);
        return false;
    }
    ::close(std::exchange(jobFile_, kept));
    result.kind = FiledPrinted::Changed;
    result.from = job_->hidden;
    return true;
}

void AutoJobFolder::nameStranger(const platform::FolderHandle& top, const QByteArray& from) {
    // Only a file known not to be the job's: a look that failed leaves the name as it lies.
    platform::FolderFileError why;
    if (top && from != job_->hidden &&
        platform::statNoFollow(QFile::encodeName(path(QFile::decodeName(job_->hidden)))) &&
        platform::namedAt(top, job_->hidden, jobFile_, &why) == platform::Answer::No)
        nameJobFile(top, job_->hidden, job_->name);
}

void AutoJobFolder::dropNamesBut(const platform::FolderHandle& top, const std::vector<QByteArray>& names,
                                 const QByteArray& kept) const {
    // Its other names hold the same file: none of them is a job any more.
    struct stat own {};
    if (::fstat(jobFile_, &own) != 0) return;
    for (const QByteArray& other : names)
        if (other != kept) platform::removeNameOf(top, other, quint64(own.st_ino));
}

bool AutoJobFolder::backFromPrinted(const QByteArray& filed) {
    platform::FolderFileError why;
    platform::FolderHandle top;
    const platform::FolderHandle printed = openSub(kPrinted, top, why);
    const platform::ClaimNote note = claimNote(kPrinted, "");
    return printed && platform::stillNamedAt(printed, filed, jobFile_) &&
           platform::claimByRename(printed, filed, top, job_->hidden, &note) == 0;
}

void AutoJobFolder::dropOtherNames(const platform::FolderHandle& top, int held, qsizetype filedNames) const {
    struct stat own {};
    if (held < 0 || ::fstat(held, &own) != 0) return;
    // Where they cannot be looked for now, they stay as they are.
    const platform::Look<std::vector<QByteArray>> others = namesHolding(held, filedNames, QByteArray());
    if (others.seen() != platform::Seen::Found) return;
    for (const QByteArray& other : *others)
        platform::removeNameOf(top, other, quint64(own.st_ino));
}

AutoJobFolder::Listed AutoJobFolder::loadUnfiled() {
    const QString listPath = unfiledListPath(where_());
    // Two programs on one folder (its lock file removed) take turns at the list: neither
    // writes it from a view that lacks the other's marks. Out of turn it is only read,
    // and the running mark keeps what it could not take.
    platform::FolderFileError turnWhy;
    const platform::FolderHandle turn = platform::openFolder(where_(), turnWhy);
    const bool myTurn = turn && platform::takeFolderTurn(turn);
    const std::optional<struct stat> st = platform::statNoFollow(QFile::encodeName(listPath));
    // A list of another kind is never written; anything else only waits for a turn.
    const bool listWritable = !st || S_ISREG(st->st_mode);
    QByteArray before;
    bool usable = readUnfiledList(listPath, st, myTurn, before);
    const QByteArray bytes = joinUnfiled(before);
    std::erase_if(keptInRunning_, [this](const QString& name) { return !unmovable_.count(name); });
    if (usable && bytes != before) {
        if (bytes.isEmpty()) {
            platform::removeFolderFile(listPath);
        } else {
            platform::FolderFileError why;
            usable = platform::replaceFolderFile(listPath, bytes, &why);
            refused(listPath, why);
        }
    }
    // The list holds them now: the running mark need not.
    if (usable) keptInRunning_.clear();
    if (usable) return Listed::Yes;
    // Out of turn only: the next look with the turn writes it.
    return !myTurn && listWritable ? Listed::NextTurn : Listed::No;
}

bool AutoJobFolder::readUnfiledList(const QString& listPath, const std::optional<struct stat>& st,
                                    bool myTurn, QByteArray& before) {
    const qint64 limit = kMaxAutoJobFileBytes;
    unfiledRead_ = false;
    if (st && !S_ISREG(st->st_mode)) {
        // Neither read nor written: the running mark keeps what the list cannot.
        refused(listPath, {S_ISLNK(st->st_mode) ? platform::FolderFileError::Link
                                                : platform::FolderFileError::NotRegular,
                           0});
        return false;
    }
    // A list that is not read is not written over either.
    if (st && st->st_size > limit) return myTurn && hooks_.setAsideList && hooks_.setAsideList(st->st_size);
    if (!st) {
        unfiledRead_ = true;
        refused(listPath, {});
        return myTurn;
    }
    platform::FolderFileError why;
    const std::optional<QByteArray> bytes = platform::readFolderFile(listPath, limit, &why);
    // Grown past the bound since it was looked at, or swapped meanwhile: left for the next look.
    if (!bytes || bytes->size() > limit) {
        refused(listPath, why);
        return myTurn && why.kind == platform::FolderFileError::System && why.error == ENOENT;
    }
    before = *bytes;
    unfiledRead_ = true;
    refused(listPath, {});
    return myTurn;
}

QByteArray AutoJobFolder::joinUnfiled(const QByteArray& listed) {
    std::map<QString, AutoJobFileMark> marks = unmovable_;
    for (const QByteArray& line : listed.split('\n')) {
        const auto entry = parseAutoJobMarkLine(line);
        if (!entry || !entry->second) continue;
        const auto [at, added] = marks.emplace(entry->first, *entry->second);
        if (added) continue;
        // Two lines for one name: the one that matches the file there holds.
        const std::optional<AutoJobFileMark> now = autoJobMarkOf(path(entry->first));
        if (now && !sameKeptFile(entry->first, at->second, *now) &&
            sameKeptFile(entry->first, *entry->second, *now))
            at->second = *entry->second;
    }
    // A mark holds while its file lies unchanged; a new file of the name is a new job. A look
    // that failed says nothing: the mark stays.
    QByteArray bytes;
    for (auto it = marks.begin(); it != marks.end();) {
        const platform::Look<struct stat> now = platform::lookNoFollow(QFile::encodeName(path(it->first)));
        const bool lies = now.seen() == platform::Seen::Unlooked ||
                          (now.seen() == platform::Seen::Found && S_ISREG(now->st_mode) &&
                           sameKeptFile(it->first, it->second, autoJobMarkOf(*now)));
        if (!lies) {
            it = marks.erase(it);
            continue;
        }
        bytes += autoJobMarkLine(it->first, it->second);
        ++it;
    }
    unmovable_ = std::move(marks);
    return bytes;
}

AutoJobFolder::Listed AutoJobFolder::keep(const QString& name) {
    const bool taken = job_ && QFile::encodeName(name) == job_->hidden;
    std::optional<AutoJobFileMark> mark = autoJobMarkOf(path(name));
    // Where the look at its name fails, the job taken is known by its file held.
    if (!mark && taken) mark = autoJobMarkOfFile(jobFile_);
    if (mark) unmovable_[name] = *mark;
    if (taken) cameAs_[name] = job_->name;
    // On the disk before the running mark goes: no later start runs it again.
    // Where the list cannot take it, the running mark keeps it (see clearRunning).
    const Listed listed = loadUnfiled();
    if (listed != Listed::Yes) keptInRunning_.insert(name);
    return listed;
}

platform::Answer AutoJobFolder::isUnfiled(const QString& name) const {
    const auto known = unmovable_.find(name);
    if (known == unmovable_.end()) return platform::Answer::No;
    const platform::Look<struct stat> st = platform::lookNoFollow(QFile::encodeName(path(name)));
    if (st.seen() == platform::Seen::Unlooked) return platform::Answer::Unlooked;
    const bool kept = st.seen() == platform::Seen::Found && S_ISREG(st->st_mode) &&
                      sameKeptFile(name, known->second, autoJobMarkOf(*st));
    return kept ? platform::Answer::Yes : platform::Answer::No;
}

namespace {

// How a filing claims names: for the job (top into the subfolder), for the program's own
// files of the subfolder (the reason, a copy), and for a stranger sent back to top.
struct FilingNotes {
    platform::ClaimNote job;
    platform::ClaimNote own;
    platform::ClaimNote back;
    platform::ClaimNote here; // a stranger's file of top under a new name there
};

// One filing into a subfolder: the job (from, of top) and its reason (a hidden
// file of into, when there is one) claim their names together, number by number.
class Filing {
  public:
    Filing(const platform::FolderHandle& top, const platform::FolderHandle& into, const QByteArray& from,
           int held, const FilingNotes& notes, const QByteArray* printed)
        : top_(top), into_(into), from_(from), held_(held), notes_(notes), printed_(printed) {}
    ~Filing() {
        // What did not go stays nowhere: a reason never named, a copy never used.
        if (reason_) platform::removeFolderFile(into_, *reason_);
        if (copy_) platform::removeFolderFile(into_, *copy_);
    }
    std::optional<QByteArray> reason_;
    // Called before a reason or a copy made for the job is first named.
    std::function<void(const std::optional<QByteArray>& copy)> beforeNaming;

    // Claims base + suffix for the job (base + the reason suffix for its reason): 0, or the errno.
    int claim(const QByteArray& base, const QByteArray& suffix) {
        if (reason_ && beforeNaming && !noted_) beforeNaming(std::nullopt);
        noted_ = true;
        QByteArray reasonName;
        std::optional<struct stat> reasonSt;
        if (reason_) {
            reasonName = base + kReasonSuffix;
            reasonSt = platform::statAt(into_, *reason_);
            const int placed = platform::claimByRename(into_, *reason_, into_, reasonName, &notes_.own);
            if (placed == EEXIST) return EEXIST;
            // The job is filed all the same, without its reason; one with its reason or not at all.
            if (placed != 0) {
                platform::removeFolderFile(into_, *reason_);
                reason_.reset();
                reasonName.clear();
                if (withReasonOnly) return placed;
            }
        }
        const int moved = moveJob(base + suffix);
        if (moved == 0) {
            filed = base + suffix;
            reasonPlaced = !reasonName.isEmpty();
            reason_.reset();
            return 0;
        }
        // The reason waits hidden again for the next number, or goes with the job staying.
        if (!reasonName.isEmpty() &&
            platform::claimByRename(into_, reasonName, into_, *reason_, &notes_.own) != 0) {
            if (reasonSt) platform::removeNameOf(into_, reasonName, quint64(reasonSt->st_ino));
            reason_.reset();
        }
        return moved;
    }

    // A job that a later look files again (the job taken) goes only with its reason.
    bool withReasonOnly = false;
    QByteArray filed;
    bool reasonPlaced = false;
    bool changed = false;
    // Filed as a copy: none of the file's names is the filed one.
    bool copied = false;

  private:
    int moveJob(const QByteArray& target) {
        // A file moved away or put in its place meanwhile is not the job.
        if (held_ >= 0 && !platform::stillNamedAt(top_, from_, held_)) return ENOENT;
        int moved = copy_ ? EXDEV : platform::claimByRename(top_, from_, into_, target, &notes_.job);
        // Where the rename cannot cross into another file system, a copy on the disk is named instead.
        if (moved == EXDEV && !copy_) {
            platform::FolderFileError error;
            // The bytes that printed, not what the file holds by now.
            copy_ = printed_ ? platform::writeHiddenFile(into_, *printed_, error)
                             : platform::copyIntoHidden(top_, from_, into_, error);
            if (!copy_) return error.kind == platform::FolderFileError::System ? error.error : EXDEV;
            if (beforeNaming) beforeNaming(copy_);
        }
        const std::optional<struct stat> copySt = copy_ ? platform::statAt(into_, *copy_) : std::nullopt;
        if (copy_) moved = platform::claimByRename(into_, *copy_, into_, target, &notes_.own);
        // Only once the copy is named on the disk does the job leave the folder, and only
        // while it holds what printed: written to meanwhile, it stays for the changed route.
        if (copy_ && moved == 0) {
            copy_.reset();
            return copyNamed(target, copySt);
        }
        if (moved == 0 && held_ >= 0 && !platform::stillNamedAt(into_, target, held_)) {
            // A stranger put under the name between the look and the move goes back: not the job.
            platform::claimByRename(into_, target, top_, from_, &notes_.back);
            return ENOENT;
        }
        return moved;
    }

    // The copy is named under target (copySt: what it was): the job's own name goes, unless it was
    // written to meanwhile; 0, or why a later look files it (the copy gone again).
    int copyNamed(const QByteArray& target, const std::optional<struct stat>& copySt) {
        if (const int unread = judgeHeld()) return dropCopy(target, copySt, unread);
        copied = true;
        // A file put in its place, while the copy was made or as its name goes, is not the job:
        // it stays to be judged.
        struct stat own {};
        if (!changed && held_ < 0) platform::removeFolderFile(top_, from_);
        if (changed || held_ < 0 || ::fstat(held_, &own) != 0) return 0;
        if (aside.isEmpty()) {
            platform::removeNameOf(top_, from_, quint64(own.st_ino));
            return 0;
        }
        return dropLastName(target, copySt, own);
    }

    // Its last name goes by way of the aside name, judged again there: what a writer added as
    // the name went lies under a name a start after a stop looks for, never in no file at all.
    int dropLastName(const QByteArray& target, const std::optional<struct stat>& copySt,
                     const struct stat& own) {
        int claimed = platform::claimByRename(top_, from_, top_, aside);
        if (claimed == EEXIST && strangerAside(own))
            claimed = platform::claimByRename(top_, from_, top_, aside);
        // Renamed away meanwhile: its names in the folder are found where they lie.
        if (claimed == ENOENT) return 0;
        // Without its aside name the last name does not go: the copy goes again, a later look files it.
        if (claimed != 0) return dropCopy(target, copySt, claimed);
        const std::optional<struct stat> st = platform::statAt(top_, aside);
        const bool job = st && S_ISREG(st->st_mode) && st->st_ino == own.st_ino;
        const int unread = job ? judgeHeld() : 0;
        if (job && !unread && !changed) {
            platform::removeFolderFile(top_, aside);
            return 0;
        }
        platform::claimByRename(top_, aside, top_, from_);
        return unread ? dropCopy(target, copySt, unread) : 0;
    }

    // What holds the aside name is no file of the job's (its file lies under from): a stranger's
    // file goes under a visible name of its own as a new job, an empty one goes. False where it stays.
    bool strangerAside(const struct stat& own) {
        const std::optional<struct stat> st = platform::statAt(top_, aside);
        if (!st || !S_ISREG(st->st_mode) || (st->st_dev == own.st_dev && st->st_ino == own.st_ino))
            return false;
        if (st->st_size == 0) return platform::removeNameOf(top_, aside, quint64(st->st_ino));
        platform::FolderFileError why;
        return platform::nameHiddenFile(top_, aside, visibleStemOf(aside), ".vpj", why,
                                        platform::kMaxNumberedNames, &notes_.here)
            .has_value();
    }

    // Whether the job's file still holds what printed (else changed); 0, or why it could not be read.
    int judgeHeld() {
        if (!printed_ || held_ < 0) return 0;
        platform::FolderFileError unread;
        const std::optional<QByteArray> now = platform::readOpenFile(held_, kMaxAutoJobFileBytes, &unread);
        if (now) {
            changed = !holdsJobPrinted(*now, *printed_);
            return 0;
        }
        return unread.kind == platform::FolderFileError::System && unread.error ? unread.error : EIO;
    }

    // A read that fails says nothing of a change: the copy goes again, and a later look files the job.
    int dropCopy(const QByteArray& target, const std::optional<struct stat>& copySt, int why) {
        copied = false;
        if (copySt) platform::removeNameOf(into_, target, quint64(copySt->st_ino));
        return why;
    }

  public:
    // The aside name of the job taken, whose last name goes there first.
    QByteArray aside;

  private:
    const platform::FolderHandle& top_;
    const platform::FolderHandle& into_;
    const QByteArray from_;
    const int held_;
    const FilingNotes& notes_;
    const QByteArray* printed_;
    std::optional<QByteArray> copy_;
    bool noted_ = false;
};

} // namespace

std::function<void(const std::optional<QByteArray>& copy)>
AutoJobFolder::placingNote(const char* sub, const platform::FolderHandle& into,
                           const std::optional<QByteArray>& reasonFile, const QByteArray& aside) {
    return [this, sub, &into, &reasonFile, aside](const std::optional<QByteArray>& copy) {
        if (!job_) return;
        std::optional<Placing>& filing = job_->filing;
        const auto inode = [&](const std::optional<QByteArray>& name) {
            const std::optional<struct stat> st = name ? platform::statAt(into, *name) : std::nullopt;
            return st ? quint64(st->st_ino) : quint64(0);
        };
        // The reason, once named, is known by what the first note found.
        const quint64 reason = filing && filing->reason ? filing->reason : inode(reasonFile);
        // The job's own file too: a start after a stop tells it from a file put under its names.
        filing = Placing{QByteArray(sub), inode(copy), reason,
                         autoJobMarkOfFile(jobFile_).value_or(AutoJobFileMark{}), aside};
        storeRunning(runningLines());
    };
}

std::optional<AutoJobFolder::Filed> AutoJobFolder::fileAway(const char* sub, const QByteArray& from,
                                                            const QByteArray& name, const QByteArray& stamp,
                                                            const std::optional<QByteArray>& reason,
                                                            QString& why, int held,
                                                            const QByteArray* printed) {
    why.clear();
    platform::FolderFileError error;
    platform::FolderHandle top;
    const platform::FolderHandle into = openSub(sub, top, error);
    if (!into) {
        why = folderFileReason(error);
        return std::nullopt;
    }
    const FilingNotes notes{claimNote("", sub), claimNote(sub, sub), claimNote(sub, ""), claimNote("", "")};
    if (job_) job_->filing.reset();
    Filing filing(top, into, from, held, notes, printed);
    // The job taken: what is placed for it, and where its last name goes, is named in the running
    // mark first.
    if (job_ && held >= 0 && held == jobFile_) {
        filing.aside = platform::newHiddenName(platform::kAsideKind);
        filing.beforeNaming = placingNote(sub, into, filing.reason_, filing.aside);
    }
    // Written first under a hidden name; without room for it the job is filed all the same, but
    // for the job taken: it waits hidden for a later look that files it with its reason.
    filing.withReasonOnly = reason && job_ && held >= 0 && held == jobFile_;
    if (reason) filing.reason_ = platform::writeHiddenFile(into, *reason, error);
    if (filing.withReasonOnly && !filing.reason_) {
        why = folderFileReason(error);
        return std::nullopt;
    }
    const std::pair<QByteArray, QByteArray> parts = stemAndSuffix(name);
    const qsizetype longest =
        std::max(parts.second.size(), filing.reason_ ? kReasonSuffix.size() : qsizetype(0));
    const auto claim = [&](int n) {
        return filing.claim(platform::fittedName(stamp, parts.first, n, longest), parts.second);
    };
    if (!platform::claimNumbered(platform::kMaxNumberedNames, claim, error)) {
        why = folderFileReason(error);
        return std::nullopt;
    }
    if (!filing.changed) dropOtherNames(top, held, filing.copied ? 0 : 1);
    return Filed{filing.filed, filing.reasonPlaced, filing.changed};
}

platform::FolderHandle AutoJobFolder::openSub(const char* sub, platform::FolderHandle& top,
                                              platform::FolderFileError& why) const {
    top = platform::openFolder(where_(), why);
    return top ? platform::openSubfolder(top, sub, why) : platform::FolderHandle();
}

std::optional<QByteArray> AutoJobFolder::placeNew(const char* sub, const QByteArray& stem,
                                                  const QByteArray& suffix, const QByteArray& bytes,
                                                  platform::FolderFileError& why, bool numbered) {
    platform::FolderHandle top;
    platform::FolderHandle subfolder;
    if (*sub)
        subfolder = openSub(sub, top, why);
    else
        top = platform::openFolder(where_(), why);
    const platform::FolderHandle& into = *sub ? subfolder : top;
    if (!into) return std::nullopt;
    const platform::ClaimNote note = claimNote(sub, sub);
    return platform::placeNewFile(into, stem, suffix, bytes, why, numbered ? platform::kMaxNumberedNames : 1,
                                  &note);
}

QString AutoJobFolder::writeFiled(const char* sub, const QByteArray& stem, const QByteArray& suffix,
                                  const QByteArray& known,
                                  const std::function<bool(int fd, const QString& path)>& write) {
    platform::FolderFileError why;
    platform::FolderHandle top;
    const platform::FolderHandle into = openSub(sub, top, why);
    if (!into) return QString();
    const platform::ClaimNote note = claimNote(sub, sub);
    const std::optional<std::pair<QByteArray, int>> made = platform::makeHiddenFile(into, why);
    if (!made) return QString();
    const std::optional<QByteArray> hidden = made->first;
    const QString folder = where_() + u'/' + QLatin1String(sub) + u'/';
    // Written through the file made in the folder kept open, whatever its path leads to now.
    bool written = write(made->second, folder + QFile::decodeName(*hidden));
    if (written) {
        // A clean-up tool may have taken the hidden file meanwhile: then nothing whole is named.
        platform::beforeNaming(folder + QFile::decodeName(*hidden));
        if (!platform::stillNamedAt(into, *hidden, made->second)) {
            platform::FileWriteResult removed;
            removed.failed = platform::FileWriteResult::Step::Removed;
            removed.path = folder + QFile::decodeName(known.isEmpty() ? stem + suffix : known);
            platform::reportFileWrite(removed);
            written = false;
        }
    }
    ::close(made->second);
    std::optional<QByteArray> name;
    if (written) {
        // The run's own file of an earlier step is written again under its name.
        if (!known.isEmpty())
            name = platform::renameOver(into, *hidden, known) == 0 ? std::optional(known) : std::nullopt;
        else
            name = platform::nameHiddenFile(into, *hidden, stem, suffix, why, platform::kMaxNumberedNames,
                                            &note);
    }
    if (!name) {
        platform::removeFolderFile(into, *hidden);
        return QString();
    }
    return folder + QFile::decodeName(*name);
}

} // namespace labels
