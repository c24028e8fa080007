#pragma once
// Names in a folder that others write (a watched folder): whoever writes it
// may put a link, a FIFO, a socket or a device under any name. Every open here
// follows no link and never waits (a FIFO's open would block for good), takes
// only a regular file, and every write replaces the name whole, so nothing
// is ever written through a link into a file elsewhere.
#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace platform {

// Why a name was not taken: a system error, or what lies under the name.
struct FolderFileError {
    enum Kind {
        None,
        System,     // error holds errno
        Link,       // a symbolic link
        NotRegular, // a FIFO, socket, device or folder
        ManyLinks,  // a regular file with more than one name (a hard link)
        NotOurs,    // a regular file that this program did not make for this use
    } kind = None;
    int error = 0;
    explicit operator bool() const { return kind != None; }
    static FolderFileError system(int e) { return {System, e}; }
};

// Opens path with flags (O_CREAT allowed) plus O_NOFOLLOW, O_NONBLOCK and
// O_CLOEXEC, and keeps it only when it is a regular file: the descriptor (its
// stat in st), or -1 with why.
int openFolderFile(const QString& path, int flags, mode_t mode, FolderFileError& why,
                   struct stat* st = nullptr);
// Up to limit + 1 bytes of a regular file (more than limit: too large for the caller).
std::optional<QByteArray> readFolderFile(const QString& path, qint64 limit, FolderFileError* why = nullptr);
// Writes bytes under a temporary name beside path, on the disk, and renames it
// over path. A name held by anything but a regular file, or by a read-only
// one (kept as it is, whoever runs the program), is left alone: false.
bool replaceFolderFile(const QString& path, const QByteArray& bytes, FolderFileError* why = nullptr);
// What lies under path, the link itself for a link; nothing when nothing does.
std::optional<struct stat> statNoFollow(const QByteArray& path);
// The names of a folder as the file system holds them (no "." and ".."), with what each is.
struct FolderEntry {
    QByteArray name;
    struct stat st {};
};
std::vector<FolderEntry> listFolder(const QString& path);
// A name given as bytes that a QString names again unchanged.
bool namesRoundTrip(const QByteArray& name);

} // namespace platform
