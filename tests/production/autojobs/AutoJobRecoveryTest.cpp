// What a stopped program left is judged by what lies there: a reservation by
// the mark where the file system shows no modes, a second name only where it
// lies in the watched folder, a kept job by its own hidden name across a
// remount, a program by its own mark's lock and never by a producer's lock on
// a job. A filing cut off by a stop leaves the job in one place, and "Printed"
// on another file system gets the bytes that printed.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "AutoJobStepWords.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "support/ChildProducer.h"

namespace {

using autojobtest::jobBytes;

constexpr char kStamp[] = "05-03-2026 14-07 ";
constexpr char kHidden[] = ".autojob-taken.tmpAb12Cd";
constexpr char kStoppedMark[] = ".autojob-mark.tmpSt0ppd";
constexpr int kChildLimitMs = 20000;

// The folder a descriptor names, as the system names it.
QByteArray folderOf(int fd) {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    return n > 0 ? QByteArray(link, n) : QByteArray();
}

class AutoJobRecoveryTest : public autojobtest::AutoJobFixture {
  protected:
    void TearDown() override {
        unmount.reset();
        platform::folderCallHook = nullptr;
        platform::shownFileModeForTests = -1;
        AutoJobFixture::TearDown();
    }
    QString filed(const char* sub, const QString& name) const {
        return watched(QLatin1String(sub) + u'/' + kStamp + name);
    }
    void freshCase() {
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        printed.clear();
    }
    // A stopped program's running mark naming the job taken to kHidden from name.
    void stoppedMark(const char* state, const QString& name) {
        writeBytes(watched(QLatin1String(kStoppedMark)),
                   QByteArray(state) + '\t' + kHidden + '\t' + name.toUtf8() + '\n');
    }
    static QStringList hiddenLeft() {
        return QDir(ProgramOptions->DirAutoJob)
            .entryList({QStringLiteral(".autojob-taken*"), QStringLiteral(".autojob-aside*"),
                        QStringLiteral(".autojob-mark*")},
                       QDir::Files | QDir::Hidden);
    }
    // The first look of a program in a child process, killed (SIGKILL) at the first call
    // the folder layer makes for which stopAt says so; world fails calls as the file system
    // would (0: none). What the child printed is added to childRows(). True when it was killed there.
    using CallJudge = std::function<int(const char* call, int fd, const char* name)>;
    bool stoppedInChild(const std::function<bool(const char* call, int fd, const char* name)>& stopAt,
                        const CallJudge& world = nullptr) {
        const QString log = folder + QStringLiteral("/child-printed.log");
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(kChildLimitMs / 1000);
            duringOutput = [&] {
                const QByteArray row = printed.back().rows.join(u' ').toUtf8() + '\n';
                const int fd = ::open(log.toUtf8().constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
                if (fd < 0 || ::write(fd, row.constData(), size_t(row.size())) != row.size()) ::_exit(3);
                ::close(fd);
            };
            platform::folderCallHook = [&](const char* call, int fd, const char* name) {
                if (stopAt(call, fd, name)) ::kill(::getpid(), SIGKILL);
                return world ? world(call, fd, name) : 0;
            };
            watchSteps(1);
            ::_exit(0);
        }
        const std::optional<int> status = testsupport::waitForChild(child, kChildLimitMs);
        return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
    }
    // The rows every child printed, in order.
    QStringList childRows() const {
        const QByteArray bytes = readBytes(folder + QStringLiteral("/child-printed.log"));
        return bytes.isEmpty() ? QStringList() : QString::fromUtf8(bytes).trimmed().split(u'\n');
    }
    // The stopped marks that name the hidden file of a job (by a line that is not blank).
    static int marksNaming(const QByteArray& hidden) {
        int marks = 0;
        for (const platform::FolderEntry& e : platform::listFolder(ProgramOptions->DirAutoJob)) {
            if (platform::hiddenNameKind(e.name) != platform::kMarkKind) continue;
            const QByteArray lines = readBytes(ProgramOptions->DirAutoJob + u'/' + QFile::decodeName(e.name));
            bool names = false;
            for (const QByteArray& line : lines.split('\n'))
                if (const auto job = labels::parseAutoJobTakenLine(line))
                    names = names || job->hidden == hidden;
            marks += names;
        }
        return marks;
    }
    // "Printed" as a small memory file system of its own; false where none can be mounted.
    bool printedElsewhere() {
        printedMount = watched(QStringLiteral("Printed")).toUtf8();
        if (::mkdir(printedMount.constData(), 0755) != 0 ||
            ::mount("tmpfs", printedMount.constData(), "tmpfs", 0, "size=1m") != 0)
            return false;
        unmount.reset(printedMount.constData());
        char real[PATH_MAX];
        printedReal = ::realpath(printedMount.constData(), real) ? QByteArray(real) : QByteArray();
        return true;
    }
    QByteArray printedMount;
    QByteArray printedReal; // as the system names it
    std::unique_ptr<const char, void (*)(const char*)> unmount{
        nullptr, [](const char* at) { ::umount2(at, MNT_DETACH); }};
};

// Each thing a stop leaves beside a job, then a start: the job prints once and is
// filed, or stays kept, and nothing is filed as failed.
TEST_F(AutoJobRecoveryTest, WhatAStopLeftIsJudgedByWhatLiesThere) {
    const QString outside = folder + QStringLiteral("/outbox");
    ASSERT_TRUE(QDir().mkpath(outside));
    const QByteArray job = jobBytes(QStringLiteral("j"));
    const QString hidden = QString::fromLatin1(kHidden);
    // What a take stopped before its rename leaves: the name reserved, empty and of no modes.
    const auto reservation = [&] {
        stoppedMark("taken", QStringLiteral("j.vpj"));
        ::close(::open(watched(hidden).toUtf8().constData(), O_CREAT | O_EXCL | O_WRONLY, 0));
        writeBytes(watched(QStringLiteral("j.vpj")), job);
    };
    const struct Case {
        const char* what;
        int shownMode; // -1: the file system's own modes
        std::function<void()> leave;
        QStringList rows;
        QStringList inPrinted;
        QStringList hiddenLeft;
    } cases[] = {
        {"a reservation", -1, reservation, {"j"}, {kStamp + QStringLiteral("j.vpj")}, {}},
        {"a reservation where the file system shows no modes",
         0755,
         reservation,
         {"j"},
         {kStamp + QStringLiteral("j.vpj")},
         {}},
        {"a job taken with a second name outside the folder",
         -1,
         [&] {
             stoppedMark("taken", QStringLiteral("j.vpj"));
             writeBytes(outside + QStringLiteral("/j.vpj"), job);
             ASSERT_EQ(::link((outside + QStringLiteral("/j.vpj")).toUtf8().constData(),
                              watched(hidden).toUtf8().constData()),
                       0);
         },
         {"j"},
         {kStamp + QStringLiteral("j.vpj")},
         {}},
        {"a job given back with its hidden name left beside its name",
         -1,
         [&] {
             stoppedMark("taken", QStringLiteral("j.vpj"));
             writeBytes(watched(QStringLiteral("j.vpj")), job);
             ASSERT_EQ(::link(watched(QStringLiteral("j.vpj")).toUtf8().constData(),
                              watched(hidden).toUtf8().constData()),
                       0);
         },
         {"j"},
         {kStamp + QStringLiteral("j.vpj")},
         {}},
        {"a kept job after a remount numbered its file anew",
         -1,
         [&] {
             writeBytes(watched(hidden), job);
             labels::AutoJobFileMark mark = *labels::autoJobMarkOf(watched(hidden));
             ++mark.inode;
             writeBytes(labels::AutoJobFolder::unfiledListPath(ProgramOptions->DirAutoJob),
                        labels::autoJobMarkLine(hidden, mark));
         },
         {},
         {},
         {hidden}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        c.leave();
        platform::shownFileModeForTests = c.shownMode;
        restart();
        watchSteps(2);
        platform::shownFileModeForTests = -1;
        EXPECT_EQ(printedRows(), c.rows);
        EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), c.inPrinted);
        EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty())
            << namesIn(labels::AutoJobFolder::kError).join(u'|').toStdString();
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        EXPECT_EQ(hiddenLeft(), c.hiddenLeft);
    }
    EXPECT_EQ(readBytes(outside + QStringLiteral("/j.vpj")), job) << "the name outside is the user's";
}

