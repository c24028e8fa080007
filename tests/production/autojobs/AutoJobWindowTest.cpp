// The auto-job window: the watched-folder step with a timer of the test's
// own, the serial source on a socat pair, the status label, the serial
// settings record and the options window.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest/QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "core/CodePage.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "machine/SocatPair.h"
#include "model/QVObject.h"
#include "platform/DurableFiles.h"
#include "platform/Serial.h"
#include "platform/SerialLine.h"
#include "production/autojobs/AutoJobProcessDlg.h"
#include "support/ChildProducer.h"
#include "support/ReadmeExamples.h"
#include "support/TestFiles.h"
#include "texttable/ReadTable.h"
#include "support/PlateChange.h"

namespace {

using labels::AutoJobWindowLogic;

using autojobtest::FakeTimer;

class AutoJobWindowTest : public autojobtest::AutoJobFixture {
  protected:
    QStringList job(const QString& text) const {
        return {":#layoutfile plate.bxf;", ":#textdata;", text, ":#enddata;", ":#print;", ":#eof;"};
    }
    void setModified(const QString& name, const QDateTime& time) const {
        QFile f(watched(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
    static QString readText(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // "Printed" a plain file: nothing that prints can be filed.
    void blockPrinted() const {
        QFile(ProgramOptions->DirAutoJob + QStringLiteral("/Printed")).open(QIODevice::WriteOnly);
    }
    // "Error" a plain file: a job that fails is kept where it is.
    void blockError() const {
        QFile(ProgramOptions->DirAutoJob + QStringLiteral("/Error")).open(QIODevice::WriteOnly);
    }
    // A job that fails before it prints: its copies are no number.
    static QStringList failingJob() {
        return {":#layoutfile plate.bxf;", ":#copiesx;", ":#print;", ":#eof;"};
    }
};

TEST_F(AutoJobWindowTest, FolderStepsRunOneFileEachOldestFirst) {
    AutoJobWindowLogic logic(fakeTimer());
    ProgramOptions->AutoJobCreateProtocolFile = true;
    // Arrival by modification time, then name: c first, then a and b of the same moment.
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-60);
    for (const auto& [name, age] : {std::pair{"b.vpj", 10}, {"a.vpj", 10}, {"c.vpj", 20}}) {
        writeJob(QString::fromLatin1(name), job(QString::fromLatin1(name)));
        setModified(QString::fromLatin1(name), t0.addSecs(-age));
    }
    const QStringList order{"c.vpj", "a.vpj", "b.vpj"};
    logic.ToggleFolderWatch();
    ASSERT_TRUE(timerActive);
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kRunningFolder);
    EXPECT_TRUE(logic.StatusRunning());
    bool timerDuringOutput = true;
    duringOutput = [&] { timerDuringOutput = timerActive; };
    for (int step = 0; step < 3; ++step) {
        logic.TimerStep();
        EXPECT_TRUE(timerActive);
        ASSERT_EQ(printed.size(), size_t(step + 1));
        EXPECT_EQ(printed.back().rows, QStringList{order[step]});
        EXPECT_EQ(AutoJobProcessor->StatusLines().mid(0, 2),
                  (QStringList{"Druckjob wird gestartet ...", "Jobname: " + order[step]}));
    }
    EXPECT_FALSE(timerDuringOutput) << "the timer is off while a file runs";
    EXPECT_TRUE(QDir(ProgramOptions->DirAutoJob).entryList({QStringLiteral("*.vpj")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(archived("05-03-2026 14-07 c.vpj")));
    // Three files in one minute leave three protocols.
    for (const QString& name :
         {QStringLiteral("Protokol"), QStringLiteral("Protokol (2)"), QStringLiteral("Protokol (3)")})
        EXPECT_TRUE(QFileInfo::exists(archived("05-03-2026 14-07" + name))) << name.toStdString();
    QFile protocolFile(archived(QStringLiteral("05-03-2026 14-07Protokol (3)")));
    ASSERT_TRUE(protocolFile.open(QIODevice::ReadOnly));
    const QString protocol = core::fromCp1252(protocolFile.readAll());
    EXPECT_TRUE(protocol.startsWith("Druckjob wird gestartet ...\r\nJobname: b.vpj\r\n"))
        << protocol.toStdString();
    EXPECT_FALSE(QFileInfo::exists(TAutoJobProcess::journalPath())) << "no job is marked running";

    // An empty folder: a search, nothing else.
    const QStringList before = AutoJobProcessor->StatusLines();
    logic.TimerStep();
    EXPECT_TRUE(timerActive);
    EXPECT_EQ(AutoJobProcessor->StatusLines(), before);
    EXPECT_EQ(printed.size(), 3u);
}

TEST_F(AutoJobWindowTest, ABadFileGoesToErrorAndTheOthersPrint) {
    QByteArray random(3000, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    QByteArray utf16;
    for (const QChar c : job(QStringLiteral("u16")).join(QStringLiteral("\r\n")))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    const auto lines = [](const QStringList& l) {
        return l.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        QString reason;     // the start of the reason
        bool waits = false; // not yet text: it may still be written, so the good file after it passes it
    } cases[] = {
        {"layout.vpj", lines({":#layoutfile nothere.bxf;", ":#print;", ":#eof;"}),
         GetLanguageText(labels::kTextAutoJobLayoutNotLoaded).arg(QStringLiteral("nothere.bxf"))},
        {"copies.vpj", lines({":#layoutfile plate.bxf;", ":#copies zwei;", ":#print;", ":#eof;"}),
         GetLanguageText(labels::kTextAutoJobNotANumber).section(u'%', 0, 0)},
        {"refused.vpj", lines({":#layoutfile ../plate.bxf;", ":#print;", ":#eof;"}),
         GetLanguageText(labels::kTextAutoJobLayoutNotLoaded).arg(QStringLiteral("../plate.bxf"))},
        {"random.vpj", random, GetLanguageText(labels::kTextAutoJobForeign), true},
        // A whole job saved as UTF-16 is told by its encoding at once.
        {"utf16.vpj", utf16, GetLanguageText(labels::kTextAutoJobUtf16)},
        // One without its end line may still be written: it waits, and its encoding is the reason.
        {"utf16cut.vpj", utf16.left(utf16.indexOf(QByteArray(":\0#\0e\0o\0f", 9))),
         GetLanguageText(labels::kTextAutoJobUtf16), true},
        {"open.vpj", lines({":#layoutfile plate.bxf;", ":#textdata;", "x", ":#print;", ":#eof;"}),
         GetLanguageText(labels::kTextAutoJobOpenBlock)},
        {"noprint.vpj", lines(job("np").mid(0, 4) << ":#eof;"),
         GetLanguageText(labels::kTextAutoJobNothingPrinted)},
        {"output.vpj", lines(job(QStringLiteral("refuse"))),
         GetLanguageText(labels::kTextAutoJobOutputFailed).arg(5)},
    };
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-600);
    int k = 0;
    for (const Case& c : cases) {
        QFile f(watched(QString::fromLatin1(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        setModified(QString::fromLatin1(c.name), t0.addSecs(2 * k++));
        // A good file after each bad one.
        const QString good = QStringLiteral("good%1.vpj").arg(k);
        writeJob(good, job(good));
        setModified(good, t0.addSecs(2 * k - 1));
    }
    outputCompletes = true;
    duringOutput = [this] {
        if (printed.back().rows == QStringList{"refuse"}) outputCompletes = false;
    };
    qint64 steady = 0;
    AutoJobProcessor->hooks().elapsedMs = [&] { return steady; };
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        const QStringList goodRows{QStringLiteral("good%1.vpj").arg(k)};
        if (c.waits) {
            logic.TimerStep();
            ASSERT_FALSE(printed.empty());
            EXPECT_EQ(printed.back().rows, goodRows);
            EXPECT_TRUE(QFileInfo::exists(watched(QString::fromLatin1(c.name))));
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), k - 1);
            steady += TAutoJobProcess::kQuietMs;
        }
        logic.TimerStep();
        EXPECT_TRUE(timerActive) << "watching goes on";
        EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kRunningFolder);
        EXPECT_FALSE(QFileInfo::exists(watched(QString::fromLatin1(c.name))));
        const QString stamped = QStringLiteral("05-03-2026 14-07 ") + QFileInfo(c.name).completeBaseName();
        const QString errorFolder = ProgramOptions->DirAutoJob + QStringLiteral("/Error/");
        EXPECT_TRUE(QFileInfo::exists(errorFolder + stamped + QStringLiteral(".vpj")));
        QFile reason(errorFolder + stamped + QStringLiteral(".reason.txt"));
        ASSERT_TRUE(reason.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            QString::fromUtf8(reason.readAll()).startsWith(QString::fromLatin1(c.name) + ": " + c.reason));
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), k);
        EXPECT_TRUE(AutoJobProcessor->LastFailure().startsWith(QString::fromLatin1(c.name) + ": " + c.reason))
            << AutoJobProcessor->LastFailure().toStdString();
        // The summary is said once, with the count of now.
        const QString summaryText = GetLanguageText(labels::kTextAutoJobFailedSummary);
        const QString lead = summaryText.left(summaryText.indexOf(QStringLiteral("%1")));
        ASSERT_FALSE(lead.isEmpty());
        EXPECT_EQ(AutoJobProcessor->StatusLines()
                      .filter(QRegularExpression(u'^' + QRegularExpression::escape(lead)))
                      .size(),
                  1);
        EXPECT_TRUE(AutoJobProcessor->StatusLines().contains(
            summaryText.arg(k).arg(AutoJobProcessor->LastFailure())));
        outputCompletes = true;
        if (c.waits) continue;
        const size_t before = printed.size();
        logic.TimerStep();
        ASSERT_EQ(printed.size(), before + 1);
        EXPECT_EQ(printed.back().rows, goodRows);
        // The next file's list still shows the count and the last reason, below its own lines.
        EXPECT_EQ(
            AutoJobProcessor->StatusLines().last(),
            GetLanguageText(labels::kTextAutoJobFailedSummary).arg(k).arg(AutoJobProcessor->LastFailure()));
    }
    EXPECT_TRUE(prompts->asked().empty()) << "nothing waits for a person";
    EXPECT_TRUE(QDir(ProgramOptions->DirAutoJob).entryList({QStringLiteral("*.vpj")}, QDir::Files).isEmpty());
    EXPECT_EQ(QDir(ProgramOptions->DirAutoJob + QStringLiteral("/Printed"))
                  .entryList({QStringLiteral("*.vpj")}, QDir::Files)
                  .size(),
              qsizetype(std::size(cases)));
}

TEST_F(AutoJobWindowTest, AFileStillBeingWrittenWaitsForItsEnd) {
    qint64 clock = 0;
    AutoJobProcessor->hooks().elapsedMs = [&] { return clock; };
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    const QByteArray whole = job(QStringLiteral("slow")).join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
    const QString slow = watched(QStringLiteral("slow.vpj"));
    const auto put = [](const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
        QFile f(path);
        ASSERT_TRUE(f.open(mode));
        f.write(bytes);
    };
    put(slow, whole.left(40), QIODevice::WriteOnly);
    setModified(QStringLiteral("slow.vpj"), QDateTime::currentDateTime().addSecs(-100));
    writeJob(QStringLiteral("quick.vpj"), job(QStringLiteral("quick")));
    logic.TimerStep();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rows, QStringList{"quick"}) << "a newer whole file passes the one being written";
    EXPECT_TRUE(QFileInfo::exists(slow));
    clock += 29000;
    logic.TimerStep();
    EXPECT_EQ(printed.size(), 1u);
    put(slow, whole.mid(40), QIODevice::Append);
    logic.TimerStep();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].rows, QStringList{"slow"});

    // A file that stops growing without its end line is damaged after 30 s of quiet.
    put(slow, whole.left(40), QIODevice::WriteOnly);
    logic.TimerStep();
    clock += 20000;
    put(slow, whole.mid(40, 10), QIODevice::Append); // still growing: the wait starts again
    logic.TimerStep();
    clock += 20000;
    logic.TimerStep();
    EXPECT_TRUE(QFileInfo::exists(slow));
    clock += TAutoJobProcess::kQuietMs - 20000;
    logic.TimerStep();
    EXPECT_FALSE(QFileInfo::exists(slow));
    EXPECT_EQ(printed.size(), 2u);
    EXPECT_EQ(AutoJobProcessor->LastFailure(),
              "slow.vpj: " + GetLanguageText(labels::kTextAutoJobIncomplete));
    // An empty file never written further is no auto-job file.
    put(watched(QStringLiteral("empty.vpj")), QByteArray(), QIODevice::WriteOnly);
    logic.TimerStep();
    EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("empty.vpj"))));
    clock += TAutoJobProcess::kQuietMs;
    logic.TimerStep();
    EXPECT_EQ(AutoJobProcessor->LastFailure(), "empty.vpj: " + GetLanguageText(labels::kTextAutoJobForeign));
    EXPECT_TRUE(timerActive);
}

