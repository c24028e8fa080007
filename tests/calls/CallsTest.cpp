// Judges the calls the program really makes, whichever room makes them: test
// binaries are started again with the call-recording shim preloaded, run the
// watched folder's scenarios (each naming its folder), a drop of hostile jobs
// (and the printed-jobs list and File > Open of a FIFO and a device) and the
// named readers' tests, and every open, look, listing, rename, link, removal
// and folder made is read back and judged.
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
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "CallLog.h"
#include "platform/FolderFiles.h"
#include "production/autojobs/AutoJobArchivePages.h"
#include "production/autojobs/AutoJobFixture.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "support/CallRecording.h"
#include "support/PlantedBypasses.h"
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
    std::optional<testsupport::ProducerCalls> producer(std::in_place);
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
    producer.reset();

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
        producer.emplace();
        ::symlink("../../outside/other.bxf", printed + "/link.bxf");
        ::mkfifo(printed + "/fifo.bxf", 0644);
        producer.reset();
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
    bool atTheFolder = false; // what it makes unnamed at the watched folder itself is its too
};

const std::vector<Bypass>& bypasses() {
    using calltest::kFollowsInFolder;
    using calltest::kLinksInFolder;
    using calltest::kLooksThroughLinkInFolder;
    using calltest::kRemovesInFolder;
    using calltest::kReplacesInFolder;
    using calltest::kUnnamedInFolder;
    using calltest::kWaitsAtNoFile;
    using calltest::kWaitsInFolder;
    static const std::vector<Bypass> list{
        {"qfile.vpj",
         [](const QString& w, const QString&) { QFile(w + "/qfile.vpj").open(QIODevice::ReadOnly); },
         {kFollowsInFolder, kWaitsInFolder}},
        // Made in its folder without a name first: the folder is opened by its path.
        {"Printed",
         [](const QString& w, const QString&) { QTemporaryFile(w + "/Printed/temporary-XXXXXX.vpj").open(); },
         {kFollowsInFolder, kUnnamedInFolder}},
        // Made and, when the lock goes, removed.
        {"lock.lck",
         [](const QString& w, const QString&) { QLockFile(w + "/lock.lck").tryLock(0); },
         {kFollowsInFolder, kWaitsInFolder, kRemovesInFolder}},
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
        // Made unnamed in the folder, linked in under a name of its own, and renamed over the name.
        {"saved.vpj",
         [](const QString& w, const QString&) {
             QSaveFile file(w + "/saved.vpj");
             if (file.open(QIODevice::WriteOnly)) file.write("x");
             file.commit();
         },
         {kReplacesInFolder, kLinksInFolder, kLooksThroughLinkInFolder, kUnnamedInFolder},
         true},
        // A producer's empty new job removed by its name from a look, as a stopped claim's empty
        // file once was: only a hidden name of the program's own is ever removed, whoever calls.
        {"claimed.vpj",
         [](const QString& w, const QString&) {
             platform::FolderFileError why;
             const platform::FolderHandle folder = platform::openFolder(w, why);
             if (folder && platform::statAt(folder, "claimed.vpj")) ::unlinkat(folder.fd(), "claimed.vpj", 0);
         },
         {kRemovesInFolder}},
        {"zero",
         [](const QString&, const QString&) { ::close(::open("/dev/zero", O_RDONLY)); },
         {kWaitsAtNoFile}},
        // Read and write: a FIFO's open returns at once, yet the call did not say so.
        {"fifo",
         [](const QString&, const QString& outside) {
             ::close(::open(QFile::encodeName(outside + "/fifo").constData(), O_RDWR));
         },
         {kWaitsAtNoFile}},
        // Qt's rename never replaces, yet looks at the new name through a link first.
        {"qdir.vpj",
         [](const QString& w, const QString&) { QDir(w).rename("qfile.vpj", "qdir.vpj"); },
         {kLooksThroughLinkInFolder}},
        // A hidden-looking name is no allowance: only the program's own files, named one by one, are
        // written anew by a rename over them; the program's own read of a name breaks no rule.
        {".autojob-taken",
         [](const QString& w, const QString&) {
             std::rename(QFile::encodeName(w + "/qdir.vpj").constData(),
                         QFile::encodeName(w + "/.autojob-taken").constData());
             platform::FolderFileError why;
             ::close(platform::openFolderFile(w + "/.autojob-taken", O_RDONLY, 0, why));
         },
         {kReplacesInFolder}},
    };
    return list;
}

