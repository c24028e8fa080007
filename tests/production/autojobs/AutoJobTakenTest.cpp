// A job is the file that was taken: renamed to a hidden name of the program's
// own before it is read, judged, read, printed and filed from there. Whatever a
// producer writes under the name meanwhile is a new job; whatever the file taken
// holds beyond the bytes printed goes into "Error", never printed again; a
// second program that serves the folder once the lock is gone never runs a job
// taken by the first.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "language/LanguageText.h"

namespace {

using autojobtest::jobBytes;
using labels::AutoJobWindowLogic;

constexpr char kStamp[] = "05-03-2026 14-07 ";
const char* const kSharedVariable = "QV_AUTOJOB_TWO_FOLDER";
const char* const kSlowVariable = "QV_AUTOJOB_SLOW_MS";

class AutoJobTakenTest : public autojobtest::AutoJobFixture {
  protected:
    // A producer that always writes one name: a whole file renamed in over it.
    static void renameInOver(const QString& path, const QByteArray& bytes) {
        writeBytes(path + QStringLiteral(".part"), bytes);
        ASSERT_EQ(::rename((path + QStringLiteral(".part")).toUtf8(), path.toUtf8()), 0);
    }
    QString filed(const char* sub, const QString& name) const {
        return ProgramOptions->DirAutoJob + u'/' + QLatin1String(sub) + u'/' + kStamp + name;
    }
    // A case of a table: an empty folder, a program started afresh, nothing printed yet.
    void freshCase() {
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        restart();
        printed.clear();
    }
};

// A producer writes the job's name again while the job prints: the file that
// printed is the file filed, and the new content prints once as a job of its own.
TEST_F(AutoJobTakenTest, WhatComesUnderTheNameWhileAJobPrintsIsANewJob) {
    const struct {
        const char* what;
        const char* name;
        std::function<void(const QString& path)> write;
    } cases[] = {
        {"a new file renamed in over the name", "same.vpj",
         [](const QString& path) { renameInOver(path, jobBytes(QStringLiteral("second"))); }},
        {"the file truncated and rewritten by its name", "inplace.vpj",
         [](const QString& path) { writeBytes(path, jobBytes(QStringLiteral("second"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        const QString name = QString::fromLatin1(c.name);
        const QString path = watched(name);
        writeBytes(path, jobBytes(QStringLiteral("first")));
        duringOutput = [&] {
            if (printed.size() == 1) c.write(path);
        };
        watchSteps(3);
        duringOutput = nullptr;
        EXPECT_EQ(printedRows(), (QStringList{"first", "second"}));
        const QString stem = QFileInfo(name).completeBaseName();
        EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted),
                  (QStringList{kStamp + stem + QStringLiteral(" (2).vpj"), kStamp + name}));
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, name)), jobBytes(QStringLiteral("first")));
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, stem + QStringLiteral(" (2).vpj"))),
                  jobBytes(QStringLiteral("second")));
        EXPECT_TRUE(jobsLeft().isEmpty());
        EXPECT_TRUE(takenNames().isEmpty());
    }
}

