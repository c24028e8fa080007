// The program as a user starts it, in a process of its own.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// The signals the process ignores, from its status in /proc; nothing once it is gone.
std::optional<quint64> ignoredSignals(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:")) return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return std::nullopt;
}

// Started under a file-size limit (ulimit -f), the program ignores SIGXFSZ from
// its start: an output past the limit is a write that fails with EFBIG and is
// said with its reason, never a signal that ends the program mid-output.
TEST(ProgramStart, IgnoresTheFileSizeSignalFromItsStart) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.setChildProcessModifier([] {
        const rlimit small{1, 1}; // every file the start writes passes it
        ::setrlimit(RLIMIT_FSIZE, &small);
    });
    program.start(QStringLiteral(QV_PROGRAM_DIR "/quorvel"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const quint64 xfsz = quint64(1) << (SIGXFSZ - 1);
    std::optional<quint64> ignored;
    QElapsedTimer watchdog;
    watchdog.start();
    while (watchdog.elapsed() < 20000) {
        ignored = ignoredSignals(program.processId());
        if (ignored && (*ignored & xfsz)) break;
        if (program.waitForFinished(10)) break;
    }
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(running) << "the program ended at its start (exit status " << program.exitCode() << ")";
    ASSERT_TRUE(ignored.has_value());
    EXPECT_TRUE(*ignored & xfsz) << std::hex << *ignored;
}

} // namespace
