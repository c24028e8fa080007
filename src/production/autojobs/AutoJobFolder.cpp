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
    // A folder moved away or replaced while held: the hold is on a lock nobody
    // finds any more, so it is let go and the folder taken anew like by anyone.
    bool fresh = true;
    if (lock_.held() && folder_ == folder && lock_.stillAt(lockPath(folder))) fresh = false;
    if (fresh) {
        lock_.release();
        // The marks known are of the folder they were made in.
        if (folder != folder_) {
            unmovable_.clear();
            held_.clear();
            runningHeld_.clear();
            running_ = false;
            folder_ = folder;
        }
        if (folder.isEmpty()) {
            reason = language::systemErrorText(ENOENT);
            return Take::Refused;
        }
        platform::FolderFileError why;
        if (!lock_.take(lockPath(folder), platform::processOwner() + '\n', holder, why)) {
            if (why.kind == platform::FolderFileError::System && why.error == EWOULDBLOCK) return Take::Held;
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
        // What a stopped write left behind; nobody else writes these while the folder is held.
        platform::removeStaleHiddenFiles(folder);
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

QByteArray AutoJobFolder::heldLines() const {
    QByteArray bytes;
    for (const QString& name : held_)
        if (const auto mark = unmovable_.find(name); mark != unmovable_.end())
            bytes += autoJobMarkLine(name, mark->second);
    return bytes;
}

bool AutoJobFolder::markRunning(const QString& name, platform::FolderFileError* error) {
    if (running_) return true;
    const QString mark = runningMarkPath(where_());
    platform::FolderFileError why;
    running_ = platform::replaceFolderFile(mark, heldLines() + autoJobMarkLine(name, std::nullopt), &why);
    if (!running_) refused(mark, why);
    if (error) *error = why;
    return running_;
}

void AutoJobFolder::storeRunning(const QByteArray& held) {
    const QString mark = runningMarkPath(where_());
    const QByteArray name = QFile::encodeName(mark);
    bool written = false;
    if (held.isEmpty()) {
        // Only a regular file is the program's mark to remove.
        written = platform::removeFolderFile(mark);
    } else {
        platform::FolderFileError why;
        written = platform::replaceFolderFile(mark, held, &why);
        if (!written) refused(mark, why);
    }
    if (written) runningHeld_ = held;
}

void AutoJobFolder::clearRunning() {
    const QByteArray held = heldLines();
    if (!running_ && held == runningHeld_) return;
    running_ = false;
    storeRunning(held);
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

void AutoJobFolder::settleRunning(const QByteArray& onDisk) {
    const QByteArray held = heldLines();
    if (held != onDisk)
        storeRunning(held);
    else
        runningHeld_ = held;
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
    std::erase_if(held_, [this](const QString& name) { return !unmovable_.count(name); });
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
    if (onDisk) held_.clear();
    return onDisk;
}

bool AutoJobFolder::keep(const QString& name) {
    if (const std::optional<AutoJobFileMark> mark = autoJobMarkOf(path(name))) unmovable_[name] = *mark;
    // On the disk before the running mark goes: no later start runs it again.
    // Where the list cannot take it, the running mark keeps it (see clearRunning).
    const bool listed = loadUnfiled();
    if (!listed) held_.insert(name);
    return listed;
}

bool AutoJobFolder::isUnfiled(const QString& name) const {
    const auto known = unmovable_.find(name);
    if (known == unmovable_.end()) return false;
    const std::optional<AutoJobFileMark> now = autoJobMarkOf(path(name));
    return now && sameAutoJobFile(known->second, *now);
}

namespace {

constexpr qsizetype kMaxNameBytes = 255;
const QByteArray kReasonSuffix = ".reason.txt";

// A name's stem and suffix; a hidden name (".autojob-unfiled") is all stem.
std::pair<QByteArray, QByteArray> stemAndSuffix(const QByteArray& name) {
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0) return {name, QByteArray()};
    return {name.left(dot), name.mid(dot)};
}

// stem cut to room bytes, at a character's start when the stem reads as UTF-8.
QByteArray fitted(const QByteArray& stem, qsizetype room) {
    if (stem.size() <= room) return stem;
    qsizetype cut = std::max<qsizetype>(room, 1);
    if (core::isValidUtf8(stem))
        while (cut > 1 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
    return stem.left(cut);
}

QString systemReason(const platform::FolderFileError& why) {
    return why.kind == platform::FolderFileError::System ? language::systemErrorText(why.error)
                                                         : folderFileReason(why);
}

} // namespace

std::optional<AutoJobFolder::Filed> AutoJobFolder::fileAway(const char* sub, const QByteArray& name,
                                                            const QByteArray& stamp,
                                                            const std::optional<QByteArray>& reason, QString& why) {
    why.clear();
    platform::FolderFileError error;
    platform::FolderHandle top;
    const platform::FolderHandle into = openSub(sub, top, error);
    if (!into) {
        why = systemReason(error);
        return std::nullopt;
    }
    const auto [stem, suffix] = stemAndSuffix(name);
    // Written first under a hidden name; without room for it the job is filed all the same.
    std::optional<QByteArray> hidden;
    if (reason) hidden = platform::writeHiddenFile(into, *reason, error);
    const qsizetype longest = std::max(suffix.size(), hidden ? kReasonSuffix.size() : qsizetype(0));
    for (int n = 1; n < platform::kMaxNumberedNames; ++n) {
        const qsizetype number = n == 1 ? 0 : platform::numberedName({}, n, {}).size();
        const QByteArray base =
            platform::numberedName(stamp + fitted(stem, kMaxNameBytes - stamp.size() - number - longest), n, {});
        QByteArray reasonName;
        if (hidden) {
            reasonName = base + kReasonSuffix;
            const int placed = platform::renameNoReplace(into, *hidden, into, reasonName);
            if (placed == EEXIST) continue;
            if (placed != 0) {
                platform::removeFolderFile(into, *hidden);
                hidden.reset();
                reasonName.clear();
            }
        }
        const int moved = platform::renameNoReplace(top, name, into, base + suffix);
        if (moved == 0) return Filed{base + suffix, !reasonName.isEmpty()};
        // The reason waits hidden again for the next number, or goes with the job staying.
        if (!reasonName.isEmpty() && platform::renameNoReplace(into, reasonName, into, *hidden) != 0) {
            platform::removeFolderFile(into, reasonName);
            hidden.reset();
        }
        if (moved != EEXIST) {
            why = language::systemErrorText(moved);
            break;
        }
    }
    if (why.isEmpty()) why = language::systemErrorText(EEXIST);
    if (hidden) platform::removeFolderFile(into, *hidden);
    return std::nullopt;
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
                                  const QByteArray& known, const std::function<bool(const QString&)>& write) {
    platform::FolderFileError why;
    platform::FolderHandle top;
    const platform::FolderHandle into = openSub(sub, top, why);
    if (!into) return QString();
    const std::optional<QByteArray> hidden = platform::writeHiddenFile(into, {}, why);
    if (!hidden) return QString();
    const QString folder = where_() + u'/' + QLatin1String(sub) + u'/';
    std::optional<QByteArray> name;
    if (write(folder + QFile::decodeName(*hidden))) {
        // The run's own file of an earlier step is written again under its name.
        if (!known.isEmpty())
            name = platform::renameOver(into, *hidden, known) == 0 ? std::optional(known) : std::nullopt;
        else
            // Room kept for a number (" (9999)").
            name = platform::nameHiddenFile(into, *hidden, fitted(stem, kMaxNameBytes - suffix.size() - 7), suffix,
                                            platform::kMaxNumberedNames, why);
    }
    if (!name) {
        platform::removeFolderFile(into, *hidden);
        return QString();
    }
    return folder + QFile::decodeName(*name);
}

} // namespace labels
