/*
 * Opens paths under which anything may lie and hands on only regular files. openNamedFile and
 * openNamedFileAt do the opening: a failed open is followed by a second look at the name to say
 * what was in the way, a successful one passes through keptRegular. readWholeFile then reads under
 * a byte limit and closes the descriptor, and the picture, INI and copy functions work on the
 * bytes it returns. The callback set by setFolderOthersWrite is shared by the whole process and
 * can turn link following off for opens by path.
 */
#include "platform/NamedFiles.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Why an open failed: O_NOFOLLOW says ELOOP for a link and a socket says ENXIO, so name what lies there.
NamedFileError openFailure(int error, const std::optional<struct stat>& there) {
    // ELOOP also comes from links that loop. Looking the name up then fails as well, so there is
    // no stat and the plain system error is reported.
    if (error == ELOOP && there && S_ISLNK(there->st_mode)) return FolderFileError{FolderFileError::Link, 0};
    if (error == ENXIO && there && !S_ISREG(there->st_mode)) return fileKindError(*there);
    return FolderFileError::system(error);
}

// The open fd when it holds a regular file; why in the reader's terms.
int keptRegular(int fd, NamedFileError& why, struct stat* st) {
    FolderFileError error;
    const int kept = keepRegularFile(fd, error, st);
    why = error;
    return kept;
}

// O_NONBLOCK: a FIFO's open would wait for a writer. O_NOCTTY: a terminal never becomes ours.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

std::function<QString()>& folderOthersWrite() {
    static std::function<QString()> folder;
    return folder;
}

} // namespace

void setFolderOthersWrite(std::function<QString()> folder) {
    folderOthersWrite() = std::move(folder);
}

bool insideFolderOthersWrite(const QString& path) {
    const QString folder = folderOthersWrite() ? folderOthersWrite()() : QString();
    if (folder.isEmpty()) return false;
    // Compared as the file system resolves both, so that another spelling of the folder is the folder too.
    const QString shared = QFileInfo(folder).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (shared.isEmpty() || parent.isEmpty()) return false;
    // The added slash keeps neighbours apart: with /srv/in shared, a parent of /srv/in/a is inside
    // and /srv/inbox is not.
    return parent == shared || parent.startsWith(shared + u'/');
}

int openNamedFile(const QString& path, Links links, NamedFileError& why, struct stat* st) {
    const QByteArray name = QFile::encodeName(path);
    // The folder can only tighten what the caller asked for; NoFollow is never loosened to Follow.
    if (links == Links::Follow && insideFolderOthersWrite(path)) links = Links::NoFollow;
    const int fd = ::open(name.constData(), kReadFlags | (links == Links::NoFollow ? O_NOFOLLOW : 0));
    if (fd < 0) {
        // Saved first, because the stat calls below may overwrite errno.
        const int error = errno;
        struct stat there {};
        // Looks at the name the way the open did: at the link itself under NoFollow, at its target
        // otherwise. The result only words the error; nothing is opened on the strength of it.
        const bool known = (links == Links::NoFollow ? ::lstat(name.constData(), &there)
                                                     : ::stat(name.constData(), &there)) == 0;
        why = openFailure(error, known ? std::optional(there) : std::nullopt);
        return -1;
    }
    return keptRegular(fd, why, st);
}