// The file taken changes while it prints, through a descriptor its producer kept:
// it printed once from the bytes read, "Printed" gets those bytes, and what it
// holds now goes into "Error" under the job's name, never printed by itself. A
// final line end that arrives late is no more by the read rule, and no change.
TEST_F(AutoJobTakenTest, AJobThatChangesAfterItWasTakenIsNeverRunAgain) {
    const QByteArray a = jobBytes(QStringLiteral("A"));
    const struct {
        const char* what;
        QByteArray first;
        std::function<void(int fd)> change;
        QByteArray after;
    } cases[] = {
        {"a second job appended", a,
         [](int fd) {
             const QByteArray b = jobBytes(QStringLiteral("B"));
             ASSERT_EQ(::write(fd, b.constData(), size_t(b.size())), b.size());
         },
         a + jobBytes(QStringLiteral("B"))},
        {"the final line end arriving late",
         a.chopped(2),
         [](int fd) { ASSERT_EQ(::write(fd, "\r\n", 2), 2); },
         {}},
        {"rewritten in place", a,
         [](int fd) {
             const QByteArray b = jobBytes(QStringLiteral("B"));
             ASSERT_EQ(::ftruncate(fd, 0), 0);
             ASSERT_EQ(::pwrite(fd, b.constData(), size_t(b.size()), 0), b.size());
         },
         jobBytes(QStringLiteral("B"))},
    };
    const QString changed = GetLanguageText(labels::kTextAutoJobChanged);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        const QString path = watched(QStringLiteral("e1.vpj"));
        writeBytes(path, c.first);
        // The producer's descriptor, kept open from before the take, writing at the end.
        const int fd = ::open(path.toUtf8().constData(), O_RDWR | O_APPEND);
        ASSERT_GE(fd, 0);
        duringOutput = [&] { c.change(fd); };
        watchSteps(3);
        duringOutput = nullptr;
        ::close(fd);
        EXPECT_EQ(printedRows(), QStringList{"A"});
        EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), QStringList{kStamp + QStringLiteral("e1.vpj")});
        if (c.after.isEmpty()) {
            // The job as it lies, its late line end with it; nothing in "Error", nothing counted.
            EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("e1.vpj"))), a);
            EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
            EXPECT_TRUE(jobsLeft().isEmpty());
            EXPECT_TRUE(takenNames().isEmpty());
            continue;
        }
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("e1.vpj"))), c.first);
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kError, QStringLiteral("e1.vpj"))), c.after);
        EXPECT_TRUE(readBytes(filed(labels::AutoJobFolder::kError, QStringLiteral("e1.reason.txt")))
                        .startsWith(("e1.vpj: " + changed).toUtf8()));
        EXPECT_EQ(AutoJobProcessor->LastFailure(), QStringLiteral("e1.vpj: ") + changed);
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1);
        EXPECT_TRUE(jobsLeft().isEmpty());
        EXPECT_TRUE(takenNames().isEmpty());
    }
}

// A file that holds more after its job's end line: the job prints to that line and
// "Printed" gets those bytes; a further keyword line never runs by itself, so the
// file goes into "Error" with its reason. Blank lines or a DOS end mark are no more.
TEST_F(AutoJobTakenTest, AJobFollowedByMoreIsPrintedToItsEndLine) {
    const QByteArray a = jobBytes(QStringLiteral("A"));
    const QByteArray more = a + jobBytes(QStringLiteral("B"));
    const QByteArray blank = a + "\r\n  \r\n\x1a";
    const struct {
        const char* what;
        QByteArray file;
        QByteArray inPrinted;
        QByteArray inError;
    } cases[] = {
        {"a second job after the end line", more, a, more},
        {"blank lines and a DOS end mark after it", blank, blank, QByteArray()},
    };
    const QString reason = GetLanguageText(labels::kTextAutoJobMoreAfterEnd);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        writeBytes(watched(QStringLiteral("e1.vpj")), c.file);
        watchSteps(3);
        EXPECT_EQ(printedRows(), QStringList{"A"});
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("e1.vpj"))), c.inPrinted);
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kError, QStringLiteral("e1.vpj"))), c.inError);
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), c.inError.isEmpty() ? 0 : 1);
        if (!c.inError.isEmpty())
            EXPECT_TRUE(readBytes(filed(labels::AutoJobFolder::kError, QStringLiteral("e1.reason.txt")))
                            .startsWith(("e1.vpj: " + reason).toUtf8()));
        EXPECT_TRUE(jobsLeft().isEmpty());
        EXPECT_TRUE(takenNames().isEmpty());
    }
}

