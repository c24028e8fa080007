// One way to claim a name on every file system: with the no-replace rename, without
// it (NFS), and without it and without links (vfat over FUSE, a share without hard
// links), every job is filed and a job given back goes under its name. A taken job
// that cannot go back is held and never run for a new file of its name, and one that
// is not complete never runs, whatever brought it back; a claim a stop cut off
// between its steps is undone by the running mark.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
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
constexpr char kHidden[] = ".autojob-taken.tmpAb12Cd";

// A file system a name is claimed on, its refusals made through the folder layer's hook.
struct World {
    const char* what;
    int noReplace; // the no-replace rename's refusal (EINVAL: the file system has none)
    int link;      // a link's refusal (EPERM: the file system has none)
};
constexpr World kWorlds[] = {
    {"the no-replace rename", 0, 0},
    {"neither the no-replace rename nor links", EINVAL, EPERM},
};

bool takesRoom(const char* call) {
    for (const char* kind : {"create", "write", "fsync", "rename", "rename-noreplace", "link", "mkdir"})
        if (std::strcmp(call, kind) == 0) return true;
    return false;
}

class AutoJobClaimTest : public autojobtest::AutoJobFixture {
  protected:
    void TearDown() override {
        platform::folderCallHook = nullptr;
        platform::hiddenFileMadeHook = nullptr;
        AutoJobFixture::TearDown();
    }
    // The world's hook: its refusals, no room while full is set, and a count of the links tried.
    void enter(const World& w) {
        platform::folderCallHook = [this, w](const char* call, int, const char* name) {
            if (std::strcmp(call, "link") == 0) ++links;
            if (std::strcmp(call, "rename-noreplace") == 0 && w.noReplace) return w.noReplace;
            if (std::strcmp(call, "link") == 0 && w.link) return w.link;
            if (full && takesRoom(call)) return ENOSPC;
            if (!fullAfterRenameOf.isEmpty() && std::strcmp(call, "rename") == 0 && name &&
                fullAfterRenameOf == name)
                full = true;
            return 0;
        };
    }
    void freshCase() {
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        restart();
        printed.clear();
        full = false;
        fullAfterRenameOf.clear();
        links = 0;
    }
    QString filed(const char* sub, const QString& name) const {
        return ProgramOptions->DirAutoJob + u'/' + QLatin1String(sub) + u'/' + kStamp + name;
    }
    // Hidden files of the program in the folder and its filing folders, its lock and list aside.
    QStringList hiddenLeft() const {
        QStringList left;
        for (const QString& sub : {QString(), QStringLiteral("/Printed"), QStringLiteral("/Error")})
            for (const QString& name :
                 QDir(ProgramOptions->DirAutoJob + sub).entryList(QDir::Files | QDir::Hidden | QDir::System))
                if (name.startsWith(QStringLiteral(".autojob-")) && name != QStringLiteral(".autojob-lock"))
                    left << sub + u'/' + name;
        return left;
    }
    // A producer rewrites path in place with bytes at the instant of its take (the take's first
    // step makes the running mark: the look has judged the file by then), and from the take's
    // rename on there is no room: the descriptor it keeps writing through.
    int rewriteAtTakeAndLook(const QString& path, const QByteArray& bytes, AutoJobWindowLogic& logic) {
        int producer = -1;
        platform::hiddenFileMadeHook = [&](const platform::FolderHandle&, const QByteArray&) {
            if (producer >= 0) return;
            producer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            EXPECT_EQ(::write(producer, bytes.constData(), size_t(bytes.size())), bytes.size());
            fullAfterRenameOf = QFile::encodeName(QFileInfo(path).fileName());
        };
        logic.TimerStep();
        platform::hiddenFileMadeHook = nullptr;
        EXPECT_GE(producer, 0) << "the take began";
        EXPECT_TRUE(full) << "taken";
        return producer;
    }
    static QString waitsToGoBack(const QString& name, int error) {
        return GetLanguageText(labels::kTextAutoJobWaitsToGoBack).arg(name, language::systemErrorText(error));
    }

    bool full = false;
    QByteArray fullAfterRenameOf; // no room from the rename of this name on
    int links = 0;
};

