// The watched folder under stops: 300 files (some damaged, some written in
// two steps, dropped in bursts) served by the auto-job window's folder step
// in a child process that is killed (SIGKILL) and started again at random
// moments. Afterwards every valid job has printed exactly once and lies in
// "Printed", or lies in "Error" as interrupted having printed at most once;
// none printed twice, none lost; every damaged file lies in "Error". And a
// child killed while the PDF printer writes its hidden file: the next start
// leaves no such file behind.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "language/LanguageText.h"
#include "model/TextGrid.h"
#include "platform/Printers.h"

namespace {

using autojobtest::jobBytes;

const char* const kSharedVariable = "QV_AUTOJOB_KILL_FOLDER";
const char* const kHoldVariable = "QV_AUTOJOB_HOLD_PRINT";
constexpr int kFiles = 300;
constexpr qint64 kQuietMs = 400; // the 30 s of the program, shortened

class ManualTimer : public labels::AutoJobStepTimer {
  public:
    void setActive(bool active) override { active_ = active; }
    bool isActive() const override { return active_; }

  private:
    bool active_ = false;
};

class AutoJobKillTest : public autojobtest::AutoJobFixture {};

// A child's folder watch, stepped as fast as the files come, until it is killed.
[[noreturn]] void watchUntilKilled(TAutoJobProcess& p) {
    labels::AutoJobWindowLogic logic(std::make_unique<ManualTimer>());
    logic.ToggleFolderWatch();
    for (;;) {
        logic.TimerStep();
        if (p.JobFileName.isEmpty()) QThread::msleep(3);
    }
}

// The child: serves the shared watched folder until it is killed. Each output
// appends its label to "printed.log" in one write, between two short pauses,
// so that kills often land inside an output.
TEST_F(AutoJobKillTest, DISABLED_ServeTheFolderUntilKilled) {
    const QString shared = qEnvironmentVariable(kSharedVariable);
    if (shared.isEmpty()) GTEST_SKIP() << "run by EveryJobOnceOrMarkedThroughKills";
    ProgramOptions->DirAutoJob = shared + QStringLiteral("/auto");
    const QByteArray log = (shared + QStringLiteral("/printed.log")).toLocal8Bit();
    TAutoJobProcess& p = *AutoJobProcessor;
    p.QuietMs = kQuietMs;
    p.hooks().runOutput = [&] {
        QThread::usleep(1500);
        const QByteArray line = TextList->cell(1, 1).toLatin1() + '\n';
        const int fd = ::open(log.constData(), O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size()) return false;
        ::close(fd);
        QThread::usleep(1500);
        ++CurrentJob->PrintedCounter;
        return true;
    };
    watchUntilKilled(p);
}

// The child for the PDF printer: its outputs write PDFs into the printout
// folder of the shared data folder; with kHoldVariable set, each output stops
// with its hidden ".NAME.pdf.part" open, until the child is killed.
TEST_F(AutoJobKillTest, DISABLED_PrintToThePdfPrinterUntilKilled) {
    const QString shared = qEnvironmentVariable(kSharedVariable);
    if (shared.isEmpty()) GTEST_SKIP() << "run by AKillDuringAPdfPrintLeavesNoHiddenFile";
    qputenv("XDG_DATA_HOME", QFile::encodeName(shared + QStringLiteral("/data")));
    ProgramOptions->DirAutoJob = shared + QStringLiteral("/auto");
    const bool hold = qEnvironmentVariableIsSet(kHoldVariable);
    TAutoJobProcess& p = *AutoJobProcessor;
    p.QuietMs = kQuietMs;
    p.hooks().runOutput = [&] {
        QPrinter printer;
        platform::setUpPrinter(printer, platform::pdfPrinterName(), TextList->cell(1, 1));
        platform::TemporaryPrintout pdf(printer);
        QPainter painter(&printer);
        painter.drawText(100, 100, TextList->cell(1, 1));
        while (hold)
            QThread::msleep(20);
        painter.end();
        if (!pdf.keep()) return false;
        ++CurrentJob->PrintedCounter;
        return true;
    };
    watchUntilKilled(p);
}

// Which files are damaged, and how.
enum class Damage { None, Empty, Random, Utf16, OpenBlock, NeverEnds };

TEST_F(AutoJobKillTest, EveryJobOnceOrMarkedThroughKills) {
    const QString shared = folder + QStringLiteral("/shared");
    const QString watchedFolder = shared + QStringLiteral("/auto");
    ASSERT_TRUE(QDir().mkpath(watchedFolder));
    std::mt19937 random(93);
    const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    // One in twenty damaged, in turn of the five kinds.
    std::vector<Damage> damage(kFiles, Damage::None);
    const Damage kinds[] = {Damage::Empty, Damage::Random, Damage::Utf16, Damage::OpenBlock, Damage::NeverEnds};
    for (int i = 0; i < kFiles / 20; ++i)
        damage[size_t(i * 20 + 7)] = kinds[i % 5];
    const auto name = [](int i) { return QStringLiteral("job%1.vpj").arg(i, 3, 10, QChar(u'0')); };
    const auto label = [](int i) { return QStringLiteral("L%1").arg(i, 3, 10, QChar(u'0')); };
    const auto bytesOf = [&](int i) -> QByteArray {
        switch (damage[size_t(i)]) {
        case Damage::None:
            return jobBytes(label(i));
        case Damage::Empty:
            return QByteArray();
        case Damage::Random: {
            QByteArray b(3000, '\0');
            for (char& c : b)
                c = char(between(0, 255));
            return b;
        }
        case Damage::Utf16: {
            QByteArray b("\xFF\xFE");
            for (const char c : jobBytes(label(i)))
                b += c, b += '\0';
            return b;
        }
        case Damage::OpenBlock:
            return jobBytes(label(i)).replace(":#enddata;\r\n", "");
        case Damage::NeverEnds:
            return jobBytes(label(i)).replace(":#eof;\r\n", "");
        }
        return QByteArray();
    };

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=AutoJobKillTest.DISABLED_ServeTheFolderUntilKilled")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSharedVariable), shared);
    // A killed child cannot remove its test home: it lies in this test's folder, which goes.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/childtmp")));
    env.insert(QStringLiteral("TMPDIR"), folder + QStringLiteral("/childtmp"));
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    int kills = 0;
    QElapsedTimer sinceStart;
    qint64 killAt = 0;
    // While the folder is worked off, each child lives longer than the last: on a loaded machine,
    // where a child takes most of its life to start, one still gets to serve.
    double stretch = 1.0;
    bool workingOff = false;
    const auto start = [&] {
        child.start();
        ASSERT_TRUE(child.waitForStarted());
        sinceStart.start();
        // Several kills land within the drop's few seconds on any machine, not five only on a slow one.
        killAt = qint64(between(150, 600) * stretch);
    };
    const auto killIfDue = [&] {
        if (sinceStart.elapsed() < killAt) return;
        child.kill(); // SIGKILL
        child.waitForFinished();
        ++kills;
        if (workingOff) stretch = std::min(stretch * 1.5, 40.0);
        start();
    };
    // Jobs still to run: under their names, or taken and not yet filed.
    const auto vpjLeft = [&] {
        return QDir(watchedFolder)
            .entryList({QStringLiteral("*.vpj"), QStringLiteral(".autojob-taken.tmp*")},
                       QDir::Files | QDir::Hidden)
            .size();
    };

    QElapsedTimer clock;
    clock.start();
    start();
    // Drop the files in bursts; one in ten valid ones in two writes with a pause.
    struct Pending {
        int i;
        qint64 due;
    };
    std::vector<Pending> pending;
    int next = 0;
    const auto finishDue = [&](bool all) {
        for (auto it = pending.begin(); it != pending.end();) {
            if (!all && clock.elapsed() < it->due) {
                ++it;
                continue;
            }
            QFile f(watchedFolder + u'/' + name(it->i));
            ASSERT_TRUE(f.open(QIODevice::Append));
            const QByteArray whole = bytesOf(it->i);
            f.write(whole.mid(whole.size() / 2));
            it = pending.erase(it);
        }
    };
    while (next < kFiles || !pending.empty()) {
        const int burst = between(1, 25);
        for (int k = 0; k < burst && next < kFiles; ++k, ++next) {
            const QByteArray whole = bytesOf(next);
            QFile f(watchedFolder + u'/' + name(next));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const bool split = damage[size_t(next)] == Damage::None && between(0, 9) == 0;
            f.write(split ? whole.left(whole.size() / 2) : whole);
            if (split) pending.push_back({next, clock.elapsed() + between(30, 150)});
        }
        const qint64 pause = clock.elapsed() + between(20, 200);
        while (clock.elapsed() < pause) {
            finishDue(false);
            killIfDue();
            QThread::msleep(5);
        }
    }
    // Kills go on while the folder is being worked off.
    workingOff = true;
    while (vpjLeft() > 0 && clock.elapsed() < 60000) {
        killIfDue();
        QThread::msleep(5);
    }
    child.kill();
    child.waitForFinished();
    ASSERT_EQ(vpjLeft(), 0)
        << "the folder was not worked off in time: "
        << QDir(watchedFolder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();

    // Count.
    std::map<QString, int> prints;
    QFile log(shared + QStringLiteral("/printed.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    for (const QByteArray& line : log.readAll().split('\n'))
        if (!line.isEmpty()) ++prints[QString::fromLatin1(line)];
    const QString stamp = QStringLiteral("05-03-2026 14-07 ");
    std::map<QString, int> inPrinted;
    for (const QString& f : QDir(watchedFolder + QStringLiteral("/Printed")).entryList({"*.vpj"}, QDir::Files))
        ++inPrinted[f.mid(stamp.size())];
    std::map<QString, QString> errorReason;
    const QDir errors(watchedFolder + QStringLiteral("/Error"));
    // A kill between writing a reason and moving its file leaves the reason
    // alone; the file is taken again and filed with a reason of its own.
    int lonelyReasons = 0;
    for (const QString& f : errors.entryList({"*.reason.txt"}, QDir::Files)) {
        if (!QFileInfo::exists(errors.filePath(f.chopped(11) + QStringLiteral(".vpj")))) {
            ++lonelyReasons;
            continue;
        }
        QFile r(errors.filePath(f));
        ASSERT_TRUE(r.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(r.readAll()).trimmed();
        const QString file = text.section(QStringLiteral(": "), 0, 0);
        EXPECT_EQ(errorReason.count(file), 0u) << "filed twice: " << file.toStdString();
        errorReason[file] = text.section(QStringLiteral(": "), 1);
    }
    EXPECT_EQ(errors.entryList({"*.vpj"}, QDir::Files).size(), qsizetype(errorReason.size()))
        << "every file in \"Error\" has its reason";
    const QString interrupted = GetLanguageText(labels::kTextAutoJobInterrupted);
    int printedOnce = 0, markedInterrupted = 0, twiceUnmarked = 0, lost = 0, wrong = 0;
    int damagedInError = 0, damagedElsewhere = 0, interruptedUnprinted = 0;
    for (int i = 0; i < kFiles; ++i) {
        const QString n = name(i);
        const int printedTimes = prints.count(label(i)) ? prints[label(i)] : 0;
        const bool archived = inPrinted.count(n) > 0;
        const bool failed = errorReason.count(n) > 0;
        const bool isInterrupted = failed && errorReason[n] == interrupted;
        if (damage[size_t(i)] != Damage::None) {
            if (failed && !isInterrupted && !archived && printedTimes == 0)
                ++damagedInError;
            else
                ++damagedElsewhere;
            continue;
        }
        if (!archived && !failed) ++lost;
        if (printedTimes > 1 && !isInterrupted) ++twiceUnmarked;
        if (archived && !failed && printedTimes == 1 && inPrinted[n] == 1)
            ++printedOnce;
        else if (isInterrupted && !archived && printedTimes <= 1) {
            ++markedInterrupted;
            if (printedTimes == 0) ++interruptedUnprinted;
        } else
            ++wrong;
    }
    const int damaged = kFiles / 20;
    std::cout << "[ counts ] files " << kFiles << ", kills " << kills << ", valid " << kFiles - damaged
              << ": printed once " << printedOnce << ", in Error as interrupted " << markedInterrupted << " ("
              << interruptedUnprinted << " of them unprinted), twice without a mark " << twiceUnmarked
              << ", lost " << lost << ", otherwise " << wrong << "; damaged " << damaged << ": in Error "
              << damagedInError << ", elsewhere " << damagedElsewhere << "; lone reasons " << lonelyReasons
              << "; " << clock.elapsed() << " ms"
              << std::endl;
    RecordProperty("kills", kills);
    RecordProperty("interrupted", markedInterrupted);
    EXPECT_GE(kills, 5);
    EXPECT_EQ(printedOnce + markedInterrupted, kFiles - damaged);
    EXPECT_EQ(twiceUnmarked, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(damagedInError, damaged);
    EXPECT_LE(markedInterrupted, kills) << "at most one job is cut off by each kill";
}

TEST_F(AutoJobKillTest, AKillDuringAPdfPrintLeavesNoHiddenFile) {
    const QString shared = folder + QStringLiteral("/shared");
    const QString watchedFolder = shared + QStringLiteral("/auto");
    ASSERT_TRUE(QDir().mkpath(watchedFolder));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/childtmp")));
    const auto filesIn = [&](const QString& pattern) {
        QStringList found;
        QDirIterator it(shared + QStringLiteral("/data"), {pattern}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QFileInfo(it.next()).fileName();
        found.sort();
        return found;
    };
    const auto drop = [&](const QString& label) {
        QFile f(watchedFolder + u'/' + label + QStringLiteral(".vpj"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jobBytes(label));
    };
    const auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 30000)
            QThread::msleep(5);
        return done();
    };
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=AutoJobKillTest.DISABLED_PrintToThePdfPrinterUntilKilled")});
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSharedVariable), shared);
    env.insert(QStringLiteral("TMPDIR"), folder + QStringLiteral("/childtmp"));

    // Killed as soon as the hidden file is there.
    drop(QStringLiteral("u1"));
    env.insert(QString::fromLatin1(kHoldVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start();
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return !filesIn(QStringLiteral("*.part")).isEmpty(); }));
    child.kill();
    child.waitForFinished();
    ASSERT_EQ(filesIn(QStringLiteral("*.part")), QStringList{".u1.pdf.part"});

    // The next start files the cut-off job, clears its hidden file and prints on.
    drop(QStringLiteral("u2"));
    env.remove(QString::fromLatin1(kHoldVariable));
    child.setProcessEnvironment(env);
    child.start();
    ASSERT_TRUE(child.waitForStarted());
    // A taken job lies under a hidden name until it is filed: done is when it is in "Printed".
    const bool workedOff = waitFor([&] {
        return QDir(watchedFolder).entryList({QStringLiteral("*.vpj")}, QDir::Files).isEmpty() &&
               !filesIn(QStringLiteral("*.pdf")).isEmpty() &&
               QFileInfo::exists(watchedFolder + QStringLiteral("/Printed/05-03-2026 14-07 u2.vpj"));
    });
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(workedOff);
    EXPECT_TRUE(filesIn(QStringLiteral("*.part")).isEmpty())
        << filesIn(QStringLiteral("*.part")).join(u',').toStdString();
    EXPECT_EQ(filesIn(QStringLiteral("*.pdf")), QStringList{"u2.pdf"});
    EXPECT_TRUE(QFileInfo::exists(watchedFolder + QStringLiteral("/Error/05-03-2026 14-07 u1.vpj")));
    EXPECT_TRUE(QFileInfo::exists(watchedFolder + QStringLiteral("/Printed/05-03-2026 14-07 u2.vpj")));
}

} // namespace