// A file that may still be written (no end line yet, or zero bytes a producer set
// first) is quiet only once this program has seen it unchanged (size, time, inode)
// for 30 s of its own steady time. Its own time is no evidence: neither an old time
// (a share whose clock lags, a wall clock stepped forward) nor one ahead shortens the
// wait, and a restart begins it again.
TEST_F(AutoJobWindowTest, AFileThatMayStillBeWrittenWaitsUntilItIsQuiet) {
    constexpr int kMostLooks = 20;
    struct Case {
        const char* name;
        bool zeros;          // zero bytes of the job's size (set first), else its first 40 bytes
        qint64 changedSecs;  // the file's time, from the clock (negative: before it)
        qint64 stepSecs;     // steady time between two looks
        qint64 wallStepSecs; // the wall clock's own step before the second look
        int looksPerProgram; // a fresh program after so many looks (0: none)
        int growsUntilLook;  // written on before each look up to this one, its time lagging as it was
        int looksUntilFiled; // the look that files it into "Error" (0: none of kMostLooks)
    } cases[] = {
        {"changed 31 s before a start", false, -31, 5, 0, 0, 0, 7},
        {"unchanged, looks every 5 s", false, -10, 5, 0, 0, 0, 7},
        {"unchanged, looks every 2 s", false, -10, 2, 0, 0, 0, 16},
        {"a restart after every two looks", false, -10, 5, 0, 2, 0, 0},
        {"changed an hour ahead of a clock set back", false, 3600, 5, 0, 0, 0, 7},
        {"written on a share whose clock lags 60 s", false, -60, 5, 0, 0, 4, 10},
        {"the wall clock steps an hour forward", false, 0, 5, 3600, 0, 0, 7},
        {"its size set first, zero bytes", true, 0, 5, 0, 0, 0, 7},
    };
    const QDateTime start = now;
    const QByteArray whole = job(QStringLiteral("half")).join(QStringLiteral("\r\n")).toLatin1();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        now = start;
        qint64 steady = 0;
        restart();
        AutoJobProcessor->hooks().elapsedMs = [&] { return steady; };
        const QString path = watched(QStringLiteral("half.vpj"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.zeros ? QByteArray(whole.size(), '\0') : whole.left(40));
        }
        setModified(QStringLiteral("half.vpj"), start.addSecs(c.changedSecs));
        const QStringList inErrorBefore = namesIn(labels::AutoJobFolder::kError);
        auto logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
        logic->ToggleFolderWatch();
        int looks = 0;
        while (QFileInfo::exists(path) && looks < kMostLooks) {
            if (looks > 0) {
                now = now.addSecs(c.stepSecs + (looks == 1 ? c.wallStepSecs : 0));
                steady += c.stepSecs * 1000;
            }
            if (looks > 0 && c.looksPerProgram > 0 && looks % c.looksPerProgram == 0) {
                logic.reset();
                restart();
                steady = 0; // a new program's steady clock starts afresh
                AutoJobProcessor->hooks().elapsedMs = [&] { return steady; };
                logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
                logic->ToggleFolderWatch();
            }
            if (looks > 0 && looks < c.growsUntilLook) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::Append));
                f.write("x");
                f.close();
                setModified(QStringLiteral("half.vpj"), now.addSecs(c.changedSecs));
            }
            logic->TimerStep();
            ++looks;
            // While it waits, one line says why, however often it is looked at.
            if (QFileInfo::exists(path))
                EXPECT_EQ(
                    AutoJobProcessor->StatusLines().count(
                        GetLanguageText(labels::kTextAutoJobWaitsIncomplete).arg(QStringLiteral("half.vpj"))),
                    1)
                    << "look " << looks;
        }
        logic.reset();
        EXPECT_TRUE(printed.empty());
        if (c.looksUntilFiled == 0) {
            EXPECT_TRUE(QFileInfo::exists(path)) << "it waits under its name";
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
            EXPECT_EQ(namesIn(labels::AutoJobFolder::kError), inErrorBefore);
            QFile::remove(path);
            continue;
        }
        EXPECT_EQ(looks, c.looksUntilFiled);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(AutoJobProcessor->LastFailure(),
                  "half.vpj: " + GetLanguageText(c.zeros ? labels::kTextAutoJobForeign
                                                         : labels::kTextAutoJobIncomplete));
    }
}

// A producer still at its file: one that set the file's size first (zero bytes)
// and one that holds it locked (flock, or a POSIX lock as lockf takes it), each in
// a process of its own. Its file gets no verdict while it writes, however long
// it holds its lock, and prints once when the producer is done.
TEST_F(AutoJobWindowTest, AProducerStillAtItsFileKeepsItsJob) {
    using Lock = testsupport::ChildProducer::Lock;
    const struct {
        const char* what;
        Lock lock;
        bool sizeFirst;
        qint64 atItSecs; // steady time the producer is at it
    } cases[] = {
        {"its size set first, then written", Lock::None, true, 25},
        {"held by lockf", Lock::Lockf, false, 60},
        {"held by flock", Lock::Flock, false, 60},
    };
    const QByteArray bytes = autojobtest::jobBytes(QStringLiteral("P"));
    const QString path = watched(QStringLiteral("p.vpj"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const autojobtest::HangGuard guard("a producer's case", std::chrono::seconds(30));
        restart();
        qint64 steady = 0;
        AutoJobProcessor->hooks().elapsedMs = [&] { return steady; };
        printed.clear();
        testsupport::ChildProducer producer(QFile::encodeName(path), c.lock, bytes, c.sizeFirst);
        ASSERT_TRUE(producer.ready());
        AutoJobWindowLogic logic(fakeTimer());
        logic.ToggleFolderWatch();
        for (int look = 0; look < 3; ++look) {
            logic.TimerStep();
            steady += c.atItSecs * 1000 / 2;
        }
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(QFileInfo::exists(path)) << "it waits under its name";
        EXPECT_TRUE(namesIn(labels::AutoJobFolder::kError).isEmpty());
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        EXPECT_TRUE(takenNames().isEmpty());
        ASSERT_TRUE(producer.finish());
        logic.TimerStep();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].rows, QStringList{"P"});
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(readBytes(archived(QStringLiteral("05-03-2026 14-07 p.vpj"))), bytes);
        QDir(ProgramOptions->DirAutoJob + QStringLiteral("/Printed")).removeRecursively();
    }
}