// A stop right after the take while the producer, another process, holds the new file
// locked: the taker is known stopped by its own mark, so the file goes back under its
// name and waits for its producer; once whole, it prints under that name.
TEST_F(AutoJobRecoveryTest, AProducersLockIsNoProgram) {
    const QByteArray whole = jobBytes(QStringLiteral("p"));
    writeBytes(watched(QString::fromLatin1(kHidden)), whole.left(whole.size() / 2));
    stoppedMark("taken", QStringLiteral("p.vpj"));
    int locked[2], finish[2];
    ASSERT_EQ(::pipe(locked), 0);
    ASSERT_EQ(::pipe(finish), 0);
    const QByteArray path = watched(QString::fromLatin1(kHidden)).toUtf8();
    const pid_t producer = ::fork();
    if (producer == 0) {
        ::alarm(kChildLimitMs / 1000);
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND);
        char go = 0;
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(locked[1], "l", 1) != 1 ||
            ::read(finish[0], &go, 1) != 1)
            ::_exit(1);
        const QByteArray rest = whole.mid(whole.size() / 2);
        ::_exit(::write(fd, rest.constData(), size_t(rest.size())) == rest.size() ? 0 : 1);
    }
    pollfd ready{locked[0], POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, kChildLimitMs), 1) << "the producer did not lock its file";

    restart();
    watchSteps(1);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("p.vpj")))) << "back under its name";
    EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());

    ASSERT_EQ(::write(finish[1], "f", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(producer, &status, 0), producer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {locked[0], locked[1], finish[0], finish[1]})
        ::close(fd);
    restart();
    watchSteps(2);
    EXPECT_EQ(printedRows(), QStringList{"p"});
    EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("p.vpj"))), whole);
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
}

// The file system refuses every lock of the mark (exFAT through FUSE).
void refuseLocksOf(const char* mark) {
    platform::folderCallHook = [mark](const char* call, int fd, const char*) {
        return std::strcmp(call, "flock") == 0 &&
                       QFileInfo(QFile::decodeName(folderOf(fd))).fileName() == QLatin1String(mark)
                   ? ENOLCK
                   : 0;
    };
}

// A stopped program's mark whose lock the file system refuses may be a living
// program's: its job waits, said once, never filed; once the mark can be locked,
// the job runs and the mark goes.
TEST_F(AutoJobRecoveryTest, AMarkThatCannotBeLockedLetsItsJobsWait) {
    writeBytes(watched(QString::fromLatin1(kHidden)), jobBytes(QStringLiteral("m")));
    stoppedMark("taken", QStringLiteral("m.vpj"));
    refuseLocksOf(kStoppedMark);
    restart();
    watchSteps(2);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    EXPECT_EQ(hiddenLeft(), (QStringList{kStoppedMark, kHidden}));
    const QString said = GetLanguageText(labels::kTextAutoJobMarkUnjudged)
                             .arg(QLatin1String(kStoppedMark), language::systemErrorText(ENOLCK));
    EXPECT_EQ(AutoJobProcessor->StatusLines().count(said), 1)
        << AutoJobProcessor->StatusLines().join(u'\n').toStdString();

    platform::folderCallHook = nullptr;
    watchSteps(2);
    EXPECT_EQ(printedRows(), QStringList{"m"});
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), QStringList{kStamp + QStringLiteral("m.vpj")});
    EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
}

// Two stopped marks name one job: the one that can be locked says "taken", the other, whose lock the
// file system refuses every time (exFAT through FUSE), says its output began. The job never runs:
// it waits, said once, and goes into "Error" as interrupted once that mark can be locked.
TEST_F(AutoJobRecoveryTest, AMarkThatCannotBeLockedStillCountsItsStage) {
    constexpr char kOtherMark[] = ".autojob-mark.tmpunl0ck";
    writeBytes(watched(QString::fromLatin1(kHidden)), jobBytes(QStringLiteral("t")));
    stoppedMark("taken", QStringLiteral("t.vpj"));
    writeBytes(watched(QLatin1String(kOtherMark)), QByteArray("output\t") + kHidden + "\tt.vpj\n");
    refuseLocksOf(kOtherMark);
    restart();
    watchSteps(2);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
    EXPECT_TRUE(hiddenLeft().contains(QLatin1String(kHidden)));
    const QString said = GetLanguageText(labels::kTextAutoJobMarkUnjudged)
                             .arg(QLatin1String(kOtherMark), language::systemErrorText(ENOLCK));
    EXPECT_EQ(AutoJobProcessor->StatusLines().count(said), 1)
        << AutoJobProcessor->StatusLines().join(u'\n').toStdString();

    platform::folderCallHook = nullptr;
    watchSteps(2);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kError),
              (QStringList{kStamp + QStringLiteral("t.reason.txt"), kStamp + QStringLiteral("t.vpj")}));
    EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
}

