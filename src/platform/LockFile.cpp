#include "platform/LockFile.h"

#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {
// A holder's name is far shorter; a longer file is no lock file of ours.
constexpr qsizetype kMaxHolderBytes = 512;
} // namespace

bool LockFile::holderLine(const QByteArray& bytes) {
    if (bytes.isEmpty()) return true;
    if (bytes.size() > kMaxHolderBytes || !bytes.endsWith('\n')) return false;
    const QByteArray line = bytes.chopped(1);
    if (!line.contains('@') || !line.contains(':')) return false;
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

bool LockFile::take(const QString& path, const QByteArray& who, QString& holder, FolderFileError& why) {
    release();
    struct stat st {};
    // A new file is made here, never through a link (O_EXCL refuses even a dangling one).
    bool made = true;
    int fd = openFolderFile(path, O_RDWR | O_CREAT | O_EXCL, 0666, why, &st);
    if (fd < 0 && why.kind == FolderFileError::System && why.error == EEXIST) {
        made = false;
        fd = openFolderFile(path, O_RDWR, 0, why, &st);
    }
    bool writable = true;
    if (fd < 0 && why.kind == FolderFileError::System &&
        (why.error == EACCES || why.error == EPERM || why.error == EROFS)) {
        // Kept when the read-only fallback finds nothing: the folder refused the new file.
        const FolderFileError first = why;
        fd = openFolderFile(path, O_RDONLY, 0, why, &st);
        if (fd < 0 && why.kind == FolderFileError::System && why.error == ENOENT) why = first;
        writable = false;
    }
    if (fd < 0) return false;
    const auto refuse = [&](FolderFileError::Kind kind) {
        ::close(fd);
        why = {kind, 0};
        return false;
    };
    // A second name of another file would have that file emptied.
    if (st.st_nlink != 1) return refuse(FolderFileError::ManyLinks);
    char text[kMaxHolderBytes + 1];
    const ssize_t n = made ? 0 : failedByHook("pread", fd) ? -1 : ::pread(fd, text, sizeof text, 0);
    if (n < 0 || !holderLine(QByteArray(text, qsizetype(n)))) return refuse(FolderFileError::NotOurs);
    // Each open is a lock of its own, even within one program.
    if (failedByHook("flock", fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK && n > 0) holder = QString::fromUtf8(text, n).trimmed();
        why = FolderFileError::system(error);
        return false;
    }
    // The holder's name is only for others to read: the lock holds without it.
    if (writable && !failedByHook("write", fd) && ::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t named = ::pwrite(fd, who.constData(), size_t(who.size()), 0);
    }
    fd_ = fd;
    why = {};
    return true;
}

bool LockFile::stillAt(const QString& path) const {
    return stillNamed(fd_, QFile::encodeName(path));
}

void LockFile::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QByteArray processOwner() {
    const passwd* user = ::getpwuid(::geteuid());
    return (user ? QByteArray(user->pw_name) : QByteArray::number(::geteuid())) + '@' +
           QSysInfo::machineHostName().toUtf8() + ':' + QByteArray::number(::getpid());
}

} // namespace platform