// A job whose output finds no room waits under its name; where even the rename back
// finds none, it stays taken and held, and goes back at the next look or at Stop,
// whichever comes first: it prints once, or the user finds it under its name.
TEST_F(AutoJobTakenTest, AJobThatCannotGoBackForWantOfRoomGoesBackLater) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Stop" : "the next look");
        freshCase();
        const QByteArray h = jobBytes(QStringLiteral("H"));
        writeBytes(watched(QStringLiteral("h.vpj")), h);
        // Room for the mark that takes the job and for the take, none after them (not even to write
        // the mark over in place, as on a file system that writes every block anew).
        int creates = 0;
        bool full = true;
        platform::folderCallHook = [&](const char* call, int, const char*) {
            if (std::strcmp(call, "create") == 0) ++creates;
            const bool room = std::strcmp(call, "create") == 0 ? creates < 3
                                                                : std::strcmp(call, "rename-noreplace") != 0 &&
                                                                      std::strcmp(call, "pwrite") != 0;
            return full && !room ? ENOSPC : 0;
        };
        AutoJobWindowLogic logic(fakeTimer());
        logic.ToggleFolderWatch();
        for (int look = 0; look < 3 && takenNames().isEmpty(); ++look)
            logic.TimerStep();
        EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("h.vpj"))));
        EXPECT_EQ(takenNames().size(), 1);
        EXPECT_TRUE(printed.empty());
        full = false;
        if (stop)
            logic.ToggleFolderWatch();
        else
            logic.TimerStep();
        platform::folderCallHook = nullptr;
        EXPECT_TRUE(takenNames().isEmpty());
        if (stop) {
            EXPECT_EQ(readBytes(watched(QStringLiteral("h.vpj"))), h);
            EXPECT_TRUE(printed.empty());
            // A clean stop leaves the folder's lock alone of its own files.
            EXPECT_EQ(QDir(ProgramOptions->DirAutoJob).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                      QStringList({".autojob-lock", "h.vpj"}));
        } else {
            EXPECT_EQ(printedRows(), QStringList{"H"});
            EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("h.vpj"))), h);
        }
    }
}

// Between the look that found a job ready and its take, the name gets a new
// file its producer still writes: the file taken is judged, goes back under its
// name and waits, and prints once it is whole.
TEST_F(AutoJobTakenTest, AJobIsJudgedOnTheFileTaken) {
    const QByteArray p2 = jobBytes(QStringLiteral("P2"));
    const QByteArray half = p2.left(p2.size() / 2);
    const struct {
        const char* what;
        bool locked;  // its producer holds flock on it
        bool inPlace; // rewritten through its name (O_TRUNC) instead of renamed in
    } cases[] = {
        {"a new file locked by its producer", true, false},
        {"a half-written new file", false, false},
        {"a rewrite in place before the take", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        const QString path = watched(QStringLiteral("p.vpj"));
        writeBytes(path, jobBytes(QStringLiteral("P1")));
        int producer = -1;
        // The take's first step makes the running mark: the look has judged the file by then.
        bool armed = true;
        platform::hiddenFileMadeHook = [&](const platform::FolderHandle&, const QByteArray&) {
            if (!std::exchange(armed, false)) return;
            if (c.inPlace) {
                producer = ::open(path.toUtf8().constData(), O_WRONLY | O_TRUNC);
            } else {
                const QString part = path + QStringLiteral(".part");
                producer = ::open(part.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ASSERT_EQ(::rename(part.toUtf8().constData(), path.toUtf8().constData()), 0);
            }
            ASSERT_GE(producer, 0);
            if (c.locked) ASSERT_EQ(::flock(producer, LOCK_EX), 0);
            ASSERT_EQ(::write(producer, half.constData(), size_t(half.size())), half.size());
        };
        watchSteps(2);
        platform::hiddenFileMadeHook = nullptr;
        ASSERT_FALSE(armed) << "the take began";
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(readBytes(path), half) << "back under its name";
        EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        EXPECT_TRUE(takenNames().isEmpty());
        ASSERT_EQ(::write(producer, p2.constData() + half.size(), size_t(p2.size() - half.size())),
                  p2.size() - half.size());
        ::close(producer);
        watchSteps(2);
        EXPECT_EQ(printedRows(), QStringList{"P2"});
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("p.vpj"))), p2);
        EXPECT_TRUE(jobsLeft().isEmpty());
        EXPECT_TRUE(takenNames().isEmpty());
    }
}

