// Every fuzz target fed every prefix of every seed of its corpus, as a file cut
// anywhere would reach its reader: each prefix ends, within bounded memory, and
// leaves nothing behind. The prefixes run in a process of their own, watched
// here, so that a hang or a crash names its target, seed and cut.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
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

class FuzzPrefixes : public ::testing::TestWithParam<FuzzEntry> {};

TEST_P(FuzzPrefixes, EveryPrefixOfEverySeedEnds) {
    const QString name = QString::fromLatin1(GetParam().name);
    ASSERT_TRUE(QFileInfo::exists(kRunner));
    // Memory-backed where the machine has it: the readers' saves sync every file,
    // and on a disk those syncs took most of the time. A short path besides: the
    // local socket of the USB link lies below it.
    const QString shared = QStringLiteral("/dev/shm");
    const QFileInfo sharedInfo(shared);
    QTemporaryDir folder((sharedInfo.isDir() && sharedInfo.isWritable() ? shared : QDir::tempPath()) +
                         QStringLiteral("/qv-prefixes-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString temporary = folder.path();
    QProcess runner;
    runner.start(kRunner, {name, kFuzzDir + QStringLiteral("/corpus/") + name,
                           QString::number(kMostCutsPerSeed), temporary});
    ASSERT_TRUE(runner.waitForStarted(kWatchdogMs));

    QElapsedTimer clock;
    clock.start();
    QStringList current{QStringLiteral("(start)"), QStringLiteral("0")};
    QStringList done;
    QByteArray errors;
    const auto where = [&] {
        return name.toStdString() + ": " + current.value(0).toStdString() + " cut at " +
               current.value(1).toStdString() + " bytes";
    };
    const auto readLines = [&] {
        while (runner.canReadLine()) {
            const QStringList fields = QString::fromUtf8(runner.readLine().chopped(1)).split(u'\t');
            if (fields.value(0) == QLatin1String("input")) current = fields.mid(1);
            if (fields.value(0) == QLatin1String("done")) done = fields.mid(1);
            if (fields.value(0) == QLatin1String("left")) {
                current = fields.mid(1, 2);
                ADD_FAILURE() << where() << " left " << fields.value(3).toStdString() << " behind";
            }
        }
        errors += runner.readAllStandardError();
    };
    while (runner.state() != QProcess::NotRunning) {
        if (runner.waitForReadyRead(kWatchdogMs) || runner.state() == QProcess::NotRunning) {
            readLines();
            continue;
        }
        runner.kill();
        runner.waitForFinished();
        readLines();
        FAIL() << where() << " has not ended after " << kWatchdogMs / 1000 << " s\n"
               << tail(errors).toStdString();
    }
    readLines();
    ASSERT_EQ(runner.exitStatus(), QProcess::NormalExit) << where() << " crashed\n"
                                                         << tail(errors).toStdString();
    ASSERT_EQ(runner.exitCode(), 0) << where() << " failed\n" << tail(errors).toStdString();
    ASSERT_EQ(done.size(), 2) << tail(errors).toStdString();
    std::printf("%s: %s prefixes in %lld ms, peak %lld MiB\n", GetParam().name, qPrintable(done[0]),
                clock.elapsed(), done[1].toLongLong() / 1024);
    EXPECT_GT(done[0].toInt(), 0);
    // The runner's sandbox is gone with it, and nothing else is there.
    EXPECT_TRUE(
        QDir(temporary).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << QDir(temporary)
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(u' ')
               .toStdString();
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzPrefixes, ::testing::ValuesIn(kFuzzEntries),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