// Without a no-replace rename and without links, a job is filed in "Printed", a
// failed one in "Error" with its reason, and a job its producer holds goes back
// under its name and prints once it is let go; nothing stays hidden, no link is tried.
TEST_F(AutoJobClaimTest, EveryJobIsFiledWithoutLinks) {
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList rows;
        const char* into;
    } cases[] = {
        {"a.vpj", jobBytes(QStringLiteral("a")), {"a"}, labels::AutoJobFolder::kPrinted},
        // Its end line inside a data block: no more writing makes it a job, so it is judged at once.
        {"f.vpj", QByteArray(":#textdata;\r\nx\r\n:#eof;\r\n"), {}, labels::AutoJobFolder::kError},
    };
    for (const World& w : kWorlds) {
        SCOPED_TRACE(w.what);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            freshCase();
            enter(w);
            writeBytes(watched(QLatin1String(c.name)), c.bytes);
            watchSteps(1);
            EXPECT_EQ(printedRows(), c.rows);
            EXPECT_EQ(readBytes(filed(c.into, QLatin1String(c.name))), c.bytes);
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), c.rows.isEmpty() ? 1 : 0);
            if (c.rows.isEmpty())
                EXPECT_TRUE(QFileInfo::exists(filed(c.into, QStringLiteral("f.reason.txt"))));
            EXPECT_TRUE(jobsLeft().isEmpty());
            EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u'|').toStdString();
            EXPECT_EQ(links, 0);
        }
        // Held by its producer at the take: back under its name, and printed once let go.
        freshCase();
        enter(w);
        const QString path = watched(QStringLiteral("p.vpj"));
        writeBytes(path, jobBytes(QStringLiteral("p")));
        const int producer = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(producer, 0);
        ASSERT_EQ(::flock(producer, LOCK_EX), 0);
        watchSteps(1);
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(readBytes(path), jobBytes(QStringLiteral("p")));
        ::close(producer);
        watchSteps(1);
        EXPECT_EQ(printedRows(), QStringList{"p"});
        EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u'|').toStdString();
        EXPECT_EQ(links, 0);
    }
}

// A producer rewrites g.vpj in place at the instant of its take (half of G1), and the
// take cannot give it back for want of room. Its next job G2 arrives under the name:
// no look runs the held G1 for it, one line says that G1 waits to go back, and no job
// is announced; once there is room, G1 goes back beside G2 and each prints once.
TEST_F(AutoJobClaimTest, AJobThatCannotGoBackIsNeverRunForANewFileOfItsName) {
    const QByteArray g1 = jobBytes(QStringLiteral("G1"));
    const QByteArray half = g1.left(g1.size() / 2);
    for (const World& w : kWorlds) {
        for (const bool finishedFirst : {true, false}) {
            SCOPED_TRACE(w.what);
            SCOPED_TRACE(finishedFirst ? "G1 whole before G2 comes" : "G1 whole after the room came back");
            freshCase();
            const QString path = watched(QStringLiteral("g.vpj"));
            writeBytes(path, jobBytes(QStringLiteral("G0")));
            enter(w);
            AutoJobWindowLogic logic(fakeTimer());
            logic.ToggleFolderWatch();
            const int producer = rewriteAtTakeAndLook(path, half, logic);
            ASSERT_GE(producer, 0);
            const auto rest = [&] {
                ASSERT_EQ(::write(producer, g1.constData() + half.size(), size_t(g1.size() - half.size())),
                          g1.size() - half.size());
                ::close(producer);
            };
            if (finishedFirst) rest();
            writeBytes(path + QStringLiteral(".part"), jobBytes(QStringLiteral("G2")));
            ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".part")).constData(),
                               QFile::encodeName(path).constData()),
                      0);
            const QStringList before = AutoJobProcessor->StatusLines();
            for (int look = 0; look < 5; ++look)
                logic.TimerStep();
            EXPECT_TRUE(printed.empty());
            EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
            const QStringList status = AutoJobProcessor->StatusLines();
            EXPECT_EQ(status, before) << "said once, nothing announced";
            EXPECT_EQ(status.count(waitsToGoBack(QStringLiteral("g.vpj"), ENOSPC)), 1)
                << status.join(u'\n').toStdString();
            EXPECT_EQ(readBytes(path), jobBytes(QStringLiteral("G2")));
            full = false;
            fullAfterRenameOf.clear();
            if (!finishedFirst) rest();
            for (int look = 0; look < 4 && printed.size() < 2; ++look)
                logic.TimerStep();
            logic.ToggleFolderWatch();
            QStringList rows = printedRows();
            rows.sort();
            EXPECT_EQ(rows, (QStringList{"G1", "G2"}));
            EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
            EXPECT_TRUE(jobsLeft().isEmpty());
            EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u'|').toStdString();
            EXPECT_EQ(links, 0);
        }
    }
}

