// What the program makes in the watched folder: every new name is claimed,
// never assumed free; each filed job has its own reason; the filing folders
// and the folder itself are the ones the program holds; a full disk lets a
// job wait instead of failing it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "machine/SocatPair.h"
#include "platform/FolderFiles.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "support/TestFiles.h"

namespace {

using labels::AutoJobWindowLogic;

constexpr char kStamp[] = "05-03-2026 14-07 ";

class AutoJobFilingTest : public autojobtest::AutoJobFixture {
  protected:
    QStringList job(const QString& text, const QString& layout = QStringLiteral("plate.bxf")) const {
        return {":#layoutfile " + layout + ";", ":#textdata;", text, ":#enddata;", ":#print;", ":#eof;"};
    }
    // By the path's bytes: a name that is no text of the system opens too.
    static QByteArray readBytes(const QByteArray& path) {
        QByteArray bytes;
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0) return bytes;
        char block[65536];
        ssize_t n;
        while ((n = ::read(fd, block, sizeof block)) > 0)
            bytes.append(block, qsizetype(n));
        ::close(fd);
        return bytes;
    }
    static void writeRaw(const QByteArray& path, const QByteArray& bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    QByteArray watchedBytes() const { return QFile::encodeName(ProgramOptions->DirAutoJob); }
    // The names of a subfolder of the watched folder by their bytes, sorted.
    QList<QByteArray> namesIn(const char* sub) const {
        QList<QByteArray> names;
        for (const platform::FolderEntry& e : platform::listFolder(ProgramOptions->DirAutoJob + u'/' + QLatin1String(sub)))
            names << e.name;
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A dangling link under the serial job's name holds that name: both jobs take
// free names and print, and nothing is made where the link points.
TEST_F(AutoJobFilingTest, AReceivedJobClaimsAFreeName) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    const QString target = folder + QStringLiteral("/nonexistent/x");
    ASSERT_EQ(::symlink(target.toUtf8(), watched(QStringLiteral("SerialJob.vpj")).toUtf8()), 0);
    machinetest::SocatPair pair;
    AutoJobWindowLogic logic(fakeTimer());
    ASSERT_TRUE(serveSerialPair(pair, logic));
    ASSERT_TRUE(pair.answer(autojobtest::jobBytes(QStringLiteral("one")) + autojobtest::jobBytes(QStringLiteral("two"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 2; }, 5000));
    EXPECT_EQ(printedRows(), (QStringList{"one", "two"}));
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).path()));
    const std::optional<struct stat> link = platform::statNoFollow(QFile::encodeName(watched(QStringLiteral("SerialJob.vpj"))));
    ASSERT_TRUE(link.has_value());
    EXPECT_TRUE(S_ISLNK(link->st_mode));
    logic.ProcessStartStopButtonClick();
    platform::resetSerialDevicePaths();
}

// A received job that the folder cannot take is said once and kept, no
// failure while it is held, and written and printed at the next look once the
// folder takes it; nothing is in "Error", and no fresh list says otherwise.
TEST_F(AutoJobFilingTest, AReceivedJobThatCannotBeWrittenIsKept) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    AutoJobWindowLogic logic(fakeTimer());
    ASSERT_TRUE(serveSerialPair(pair, logic));
    const QString said = GetLanguageText(labels::kTextAutoJobSerialHeld).section(u'(', 0, 0);
    {
        // No file of this process may grow: as a full or read-only folder, for root too.
        testsupport::FileSizeLimit full(0);
        ASSERT_TRUE(pair.answer(autojobtest::jobBytes(QStringLiteral("one"))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return logic.HeldSerialJobs() == 1; }, 5000));
        ASSERT_TRUE(pair.answer(autojobtest::jobBytes(QStringLiteral("two"))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return logic.HeldSerialJobs() == 2; }, 5000));
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(timerActive) << "it looks again";
        logic.TimerStep();
        EXPECT_EQ(logic.HeldSerialJobs(), 2);
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0) << "held, not failed";
        int lines = 0;
        for (const QString& line : AutoJobProcessor->StatusLines()) {
            lines += line.startsWith(said) ? 1 : 0;
            EXPECT_FALSE(line.startsWith(QStringLiteral("FEHLER!"))) << line.toStdString();
        }
        EXPECT_EQ(lines, 2) << "said once each: "
                            << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
    }
    logic.TimerStep();
    EXPECT_EQ(printedRows(), (QStringList{"one", "two"}));
    EXPECT_EQ(logic.HeldSerialJobs(), 0);
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted).size(), 2);
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    AutoJobProcessor->ClearStatusLines();
    EXPECT_TRUE(AutoJobProcessor->StatusLines().isEmpty()) << "no summary of failed files on a fresh list";
    logic.ProcessStartStopButtonClick();
    platform::resetSerialDevicePaths();
}