TEST_F(AutoJobWindowTest, AJobCutOffByAStopIsFiledNotPrintedAgain) {
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    writeJob(QStringLiteral("one.vpj"), job(QStringLiteral("one")));
    // The mark is down while the output runs, and gone once the file is filed.
    QString markDuringOutput;
    duringOutput = [&] {
        QFile mark(TAutoJobProcess::journalPath());
        if (mark.open(QIODevice::ReadOnly)) markDuringOutput = QString::fromUtf8(mark.readAll()).trimmed();
    };
    logic.TimerStep();
    const std::optional<labels::AutoJobTaken> taken =
        labels::parseAutoJobTakenLine(markDuringOutput.toUtf8());
    ASSERT_TRUE(taken.has_value()) << markDuringOutput.toStdString();
    EXPECT_EQ(taken->name, QStringLiteral("one.vpj"));
    EXPECT_EQ(taken->stage, labels::AutoJobTaken::Stage::Output);
    EXPECT_FALSE(QFileInfo::exists(TAutoJobProcess::journalPath()));

    // A program stopped during the output left its mark and the file: the next
    // start files it as interrupted and prints the others.
    writeJob(QStringLiteral("cut.vpj"), job(QStringLiteral("cut")));
    writeJob(QStringLiteral("next.vpj"), job(QStringLiteral("next")));
    setModified(QStringLiteral("cut.vpj"), QDateTime::currentDateTime().addSecs(-10));
    {
        QFile mark(olderMarkPath());
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write("cut.vpj\n");
    }
    printed.clear();
    logic.TimerStep();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rows, QStringList{"next"});
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("cut.vpj"))));
    EXPECT_TRUE(
        QFileInfo::exists(ProgramOptions->DirAutoJob + QStringLiteral("/Error/05-03-2026 14-07 cut.vpj")));
    EXPECT_EQ(AutoJobProcessor->LastFailure(),
              "cut.vpj: " + GetLanguageText(labels::kTextAutoJobInterrupted));
    EXPECT_FALSE(QFileInfo::exists(olderMarkPath()));

    // A mark whose file had already been filed before the stop is simply cleared.
    {
        QFile mark(olderMarkPath());
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.write("gone.vpj\n");
    }
    EXPECT_FALSE(AutoJobProcessor->RecoverInterruptedJob());
    EXPECT_FALSE(QFileInfo::exists(olderMarkPath()));
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1);
}

// A file that printed (or may have) but cannot be filed keeps a mark on the
// disk: started again and again, the program never prints it a second time. One
// that printed waits under its hidden name to be filed; one cut off is kept.
TEST_F(AutoJobWindowTest, AFileThatCannotBeFiledIsNeverPrintedAgainAfterARestart) {
    const auto restart = [this] {
        labels::destroyAutoJobProcessor();
        TAutoJobProcess& p = labels::createAutoJobProcessor();
        p.hooks().runOutput = [this] { return record(); };
        p.hooks().now = [this] { return now; };
    };
    const auto readText = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString auto_ = ProgramOptions->DirAutoJob;
    // The words for a plain file where a folder should be.
    const QString notAFolder = language::systemErrorText(ENOTDIR);
    const struct {
        const char* name;
        const char* blocked; // a plain file where the folder should be
        bool interrupted;    // the program stopped during its output
        QString what;
    } cases[] = {
        {"u1.vpj", "Printed", false, GetLanguageText(labels::kTextAutoJobPrinted)},
        {"cut.vpj", "Error", true, GetLanguageText(labels::kTextAutoJobInterrupted)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString blocker = auto_ + u'/' + QLatin1String(c.blocked);
        QDir(blocker).removeRecursively();
        QFile(blocker).open(QIODevice::WriteOnly);
        writeJob(name, job(name));
        if (c.interrupted) {
            QFile mark(olderMarkPath());
            ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
            mark.write(c.name + QByteArray("\n"));
        }
        printed.clear();
        for (int start = 1; start <= 3; ++start) {
            SCOPED_TRACE(start);
            if (start > 1) restart();
            AutoJobWindowLogic logic(fakeTimer());
            logic.ToggleFolderWatch();
            logic.TimerStep();
            logic.TimerStep();
            EXPECT_EQ(printed.size(), c.interrupted ? 0u : 1u);
            // A job taken stays under its hidden name; one named by an older mark was never taken.
            EXPECT_EQ(QFileInfo::exists(watched(name)), c.interrupted);
            EXPECT_EQ(takenNames().size(), c.interrupted ? 0 : 1);
            // The printed job's mark names it "printed" until it is filed.
            EXPECT_EQ(QFileInfo::exists(TAutoJobProcess::journalPath()), !c.interrupted);
            EXPECT_FALSE(QFileInfo::exists(olderMarkPath()));
            if (!c.interrupted) {
                EXPECT_TRUE(AutoJobProcessor->StatusLines().contains(
                    GetLanguageText(labels::kTextAutoJobFilingPending)
                        .arg(name, QLatin1String(c.blocked), notAFolder, takenNames().value(0))));
            }
        }
        // Said where the operator looks: beside the file, with what happened and why.
        const QString besideIt = watched(QFileInfo(name).completeBaseName() + QStringLiteral(".reason.txt"));
        if (c.interrupted)
            EXPECT_EQ(readText(besideIt), name + QStringLiteral(": ") +
                                              GetLanguageText(labels::kTextAutoJobUnfiled)
                                                  .arg(c.what, QLatin1String(c.blocked), notAFolder, name) +
                                              u'\n');
        else
            EXPECT_FALSE(QFileInfo::exists(besideIt)) << "its status line says it";
        QFile::remove(blocker);
        for (const QString& taken : takenNames())
            QFile::remove(watched(taken));
    }
    // The first start said it in its status list too.
    restart();
    const QString stuck = QStringLiteral("u1.vpj");
    QFile(auto_ + QStringLiteral("/Printed")).open(QIODevice::WriteOnly);
    writeJob(QStringLiteral("u2.vpj"), job(QStringLiteral("u2")));
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    printed.clear();
    logic.TimerStep();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rows, QStringList{"u2"});
    ASSERT_EQ(takenNames().size(), 1);
    EXPECT_TRUE(AutoJobProcessor->StatusLines().contains(
        GetLanguageText(labels::kTextAutoJobFilingPending)
            .arg(QStringLiteral("u2.vpj"), QStringLiteral("Printed"), notAFolder, takenNames().value(0))));
    // A new file under the name is a new job; filed once the folder is mended.
    QFile::remove(auto_ + QStringLiteral("/Printed"));
    writeJob(stuck, job(QStringLiteral("again")));
    setModified(stuck, QDateTime::currentDateTime().addSecs(5));
    printed.clear();
    logic.TimerStep();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rows, QStringList{"again"});
    EXPECT_FALSE(QFileInfo::exists(watched(stuck)));
    EXPECT_TRUE(QFileInfo::exists(auto_ + QStringLiteral("/Printed/05-03-2026 14-07 u2.vpj")));
    EXPECT_TRUE(takenNames().isEmpty());
}