// A taken job that is not complete never runs, whatever brought it back: a stop
// right after the take, or a stop while it waited to go back. The next start puts
// it under its name, where it waits, and it prints once it is whole.
TEST_F(AutoJobClaimTest, ATakenJobNotCompleteGoesBackWhateverRouteBroughtIt) {
    const QByteArray r = jobBytes(QStringLiteral("R"));
    const QByteArray half = r.left(r.size() / 2);
    const QString path = watched(QStringLiteral("r.vpj"));
    const struct {
        const char* what;
        std::function<void()> stop;
    } cases[] = {
        {"a stop right after the take",
         [&] {
             writeBytes(watched(QLatin1String(kHidden)), half);
             writeBytes(TAutoJobProcess::journalPath(), QByteArray("taken\t") + kHidden + "\tr.vpj\n");
         }},
        {"a stop while it waited to go back",
         [&] {
             writeBytes(path, jobBytes(QStringLiteral("R0")));
             enter(kWorlds[1]);
             // Rewritten in place at the instant of the take, and no room to go back.
             int producer = -1;
             {
                 AutoJobWindowLogic logic(fakeTimer());
                 logic.ToggleFolderWatch();
                 producer = rewriteAtTakeAndLook(path, half, logic);
                 EXPECT_EQ(takenNames().size(), 1);
             }
             ::close(producer);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        c.stop();
        restart();
        platform::folderCallHook = nullptr;
        watchSteps(1);
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(readBytes(path), half) << "back under its name";
        EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        EXPECT_TRUE(takenNames().isEmpty());
        writeBytes(path, r);
        watchSteps(1);
        EXPECT_EQ(printedRows(), QStringList{"R"});
        EXPECT_EQ(readBytes(filed(labels::AutoJobFolder::kPrinted, QStringLiteral("r.vpj"))), r);
        EXPECT_TRUE(hiddenLeft().isEmpty()) << hiddenLeft().join(u'|').toStdString();
    }
}

// A stop between a claim's two steps (the empty file made, the rename not yet) leaves
// the empty file under the name; the next start removes it by the claim its mark names,
// and the job goes on as it would have. A claim that was made stays.
TEST_F(AutoJobClaimTest, AClaimCutOffByAStopIsUndone) {
    const QByteArray job = jobBytes(QStringLiteral("C"));
    const struct {
        const char* what;
        const char* state;   // the job's line in the mark
        const char* into;    // the claim's folder ("" the watched folder)
        const char* target;  // the name claimed
        bool made;           // the rename onto it was made before the stop
        QStringList rows;    // printed at the next start
        const char* filedIn; // where the job lies then
        const char* filedAs;
    } cases[] = {
        {"filed into Printed, cut off",
         "output",
         labels::AutoJobFolder::kPrinted,
         "05-03-2026 14-07 c.vpj",
         false,
         {},
         labels::AutoJobFolder::kError,
         "c.vpj"},
        {"given back, cut off", "taken", "", "c.vpj", false, {"C"}, labels::AutoJobFolder::kPrinted, "c.vpj"},
        {"given back, the rename made",
         "taken",
         "",
         "c.vpj",
         true,
         {"C"},
         labels::AutoJobFolder::kPrinted,
         "c.vpj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshCase();
        const QString hidden = watched(QLatin1String(kHidden));
        writeBytes(hidden, job);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(hidden).constData(), &st), 0);
        const QString into = *c.into ? watched(QLatin1String(c.into)) : ProgramOptions->DirAutoJob;
        QDir().mkpath(into);
        const QByteArray target = QFile::encodeName(into + u'/' + QLatin1String(c.target));
        if (c.made) {
            ASSERT_EQ(::rename(QFile::encodeName(hidden).constData(), target.constData()), 0);
        } else {
            const int placeholder = ::open(target.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0);
            ASSERT_GE(placeholder, 0);
            ::close(placeholder);
        }
        const labels::AutoJobClaim claim{
            {}, kHidden, c.into, c.target, qint64(st.st_size), quint64(st.st_ino)};
        writeBytes(TAutoJobProcess::journalPath(),
                   QByteArray(c.state) + '\t' + kHidden + "\tc.vpj\n" + labels::autoJobClaimLine(claim));
        restart();
        watchSteps(2);
        EXPECT_EQ(printedRows(), c.rows);
        EXPECT_EQ(namesIn(c.filedIn).filter(QStringLiteral(".vpj")),
                  QStringList{kStamp + QLatin1String(c.filedAs)});
        EXPECT_EQ(readBytes(filed(c.filedIn, QLatin1String(c.filedAs))), job);
        const char* other = c.filedIn == labels::AutoJobFolder::kPrinted ? labels::AutoJobFolder::kError
                                                                         : labels::AutoJobFolder::kPrinted;
        EXPECT_TRUE(namesIn(other).filter(QStringLiteral(".vpj")).isEmpty())
            << namesIn(other).join(u'|').toStdString();
        EXPECT_TRUE(jobsLeft().isEmpty());
        EXPECT_TRUE(takenNames().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(TAutoJobProcess::journalPath()));
    }
}

} // namespace