// The hidden file of a job that prints is replaced, renamed back, linked or
// removed: "Printed" gets the bytes that printed, a stranger is judged like any
// other file, no name of the file taken is taken again while it prints (by this
// program or a second one), and no reason says that a file lies where none does.
TEST_F(AutoJobTakenTest, TheHiddenFileTouchedWhileItPrints) {
    const QByteArray j1 = jobBytes(QStringLiteral("j1"));
    const struct {
        const char* what;
        std::function<void(const QString& hidden)> touch;
        QStringList rows;
        QStringList inPrinted;
    } cases[] = {
        {"replaced by a job of its own",
         [this](const QString& hidden) { renameInOver(watched(hidden), jobBytes(QStringLiteral("x2"))); },
         {"j1", "x2"},
         {kStamp + QStringLiteral("j1 (2).vpj"), kStamp + QStringLiteral("j1.vpj")}},
        {"renamed back",
         [this](const QString& hidden) { ASSERT_TRUE(QFile::rename(watched(hidden), watched("j1.vpj"))); },
         {"j1"},
         {kStamp + QStringLiteral("j1.vpj")}},
        {"linked under a second name",
         [this](const QString& hidden) {
             ASSERT_EQ(::link(watched(hidden).toUtf8().constData(), watched("k1.vpj").toUtf8().constData()),
                       0);
         },
         {"j1"},
         {kStamp + QStringLiteral("j1.vpj")}},
        {"removed",
         [this](const QString& hidden) { ASSERT_TRUE(QFile::remove(watched(hidden))); },
         {"j1"},
         {kStamp + QStringLiteral("j1.vpj")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        TAutoJobProcess second;
        second.hooks().runOutput = [this] { return record(); };
        second.hooks().now = [this] { return now; };
        bool secondActive = false;
        AutoJobWindowLogic other(std::make_unique<autojobtest::FakeTimer>(&secondActive), nullptr, &second);
        writeBytes(watched(QStringLiteral("j1.vpj")), j1);
        AutoJobWindowLogic first(fakeTimer());
        first.ToggleFolderWatch();
        other.ToggleFolderWatch();
        duringOutput = [&] {
            if (printed.size() != 1) return;
            const QStringList hidden = takenNames();
            ASSERT_EQ(hidden.size(), 1);
            c.touch(hidden.first());
            // A second program that serves the folder once its lock is gone looks now.
            ASSERT_EQ(::unlink(TAutoJobProcess::lockPath().toUtf8()), 0);
            other.TimerStep();
            EXPECT_EQ(printed.size(), 1u) << "nothing else printed while j1 prints";
        };
        first.TimerStep();
        duringOutput = nullptr;
        for (int step = 0; step < 3; ++step) {
            other.TimerStep();
            first.TimerStep();
        }
        EXPECT_EQ(printedRows(), c.rows);
        EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), c.inPrinted);
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("j1.vpj"))), j1);
        EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
        EXPECT_TRUE(jobsLeft().isEmpty());
        EXPECT_TRUE(takenNames().isEmpty());
        EXPECT_TRUE(QDir(ProgramOptions->DirAutoJob)
                        .entryList({QStringLiteral("*.reason.txt")}, QDir::Files)
                        .isEmpty());
        for (const QString& line : AutoJobProcessor->StatusLines() + second.StatusLines())
            EXPECT_FALSE(line.startsWith(QStringLiteral("FEHLER!"))) << line.toStdString();
        first.ToggleFolderWatch();
        other.ToggleFolderWatch();
        second.ReleaseFolder();
    }
}

// A program serving the shared folder until it is killed: each output notes that
// it started, takes kSlowVariable ms (a slow disk) and appends its label to
// "printed.log" in one write.
TEST_F(AutoJobTakenTest, DISABLED_ServeTheSharedFolder) {
    const QString shared = qEnvironmentVariable(kSharedVariable);
    if (shared.isEmpty()) GTEST_SKIP() << "run by AJobPrintsOnceWhenAnotherProgramTakesTheFolderDuringIt";
    ProgramOptions->DirAutoJob = shared + QStringLiteral("/auto");
    const int slowMs = qEnvironmentVariableIntValue(kSlowVariable);
    AutoJobProcessor->hooks().runOutput = [&] {
        writeBytes(shared + QStringLiteral("/started"), {});
        QThread::msleep(ulong(slowMs));
        const QByteArray line = TextList->cell(1, 1).toLatin1() + '\n';
        const int fd = ::open((shared + QStringLiteral("/printed.log")).toLocal8Bit().constData(),
                              O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size()) return false;
        ::close(fd);
        ++CurrentJob->PrintedCounter;
        return true;
    };
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    for (;;) {
        logic.TimerStep();
        QThread::msleep(20);
    }
}