// "Printed" on another file system, a producer appending job B through a descriptor kept
// from before: at the copy's making, right before it is named, or as the job's last name in
// the folder goes. "Printed" gets the bytes that printed; the file, holding B, goes into
// "Error" as changed; B is never lost. Where no room is left for B once the file has no
// name, that is said, and nothing is counted. A late line end is no change.
TEST_F(AutoJobRecoveryTest, APrintedCopyHoldsTheBytesPrinted) {
    if (!printedElsewhere()) GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    char real[PATH_MAX];
    const QByteArray root =
        ::realpath(ProgramOptions->DirAutoJob.toUtf8().constData(), real) ? QByteArray(real) : QByteArray();
    const QByteArray a = jobBytes(QStringLiteral("A"));
    const QByteArray b = jobBytes(QStringLiteral("B"));
    const struct {
        const char* at;
        bool inPrinted; // the call in "Printed", else on a hidden name of the watched folder
        bool noRoom;    // the watched folder full from then on
        bool lineEnd;   // a line end appended, not job B
    } cases[] = {{"create", true, false, false},
                 {"rename-noreplace", true, false, false},
                 {"unlink", false, false, false},
                 {"unlink", false, true, false},
                 {"create", true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.at) + (c.noRoom ? ", no room" : "") + (c.lineEnd ? ", a line end" : ""));
        const QByteArray more = c.lineEnd ? QByteArray("\r\n") : b;
        for (const QString& f : QDir(QString::fromUtf8(printedMount)).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QString::fromUtf8(printedMount) + u'/' + f);
        QDir(watched(QStringLiteral("Error"))).removeRecursively();
        printed.clear();
        writeBytes(watched(QStringLiteral("j.vpj")), a);
        const int kept = ::open(watched(QStringLiteral("j.vpj")).toUtf8().constData(), O_WRONLY | O_APPEND);
        ASSERT_GE(kept, 0);
        bool appended = false;
        platform::folderCallHook = [&](const char* call, int fd, const char* name) {
            const bool there =
                c.inPrinted ? folderOf(fd) == printedReal
                            : folderOf(fd) == root && name && !platform::hiddenNameKind(name).isEmpty();
            if (!appended && std::strcmp(call, c.at) == 0 && there) {
                appended = true;
                EXPECT_EQ(::write(kept, more.constData(), size_t(more.size())), more.size());
            }
            return appended && c.noRoom && std::strcmp(call, "create") == 0 && folderOf(fd) == root ? ENOSPC
                                                                                                    : 0;
        };
        restart();
        watchSteps(1);
        platform::folderCallHook = nullptr;
        ::close(kept);
        ASSERT_TRUE(appended);
        EXPECT_EQ(printedRows(), QStringList{"A"});
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("j.vpj"))), a);
        if (c.lineEnd) {
            EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        } else if (c.noRoom) {
            EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
            EXPECT_TRUE(AutoJobProcessor->StatusLines().contains(
                QStringLiteral("FEHLER! ") +
                GetLanguageText(language::kTextFileNotWritten)
                    .arg(watched(QStringLiteral("Error/")) + kStamp + QStringLiteral("j.vpj"),
                         labels::folderFileReason(platform::FolderFileError::system(ENOSPC)))))
                << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
        } else {
            EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kError, QStringLiteral("j.vpj"))), a + b);
            EXPECT_EQ(AutoJobProcessor->LastFailure(),
                      QStringLiteral("j.vpj: ") + GetLanguageText(labels::kTextAutoJobChanged));
        }
        EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
    }
}