// Stop (or Beenden, or the window's end) while a received job is held ends
// every route and lets the folder go: a look already due runs nothing, not
// even a file a producer drops now. The held job goes into "Error" with its
// reason; where even that cannot be written, the person at Stop is told how
// many received jobs are not kept.
TEST_F(AutoJobFilingTest, StopEndsEveryRouteAndKeepsAHeldJob) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    enum class End { Stop, Close, WindowEnds };
    struct Case {
        const char* name;
        End end;
        bool roomAtStop; // "Error" can take the job when the route stops
    } cases[] = {
        {"Stop, room again", End::Stop, true},
        {"Stop, still no room", End::Stop, false},
        {"Beenden", End::Close, true},
        {"the window ends", End::WindowEnds, true},
    };
    const QByteArray heldJob = autojobtest::jobBytes(QStringLiteral("held"));
    const QByteArray stamp(kStamp);
    const QString notPrinted = GetLanguageText(labels::kTextAutoJobReceivedNotPrinted);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printed.clear();
        prompts->clear();
        QDir(watched(QStringLiteral("Error"))).removeRecursively();
        restart();
        machinetest::SocatPair pair;
        auto logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
        ASSERT_TRUE(serveSerialPair(pair, *logic));
        std::optional<testsupport::FileSizeLimit> full(std::in_place, 0);
        ASSERT_TRUE(pair.answer(heldJob));
        ASSERT_TRUE(QTest::qWaitFor([&] { return logic->HeldSerialJobs() == 1; }, 5000));
        ASSERT_TRUE(timerActive);
        if (c.roomAtStop) full.reset();
        {
            const autojobtest::HangGuard guard("Stop");
            if (c.end == End::Stop) logic->ProcessStartStopButtonClick();
            if (c.end == End::Close) logic->CloseButtonClick();
            if (c.end == End::WindowEnds) logic.reset();
        }
        full.reset();
        if (logic) {
            EXPECT_FALSE(logic->Processing());
            EXPECT_FALSE(logic->SerialOpen());
            EXPECT_EQ(logic->HeldSerialJobs(), 0);
            EXPECT_FALSE(timerActive) << "no route looks again";
            EXPECT_EQ(logic->StatusText(), AutoJobWindowLogic::kStopped);
        }
        // The folder is let go: another program takes it at once.
        EXPECT_FALSE(AutoJobProcessor->HoldsFolder());
        {
            TAutoJobProcess other;
            EXPECT_TRUE(other.TakeFolder());
        }
        // A look that was already due when Stop came runs no file of the folder.
        writeJob(QStringLiteral("other.vpj"), job(QStringLiteral("other")));
        if (logic) logic->TimerStep();
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("other.vpj"))));
        QFile::remove(watched(QStringLiteral("other.vpj")));

        const QList<QByteArray> error = namesIn(labels::AutoJobFolder::kError);
        if (c.roomAtStop) {
            EXPECT_EQ(error, (QList<QByteArray>{stamp + "SerialJob.reason.txt", stamp + "SerialJob.vpj"}));
            EXPECT_EQ(readBytes(watchedBytes() + "/Error/" + stamp + "SerialJob.vpj"), heldJob);
            const QString reason =
                QString::fromUtf8(readBytes(watchedBytes() + "/Error/" + stamp + "SerialJob.reason.txt"));
            EXPECT_TRUE(reason.startsWith(QStringLiteral("SerialJob.vpj: ") + notPrinted))
                << reason.toStdString();
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1) << "counted once it is in \"Error\"";
            EXPECT_TRUE(prompts->asked().empty());
        } else {
            EXPECT_TRUE(error.isEmpty());
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
            ASSERT_EQ(prompts->asked().size(), 1u);
            EXPECT_EQ(prompts->asked()[0].text, GetLanguageText(labels::kTextAutoJobReceivedLost).arg(1));
        }
        logic.reset();
        platform::resetSerialDevicePaths();
    }
}