TEST_F(CallDrop, DISABLED_PlantedBypasses) {
    const QString w = ProgramOptions->DirAutoJob;
    for (const char* name : {"qfile.vpj", "stream.vpj", "filesystem.vpj", "saved.vpj", ".autojob-mine"})
        writeJob(QString::fromLatin1(name), job(QStringLiteral("plate.bxf"), QStringLiteral("x")));
    writeJob(QStringLiteral("claimed.vpj"), {}, false);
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
    QString program;
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QString watched;
    std::vector<Call> calls;
};

struct ShimOptions {
    QString program;         // this test binary (and its disabled tests) when empty
    bool fromStart = false;  // recording from the first call
    QStringList arguments;   // more arguments of the run
    QStringList environment; // more NAME=value of the run
};

// A test binary running the tests of filter with the shim preloaded.
ShimRun runUnderShim(const QString& filter, const ShimOptions& options = {}) {
    ShimRun run;
    const QString log = testsupport::makeTempFolder(QStringLiteral("calls")) + QStringLiteral("/calls.log");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_CALL_SHIM));
    env.insert(QStringLiteral("QV_CALL_LOG"), log);
    if (options.fromStart) env.insert(QStringLiteral("QV_CALL_RECORD"), QStringLiteral("1"));
    for (const QString& variable : options.environment)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--gtest_filter=") + filter};
    if (options.program.isEmpty()) arguments << QStringLiteral("--gtest_also_run_disabled_tests");
    child.start(options.program.isEmpty() ? QCoreApplication::applicationFilePath() : options.program,
                arguments + options.arguments);
    run.program = options.program.isEmpty() ? QCoreApplication::applicationFilePath() : options.program;
    // A bound for a hang, not a speed check: a loaded two-core machine runs the folder's
    // whole suite under the shim several times slower than an idle one.
    run.finished = child.waitForFinished(900000);
    if (!run.finished) {
        child.kill();
        child.waitForFinished();
    }
    run.exitCode = child.exitCode();
    // Shown on a failure: a child's line of a skipped test would make the test runner take it as skipped.
    run.output = child.readAll().replace("[  SKIPPED ]", "[  skipped ]");
    run.calls = calltest::readCallLog(log, &run.watched);
    return run;
}

ShimRun runUnderShim(const QString& filter, const QString& program, bool fromStart) {
    ShimOptions options;
    options.program = program;
    options.fromStart = fromStart;
    return runUnderShim(filter, options);
}

// Whose code each call of a run came from: the tests' own calls are theirs.
calltest::CodeOwners ownersOf(const ShimRun& run) {
    calltest::CodeOwners owners(run.program, QStringLiteral(QV_SOURCE_DIR "/tests"));
    EXPECT_TRUE(owners.loaded()) << "no functions read from " << run.program.toStdString();
    return owners;
}

std::vector<Fault> judged(const ShimRun& run) {
    const calltest::CodeOwners owners = ownersOf(run);
    return calltest::judgeCalls(run.calls, &owners);
}

QString described(const std::vector<Fault>& faults) {
    QString text;
    for (const Fault& f : faults)
        text += f.call.scenario + QStringLiteral(": ") + f.rule + QStringLiteral(": ") + f.call.line + u'\n';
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
    const std::vector<Fault> faults = judged(run);
    EXPECT_TRUE(faults.empty()) << described(faults).toStdString();
}