// A stop at a step of a filing, then a start: the job lies in one place, with its reason
// where it has one. Cut after its copy was named in "Printed" on another file system, and
// after its reason was named in "Error" before the job followed.
TEST_F(AutoJobRecoveryTest, AStopWhileFilingLeavesTheJobInOnePlace) {
    const QByteArray root = [this] {
        char real[PATH_MAX];
        return ::realpath(ProgramOptions->DirAutoJob.toUtf8().constData(), real) ? QByteArray(real)
                                                                                 : QByteArray();
    }();
    const auto takenName = [](const char* name) {
        return name && platform::hiddenNameKind(QByteArray(name)) == platform::kTakenKind;
    };
    // Its copy named in "Printed" on another file system, its last name going by way of its aside
    // name: cut before the removal, and with a second job appended as the name went, cut before it
    // went back (with and without the no-replace rename: then the claim's empty file is left too).
    const CallJudge noReplace = [](const char* call, int, const char*) {
        return std::strcmp(call, "rename-noreplace") == 0 ? EINVAL : 0;
    };
    const auto on = [root](const char* call, int fd, const char* name, const char* which, const char* kind) {
        return std::strcmp(call, which) == 0 && name && platform::hiddenNameKind(name) == kind &&
               folderOf(fd) == root;
    };
    const QByteArray a = jobBytes(QStringLiteral("c"));
    const QByteArray b = jobBytes(QStringLiteral("B"));
    const char* aside = platform::kAsideKind;
    const char* taken = platform::kTakenKind;
    const struct {
        const char* appendAt; // the call on the aside name where the second job comes (none: nullptr)
        const char* stopAt;   // the call where the program is stopped, from then on
        const char* stopKind; // on a name of this kind
        bool nfs;
    } copyCases[] = {{nullptr, "unlink", aside, false},
                     {"fstatat", "rename-noreplace", aside, false},
                     {"create", "rename", taken, true},
                     {"fstatat", "rename", aside, true}};
    for (const auto& c : copyCases) {
        SCOPED_TRACE(std::string(c.appendAt ? c.appendAt : "-") + " / " + c.stopAt + ' ' + c.stopKind +
                     (c.nfs ? ", NFS" : ""));
        freshCase();
        if (!printedElsewhere()) break;
        writeBytes(watched(QStringLiteral("c.vpj")), a);
        const int kept = ::open(watched(QStringLiteral("c.vpj")).toUtf8().constData(), O_WRONLY | O_APPEND);
        ASSERT_GE(kept, 0);
        bool appended = false;
        ASSERT_TRUE(stoppedInChild(
            [&](const char* call, int fd, const char* name) {
                if (c.appendAt && !appended && on(call, fd, name, c.appendAt, aside))
                    appended = ::write(kept, b.constData(), size_t(b.size())) == b.size();
                return (appended || !c.appendAt) && on(call, fd, name, c.stopAt, c.stopKind);
            },
            c.nfs ? noReplace : CallJudge()));
        ::close(kept);
        ASSERT_EQ(namesIn(labels::AutoJobFolder::kPrinted), QStringList{kStamp + QStringLiteral("c.vpj")});
        restart();
        watchSteps(2);
        EXPECT_TRUE(printed.empty()) << "printed by the child alone";
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("c.vpj"))), a);
        if (c.appendAt) {
            EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kError, QStringLiteral("c.vpj"))), a + b);
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1);
            EXPECT_EQ(AutoJobProcessor->LastFailure(),
                      QStringLiteral("c.vpj: ") + GetLanguageText(labels::kTextAutoJobChanged));
        } else {
            EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty())
                << namesIn(labels::AutoJobFolder::kError).join(u'|').toStdString();
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        }
        EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
        unmount.reset();
    }

    // Its reason named in "Error", the job not yet moved there.
    freshCase();
    writeBytes(watched(QStringLiteral("r.vpj")),
               jobBytes(QStringLiteral("r")).replace("plate.bxf", "none.bxf"));
    ASSERT_TRUE(stoppedInChild([&](const char* call, int fd, const char* name) {
        return std::strcmp(call, "rename-noreplace") == 0 && takenName(name) && folderOf(fd) == root;
    }));
    ASSERT_EQ(namesIn(labels::AutoJobFolder::kError), QStringList{kStamp + QStringLiteral("r.reason.txt")});
    restart();
    watchSteps(2);
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kError),
              (QStringList{kStamp + QStringLiteral("r.reason.txt"), kStamp + QStringLiteral("r.vpj")}));
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1)
        << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
    EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
}

// Without the no-replace rename: a job whose producer held it goes back by a claim, and a stop
// cuts the claim between its steps; the next start takes the job over, prints it and is stopped
// between the steps of its filing's claim; a third start. The job is named by one mark at a time,
// prints once and goes into "Error" as interrupted.
TEST_F(AutoJobRecoveryTest, AJobTakenOverIsNamedByOneMarkAndPrintsOnce) {
    const autojobtest::HangGuard guard("a job taken over by a second start", std::chrono::seconds(90));
    const CallJudge noReplace = [](const char* call, int, const char*) {
        return std::strcmp(call, "rename-noreplace") == 0 ? EINVAL : 0;
    };
    // The plain rename of a claim onto its empty file, of the job's hidden name.
    const auto claimsRename = [](const char* call, int, const char* name) {
        return std::strcmp(call, "rename") == 0 && name &&
               platform::hiddenNameKind(name) == platform::kTakenKind;
    };
    const QByteArray job = jobBytes(QStringLiteral("p"));
    writeBytes(watched(QStringLiteral("p.vpj")), job);
    // Its producer locks it as the take reserves its hidden name (the lock ends with the stop).
    int producer = -1;
    const auto lockedAtTheTake = [&](const char* call, int fd, const char* name) {
        if (producer < 0 && std::strcmp(call, "create") == 0 && name &&
            platform::hiddenNameKind(name) == platform::kTakenKind) {
            producer = ::open(watched(QStringLiteral("p.vpj")).toUtf8().constData(), O_RDONLY | O_CLOEXEC);
            ::flock(producer, LOCK_EX);
        }
        return claimsRename(call, fd, name);
    };
    ASSERT_TRUE(stoppedInChild(lockedAtTheTake, noReplace)) << "stopped as the job went back";
    ASSERT_TRUE(QFileInfo::exists(watched(QStringLiteral("p.vpj")))) << "the claim's empty file";
    ASSERT_EQ(takenNames().size(), 1);
    const QByteArray hidden = takenNames().front().toUtf8();
    ASSERT_EQ(marksNaming(hidden), 1);
    ASSERT_TRUE(stoppedInChild(claimsRename, noReplace)) << "stopped as its filing claimed its name";
    EXPECT_EQ(childRows(), QStringList{"p"});
    EXPECT_EQ(marksNaming(hidden), 1) << "the mark that took it over names it alone";

    platform::folderCallHook = noReplace;
    restart();
    watchSteps(2);
    EXPECT_TRUE(printed.empty()) << "printed again";
    EXPECT_EQ(childRows(), QStringList{"p"});
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kPrinted).isEmpty())
        << namesIn(labels::AutoJobFolder::kPrinted).join(u'|').toStdString();
    EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kError, QStringLiteral("p.vpj"))), job);
    EXPECT_EQ(AutoJobProcessor->LastFailure(),
              QStringLiteral("p.vpj: ") + GetLanguageText(labels::kTextAutoJobInterrupted));
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1);
    EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
    EXPECT_TRUE(jobsLeft().isEmpty()) << jobsLeft().join(u' ').toStdString();
}

