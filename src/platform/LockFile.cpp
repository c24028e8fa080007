#include "platform/LockFile.h"

#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

int LockFile::take(const QString& path, const QByteArray& who, QString& holder) {
    release();
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Each open is a lock of its own, even within one program.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        char text[256];
        const ssize_t n = ::pread(fd, text, sizeof text, 0);
        ::close(fd);
        if (error == EWOULDBLOCK && n > 0) holder = QString::fromUtf8(text, n).trimmed();
        return error;
    }
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, who.constData(), size_t(who.size()), 0) < 0) {
        // Only a name for others to read; the lock holds without it.
    }
    fd_ = fd;
    return 0;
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
