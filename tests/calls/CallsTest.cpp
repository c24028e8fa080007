// Judges the calls the program really makes, whichever room makes them: the
// test binary starts itself again with the call-recording shim preloaded, runs
// a drop of hostile jobs through the watched folder (and the printed-jobs list
// and File > Open of a FIFO and a device), and reads back every open, rename
// and link it made.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CallLog.h"
#include "production/autojobs/AutoJobArchivePages.h"
#include "production/autojobs/AutoJobFixture.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "platform/FolderFiles.h"
#include "support/TestEnvironment.h"

namespace {

using calltest::Call;
using calltest::Fault;

// The shim's switch, found in the running program; null when no shim is preloaded.
void startRecording(const QString& watched) {
    using Start = void (*)(const char*);
    const auto start = reinterpret_cast<Start>(::dlsym(RTLD_DEFAULT, "qv_calls_start"));
    ASSERT_NE(start, nullptr) << "the call-recording shim is not preloaded";
    start(QFile::encodeName(QFileInfo(watched).canonicalFilePath()).constData());
}

void stopRecording() {
    using Stop = void (*)();
    if (const auto stop = reinterpret_cast<Stop>(::dlsym(RTLD_DEFAULT, "qv_calls_stop"))) stop();
}

// The runs below, each started by a test further down with the shim preloaded.
class CallDrop : public autojobtest::AutoJobFixture {
  protected:
    QStringList job(const QString& layout, const QString& text) const {
        return {":#layoutfile " + layout + u';', ":#textdata;", text, ":#enddata;", ":#print;", ":#eof;"};
    }
};

// Hostile names under jobs, layouts and printed jobs, taken through the window's own routes.
TEST_F(CallDrop, DISABLED_HostileDrop) {
    const QString w = ProgramOptions->DirAutoJob;
    const QByteArray wb = QFile::encodeName(w);
    const QString outside = folder + QStringLiteral("/outside");
    QDir().mkpath(outside);
    saveLayout(outside + QStringLiteral("/other.bxf"));
    ProgramOptions->AutoJobCreateJobFile = true;
    ProgramOptions->AutoJobCreateProtocolFile = true;
    writeJob(QStringLiteral("good.vpj"), job(QStringLiteral("plate.bxf"), QStringLiteral("good")));
    ASSERT_EQ(::mkfifo(wb + "/f.bxf", 0644), 0);
    writeJob(QStringLiteral("fifo-layout.vpj"), job(w + QStringLiteral("/f.bxf"), QStringLiteral("bad")));
    writeJob(QStringLiteral("zero-layout.vpj"), job(QStringLiteral("/dev/zero"), QStringLiteral("bad")));
    ASSERT_EQ(::symlink("../outside/other.bxf", wb + "/l.bxf"), 0);
    writeJob(QStringLiteral("link-layout.vpj"), job(w + QStringLiteral("/l.bxf"), QStringLiteral("bad")));
    // A link, a dangling link, a FIFO and a socket, each under a job's name.
    const size_t kinds = plantedNames(QString()).size();
    for (size_t i = 0; i < kinds; ++i) {
        const PlantedName named = plantedNames(w + QStringLiteral("/hostile%1.vpj").arg(i))[i];
        ASSERT_TRUE(named.make()) << named.what;
    }
    QFile(outside + QStringLiteral("/x.vpj")).open(QIODevice::WriteOnly);

    startRecording(w);
    {
        const autojobtest::HangGuard guard("The hostile drop");
        labels::AutoJobWindowLogic logic(fakeTimer());
        logic.ToggleFolderWatch();
        for (int i = 0; i < 12; ++i)
            logic.TimerStep();
        logic.ToggleFolderWatch();
        // Names on the printed-jobs list that have become a link and a FIFO.
        const QByteArray printed = wb + "/Printed";
        ::symlink("../../outside/other.bxf", printed + "/link.bxf");
        ::mkfifo(printed + "/fifo.bxf", 0644);
        EXPECT_FALSE(labels::openPrintedJob(QStringLiteral("link.bxf")));
        EXPECT_FALSE(labels::openPrintedJob(QStringLiteral("fifo.bxf")));
        for (const QString& name : labels::AutoJobWindowLogic::PrintedJobFiles())
            labels::openPrintedJob(name);
        // File > Open of a FIFO and of a device.
        EXPECT_FALSE(CurrentJob->LoadJob(w + QStringLiteral("/f.bxf")));
        EXPECT_FALSE(CurrentJob->LoadJob(QStringLiteral("/dev/zero")));
    }
    stopRecording();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed.front().rows, QStringList{QStringLiteral("good")});
}

