#pragma once
// Runs a piece of a test as a user who is not root: root writes through file
// modes, so a file the user made read-only shows only to someone else. Under
// root the piece runs in a forked child that drops to "nobody" (uid and gid
// 65534); the files and folders named are given to that user first.
// Otherwise it runs here.
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/HangGuard.h"

namespace testsupport {

constexpr uid_t kNobody = 65534;

// What piece returned, or nothing when the child failed to drop root or to answer.
inline std::optional<QByteArray> runAsOtherUser(const QStringList& owned,
                                                const std::function<QByteArray()>& piece) {
    if (::geteuid() != 0) return piece();
    for (const QString& path : owned)
        if (::chown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0) return std::nullopt;
    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        const QByteArray answer = piece();
        qsizetype done = 0;
        while (done < answer.size()) {
            const ssize_t n = ::write(channel[1], answer.constData() + done, size_t(answer.size() - done));
            if (n <= 0) ::_exit(3);
            done += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    const HangGuard guard("the child running as another user");
    QByteArray answer;
    char block[4096];
    ssize_t n;
    while ((n = ::read(channel[0], block, sizeof block)) > 0)
        answer.append(block, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

// The same within this process, for a piece a forked child cannot run (a window,
// whose threads the child lacks): the process takes "nobody" as its effective
// user and groups for the piece and root's back afterwards. Otherwise it runs here.
inline std::optional<QByteArray> runAsOtherUserHere(const QStringList& owned,
                                                    const std::function<QByteArray()>& piece) {
    if (::geteuid() != 0) return piece();
    for (const QString& path : owned)
        if (::chown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0) return std::nullopt;
    std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
    if (::getgroups(int(groups.size()), groups.data()) != int(groups.size())) return std::nullopt;
    const gid_t group = ::getegid();
    const auto back = [&] {
        // The rest of the run must not go on as another user.
        if (::seteuid(0) != 0 || ::setegid(group) != 0 || ::setgroups(groups.size(), groups.data()) != 0)
            std::abort();
    };
    if (::setgroups(0, nullptr) != 0 || ::setegid(kNobody) != 0 || ::seteuid(kNobody) != 0) {
        back();
        return std::nullopt;
    }
    const QByteArray answer = piece();
    back();
    return answer;
}

} // namespace testsupport

namespace testsupport {

// While one lives, this thread acts as "nobody" (its effective ids only; the
// raw calls change this thread, not the process), so that a test can run a
// route of the whole window, whose state cannot cross a fork, as a user who is
// not root. Not root to begin with: nothing changes. ok() is false when the
// ids could not be taken.
class ThreadAsOtherUser {
  public:
    ThreadAsOtherUser() {
        if (::geteuid() != 0) return;
        dropped_ = ::syscall(SYS_setresgid, -1, kNobody, -1) == 0;
        ok_ = dropped_ && ::syscall(SYS_setresuid, -1, kNobody, -1) == 0;
    }
    ~ThreadAsOtherUser() {
        if (!dropped_) return;
        ::syscall(SYS_setresuid, -1, 0, -1);
        ::syscall(SYS_setresgid, -1, 0, -1);
    }
    ThreadAsOtherUser(const ThreadAsOtherUser&) = delete;
    ThreadAsOtherUser& operator=(const ThreadAsOtherUser&) = delete;
    bool ok() const { return ok_; }

  private:
    bool dropped_ = false;
    bool ok_ = true;
};

} // namespace testsupport