// Where the list cannot take the mark of a kept file, the running mark keeps
// it: the next start files the job as interrupted and never runs it again, and
// its reason says so. A list the system lets no one write (on a read-only
// mount) stays as it is even for the system's administrator, as a folder in
// its place does for everyone; root writes a list through its mode.
TEST_F(AutoJobWindowTest, AMarkTheListCannotTakeHoldsThroughARestart) {
    const QString list = TAutoJobProcess::unfiledListPath();
    const QByteArray listName = QFile::encodeName(list);
    const QString errorFolder = ProgramOptions->DirAutoJob + QStringLiteral("/Error");
    const QString notAFolder = language::systemErrorText(ENOTDIR);
    const QString name = QStringLiteral("l2.vpj");
    for (const bool folderInItsPlace : {true, false}) {
        SCOPED_TRACE(folderInItsPlace ? "a folder named like the list" : "a list on a read-only mount");
        restart();
        std::unique_ptr<const char, void (*)(const char*)> unmount(
            nullptr, [](const char* at) { ::umount2(at, MNT_DETACH); });
        if (folderInItsPlace) {
            ASSERT_TRUE(QDir().mkpath(list));
        } else {
            writeBytes(list, {});
            if (::mount(listName.constData(), listName.constData(), nullptr, MS_BIND, nullptr) != 0) {
                std::fprintf(stderr, "no file can be mounted here (%s): the read-only list is not tried\n",
                             std::strerror(errno));
                QFile::remove(list);
                continue;
            }
            unmount.reset(listName.constData());
            ASSERT_EQ(
                ::mount(nullptr, listName.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                0);
        }
        blockError();
        writeJob(name, failingJob());
        printed.clear();
        platform::folderCallHook = noRoomAfterErrorRefused();
        watchSteps(2);
        platform::folderCallHook = nullptr;
        EXPECT_FALSE(QFileInfo::exists(watched(name)));
        EXPECT_EQ(takenNames().size(), 1);
        EXPECT_TRUE(QFileInfo::exists(TAutoJobProcess::journalPath())) << "the running mark keeps it";
        // As kept, a stage of its own: never as a job whose output began.
        std::vector<labels::AutoJobTaken> keptLines;
        for (const QByteArray& line : readBytes(TAutoJobProcess::journalPath()).split('\n'))
            if (const std::optional<labels::AutoJobTaken> taken = labels::parseAutoJobTakenLine(line))
                keptLines.push_back(*taken);
        ASSERT_EQ(keptLines.size(), 1u);
        EXPECT_EQ(keptLines[0].stage, labels::AutoJobTaken::Stage::Kept);
        EXPECT_EQ(keptLines[0].name, name);
        const QString reason = AutoJobProcessor->LastFailure().mid(name.size() + 2);
        EXPECT_EQ(readText(watched(QStringLiteral("l2.reason.txt"))),
                  name + QStringLiteral(": ") +
                      GetLanguageText(labels::kTextAutoJobUnfiledHeld)
                          .arg(reason, QStringLiteral("Error"), notAFolder,
                               QStringLiteral(".autojob-unfiled"), name) +
                      u'\n');

        QFile::remove(errorFolder);
        restart();
        watchSteps(2);
        EXPECT_TRUE(printed.empty()) << "never run again";
        EXPECT_TRUE(QFileInfo::exists(errorFolder + QStringLiteral("/05-03-2026 14-07 l2.vpj")));
        EXPECT_EQ(AutoJobProcessor->LastFailure(),
                  name + QStringLiteral(": ") + GetLanguageText(labels::kTextAutoJobInterrupted));
        EXPECT_FALSE(QFileInfo::exists(TAutoJobProcess::journalPath()));

        unmount.reset();
        QDir(list).removeRecursively();
        QFile::remove(list);
        QDir(errorFolder).removeRecursively();
        QFile::remove(ProgramOptions->DirAutoJob + QStringLiteral("/Printed"));
        QFile::remove(watched(QStringLiteral("l2.reason.txt")));
    }
}

// Two programs on one folder (its lock file removed) take turns at the list of kept
// jobs: while the other has its turn, this one reads the list but never writes it from
// its own view, and its running mark keeps its mark meanwhile; at its next turn the
// list takes it beside the other's. Neither waits for a turn.
TEST_F(AutoJobWindowTest, TwoProgramsTakeTurnsAtTheUnfiledList) {
    const QString list = TAutoJobProcess::unfiledListPath();
    // The other program's kept job, and its line in the list.
    writeJob(QStringLiteral("o.vpj"), job(QStringLiteral("other")));
    const QByteArray otherLine = labels::autoJobMarkLine(
        QStringLiteral("o.vpj"), labels::autoJobMarkOf(watched(QStringLiteral("o.vpj"))));
    writeBytes(list, otherLine);
    // The other program's turn.
    const int other =
        ::open(QFile::encodeName(ProgramOptions->DirAutoJob).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    blockError();
    writeJob(QStringLiteral("l3.vpj"), failingJob());
    printed.clear();
    platform::folderCallHook = noRoomAfterErrorRefused();
    watchSteps(2);
    platform::folderCallHook = nullptr;
    EXPECT_TRUE(printed.empty()) << "the other's kept job is not run";
    ASSERT_EQ(takenNames().size(), 1);
    const QByteArray kept = QFile::encodeName(takenNames().value(0));
    EXPECT_EQ(readBytes(list), otherLine) << "out of turn, the list is not written";
    EXPECT_TRUE(readBytes(TAutoJobProcess::journalPath()).contains(kept)) << "the running mark keeps it";

    ::close(other);
    watchSteps(1);
    EXPECT_TRUE(printed.empty());
    const QByteArray both = readBytes(list);
    EXPECT_TRUE(both.contains(otherLine)) << both.constData();
    EXPECT_TRUE(both.contains(kept)) << both.constData();
    EXPECT_FALSE(QFileInfo::exists(TAutoJobProcess::journalPath()));
}

// Two programs on one folder: the one that holds it prints; the other says so,
// leaves its files and its running mark alone, and takes the folder over once
// the first one stops. Every job prints once.
TEST_F(AutoJobWindowTest, TwoProgramsOnOneFolderPrintEveryJobOnce) {
    TAutoJobProcess second;
    second.hooks().runOutput = [this] { return record(); };
    second.hooks().now = [this] { return now; };
    bool secondActive = false;
    AutoJobWindowLogic other(std::make_unique<FakeTimer>(&secondActive), nullptr, &second);
    AutoJobWindowLogic logic(fakeTimer());
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-60);
    const QStringList jobs{"j1.vpj", "j2.vpj", "j3.vpj"};
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        writeJob(jobs[i], job(jobs[i]));
        setModified(jobs[i], t0.addSecs(i));
    }
    other.ToggleFolderWatch();
    logic.ToggleFolderWatch();
    // This program looks while the other one prints, its running mark down.
    bool looked = false;
    duringOutput = [&] {
        if (looked) return;
        looked = true;
        ASSERT_TRUE(QFileInfo::exists(second.Folder().markPath()));
        logic.TimerStep();
    };
    other.TimerStep();
    ASSERT_TRUE(looked);
    ASSERT_EQ(printed.size(), 1u);
    const QString holder = readText(TAutoJobProcess::lockPath()).trimmed();
    EXPECT_FALSE(holder.isEmpty());
    EXPECT_EQ(AutoJobProcessor->StatusLines().last(),
              GetLanguageText(labels::kTextAutoJobFolderHeld).arg(ProgramOptions->DirAutoJob, holder));
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    logic.TimerStep();
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_TRUE(timerActive) << "tried again at the next look";

    other.ToggleFolderWatch();
    logic.TimerStep();
    logic.TimerStep();
    QStringList rows;
    for (const auto& p : printed)
        rows += p.rows;
    EXPECT_EQ(rows, (QStringList{"j1.vpj", "j2.vpj", "j3.vpj"}));
    for (const QString& name : jobs)
        EXPECT_TRUE(QFileInfo::exists(archived("05-03-2026 14-07 " + name))) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ProgramOptions->DirAutoJob + QStringLiteral("/Error")));
}

// A kept file is known by its time, size and inode: a new, longer job under its
// name with the same time (a copy that keeps times) runs. A line of an older
// list (time alone) still holds its file.
TEST_F(AutoJobWindowTest, ANewJobUnderAKeptNameRunsEvenWithTheSameTime) {
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-60);
    blockPrinted();
    writeJob(QStringLiteral("r2.vpj"), job(QStringLiteral("r2")));
    setModified(QStringLiteral("r2.vpj"), t0);
    watchSteps(1);
    ASSERT_EQ(printed.size(), 1u);
    writeJob(QStringLiteral("old.vpj"), job(QStringLiteral("old")));
    setModified(QStringLiteral("old.vpj"), t0);
    {
        QFile list(TAutoJobProcess::unfiledListPath());
        ASSERT_TRUE(list.open(QIODevice::Append));
        list.write(QByteArray::number(t0.toMSecsSinceEpoch()) + "\told.vpj\n");
    }
    writeJob(QStringLiteral("r2.vpj"), job(QStringLiteral("r2, a new job")));
    setModified(QStringLiteral("r2.vpj"), t0);
    printed.clear();
    watchSteps(2);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rows, QStringList{"r2, a new job"});
}

// The hidden list is read only up to the auto-job file bound: one larger goes to
// "Error" unread with its reason, and the folder goes on.
TEST_F(AutoJobWindowTest, AnUnfiledListOverTheBoundIsSetAsideUnread) {
    const QString setAside =
        ProgramOptions->DirAutoJob + QStringLiteral("/Error/05-03-2026 14-07 .autojob-unfiled");
    for (const qsizetype size : {TAutoJobProcess::kMaxFileBytes, TAutoJobProcess::kMaxFileBytes + 1}) {
        SCOPED_TRACE(size);
        {
            QFile list(TAutoJobProcess::unfiledListPath());
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            ASSERT_EQ(list.write(QByteArray(size, '\n')), size);
        }
        writeJob(QStringLiteral("n.vpj"), job(QStringLiteral("n")));
        printed.clear();
        watchSteps(1);
        ASSERT_EQ(printed.size(), 1u);
        const bool over = size > TAutoJobProcess::kMaxFileBytes;
        EXPECT_EQ(QFileInfo(setAside).size(), over ? size : 0);
        if (!over) continue;
        const QString reason = GetLanguageText(labels::kTextAutoJobTooLarge)
                                   .arg(size)
                                   .arg(TAutoJobProcess::kMaxFileBytes / (1024 * 1024));
        EXPECT_EQ(readText(setAside + QStringLiteral(".reason.txt")), ".autojob-unfiled: " + reason + u'\n');
        EXPECT_EQ(AutoJobProcessor->LastFailure(), ".autojob-unfiled: " + reason);
    }
}