// One bypass each, made the ways code elsewhere would make them (most of them
// ways a check of the spelling misses), each on a name of its own, with the
// rules its calls break; the last ones are made as the program makes them.
struct Bypass {
    const char* name; // the start of the name it touches
    std::function<void(const QString& watched, const QString& outside)> make;
    QStringList rules;
};

const std::vector<Bypass>& bypasses() {
    using calltest::kFollowsInFolder;
    using calltest::kReplacesInFolder;
    using calltest::kWaitsAtNoFile;
    using calltest::kWaitsInFolder;
    static const std::vector<Bypass> list{
        {"qfile.vpj",
         [](const QString& w, const QString&) { QFile(w + "/qfile.vpj").open(QIODevice::ReadOnly); },
         {kFollowsInFolder, kWaitsInFolder}},
        // Made in its folder without a name first: the folder is opened by its path.
        {"Printed",
         [](const QString& w, const QString&) { QTemporaryFile(w + "/Printed/temporary-XXXXXX.vpj").open(); },
         {kFollowsInFolder}},
        {"lock.lck",
         [](const QString& w, const QString&) { QLockFile(w + "/lock.lck").tryLock(0); },
         {kFollowsInFolder, kWaitsInFolder}},
        {"stream.vpj",
         [](const QString& w, const QString&) {
             std::ifstream(QFile::encodeName(w + "/stream.vpj").toStdString());
         },
         {kFollowsInFolder, kWaitsInFolder}},
        {"picture.png",
         [](const QString& w, const QString&) {
             QImage picture(1, 1, QImage::Format_RGB32);
             picture.save(w + "/picture.png");
         },
         {kFollowsInFolder, kWaitsInFolder}},
        {"filesystem.vpj",
         [](const QString& w, const QString&) {
             std::error_code ignored;
             const std::string folder = QFile::encodeName(w).toStdString();
             std::filesystem::rename(folder + "/.autojob-mine", folder + "/filesystem.vpj", ignored);
         },
         {kReplacesInFolder}},
        {"saved.vpj",
         [](const QString& w, const QString&) {
             QSaveFile file(w + "/saved.vpj");
             if (file.open(QIODevice::WriteOnly)) file.write("x");
             file.commit();
         },
         {kReplacesInFolder}},
        {"zero",
         [](const QString&, const QString&) { ::close(::open("/dev/zero", O_RDONLY)); },
         {kWaitsAtNoFile}},
        // Read and write: a FIFO's open returns at once, yet the call did not say so.
        {"fifo",
         [](const QString&, const QString& outside) {
             ::close(::open(QFile::encodeName(outside + "/fifo").constData(), O_RDWR));
         },
         {kWaitsAtNoFile}},
        // A rename that never replaces, and the program's own reads and hidden names.
        {"qdir.vpj", [](const QString& w, const QString&) { QDir(w).rename("qfile.vpj", "qdir.vpj"); }, {}},
        {".autojob-taken",
         [](const QString& w, const QString&) {
             std::rename(QFile::encodeName(w + "/qdir.vpj").constData(),
                         QFile::encodeName(w + "/.autojob-taken").constData());
             platform::FolderFileError why;
             ::close(platform::openFolderFile(w + "/.autojob-taken", O_RDONLY, 0, why));
         },
         {}},
    };
    return list;
}