// Each filed job has a reason of its own named by the job's own bytes, and a
// file beside the job is carried only when carried whole.
TEST_F(AutoJobFilingTest, EveryFiledJobHasItsOwnReason) {
    const QByteArray stamp(kStamp);
    const QByteArray longStem(246, 'L');
    const QByteArray cut = stamp + longStem.left(255 - 17 - 11);
    const struct {
        const char* what;
        QList<QByteArray> names; // the jobs, all failing in one minute
        QList<QByteArray> filed; // "Error" afterwards, when the names are known
    } cases[] = {
        {"names apart only by case", {"x.vpj", "x.VPJ"}, {}},
        {"Latin-1 names from another station", {"M\xFCller.vpj", "M\xF6ller.vpj"},
         {stamp + "M\xF6ller.reason.txt", stamp + "M\xF6ller.vpj", stamp + "M\xFCller.reason.txt",
          stamp + "M\xFCller.vpj"}},
        {"a name of 250 bytes", {longStem + ".vpj"}, {cut + ".reason.txt", cut + ".vpj"}},
    };
    const QByteArray failing = autojobtest::jobBytes(QStringLiteral("f")).replace("plate.bxf", "missing.bxf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Names that are no text of the system are removed by their bytes.
        std::filesystem::remove_all(std::filesystem::path(watchedBytes().toStdString()));
        QDir().mkpath(ProgramOptions->DirAutoJob);
        restart();
        for (const QByteArray& name : c.names)
            writeRaw(watchedBytes() + '/' + name, failing);
        watchSteps(int(c.names.size()) + 1);
        EXPECT_TRUE(printed.empty());
        const QList<QByteArray> filed = namesIn(labels::AutoJobFolder::kError);
        if (!c.filed.isEmpty()) EXPECT_EQ(filed, c.filed);
        // Each reason pairs with one filed job by its bytes and names that job, and no other.
        QList<QByteArray> named;
        int reasons = 0;
        for (const QByteArray& reason : filed) {
            if (!reason.endsWith(".reason.txt")) continue;
            ++reasons;
            const QByteArray base = reason.chopped(11);
            EXPECT_EQ(std::count_if(filed.begin(), filed.end(),
                                    [&](const QByteArray& n) { return n == base + ".vpj" || n == base + ".VPJ"; }),
                      1)
                << reason.constData();
            const QByteArray text = readBytes(watchedBytes() + "/Error/" + reason);
            for (const QByteArray& job : c.names)
                if (text.startsWith(QString::fromUtf8(job).toUtf8() + ": ")) named << job;
        }
        EXPECT_EQ(reasons, c.names.size());
        // Names that are no text read alike in a reason; their files pair by bytes (above).
        if (!core::isValidUtf8(c.names.first())) continue;
        std::sort(named.begin(), named.end());
        QList<QByteArray> all = c.names;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(named, all);
    }

    // A user's own notes beside a job, larger than any reason is read, stay where they were.
    std::filesystem::remove_all(std::filesystem::path(watchedBytes().toStdString()));
    QDir().mkpath(ProgramOptions->DirAutoJob);
    restart();
    const QByteArray notes(5 * 1024 * 1024, 'n');
    writeRaw(watchedBytes() + "/big.reason.txt", notes);
    writeRaw(watchedBytes() + "/big.vpj", failing);
    watchSteps(2);
    EXPECT_EQ(readBytes(watchedBytes() + "/big.reason.txt"), notes);
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kError),
              (QList<QByteArray>{stamp + "big.reason.txt", stamp + "big.vpj"}));
    EXPECT_TRUE(readBytes(watchedBytes() + "/Error/" + stamp + "big.reason.txt").startsWith("big.vpj: "));
}

// "Printed" or "Error" a link: the folder is not served and nothing is written
// through the link; once they are the folder's own, it is.
TEST_F(AutoJobFilingTest, PrintedAndErrorAreTheFoldersOwn) {
    const QString elsewhere = folder + QStringLiteral("/elsewhere");
    for (const char* sub : {labels::AutoJobFolder::kPrinted, labels::AutoJobFolder::kError}) {
        SCOPED_TRACE(sub);
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(elsewhere);
        const QString link = watched(QLatin1String(sub));
        ASSERT_EQ(::symlink(elsewhere.toUtf8(), link.toUtf8()), 0);
        restart();
        writeJob(QStringLiteral("good.vpj"), job(QStringLiteral("good")));
        writeJob(QStringLiteral("bad.vpj"), job(QStringLiteral("bad"), QStringLiteral("missing.bxf")));
        printed.clear();
        watchSteps(3);
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        const QString said =
            QStringLiteral("FEHLER! ") +
            GetLanguageText(labels::kTextAutoJobFolderNotServed)
                .arg(ProgramOptions->DirAutoJob,
                     QLatin1String(sub) + u' ' + labels::folderFileReason({platform::FolderFileError::Link, 0}));
        EXPECT_EQ(AutoJobProcessor->StatusLines().count(said), 1) << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
        EXPECT_FALSE(AutoJobProcessor->HoldsFolder());
        ASSERT_EQ(::unlink(link.toUtf8()), 0);
    }
    restart();
    watchSteps(3);
    EXPECT_EQ(printedRows(), QStringList{"good"});
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted), QList<QByteArray>{QByteArray(kStamp) + "good.vpj"});
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).contains(QByteArray(kStamp) + "bad.vpj"));
}