// A file far larger than any job is refused unread, at once, not held in
// memory while it waits for an end line that would not make it a job.
TEST_F(AutoJobWindowTest, AFileOverTheSizeBoundGoesToErrorUnread) {
    const QByteArray line = ":#textdata;\r\n";
    QByteArray bytes = ":#layoutfile plate.bxf;\r\n";
    while (bytes.size() <= TAutoJobProcess::kMaxFileBytes)
        bytes += line;
    for (const qsizetype size : {TAutoJobProcess::kMaxFileBytes, bytes.size()}) {
        SCOPED_TRACE(size);
        QFile f(watched(QStringLiteral("big.vpj")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(size));
        f.close();
        AutoJobWindowLogic logic(fakeTimer());
        logic.ToggleFolderWatch();
        logic.TimerStep();
        // At the bound a file without its end line waits; above it, it is filed.
        const bool over = size > TAutoJobProcess::kMaxFileBytes;
        EXPECT_EQ(QFileInfo::exists(watched(QStringLiteral("big.vpj"))), !over);
        if (!over) continue;
        EXPECT_TRUE(QFileInfo::exists(ProgramOptions->DirAutoJob +
                                      QStringLiteral("/Error/05-03-2026 14-07 big.vpj")));
        EXPECT_EQ(AutoJobProcessor->LastFailure(),
                  QStringLiteral("big.vpj: ") + GetLanguageText(labels::kTextAutoJobTooLarge)
                                                    .arg(size)
                                                    .arg(TAutoJobProcess::kMaxFileBytes / (1024 * 1024)));
    }
    EXPECT_TRUE(printed.empty());
}

TEST_F(AutoJobWindowTest, ShowingStartsTheSourceOnlyWithAutostart) {
    AutoJobWindowLogic logic(fakeTimer());
    timerActive = true;
    logic.FormShow();
    EXPECT_FALSE(timerActive);
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kStopped);
    ProgramOptions->AutoJobAutoStart = true;
    logic.FormShow();
    EXPECT_TRUE(timerActive);
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kRunning);
    logic.CloseButtonClick();
    EXPECT_FALSE(timerActive);
}