// A stopped mark names a job taken, or one that printed and waits to be filed; at the next start
// one call of the recovery fails once with EIO or EMFILE: the listing, the open, stat, lock or read
// of the stopped mark, or the open, stat or lock of the job (each call before the look's first
// file made). A failed look is no answer: the job prints once, or is filed, under its own name.
TEST_F(AutoJobRecoveryTest, ALookThatFailsDuringRecoveryIsNoAnswer) {
    const autojobtest::HangGuard guard("recovery under failing looks", std::chrono::seconds(90));
    const QByteArray job = jobBytes(QStringLiteral("r"));
    // A call on the folder's listing, the stopped mark or the job's file, before anything is made.
    bool made = false;
    const auto recoveryCall = [&](const char* call, int fd, const char* name) {
        made = made || std::strcmp(call, "create") == 0;
        const QByteArray at = name ? QByteArray(name) : folderOf(fd);
        const QByteArray file = at.mid(at.lastIndexOf('/') + 1);
        return !made && (std::strcmp(call, "list") == 0 || file == kStoppedMark || file == kHidden);
    };
    for (const char* stage : {"taken", "printed"}) {
        const auto leave = [&] {
            freshCase();
            writeBytes(watched(QString::fromLatin1(kHidden)), job);
            stoppedMark(stage, QStringLiteral("r.vpj"));
        };
        leave();
        int calls = 0;
        made = false;
        platform::folderCallHook = [&](const char* call, int fd, const char* name) {
            calls += recoveryCall(call, fd, name);
            return 0;
        };
        restart();
        watchSteps(1);
        ASSERT_GT(calls, 4) << stage;
        for (int at = 1; at <= calls; ++at)
            for (const int error : {EIO, EMFILE}) {
                SCOPED_TRACE(std::string(stage) + ", call " + std::to_string(at) + ", " +
                             std::strerror(error));
                leave();
                int seen = 0;
                made = false;
                platform::folderCallHook = [&](const char* call, int fd, const char* name) {
                    return recoveryCall(call, fd, name) && ++seen == at ? error : 0;
                };
                restart();
                watchSteps(1);
                platform::folderCallHook = nullptr;
                watchSteps(2);
                EXPECT_EQ(printedRows(), std::strcmp(stage, "taken") == 0 ? QStringList{"r"} : QStringList());
                EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted),
                          QStringList{kStamp + QStringLiteral("r.vpj")});
                EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("r.vpj"))), job);
                EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty())
                    << namesIn(labels::AutoJobFolder::kError).join(u'|').toStdString();
                EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
                EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
            }
    }
}

// "Printed" on another file system; a producer appends job B to the taken file as its last name in
// the folder goes, and a stop comes at each call after. The next start files what the file held
// into "Error" as changed wherever those bytes lay on the disk at the stop; "Printed" holds A, and
// no empty file of the program's own is filed as a job.
TEST_F(AutoJobRecoveryTest, BytesKeptAfterAFilingAreNamedBeforeTheyAreWritten) {
    const autojobtest::HangGuard guard("stops after bytes kept", std::chrono::seconds(90));
    if (!printedElsewhere()) GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    char real[PATH_MAX];
    const QByteArray root =
        ::realpath(ProgramOptions->DirAutoJob.toUtf8().constData(), real) ? QByteArray(real) : QByteArray();
    const QByteArray a = jobBytes(QStringLiteral("A"));
    const QByteArray ab = a + jobBytes(QStringLiteral("B"));
    const QString onDiskFlag = folder + QStringLiteral("/kept-on-disk");
    // Where a file holding A and B lies, hidden ones included: "folder", "Error" or nowhere (the test's own
    // look).
    const auto keptOnDisk = [&]() -> QByteArray {
        const testsupport::ProducerCalls producer;
        for (const char* sub : {"", "Error"}) {
            const QDir there(watched(QLatin1String(sub)));
            for (const QString& f : there.entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (readBytes(there.filePath(f)) == ab) return *sub ? "Error" : "folder";
        }
        return QByteArray();
    };
    for (int k = 1;; ++k) {
        ASSERT_LT(k, 60) << "the look never ended";
        SCOPED_TRACE("stopped at call " + std::to_string(k) + " after the append");
        for (const QString& f : QDir(ProgramOptions->DirAutoJob).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(watched(f));
        for (const QString& f : QDir(QString::fromUtf8(printedMount)).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QString::fromUtf8(printedMount) + u'/' + f);
        QDir(watched(QStringLiteral("Error"))).removeRecursively();
        QFile::remove(onDiskFlag);
        QFile::remove(folder + QStringLiteral("/child-printed.log"));
        printed.clear();
        writeBytes(watched(QStringLiteral("j.vpj")), a);
        const int kept = ::open(watched(QStringLiteral("j.vpj")).toUtf8().constData(), O_WRONLY | O_APPEND);
        ASSERT_GE(kept, 0);
        int after = -1; // calls since the append
        const bool stopped = stoppedInChild([&](const char* call, int fd, const char* name) {
            if (after < 0 && std::strcmp(call, "unlink") == 0 && folderOf(fd) == root && name &&
                !platform::hiddenNameKind(name).isEmpty()) {
                after = 0;
                return ::write(kept, ab.constData() + a.size(), size_t(ab.size() - a.size())) < 0;
            }
            if (after < 0 || ++after < k) return false;
            if (const QByteArray where = keptOnDisk(); !where.isEmpty()) writeBytes(onDiskFlag, where);
            return true;
        });
        ::close(kept);
        if (!stopped) break; // the look ended before that call
        const QByteArray where = readBytes(onDiskFlag);
        const bool onDisk = !where.isEmpty();
        restart();
        watchSteps(2);
        EXPECT_TRUE(printed.empty()) << "printed again";
        EXPECT_EQ(childRows(), QStringList{"A"});
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("j.vpj"))), a);
        const QByteArray inError = readBytes(filed(labels::AutoJobFolder::kError, QStringLiteral("j.vpj")));
        EXPECT_EQ(inError, onDisk ? ab : QByteArray());
        // Filed by the stopped program itself, it is counted there.
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), where == "folder" ? 1 : 0);
        if (where == "folder")
            EXPECT_EQ(AutoJobProcessor->LastFailure(),
                      QStringLiteral("j.vpj: ") + GetLanguageText(labels::kTextAutoJobChanged));
        EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
    }
}


