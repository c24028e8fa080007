#include "BenchHarness.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

#include "FirstRunMark.h"
#include "platform/Folders.h"
#include "platform/Modules.h"
#include "platform/PromptService.h"
#include "texttable/LowerRoomLinks.h"

namespace qvbench {

namespace {

bool gFailed = false;
const char* const kFirstRunVariable = "QV_BENCH_FIRST_RUN";

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// The processor time of the process (every thread), which the machine's load does not stretch.
double cpuMilliseconds() {
    return clockMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A fresh process of the program, which prints the first-run line; it pays
// everything a user's first run pays.
FirstRun firstRunOfProcess(const QString& program, const QStringList& arguments) {
    FirstRun result;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFirstRunVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const double launched = clockMilliseconds(CLOCK_MONOTONIC);
    child.start(program, arguments);
    if (!child.waitForStarted() || !child.waitForFinished(-1)) {
        result.error = "the first-run process did not run";
        return result;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(kFirstRunMark)) continue;
        const QList<QByteArray> words = line.mid(int(std::strlen(kFirstRunMark))).trimmed().split(' ');
        result.ms = words.value(0).toDouble();
        result.cpuMs = words.value(1).toDouble();
        if (words.value(2) != "ok") result.error = "the first run failed";
        result.peakMb = words.value(3).toDouble();
        result.processMs = words.value(4).toDouble() - launched;
        result.processCpuMs = words.value(5).toDouble();
        result.faults = words.value(6, "-1").toDouble();
        return result;
    }
    result.error = "the first-run process reported nothing: " +
                   child.readAllStandardError().right(300).toStdString();
    return result;
}

const char* const kKeptVariable = "QV_BENCH_KEPT";
const char* const kProgramCopyVariable = "QV_BENCH_PROGRAM_COPY";

// bench_EngraverProgram keeps EngraverProgram.kept, beside itself (the build
// copies it there) or in the folder QV_BENCH_KEPT names.
QString keptPath() {
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (name.startsWith(QLatin1String("bench_"))) name = name.mid(6);
    const QString folder = qEnvironmentVariable(kKeptVariable, QCoreApplication::applicationDirPath());
    return folder + u'/' + name + QStringLiteral(".kept");
}

QString& programCopy() {
    static QString path;
    return path;
}

// The laid-out program folder beside this build's benchmarks, copied without
// the program itself (no benchmark starts it) into the temporary folder, so
// that whatever a route writes into its program folder stays out of the build.
bool copyProgramFolder(const QString& to) {
    const QDir from(QCoreApplication::applicationDirPath() + QStringLiteral("/" QV_PROGRAM_FOLDER_FROM_BENCH));
    if (!from.exists()) return false;
    const QString base = from.absolutePath();
    const QStringList entries = from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList files;
    for (const QString& entry : entries) {
        const QFileInfo info(base + u'/' + entry);
        if (info.isDir()) {
            QDirIterator it(info.filePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next().mid(base.size() + 1));
        } else if (entry != QLatin1String("quorvel")) {
            files.append(entry);
        }
    }
    for (const QString& file : files) {
        const QString target = to + u'/' + file;
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(base + u'/' + file, target)) return false;
    }
    return true;
}

// "key = value" lines; "#" starts a comment line.
std::map<std::string, std::string> readKept() {
    std::map<std::string, std::string> kept;
    QFile f(keptPath());
    if (!f.open(QIODevice::ReadOnly)) return kept;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#') || eq < 0) continue;
        kept[line.left(eq).trimmed().toStdString()] = line.mid(eq + 1).trimmed().toStdString();
    }
    return kept;
}

void keep(const std::string& key, const std::string& value) {
    QFile f(keptPath());
    QList<QByteArray> lines;
    if (f.open(QIODevice::ReadOnly)) {
        lines = f.readAll().split('\n');
        f.close();
    }
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QByteArray entry = QByteArray::fromStdString(key + " = " + value);
    bool replaced = false;
    for (QByteArray& line : lines) {
        const qsizetype eq = line.indexOf('=');
        if (!line.startsWith('#') && eq > 0 && line.left(eq).trimmed().toStdString() == key) {
            line = entry;
            replaced = true;
        }
    }
    if (!replaced) lines.append(entry);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(lines.join('\n') + '\n');
}

} // namespace

bool firstRunProcess() {
    return qEnvironmentVariableIsSet(kFirstRunVariable);
}

void fail(benchmark::State& state, const std::string& why) {
    gFailed = true;
    state.SkipWithError(why.c_str());
}

const FirstRun& firstRunOf(const char* name) {
    static std::map<std::string, FirstRun> firstRuns; // one fresh process per benchmark
    auto found = firstRuns.find(name);
    if (found == firstRuns.end()) {
        // This program again, running only the named benchmark up to the end of its first run.
        const QStringList filter{QStringLiteral("--benchmark_filter=^%1(/|$)").arg(QString::fromLatin1(name))};
        found = firstRuns.emplace(name, firstRunOfProcess(QCoreApplication::applicationFilePath(), filter)).first;
    }
    return found->second;
}

FirstRun firstRunOfPeer(const QString& program) {
    return firstRunOfProcess(program, {});
}