// However the window closes, it does what "Beenden" does: the watching stops,
// the folder is let go, the main window and the roll-up come back, once.
TEST_F(AutoJobWindowTest, EveryCloseStopsTheWatchingAndLetsTheFolderGo) {
    struct Close {
        const char* how;
        std::function<void(labels::TAutoJobProcessDlg&)> close;
    };
    const Close closes[] = {
        {"its own button", [](labels::TAutoJobProcessDlg& w) { w.CloseButton->click(); }},
        {"close(), as the window manager", [](labels::TAutoJobProcessDlg& w) { w.close(); }},
        {"Escape", [](labels::TAutoJobProcessDlg& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const Close& c : closes) {
        SCOPED_TRACE(c.how);
        labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
        int maximised = 0;
        int rollUp = 0;
        window.logic().hooks().showMainWindowMaximized = [&] { ++maximised; };
        window.logic().hooks().bringRollUpToFront = [&] { ++rollUp; };
        window.show();
        window.ProcessStartStopButton->click();
        window.logic().TimerStep();
        ASSERT_TRUE(timerActive);
        ASSERT_TRUE(AutoJobProcessor->HoldsFolder());
        c.close(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(timerActive);
        EXPECT_FALSE(AutoJobProcessor->HoldsFolder());
        EXPECT_EQ(maximised, 1);
        EXPECT_EQ(rollUp, 1);
        // A job dropped now waits: nothing looks at the folder.
        writeJob(QStringLiteral("later.vpj"), job(QStringLiteral("later")));
        EXPECT_TRUE(printed.empty());
        QFile::remove(watched(QStringLiteral("later.vpj")));
        // Shown again, it says it stopped.
        window.show();
        EXPECT_EQ(window.Statuslabel->text(), AutoJobWindowLogic::kStopped);
        window.CloseButton->click();
    }
}

// A restore is no new opening: the route runs on, says nothing, and a job dropped after it prints.
TEST_F(AutoJobWindowTest, MinimisingAndRestoringLeavesTheRouteRunning) {
    labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.ProcessStartStopButton->click();
    ASSERT_TRUE(timerActive);
    const QString running = window.Statuslabel->text();
    const QStringList lines = AutoJobProcessor->StatusLines();
    struct Shows : QObject {
        int spontaneous = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show && e->spontaneous()) ++spontaneous;
            return false;
        }
    } shows;
    window.installEventFilter(&shows);
    window.showMinimized();
    window.showNormal();
    ASSERT_GT(shows.spontaneous, 0) << "the restore reached the window as the window system's show";
    EXPECT_TRUE(timerActive);
    EXPECT_EQ(window.Statuslabel->text(), running);
    EXPECT_EQ(AutoJobProcessor->StatusLines(), lines);
    writeJob(QStringLiteral("after.vpj"), job(QStringLiteral("after")));
    window.logic().TimerStep();
    EXPECT_EQ(printedRows(), QStringList{QStringLiteral("after")});
    window.removeEventFilter(&shows);
    window.CloseButton->click();
}

// The window shows the list as it stands: a line whose state ends leaves it
// even as the list's last line, and the empty list says it waits, as at the
// first start. After a restart no run's lines lie below a standing line.
TEST_F(AutoJobWindowTest, ALineWhoseStateEndsLeavesTheWindowAsTheLastLine) {
    const QString printedFolder = ProgramOptions->DirAutoJob + QStringLiteral("/Printed");
    const QString growing = watched(QStringLiteral("w.vpj"));
    struct Case {
        const char* what;
        std::function<void()> stands; // makes the state, before the program starts again
        std::function<void()> ends;
        std::function<QString()> line; // the standing line, while it stands
        QStringList filed;             // what "Printed" holds once it ended
    };
    const Case cases[] = {
        {"a filing pending, filed once the folder is mended",
         [&] {
             QFile(printedFolder).open(QIODevice::WriteOnly);
             writeJob(QStringLiteral("p.vpj"), job(QStringLiteral("p")));
             AutoJobWindowLogic logic(fakeTimer());
             logic.ToggleFolderWatch();
             logic.TimerStep();
             logic.CloseButtonClick();
         },
         [&] { QFile::remove(printedFolder); },
         [&] {
             return GetLanguageText(labels::kTextAutoJobFilingPending)
                 .arg(QStringLiteral("p.vpj"), QStringLiteral("Printed"), language::systemErrorText(ENOTDIR),
                      takenNames().value(0));
         },
         {QStringLiteral("05-03-2026 14-07 p.vpj")}},
        {"a file still being written, taken back by its writer",
         [&] { writeBytes(growing, autojobtest::jobBytes(QStringLiteral("w")).left(40)); },
         [&] { QFile::remove(growing); },
         [] { return GetLanguageText(labels::kTextAutoJobWaitsIncomplete).arg(QStringLiteral("w.vpj")); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.stands();
        restart();
        labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
        window.show();
        const auto memo = [&window] { return window.StatusMemo->toPlainText(); };
        EXPECT_EQ(memo(), GetLanguageText(55150));
        window.ProcessStartStopButton->click();
        window.logic().TimerStep();
        EXPECT_EQ(AutoJobProcessor->StatusLines(), QStringList{c.line()});
        EXPECT_EQ(memo(), c.line());
        c.ends();
        // Every look after the end, and a Stop and Start of the watch, shows no line of it.
        for (int look = 0; look < 2; ++look) {
            window.logic().TimerStep();
            EXPECT_TRUE(AutoJobProcessor->StatusLines().isEmpty());
            EXPECT_EQ(memo(), GetLanguageText(55150));
            window.ProcessStartStopButton->click();
            window.ProcessStartStopButton->click();
        }
        EXPECT_EQ(namesIn("Printed"), c.filed);
        EXPECT_TRUE(takenNames().isEmpty());
        EXPECT_EQ(qsizetype(printed.size()), c.filed.size());
        window.CloseButton->click();
        printed.clear();
        QDir(printedFolder).removeRecursively();
    }
}

// The folder captions show whole: the marks of "Überwachtes" rise above the
// font's ascent and were cut off at the top of a label of the font's height.
TEST_F(AutoJobWindowTest, TheFolderCaptionsShowTheirMarksWhole) {
    labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
    window.show();
    int checked = 0;
    for (int page : {2, 3}) {
        window.PageControl1->setCurrentIndex(page);
        for (const QLabel* label : window.PageControl1->currentWidget()->findChildren<QLabel*>()) {
            const QString text = label->text();
            if (text != GetLanguageText(55105) && text != GetLanguageText(55106) &&
                text != GetLanguageText(55107))
                continue;
            SCOPED_TRACE(text.toStdString());
            ++checked;
            const QFontMetrics metrics(label->font());
            const QRect area = label->contentsRect();
            const int baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
            const QRect ink = metrics.tightBoundingRect(text).translated(0, baseline);
            EXPECT_GE(ink.top(), 0);
            EXPECT_LE(ink.bottom(), label->height() - 1);
        }
    }
    EXPECT_EQ(checked, 3);
}

// A job never replaces a plate with unsaved changes silently: the plate and its
// table are saved first under a name no plate or backup holds in any letter
// case, and the status list says where. A plate the job made is no such work.
TEST_F(AutoJobWindowTest, AnUnsavedPlateIsSavedAsideBeforeAJobReplacesIt) {
    const QString jobs = ProgramOptions->DirJobs;
    QFile(jobs + QStringLiteral("/SCHILD.BAK")).open(QIODevice::WriteOnly);
    CurrentJob->FileName = jobs + QStringLiteral("/Schild.bxf");
    auto object = std::make_unique<TQVObject>();
    object->Kind = 3;
    CurrentJob->AddObject(std::move(object));
    const int objects = CurrentJob->Count();
    TextList->setCell(1, 1, QStringLiteral("typed"));
    ASSERT_FALSE(CurrentJob->Saved());
    writeJob(QStringLiteral("a.vpj"), job(QStringLiteral("a")));
    writeJob(QStringLiteral("b.vpj"), job(QStringLiteral("b")));
    setModified(QStringLiteral("a.vpj"), QDateTime::currentDateTime().addSecs(-60));
    // A print may change the job's plate (its objects put in output order): that is no work of the user's.
    const std::function<bool()> print = AutoJobProcessor->hooks().runOutput;
    AutoJobProcessor->hooks().runOutput = [print] {
        testsupport::changePlate(*CurrentJob);
        return print();
    };
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    ASSERT_EQ(printed.size(), 1u);
    const QString kept = jobs + QStringLiteral("/Schild (2).bxf");
    ASSERT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(AutoJobProcessor->StatusLines().contains(GetLanguageText(56689).arg(
        QDir::toNativeSeparators(jobs + QStringLiteral("/Schild.bxf")), QDir::toNativeSeparators(kept))));
    logic.TimerStep();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(QDir(jobs).entryList({QStringLiteral("*.bxf")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Schild (2).bxf"), QStringLiteral("plate.bxf")}));
    // The line that says where the work was kept is the first job's: the next job's start ends it.
    EXPECT_EQ(AutoJobProcessor->StatusLines().filter(QStringLiteral("Schild (2).bxf")).size(), 0);
    // The kept file holds the plate and the table as they were.
    TextList->reset();
    texttable::forgetReadTable();
    ASSERT_TRUE(CurrentJob->LoadJob(kept));
    EXPECT_EQ(CurrentJob->Count(), objects);
    texttable::takeOverReadTable(texttable::ReadTableTakeOver::Always);
    EXPECT_EQ(TextList->cell(1, 1), QStringLiteral("typed"));
}

// Only the keeping aside failed, never the job: while the plate cannot be saved
// aside, the job waits, said once with the reason, uncounted, the plate on screen
// as it was; it runs once the plate can be kept, or once the user has saved it.
TEST_F(AutoJobWindowTest, APlateThatCannotBeKeptAsideMakesTheJobWait) {
    struct World {
        const char* what;
        int error;
        bool userSaves; // the way out: the user saves the plate elsewhere; else room comes back
    };
    const World worlds[] = {{"a full small file system", ENOSPC, true}, {"a file size limit", EFBIG, false}};
    const QString outside = ProgramOptions->DirJobs;
    for (const World& w : worlds) {
        SCOPED_TRACE(w.what);
        const QString jobs = folder + QStringLiteral("/small-") + QString::number(w.error);
        ASSERT_TRUE(QDir().mkpath(jobs));
        const QByteArray at = QFile::encodeName(jobs);
        std::unique_ptr<const char, void (*)(const char*)> unmount(
            nullptr, [](const char* path) { ::umount2(path, MNT_DETACH); });
        if (w.error == ENOSPC) {
            if (::mount("tmpfs", at.constData(), "tmpfs", 0, "size=256k") != 0) {
                std::fprintf(stderr, "no file system can be mounted here (%s): not tried\n", std::strerror(errno));
                continue;
            }
            unmount.reset(at.constData());
        }
        ProgramOptions->DirJobs = jobs;
        saveLayout(jobs + QStringLiteral("/plate.bxf"));
        if (w.error == ENOSPC) {
            QFile filler(jobs + QStringLiteral("/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        CurrentJob->FileName = outside + QStringLiteral("/Schild.bxf");
        auto object = std::make_unique<TQVObject>();
        object->Kind = 3;
        CurrentJob->AddObject(std::move(object));
        const int objects = CurrentJob->Count();
        ASSERT_FALSE(CurrentJob->Saved());
        printed.clear();
        writeJob(QStringLiteral("a.vpj"), job(QStringLiteral("a")));
        AutoJobWindowLogic logic(fakeTimer());
        logic.ToggleFolderWatch();
        {
            std::optional<testsupport::FileSizeLimit> limit;
            if (w.error == EFBIG) limit.emplace(8192);
            logic.TimerStep();
            logic.TimerStep();
        }
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(jobsLeft(), QStringList{QStringLiteral("a.vpj")});
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        EXPECT_EQ(CurrentJob->FileName, outside + QStringLiteral("/Schild.bxf"));
        EXPECT_EQ(CurrentJob->Count(), objects);
        const QString waits =
            GetLanguageText(labels::kTextAutoJobWaitsPlateNotKept).arg(QStringLiteral("a.vpj")).section(QStringLiteral("%2"), 0, 0);
        const QStringList lines = AutoJobProcessor->StatusLines();
        const QStringList said = lines.filter(waits);
        ASSERT_EQ(said.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.filter(QStringLiteral("FEHLER")).isEmpty()) << lines.join(u'\n').toStdString();
        const QString reason = [&] {
            std::optional<testsupport::FileSizeLimit> limit;
            if (w.error == EFBIG) limit.emplace(8192); // a size limit is said as the limit
            return language::systemErrorText(w.error);
        }();
        EXPECT_TRUE(said.front().contains(reason)) << said.front().toStdString();
        if (w.userSaves) ASSERT_TRUE(CurrentJob->SaveJob());
        logic.TimerStep();
        EXPECT_EQ(printedRows(), QStringList{QStringLiteral("a")});
        EXPECT_EQ(QFileInfo::exists(jobs + QStringLiteral("/Schild.bxf")), !w.userSaves);
        logic.CloseButtonClick();
        ProgramOptions->DirJobs = outside;
    }
}

// After an archived run the plate is the archive's copy: the main window learns
// its new name once the run has ended, so that it shows the name Save writes.
TEST_F(AutoJobWindowTest, AfterAnArchivedRunThePlateIsNamedAfterItsArchive) {
    ProgramOptions->AutoJobCreateJobFile = true;
    now = QDateTime(QDate(2026, 12, 17), QTime(9, 39));
    QStringList names;
    AutoJobProcessor->hooks().plateReplaced = [&] { names << CurrentJob->FileName; };
    writeJob(QStringLiteral("a.vpj"), job(QStringLiteral("a")));
    setModified(QStringLiteral("a.vpj"), QDateTime::currentDateTime().addSecs(-60));
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    ASSERT_EQ(printed.size(), 1u);
    const QString archived = TAutoJobProcess::archiveFolder() + QStringLiteral("/17-12-2026 09-39 plate.bxf");
    EXPECT_EQ(names, QStringList{archived});
    EXPECT_TRUE(QFileInfo(archived).isFile());
    EXPECT_TRUE(CurrentJob->Saved());

    // A job whose layout does not load leaves the plate empty: the window learns that too, and
    // shows no archive's name for it.
    QStringList missing = job(QStringLiteral("b"));
    missing[0] = QStringLiteral(":#layoutfile none.bxf;");
    writeJob(QStringLiteral("b.vpj"), missing);
    setModified(QStringLiteral("b.vpj"), QDateTime::currentDateTime().addSecs(-60));
    logic.TimerStep();
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(names, (QStringList{archived, QString()}));
    EXPECT_EQ(CurrentJob->Count(), 1);
}

// The auto-job file that README gives a newcomer, saved as it stands, prints its
// two labels from the plate "Schild.bxf" and is filed under "Printed".
TEST_F(AutoJobWindowTest, TheReadmesExampleJobPrintsItsTwoLabels) {
    const QByteArray example = testsupport::readmeExample(QStringLiteral("Beispiel.vpj"));
    ASSERT_TRUE(example.startsWith(":#layoutfile Schild.bxf;")) << example.toStdString();
    saveLayout(ProgramOptions->DirJobs + QStringLiteral("/Schild.bxf"));
    {
        QFile file(watched(QStringLiteral("Beispiel.vpj")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(example);
    }
    setModified(QStringLiteral("Beispiel.vpj"), QDateTime::currentDateTime().addSecs(-60));
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    ASSERT_EQ(printed.size(), 1u) << AutoJobProcessor->StatusLines().join(u'\n').toStdString();
    EXPECT_EQ(printed[0].rows, (QStringList{QStringLiteral("Anna|1"), QStringLiteral("Bernd|2")}));
    EXPECT_EQ(printed[0].copies, 1);
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("Beispiel.vpj"))));
    EXPECT_TRUE(QFileInfo::exists(TAutoJobProcess::archiveFolder() + u'/' +
                                  TAutoJobProcess::archiveStamp(now) + QStringLiteral(" Beispiel.vpj")));
}

TEST_F(AutoJobWindowTest, SerialJobsArriveInPiecesAndBackToBack) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    AutoJobWindowLogic logic(fakeTimer());
    ASSERT_TRUE(serveSerialPair(pair, logic));
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kRunningSerial);

    // One job in three pieces with pauses; a lone byte is a piece of its own.
    const QByteArray first =
        ":#layoutfile plate.bxf;\r\n:#textdata;\r\nfirst\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n";
    ASSERT_TRUE(pair.answer(first.left(20)));
    QTest::qWait(300);
    ASSERT_TRUE(pair.answer(first.mid(20, 1)));
    QTest::qWait(300);
    EXPECT_TRUE(printed.empty()) << "nothing runs before the end line";
    ASSERT_TRUE(pair.answer(first.mid(21)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 1; }, 5000));
    EXPECT_EQ(printed[0].rows, QStringList{"first"});
    EXPECT_EQ(logic.SerialMemo(), core::fromCp1252(first));
    EXPECT_TRUE(
        AutoJobProcessor->StatusLines().contains(QStringLiteral("Datenquelle: Serielle Schnittstelle COM1")));
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("SerialJob.vpj"))));
    EXPECT_TRUE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 SerialJob.vpj"))));

    // Two jobs in one transmission run one after the other.
    QByteArray two = first;
    two.replace("first", "second");
    QByteArray third = first;
    third.replace("first", "third");
    ASSERT_TRUE(pair.answer(two + third));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 3; }, 5000));
    EXPECT_EQ(printed[1].rows, QStringList{"second"});
    EXPECT_EQ(printed[2].rows, QStringList{"third"});
    EXPECT_TRUE(QFileInfo::exists(archived(QStringLiteral("05-03-2026 14-07 SerialJob (3).vpj"))));

    // A job cut off without its end line is taken after the line has been quiet
    // and filed under "Error", unprinted; the line stays open for the next job.
    ASSERT_TRUE(pair.answer(":#layoutfile plate.bxf;\r\n:#textdata;\r\ncut\r\n:#enddata;\r\n:#print;\r\n"));
    QTest::qWait(1000);
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return AutoJobProcessor->FailedFiles() == 1; }, 5000));
    EXPECT_EQ(printed.size(), 3u);
    EXPECT_TRUE(QFileInfo::exists(ProgramOptions->DirAutoJob +
                                  QStringLiteral("/Error/05-03-2026 14-07 SerialJob.vpj")));
    EXPECT_TRUE(logic.SerialOpen());
    ASSERT_TRUE(pair.answer(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 4; }, 5000));

    logic.ProcessStartStopButtonClick();
    EXPECT_FALSE(logic.SerialOpen());
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kStopped);
    platform::resetSerialDevicePaths();
}