// Two programs as two processes: the first one's job is in a slow step when
// the lock file is removed, and the second one, started then, takes the folder.
// The job prints once; every wait is bounded.
TEST_F(AutoJobTakenTest, AJobPrintsOnceWhenAnotherProgramTakesTheFolderDuringIt) {
    const QString shared = folder + QStringLiteral("/shared");
    const QString auto_ = shared + QStringLiteral("/auto");
    ASSERT_TRUE(QDir().mkpath(auto_));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/childtmp")));
    const auto start = [&](QProcess& child, int slowMs) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSharedVariable), shared);
        env.insert(QString::fromLatin1(kSlowVariable), QString::number(slowMs));
        env.insert(QStringLiteral("TMPDIR"), folder + QStringLiteral("/childtmp"));
        child.setProcessEnvironment(env);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"),
                            QStringLiteral("--gtest_filter=AutoJobTakenTest.DISABLED_ServeTheSharedFolder")});
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start();
        return child.waitForStarted();
    };
    const auto waitFor = [](const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QThread::msleep(10);
        return done();
    };
    writeBytes(auto_ + QStringLiteral("/j1.vpj"), jobBytes(QStringLiteral("j1")));
    QProcess first, second;
    ASSERT_TRUE(start(first, 2500));
    const bool started =
        waitFor([&] { return QFileInfo::exists(shared + QStringLiteral("/started")); }, 15000);
    if (started) {
        ASSERT_EQ(::unlink((auto_ + QStringLiteral("/.autojob-lock")).toUtf8().constData()), 0);
        ASSERT_TRUE(start(second, 0));
    }
    const bool done =
        started && waitFor([&] { return QFileInfo::exists(shared + QStringLiteral("/printed.log")); }, 15000);
    // The second program looks a few more times after the first one's job ended.
    QThread::msleep(500);
    const QByteArray secondPid = QByteArray::number(second.processId());
    first.kill();
    second.kill();
    first.waitForFinished();
    second.waitForFinished();
    ASSERT_TRUE(started) << "the first program's output never began";
    ASSERT_TRUE(done) << "the first program's output never ended";
    EXPECT_TRUE(readBytes(auto_ + QStringLiteral("/.autojob-lock")).trimmed().endsWith(':' + secondPid))
        << "the second program served the folder";
    EXPECT_EQ(readBytes(shared + QStringLiteral("/printed.log")), QByteArray("j1\n"));
    EXPECT_EQ(QDir(auto_ + QStringLiteral("/Printed")).entryList(QDir::Files),
              QStringList{kStamp + QStringLiteral("j1.vpj")});
}

