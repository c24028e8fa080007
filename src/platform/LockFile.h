#pragma once
// An exclusive hold on a lock file, as one program's claim on a shared folder:
// the kernel lets it go with the process, so a stopped program holds nothing.
// The file names its holder for whoever finds it taken.
#include <QByteArray>
#include <QString>

#include "platform/FolderFiles.h"

namespace platform {

class LockFile {
  public:
    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock on path (made when missing) and writes who into it: true,
    // or false with why. EWOULDBLOCK while another holds it, whose name then
    // goes into holder. A file this account may only read locks all the same.
    // Whoever writes the folder may put anything under the name: only a regular
    // file with one name that holds nothing or a holder's name is taken; a link,
    // a FIFO, a hard link or a file of other content is neither written nor locked.
    bool take(const QString& path, const QByteArray& who, QString& holder, FolderFileError& why);
    void release();
    bool locked() const { return fd_ >= 0; }
    // Whether the file locked is still the one under path: a folder moved away or
    // replaced leaves the hold on a file that nobody else finds.
    bool stillAt(const QString& path) const;

    // Whether bytes are what a lock file holds: nothing, or one holder's name.
    static bool holderLine(const QByteArray& bytes);

  private:
    int fd_ = -1;
};

// "user@host:pid" of this process.
QByteArray processOwner();

} // namespace platform