TEST_F(CallDrop, DISABLED_PlantedBypasses) {
    const QString w = ProgramOptions->DirAutoJob;
    for (const char* name : {"qfile.vpj", "stream.vpj", "filesystem.vpj", "saved.vpj", ".autojob-mine"})
        writeJob(QString::fromLatin1(name), job(QStringLiteral("plate.bxf"), QStringLiteral("x")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/fifo"), 0644), 0);
    ASSERT_TRUE(QDir(w).mkdir(QStringLiteral("Printed")));
    startRecording(w);
    {
        const autojobtest::HangGuard guard("The planted bypasses");
        for (const Bypass& b : bypasses())
            b.make(w, folder);
    }
    stopRecording();
}

struct ShimRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QString watched;
    std::vector<Call> calls;
};

// A test binary (this one by default), running the tests of filter with the shim preloaded;
// fromStart: recording from its first call.
ShimRun runUnderShim(const QString& filter, const QString& program = QString(), bool fromStart = false) {
    ShimRun run;
    const QString log = testsupport::makeTempFolder(QStringLiteral("calls")) + QStringLiteral("/calls.log");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_CALL_SHIM));
    env.insert(QStringLiteral("QV_CALL_LOG"), log);
    if (fromStart) env.insert(QStringLiteral("QV_CALL_RECORD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        program.isEmpty() ? QCoreApplication::applicationFilePath() : program,
        {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_also_run_disabled_tests")});
    run.finished = child.waitForFinished(45000);
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
    }
    run.exitCode = child.exitCode();
    run.output = child.readAll();
    run.calls = calltest::readCallLog(log, &run.watched);
    return run;
}

QString described(const std::vector<Fault>& faults) {
    QString text;
    for (const Fault& f : faults)
        text += f.rule + QStringLiteral(": ") + f.call.line + u'\n';
    return text;
}

// Every call of the hostile drop keeps the rules.
TEST(WatchedFolderCalls, AHostileDropMakesOnlySafeCalls) {
    const ShimRun run = runUnderShim(QStringLiteral("CallDrop.DISABLED_HostileDrop"));
    ASSERT_TRUE(run.finished) << "the drop did not end within its time:\n" << run.output.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    ASSERT_FALSE(run.watched.isEmpty()) << run.output.toStdString();
    // The record holds the drop: the jobs taken and the filed ones named in the folder.
    int inFolder = 0;
    for (const Call& c : run.calls)
        inFolder += c.path.startsWith(run.watched + u'/');
    EXPECT_GT(inFolder, 10);
    const std::vector<Fault> faults = calltest::judgeCalls(run.calls, run.watched);
    EXPECT_TRUE(faults.empty()) << described(faults).toStdString();
}

// The check finds each planted bypass by the rules it breaks, and nothing else.
TEST(WatchedFolderCalls, ThePlantedBypassesAreFound) {
    const ShimRun run = runUnderShim(QStringLiteral("CallDrop.DISABLED_PlantedBypasses"));
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    std::vector<Fault> faults = calltest::judgeCalls(run.calls, run.watched);
    for (const Bypass& b : bypasses()) {
        SCOPED_TRACE(b.name);
        QStringList found;
        const auto mine = [&b](const Fault& f) {
            const QString& name = f.call.second.isEmpty() ? f.call.path : f.call.second;
            return name.section(u'/', -1).startsWith(QLatin1String(b.name));
        };
        for (const Fault& f : faults)
            if (mine(f) && !found.contains(f.rule)) found << f.rule;
        std::erase_if(faults, mine);
        found.sort();
        QStringList wanted = b.rules;
        wanted.sort();
        EXPECT_EQ(found.join(u'|').toStdString(), wanted.join(u'|').toStdString());
    }
    EXPECT_TRUE(faults.empty()) << described(faults).toStdString();
}

// The watched folder's own tests, which plant links, FIFOs and sockets under
// every name the folder holds: nothing anywhere is opened in a way that waits
// unless it is a regular file. (Their fixtures write the folder by path
// themselves, so the rules of the folder are judged on the drop above.)
TEST(WatchedFolderCalls, TheWatchedFolderTestsWaitAtNothing) {
    const ShimRun run = runUnderShim(QStringLiteral("AutoJob*:JobEditor*"),
                                     QStringLiteral(QV_TEST_HELPER_DIR "/test_production"), true);
    ASSERT_TRUE(run.finished) << run.output.right(4000).toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.output.right(4000).toStdString();
    EXPECT_GT(run.calls.size(), 1000u);
    const std::vector<Fault> faults = calltest::judgeCalls(run.calls, QString());
    EXPECT_TRUE(faults.empty()) << described(faults).toStdString();
}

// The named readers' own tests, which hand every reader a FIFO, a device and a
// folder: no call anywhere opens them in a way that waits.
TEST(WatchedFolderCalls, TheNamedReadersWaitAtNothing) {
    const struct {
        const char* binary;
        const char* filter;
    } runs[] = {
        {"test_platform", "NamedFiles.*"},         {"test_model", "NamedPlateFiles*"},
        {"test_import", "NamedImports*"},          {"test_texttable", "NamedTables*"},
        {"test_production", "AutoJobNamedFiles*"}, {"test_ui", "NamedOpen*"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.binary);
        const ShimRun run = runUnderShim(
            QLatin1String(r.filter), QStringLiteral(QV_TEST_HELPER_DIR "/") + QLatin1String(r.binary), true);
        ASSERT_TRUE(run.finished) << run.output.right(4000).toStdString();
        ASSERT_EQ(run.exitCode, 0) << run.output.right(4000).toStdString();
        EXPECT_TRUE(run.output.contains("[  PASSED  ]")) << run.output.right(4000).toStdString();
        // The readers met the FIFOs and the devices, and the record holds those opens.
        const auto met = [&run](char kind) {
            return std::any_of(run.calls.begin(), run.calls.end(),
                               [kind](const Call& c) { return c.kind == kind; });
        };
        EXPECT_TRUE(met('p') && met('c'));
        const std::vector<Fault> faults = calltest::judgeCalls(run.calls, QString());
        EXPECT_TRUE(faults.empty()) << described(faults).toStdString();
    }
}

} // namespace