void timeRoutine(benchmark::State& state, const char* name, const Routine& routine) {
    if (firstRunProcess()) {
        if (routine.before) routine.before();
        const double faults0 = minorFaults();
        const double cpu0 = cpuMilliseconds();
        const Clock::time_point t0 = Clock::now();
        const bool ok = routine.run();
        const double ms = millisecondsSince(t0);
        const double cpuMs = cpuMilliseconds() - cpu0;
        printFirstRun(ms, cpuMs, ok, minorFaults() - faults0);
        std::_Exit(0); // nothing after the first run belongs to it
    }
    const FirstRun& first = firstRunOf(name);
    if (!first.error.empty()) return fail(state, first.error);

    std::vector<double> times, cpuTimes, ratios, faults;
    bool ok = true;
    for (auto _ : state) {
        if (routine.before) {
            state.PauseTiming();
            routine.before();
            state.ResumeTiming();
        }
        const double faults0 = minorFaults();
        const double cpu0 = cpuMilliseconds();
        const Clock::time_point t0 = Clock::now();
        ok = routine.run() && ok;
        const double ms = millisecondsSince(t0);
        cpuTimes.push_back(cpuMilliseconds() - cpu0);
        faults.push_back(minorFaults() - faults0);
        times.push_back(ms);
        if (routine.baseline) {
            state.PauseTiming(); // the benchmark's own time is the routine's
            const Clock::time_point t1 = Clock::now();
            routine.baseline();
            ratios.push_back(ms / std::max(1e-6, millisecondsSince(t1)));
            state.ResumeTiming();
        }
    }
    if (!ok) return fail(state, "a repeated run failed");
    const double repeated = median(times);
    state.counters["first_ms"] = first.ms;
    state.counters["median_ms"] = repeated;
    state.counters["first_x"] = first.ms / std::max(1e-6, repeated);
    state.counters["first_cpu_ms"] = first.cpuMs;
    state.counters["median_cpu_ms"] = median(cpuTimes);
    state.counters["first_peak_mb"] = first.peakMb;
    state.counters["first_process_ms"] = first.processMs;
    state.counters["first_process_cpu_ms"] = first.processCpuMs;
    state.counters["first_faults"] = first.faults;
    state.counters["median_faults"] = median(faults);
    if (routine.baseline) state.counters["ratio"] = median(ratios);
}

bool checkKept(benchmark::State& state, const std::string& key, const std::string& actual) {
    state.SetLabel(actual);
    if (qEnvironmentVariableIntValue("QV_BENCH_KEEP") == 1) {
        // Into the sources' kept values, never into the build's copies.
        if (qEnvironmentVariableIsEmpty(kKeptVariable)) {
            fail(state, "QV_BENCH_KEEP=1 writes into the folder QV_BENCH_KEPT names (the sources' bench/)");
            return false;
        }
        keep(key, actual);
        return true;
    }
    const std::map<std::string, std::string> kept = readKept();
    const auto it = kept.find(key);
    if (it == kept.end()) {
        fail(state, "no value kept for " + key + " in " + keptPath().toStdString() + " (found: " + actual + ")");
        return false;
    }
    if (it->second != actual) {
        fail(state, key + " differs: kept " + it->second + ", found " + actual);
        return false;
    }
    return true;
}

std::string bytesDigest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16).toStdString() + " " +
           std::to_string(bytes.size()) + " bytes";
}

std::string fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::string();
    return bytesDigest(f.readAll());
}

QString inputFile(const QString& name, const std::function<bool(const QString& path)>& make) {
    const QByteArray variable = "QV_BENCH_INPUT_" + QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex();
    const QString given = qEnvironmentVariable(variable.constData());
    if (!given.isEmpty() && QFileInfo::exists(given)) return given;
    QString path = QDir::tempPath() + u'/' + name;
    // QV_BENCH_INPUTS names a folder that keeps the inputs from one run of a
    // benchmark program to the next (tools/bench-figures makes one per call).
    const QString keptFolder = qEnvironmentVariable("QV_BENCH_INPUTS");
    const QString kept = keptFolder.isEmpty() ? QString()
                                              : keptFolder + u'/' +
                                                    QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                                                    u'-' + name;
    if (!kept.isEmpty() && QFileInfo::exists(kept)) {
        path = kept;
    } else {
        if (!make(path) || !QFileInfo::exists(path)) return {};
        // Moved there only when whole, so that a run cut short leaves no half input.
        if (!kept.isEmpty() && QFile::rename(path, kept)) path = kept;
    }
    qputenv(variable.constData(), QFile::encodeName(path)); // first-run processes start with this environment
    return path;
}

QString programFolder() {
    return programCopy();
}

} // namespace qvbench

int main(int argc, char** argv) {
    // Every file a benchmark makes in the temporary folder lies in this one,
    // removed at the end; a first-run process ends without cleaning up, so its
    // own lies inside its parent's.
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/qv-bench-XXXXXX"));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no temporary folder for the benchmark\n");
        return 1;
    }
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    // User settings of a route that names no user folder of its own stay in it too.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path() + QStringLiteral("/user")));
    // Widgets and pictures are drawn off screen; every question gets the scripted answer.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One copy per benchmark program: a first-run process works in its parent's.
    qvbench::programCopy() = qEnvironmentVariable(qvbench::kProgramCopyVariable);
    if (qvbench::programCopy().isEmpty()) {
        qvbench::programCopy() = scratch.path() + QStringLiteral("/Quorvel");
        if (!qvbench::copyProgramFolder(qvbench::programCopy())) {
            std::fprintf(stderr, "the program folder could not be copied: build it first (tools/build quorvel)\n");
            return 1;
        }
        qputenv(qvbench::kProgramCopyVariable, QFile::encodeName(qvbench::programCopy()));
    }
    platform::setProgramFolder(qvbench::programFolder());
    platform::setModuleFolder(qvbench::programFolder());
    platform::setPromptService(std::make_unique<platform::ScriptedPromptService>());
    texttable::connectLowerRooms(); // as the program does at start
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return qvbench::gFailed ? 1 : 0;
}
