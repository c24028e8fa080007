// The running marks and the take under what the folder refuses: every program
// keeps a mark of its own that no other rewrites while it lives; a job whose mark
// cannot be written is not taken and waits with one status line; a job the
// folder will not give up is said once, with its reason, and counted.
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
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "language/LanguageText.h"

namespace {

using autojobtest::jobBytes;

constexpr char kStamp[] = "05-03-2026 14-07 ";
const char* const kSharedVariable = "QV_AUTOJOB_MARKS_FOLDER";
const char* const kPauseVariable = "QV_AUTOJOB_MARKS_PAUSE";

class AutoJobMarksTest : public autojobtest::AutoJobFixture {
  protected:
    // The running marks in the watched folder, whoever wrote them.
    QStringList marks() const {
        return QDir(ProgramOptions->DirAutoJob)
            .entryList({QStringLiteral(".autojob-mark.tmp*")}, QDir::Files | QDir::Hidden);
    }
    static bool waitFor(const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QThread::msleep(10);
        return done();
    }
};

// A program serving the shared folder that stops for good at one step of its
// job ("taken": its layout loaded; "output": its output begun), saying so in
// the file "paused"; it is killed there.
TEST_F(AutoJobMarksTest, DISABLED_ServeUntilPaused) {
    const QString shared = qEnvironmentVariable(kSharedVariable);
    if (shared.isEmpty()) GTEST_SKIP() << "run by TwoProgramsKeepTheirOwnMarks";
    ProgramOptions->DirAutoJob = shared + QStringLiteral("/auto");
    const QString pause = qEnvironmentVariable(kPauseVariable);
    const auto stop = [&] {
        writeBytes(shared + QStringLiteral("/paused"), {});
        for (;;)
            QThread::msleep(100);
    };
    // The layout is loaded and its preview taken: the job is taken, its output not begun.
    AutoJobProcessor->hooks().previewChanged = [&] {
        if (pause == QLatin1String("taken")) stop();
    };
    AutoJobProcessor->hooks().runOutput = [&] {
        if (pause == QLatin1String("output")) stop();
        return false;
    };
    labels::AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    for (;;) {
        logic.TimerStep();
        QThread::msleep(20);
    }
}

// Two programs as two processes on one folder whose lock was removed: the first
// one stops with its job taken (or its output begun); the second one prints a
// job of its own meanwhile and leaves the first one's mark as it is; once the
// first is killed, its job runs as it would have (or goes into "Error" as
// interrupted under the name it came with), once.
TEST_F(AutoJobMarksTest, TwoProgramsKeepTheirOwnMarks) {
    const QString interrupted = GetLanguageText(labels::kTextAutoJobInterrupted);
    const struct {
        const char* pause;
        QStringList rows;      // what the second program printed
        QStringList inPrinted; // and what lies in "Printed"
        QStringList inError;
    } cases[] = {
        {"taken", {"j2", "j1"}, {kStamp + QStringLiteral("j1.vpj"), kStamp + QStringLiteral("j2.vpj")}, {}},
        {"output",
         {"j2"},
         {kStamp + QStringLiteral("j2.vpj")},
         {kStamp + QStringLiteral("j1.reason.txt"), kStamp + QStringLiteral("j1.vpj")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pause);
        const QString shared = folder + QStringLiteral("/shared-") + QLatin1String(c.pause);
        ASSERT_TRUE(QDir().mkpath(shared + QStringLiteral("/auto")));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/childtmp")));
        restart();
        printed.clear();
        ProgramOptions->DirAutoJob = shared + QStringLiteral("/auto");
        writeBytes(watched(QStringLiteral("j1.vpj")), jobBytes(QStringLiteral("j1")));
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSharedVariable), shared);
        env.insert(QString::fromLatin1(kPauseVariable), QString::fromLatin1(c.pause));
        env.insert(QStringLiteral("TMPDIR"), folder + QStringLiteral("/childtmp"));
        first.setProcessEnvironment(env);
        first.setProgram(QCoreApplication::applicationFilePath());
        first.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"),
                            QStringLiteral("--gtest_filter=AutoJobMarksTest.DISABLED_ServeUntilPaused")});
        first.setStandardOutputFile(QProcess::nullDevice());
        first.setStandardErrorFile(QProcess::nullDevice());
        first.start();
        ASSERT_TRUE(first.waitForStarted());
        const bool paused =
            waitFor([&] { return QFileInfo::exists(shared + QStringLiteral("/paused")); }, 15000);
        const QStringList firstMarks = marks();
        const QByteArray firstMark =
            firstMarks.size() == 1 ? readBytes(watched(firstMarks.first())) : QByteArray();
        if (paused) {
            const autojobtest::HangGuard guard("the second program's looks");
            ASSERT_EQ(::unlink(TAutoJobProcess::lockPath().toUtf8()), 0);
            writeBytes(watched(QStringLiteral("j2.vpj")), jobBytes(QStringLiteral("j2")));
            watchSteps(2);
        }
        const QByteArray firstMarkAfter =
            firstMarks.size() == 1 ? readBytes(watched(firstMarks.first())) : QByteArray();
        first.kill();
        first.waitForFinished();
        ASSERT_TRUE(paused) << "the first program never reached its step";
        ASSERT_EQ(firstMarks.size(), 1);
        EXPECT_EQ(firstMark.left(firstMark.indexOf('\t')).trimmed(), QByteArray(c.pause)) << firstMark.constData();
        EXPECT_EQ(firstMarkAfter, firstMark) << "the second program left the first one's mark as it was";
        EXPECT_EQ(printedRows(), QStringList{"j2"});
        {
            const autojobtest::HangGuard guard("the looks after the kill");
            watchSteps(2);
        }
        EXPECT_EQ(printedRows(), c.rows);
        EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), c.inPrinted);
        EXPECT_EQ(namesIn(labels::AutoJobFolder::kError), c.inError);
        if (!c.inError.isEmpty())
            EXPECT_EQ(AutoJobProcessor->LastFailure(), QStringLiteral("j1.vpj: ") + interrupted);
        EXPECT_TRUE(marks().isEmpty());
        EXPECT_TRUE(takenNames().isEmpty());
        EXPECT_TRUE(
            QDir(ProgramOptions->DirAutoJob).entryList({QStringLiteral("*.vpj")}, QDir::Files).isEmpty());
    }
}

