#include "platform/FolderFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/CodePage.h"
#include "platform/DurableFiles.h"

namespace platform {

std::function<int(const char* call, int fd, const char* name)> folderCallHook;

int shownFileModeForTests = -1;

bool failedByHookCalled(const char* call, int fd, const char* name) {
    const int error = folderCallHook(call, fd, name);
    if (error) errno = error;
    return error != 0;
}

FolderFileError fileKindError(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return {FolderFileError::Link, 0};
    if (!S_ISREG(st.st_mode)) return {FolderFileError::NotRegular, 0};
    return {};
}

namespace {

// Every call this layer makes on names and files passes the test's hook first.
namespace hooked {
int open(const char* path, int flags, mode_t mode = 0) {
    return failedByHook("open", AT_FDCWD, path) ? -1 : ::open(path, flags, mode);
}
int openat(int dir, const char* name, int flags, mode_t mode = 0) {
    return failedByHook(flags & O_CREAT ? "create" : "openat", dir, name) ? -1
                                                                          : ::openat(dir, name, flags, mode);
}
int shown(int looked, struct stat* st) {
    if (looked == 0 && shownFileModeForTests >= 0 && S_ISREG(st->st_mode))
        st->st_mode = (st->st_mode & S_IFMT) | mode_t(shownFileModeForTests);
    return looked;
}
int fstat(int fd, struct stat* st) {
    return failedByHook("fstat", fd) ? -1 : shown(::fstat(fd, st), st);
}
int lstat(const char* path, struct stat* st) {
    return failedByHook("lstat", AT_FDCWD, path) ? -1 : shown(::lstat(path, st), st);
}
int fstatat(int dir, const char* name, struct stat* st, int flags) {
    return failedByHook("fstatat", dir, name) ? -1 : shown(::fstatat(dir, name, st, flags), st);
}
// Whether this user may write the file, as the kernel judges a write (root through modes).
int mayWrite(const char* path) {
    return failedByHook("access", AT_FDCWD, path)
               ? -1
               : ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW);
}
ssize_t write(int fd, const void* bytes, size_t size) {
    return failedByHook("write", fd) ? -1 : ::write(fd, bytes, size);
}
ssize_t read(int fd, void* bytes, size_t size) {
    return failedByHook("read", fd) ? -1 : ::read(fd, bytes, size);
}
ssize_t pread(int fd, void* bytes, size_t size, off_t at) {
    return failedByHook("pread", fd) ? -1 : ::pread(fd, bytes, size, at);
}
ssize_t pwrite(int fd, const void* bytes, size_t size, off_t at) {
    return failedByHook("pwrite", fd) ? -1 : ::pwrite(fd, bytes, size, at);
}
bool sync(int fd) {
    return !failedByHook("fsync", fd) && syncToDisk(fd);
}
int renameat(int from, const char* name, int into, const char* target) {
    return failedByHook("rename", from, name) ? -1 : ::renameat(from, name, into, target);
}
int renameat2(int from, const char* name, int into, const char* target, unsigned flags) {
    return failedByHook("rename-noreplace", from, name) ? -1 : ::renameat2(from, name, into, target, flags);
}
int unlinkat(int dir, const char* name, int flags) {
    return failedByHook("unlink", dir, name) ? -1 : ::unlinkat(dir, name, flags);
}
int mkdirat(int dir, const char* name, mode_t mode) {
    return failedByHook("mkdir", dir, name) ? -1 : ::mkdirat(dir, name, mode);
}
int flock(int fd, int how) {
    return failedByHook("flock", fd) ? -1 : ::flock(fd, how);
}
DIR* opendir(const char* path) {
    return failedByHook("list", AT_FDCWD, path) ? nullptr : ::opendir(path);
}
DIR* fdopendir(int fd) {
    if (failedByHook("list", fd)) {
        ::close(fd);
        return nullptr;
    }
    return ::fdopendir(fd);
}
} // namespace hooked

bool sameOpenFile(int fd, const struct stat& named) {
    struct stat open {};
    return hooked::fstat(fd, &open) == 0 && open.st_nlink > 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

} // namespace

bool stillNamed(int fd, const QByteArray& path) {
    struct stat named {};
    return fd >= 0 && hooked::lstat(path.constData(), &named) == 0 && sameOpenFile(fd, named);
}

std::optional<struct stat> statAt(const FolderHandle& folder, const QByteArray& name, FolderFileError* why) {
    struct stat st {};
    if (why) *why = {};
    if (hooked::fstatat(folder.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) return st;
    if (why && errno != ENOENT) *why = FolderFileError::system(errno);
    return std::nullopt;
}

bool stillNamedAt(const FolderHandle& folder, const QByteArray& name, int fd) {
    struct stat named {};
    return fd >= 0 && hooked::fstatat(folder.fd(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameOpenFile(fd, named);
}

Look<struct stat> lookAt(const FolderHandle& folder, const QByteArray& name) {
    FolderFileError why;
    const std::optional<struct stat> st = statAt(folder, name, &why);
    if (st) return Look<struct stat>::found(*st);
    return why ? Look<struct stat>::unlooked(why) : Look<struct stat>::nothing();
}

Answer namedAt(const FolderHandle& folder, const QByteArray& name, int fd, FolderFileError* why) {
    if (fd < 0) return Answer::No;
    struct stat named {};
    struct stat open {};
    if (hooked::fstatat(folder.fd(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return Answer::No;
    } else if (hooked::fstat(fd, &open) == 0) {
        const bool same = open.st_nlink > 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
        return same ? Answer::Yes : Answer::No;
    }
    if (why) *why = FolderFileError::system(errno);
    return Answer::Unlooked;
}

int keepRegularFile(int fd, FolderFileError& why, struct stat* st) {
    struct stat own {};
    if (hooked::fstat(fd, &own) != 0) {
        why = FolderFileError::system(errno);
        ::close(fd);
        return -1;
    }
    if (const FolderFileError kind = fileKindError(own)) {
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

std::function<void(const FolderHandle& folder, const QByteArray& name)> hiddenFileMadeHook;

int writeWhole(int fd, QByteArrayView bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = hooked::write(fd, bytes.data() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        written += n;
    }
    return 0;
}

int openFolderFile(const QString& path, int flags, mode_t mode, FolderFileError& why, struct stat* st) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = hooked::open(name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        const int error = errno;
        // O_NOFOLLOW says ELOOP for a link, a socket says ENXIO: name what lies there.
        // A name this account may not open keeps its error (a read-only open may follow).
        const std::optional<struct stat> there = statNoFollow(name);
        const bool denied = error == EACCES || error == EPERM || error == EROFS;
        why = there && !S_ISREG(there->st_mode) && !denied ? fileKindError(*there)
                                                           : FolderFileError::system(error);
        return -1;
    }
    return keepRegularFile(fd, why, st);
}

std::optional<QByteArray> readFolderFile(const QString& path, qint64 limit, FolderFileError* why) {
    FolderFileError error;
    const int fd = openFolderFile(path, O_RDONLY, 0, error);
    if (fd < 0) {
        if (why) *why = error;
        return std::nullopt;
    }
    std::optional<QByteArray> bytes = readOpenFile(fd, limit, why);
    ::close(fd);
    return bytes;
}

std::optional<QByteArray> readOpenFile(int fd, qint64 limit, FolderFileError* why) {
    QByteArray bytes;
    struct stat st {};
    if (hooked::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(qsizetype(std::min<qint64>(st.st_size, limit + 1)));
    char block[65536];
    while (bytes.size() <= limit) {
        const ssize_t n = hooked::pread(fd, block, sizeof block, off_t(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (why) *why = FolderFileError::system(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(block, qsizetype(std::min<qint64>(n, limit + 1 - bytes.size())));
    }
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
        if (const FolderFileError kind = fileKindError(*there)) return fail(kind);
        // A file the user may not write stays, as with every other writer.
        if (hooked::mayWrite(name.constData()) != 0) return fail(FolderFileError::system(errno));
    }
    FolderFileError error;
    const FolderHandle folder = openFolder(QFileInfo(path).path(), error);
    // A new hidden file of its own (O_EXCL): nothing lies in its way.
    const std::optional<std::pair<QByteArray, int>> made =
        folder ? makeHiddenFile(folder, error) : std::nullopt;
    if (!made) return fail(error);
    const auto& [temporary, fd] = *made;
    // The file it replaces keeps its permissions (another account may share it); a new one gets the usual.
    ::fchmod(
        fd, there ? there->st_mode & 07777 : 0666 & ~[] {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            return mask;
        }());
    int written = writeWhole(fd, bytes);
    if (!written && !hooked::sync(fd)) written = errno ? errno : EIO;
    ::close(fd);
    // rename replaces the name, never a file a link points to.
    if (!written) written = renameOver(folder, temporary, QFile::encodeName(QFileInfo(path).fileName()));
    if (written) {
        hooked::unlinkat(folder.fd(), temporary.constData(), 0);
        return fail(FolderFileError::system(written));
    }
    if (why) *why = {};
    return true;
}

std::optional<struct stat> statNoFollow(const QByteArray& path) {
    struct stat st {};
    if (hooked::lstat(path.constData(), &st) != 0) return std::nullopt;
    return st;
}

Look<struct stat> lookNoFollow(const QByteArray& path) {
    struct stat st {};
    if (hooked::lstat(path.constData(), &st) == 0) return Look<struct stat>::found(st);
    if (errno == ENOENT) return Look<struct stat>::nothing();
    return Look<struct stat>::unlooked(FolderFileError::system(errno));
}

std::vector<FolderEntry> listFolder(const QString& path, FolderFileError* why) {
    std::vector<FolderEntry> entries;
    if (why) *why = {};
    const QByteArray folder = QFile::encodeName(path);
    DIR* dir = hooked::opendir(folder.constData());
    if (!dir) {
        if (why) *why = FolderFileError::system(errno);
        return entries;
    }
    const int fd = ::dirfd(dir);
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        FolderEntry e;
        e.name = name;
        if (hooked::fstatat(fd, entry->d_name, &e.st, AT_SYMLINK_NOFOLLOW) == 0) {
            entries.push_back(std::move(e));
            continue;
        }
        // Gone since it was listed is no gap; any other failed look leaves the listing short.
        if (errno != ENOENT && why) *why = FolderFileError::system(errno);
    }
    if (errno != 0 && why) *why = FolderFileError::system(errno);
    ::closedir(dir);
    return entries;
}

bool namesRoundTrip(const QByteArray& name) {
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

bool isNoSpace(const FolderFileError& why) {
    return why.kind == FolderFileError::System &&
           (why.error == ENOSPC || why.error == EDQUOT || why.error == EFBIG);
}

bool isPassingFault(const FolderFileError& why) {
    if (why.kind != FolderFileError::System) return false;
    switch (why.error) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOBUFS:
    case EINTR:
    case EAGAIN:
    case EIO:
        return true;
    default:
        return false;
    }
}

FolderHandle::~FolderHandle() {
    if (fd_ >= 0) ::close(fd_);
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderHandle openFolder(const QString& path, FolderFileError& why) {
    const int fd = hooked::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    why = fd < 0 ? FolderFileError::system(errno) : FolderFileError{};
    return FolderHandle(fd);
}

FolderHandle openSubfolder(const FolderHandle& parent, const QByteArray& name, FolderFileError& why) {
    const auto open = [&] {
        return hooked::openat(parent.fd(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    };
    int fd = open();
    // EEXIST: made by another meanwhile.
    if (fd < 0 && errno == ENOENT &&
        (hooked::mkdirat(parent.fd(), name.constData(), 0777) == 0 || errno == EEXIST))
        fd = open();
    if (fd >= 0) {
        why = {};
        return FolderHandle(fd);
    }
    const int error = errno;
    struct stat st {};
    // O_NOFOLLOW says ELOOP for a link: name it.
    if (hooked::fstatat(parent.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        why = {FolderFileError::Link, 0};
    else
        why = FolderFileError::system(error);
    return FolderHandle();
}

bool takeFolderTurn(const FolderHandle& folder) {
    return hooked::flock(folder.fd(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

namespace {

// Whether name of folder still holds the empty file of the program's own open as fd (0): a writer
// may have written into it, or removed it and made the name anew, since it was made (EEXIST: the
// name is another's now). Any other errno: the look failed.
int holdsOwnEmptyFile(const FolderHandle& folder, const QByteArray& name, int fd) {
    struct stat named {};
    struct stat own {};
    if (hooked::fstatat(folder.fd(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? EEXIST : errno;
    if (hooked::fstat(fd, &own) != 0) return errno;
    const bool ours = S_ISREG(named.st_mode) && named.st_dev == own.st_dev && named.st_ino == own.st_ino;
    return ours && own.st_size == 0 ? 0 : EEXIST;
}

// Removes name of folder while it holds the file open as fd, the program's own by inode: a file
// put there meanwhile stays.
void removeOwnFile(const FolderHandle& folder, const QByteArray& name, int fd) {
    struct stat own {};
    if (hooked::fstat(fd, &own) != 0) return;
    const auto ours = [&own](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_dev == own.st_dev && st.st_ino == own.st_ino;
    };
    if (removeAside(folder, name, ours) != NameRemoved::Unlooked) return;
    // Where no rename can be made at all (no room for a new name), the empty file this claim made
    // and still holds open goes where it lies, while it is that file: left, it would be a job.
    struct stat named {};
    if (hooked::fstatat(folder.fd(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ours(named) &&
        named.st_size == 0)
        hooked::unlinkat(folder.fd(), name.constData(), 0);
}

// The take's way, on any file system and without a link: target made exclusively as an empty
// file of ours (nothing else lay there), kept open, and one plain rename onto it while the name
// still holds that file, empty (else the name counts as held).
int claimByEmptyFile(const FolderHandle& from, const QByteArray& name, const FolderHandle& into,
                     const QByteArray& target, const ClaimNote* note) {
    struct stat st {};
    if (hooked::fstatat(from.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    // A name held is passed over before anything is noted.
    struct stat held {};
    if (hooked::fstatat(into.fd(), target.constData(), &held, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    if (note && note->before)
        if (const int refused = note->before(name, target, st)) return refused;
    int error = 0;
    const int placeholder = hooked::openat(
        into.fd(), target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (placeholder < 0) {
        error = errno;
    } else if ((error = holdsOwnEmptyFile(into, target, placeholder)) != 0) {
        // Written into, or replaced: another writer's now, the claim takes the next name. A look
        // that failed leaves nothing of the claim's.
        if (error != EEXIST) removeOwnFile(into, target, placeholder);
    } else if (hooked::renameat(from.fd(), name.constData(), into.fd(), target.constData()) != 0) {
        error = errno;
        removeOwnFile(into, target, placeholder);
    }
    if (placeholder >= 0) ::close(placeholder);
    if (note && note->after) note->after();
    return error;
}

} // namespace

int claimByRename(const FolderHandle& from, const QByteArray& name, const FolderHandle& into,
                  const QByteArray& target, const ClaimNote* note) {
    if (hooked::renameat2(from.fd(), name.constData(), into.fd(), target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // A file system without that kind of rename (NFS, SMB, FUSE) says EINVAL.
    if (error != EINVAL && error != ENOSYS) return error;
    return claimByEmptyFile(from, name, into, target, note);
}

ClaimLeft removeStoppedClaim(const FolderHandle& from, const QByteArray& name, const FolderHandle& into,
                             const QByteArray& target, qint64 size, quint64 inode) {
    struct stat there {};
    if (hooked::fstatat(into.fd(), target.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? ClaimLeft::Kept : ClaimLeft::Unlooked;
    if (!S_ISREG(there.st_mode) || there.st_size != 0 || (inode != 0 && there.st_ino == inode))
        return ClaimLeft::Kept;
    // An empty file renamed onto it leaves its own name empty behind: then the claim may have ended.
    struct stat first {};
    const bool before = hooked::fstatat(from.fd(), name.constData(), &first, AT_SYMLINK_NOFOLLOW) == 0;
    if (!before && errno != ENOENT) return ClaimLeft::Unlooked;
    if (!before && size == 0) return ClaimLeft::Kept;
    // Only the empty file looked at goes: a job renamed in, written into it, or made anew
    // under the name since then stays.
    switch (removeAside(into, target, [&there](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_size == 0 && st.st_dev == there.st_dev && st.st_ino == there.st_ino;
    })) {
    case NameRemoved::Removed:
        return ClaimLeft::Removed;
    case NameRemoved::Other:
    case NameRemoved::Nothing:
        return ClaimLeft::Kept;
    case NameRemoved::Unlooked:
        break;
    }
    return ClaimLeft::Unlooked;
}

std::optional<QByteArray> copyIntoHidden(const FolderHandle& from, const QByteArray& name,
                                         const FolderHandle& into, FolderFileError& why) {
    const int source =
        hooked::openat(from.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (source < 0 || hooked::fstat(source, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = source < 0 ? FolderFileError::system(errno) : fileKindError(st);
        if (source >= 0) ::close(source);
        return std::nullopt;
    }
    const std::optional<std::pair<QByteArray, int>> made = makeHiddenFile(into, why);
    if (!made) {
        ::close(source);
        return std::nullopt;
    }
    const auto& [hidden, fd] = *made;
    int error = 0;
    char block[65536];
    for (;;) {
        const ssize_t n = hooked::read(source, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        if ((error = writeWhole(fd, QByteArrayView(block, n))) != 0) break;
    }
    if (!error && !hooked::sync(fd)) error = errno ? errno : EIO;
    ::close(fd);
    ::close(source);
    if (error) {
        hooked::unlinkat(into.fd(), hidden.constData(), 0);
        why = FolderFileError::system(error);
        return std::nullopt;
    }
    why = {};
    return hidden;
}

int renameOver(const FolderHandle& folder, const QByteArray& name, const QByteArray& target) {
    return hooked::renameat(folder.fd(), name.constData(), folder.fd(), target.constData()) == 0 ? 0 : errno;
}

QByteArray newHiddenName(const QByteArray& kind) {
    // One case: where a lookup ignores letter case (exFAT, vfat), no two names differ only in it.
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = ".autojob-" + kind + ".tmp";
    // From the system's source: a process forked from this one draws other names.
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)];
    return name;
}

QByteArray hiddenNameKind(const QByteArray& name) {
    static constexpr qsizetype kPrefix = 9; // ".autojob-"
    const qsizetype tmp = name.size() - 10;
    if (!name.startsWith(".autojob-") || tmp <= kPrefix || name.mid(tmp, 4) != ".tmp") return QByteArray();
    return name.mid(kPrefix, tmp - kPrefix);
}

QByteArray asideName(const QByteArray& hidden) {
    return ".autojob-" + QByteArray(kAsideKind) + hidden.right(10);
}

std::optional<std::pair<QByteArray, int>> makeHiddenFile(const FolderHandle& folder, FolderFileError& why) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = newHiddenName("new");
        const int fd =
            hooked::openat(folder.fd(), name.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) break;
        // Locked while it is open: a clean-up of another program leaves it alone.
        hooked::flock(fd, LOCK_EX | LOCK_NB);
        if (hiddenFileMadeHook) hiddenFileMadeHook(folder, name);
        why = {};
        return std::pair(name, fd);
    }
    why = FolderFileError::system(errno);
    return std::nullopt;
}

namespace {

// The bytes in a new hidden file of folder, on the disk: its name and descriptor, held locked.
// An empty file may be left unsynced, a place for bytes written later, which reach the disk then.
std::optional<std::pair<QByteArray, int>> writtenHidden(const FolderHandle& folder, const QByteArray& bytes,
                                                        FolderFileError& why, bool syncEmpty = true) {
    std::optional<std::pair<QByteArray, int>> made = makeHiddenFile(folder, why);
    if (!made) return std::nullopt;
    const auto& [name, fd] = *made;
    int error = writeWhole(fd, bytes);
    if (!error && (syncEmpty || !bytes.isEmpty()) && !hooked::sync(fd)) error = errno ? errno : EIO;
    if (!error) return made;
    ::close(fd);
    hooked::unlinkat(folder.fd(), name.constData(), 0);
    why = FolderFileError::system(error);
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> writeHiddenFile(const FolderHandle& folder, const QByteArray& bytes,
                                          FolderFileError& why) {
    const std::optional<std::pair<QByteArray, int>> made = writtenHidden(folder, bytes, why, false);
    if (!made) return std::nullopt;
    ::close(made->second);
    return made->first;
}

int writeHeldFile(const FolderHandle& folder, const QByteArray& name, const QByteArray& bytes,
                  FolderFileError& why) {
    const std::optional<std::pair<QByteArray, int>> made = writtenHidden(folder, bytes, why);
    if (!made) return -1;
    const auto& [hidden, fd] = *made;
    const int error = renameOver(folder, hidden, name);
    if (!error) return fd;
    ::close(fd);
    hooked::unlinkat(folder.fd(), hidden.constData(), 0);
    why = FolderFileError::system(error);
    return -1;
}

int createHeldFile(const FolderHandle& folder, const QByteArray& name, const QByteArray& bytes,
                   FolderFileError& why) {
    const int fd = hooked::openat(folder.fd(), name.constData(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = FolderFileError::system(errno);
        return -1;
    }
    hooked::flock(fd, LOCK_EX | LOCK_NB);
    int error = writeWhole(fd, bytes);
    if (!error && !hooked::sync(fd)) error = errno ? errno : EIO;
    if (!error) return fd;
    struct stat st {};
    // Only the file made here goes: a name taken over meanwhile is another's.
    if (hooked::fstat(fd, &st) == 0) removeNameOf(folder, name, quint64(st.st_ino));
    ::close(fd);
    why = FolderFileError::system(error);
    return -1;
}

QByteArray numberedName(const QByteArray& stem, int n, const QByteArray& suffix) {
    return n <= 1 ? stem + suffix : stem + " (" + QByteArray::number(n) + ')' + suffix;
}

QByteArray fittedName(const QByteArray& prefix, const QByteArray& stem, int n, qsizetype suffixBytes) {
    const qsizetype room = kMaxNameBytes - prefix.size() - numberedName({}, n, {}).size() - suffixBytes;
    qsizetype cut = std::clamp<qsizetype>(room, 1, stem.size());
    if (cut < stem.size() && core::isValidUtf8(stem))
        while (cut > 1 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
    return numberedName(prefix + stem.left(cut), n, {});
}

std::optional<int> claimNumbered(int last, const std::function<int(int n)>& claim, FolderFileError& why) {
    for (int n = 1; n <= last; ++n) {
        const int error = claim(n);
        if (error == 0) {
            why = {};
            return n;
        }
        if (error != EEXIST) {
            why = FolderFileError::system(error);
            return std::nullopt;
        }
    }
    why = FolderFileError::system(EEXIST);
    return std::nullopt;
}

std::optional<QByteArray> nameHiddenFile(const FolderHandle& folder, const QByteArray& hidden,
                                         const QByteArray& stem, const QByteArray& suffix,
                                         FolderFileError& why, int last, const ClaimNote* note) {
    QByteArray name;
    const auto claim = [&](int n) {
        name = fittedName({}, stem, n, suffix.size()) + suffix;
        return claimByRename(folder, hidden, folder, name, note);
    };
    if (!claimNumbered(last, claim, why)) return std::nullopt;
    return name;
}

std::optional<QByteArray> placeNewFile(const FolderHandle& folder, const QByteArray& stem,
                                       const QByteArray& suffix, const QByteArray& bytes,
                                       FolderFileError& why, int last, const ClaimNote* note) {
    const std::optional<QByteArray> hidden = writeHiddenFile(folder, bytes, why);
    if (!hidden) return std::nullopt;
    const std::optional<QByteArray> name = nameHiddenFile(folder, *hidden, stem, suffix, why, last, note);
    if (!name) removeFolderFile(folder, *hidden);
    return name;
}

int overwriteHeld(const FolderHandle& folder, const QByteArray& name, int held, qint64 at,
                  QByteArrayView bytes) {
    const int fd =
        hooked::openat(folder.fd(), name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat mine {};
    struct stat theirs {};
    int error = 0;
    errno = 0;
    if (hooked::fstat(fd, &mine) != 0 || hooked::fstat(held, &theirs) != 0)
        error = errno;
    else if (mine.st_dev != theirs.st_dev || mine.st_ino != theirs.st_ino || mine.st_nlink == 0)
        error = ENOENT;
    else if (hooked::pwrite(fd, bytes.data(), size_t(bytes.size()), off_t(at)) != bytes.size())
        error = errno ? errno : EIO;
    else if (!hooked::sync(fd))
        error = errno ? errno : EIO;
    ::close(fd);
    return error;
}

namespace {

// A file whose name went while it lay aside goes back under name where nothing holds it, else
// under the first free name of its stem, as a new file would (a hidden name's: stem ".vpj").
void putBack(const FolderHandle& folder, const QByteArray& aside, const QByteArray& name) {
    if (claimByRename(folder, aside, folder, name) == 0) return;
    const bool hidden = !hiddenNameKind(name).isEmpty();
    const qsizetype dot = name.lastIndexOf('.');
    const QByteArray stem = hidden ? name.mid(1) : dot > 0 ? name.left(dot) : name;
    const QByteArray suffix = hidden ? QByteArray(".vpj") : dot > 0 ? name.mid(dot) : QByteArray();
    FolderFileError why;
    nameHiddenFile(folder, aside, stem, suffix, why);
}

NameRemoved removeAsideOnce(const FolderHandle& folder, const QByteArray& name,
                            const std::function<bool(const struct stat&)>& meant) {
    struct stat st {};
    // A hidden name of the program's own lies aside already: it is judged where it lies.
    if (!hiddenNameKind(name).isEmpty()) {
        if (hooked::fstatat(folder.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? NameRemoved::Nothing : NameRemoved::Unlooked;
        if (!meant(st)) return NameRemoved::Other;
        if (hooked::unlinkat(folder.fd(), name.constData(), 0) == 0 || errno == ENOENT)
            return NameRemoved::Removed;
        return NameRemoved::Unlooked;
    }
    const QByteArray aside = newHiddenName(kGoneKind);
    if (const int error = claimByRename(folder, name, folder, aside))
        return error == ENOENT ? NameRemoved::Nothing : NameRemoved::Unlooked;
    const bool looked = hooked::fstatat(folder.fd(), aside.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (looked && meant(st) && (hooked::unlinkat(folder.fd(), aside.constData(), 0) == 0 || errno == ENOENT))
        return NameRemoved::Removed;
    putBack(folder, aside, name);
    return looked && !meant(st) ? NameRemoved::Other : NameRemoved::Unlooked;
}

} // namespace

NameRemoved removeAside(const FolderHandle& folder, const QByteArray& name,
                        const std::function<bool(const struct stat&)>& meant) {
    // A put-back whose claim fails removes its own empty file this way again: never endlessly.
    static thread_local int depth = 0;
    if (depth > 2) return NameRemoved::Unlooked;
    ++depth;
    const NameRemoved removed = removeAsideOnce(folder, name, meant);
    --depth;
    return removed;
}

bool removeFolderFile(const FolderHandle& folder, const QByteArray& name) {
    const NameRemoved removed =
        removeAside(folder, name, [](const struct stat& st) { return S_ISREG(st.st_mode); });
    return removed == NameRemoved::Removed || removed == NameRemoved::Nothing;
}

bool removeNameOf(const FolderHandle& folder, const QByteArray& name, quint64 inode) {
    return removeAside(folder, name, [inode](const struct stat& st) {
               return S_ISREG(st.st_mode) && st.st_ino == inode;
           }) == NameRemoved::Removed;
}

bool removeFolderFile(const QString& path) {
    const QFileInfo where(path);
    FolderFileError why;
    const FolderHandle folder = openFolder(where.path(), why);
    return folder && removeFolderFile(folder, QFile::encodeName(where.fileName()));
}

void removeStaleHiddenFiles(const QString& path, std::initializer_list<const char*> subs) {
    FolderFileError why;
    const FolderHandle folder = openFolder(path, why);
    if (!folder) return;
    const auto clean = [](const FolderHandle& in) {
        // Listed through its own descriptor: the folder cleaned is the one opened.
        DIR* dir = hooked::fdopendir(::dup(in.fd()));
        if (!dir) return;
        std::vector<QByteArray> stale;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray kind = hiddenNameKind(QByteArray(entry->d_name));
            // A taken job is no leftover: it is recovered, or kept where it could not be filed;
            // a running mark is read by the recovery first.
            if (!kind.isEmpty() && kind != kTakenKind && kind != kAsideKind && kind != kMarkKind)
                stale.emplace_back(entry->d_name);
        }
        ::closedir(dir);
        for (const QByteArray& name : stale) {
            // One that a live program still writes is locked.
            const int fd =
                hooked::openat(in.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            const bool inUse = fd >= 0 && hooked::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0) ::close(fd);
            if (!inUse) removeFolderFile(in, name);
        }
    };
    clean(folder);
    for (const char* sub : subs) {
        const FolderHandle inside(
            hooked::openat(folder.fd(), sub, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inside) clean(inside);
    }
}

namespace {

// fd when it is a regular file that this process could lock alone, else -1 with why (fd closed).
int lockedRegular(int fd, FolderFileError& why) {
    if (fd < 0) {
        why = FolderFileError::system(errno);
        return -1;
    }
    struct stat st {};
    if (hooked::fstat(fd, &st) != 0) {
        why = FolderFileError::system(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = fileKindError(st);
    } else if (hooked::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        why = FolderFileError::system(errno);
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        why = {};
        return fd;
    }
    ::close(fd);
    return -1;
}

int openNoFollow(const FolderHandle& folder, const QByteArray& name) {
    return hooked::openat(folder.fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

int takeFolderFile(const FolderHandle& folder, const QByteArray& name, const QByteArray& hidden,
                   FolderFileError& why, bool& taken) {
    taken = false;
    // Empty and of no permissions: what a stop between the two steps leaves is known for a placeholder.
    const int placeholder =
        hooked::openat(folder.fd(), hidden.constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (placeholder < 0) {
        why = FolderFileError::system(errno);
        return -1;
    }
    // Right before the rename, the reservation is still the empty file made: else it is left alone.
    int error = holdsOwnEmptyFile(folder, hidden, placeholder);
    if (!error && hooked::renameat(folder.fd(), name.constData(), folder.fd(), hidden.constData()) != 0)
        error = errno;
    if (error) {
        why = FolderFileError::system(error);
        if (error != EEXIST) removeOwnFile(folder, hidden, placeholder);
        ::close(placeholder);
        return -1;
    }
    ::close(placeholder);
    taken = true;
    return holdJobFile(folder, hidden, why);
}

bool isTakePlaceholder(const struct stat& st, bool nameStillHeld) {
    return S_ISREG(st.st_mode) && st.st_size == 0 && ((st.st_mode & 07777) == 0 || nameStillHeld);
}

int holdTakenFile(const FolderHandle& folder, const QByteArray& hidden, FolderFileError& why) {
    return lockedRegular(openNoFollow(folder, hidden), why);
}

bool lockedByOther(int fd) {
    // Asked as a lock of this open file alone (OFD), so a lock of any other holder shows,
    // this process's included; where the file system cannot tell, flock still speaks.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

int holdJobFile(const FolderHandle& folder, const QByteArray& name, FolderFileError& why) {
    const int fd = holdTakenFile(folder, name, why);
    if (fd < 0 || !lockedByOther(fd)) return fd;
    ::close(fd);
    why = FolderFileError::system(EWOULDBLOCK);
    return -1;
}

} // namespace platform
