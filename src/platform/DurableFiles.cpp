#include "platform/DurableFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FolderFiles.h"
#include "platform/Printers.h"
#include "platform/ProgressService.h"

namespace platform {

bool syncToDisk(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool syncToDisk(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = syncToDisk(fd);
    ::close(fd);
    return synced;
}

bool renameSynced(const QString& from, const QString& to) {
    if (!syncToDisk(from)) return false;
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool FileWriteResult::noSpace() const {
    return failed != Step::None && (error == ENOSPC || error == EDQUOT || error == EFBIG);
}

namespace {

FileWriteWatch* gWatch = nullptr;
std::function<void(const QString&)> gBeforeNaming;
std::function<int(const QString&)> gAfterNaming;
std::function<QString(const FileWriteResult&)> gReasonText;
std::function<void(const FileWriteResult&)> gWarning;

// The folder's entry of a new name reaches the disk too; a file system that cannot sync folders is let be.
int syncFolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const int error = syncToDisk(fd) || errno == EINVAL || errno == EROFS ? 0 : errno;
    ::close(fd);
    return error;
}

FileWriteResult failure(FileWriteResult::Step step, int error, const QString& path) {
    FileWriteResult r;
    r.failed = step;
    r.error = error;
    r.path = path;
    return r;
}

// A FIFO whose reader went away says EPIPE here instead of ending the program with SIGPIPE.
ssize_t writeWithoutSigpipe(int fd, const char* data, size_t size) {
    sigset_t pipe, old, pendingBefore;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    sigpending(&pendingBefore);
    const ssize_t n = ::write(fd, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
        const timespec now{};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return n;
}

// A FIFO or device has nothing of ours to put on the disk.
bool nothingToSync(int error) {
    return error == EINVAL || error == EROFS || error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace

int replaceRefused(const QString& path) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0) return 0;
    // Nothing under the name: the folder alone decides.
    return errno == ENOENT ? 0 : errno;
}

FileWriteResult nameHiddenFileDurably(int fd, const QString& hidden, const QString& path, Naming naming) {
    using Step = FileWriteResult::Step;
    const QByteArray hiddenName = QFile::encodeName(hidden);
    if (!syncToDisk(fd)) return failure(Step::Sync, errno ? errno : EIO, path);
    beforeNaming(hidden);
    if (!stillNamed(fd, hiddenName)) return failure(Step::Removed, 0, path);
    QString target = path;
    if (naming == Naming::Replace) {
        // Protected meanwhile: the hidden file goes, the old one stays.
        if (const int refused = replaceRefused(path)) return failure(Step::Open, refused, path);
        if (::rename(hiddenName.constData(), QFile::encodeName(target).constData()) != 0)
            return failure(Step::Rename, errno, path);
    } else {
        const QFileInfo file(path);
        const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
        const QString stem = file.fileName().chopped(suffix.size());
        // The hidden file lies beside the name it takes.
        FolderFileError why;
        const FolderHandle folder = openFolder(file.absolutePath(), why);
        if (!folder) return failure(Step::Rename, why.error ? why.error : ENOTDIR, path);
        for (int attempt = 0;; ++attempt) {
            const int error = claimByRename(folder, QFile::encodeName(QFileInfo(hidden).fileName()), folder,
                                              QFile::encodeName(QFileInfo(target).fileName()));
            if (error == 0) break;
            if (error != EEXIST || naming == Naming::NewOnly || attempt >= 100)
                return failure(Step::Rename, error, path);
            target = unusedFilePath(file.path(), stem, suffix);
        }
    }
    // The file stands under its name from here on: a folder that cannot be synced is a warning.
    FileWriteResult done;
    done.path = target;
    done.unsynced = gAfterNaming ? gAfterNaming(target) : 0;
    if (!done.unsynced) done.unsynced = syncFolder(target);
    return done;
}

DurableFile::DurableFile(QString path, Naming naming) : path_(std::move(path)), naming_(naming) {
    result_.path = path_;
    // A name the user chose that is a link is written where it leads, as QSaveFile does.
    if (naming_ == Naming::Replace) {
        QFileInfo file(path_);
        int depth = 128;
        while (--depth > 0 && file.isSymLink())
            file.setFile(file.symLinkTarget());
        if (depth > 0) target_ = file.filePath();
    }
    if (target_.isEmpty()) target_ = path_;
}

DurableFile::~DurableFile() {
    if (fd_ >= 0) {
        if (!hidden_.isEmpty() && stillNamed(fd_, QFile::encodeName(hidden_)))
            ::unlink(QFile::encodeName(hidden_).constData());
        ::close(fd_);
    }
}

void DurableFile::fail(FileWriteResult::Step step, int error) {
    if (result_) {
        result_.failed = step;
        result_.error = error;
    }
}

bool DurableFile::open() {
    using Step = FileWriteResult::Step;
    if (naming_ == Naming::Replace) {
        struct stat there {};
        if (::stat(QFile::encodeName(target_).constData(), &there) == 0 && !S_ISREG(there.st_mode) &&
            !S_ISDIR(there.st_mode)) {
            if (openInPlace()) return true;
            if (!result_) return false;
        } else if (const int refused = replaceRefused(target_)) {
            fail(Step::Open, refused);
            return false;
        }
    }
    const QFileInfo file(target_);
    QByteArray name = QFile::encodeName(file.fileName());
    // Room for the dot and the ending within the 255 bytes of a name.
    name.truncate(200);
    const QByteArray stem = QFile::encodeName(file.absolutePath()) + "/." + name + '.';
    // Made with the mode a plain new file gets (the umask applies), never over another file.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const QByteArray path =
            stem + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
        fd_ = ::open(path.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            hidden_ = QFile::decodeName(path);
        else if (errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        fail(FileWriteResult::Step::Create, errno);
        return false;
    }
    // A file replaced keeps its mode.
    struct stat old {};
    if (naming_ == Naming::Replace && ::stat(QFile::encodeName(target_).constData(), &old) == 0 &&
        S_ISREG(old.st_mode))
        ::fchmod(fd_, old.st_mode & 07777);
    // Held while written: a sweep of stale hidden files passes it by.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    return true;
}

// A FIFO or device has no name to swap: it is written in place. Opened
// without waiting, so that a FIFO without a reader says so (ENXIO) at once.
bool DurableFile::openInPlace() {
    fd_ = ::open(QFile::encodeName(target_).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        fail(FileWriteResult::Step::Open, errno);
        return false;
    }
    struct stat opened {};
    if (::fstat(fd_, &opened) == 0 && !S_ISREG(opened.st_mode)) {
        inPlace_ = true;
        return true;
    }
    // A file came under the name meanwhile: it is replaced as a file is.
    ::close(fd_);
    fd_ = -1;
    return false;
}

// The FIFO or device takes no bytes now: it is waited for a tenth of a second
// at a time, the progress display offering a cancel; false once cancelled.
bool DurableFile::waitForRoom(bool& progressShown) {
    if (!progressShown) {
        const FileWriteResult waiting = failure(FileWriteResult::Step::Write, EAGAIN, path_);
        progress().start(path_, fileWriteReasonText(waiting), 0, 0, true);
        progressShown = true;
    }
    pollfd room{fd_, POLLOUT, 0};
    ::poll(&room, 1, 100);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    return !progress().cancelled();
}

bool DurableFile::write(const char* data, qint64 size) {
    if (!result_ || fd_ < 0) return false;
    bool progressShown = false;
    while (size > 0) {
        const ssize_t n =
            inPlace_ ? writeWithoutSigpipe(fd_, data, size_t(size)) : ::write(fd_, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && inPlace_ && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitForRoom(progressShown)) continue;
            fail(FileWriteResult::Step::Write, ECANCELED);
            break;
        }
        if (n <= 0) {
            fail(FileWriteResult::Step::Write, n < 0 ? errno : 0);
            break;
        }
        data += n;
        size -= n;
    }
    if (progressShown) progress().finish();
    return bool(result_);
}

FileWriteResult DurableFile::finish() {
    if (inPlace_) {
        if (result_ && !syncToDisk(fd_) && !nothingToSync(errno)) fail(FileWriteResult::Step::Sync, errno);
        if (::close(fd_) != 0 && result_) fail(FileWriteResult::Step::Write, errno);
        fd_ = -1;
        result_.path = path_;
        reportFileWrite(result_);
        return result_;
    }
    if (result_ && fd_ < 0) fail(FileWriteResult::Step::Create, EBADF);
    if (result_) result_ = nameHiddenFileDurably(fd_, hidden_, target_, naming_);
    result_.path = naming_ == Naming::Replace ? path_ : result_.path;
    if (result_) hidden_.clear();
    reportFileWrite(result_);
    return result_;
}

FileWriteResult writeFileDurably(const QString& path, const QList<QByteArray>& pieces, Naming naming) {
    DurableFile file(path, naming);
    if (file.open())
        for (const QByteArray& piece : pieces)
            if (!file.write(piece)) break;
    return file.finish();
}

FileWriteResult writeFileDurably(const QString& path, const QByteArray& bytes, Naming naming) {
    return writeFileDurably(path, QList<QByteArray>{bytes}, naming);
}

void setFileWriteReasonText(std::function<QString(const FileWriteResult&)> text) {
    gReasonText = std::move(text);
}

QString fileWriteReasonText(const FileWriteResult& result) {
    if (result) return QString();
    if (gReasonText) return gReasonText(result);
    const int error = result.error                                      ? result.error
                      : result.failed == FileWriteResult::Step::Removed ? ENOENT
                                                                        : EIO;
    return QString::fromLocal8Bit(std::strerror(error));
}

FileWriteWatch::FileWriteWatch() : outer_(gWatch) {
    gWatch = this;
}

FileWriteWatch::~FileWriteWatch() {
    gWatch = outer_;
}

void FileWriteWatch::take(const FileWriteResult& result) {
    if (result)
        ++written_;
    else if (!failure_)
        failure_ = result;
}

void reportFileWrite(const FileWriteResult& result) {
    if (gWatch) gWatch->take(result);
    if (result && result.unsynced && gWarning) gWarning(result);
}

void setFileWriteWarning(std::function<void(const FileWriteResult&)> warn) {
    gWarning = std::move(warn);
}

void setBeforeNamingHook(std::function<void(const QString& hidden)> hook) {
    gBeforeNaming = std::move(hook);
}

void setAfterNamingHook(std::function<int(const QString& path)> hook) {
    gAfterNaming = std::move(hook);
}

void beforeNaming(const QString& hidden) {
    if (gBeforeNaming) gBeforeNaming(hidden);
}

} // namespace platform
