#include "production/autojobs/AutoJobFolder.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "production/autojobs/AutoJobProcess.h"

namespace labels {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

QByteArray escapedName(const QString& name) {
    QByteArray out;
    for (const char c : QFile::encodeName(name)) {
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

// A backslash never stands in a name the program takes, so an older line's name reads as it was.
QString unescapedName(QByteArrayView bytes) {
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

std::optional<AutoJobFileMark> autoJobMarkOf(const QString& path) {
    const std::optional<struct stat> st = platform::statNoFollow(QFile::encodeName(path));
    if (!st || !S_ISREG(st->st_mode)) return std::nullopt;
    AutoJobFileMark mark;
    mark.modifiedMs = qint64(st->st_mtim.tv_sec) * 1000 + st->st_mtim.tv_nsec / 1000000;
    mark.size = st->st_size;
    mark.inode = st->st_ino;
    return mark;
}

bool sameAutoJobFile(const AutoJobFileMark& mark, const AutoJobFileMark& now) {
    return mark.modifiedMs == now.modifiedMs && (mark.size < 0 || mark.size == now.size) &&
           (mark.inode == 0 || now.inode == 0 || mark.inode == now.inode);
}

namespace {
constexpr char kTakenState[] = "taken";
constexpr char kOutputState[] = "output";
} // namespace

QByteArray autoJobTakenLine(const AutoJobTaken& job) {
    return QByteArray(job.output ? kOutputState : kTakenState) + '\t' + job.hidden + '\t' +
           escapedName(job.name) + '\n';
}

std::optional<AutoJobTaken> parseAutoJobTakenLine(QByteArrayView line) {
    if (line.endsWith('\r')) line.chop(1);
    const QList<QByteArray> fields = line.toByteArray().split('\t');
    if (fields.size() != 3 || (fields[0] != kTakenState && fields[0] != kOutputState) ||
        platform::hiddenNameKind(fields[1]) != platform::kTakenKind)
        return std::nullopt;
    AutoJobTaken job{fields[1], unescapedName(fields[2]), fields[0] == kOutputState};
    if (!platform::isBareFileName(job.name)) return std::nullopt;
    return job;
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

QString AutoJobFolder::runningMarkPath(const QString& folder) {
    return folder + QStringLiteral("/.autojob-running");
}

QString AutoJobFolder::unfiledListPath(const QString& folder) {
    return folder + QStringLiteral("/.autojob-unfiled");
}

AutoJobFolder::Take AutoJobFolder::take(QString& holder, QString& reason) {
    const QString folder = where_();
    // A folder moved away or replaced while locked: the lock is on a lock nobody
    // finds any more, so it is let go and the folder taken anew like by anyone.
    bool fresh = true;
    if (lock_.locked() && folder_ == folder && lock_.stillAt(lockPath(folder))) fresh = false;
    if (fresh) {
        lock_.release();
        // The marks known are of the folder they were made in.
        if (folder != folder_) {
            unmovable_.clear();
            keptInRunning_.clear();
            cameAs_.clear();
            others_.clear();
            onDisk_.clear();
            folder_ = folder;
        }
        if (folder.isEmpty()) {
            reason = language::systemErrorText(ENOENT);
            return Take::Refused;
        }
        platform::FolderFileError why;
        if (!lock_.take(lockPath(folder), platform::processOwner() + '\n', holder, why)) {
            if (why.kind == platform::FolderFileError::System && why.error == EWOULDBLOCK)
                return Take::ServedElsewhere;
            reason = why.kind == platform::FolderFileError::System
                         ? folderFileReason(why)
                         : QFileInfo(lockPath(folder)).fileName() + u' ' + folderFileReason(why);
            return Take::Refused;
        }
    }
    // Jobs filed through a link would land elsewhere, in another program's watched folder even.
    reason = linkedSubfolder(folder);
    if (!reason.isEmpty()) {
        lock_.release();
        return Take::Unsafe;
    }
    if (fresh) {
        // What a stopped write left behind; nobody else writes these while the folder is locked.
        platform::removeStaleHiddenFiles(folder, {kPrinted, kError});
        takenAfresh_ = true;
    }
    return Take::Taken;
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
    lock_.release();
}

void AutoJobFolder::refused(const QString& path, const platform::FolderFileError& why) {
    if (why.kind == platform::FolderFileError::System || !why) return;
    const QString line =
        QStringLiteral("FEHLER! ") +
        text(kTextAutoJobHiddenRefused).arg(QFileInfo(path).fileName(), folderFileReason(why));
    if (hooks_.say) hooks_.say(line);
}

AutoJobFolder::~AutoJobFolder() {
    releaseJob();
}

QByteArray AutoJobFolder::keptLines() const {
    QByteArray bytes;
    for (const QString& name : keptInRunning_) {
        // A kept job keeps its line of output: the next start files it as interrupted.
        if (const auto came = cameAs_.find(name); came != cameAs_.end())
            bytes += autoJobTakenLine({QFile::encodeName(name), came->second, true});
        else if (const auto mark = unmovable_.find(name); mark != unmovable_.end())
            bytes += autoJobMarkLine(name, mark->second);
    }
    return bytes;
}

QByteArray AutoJobFolder::runningLines() const {
    QByteArray lines = keptLines() + others_;
    // A job kept under its hidden name is in the kept lines already.
    if (job_ && !keptInRunning_.count(QFile::decodeName(job_->hidden))) lines += autoJobTakenLine(*job_);
    return lines;
}

bool AutoJobFolder::storeRunning(const QByteArray& lines, platform::FolderFileError* error) {
    if (lines == onDisk_ && !lines.isEmpty()) return true;
    const QString mark = runningMarkPath(where_());
    platform::FolderFileError why;
    // Only a regular file is the program's mark to remove.
    const bool written =
        lines.isEmpty() ? platform::removeFolderFile(mark) : platform::replaceFolderFile(mark, lines, &why);
    if (!written) refused(mark, why);
    if (written) onDisk_ = lines;
    if (error) *error = why;
    return written;
}

AutoJobFolder::TakeJob AutoJobFolder::takeJob(const QString& name, platform::FolderFileError& why) {
    releaseJob();
    job_ = AutoJobTaken{platform::newHiddenName(platform::kTakenKind), name, false};
    // Named on the disk before it is taken: a stop right after leaves a job the next start finds.
    if (!storeRunning(runningLines(), &why)) {
        job_.reset();
        return TakeJob::Unmarked;
    }
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    jobFile_ = top ? platform::takeFolderFile(top, QFile::encodeName(name), job_->hidden, why) : -1;
    if (jobFile_ >= 0) return TakeJob::Taken;
    job_.reset();
    storeRunning(runningLines());
    return TakeJob::Gone;
}

AutoJobFolder::Resume AutoJobFolder::resumeJob(const AutoJobTaken& job) {
    releaseJob();
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(where_(), why);
    jobFile_ = top ? platform::holdTakenFile(top, job.hidden, why) : -1;
    if (jobFile_ < 0)
        return why.kind == platform::FolderFileError::System && why.error == EWOULDBLOCK ? Resume::Live
                                                                                         : Resume::Gone;
    job_ = job;
    return Resume::Resumed;
}

std::vector<QByteArray> AutoJobFolder::takenJobsThere() const {
    std::vector<QByteArray> names;
    for (const platform::FolderEntry& entry : platform::listFolder(where_()))
        if (platform::hiddenNameKind(entry.name) == platform::kTakenKind) names.push_back(entry.name);
    return names;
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
    const QByteArray name = QFile::encodeName(job_->name);
    const auto [stem, suffix] = stemAndSuffix(name);
    const bool back = top && platform::nameHiddenFile(top, job_->hidden, stem, suffix, why).has_value();
    if (back) releaseJob();
    return back;
}

bool AutoJobFolder::markRunning(platform::FolderFileError* why) {
    if (!job_) {
        if (why) *why = platform::FolderFileError::system(ENOENT);
        return false;
    }
    if (job_->output) return true;
    job_->output = true;
    if (storeRunning(runningLines(), why)) return true;
    job_->output = false;
    return false;
}

void AutoJobFolder::clearRunning() {
    releaseJob();
    storeRunning(runningLines());
}

std::optional<QByteArray> AutoJobFolder::readRunning(qint64 limit) {
    const QString mark = runningMarkPath(where_());
    platform::FolderFileError why;
    std::optional<QByteArray> bytes = platform::readFolderFile(mark, limit, &why);
    if (!bytes) {
        refused(mark, why);
        return std::nullopt;
    }
    bytes->truncate(limit);
    return bytes;
}

void AutoJobFolder::settleRunning(const QByteArray& onDisk, const QByteArray& others) {
    others_ = others;
    onDisk_ = onDisk;
    storeRunning(runningLines());
}

bool AutoJobFolder::loadUnfiled() {
    std::map<QString, AutoJobFileMark> marks = unmovable_;
    const QString listPath = unfiledListPath(where_());
    const QByteArray listName = QFile::encodeName(listPath);
    const std::optional<struct stat> st = platform::statNoFollow(listName);
    const qint64 limit = TAutoJobProcess::kMaxFileBytes;
    bool usable = true;
    QByteArray before;
    if (st && !S_ISREG(st->st_mode)) {
        // Neither read nor written: the running mark keeps what the list cannot.
        refused(listPath, {S_ISLNK(st->st_mode) ? platform::FolderFileError::Link
                                                : platform::FolderFileError::NotRegular,
                           0});
        usable = false;
    } else if (st && st->st_size > limit) {
        // A list that is not read is not written over either.
        usable = hooks_.setAsideList && hooks_.setAsideList(st->st_size);
    } else if (st) {
        platform::FolderFileError why;
        const std::optional<QByteArray> bytes = platform::readFolderFile(listPath, limit, &why);
        // Grown past the bound since it was looked at, or swapped meanwhile: left for the next look.
        if (!bytes || bytes->size() > limit) {
            refused(listPath, why);
            usable = why.kind == platform::FolderFileError::System && why.error == ENOENT;
        } else {
            before = *bytes;
        }
    }
    for (const QByteArray& line : before.split('\n')) {
        const auto entry = parseAutoJobMarkLine(line);
        if (!entry || !entry->second) continue;
        const auto [at, added] = marks.emplace(entry->first, *entry->second);
        if (added) continue;
        // Two lines for one name: the one that matches the file there holds.
        const std::optional<AutoJobFileMark> now = autoJobMarkOf(path(entry->first));
        if (now && !sameAutoJobFile(at->second, *now) && sameAutoJobFile(*entry->second, *now))
            at->second = *entry->second;
    }
    // A mark holds while its file lies unchanged; a new file of the name is a new job.
    QByteArray bytes;
    for (auto it = marks.begin(); it != marks.end();) {
        const std::optional<AutoJobFileMark> now = autoJobMarkOf(path(it->first));
        if (!now || !sameAutoJobFile(it->second, *now)) {
            it = marks.erase(it);
            continue;
        }
        bytes += autoJobMarkLine(it->first, it->second);
        ++it;
    }
    unmovable_ = std::move(marks);
    std::erase_if(keptInRunning_, [this](const QString& name) { return !unmovable_.count(name); });
    bool onDisk = usable;
    if (usable && bytes != before) {
        if (bytes.isEmpty()) {
            platform::removeFolderFile(listPath);
        } else {
            platform::FolderFileError why;
            onDisk = platform::replaceFolderFile(listPath, bytes, &why);
            if (!onDisk) refused(listPath, why);
        }
    }
    // The list holds them now: the running mark need not.
    if (onDisk) keptInRunning_.clear();
    return onDisk;
}

bool AutoJobFolder::keep(const QString& name) {
    if (const std::optional<AutoJobFileMark> mark = autoJobMarkOf(path(name))) unmovable_[name] = *mark;
    if (job_ && QFile::encodeName(name) == job_->hidden) cameAs_[name] = job_->name;
    // On the disk before the running mark goes: no later start runs it again.
    // Where the list cannot take it, the running mark keeps it (see clearRunning).
    const bool listed = loadUnfiled();
    if (!listed) keptInRunning_.insert(name);
    return listed;
}

bool AutoJobFolder::isUnfiled(const QString& name) const {
    const auto known = unmovable_.find(name);
    if (known == unmovable_.end()) return false;
    const std::optional<AutoJobFileMark> now = autoJobMarkOf(path(name));
    return now && sameAutoJobFile(known->second, *now);
}

std::optional<AutoJobFolder::Filed> AutoJobFolder::fileAway(const char* sub, const QByteArray& from,
                                                            const QByteArray& name, const QByteArray& stamp,
                                                            const std::optional<QByteArray>& reason,
                                                            QString& why) {
    why.clear();
    platform::FolderFileError error;
    platform::FolderHandle top;
    const platform::FolderHandle into = openSub(sub, top, error);
    if (!into) {
        why = folderFileReason(error);
        return std::nullopt;
    }
    // Named apart, not bound: clang 14 (the fuzz build) lets no lambda capture a structured binding.
    const std::pair<QByteArray, QByteArray> parts = stemAndSuffix(name);
    const QByteArray& stem = parts.first;
    const QByteArray& suffix = parts.second;
    // Written first under a hidden name; without room for it the job is filed all the same.
    std::optional<QByteArray> hidden;
    if (reason) hidden = platform::writeHiddenFile(into, *reason, error);
    const qsizetype longest = std::max(suffix.size(), hidden ? kReasonSuffix.size() : qsizetype(0));
    Filed filed;
    // Where the rename cannot cross into another file system, a copy on the disk is named instead.
    std::optional<QByteArray> copy;
    const auto claim = [&](int n) {
        const QByteArray base = platform::fittedName(stamp, stem, n, longest);
        QByteArray reasonName;
        if (hidden) {
            reasonName = base + kReasonSuffix;
            const int placed = platform::renameNoReplace(into, *hidden, into, reasonName);
            if (placed == EEXIST) return EEXIST;
            if (placed != 0) {
                platform::removeFolderFile(into, *hidden);
                hidden.reset();
                reasonName.clear();
            }
        }
        int moved = copy ? EXDEV : platform::renameNoReplace(top, from, into, base + suffix);
        if (moved == EXDEV && !copy) {
            copy = platform::copyIntoHidden(top, from, into, error);
            if (!copy) moved = error.kind == platform::FolderFileError::System ? error.error : EXDEV;
        }
        if (copy) moved = platform::renameNoReplace(into, *copy, into, base + suffix);
        if (moved == 0) {
            // Only once the copy is named on the disk does the job leave the folder.
            if (copy) platform::removeFolderFile(top, from);
            filed = Filed{base + suffix, !reasonName.isEmpty()};
            return 0;
        }
        // The reason waits hidden again for the next number, or goes with the job staying.
        if (!reasonName.isEmpty() && platform::renameNoReplace(into, reasonName, into, *hidden) != 0) {
            platform::removeFolderFile(into, reasonName);
            hidden.reset();
        }
        return moved;
    };
    const bool moved = platform::claimNumbered(platform::kMaxNumberedNames, claim, error).has_value();
    if (hidden && !moved) platform::removeFolderFile(into, *hidden);
    if (copy && !moved) platform::removeFolderFile(into, *copy);
    if (!moved) {
        why = folderFileReason(error);
        return std::nullopt;
    }
    return filed;
}

platform::FolderHandle AutoJobFolder::openSub(const char* sub, platform::FolderHandle& top,
                                              platform::FolderFileError& why) const {
    top = platform::openFolder(where_(), why);
    return top ? platform::openSubfolder(top, sub, why) : platform::FolderHandle();
}

std::optional<QByteArray> AutoJobFolder::placeNew(const char* sub, const QByteArray& stem, const QByteArray& suffix,
                                                  const QByteArray& bytes, platform::FolderFileError& why,
                                                  bool numbered) {
    platform::FolderHandle top;
    platform::FolderHandle subfolder;
    if (*sub)
        subfolder = openSub(sub, top, why);
    else
        top = platform::openFolder(where_(), why);
    const platform::FolderHandle& into = *sub ? subfolder : top;
    if (!into) return std::nullopt;
    return platform::placeNewFile(into, stem, suffix, bytes, why, numbered ? platform::kMaxNumberedNames : 1);
}

QString AutoJobFolder::writeFiled(const char* sub, const QByteArray& stem, const QByteArray& suffix,
                                  const QByteArray& known,
                                  const std::function<bool(int fd, const QString& path)>& write) {
    platform::FolderFileError why;
    platform::FolderHandle top;
    const platform::FolderHandle into = openSub(sub, top, why);
    if (!into) return QString();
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
            name = platform::nameHiddenFile(into, *hidden, stem, suffix, why);
    }
    if (!name) {
        platform::removeFolderFile(into, *hidden);
        return QString();
    }
    return folder + QFile::decodeName(*name);
}

} // namespace labels
