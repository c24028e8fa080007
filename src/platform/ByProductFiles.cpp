/*
 * Writes a file under a random hidden name in its own folder and moves it to the final name only
 * once it is complete. The calls go open, write as often as needed, then finish; the two free
 * functions run that order for bytes already in memory. The first error is kept in the object and
 * makes the later steps refuse, and the destructor removes a hidden file that never got its name.
 */
#include "platform/ByProductFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ByProductFile::ByProductFile(QString path) : path_(std::move(path)) {}

ByProductFile::~ByProductFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!hidden_.isEmpty()) ::unlink(hidden_.constData());
}

void ByProductFile::fail(int error) {
    // The first cause wins; a missing errno becomes EIO, because an error_ of 0 means no failure.
    if (!error_) error_ = error ? error : EIO;
}

bool ByProductFile::open() {
    if (error_ || fd_ >= 0) return !error_;
    const QFileInfo file(path_);
    // Room for the dot and the ending within the 255 bytes of a name.
    const QByteArray stem =
        QFile::encodeName(file.absolutePath()) + "/." + QFile::encodeName(file.fileName()).left(200) + '.';
    // Only a name already taken is worth another random try; any other error ends the loop at
    // once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const QByteArray hidden =
            stem + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        fd_ = ::open(hidden.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            hidden_ = hidden;
        else if (errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        fail(errno);
        return false;
    }
    // Held while written: a sweep of stale hidden files passes it by.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    return true;
}

bool ByProductFile::write(const QByteArray& bytes) {
    if (error_ || fd_ < 0) return false;
    const char* data = bytes.constData();
    qint64 size = bytes.size();
    // The system may take fewer bytes than asked: if 4 of 10 are taken, the next round offers the
    // remaining 6.
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? errno : 0);
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool ByProductFile::finish() {
    if (fd_ < 0) fail(EBADF);
    if (fd_ >= 0 && ::close(fd_) != 0) fail(errno);
    // Given up even when close fails, so that the destructor does not close the same number again.
    fd_ = -1;
    const QByteArray target = QFile::encodeName(path_);
    struct stat there {};
    // lstat looks at a link itself, so a link passes both checks below and its destination is not
    // examined.
    if (!error_ && ::lstat(target.constData(), &there) == 0) {
        if (S_ISDIR(there.st_mode))
            fail(EISDIR);
        else if (S_ISREG(there.st_mode) &&
                 ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            fail(errno); // as an editor refuses a file the user may not write
    }
    // The old name goes first: ext4 flushes a file renamed over another, which
    // would cost milliseconds a file.
    if (!error_ && ::unlink(target.constData()) != 0 && errno != ENOENT) fail(errno);
    if (!error_ && std::rename(hidden_.constData(), target.constData()) != 0) fail(errno);
    // From here the destructor has nothing to unlink; after a failure the name stays and the
    // hidden file is removed there.
    if (!error_) hidden_.clear();
    return !error_;
}

bool writeByProduct(const QString& path, const QByteArray& bytes) {
    ByProductFile file(path);
    return file.open() && file.write(bytes) && file.finish();
}

bool writeByProductPicture(const QString& path, const QImage& picture, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The picture is encoded in memory first, so a failed encoding leaves the file under path
    // untouched.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format)) return false;
    return writeByProduct(path, bytes);
}

} // namespace platform
