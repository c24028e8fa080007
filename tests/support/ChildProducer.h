#pragma once
// A producer of a watched folder in a process of its own, caught in the middle
// of its write: a POSIX lock (fcntl, lockf) of the test's own process would be
// no other holder's lock. It ends its write at finish, or when it is dropped.
#include <QByteArray>
#include <QElapsedTimer>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "support/CallRecording.h"

namespace testsupport {

// Waits for child to end, for limitMs at most (then it is killed): its wait status, or
// nothing when it had to be killed.
inline std::optional<int> waitForChild(pid_t child, qint64 limitMs) {
    int status = 0;
    QElapsedTimer waited;
    waited.start();
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (waited.elapsed() > limitMs) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        ::usleep(1000);
    }
    return status;
}

class ChildProducer {
  public:
    enum class Lock { None, Flock, Lockf };
    // Opens path for writing (made when missing), takes lock, and writes bytes, or with
    // sizeFirst only sets the file to their size (zero bytes), as some producers begin.
    ChildProducer(const QByteArray& path, Lock lock, const QByteArray& bytes, bool sizeFirst = false) {
        int ready[2];
        int go[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        if (::pipe2(go, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        {
            const ProducerCalls producer; // the child's calls too are a producer's
            child_ = ::fork();
            if (child_ == 0) runChild(path, lock, bytes, sizeFirst, ready[1], go[0]);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        pollfd look{ready[0], POLLIN, 0};
        char said = 0;
        ready_ = child_ > 0 && ::poll(&look, 1, 10000) == 1 && ::read(ready[0], &said, 1) == 1 && said == 'y';
        ::close(ready[0]);
    }
    ~ChildProducer() { finish(); }
    ChildProducer(const ChildProducer&) = delete;
    ChildProducer& operator=(const ChildProducer&) = delete;

    // The first step is done and the lock is held.
    bool ready() const { return ready_; }
    // The producer writes the rest, lets its lock go and ends: true when it ended well (within 10 s).
    bool finish() {
        if (go_ >= 0) ::close(go_);
        go_ = -1;
        if (child_ <= 0) return false;
        const std::optional<int> status = waitForChild(std::exchange(child_, -1), 10000);
        return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    }

  private:
    [[noreturn]] static void runChild(const QByteArray& path, Lock lock, const QByteArray& bytes,
                                      bool sizeFirst, int ready, int go) {
        ::alarm(30); // a child its test left behind ends by itself
        // No lock of the test's program lives on in the child, and the test's end of the pipe closes it.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != ready && fd != go) ::close(fd);
        const size_t size = size_t(bytes.size());
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        bool ok = fd >= 0 && (lock != Lock::Flock || ::flock(fd, LOCK_EX) == 0) &&
                  (lock != Lock::Lockf || ::lockf(fd, F_LOCK, 0) == 0);
        ok = ok && (sizeFirst ? ::ftruncate(fd, off_t(size)) == 0
                              : ::write(fd, bytes.constData(), size) == ssize_t(size));
        char said = ok ? 'y' : 'n';
        if (::write(ready, &said, 1) != 1) ::_exit(2);
        while (::read(go, &said, 1) > 0) {
        } // until the test closes its end
        if (ok && sizeFirst) ok = ::pwrite(fd, bytes.constData(), size, 0) == ssize_t(size);
        ::_exit(ok ? 0 : 1);
    }

    pid_t child_ = -1;
    int go_ = -1;
    bool ready_ = false;
};

} // namespace testsupport