// Two programs on one folder; while the first one's job is in a slow step, the
// lock is removed or replaced and the second one takes the folder at its next
// look. The job the first one took prints once, by the first one.
TEST_F(AutoJobTakenTest, AJobPrintsOnceWhenTheLockGoesDuringIt) {
    const autojobtest::HangGuard guard("a look of the second program");
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "the lock replaced by a file of its own" : "the lock removed");
        freshCase();
        TAutoJobProcess second;
        second.hooks().runOutput = [this] { return record(); };
        second.hooks().now = [this] { return now; };
        bool secondActive = false;
        AutoJobWindowLogic other(std::make_unique<autojobtest::FakeTimer>(&secondActive), nullptr, &second);
        AutoJobWindowLogic first(fakeTimer());
        writeBytes(watched(QStringLiteral("j1.vpj")), jobBytes(QStringLiteral("j1")));
        first.ToggleFolderWatch();
        other.ToggleFolderWatch();
        bool looked = false;
        // The slow step: the first program's job is taken and on its way to the output.
        duringOutput = [&] {
            if (looked) return;
            looked = true;
            ASSERT_EQ(::unlink(TAutoJobProcess::lockPath().toUtf8()), 0);
            if (replaced) writeBytes(TAutoJobProcess::lockPath(), {});
            other.TimerStep();
            EXPECT_TRUE(second.HoldsFolder()) << "the second program serves the folder now";
        };
        first.TimerStep();
        ASSERT_TRUE(looked);
        for (int step = 0; step < 3; ++step) {
            other.TimerStep();
            first.TimerStep();
        }
        EXPECT_EQ(printedRows(), QStringList{"j1"});
        EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), QStringList{kStamp + QStringLiteral("j1.vpj")});
        EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
        EXPECT_TRUE(takenNames().isEmpty());
        first.ToggleFolderWatch();
        other.ToggleFolderWatch();
        second.ReleaseFolder();
    }
}

// What a stop leaves is found by the name the job was taken to, never by the
// name it came with: a new job under that name runs.
TEST_F(AutoJobTakenTest, AStopLeavesMarksOfTheFileTakenOnly) {
    const QString interrupted = GetLanguageText(labels::kTextAutoJobInterrupted);
    // The running mark as the output saw it, and the job's hidden name then.
    QByteArray mark;
    QString hidden;
    duringOutput = [&] {
        mark = readBytes(TAutoJobProcess::journalPath());
        hidden = takenNames().value(0);
    };

    // Stopped after the job was filed, before its mark went: the producer's next
    // job under the same name prints.
    writeBytes(watched(QStringLiteral("SerialJob.vpj")), jobBytes(QStringLiteral("s1")));
    watchSteps(1);
    ASSERT_FALSE(mark.isEmpty());
    writeBytes(TAutoJobProcess::journalPath(), mark);
    writeBytes(watched(QStringLiteral("SerialJob.vpj")), jobBytes(QStringLiteral("s2")));
    restart();
    watchSteps(2);
    EXPECT_EQ(printedRows(), (QStringList{"s1", "s2"}));
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TAutoJobProcess::journalPath()));

    // Stopped during the output: filed as interrupted by the name it came with;
    // removed there and dropped anew, it prints.
    printed.clear();
    writeBytes(watched(QStringLiteral("cut.vpj")), jobBytes(QStringLiteral("c1")));
    watchSteps(1);
    ASSERT_FALSE(hidden.isEmpty());
    ASSERT_TRUE(
        QFile::rename(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("cut.vpj")), watched(hidden)));
    writeBytes(TAutoJobProcess::journalPath(), mark);
    restart();
    watchSteps(1);
    EXPECT_EQ(printedRows(), QStringList{"c1"});
    EXPECT_EQ(AutoJobProcessor->LastFailure(), QStringLiteral("cut.vpj: ") + interrupted);
    ASSERT_TRUE(QFile::remove(filed(labels::AutoJobFolder::kError, QStringLiteral("cut.vpj"))));
    writeBytes(watched(QStringLiteral("cut.vpj")), jobBytes(QStringLiteral("c1")));
    restart();
    watchSteps(1);
    EXPECT_EQ(printedRows(), (QStringList{"c1", "c1"}));
    EXPECT_TRUE(jobsLeft().isEmpty());
    EXPECT_TRUE(takenNames().isEmpty());
}