int openNamedFileAt(const FolderHandle& folder, const QByteArray& name, NamedFileError& why,
                    struct stat* st) {
    // The name is looked up from the open folder descriptor, so renaming or replacing the folder's
    // path meanwhile does not redirect it.
    const int fd = ::openat(folder.fd(), name.constData(), kReadFlags | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        struct stat there {};
        const bool known = ::fstatat(folder.fd(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
        why = openFailure(error, known ? std::optional(there) : std::nullopt);
        return -1;
    }
    return keptRegular(fd, why, st);
}

FolderHandle openExistingSubfolder(const FolderHandle& folder, const QByteArray& name, NamedFileError& why) {
    const int fd = ::openat(folder.fd(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat there {};
        const bool known = ::fstatat(folder.fd(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0;
        // With O_DIRECTORY a link can fail as ENOTDIR just as a plain file does, so the kind is
        // read from the stat and not from the error code.
        why = known && S_ISLNK(there.st_mode)    ? FolderFileError{FolderFileError::Link, 0}
              : known && !S_ISDIR(there.st_mode) ? FolderFileError{FolderFileError::NotRegular, 0}
                                                 : FolderFileError::system(error);
        return FolderHandle();
    }
    why = {};
    return FolderHandle(fd);
}

bool openNamedFile(QFile& file, const QString& path, NamedFileError* why, QIODevice::OpenMode mode) {
    NamedFileError error;
    const int fd = openNamedFile(path, Links::Follow, error);
    if (why) *why = error;
    if (fd < 0) return false;
    file.setFileName(path);
    // AutoCloseHandle hands the descriptor to file, which closes it when it is closed itself.
    if (file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    if (why) *why = FolderFileError::system(EIO);
    return false;
}

QImage readNamedPicture(const QString& path, const char* format, NamedFileError* why) {
    std::optional<QByteArray> bytes = readNamedFile(path, limits::kPicture, why);
    if (!bytes) return QImage();
    // The buffer reads from bytes itself, not from a copy, so bytes must outlive the buffer and
    // its readers.
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    // The named format first; without one, what the content says, then what the name's suffix says.
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(!format);
    QImage picture = reader.read();
    // The first reader has moved the position, hence the seek back to the start. A format named by
    // the caller gets no second try.
    if (picture.isNull() && !format && buffer.seek(0)) {
        QImageReader bySuffix(&buffer, QFileInfo(path).suffix().toLatin1());
        picture = bySuffix.read();
    }
    return picture;
}

bool loadNamedIni(core::IniFile& ini, const QString& path, NamedFileError* why) {
    const std::optional<QByteArray> bytes = readNamedFile(path, limits::kIni, why);
    ini.setFileName(path);
    ini.loadFromBytes(bytes.value_or(QByteArray()));
    // An empty file and an unreadable one both load no bytes; only this result tells them apart.
    return bytes.has_value();
}

bool copyNamedFile(const QString& from, const QString& to, qint64 limit, Naming naming) {
    const std::optional<QByteArray> bytes = readNamedFile(from, limit);
    // The source is read whole into memory and closed before the writer is called, and a failed
    // read never reaches the writer.
    return bytes && bool(writeFileDurably(to, *bytes, naming));
}

// Takes over fd: it is closed on success and on every failure, so a caller must not use or close
// it afterwards.
std::optional<QByteArray> readWholeFile(int fd, qint64 limit, NamedFileError* why) {
    const auto fail = [fd, why](NamedFileError error) {
        if (why) *why = error;
        ::close(fd);
        return std::nullopt;
    };
    struct stat st {};
    // A size the file states beyond the limit is refused unread.
    if (::fstat(fd, &st) == 0 && st.st_size > limit) return fail(NamedFileError::tooLarge(limit));
    FolderFileError error;
    std::optional<QByteArray> bytes = readOpenFile(fd, limit, &error);
    if (!bytes) return fail(error);
    // A file that grows while it is read (or a /proc file that states no size) stops at the limit.
    if (bytes->size() > limit) return fail(NamedFileError::tooLarge(limit));
    ::close(fd);
    if (why) *why = {};
    return bytes;
}

std::optional<QByteArray> readNamedFile(const QString& path, qint64 limit, NamedFileError* why, Links links) {
    NamedFileError error;
    const int fd = openNamedFile(path, links, error);
    // readWholeFile reports only on a descriptor it was given, so a failed open has to be passed
    // to why here.
    if (fd < 0) {
        if (why) *why = error;
        return std::nullopt;
    }
    return readWholeFile(fd, limit, why);
}

std::optional<QByteArray> readNamedFileAt(const FolderHandle& folder, const QByteArray& name, qint64 limit,
                                          NamedFileError* why) {
    NamedFileError error;
    const int fd = openNamedFileAt(folder, name, error);
    if (fd < 0) {
        if (why) *why = error;
        return std::nullopt;
    }
    return readWholeFile(fd, limit, why);
}

} // namespace platform