// A give-back that a stop cut off between its claim's two steps leaves the job under its hidden name
// and the claim's empty file under its name. A whole job another writer puts there as the start
// removes that empty file (renamed in, written into it, removed and made anew) is no part of the
// claim: it stays, and prints once as a job of its own beside the job given back.
TEST_F(AutoJobRecoveryTest, AJobPutUnderAStoppedClaimsNameStaysAJob) {
    const QByteArray w = jobBytes(QStringLiteral("W"));
    const struct {
        const char* what;
        std::function<void(const QByteArray& path)> put;
    } writers[] = {
        {"renamed in", [&](const QByteArray& path) {
             writeBytes(watched(QStringLiteral("w.part")), w);
             ASSERT_EQ(::rename(watched(QStringLiteral("w.part")).toUtf8().constData(), path.constData()), 0);
         }},
        {"written into the empty file", [&](const QByteArray& path) {
             ASSERT_EQ(::chmod(path.constData(), 0644), 0);
             const int fd = ::open(path.constData(), O_WRONLY);
             ASSERT_EQ(::write(fd, w.constData(), size_t(w.size())), w.size());
             ::close(fd);
         }},
        {"removed and made anew", [&](const QByteArray& path) {
             ASSERT_EQ(::unlink(path.constData()), 0);
             writeBytes(QString::fromUtf8(path), w);
         }},
    };
    for (const int noReplace : {0, EINVAL})
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(writer.what) + (noReplace ? ", without the no-replace rename" : ""));
            freshCase();
            const QString hidden = QString::fromLatin1(kHidden);
            writeBytes(watched(hidden), jobBytes(QStringLiteral("v1")));
            struct stat taken {};
            ASSERT_EQ(::lstat(watched(hidden).toUtf8().constData(), &taken), 0);
            stoppedMark("taken", QStringLiteral("r.vpj"));
            QFile mark(watched(QLatin1String(kStoppedMark)));
            ASSERT_TRUE(mark.open(QIODevice::Append));
            mark.write(labels::autoJobClaimLine({{}, kHidden, {}, "r.vpj", taken.st_size, taken.st_ino}));
            mark.close();
            const QByteArray name = watched(QStringLiteral("r.vpj")).toUtf8();
            ::close(::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY, 0));
            bool put = false;
            platform::folderCallHook = [&](const char* call, int, const char* at) {
                const bool rename = std::strcmp(call, "rename-noreplace") == 0;
                if (!put && rename && at && QByteArray(at) == "r.vpj") {
                    put = true;
                    writer.put(name);
                }
                return rename ? noReplace : 0;
            };
            restart();
            watchSteps(3);
            platform::folderCallHook = nullptr;
            EXPECT_TRUE(put) << "the empty file was never removed";
            QStringList rows = printedRows();
            rows.sort();
            EXPECT_EQ(rows, (QStringList{"W", "v1"}));
            EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty())
                << namesIn(labels::AutoJobFolder::kError).join(u'|').toStdString();
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
            EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
        }
}

// A stop while an interrupted job was filed into "Error" (its reason named there, the job not yet)
// left two marks naming the job, only one of them with the filing's line. Whichever mark is judged
// first, the reason without its job goes: "Error" ends with the job and its one reason.
TEST_F(AutoJobRecoveryTest, AReasonNamedWithoutItsJobGoesWhateverTheOrderOfTheMarks) {
    const QByteArray marks[] = {".autojob-mark.tmpAAAAAA", ".autojob-mark.tmpzzzzzz"};
    for (int placingIn = 0; placingIn < 2; ++placingIn) {
        SCOPED_TRACE(marks[placingIn].constData());
        freshCase();
        writeBytes(watched(QString::fromLatin1(kHidden)), jobBytes(QStringLiteral("t")));
        ASSERT_TRUE(QDir().mkpath(watched(QString::fromLatin1(labels::AutoJobFolder::kError))));
        const QString orphan = filed(labels::AutoJobFolder::kError, QStringLiteral("t.reason.txt"));
        writeBytes(orphan, "t.vpj: " + GetLanguageText(labels::kTextAutoJobInterrupted).toUtf8());
        struct stat reason {};
        ASSERT_EQ(::lstat(orphan.toUtf8().constData(), &reason), 0);
        const QByteArray line = QByteArray("output\t") + kHidden + "\tt.vpj\n";
        for (int m = 0; m < 2; ++m)
            writeBytes(watched(QString::fromLatin1(marks[m])),
                       line + (m == placingIn ? QByteArray("placing\t") + kHidden + "\tError\t0 " +
                                                    QByteArray::number(quint64(reason.st_ino)) + '\n'
                                              : QByteArray()));
        restart();
        watchSteps(2);
        QStringList inError = namesIn(labels::AutoJobFolder::kError);
        inError.sort();
        EXPECT_EQ(inError, (QStringList{kStamp + QStringLiteral("t.reason.txt"), kStamp + QStringLiteral("t.vpj")}));
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1);
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
    }
}

// A filing of a job that printed (its filing pending) or failed (its move into "Error" pending), done
// again as a copy and stopped once the copy or the reason was named: its last name lies where the
// filing's line says (aside, or still hidden). The next start files it once. A printed job's copy
// named is its filing, and what the file held beyond it goes into "Error" as changed; a failed job
// goes into "Error" again, with its one reason, and what was named of it before goes.
TEST_F(AutoJobRecoveryTest, AFilingStoppedAfterItNamedACopyFilesTheJobOnce) {
    const QByteArray t = jobBytes(QStringLiteral("T"));
    const QByteArray more = t + jobBytes(QStringLiteral("B"));
    const QString reason = QStringLiteral("the layout cannot be loaded");
    constexpr char kAside[] = ".autojob-aside.tmpq1w2e3";
    using Stage = labels::AutoJobTaken::Stage;
    const QStringList jobAndReason{kStamp + QStringLiteral("t.reason.txt"), kStamp + QStringLiteral("t.vpj")};
    const struct {
        const char* what;
        Stage stage;
        const char* lies; // where the job's file lies
        QByteArray holds;
        bool copyNamed;
        QStringList inPrinted;
        QByteArray inError; // the job filed there (empty: none)
        int failed;
    } cases[] = {
        {"printed, aside", Stage::Printed, kAside, t, true, {kStamp + QStringLiteral("t.vpj")}, {}, 0},
        {"printed, still hidden", Stage::Printed, kHidden, t, true, {kStamp + QStringLiteral("t.vpj")}, {}, 0},
        {"printed, aside, written to since", Stage::Printed, kAside, more, true,
         {kStamp + QStringLiteral("t.vpj")}, more, 1},
        {"failed, aside", Stage::Failed, kAside, t, true, {}, t, 1},
        {"failed, still hidden", Stage::Failed, kHidden, t, true, {}, t, 1},
        {"failed, its reason named alone", Stage::Failed, kHidden, t, false, {}, t, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        const char* sub = c.stage == Stage::Printed ? labels::AutoJobFolder::kPrinted : labels::AutoJobFolder::kError;
        const QString copy = filed(sub, QStringLiteral("t.vpj"));
        const QString reasonFile = filed(labels::AutoJobFolder::kError, QStringLiteral("t.reason.txt"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
        const auto inode = [](const QString& path) {
            struct stat st {};
            return ::lstat(path.toUtf8().constData(), &st) == 0 ? QByteArray::number(quint64(st.st_ino)) : "0";
        };
        if (c.copyNamed) writeBytes(copy, t);
        if (c.stage == Stage::Failed) writeBytes(reasonFile, "t.vpj: " + reason.toUtf8() + '\n');
        writeBytes(watched(QLatin1String(c.lies)), c.holds);
        const labels::AutoJobFileMark job = *labels::autoJobMarkOf(watched(QLatin1String(c.lies)));
        writeBytes(watched(QLatin1String(kStoppedMark)),
                   QByteArray("placing\t") + kHidden + '\t' + sub + '\t' + (c.copyNamed ? inode(copy) : "0") +
                       ' ' + (c.stage == Stage::Failed ? inode(reasonFile) : "0") + '\t' +
                       QByteArray::number(job.modifiedMs) + ' ' + QByteArray::number(job.size) + ' ' +
                       QByteArray::number(job.inode) + '\t' + kAside + '\n' +
                       labels::autoJobTakenLine({kHidden, QStringLiteral("t.vpj"), c.stage,
                                                 c.stage == Stage::Failed ? reason : QString()}));
        restart();
        watchSteps(3);
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), c.inPrinted);
        if (!c.inPrinted.isEmpty()) EXPECT_EQ(readBytes(copy), t);
        QStringList inError = namesIn(labels::AutoJobFolder::kError);
        inError.sort();
        EXPECT_EQ(inError, c.inError.isEmpty() ? QStringList() : jobAndReason);
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kError, QStringLiteral("t.vpj"))), c.inError);
        const QByteArray said = readBytes(reasonFile);
        if (c.stage == Stage::Failed) EXPECT_TRUE(said.contains(reason.toUtf8())) << said.constData();
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), c.failed);
        EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
    }
}

