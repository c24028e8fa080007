// Each job of the watched folder ends a look in one outcome, and the status list,
// the counts and what lies in "Printed" and "Error" say that one: printed and
// filed; printed with its filing pending (filed at a later look, after a restart
// too); waits, its cause said once; taken by another program (nothing said);
// refused with the system's reason (said once, not counted). Each input is run
// through the folder's looks with the folder's call hook making one call fail.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"

namespace {

using autojobtest::jobBytes;
using labels::AutoJobWindowLogic;

constexpr char kStamp[] = "05-03-2026 14-07 ";

bool is(const char* call, const char* name) {
    return std::strcmp(call, name) == 0;
}

// The path a descriptor names, as the system names it (parent: the folder it lies in).
QByteArray folderOf(int fd, bool parent = false) {
    char link[PATH_MAX];
    const ssize_t n = fd < 0 ? -1 : ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    const QByteArray path = n > 0 ? QByteArray(link, n) : QByteArray();
    return parent ? path.left(path.lastIndexOf('/')) : path;
}

class AutoJobOutcomesTest : public autojobtest::AutoJobFixture {
  protected:
    void TearDown() override {
        platform::folderCallHook = nullptr;
        AutoJobFixture::TearDown();
    }
    QStringList in(const char* sub) const { return namesIn(sub); }
    // Every line said, also those a later look clears from the list.
    // Each line as it comes into the list the window is shown, wherever it stands there.
    void recordSaid() {
        shown.clear();
        AutoJobProcessor->hooks().statusChanged = [this] {
            const QStringList lines = AutoJobProcessor->StatusLines();
            for (const QString& line : lines)
                if (lines.count(line) > shown.count(line)) said << line;
            shown = lines;
        };
    }
    QStringList shown;
  public:
    bool isJobFile(int fd) const {
        const int job = AutoJobProcessor->Folder().jobFile();
        return job >= 0 && fd == job;
    }
    QStringList said;
};

// What one input does to the look that takes p.vpj, and what that look must say.
struct Case {
    const char* input;
    QByteArray bytes; // p.vpj
    // Makes the input: the hook's errno for a call (0: the call runs), armed once the look starts.
    std::function<int(AutoJobOutcomesTest& t, const char* call, int fd, const char* name)> fault;
    // The one line the look says (empty: none of its own).
    std::function<QString()> line;
    bool printsAtOnce;   // P printed by that look
    bool restartBetween; // the program stops and starts before the next looks
};

// The previous job's lines stay for an outcome that takes nothing; a counted failure
// only where a file lies in "Error"; no "FEHLER!" line for any of them; the job prints
// once and lands in "Printed" in the end.
TEST_F(AutoJobOutcomesTest, EachInputEndsInItsOneOutcomeWithItsOwnWords) {
    const QByteArray p = jobBytes(QStringLiteral("P"));
    QByteArray lateEnd = p;
    lateEnd.chop(2); // ":#eof;" without its line end, which comes while it prints
    int producer = -1;
    bool armed = false;
    const auto sys = [](int error) { return language::systemErrorText(error); };
    const Case cases[] = {
        {"its producer holds it locked", p,
         [&](AutoJobOutcomesTest&, const char*, int, const char*) {
             if (producer < 0) {
                 producer =
                     ::open(watched(QStringLiteral("p.vpj")).toUtf8().constData(), O_RDONLY | O_CLOEXEC);
                 ::flock(producer, LOCK_EX);
             }
             return 0;
         },
         [] { return GetLanguageText(labels::kTextAutoJobWaitsLocked).arg(QStringLiteral("p.vpj")); }, false,
         false},
        {"no room for the take's reservation", p,
         [&](AutoJobOutcomesTest&, const char* call, int, const char* name) {
             return is(call, "create") && name && std::strstr(name, ".autojob-taken.") ? ENOSPC : 0;
         },
         [&] {
             return GetLanguageText(labels::kTextAutoJobNoSpace).arg(QStringLiteral("p.vpj"), sys(ENOSPC));
         },
         false, false},
        {"the folder does not open at the take", p,
         [&](AutoJobOutcomesTest&, const char* call, int, const char* name) {
             // The look read the file; the folder's next open is the take's.
             static bool read = false;
             if (!armed) read = false;
             if (is(call, "open") && name && QFile::decodeName(name).endsWith(QStringLiteral("/p.vpj")))
                 read = true;
             else if (read && is(call, "open") && name &&
                      QFile::decodeName(name) == ProgramOptions->DirAutoJob)
                 return std::exchange(read, false), EMFILE;
             return 0;
         },
         [&] {
             return QStringLiteral("p.vpj: ") +
                    GetLanguageText(labels::kTextAutoJobNotTaken).arg(sys(EMFILE));
         },
         false, false},
        {"a read error of the file taken at filing", p,
         [&](AutoJobOutcomesTest& t, const char* call, int fd, const char*) {
             return printed.size() == 2 && is(call, "pread") && t.isJobFile(fd) ? EIO : 0;
         },
         [] { return QString(); }, true, false},
        {"a failed move into \"Printed\", then a restart", p,
         [&](AutoJobOutcomesTest&, const char* call, int, const char* name) {
             return printed.size() == 2 && is(call, "rename-noreplace") && name &&
                            std::strncmp(name, ".autojob-taken.", 15) == 0
                        ? ENOSPC
                        : 0;
         },
         [] { return QString(); }, true, true},
        {"no room to file into \"Printed\" nor for a new running mark, then a restart", p,
         [&](AutoJobOutcomesTest&, const char* call, int fd, const char* name) {
             const bool newMark = is(call, "create") && name && std::strncmp(name, ".autojob-new.", 13) == 0 &&
                                  folderOf(fd) == folderOf(AutoJobProcessor->Folder().jobFile(), true);
             const bool filing = is(call, "rename-noreplace") && name && std::strncmp(name, ".autojob-taken.", 15) == 0;
             return printed.size() == 2 && (newMark || filing) ? ENOSPC : 0;
         },
         [] { return QString(); }, true, true},
        {"the folder cannot be listed", p,
         [&](AutoJobOutcomesTest&, const char* call, int, const char* name) {
             return is(call, "list") && name && QFile::decodeName(name) == ProgramOptions->DirAutoJob ? EACCES : 0;
         },
         [&] {
             return GetLanguageText(labels::kTextAutoJobFolderUnlisted).arg(ProgramOptions->DirAutoJob, sys(EACCES));
         },
         false, false},
        {"a late line end", lateEnd, [&](AutoJobOutcomesTest&, const char*, int, const char*) { return 0; },
         [] { return QString(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const autojobtest::HangGuard guard(c.input, std::chrono::seconds(60));
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        restart();
        printed.clear();
        said.clear();
        producer = -1;
        armed = false;
        recordSaid();
        platform::folderCallHook = [&](const char* call, int fd, const char* name) {
            return armed ? c.fault(*this, call, fd, name) : 0;
        };
        auto logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
        logic->ToggleFolderWatch();
        writeBytes(watched(QStringLiteral("a.vpj")), jobBytes(QStringLiteral("A")));
        logic->TimerStep();
        ASSERT_EQ(printedRows(), QStringList{"A"});
        writeBytes(watched(QStringLiteral("p.vpj")), c.bytes);
        // A producer that writes the end line's CR LF through its descriptor while the job prints.
        const int keptFd = ::open(watched(QStringLiteral("p.vpj")).toUtf8().constData(), O_WRONLY | O_APPEND);
        duringOutput = [&] {
            if (c.bytes == lateEnd && printed.size() == 2) {
                ASSERT_EQ(::write(keptFd, "\r\n", 2), 2);
            }
        };
        c.fault(*this, "", -1, nullptr); // a producer's lock is there before the look
        armed = true;
        said.clear();
        logic->TimerStep();
        armed = false;
        if (producer >= 0) ::close(std::exchange(producer, -1));

        // The look's own words, said once; nothing of it is an error or counted.
        const QString line = c.line();
        if (!line.isEmpty()) {
            EXPECT_EQ(said.count(line), 1) << said.join(u'\n').toStdString();
        }
        for (const QString& s : said)
            EXPECT_FALSE(s.startsWith(QStringLiteral("FEHLER!"))) << s.toStdString();
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        EXPECT_TRUE(in(labels::AutoJobFolder::kError).isEmpty())
            << in(labels::AutoJobFolder::kError).join(u'|').toStdString();
        EXPECT_EQ(printedRows(), c.printsAtOnce ? QStringList({"A", "P"}) : QStringList{"A"});
        // Nothing taken: the list still shows the job before, never announces this one.
        if (!c.printsAtOnce) {
            EXPECT_TRUE(AutoJobProcessor->StatusLines().contains(QStringLiteral("Jobname: a.vpj")));
            EXPECT_FALSE(said.contains(QStringLiteral("Jobname: p.vpj")));
        }

        if (c.restartBetween) {
            logic.reset();
            restart();
            recordSaid();
            logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
            logic->ToggleFolderWatch();
        }
        for (int look = 0; look < 2; ++look)
            logic->TimerStep();
        ::close(keptFd);
        EXPECT_EQ(printedRows(), QStringList({"A", "P"}));
        EXPECT_EQ(in(labels::AutoJobFolder::kPrinted), QStringList({QString::fromLatin1(kStamp) + "a.vpj",
                                                                    QString::fromLatin1(kStamp) + "p.vpj"}));
        EXPECT_TRUE(in(labels::AutoJobFolder::kError).isEmpty());
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        EXPECT_TRUE(jobsLeft().isEmpty());
        EXPECT_TRUE(takenNames().isEmpty());
        logic.reset();
    }
}

// A job that fails unattended is said once, where it is filed into "Error" with its reason: no
// "FEHLER!" line says that reason before, whatever stopped it (its bytes, a line, its layout).
TEST_F(AutoJobOutcomesTest, AFailedJobSaysItsReasonOnceWhereItIsFiled) {
    QByteArray utf16(reinterpret_cast<const char*>(u":#layoutfile plate.bxf;\r\n:#print;\r\n:#eof;\r\n"),
                     2 * 40);
    const struct {
        const char* input;
        QByteArray bytes;
    } cases[] = {
        {"no auto-job file", "just some text\r\n"},
        {"a job saved as UTF-16", utf16},
        {"a copies line that is no number", ":#layoutfile plate.bxf;\r\n:#copies x;\r\n:#print;\r\n:#eof;\r\n"},
        {"nothing printed", ":#layoutfile plate.bxf;\r\n:#eof;\r\n"},
        {"a missing layout", ":#layoutfile none.bxf;\r\n:#print;\r\n:#eof;\r\n"},
        {"a layout name that climbs out", ":#layoutfile ../plate.bxf;\r\n:#print;\r\n:#eof;\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        restart();
        AutoJobProcessor->QuietMs = 0; // a file without its end line is judged at the next look
        said.clear();
        recordSaid();
        writeBytes(watched(QStringLiteral("f.vpj")), c.bytes);
        auto logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
        logic->ToggleFolderWatch();
        for (int look = 0; look < 2; ++look)
            logic->TimerStep();
        ASSERT_EQ(AutoJobProcessor->FailedFiles(), 1);
        const QStringList lines = AutoJobProcessor->StatusLines();
        const QString filed = GetLanguageText(labels::kTextAutoJobMovedToError).arg(QString::fromLatin1(kStamp) + "f.vpj", QString());
        const auto at = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(filed); });
        ASSERT_NE(at, lines.end()) << lines.join(u'\n').toStdString();
        const QString reason = at->mid(filed.size()).section(QStringLiteral(" \u2013 "), 0, 0);
        ASSERT_FALSE(reason.isEmpty());
        for (const QString& line : said + lines)
            EXPECT_FALSE(line.startsWith(QStringLiteral("FEHLER!")))
                << line.toStdString() << "\n" << said.join(u'\n').toStdString();
        EXPECT_EQ(lines.filter(reason).size(), 2) << "the filing line and the summary alone: "
                                                  << lines.join(u'\n').toStdString();
        logic.reset();
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
    }
}

// A printed job whose filing fails says so once, with the system's reason, and
// lies under its hidden name until a later look files it.
TEST_F(AutoJobOutcomesTest, APrintedJobWhoseFilingFailsSaysSoOnceAndIsFiledLater) {
    recordSaid();
    writeBytes(watched(QStringLiteral("f.vpj")), jobBytes(QStringLiteral("F")));
    platform::folderCallHook = [&](const char* call, int fd, const char*) {
        return !printed.empty() && is(call, "pread") && isJobFile(fd) ? EIO : 0;
    };
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    ASSERT_EQ(printedRows(), QStringList{"F"});
    ASSERT_EQ(takenNames().size(), 1);
    const QString pending = GetLanguageText(labels::kTextAutoJobFilingPending)
                                .arg(QStringLiteral("f.vpj"), QStringLiteral("Printed"),
                                     language::systemErrorText(EIO), takenNames().value(0));
    // Tried again at every look while the read fails, and said once.
    logic.TimerStep();
    logic.TimerStep();
    EXPECT_EQ(said.count(pending), 1) << said.join(u'\n').toStdString();
    EXPECT_EQ(takenNames().size(), 1);
    EXPECT_TRUE(in(labels::AutoJobFolder::kPrinted).isEmpty());
    platform::folderCallHook = nullptr;
    logic.TimerStep();
    EXPECT_EQ(in(labels::AutoJobFolder::kPrinted), QStringList{QString::fromLatin1(kStamp) + "f.vpj"});
    EXPECT_EQ(readBytes(watched(QStringLiteral("Printed/")) + kStamp + "f.vpj"),
              jobBytes(QStringLiteral("F")));
    EXPECT_TRUE(takenNames().isEmpty());
    EXPECT_EQ(printedRows(), QStringList{"F"});
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
}

// A job that another program takes between the look and the take: nothing is said,
// nothing counted, and the list keeps the job before.
TEST_F(AutoJobOutcomesTest, AJobTakenByAnotherProgramIsNoError) {
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    writeBytes(watched(QStringLiteral("a.vpj")), jobBytes(QStringLiteral("A")));
    logic.TimerStep();
    writeBytes(watched(QStringLiteral("g.vpj")), jobBytes(QStringLiteral("G")));
    const QString away = folder + QStringLiteral("/away.vpj");
    // The other program's rename comes first, as the reservation is made.
    platform::folderCallHook = [&](const char* call, int, const char* name) {
        if (is(call, "create") && name && std::strstr(name, ".autojob-taken."))
            ::rename(watched(QStringLiteral("g.vpj")).toUtf8().constData(), away.toUtf8().constData());
        return 0;
    };
    recordSaid();
    const QStringList before = AutoJobProcessor->StatusLines();
    logic.TimerStep();
    platform::folderCallHook = nullptr;
    EXPECT_TRUE(QFileInfo::exists(away));
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
    EXPECT_EQ(AutoJobProcessor->StatusLines(), before);
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    EXPECT_TRUE(takenNames().isEmpty());
}

// Out of its turn at the list of unfiled files, a kept job is said as kept: the next
// look with the turn writes the list, and no start files it as interrupted.
TEST_F(AutoJobOutcomesTest, AKeptJobOutOfTheListsTurnIsSaidAsKept) {
    // "Error" a file: a failed job cannot be moved there and is kept.
    writeBytes(watched(QStringLiteral("Error")), {});
    writeBytes(watched(QStringLiteral("bad.vpj")),
               ":#layoutfile plate.bxf;\r\n:#copiesx;\r\n:#print;\r\n:#eof;\r\n");
    struct stat folderSt {};
    ASSERT_EQ(::stat(QFile::encodeName(ProgramOptions->DirAutoJob).constData(), &folderSt), 0);
    bool outOfTurn = true;
    const auto noRoom = noRoomAfterErrorRefused();
    // Another program has the list's turn (its lock on the folder itself).
    platform::folderCallHook = [&](const char* call, int fd, const char* name) {
        struct stat st {};
        return outOfTurn && is(call, "flock") && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
                       st.st_ino == folderSt.st_ino
                   ? EWOULDBLOCK
                   : noRoom(call, fd, name);
    };
    recordSaid();
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    ASSERT_EQ(takenNames().size(), 1);
    const QString kept = takenNames().value(0);
    // Neither "the list cannot be written" nor "the next start files it as interrupted".
    const auto keptLine =
        std::find_if(said.begin(), said.end(), [&](const QString& s) { return s.contains(kept); });
    ASSERT_NE(keptLine, said.end()) << said.join(u'\n').toStdString();
    EXPECT_FALSE(keptLine->contains(QStringLiteral(".autojob-unfiled"))) << keptLine->toStdString();
    EXPECT_FALSE(readBytes(TAutoJobProcess::unfiledListPath()).contains(kept.toUtf8()));
    outOfTurn = false;
    logic.TimerStep();
    EXPECT_TRUE(readBytes(TAutoJobProcess::unfiledListPath()).contains(kept.toUtf8()));
    logic.ToggleFolderWatch();
    platform::folderCallHook = nullptr;
    restart();
    watchSteps(2);
    EXPECT_EQ(takenNames(), QStringList{kept});
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0) << "never filed as interrupted";
}

} // namespace
