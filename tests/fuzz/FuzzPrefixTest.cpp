// Every fuzz target fed every prefix of every seed of its corpus, as a file cut
// anywhere would reach its reader: each prefix ends, within bounded memory, and
// leaves nothing behind. The prefixes run in a process of their own, watched
// here, so that a hang or a crash names its target, seed and cut.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include "FuzzEntries.h"

namespace {

const QString kFuzzDir = QStringLiteral(QV_FUZZ_DIR);
const QString kRunner = QStringLiteral(QV_TEST_HELPER_DIR "/fuzz_prefix_runner");
// A large seed is cut at this many evenly spaced points, a smaller one at each byte.
constexpr int kMostCutsPerSeed = 2000;
// One input may take this long, on a machine busy with other tests.
constexpr int kWatchdogMs = 20000;

QString tail(const QByteArray& text) {
    return QString::fromLocal8Bit(text.right(3000));
}

struct PrefixRun {
    QString fault; // empty when every prefix ended clean
    int inputs = 0;
    qint64 peakKiB = 0;
};

// Runs the runner on one target and folder of seeds, and watches it: each
// input has watchdogMs to end.
PrefixRun runPrefixes(const QString& target, const QString& seeds, int watchdogMs) {
    PrefixRun out;
    // Memory-backed where the machine has it: the readers' saves sync every file,
    // and on a disk those syncs took most of the time. A short path besides: the
    // local socket of the USB link lies below it.
    const QString shared = QStringLiteral("/dev/shm");
    const QFileInfo sharedInfo(shared);
    QTemporaryDir folder((sharedInfo.isDir() && sharedInfo.isWritable() ? shared : QDir::tempPath()) +
                         QStringLiteral("/qv-prefixes-XXXXXX"));
    if (!folder.isValid()) return {QStringLiteral("no temporary folder")};
    const QString temporary = folder.path();
    QProcess runner;
    runner.start(kRunner, {target, seeds, QString::number(kMostCutsPerSeed), temporary});
    if (!runner.waitForStarted(watchdogMs)) return {QStringLiteral("the runner does not start")};

    QStringList current{QStringLiteral("(start)"), QStringLiteral("0")};
    QStringList done;
    QByteArray errors;
    const auto where = [&] {
        return target + QStringLiteral(": ") + current.value(0) + QStringLiteral(" cut at ") +
               current.value(1) + QStringLiteral(" bytes");
    };
    const auto readLines = [&] {
        while (runner.canReadLine()) {
            const QStringList fields = QString::fromUtf8(runner.readLine().chopped(1)).split(u'\t');
            if (fields.value(0) == QLatin1String("input")) current = fields.mid(1);
            if (fields.value(0) == QLatin1String("done")) done = fields.mid(1);
            if (fields.value(0) == QLatin1String("left")) {
                current = fields.mid(1, 2);
                out.fault = where() + QStringLiteral(" left ") + fields.value(3) + QStringLiteral(" behind");
            }
        }
        errors += runner.readAllStandardError();
    };
    while (runner.state() != QProcess::NotRunning) {
        if (runner.waitForReadyRead(watchdogMs) || runner.state() == QProcess::NotRunning) {
            readLines();
            continue;
        }
        runner.kill();
        runner.waitForFinished();
        readLines();
        out.fault =
            where() + QStringLiteral(" has not ended after %1 s\n").arg(watchdogMs / 1000) + tail(errors);
        return out;
    }
    readLines();
    if (!out.fault.isEmpty()) return out;
    if (runner.exitStatus() != QProcess::NormalExit)
        out.fault = where() + QStringLiteral(" crashed\n") + tail(errors);
    else if (runner.exitCode() != 0 || done.size() != 2)
        out.fault = where() + QStringLiteral(" failed\n") + tail(errors);
    if (!out.fault.isEmpty()) return out;
    out.inputs = done[0].toInt();
    out.peakKiB = done[1].toLongLong();
    // The runner's sandbox is gone with it, and nothing else is there.
    const QStringList left =
        QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!left.isEmpty())
        out.fault = target + QStringLiteral(" left ") + left.join(u' ') + QStringLiteral(" behind");
    return out;
}

class FuzzPrefixes : public ::testing::TestWithParam<FuzzEntry> {};

TEST_P(FuzzPrefixes, EveryPrefixOfEverySeedEnds) {
    ASSERT_TRUE(QFileInfo::exists(kRunner));
    const QString name = QString::fromLatin1(GetParam().name);
    QElapsedTimer clock;
    clock.start();
    const PrefixRun run = runPrefixes(name, kFuzzDir + QStringLiteral("/corpus/") + name, kWatchdogMs);
    ASSERT_TRUE(run.fault.isEmpty()) << run.fault.toStdString();
    EXPECT_GT(run.inputs, 0);
    std::printf("%s: %d prefixes in %lld ms, peak %lld MiB\n", GetParam().name, run.inputs, clock.elapsed(),
                run.peakKiB / 1024);
}

// The runner's own planted targets: each fault is caught and named by its seed and cut.
TEST(FuzzPrefixWatch, EveryKindOfFaultIsNamedWithItsCut) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile seed(folder.filePath(QStringLiteral("seed.bin")));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly) && seed.write("0123456789") == 10);
    seed.close();
    const struct {
        const char* target;
        const char* fault;
    } cases[] = {
        {"(hangs at 3)", "(hangs at 3): seed.bin cut at 3 bytes has not ended after 1 s"},
        {"(fails at 4)", "(fails at 4): seed.bin cut at 4 bytes crashed\nfuzz target: planted"},
        {"(takes 2 GiB at 5)", "(takes 2 GiB at 5): seed.bin cut at 5 bytes crashed"},
        {"(leaves a file at 6)", "(leaves a file at 6): seed.bin cut at 6 bytes left "},
        {"(leaves a temporary at 7)", "(leaves a temporary at 7): seed.bin cut at 7 bytes left "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const PrefixRun run = runPrefixes(QString::fromLatin1(c.target), folder.path(), 1000);
        EXPECT_TRUE(run.fault.startsWith(QLatin1String(c.fault))) << run.fault.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzPrefixes, ::testing::ValuesIn(kFuzzEntries),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