// A job written to after its read is filed into "Error" as changed; a stop in that filing leaves it
// named so in the running mark, and the next start files it as changed, not as interrupted.
TEST_F(AutoJobRecoveryTest, AFilingResumedAfterAStopKeepsItsReason) {
    writeBytes(watched(QStringLiteral("t.vpj")), jobBytes(QStringLiteral("t")));
    const QString log = folder + QStringLiteral("/child-printed.log");
    bool appended = false;
    ASSERT_TRUE(stoppedInChild([&](const char* call, int fd, const char* name) {
        // Once it printed, its producer appends a second job through a name it still has.
        if (!appended && QFile::exists(log)) {
            appended = true;
            const QString hidden = QDir(ProgramOptions->DirAutoJob)
                                       .entryList({QStringLiteral(".autojob-taken*")}, QDir::Files | QDir::Hidden)
                                       .value(0);
            QFile job(watched(hidden));
            if (job.open(QIODevice::Append)) job.write(jobBytes(QStringLiteral("B")));
        }
        const bool inError = folderOf(fd).endsWith("/Error") || (name && QByteArray(name) == "Error");
        return appended && inError && std::strcmp(call, "create") != 0 && std::strcmp(call, "openat") != 0 &&
               std::strcmp(call, "mkdir") != 0;
    }));
    EXPECT_EQ(childRows(), QStringList{"t"});
    restart();
    watchSteps(2);
    EXPECT_TRUE(printed.empty()) << "printed again after the stop";
    const QStringList inError = namesIn(labels::AutoJobFolder::kError).filter(QStringLiteral(".reason.txt"));
    ASSERT_EQ(inError.size(), 1) << namesIn(labels::AutoJobFolder::kError).join(u'|').toStdString();
    const QString reason = QString::fromUtf8(readBytes(watched(QStringLiteral("Error/") + inError.front())));
    EXPECT_TRUE(reason.contains(GetLanguageText(labels::kTextAutoJobChanged))) << reason.toStdString();
    EXPECT_FALSE(reason.contains(GetLanguageText(labels::kTextAutoJobInterrupted))) << reason.toStdString();
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1);
}

// A start that cannot write (the volume read-only or full) finds a stopped program's jobs waiting to
// be filed under their hidden names: each waits, said in a lasting line, and is filed once it can be.
TEST_F(AutoJobRecoveryTest, AStartThatCannotWriteSaysEachJobThatWaits) {
    const QByteArray hidden[] = {".autojob-taken.tmpAAAAA1", ".autojob-taken.tmpAAAAA2", ".autojob-taken.tmpAAAAA3"};
    QByteArray lines;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("f%1.vpj").arg(i);
        writeBytes(watched(QString::fromLatin1(hidden[i])), jobBytes(name.left(2)));
        lines += (i < 2 ? QByteArray("failed\t") : QByteArray("printed\t")) + hidden[i] + '\t' + name.toUtf8() +
                 (i < 2 ? QByteArray("\tno layout\n") : QByteArray("\n"));
    }
    writeBytes(watched(QLatin1String(kStoppedMark)), lines);
    bool readOnly = true;
    platform::folderCallHook = [&](const char* call, int, const char*) {
        for (const char* writes : {"create", "write", "rename", "rename-noreplace", "unlink", "mkdir", "pwrite"})
            if (readOnly && std::strcmp(call, writes) == 0) return EROFS;
        return 0;
    };
    restart();
    watchSteps(2);
    const QRegularExpression unmarked = autojobtest::textPattern(labels::kTextAutoJobPendingUnmarked);
    const QStringList said = AutoJobProcessor->StatusLines().filter(unmarked);
    EXPECT_EQ(said.size(), 3) << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
    readOnly = false;
    watchSteps(2);
    platform::folderCallHook = nullptr;
    EXPECT_TRUE(AutoJobProcessor->StatusLines().filter(unmarked).isEmpty())
        << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kError).filter(QStringLiteral(".vpj")).size(), 2);
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted).size(), 1);
    EXPECT_TRUE(printed.empty());
}

} // namespace

