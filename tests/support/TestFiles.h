#pragma once
// Files that a test writes for the code under test to read.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "language/SystemErrorText.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace testsupport {

// Writes bytes into folder/name and returns the path.
inline QString writeTestFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder + u'/' + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "the test file could not be written: " << path.toStdString();
    return path;
}

// A socket file under path, as another program serving on it would leave one.
inline bool makeSocketFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return bound;
}

// While one lives, no file of this process may grow past limit bytes: a write
// beyond fails part-way, as on a full disk (this works for root as well).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) ADD_FAILURE() << "getrlimit failed";
        struct rlimit small = previous_;
        small.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) ADD_FAILURE() << "setrlimit failed";
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, handler_);
    }
    // What a write past limit is said as: the reason names the limit in force.
    static QString reasonAt(rlim_t limit) {
        FileSizeLimit inForce(limit);
        return language::systemErrorText(EFBIG);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit previous_ {};
    void (*handler_)(int);
};

} // namespace testsupport
