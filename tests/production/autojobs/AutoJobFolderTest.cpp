// The watched folder against whoever can drop a file into it: the lock follows
// no link, no open waits at a FIFO, every mark the program writes reads back at
// the next start whatever the file's name, and the status list says what is so.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "machine/SocatPair.h"
#include "platform/SerialLine.h"

namespace {

using labels::AutoJobWindowLogic;

class AutoJobFolderTest : public autojobtest::AutoJobFixture {
  protected:
    QStringList job(const QString& text) const {
        return {":#layoutfile plate.bxf;", ":#textdata;", text, ":#enddata;", ":#print;", ":#eof;"};
    }
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The names in "Error" (their bytes as a text shows them).
    QStringList errorNames() const {
        return QDir(ProgramOptions->DirAutoJob + QStringLiteral("/Error")).entryList(QDir::Files, QDir::Name);
    }
    void blockPrinted() const { writeBytes(ProgramOptions->DirAutoJob + QStringLiteral("/Printed"), {}); }
};

// A link or a second name under the lock's name: the file it leads to stays
// as it was, nothing is made outside the folder, and the folder is not served.
TEST_F(AutoJobFolderTest, TheLockWritesThroughNoLink) {
    const QString lock = TAutoJobProcess::lockPath();
    const QString outside = folder + QStringLiteral("/outside.txt");
    const QByteArray kept = "someone's file\n";
    const struct {
        const char* what;
        std::function<void()> plant;
        platform::FolderFileError::Kind kind;
    } cases[] = {
        {"a symbolic link", [&] { ASSERT_EQ(::symlink(outside.toUtf8(), lock.toUtf8()), 0); },
         platform::FolderFileError::Link},
        {"a dangling link",
         [&] {
             QFile::remove(outside);
             ASSERT_EQ(::symlink(outside.toUtf8(), lock.toUtf8()), 0);
         },
         platform::FolderFileError::Link},
        {"a hard link", [&] { ASSERT_EQ(::link(outside.toUtf8(), lock.toUtf8()), 0); },
         platform::FolderFileError::ManyLinks},
        {"a file of other content", [&] { writeBytes(lock, kept); }, platform::FolderFileError::NotOurs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeBytes(outside, kept);
        c.plant();
        const bool dangling = !QFileInfo::exists(outside);
        writeJob(QStringLiteral("l.vpj"), job(QStringLiteral("l")));
        printed.clear();
        watchSteps(1);
        EXPECT_TRUE(printed.empty()) << "the folder is not served";
        if (dangling)
            EXPECT_FALSE(QFileInfo::exists(outside)) << "nothing made outside the folder";
        else
            EXPECT_EQ(readBytes(outside), kept);
        const QString reason = QStringLiteral(".autojob-lock ") + labels::folderFileReason({c.kind, 0});
        EXPECT_EQ(
            AutoJobProcessor->StatusLines().last(),
            QStringLiteral("FEHLER! ") +
                GetLanguageText(labels::kTextAutoJobFolderNotLocked).arg(ProgramOptions->DirAutoJob, reason));
        QFile::remove(lock);
        QFile::remove(outside);
    }
    // Once the name is the program's own again, the folder is served.
    restart();
    watchSteps(1);
    EXPECT_EQ(printedRows(), QStringList{"l"});
}

// A FIFO under a hidden name or a job's name: every step returns at once,
// the reason is said once, and watching goes on.
TEST_F(AutoJobFolderTest, AFifoUnderAnyNameBlocksNothing) {
    const struct {
        const char* name;
        bool prints;     // the job beside it prints
        uint32_t reason; // the text that says why, in the status list
    } cases[] = {
        // The running mark of programs before marks of their own: read, never written; jobs go on.
        {".autojob-running", true, labels::kTextAutoJobHiddenRefused},
        {".autojob-unfiled", true, labels::kTextAutoJobHiddenRefused},
        {".autojob-lock", false, labels::kTextAutoJobFolderNotLocked},
        {"f.vpj", true, labels::kTextAutoJobMovedToError},
    };
    const QString notRegular = labels::folderFileReason({platform::FolderFileError::NotRegular, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        const QString fifo = watched(QString::fromLatin1(c.name));
        ASSERT_EQ(::mkfifo(fifo.toUtf8(), 0666), 0);
        writeJob(QStringLiteral("ok.vpj"), job(QStringLiteral("ok")));
        printed.clear();
        QElapsedTimer clock;
        clock.start();
        watchSteps(3);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(printed.size(), c.prints ? 1u : 0u);
        const QStringList& status = AutoJobProcessor->StatusLines();
        QString said;
        if (c.reason == labels::kTextAutoJobHiddenRefused)
            said = QStringLiteral("FEHLER! ") +
                   GetLanguageText(c.reason).arg(QString::fromLatin1(c.name), notRegular);
        else if (c.reason == labels::kTextAutoJobFolderNotLocked)
            said = QStringLiteral("FEHLER! ") +
                   GetLanguageText(c.reason).arg(ProgramOptions->DirAutoJob,
                                                 QStringLiteral(".autojob-lock ") + notRegular);
        if (!said.isEmpty()) EXPECT_EQ(status.count(said), 1) << status.join(u'\n').toStdString();
        if (c.reason == labels::kTextAutoJobMovedToError) {
            // Filed like any foreign file, unopened; the job beside it ran after it.
            EXPECT_FALSE(platform::statNoFollow(QFile::encodeName(fifo)).has_value());
            const std::optional<struct stat> filed = platform::statNoFollow(QFile::encodeName(
                ProgramOptions->DirAutoJob + QStringLiteral("/Error/05-03-2026 14-07 f.vpj")));
            ASSERT_TRUE(filed.has_value());
            EXPECT_TRUE(S_ISFIFO(filed->st_mode));
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1);
            // The count of failures stands below the lines of the jobs.
            EXPECT_TRUE(
                AutoJobProcessor->StatusLines().last().endsWith(QStringLiteral("f.vpj: ") + notRegular));
        }
    }
}

// Lists an earlier start or another tool wrote: the kept file prints at no
// start, and what the program writes reads back unchanged at the next one.
TEST_F(AutoJobFolderTest, EveryMarkReadsBackAtTheNextStart) {
    const QString list = TAutoJobProcess::unfiledListPath();
    const QString name = QStringLiteral("o1.vpj");
    const auto markOf = [&] {
        struct stat st {};
        ::stat(watched(name).toUtf8(), &st);
        return std::tuple{qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, qint64(st.st_size),
                          quint64(st.st_ino)};
    };
    const struct {
        const char* what;
        std::function<QByteArray()> list;
    } cases[] = {
        {"an older line", [&] { return QByteArray::number(std::get<0>(markOf())) + "\to1.vpj\n"; }},
        {"CR LF line ends",
         [&] {
             const auto [t, size, inode] = markOf();
             return "1 2 3\tother.vpj\r\n" + QByteArray::number(t) + ' ' + QByteArray::number(size) + ' ' +
                    QByteArray::number(inode) + "\to1.vpj\r\n";
         }},
        {"the second line for a file matches",
         [&] {
             const auto [t, size, inode] = markOf();
             return QByteArray::number(t - 5000) + " 1 1\to1.vpj\n" + QByteArray::number(t) + ' ' +
                    QByteArray::number(size) + ' ' + QByteArray::number(inode) + "\to1.vpj\n";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeJob(name, job(QStringLiteral("o1")));
        writeBytes(list, c.list());
        printed.clear();
        restart();
        watchSteps(2);
        const QByteArray first = readBytes(list);
        restart();
        watchSteps(2);
        EXPECT_TRUE(printed.empty()) << "nothing prints twice";
        EXPECT_TRUE(QFileInfo::exists(watched(name)));
        EXPECT_EQ(readBytes(list), first) << "read back unchanged";
        QFile::remove(watched(name));
        QFile::remove(list);
    }
}

// Any name a producer may make, on each way the program keeps a mark of it:
// kept by the list (printed, could not be filed), and a stop between the
// output and the filing. Each prints once.
TEST_F(AutoJobFolderTest, AnyFileNameIsHandledOnce) {
    const QStringList names{"plain.vpj", "ta\tb.vpj", " lead.vpj", "n\nl.vpj", "back\\slash.vpj"};
    const QString interrupted = GetLanguageText(labels::kTextAutoJobInterrupted);
    for (const QString& name : names) {
        for (const bool stopped : {false, true}) {
            SCOPED_TRACE(name.toStdString() +
                         (stopped ? ": stopped before its filing" : ": kept by its mark"));
            QDir(ProgramOptions->DirAutoJob).removeRecursively();
            QDir().mkpath(ProgramOptions->DirAutoJob);
            restart();
            printed.clear();
            QByteArray running;
            if (stopped) {
                // What a stop leaves: the job in the folder and the running mark naming it.
                duringOutput = [&] { running = readBytes(TAutoJobProcess::journalPath()); };
            } else {
                blockPrinted();
            }
            writeJob(name, job(QStringLiteral("x")));
            watchSteps(2);
            duringOutput = nullptr;
            if (name.contains(u'\\')) {
                // A name the program cannot take goes to "Error" by its bytes, unprinted.
                EXPECT_TRUE(printed.empty());
                EXPECT_EQ(errorNames().size(), 2) << errorNames().join(u'|').toStdString();
                EXPECT_FALSE(QFileInfo::exists(watched(name)));
                break;
            }
            ASSERT_EQ(printed.size(), 1u);
            if (stopped) {
                // The job lay under the hidden name it was taken to.
                const std::optional<labels::AutoJobTaken> taken =
                    labels::parseAutoJobTakenLine(running.trimmed());
                ASSERT_TRUE(taken.has_value()) << running.constData();
                EXPECT_EQ(taken->name, name);
                const QString filed = archived(QStringLiteral("05-03-2026 14-07 ") + name);
                ASSERT_TRUE(QFile::rename(filed, watched(QFile::decodeName(taken->hidden))));
                writeBytes(TAutoJobProcess::journalPath(), running);
            }
            for (int start = 0; start < 2; ++start) {
                restart();
                watchSteps(2);
            }
            EXPECT_EQ(printed.size(), 1u) << "printed once";
            if (stopped) {
                EXPECT_FALSE(QFileInfo::exists(watched(name)));
                EXPECT_TRUE(errorNames().contains(QStringLiteral("05-03-2026 14-07 ") + name));
            } else {
                // Kept under its hidden name: its own name is free for a new job.
                EXPECT_FALSE(QFileInfo::exists(watched(name)));
                EXPECT_EQ(takenNames().size(), 1);
            }
        }
    }
}

// A name whose bytes are no text of the system (Latin-1 from another station)
// is filed under them into "Error" with its reason, not left for ever unsaid.
TEST_F(AutoJobFolderTest, ANameThatIsNoTextIsFiledByItsBytes) {
    const QByteArray name = "caf\xE9.vpj";
    const QByteArray path = QFile::encodeName(ProgramOptions->DirAutoJob) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray bytes = autojobtest::jobBytes(QStringLiteral("cafe"));
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    writeJob(QStringLiteral("next.vpj"), job(QStringLiteral("next")));
    watchSteps(2);
    EXPECT_EQ(printedRows(), QStringList{"next"});
    EXPECT_FALSE(platform::statNoFollow(path).has_value());
    const QByteArray filed =
        QFile::encodeName(ProgramOptions->DirAutoJob) + "/Error/05-03-2026 14-07 " + name;
    EXPECT_TRUE(platform::statNoFollow(filed).has_value());
    EXPECT_TRUE(AutoJobProcessor->LastFailure().endsWith(GetLanguageText(labels::kTextAutoJobBadName)));
}

// The serial source started while another program holds the folder opens no
// port and asks nothing: it looks again at each step. A port that does not
// open lets the folder go before its message; started unattended, the
// message goes to the status list.
TEST_F(AutoJobFolderTest, ASerialSourceWaitsForItsFolderAtNoDialog) {
    platform::setSerialDevicePath(1, folder + QStringLiteral("/no-such-device"));
    ProgramOptions->AutoJobSource = 2;
    ProgramOptions->AutoJobSerialPort.Port = QStringLiteral("COM2");
    TAutoJobProcess other;
    ASSERT_TRUE(other.TakeFolder());
    AutoJobWindowLogic logic(fakeTimer());
    logic.ProcessStartStopButtonClick();
    EXPECT_TRUE(logic.SerialWaiting());
    EXPECT_TRUE(timerActive) << "it looks again";
    logic.TimerStep();
    EXPECT_TRUE(logic.SerialWaiting());
    EXPECT_TRUE(prompts->asked().empty());

    // The other program ends; at the next look this one takes the folder and
    // tries its port, which does not open: said, the folder let go, nothing asked.
    other.ReleaseFolder();
    logic.TimerStep();
    EXPECT_FALSE(logic.SerialWaiting());
    EXPECT_FALSE(logic.SerialOpen());
    EXPECT_FALSE(AutoJobProcessor->HoldsFolder());
    EXPECT_TRUE(prompts->asked().empty());
    const QString message =
        GetLanguageText(labels::kTextAutoJobPortNotOpened)
            .arg(QStringLiteral("COM2"), platform::serialDevicePath(QStringLiteral("COM2")));
    EXPECT_TRUE(AutoJobProcessor->StatusLines().join(u'\n').contains(message));

    // Started by a person: the message waits for OK with the folder already free.
    bool freeAtMessage = false;
    class Watching : public platform::ScriptedPromptService {
      public:
        std::function<void()> atMessage;
        platform::PromptResult message(const QString& text, const QString& caption, platform::PromptIcon icon,
                                       platform::PromptButtons buttons) override {
            if (atMessage) atMessage();
            return ScriptedPromptService::message(text, caption, icon, buttons);
        }
    };
    auto watching = std::make_unique<Watching>();
    watching->atMessage = [&] {
        freeAtMessage = other.TakeFolder();
        other.ReleaseFolder();
    };
    Watching* shown = watching.get();
    auto previous = platform::setPromptService(std::move(watching));
    logic.ProcessStartStopButtonClick();
    EXPECT_EQ(shown->messageCount(), 1);
    EXPECT_TRUE(freeAtMessage);
    platform::setPromptService(std::move(previous));

    // Started with the window, nobody asked either.
    ProgramOptions->AutoJobAutoStart = true;
    prompts->clear();
    logic.FormShow();
    EXPECT_TRUE(prompts->asked().empty());
    EXPECT_FALSE(AutoJobProcessor->HoldsFolder());
    platform::resetSerialDevicePaths();
}

// With a port that opens: the source waits while another program holds the
// folder, and its port opens at the first look after that program ends.
TEST_F(AutoJobFolderTest, AWaitingSerialSourceOpensOnceItHoldsTheFolder) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    ASSERT_TRUE(pair.started());
    platform::setSerialDevicePath(0, pair.portPath());
    ProgramOptions->AutoJobSource = 2;
    TAutoJobProcess other;
    ASSERT_TRUE(other.TakeFolder());
    AutoJobWindowLogic logic(fakeTimer());
    logic.ProcessStartStopButtonClick();
    logic.TimerStep();
    EXPECT_FALSE(logic.SerialOpen());
    other.ReleaseFolder();
    logic.TimerStep();
    EXPECT_TRUE(logic.SerialOpen());
    EXPECT_TRUE(AutoJobProcessor->HoldsFolder());
    EXPECT_FALSE(other.TakeFolder());
    logic.ProcessStartStopButtonClick();
    EXPECT_FALSE(logic.SerialOpen());
    EXPECT_FALSE(AutoJobProcessor->HoldsFolder());
    platform::resetSerialDevicePaths();
}

// The status list says what is so: a folder that cannot be written gives the
// real reason; after a takeover it no longer says another program serves the
// folder; a reason beside a job goes with it into "Error".
TEST_F(AutoJobFolderTest, TheStatusListSaysWhatIsSo) {
    TAutoJobProcess other;
    ASSERT_TRUE(other.TakeFolder());
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    const QString heldLine = AutoJobProcessor->StatusLines().last();
    EXPECT_TRUE(heldLine.startsWith(GetLanguageText(labels::kTextAutoJobFolderHeld).section(u'%', 0, 0)));
    other.ReleaseFolder();
    // No job comes that would empty the list anyway.
    logic.TimerStep();
    EXPECT_TRUE(AutoJobProcessor->HoldsFolder());
    EXPECT_FALSE(AutoJobProcessor->StatusLines().contains(heldLine));
    logic.ToggleFolderWatch();

    // A reason an earlier start left beside a kept job goes with it.
    writeJob(QStringLiteral("r.vpj"), job(QStringLiteral("r")));
    writeBytes(watched(QStringLiteral("r.reason.txt")), "r.vpj: kept\n");
    writeBytes(TAutoJobProcess::journalPath(), "r.vpj\n");
    restart();
    watchSteps(1);
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("r.reason.txt"))));
    EXPECT_TRUE(readBytes(ProgramOptions->DirAutoJob + QStringLiteral("/Error/05-03-2026 14-07 r.reason.txt"))
                    .endsWith("r.vpj: kept\n"));

    // Read-only for the account that runs it (the administrator runs as another here).
    restart();
    const QString readOnly = folder + QStringLiteral("/readonly");
    QDir().mkpath(readOnly);
    ASSERT_EQ(::chmod(readOnly.toUtf8(), 0555), 0);
    ASSERT_EQ(::chmod(folder.toUtf8(), 0755), 0);
    ProgramOptions->DirAutoJob = readOnly;
    const QString expected =
        QStringLiteral("FEHLER! ") +
        GetLanguageText(labels::kTextAutoJobFolderNotLocked).arg(readOnly, language::systemErrorText(EACCES));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setegid(65534) != 0 || ::seteuid(65534) != 0)) ::_exit(2);
        const bool taken = AutoJobProcessor->TakeFolder();
        ::_exit(!taken && AutoJobProcessor->StatusLines().last() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << expected.toStdString();
}

} // namespace
