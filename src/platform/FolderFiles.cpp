#include "platform/FolderFiles.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/DurableFiles.h"

namespace platform {

namespace {

FolderFileError kindOf(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return {FolderFileError::Link, 0};
    if (!S_ISREG(st.st_mode)) return {FolderFileError::NotRegular, 0};
    return {};
}

} // namespace

int openFolderFile(const QString& path, int flags, mode_t mode, FolderFileError& why, struct stat* st) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        // O_NOFOLLOW says ELOOP for a link, a socket says ENXIO: name what lies there.
        // A name this account may not open keeps its error (a read-only open may follow).
        const std::optional<struct stat> there = statNoFollow(name);
        const bool denied = error == EACCES || error == EPERM || error == EROFS;
        why = there && !S_ISREG(there->st_mode) && !denied ? kindOf(*there) : FolderFileError::system(error);
        return -1;
    }
    struct stat own {};
    if (::fstat(fd, &own) != 0) {
        why = FolderFileError::system(errno);
        ::close(fd);
        return -1;
    }
    if (const FolderFileError kind = kindOf(own)) {
        why = kind;
        ::close(fd);
        return -1;
    }
    // Reads and writes of a regular file wait as they always do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (st) *st = own;
    why = {};
    return fd;
}

std::optional<QByteArray> readFolderFile(const QString& path, qint64 limit, FolderFileError* why) {
    FolderFileError error;
    const int fd = openFolderFile(path, O_RDONLY, 0, error);
    if (fd < 0) {
        if (why) *why = error;
        return std::nullopt;
    }
    QByteArray bytes;
    char block[65536];
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = FolderFileError::system(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(block, qsizetype(std::min<qint64>(n, limit + 1 - bytes.size())));
    }
    ::close(fd);
    if (why) *why = {};
    return bytes;
}

bool replaceFolderFile(const QString& path, const QByteArray& bytes, FolderFileError* why) {
    const QByteArray name = QFile::encodeName(path);
    const auto fail = [why](FolderFileError error) {
        if (why) *why = error;
        return false;
    };
    const std::optional<struct stat> there = statNoFollow(name);
    if (there) {
        if (const FolderFileError kind = kindOf(*there)) return fail(kind);
        if (!(there->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) return fail(FolderFileError::system(EACCES));
    }
    // mkstemp makes a new regular file of its own (O_EXCL): nothing lies in its way.
    QByteArray temporary = name + ".tmpXXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail(FolderFileError::system(errno));
    // The file it replaces keeps its permissions (another account may share it); a new one gets the usual.
    ::fchmod(
        fd, there ? there->st_mode & 07777 : 0666 & ~[] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }());
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += n;
    }
    const int error = errno;
    const bool whole = written == bytes.size() && syncToDisk(fd);
    ::close(fd);
    // rename replaces the name, never a file a link points to.
    if (!whole || std::rename(temporary.constData(), name.constData()) != 0) {
        const int renameError = whole ? errno : error;
        ::unlink(temporary.constData());
        return fail(FolderFileError::system(renameError ? renameError : EIO));
    }
    if (why) *why = {};
    return true;
}

std::optional<struct stat> statNoFollow(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return std::nullopt;
    return st;
}

std::vector<FolderEntry> listFolder(const QString& path) {
    std::vector<FolderEntry> entries;
    const QByteArray folder = QFile::encodeName(path);
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return entries;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        FolderEntry e;
        e.name = name;
        if (::fstatat(fd, entry->d_name, &e.st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entries.push_back(std::move(e));
    }
    ::closedir(dir);
    return entries;
}

bool namesRoundTrip(const QByteArray& name) {
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

} // namespace platform