// A taken job left by a stop: run as it would have been when its output had
// not begun, else filed as interrupted, by the name it came with. A file under
// a taken name that no mark names is no job of the program's: a new job under
// a visible name of its own.
TEST_F(AutoJobTakenTest, ATakenJobLeftByAStopIsRecovered) {
    const struct {
        const char* mark;
        QStringList rows;
        const char* into;
        const char* filedAs;
    } cases[] = {
        {"taken\t.autojob-taken.tmpAb12Cd\tleft.vpj\n",
         {"left"},
         labels::AutoJobFolder::kPrinted,
         "left.vpj"},
        {"output\t.autojob-taken.tmpAb12Cd\tleft.vpj\n", {}, labels::AutoJobFolder::kError, "left.vpj"},
        {nullptr, {"left"}, labels::AutoJobFolder::kPrinted, "taken.tmpAb12Cd.vpj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark ? c.mark : "no mark");
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        printed.clear();
        writeBytes(watched(QStringLiteral(".autojob-taken.tmpAb12Cd")), jobBytes(QStringLiteral("left")));
        if (c.mark) writeBytes(TAutoJobProcess::journalPath(), c.mark);
        restart();
        watchSteps(1);
        EXPECT_EQ(printedRows(), c.rows);
        EXPECT_TRUE(namesIn(c.into).contains(kStamp + QLatin1String(c.filedAs)))
            << namesIn(c.into).join(u'|').toStdString();
        EXPECT_TRUE(takenNames().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(TAutoJobProcess::journalPath()));
    }
}

// A printed job that cannot be filed stays under its hidden name: never run
// again, and a new job under its old name (even of the same size and time on
// the same inode) is simply a new job.
TEST_F(AutoJobTakenTest, AKeptJobLeavesItsNameToTheNext) {
    writeBytes(ProgramOptions->DirAutoJob + QStringLiteral("/Printed"), {});
    writeBytes(watched(QStringLiteral("k.vpj")), jobBytes(QStringLiteral("k1")));
    watchSteps(1);
    ASSERT_EQ(printedRows(), QStringList{"k1"});
    ASSERT_EQ(takenNames().size(), 1);
    const QString kept = watched(takenNames().value(0));
    struct stat before {};
    ASSERT_EQ(::stat(kept.toUtf8().constData(), &before), 0);
    restart();
    watchSteps(2);
    EXPECT_EQ(printedRows(), QStringList{"k1"}) << "never run again";
    // Removed, and a job of the same size and time made under its name.
    ASSERT_TRUE(QFile::remove(kept));
    writeBytes(watched(QStringLiteral("k.vpj")), jobBytes(QStringLiteral("k2")));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, watched(QStringLiteral("k.vpj")).toUtf8().constData(), times, 0), 0);
    watchSteps(1);
    EXPECT_EQ(printedRows(), (QStringList{"k1", "k2"}));
    EXPECT_TRUE(jobsLeft().isEmpty());
}