// A removal in the folder is judged by the name it removes: a hidden name of the program's own
// (where every other name goes aside first) may go; any other name may not, whatever it holds and
// whatever a running mark says of it, but for the empty file the program made under it itself
// in this run (a claim's, where no rename can be made).
TEST(WatchedFolderCalls, OnlyTheProgramsHiddenNamesAreRemoved) {
    const QString w = QStringLiteral("/w");
    const struct {
        const char* name;
        char kind;
        bool madeHere; // the program made it exclusively before
        bool fault;
    } cases[] = {
        {".autojob-gone.tmpAB12CD", 'f', false, false},  // a name gone aside, judged there
        {".autojob-taken.tmpAB12CD", 'e', false, false}, // a take's reservation
        {"Error/.autojob-new.tmpAB12CD", 'f', false, false},
        {"j.vpj", 'e', false, true}, // a producer's new job, or a claim of another run
        {"Printed/j.vpj", 'e', true, false}, // this claim's own empty file
        {"Printed/j.vpj", 'f', true, true},  // written into since
        {"j.vpj", 'f', false, true},
        {".autojob-unfiled", 'f', false, true},
        {"Error/t.reason.txt", 'f', false, true},
        {".autojob-taken", 'f', false, true}, // hidden-looking, not of the scheme
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.madeHere ? ", made here" : ""));
        Call made;
        made.call = "openat";
        made.flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        made.kind = '-';
        made.path = w + u'/' + QLatin1String(c.name);
        made.watched = w;
        made.scenario = QStringLiteral("s");
        Call removal;
        removal.call = "unlinkat";
        removal.kind = c.kind;
        removal.path = w + u'/' + QLatin1String(c.name);
        removal.watched = w;
        removal.scenario = QStringLiteral("s");
        const std::vector<Fault> faults =
            calltest::judgeCalls(c.madeHere ? std::vector<Call>{made, removal} : std::vector<Call>{removal});
        EXPECT_EQ(faults.size(), c.fault ? 1u : 0u) << described(faults).toStdString();
        if (!faults.empty()) EXPECT_EQ(faults.front().rule, calltest::kRemovesInFolder);
    }
}