// The serial route reads a job as its file is read: an end line inside a text
// block is a row, and a part that begins inside a block fails with its reason
// without printing the layout that is loaded.
TEST_F(AutoJobWindowTest, TheSerialLineFramesAJobAsItsFileIsRead) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    AutoJobWindowLogic logic(fakeTimer());
    ASSERT_TRUE(serveSerialPair(pair, logic));

    const QByteArray head = ":#layoutfile plate.bxf;\r\n:#textdata;\r\n:#eof;\r\n";
    const QByteArray tail = "row 2\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n";
    ASSERT_TRUE(pair.answer(head));
    QTest::qWait(300);
    ASSERT_TRUE(pair.answer(tail));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == 1; }, 5000));
    EXPECT_EQ(printed[0].rows, (QStringList{":#eof;", "row 2"}));
    EXPECT_EQ(logic.SerialMemo(), core::fromCp1252(head + tail));
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);

    // The line falls quiet after the head: the head fails as ending inside its
    // block, and the tail, framed afresh, as beginning inside one.
    ASSERT_TRUE(pair.answer(head));
    ASSERT_TRUE(QTest::qWaitFor([&] { return AutoJobProcessor->FailedFiles() == 1; }, 5000));
    EXPECT_TRUE(AutoJobProcessor->LastFailure().contains(GetLanguageText(labels::kTextAutoJobOpenBlock)));
    ASSERT_TRUE(pair.answer(tail));
    ASSERT_TRUE(QTest::qWaitFor([&] { return AutoJobProcessor->FailedFiles() == 2; }, 5000));
    EXPECT_TRUE(AutoJobProcessor->LastFailure().contains(GetLanguageText(labels::kTextAutoJobBeginsInBlock)))
        << AutoJobProcessor->LastFailure().toStdString();
    EXPECT_EQ(printed.size(), 1u) << "nothing of the loaded layout printed";
    EXPECT_EQ(QDir(ProgramOptions->DirAutoJob + QStringLiteral("/Error"))
                  .entryList({QStringLiteral("*.vpj")})
                  .size(),
              2);

    logic.ProcessStartStopButtonClick();
    platform::resetSerialDevicePaths();
}

// Jobs kept under the serial route's one name (printed, not filed) keep it:
// each next job takes a free name, and every file stays, its filing pending.
TEST_F(AutoJobWindowTest, ASerialJobNeverWritesOverOneKeptUnderItsName) {
    if (!machinetest::SocatPair::available()) GTEST_SKIP() << "socat is not installed";
    machinetest::SocatPair pair;
    blockPrinted();
    AutoJobWindowLogic logic(fakeTimer());
    ASSERT_TRUE(serveSerialPair(pair, logic));
    // Each is kept under a hidden name of its own, which leaves the serial job's name free.
    constexpr int kJobs = 3;
    QStringList sent;
    for (qsizetype i = 0; i < kJobs; ++i) {
        const QByteArray bytes = autojobtest::jobBytes(QStringLiteral("s%1").arg(i + 1));
        sent << QString::fromLatin1(bytes);
        ASSERT_TRUE(pair.answer(bytes));
        ASSERT_TRUE(QTest::qWaitFor([&] { return printed.size() == size_t(i + 1); }, 5000));
    }
    QStringList keptBytes;
    for (const QString& taken : takenNames())
        keptBytes << readText(watched(taken));
    keptBytes.sort();
    EXPECT_EQ(keptBytes, sent);
    EXPECT_FALSE(QFileInfo::exists(watched(QStringLiteral("SerialJob.vpj"))));
    for (const QString& taken : takenNames())
        EXPECT_TRUE(AutoJobProcessor->StatusLines().filter(taken).size() == 1) << taken.toStdString();
    logic.ProcessStartStopButtonClick();
    platform::resetSerialDevicePaths();
}

TEST_F(AutoJobWindowTest, APortThatDoesNotOpenIsReported) {
    platform::setSerialDevicePath(1, folder + QStringLiteral("/no-such-device"));
    ProgramOptions->AutoJobSource = 2;
    ProgramOptions->AutoJobSerialPort.Port = QStringLiteral("COM2");
    AutoJobWindowLogic logic(fakeTimer());
    logic.ProcessStartStopButtonClick();
    EXPECT_FALSE(logic.SerialOpen());
    EXPECT_EQ(logic.StatusText(), AutoJobWindowLogic::kStopped);
    ASSERT_FALSE(prompts->asked().empty());
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Error);
    EXPECT_TRUE(prompts->lastMessage().contains(QStringLiteral("COM2")) ||
                GetLanguageText(labels::kTextAutoJobPortNotOpened).isEmpty());
    platform::resetSerialDevicePaths();
}

TEST_F(AutoJobWindowTest, SerialChoicesStoreAndApplyAllFiveParities) {
    labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
    const char* codes[] = {"E", "O", "N", "M", "S"};
    const platform::TParityBit bits[] = {platform::TParityBit::even, platform::TParityBit::odd,
                                         platform::TParityBit::none, platform::TParityBit::mark,
                                         platform::TParityBit::space};
    for (int i = 0; i < 5; ++i) {
        window.ParityComboBox->setCurrentIndex(i);
        EXPECT_EQ(ProgramOptions->AutoJobSerialPort.Parity, QString::fromLatin1(codes[i]));
        platform::TSerial port;
        labels::applyAutoJobSerialSettings(port, ProgramOptions->AutoJobSerialPort);
        EXPECT_EQ(port.ParityBit(), bits[i]);
    }
    window.HandShakeComboBox->setCurrentIndex(2);
    window.StopBitsComboBox->setCurrentIndex(1);
    window.BaudRateComboBox->setCurrentIndex(1);
    EXPECT_EQ(ProgramOptions->AutoJobSerialPort.Handshake, QStringLiteral("NONE"));
    EXPECT_EQ(ProgramOptions->AutoJobSerialPort.StopBits, QStringLiteral("1,5"));
    EXPECT_EQ(ProgramOptions->AutoJobSerialPort.Baud, QStringLiteral("19200"));
}