// A job taken that goes into "Error" (a stopped program's job whose output began, or a run that
// fails) while "Error" cannot be opened or made, the claim there is refused, or a look there is:
// it stays under its hidden name, one lasting line says so, nothing is counted, and each look, a
// restart too, tries again; once the fault passes it lies in "Error" under its own name with the
// reason it failed for, counted once.
TEST_F(AutoJobRecoveryTest, AFailedMoveIntoErrorIsTriedAtEveryLook) {
    const autojobtest::HangGuard guard("a move into \"Error\" tried again", std::chrono::seconds(60));
    struct Fault {
        const char* what;
        std::function<bool(const char* call, const QByteArray& at, const QByteArray& name)> hits;
    };
    const auto inError = [](const QByteArray& at) { return at.endsWith("/Error"); };
    const Fault faults[] = {
        {"the folder not opened or made",
         [](const char* call, const QByteArray&, const QByteArray& name) {
             return (std::strcmp(call, "openat") == 0 || std::strcmp(call, "mkdir") == 0) && name == "Error";
         }},
        {"the claim refused",
         [](const char* call, const QByteArray&, const QByteArray& name) {
             return (std::strcmp(call, "rename-noreplace") == 0 || std::strcmp(call, "rename") == 0) &&
                    name.startsWith(".autojob-taken");
         }},
        {"a look refused",
         [&](const char* call, const QByteArray& at, const QByteArray&) {
             return inError(at) && (std::strcmp(call, "fstatat") == 0 || std::strcmp(call, "lstat") == 0);
         }},
    };
    struct Source {
        const char* what;
        QString name;
        std::function<void()> leave;
        QString reason; // found in the reason filed
    };
    const QByteArray broken = QByteArray(jobBytes(QStringLiteral("b"))).replace("plate.bxf", "nothere.bxf");
    const Source sources[] = {
        {"a stopped program's job whose output began", QStringLiteral("r.vpj"),
         [&] {
             writeBytes(watched(QString::fromLatin1(kHidden)), jobBytes(QStringLiteral("r")));
             stoppedMark("output", QStringLiteral("r.vpj"));
         },
         GetLanguageText(labels::kTextAutoJobInterrupted)},
        {"a run that fails", QStringLiteral("b.vpj"),
         [&] { writeBytes(watched(QStringLiteral("b.vpj")), broken); }, QStringLiteral("nothere.bxf")},
    };
    const auto pendingLines = [] {
        int n = 0;
        for (const QString& line : AutoJobProcessor->StatusLines())
            n += autojobtest::textPattern(labels::kTextAutoJobErrorPending).match(line).hasMatch();
        return n;
    };
    for (const Source& source : sources)
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(source.what) + ", " + fault.what);
            freshCase();
            source.leave();
            bool faulty = true;
            platform::folderCallHook = [&](const char* call, int fd, const char* name) {
                const QByteArray at = name && name[0] == '/' ? QByteArray(name) : folderOf(fd);
                const QByteArray own =
                    name ? QByteArray(name).mid(QByteArray(name).lastIndexOf('/') + 1) : QByteArray();
                return faulty && fault.hits(call, name && name[0] == '/' ? at.left(at.lastIndexOf('/')) : at,
                                            own)
                           ? EIO
                           : 0;
            };
            for (int starts = 0; starts < 2; ++starts) {
                restart();
                watchSteps(2);
                EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).filter(QStringLiteral(".vpj")).isEmpty());
                EXPECT_EQ(hiddenLeft().filter(QStringLiteral(".autojob-taken")).size(), 1);
                EXPECT_EQ(pendingLines(), 1) << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
                EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
            }
            faulty = false;
            watchSteps(1);
            platform::folderCallHook = nullptr;
            const QString filedJob = filed(labels::AutoJobFolder::kError, source.name);
            QStringList inError = namesIn(labels::AutoJobFolder::kError);
            inError.sort();
            EXPECT_EQ(
                inError.join(u'|').toStdString(),
                (kStamp + source.name.chopped(4) + QStringLiteral(".reason.txt|") + kStamp + source.name)
                    .toStdString());
            const QString reason = QString::fromUtf8(
                readBytes(QString(filedJob).replace(QStringLiteral(".vpj"), QStringLiteral(".reason.txt"))));
            EXPECT_TRUE(reason.startsWith(source.name + QStringLiteral(": ")) &&
                        reason.contains(source.reason))
                << reason.toStdString();
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1);
            EXPECT_EQ(pendingLines(), 0);
            EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
            EXPECT_TRUE(printed.empty());
        }
}

// A job that printed and whose filing into "Printed" waits, left by a stop or a clean exit: each
// start says so once; once "Printed" takes it, it lies there and nothing says it waits any more.
TEST_F(AutoJobRecoveryTest, APendingFilingIsNoLongerSaidOnceFiledAfterARestart) {
    const autojobtest::HangGuard guard("a pending filing after a restart", std::chrono::seconds(60));
    const auto pendingLines = [] {
        int n = 0;
        for (const QString& line : AutoJobProcessor->StatusLines())
            n += autojobtest::textPattern(labels::kTextAutoJobFilingPending).match(line).hasMatch();
        return n;
    };
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "a stopped program's printed job" : "a job printed before a clean exit");
        freshCase();
        // "Printed" is a file: no job can go there; or it refuses new names.
        bool shut = true;
        platform::folderCallHook = [&](const char* call, int, const char* name) {
            return shut && std::strcmp(call, "rename-noreplace") == 0 && name &&
                           platform::hiddenNameKind(name) == platform::kTakenKind
                       ? EACCES
                       : 0;
        };
        if (stopped) {
            writeBytes(watched(QString::fromLatin1(kHidden)), jobBytes(QStringLiteral("p")));
            stoppedMark("printed", QStringLiteral("p.vpj"));
        } else {
            writeBytes(watched(QStringLiteral("p.vpj")), jobBytes(QStringLiteral("p")));
        }
        restart();
        watchSteps(2);
        EXPECT_EQ(pendingLines(), 1) << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
        // Started again, it is said again; the next look after "Printed" takes it files it.
        restart();
        labels::AutoJobWindowLogic logic(fakeTimer());
        logic.ToggleFolderWatch();
        logic.TimerStep();
        EXPECT_EQ(pendingLines(), 1) << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
        shut = false;
        logic.TimerStep();
        EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), QStringList{kStamp + QStringLiteral("p.vpj")});
        EXPECT_EQ(pendingLines(), 0) << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
        EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u' ').toStdString();
        EXPECT_EQ(printed.size(), stopped ? 0u : 1u);
    }
}