// The check finds each planted bypass by the rules it breaks, and nothing else.
TEST(WatchedFolderCalls, ThePlantedBypassesAreFound) {
    const ShimRun run = runUnderShim(QStringLiteral("CallDrop.DISABLED_PlantedBypasses"));
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    std::vector<Fault> faults = calltest::judgeCalls(run.calls);
    for (const Bypass& b : bypasses()) {
        SCOPED_TRACE(b.name);
        QStringList found;
        const auto mine = [&b](const Fault& f) {
            const QString& name = f.call.second.isEmpty() ? f.call.path : f.call.second;
            return name.section(u'/', -1).startsWith(QLatin1String(b.name)) ||
                   (b.atTheFolder && name == f.call.watched);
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

// The program's calls on names in a scenario's watched folder, by scenario.
std::map<QString, int> callsInFolders(const std::vector<Call>& calls, const calltest::CodeOwners& owners) {
    std::map<QString, int> counts;
    for (const Call& c : calls) {
        const bool inFolder = !c.watched.isEmpty() &&
                              (c.path.startsWith(c.watched + u'/') || c.second.startsWith(c.watched + u'/'));
        if (inFolder && !owners.madeByTheTest(c)) ++counts[c.scenario];
    }
    return counts;
}

// Every scenario of the watched folder's own tests (the folder's looks, the manual window, the
// job editor, the serial source and the other routes below among them), which plant links,
// FIFOs and sockets under every name the folder holds, judged with its folder named: the
// program's calls keep the folder's rules, and nothing anywhere is opened in a way that waits
// unless it is a regular file. What a test writes as a producer of the folder is its own.
TEST(WatchedFolderCalls, EveryWatchedFolderScenarioKeepsTheFolderRules) {
    ShimOptions options;
    options.program = QStringLiteral(QV_TEST_HELPER_DIR "/test_production");
    options.fromStart = true;
    // The step tables run in runs of their own below.
    const ShimRun run = runUnderShim(QStringLiteral("AutoJob*:JobEditor*-AutoJobStepsTest.*"), options);
    ASSERT_TRUE(run.finished) << run.output.right(4000).toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.right(4000).toStdString();
    EXPECT_GT(run.calls.size(), 1000u);
    // Each route that reaches the folder ran as a scenario of its own and made its calls there
    // (unless its test found no way to stage it here, as a file system of its own to mount).
    const calltest::CodeOwners owners = ownersOf(run);
    const std::map<QString, int> inFolder = callsInFolders(run.calls, owners);
    const char* routes[] = {
        "AutoJobWindowTest.FolderStepsRunOneFileEachOldestFirst",             // the folder's looks
        "AutoJobManualTest.ScanSequences",                                    // the manual window's scans
        "AutoJobManualTest.TheStandardJobIsRewrittenInPlaceAndRunFromThere",  // its standard job
        "JobEditorTest.SaveAddsTheExtensionAndPrintRunsTheFileWithBareNames", // the job editor's save
        "AutoJobFilingTest.AReceivedJobClaimsAFreeName",                      // a received serial job
        "AutoJobFilingTest.AReceivedJobThatCannotBeWrittenIsKept",            // held and waiting jobs
        "AutoJobFilingTest.StopEndsEveryRouteAndKeepsAHeldJob",               // the filing at Stop
        "AutoJobTakenTest.ATakenJobLeftByAStopIsRecovered",                   // recovery after a stop
        "AutoJobWindowTest.AJobCutOffByAStopIsFiledNotPrintedAgain",          // the same, interrupted
        "AutoJobTakenTest.WhatComesUnderTheNameWhileAJobPrintsIsANewJob",     // a job given back, a new one
        "AutoJobWindowTest.AFileThatCannotBeFiledIsNeverPrintedAgainAfterARestart", // kept unfiled
        "AutoJobTakenTest.AKeptJobLeavesItsNameToTheNext",                          // kept, its name free
        "AutoJobTakenTest.AJobIsFiledAcrossFileSystems",         // filed onto another file system
        "AutoJobFilingTest.AReplacedFolderIsServedByOneProgram", // the lock taken afresh
    };
    for (const char* route : routes) {
        const auto found = inFolder.find(QLatin1String(route));
        EXPECT_TRUE(found != inFolder.end() && found->second > 0) << route;
    }
    // The rarer steps were judged too: a taken job given back under a name of the folder, and
    // the list of jobs kept unfiled written anew.
    const auto happened = [&](const std::function<bool(const Call&)>& what) {
        return std::any_of(run.calls.begin(), run.calls.end(),
                           [&](const Call& c) { return !owners.madeByTheTest(c) && what(c); });
    };
    const auto name = [](const QString& path) { return QFile::encodeName(path.section(u'/', -1)); };
    EXPECT_TRUE(happened([&](const Call& c) {
        return c.call.contains("rename") && platform::hiddenNameKind(name(c.path)) == platform::kTakenKind &&
               c.second.section(u'/', 0, -2) == c.watched &&
               platform::hiddenNameKind(name(c.second)).isEmpty();
    })) << "a taken job given back";
    EXPECT_TRUE(happened([](const Call& c) {
        return c.call.contains("rename") && c.second == c.watched + QLatin1String("/.autojob-unfiled");
    })) << "a job kept unfiled";
    const std::vector<Fault> faults = calltest::judgeCalls(run.calls, &owners);
    EXPECT_TRUE(faults.empty()) << described(faults).toStdString();
}

// The step tables try every writer and every fault at every call of the folder layer, stops and
// recovery included: the program's calls there keep the folder's rules too. Seven runs, so that
// each stays within its bound on a loaded machine.
class StepTableCalls : public testing::TestWithParam<const char*> {};

TEST_P(StepTableCalls, KeepTheFolderRules) {
    ShimOptions options;
    options.program = QStringLiteral(QV_TEST_HELPER_DIR "/test_production");
    options.fromStart = true;
    const ShimRun run = runUnderShim(QString::fromLatin1(GetParam()), options);
    ASSERT_TRUE(run.finished) << run.output.right(4000).toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.right(4000).toStdString();
    EXPECT_GT(run.calls.size(), 1000u);
    const calltest::CodeOwners owners = ownersOf(run);
    const std::vector<Fault> faults = calltest::judgeCalls(run.calls, &owners);
    EXPECT_TRUE(faults.empty()) << described(faults).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tables, StepTableCalls,
                         testing::Values("AutoJobStepsTest.EveryWriter*", "AutoJobStepsTest.TwoStops*",
                                         "AutoJobStepsTest.AFaultDuringRecovery*",
                                         "AutoJobStepsTest.AFaultAtEachEarlyCallAfterAStopOnTheAsideRoute*",
                                         "AutoJobStepsTest.AFaultAtEachLateCallAfterAStopOnTheAsideRoute*",
                                         "AutoJobStepsTest.AStoppedClaim*",
                                         "AutoJobStepsTest.*-AutoJobStepsTest.EveryWriter*:AutoJobStepsTest.TwoStops*:"
                                         "AutoJobStepsTest.AFaultDuringRecovery*:"
                                         "AutoJobStepsTest.AFaultAtEach*CallAfterAStopOnTheAsideRoute*:"
                                         "AutoJobStepsTest.AStoppedClaim*"));

// Each planted bypass, put in turn into the manual window's look for a job file and into the
// serial source's writing of a received job, is caught in a real run of that route's scenario
// by the rules it breaks, and only by them.
TEST(WatchedFolderCalls, EachBypassPlantedInARouteIsCaughtWhereItRuns) {
    using namespace calltest;
    // The rules each breaks in the manual window, where the job file is there, and in the serial
    // source, where a dangling link lies under the received job's name (when they differ).
    const QStringList opens{kFollowsInFolder, kWaitsInFolder};
    struct Rules {
        QStringList manual, serial;
    };
    const std::map<QString, Rules> rulesOf{
        {"QTemporaryFile", {{kUnnamedInFolder}, {}}},
        {"QLockFile", {opens + QStringList{kRemovesInFolder}, {}}},
        {"std::filesystem::remove", {{kRemovesInFolder}, {}}},
        {"std::filesystem::rename", {{kReplacesInFolder}, {}}},
        {"QDirIterator", {{kListsInFolder}, {kListsInFolder, kLooksThroughLinkInFolder}}},
        {"QFileInfo::isFile", {{kLooksThroughLinkInFolder}, {}}},
        {"QFile through a pointer", {opens, {}}},
        {"open", {opens, {}}},
        {"rename", {{kReplacesInFolder}, {}}},
        {"fopen", {opens, {}}},
        {"std::ofstream", {opens, {}}},
        {"QDir::remove", {{kRemovesInFolder}, {}}},
        {"QImage::save", {opens, {}}},
        {"unusedFilePath", {{kLooksThroughLinkInFolder, kListsInFolder}, {kLooksThroughLinkInFolder}}},
        {"SaveJob", {opens + QStringList{kLooksThroughLinkInFolder, kReplacesInFolder}, {}}},
        // Copied from a job that is there: made unnamed, then linked in.
        {"QFile::copy",
         {opens + QStringList{kLooksThroughLinkInFolder, kUnnamedInFolder, kLinksInFolder},
          opens + QStringList{kLooksThroughLinkInFolder}}},
        {"unlink after \"//\" in a text", {{kRemovesInFolder}, {}}},
        {"QFile::exists", {{kLooksThroughLinkInFolder}, {}}},
    };
    const std::vector<testsupport::PlantedBypass>& planted = testsupport::plantedBypasses();
    ASSERT_EQ(planted.size(), 18u);
    const struct {
        const char* route;
        const char* scenario;
        bool serial;
    } routes[] = {
        {"the manual window", "AutoJobManualTest.ScanSequences", false},
        {"the serial source", "AutoJobFilingTest.AReceivedJobClaimsAFreeName", true},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        ShimOptions options;
        options.program = QStringLiteral(QV_TEST_HELPER_DIR "/test_production");
        options.environment << QStringLiteral("QV_PLANTED_BYPASSES=1");
        options.arguments << QStringLiteral("--gtest_repeat=%1").arg(planted.size());
        const ShimRun run = runUnderShim(QLatin1String(r.scenario), options);
        // A bypass may well spoil its run; what counts is that the run ended and was judged.
        ASSERT_TRUE(run.finished) << run.output.right(4000).toStdString();
        const calltest::CodeOwners owners = ownersOf(run);
        const std::vector<Fault> faults = calltest::judgeCalls(run.calls, &owners);
        const std::map<QString, int> inFolder = callsInFolders(run.calls, owners);
        int caught = 0;
        for (const testsupport::PlantedBypass& b : planted) {
            SCOPED_TRACE(b.name);
            const QString scenario =
                QLatin1String(r.scenario) + QStringLiteral(" / ") + QLatin1String(b.name);
            EXPECT_TRUE(inFolder.count(scenario)) << "the route ran with the bypass planted";
            QStringList found;
            for (const Fault& f : faults)
                if (f.call.scenario == scenario && !found.contains(f.rule)) found << f.rule;
            found.sort();
            const auto& rules = rulesOf.at(QLatin1String(b.name));
            QStringList wanted = r.serial && !rules.serial.isEmpty() ? rules.serial : rules.manual;
            wanted.sort();
            EXPECT_EQ(found.join(u'|').toStdString(), wanted.join(u'|').toStdString())
                << described(faults).toStdString();
            caught += !found.isEmpty();
        }
        EXPECT_EQ(caught, 18);
    }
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
        const std::vector<Fault> faults = judged(run);
        EXPECT_TRUE(faults.empty()) << described(faults).toStdString();
    }
}

} // namespace