// The folder served, then read-only for a while (a remount after an error): the
// job cannot get its running mark, so it is not taken; it waits where it is with
// one status line, nothing filed or counted, and prints once the mark can be written.
TEST_F(AutoJobMarksTest, AJobWhoseMarkCannotBeWrittenWaits) {
    const QByteArray at = QFile::encodeName(ProgramOptions->DirAutoJob);
    labels::AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    ASSERT_TRUE(AutoJobProcessor->HoldsFolder());
    writeBytes(watched(QStringLiteral("ro.vpj")), jobBytes(QStringLiteral("ro")));
    // The folder made read-only where the program names it, its lock held open all the while.
    if (::mount(at.constData(), at.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "no bind mount can be made here (" << std::strerror(errno) << ")";
    const std::unique_ptr<const char, void (*)(const char*)> unmount(
        at.constData(), [](const char* where) { ::umount2(where, MNT_DETACH); });
    ASSERT_EQ(::mount(nullptr, at.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    for (int i = 0; i < 3; ++i)
        logic.TimerStep();
    const QString waits = GetLanguageText(labels::kTextAutoJobMarkWaits)
                              .arg(QStringLiteral("ro.vpj"),
                                   labels::folderFileReason(platform::FolderFileError::system(EROFS)));
    EXPECT_EQ(AutoJobProcessor->StatusLines().count(waits), 1)
        << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("ro.vpj"))));
    EXPECT_TRUE(takenNames().isEmpty());
    ASSERT_EQ(::mount(nullptr, at.constData(), nullptr, MS_REMOUNT | MS_BIND, nullptr), 0)
        << std::strerror(errno);
    logic.TimerStep();
    logic.TimerStep();
    EXPECT_EQ(printedRows(), QStringList{"ro"});
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), QStringList{kStamp + QStringLiteral("ro.vpj")});
    EXPECT_TRUE(AutoJobProcessor->WaitingJob().isEmpty());
    logic.ToggleFolderWatch();
}

// A job the file system will not let go (an immutable file): its real reason is
// said once, it is no error and not counted (it never lands in "Error"), and no look
// says "file not found"; let go, it prints.
TEST_F(AutoJobMarksTest, AJobThatCannotBeTakenIsSaidOnce) {
    const QString path = watched(QStringLiteral("fixed.vpj"));
    writeBytes(path, jobBytes(QStringLiteral("fixed")));
    const int fd = ::open(path.toUtf8().constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    const auto setImmutable = [&](bool on) {
        const int to = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ::ioctl(fd, FS_IOC_SETFLAGS, &to) == 0;
    };
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 || !setImmutable(true)) {
        ::close(fd);
        GTEST_SKIP() << "no immutable files here (" << std::strerror(errno) << ")";
    }
    // The file system's own word for the rename it refuses.
    const int refused =
        ::rename(path.toUtf8().constData(), (path + QStringLiteral(".x")).toUtf8().constData()) == 0 ? 0
                                                                                                     : errno;
    // Every line said, also those a later look clears from the list.
    QStringList said;
    AutoJobProcessor->hooks().statusChanged = [&] {
        if (!AutoJobProcessor->StatusLines().isEmpty()) said << AutoJobProcessor->StatusLines().last();
    };
    labels::AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    for (int i = 0; i < 3; ++i)
        logic.TimerStep();
    const bool released = setImmutable(false);
    ::close(fd);
    ASSERT_TRUE(released);
    ASSERT_NE(refused, 0);
    const QString line = QStringLiteral("fixed.vpj: ") +
                         GetLanguageText(labels::kTextAutoJobNotTaken)
                             .arg(labels::folderFileReason(platform::FolderFileError::system(refused)));
    EXPECT_EQ(said.count(line), 1) << said.join(u'\n').toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("FEHLER! Datei nicht gefunden")));
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    for (const QString& s : said)
        EXPECT_FALSE(s.startsWith(QStringLiteral("FEHLER!"))) << s.toStdString();
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(takenNames().isEmpty());
    logic.TimerStep();
    EXPECT_EQ(printedRows(), QStringList{"fixed"});
    logic.ToggleFolderWatch();
}

} // namespace