// Two programs on one folder that is moved away and made anew, or made a link
// to a folder the other serves: one program serves it, each job prints once.
TEST_F(AutoJobFilingTest, AReplacedFolderIsServedByOneProgram) {
    const QString w = ProgramOptions->DirAutoJob;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "made a link to a folder the other serves" : "moved away and made anew");
        restart();
        printed.clear();
        TAutoJobProcess other;
        other.hooks().runOutput = [this] { return record(); };
        other.hooks().now = [this] { return now; };
        AutoJobWindowLogic first(fakeTimer());
        AutoJobWindowLogic second(fakeTimer(), nullptr, &other);
        first.ToggleFolderWatch();
        second.ToggleFolderWatch();
        first.TimerStep();
        ASSERT_TRUE(AutoJobProcessor->HoldsFolder());
        const QString old = w + (linked ? QStringLiteral(".old2") : QStringLiteral(".old"));
        ASSERT_TRUE(QDir().rename(w, old));
        if (linked) {
            const QString served = folder + QStringLiteral("/served");
            QDir().mkpath(served);
            ProgramOptions->DirAutoJob = served;
            ASSERT_TRUE(other.TakeFolder());
            ProgramOptions->DirAutoJob = w;
            ASSERT_EQ(::symlink(served.toUtf8(), w.toUtf8()), 0);
        } else {
            ASSERT_TRUE(QDir().mkpath(w));
        }
        for (int i = 1; i <= 6; ++i) {
            writeJob(QStringLiteral("j%1.vpj").arg(i), job(QStringLiteral("j%1").arg(i)));
            now = now.addSecs(0);
        }
        for (int step = 0; step < 8; ++step) {
            second.TimerStep();
            first.TimerStep();
        }
        QStringList rows = printedRows();
        rows.sort();
        EXPECT_EQ(rows, (QStringList{"j1", "j2", "j3", "j4", "j5", "j6"}));
        EXPECT_NE(AutoJobProcessor->HoldsFolder(), other.HoldsFolder()) << "one program serves it";
        first.ToggleFolderWatch();
        second.ToggleFolderWatch();
        other.ReleaseFolder();
        AutoJobProcessor->ReleaseFolder();
        QFile::remove(w);
        QDir(w).removeRecursively();
        QDir().mkpath(w);
    }
}

// A full disk keeps waiting jobs where they are, said once, and they print
// once there is room; what a stopped write left behind goes at the next start.
TEST_F(AutoJobFilingTest, AFullDiskLetsJobsWait) {
    for (int i = 1; i <= 3; ++i)
        writeJob(QStringLiteral("w%1.vpj").arg(i), job(QStringLiteral("w%1").arg(i)));
    const QString stale = watched(QStringLiteral(".autojob-unfiled.tmpAb12Cd"));
    const QString notes = watched(QStringLiteral(".autojob-notes"));
    writeRaw(QFile::encodeName(stale), "cut");
    writeRaw(QFile::encodeName(notes), "mine");
    restart();
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    {
        testsupport::FileSizeLimit full(0);
        for (int i = 0; i < 4; ++i)
            logic.TimerStep();
    }
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(notes));
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("w%1.vpj").arg(i))));
    const QString waits = GetLanguageText(labels::kTextAutoJobNoSpace).section(u'%', 1, 1).mid(1);
    int lines = 0;
    for (const QString& line : AutoJobProcessor->StatusLines())
        lines += line.contains(waits) ? 1 : 0;
    EXPECT_EQ(lines, 1) << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
    for (int i = 0; i < 4; ++i)
        logic.TimerStep();
    EXPECT_EQ(printedRows(), (QStringList{"w1", "w2", "w3"}));
    EXPECT_EQ(namesIn(labels::AutoJobFolder::kPrinted).size(), 3);
}

} // namespace