TEST_F(AutoJobWindowTest, WindowTextsAndPrintedJobs) {
    ProgramOptions->AutoJobSerialPort.Parity = QStringLiteral("O");
    ProgramOptions->AutoJobSerialPort.Handshake = QStringLiteral("XON/XOFF");
    labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Automatische Jobverarbeitung"));
    EXPECT_EQ(window.ProcessStartStopButton->text(), GetLanguageText(55112)); // start/stop processing
    EXPECT_EQ(window.OpenInVanorButton->text(), QStringLiteral(u"In Quorvel öffnen"));
    EXPECT_EQ(window.SaveJobFileCheckBox->text(), QStringLiteral("Quorvel Jobs speichern"));
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);
    EXPECT_EQ(window.Statuslabel->text(), AutoJobWindowLogic::kStopped);
    EXPECT_EQ(window.ParityComboBox->currentText(), QStringLiteral("ungerade"));
    EXPECT_EQ(window.HandShakeComboBox->currentText(), QStringLiteral("XON/XOFF"));
    EXPECT_FALSE(window.OpenInVanorButton->isEnabled()) << "without CREATEJOBFILE";
    EXPECT_EQ(window.OutputJobDirLabel->text(), ProgramOptions->DirAutoJob + QStringLiteral("/Printed"));

    // A printed job opens with its table.
    ProgramOptions->AutoJobCreateJobFile = true;
    writeJob(QStringLiteral("j.vpj"), job(QStringLiteral("cell")));
    ASSERT_EQ(run(QStringLiteral("j.vpj"), false), TAutoJobProcess::Outcome::Done);
    window.hide();
    window.show();
    ASSERT_TRUE(window.OpenInVanorButton->isEnabled());
    ASSERT_EQ(window.FileListBox->count(), 1);
    EXPECT_EQ(window.FileListBox->item(0)->text(), QStringLiteral("05-03-2026 14-07 plate.bxf"));
    window.FileListBox->setCurrentRow(0);
    window.OpenInVanorButtonClick();
    EXPECT_EQ(CurrentJob->FileName, archived(QStringLiteral("05-03-2026 14-07 plate.bxf")));
    EXPECT_FALSE(window.isVisible());
}

// The printed-jobs page lists the layouts in "Printed" by name; a link,
// FIFO or folder there is no printed job, and a "Printed" that is itself a
// link is not followed.
TEST_F(AutoJobWindowTest, PrintedJobsAreTheRegularLayoutFilesOfPrinted) {
    const QString printedFolder = archived(QString());
    const QString outside = folder + QStringLiteral("/outside");
    QDir().mkpath(printedFolder);
    QDir().mkpath(outside);
    for (const char* name : {"b.bxf", "a.bxf", "C.BXF", "notes.txt"})
        QFile(printedFolder + QString::fromLatin1(name)).open(QIODevice::WriteOnly);
    QFile(outside + QStringLiteral("/x.bxf")).open(QIODevice::WriteOnly);
    ASSERT_EQ(::symlink("../../outside/x.bxf", QFile::encodeName(printedFolder + QStringLiteral("link.bxf"))),
              0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(printedFolder + QStringLiteral("fifo.bxf")), 0666), 0);
    QDir().mkpath(printedFolder + QStringLiteral("folder.bxf"));
    EXPECT_EQ(AutoJobWindowLogic::PrintedJobFiles(), (QStringList{"C.BXF", "a.bxf", "b.bxf"}));

    QDir(printedFolder).removeRecursively();
    ASSERT_EQ(
        ::symlink("../outside", QFile::encodeName(ProgramOptions->DirAutoJob + QStringLiteral("/Printed"))),
        0);
    EXPECT_TRUE(AutoJobWindowLogic::PrintedJobFiles().isEmpty());
}

TEST_F(AutoJobWindowTest, OptionsOkKeepsOnlyTheArchiveSwitches) {
    labels::TAutoJobPropDlg dialog;
    dialog.logic().load();
    dialog.copyIn();
    EXPECT_EQ(dialog.StandardJobName->text(), QStringLiteral("---"));
    EXPECT_TRUE(dialog.AutoJobModeButton->isChecked());
    dialog.AutoStartCheck->setChecked(true);
    dialog.ManualTextEntryButton->setChecked(true);
    dialog.SaveJobCheckbox->setChecked(true);
    dialog.SaveProtocolFileCheckbox->setChecked(true);
    dialog.OKButtonClick();
    EXPECT_TRUE(ProgramOptions->AutoJobCreateJobFile);
    EXPECT_TRUE(ProgramOptions->AutoJobCreateProtocolFile);
    EXPECT_FALSE(ProgramOptions->AutoJobAutoStart);
    EXPECT_EQ(ProgramOptions->AutoJobMode, 1);
    EXPECT_FALSE(QFileInfo::exists(ProgramOptions->MainIniPath()) &&
                 core::fromCp1252([&] {
                     QFile f(ProgramOptions->MainIniPath());
                     return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                 }())
                     .contains(QStringLiteral("CREATEJOBFILE=1")));
}

TEST_F(AutoJobWindowTest, SaveOptionsWritesEverythingAndSaysWhetherItCould) {
    ProgramOptions->AutoJobManualFile = QStringLiteral("old.vpj");
    labels::TAutoJobPropDlg dialog;
    dialog.logic().load();
    dialog.copyIn();
    EXPECT_EQ(dialog.StandardJobName->text(), QStringLiteral("old.vpj"));
    dialog.StandardJobName->setText(QStringLiteral("---"));
    dialog.ManualTextScanEntryButton->setChecked(true);
    dialog.AutoStartCheck->setChecked(true);
    dialog.SaveOptionsButtonClick();
    EXPECT_EQ(ProgramOptions->AutoJobManualFile, QString());
    EXPECT_EQ(ProgramOptions->AutoJobMode, 3);
    EXPECT_TRUE(ProgramOptions->AutoJobAutoStart);
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Information);
    EXPECT_EQ(prompts->lastMessage(), GetLanguageText(224));
    const QString ini = core::fromCp1252([&] {
        QFile f(ProgramOptions->MainIniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    EXPECT_TRUE(ini.contains(QStringLiteral("JOBMODE=3"))) << ini.toStdString();

    // A main INI that cannot be written is reported as such.
    const QString path = ProgramOptions->MainIniPath();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    dialog.SaveOptionsButtonClick();
    EXPECT_EQ(prompts->asked().back().icon, platform::PromptIcon::Error);
    QDir(path).removeRecursively();
}

TEST_F(AutoJobWindowTest, StandardJobChosenInTheWatchedFolder) {
    labels::TAutoJobPropDlg dialog;
    prompts->answerFile(watched(QStringLiteral("manual.vpj")));
    dialog.GetStandardJobFileNameButtonClick();
    EXPECT_EQ(dialog.StandardJobName->text(), QStringLiteral("manual.vpj"));
    dialog.GetStandardJobFileNameButtonClick();
    EXPECT_EQ(dialog.StandardJobName->text(), QString()) << "a cancelled choice empties it";
}


// A job that waits for room is tried again at every look, and through each try its line stands:
// the window, read at every change of the list and from inside every output, never shows the
// empty list's "waiting for job files" while the job waits, nor the job as gone.
TEST_F(AutoJobWindowTest, AJobRetriedForRoomKeepsItsLineThroughEveryRetry) {
    const QString out = ProgramOptions->DirAutoJob + QStringLiteral("/out");
    bool noRoom = true;
    labels::TAutoJobProcessDlg window(nullptr, fakeTimer());
    window.show();
    const auto memo = [&window] { return window.StatusMemo->toPlainText(); };
    std::vector<QString> seen; // the window at every change of the list and inside every output
    const std::function<void()> shows = AutoJobProcessor->hooks().statusChanged;
    ASSERT_TRUE(shows);
    AutoJobProcessor->hooks().statusChanged = [&] {
        shows();
        seen.push_back(memo());
    };
    AutoJobProcessor->hooks().runOutput = [&] {
        seen.push_back(memo());
        if (!noRoom) return record();
        platform::FileWriteResult full;
        full.failed = platform::FileWriteResult::Step::Write;
        full.error = ENOSPC;
        full.path = out + QStringLiteral("/n.pdf");
        platform::reportFileWrite(full);
        return false;
    };
    const QString waits = GetLanguageText(labels::kTextAutoJobWaitsForRoom)
                              .arg(QStringLiteral("n.vpj"), QStringLiteral("n.pdf"), QDir::toNativeSeparators(out),
                                   language::systemErrorText(ENOSPC));
    writeJob(QStringLiteral("n.vpj"), job(QStringLiteral("n")));
    window.ProcessStartStopButton->click();
    window.logic().TimerStep();
    ASSERT_EQ(memo(), waits);
    seen.clear();
    for (int retry = 0; retry < 3; ++retry) {
        SCOPED_TRACE(retry);
        window.logic().TimerStep();
        EXPECT_EQ(memo(), waits);
    }
    EXPECT_GE(seen.size(), 3u) << "every retry reached the output";
    for (const QString& shown : seen)
        EXPECT_EQ(shown, waits) << "while the job waits";
    EXPECT_TRUE(printed.empty());
    // With room again it prints, and its line goes with the wait.
    noRoom = false;
    seen.clear();
    window.logic().TimerStep();
    EXPECT_EQ(printedRows(), QStringList{"n"});
    EXPECT_FALSE(memo().contains(waits)) << memo().toStdString();
    EXPECT_TRUE(memo().contains(GetLanguageText(55165))) << memo().toStdString();
    for (const QString& shown : seen)
        EXPECT_NE(shown, GetLanguageText(55150)) << "a job ran";
    window.CloseButton->click();
}

} // namespace