// "Printed" replaced by a link to a folder outside at the moment the saved job's
// hidden file is made in it: the job is written into the folder the program
// opened, and nothing goes where the link leads.
TEST_F(AutoJobTakenTest, WhatIsFiledIsWrittenThroughTheFolderHeldOpen) {
    ProgramOptions->AutoJobCreateJobFile = true;
    ProgramOptions->AutoJobCreateProtocolFile = true;
    const QString outside = folder + QStringLiteral("/outside");
    const QString printedFolder = watched(QStringLiteral("Printed"));
    const QString movedAway = watched(QStringLiteral("Printed.moved"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(printedFolder));
    struct stat printedAt {};
    ASSERT_EQ(::stat(printedFolder.toUtf8().constData(), &printedAt), 0);
    bool swapped = false;
    platform::hiddenFileMadeHook = [&](const platform::FolderHandle& in, const QByteArray&) {
        struct stat st {};
        if (swapped || ::fstat(in.fd(), &st) != 0 || st.st_ino != printedAt.st_ino) return;
        swapped = true;
        ASSERT_EQ(::rename(printedFolder.toUtf8().constData(), movedAway.toUtf8().constData()), 0);
        ASSERT_EQ(::symlink(outside.toUtf8().constData(), printedFolder.toUtf8().constData()), 0);
    };
    writeBytes(watched(QStringLiteral("p.vpj")), jobBytes(QStringLiteral("p")));
    watchSteps(1);
    platform::hiddenFileMadeHook = nullptr;
    ASSERT_TRUE(swapped);
    EXPECT_EQ(printedRows(), QStringList{"p"});
    EXPECT_TRUE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    const QFileInfo saved(movedAway + u'/' + kStamp + QStringLiteral("plate.bxf"));
    EXPECT_TRUE(saved.exists());
    EXPECT_GT(saved.size(), 1000);
    EXPECT_EQ(readBytes(movedAway + u'/' + kStamp + QStringLiteral("p.vpj")), jobBytes(QStringLiteral("p")));
}

// "Printed" on another file system (a small tmpfs mounted there): the job is
// copied into a name claimed there, on the disk before it leaves the watched
// folder; one that does not fit stays, kept, with nothing left half-copied.
TEST_F(AutoJobTakenTest, AJobIsFiledAcrossFileSystems) {
    const QByteArray printedFolder = watched(QStringLiteral("Printed")).toUtf8();
    ASSERT_EQ(::mkdir(printedFolder.constData(), 0755), 0);
    if (::mount("tmpfs", printedFolder.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    const std::unique_ptr<const char, void (*)(const char*)> unmount(
        printedFolder.constData(), [](const char* at) { ::umount2(at, MNT_DETACH); });
    writeBytes(watched(QStringLiteral("good.vpj")), jobBytes(QStringLiteral("good")));
    watchSteps(1);
    EXPECT_EQ(printedRows(), QStringList{"good"});
    EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("good.vpj"))),
              jobBytes(QStringLiteral("good")));
    EXPECT_TRUE(jobsLeft().isEmpty());
    EXPECT_TRUE(takenNames().isEmpty());

    writeBytes(watched(QStringLiteral("big.vpj")), jobBytes(QString(1500000, u'x')));
    watchSteps(1);
    EXPECT_EQ(printed.size(), 2u);
    EXPECT_EQ(takenNames().size(), 1) << "kept where it could not be filed";
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), QStringList{kStamp + QStringLiteral("good.vpj")});
    EXPECT_TRUE(QDir(QString::fromUtf8(printedFolder)).entryList(QDir::Hidden | QDir::Files).size() == 1);
}

// What a stopped filing left in "Printed" or "Error" goes when the folder is
// taken; a kept job with a long name keeps its reason beside it, cut as filing
// cuts; and a summary names "Error" only while it holds every failed file.
TEST_F(AutoJobTakenTest, LeftoversReasonsAndTheSummary) {
    for (const char* sub : {labels::AutoJobFolder::kPrinted, labels::AutoJobFolder::kError}) {
        ASSERT_TRUE(QDir().mkpath(watched(QLatin1String(sub))));
        writeBytes(watched(QLatin1String(sub) + QStringLiteral("/.autojob-new.tmpAb12Cd")),
                   QByteArray(40000, 'j'));
    }
    watchSteps(1);
    for (const char* sub : {labels::AutoJobFolder::kPrinted, labels::AutoJobFolder::kError})
        EXPECT_FALSE(
            QFileInfo::exists(watched(QLatin1String(sub) + QStringLiteral("/.autojob-new.tmpAb12Cd"))))
            << sub;

    // "Error" a plain file: failed jobs that are not taken (FIFOs, never opened to wait) are kept
    // where they are.
    QDir(watched(QStringLiteral("Error"))).removeRecursively();
    writeBytes(watched(QStringLiteral("Error")), {});
    const QString longName = QString(246, u'n') + QStringLiteral(".vpj");
    ASSERT_EQ(::mkfifo(QFile::encodeName(watched(longName)).constData(), 0644), 0);
    watchSteps(1);
    const QString reason = watched(QString(244, u'n') + QStringLiteral(".reason.txt"));
    EXPECT_TRUE(readBytes(reason).startsWith((longName + QStringLiteral(": ")).toUtf8()))
        << "kept with its reason";

    ASSERT_EQ(::mkfifo(QFile::encodeName(watched(QStringLiteral("bad.vpj"))).constData(), 0644), 0);
    watchSteps(1);
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 2);
    EXPECT_TRUE(AutoJobProcessor->StatusLines().contains(GetLanguageText(labels::kTextAutoJobFailedSomeInError)
                                                             .arg(2)
                                                             .arg(0)
                                                             .arg(AutoJobProcessor->LastFailure())))
        << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
}

} // namespace
