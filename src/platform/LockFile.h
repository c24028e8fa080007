#pragma once
// An exclusive hold on a lock file, as one program's claim on a shared folder:
// the kernel lets it go with the process, so a stopped program holds nothing.
// The file names its holder for whoever finds it taken.
#include <QByteArray>
#include <QString>

namespace platform {

class LockFile {
  public:
    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock on path (made when missing) and writes who into it: 0, or
    // the error that kept it; EWOULDBLOCK while another holds it, whose name
    // then goes into holder. A file this account may only read locks all the same.
    int take(const QString& path, const QByteArray& who, QString& holder);
    void release();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// "user@host:pid" of this process.
QByteArray processOwner();

} // namespace platform
