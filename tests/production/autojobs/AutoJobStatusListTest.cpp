// The auto-job window's status list tells what stands now: one line for each
// state that lasts, in the chosen language, whatever jobs run meanwhile, and
// none once that state has ended; a line about a job goes with that job's lines.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "platform/DurableFiles.h"
#include "platform/FolderFiles.h"
#include "production/autojobs/AutoJobStatusTexts.h"
#include "support/PlateChange.h"

namespace {

using autojobtest::AutoJobFixture;
using labels::AutoJobWindowLogic;

class AutoJobStatusListTest : public AutoJobFixture {
  protected:
    void TearDown() override {
        platform::folderCallHook = nullptr;
        choose(language::kGerman);
        AutoJobFixture::TearDown();
    }
    static void choose(int index) {
        language::setLanguageIndex(index);
        LoadLanguageFiles();
    }
    static QStringList job(const QString& text, bool complete = true) {
        QStringList lines{":#layoutfile plate.bxf;", ":#textdata;", text, ":#enddata;", ":#print;"};
        if (complete) lines << ":#eof;";
        return lines;
    }
    void writeAged(const QString& name, const QStringList& lines, int age) const {
        writeJob(name, lines);
        QFile f(watched(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
    }
    // A fresh folder and program for the next cell.
    void afresh() {
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        restart();
        printed.clear();
        AutoJobProcessor->hooks().elapsedMs = [] { return qint64(0); };
    }
    // What the window shows now.
    static QStringList shown() { return labels::shownStatusLines(AutoJobProcessor->StatusLines()); }
};

constexpr char kSharedMark[] = ".autojob-running";
constexpr char kMark[] = ".autojob-mark.tmpSt0ppd";

// The name of the file a descriptor is open on.
QByteArray nameOf(int fd) {
    char link[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    return n > 0 ? QByteArray(link, n).mid(QByteArray(link, n).lastIndexOf('/') + 1) : QByteArray();
}

// A text of the chosen language as a whole-line pattern; the values given are taken as they stand,
// the others as wildcards.
QRegularExpression linePattern(uint32_t id, const std::map<int, QString>& values, bool error = false) {
    static const QRegularExpression marker(QStringLiteral("%(\\d)"));
    const QString text = GetLanguageText(id);
    QString pattern = error ? QStringLiteral("^") + QRegularExpression::escape(GetLanguageText(55169))
                            : QStringLiteral("^");
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : marker.globalMatch(text)) {
        pattern += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
        const auto value = values.find(m.captured(1).toInt());
        pattern += value == values.end() ? QStringLiteral(".+") : QRegularExpression::escape(value->second);
        at = m.capturedEnd();
    }
    return QRegularExpression(pattern + QRegularExpression::escape(text.mid(at)) + u'$',
                              QRegularExpression::DotMatchesEverythingOption);
}

int count(const QStringList& lines, const QRegularExpression& p) {
    return int(std::count_if(lines.begin(), lines.end(), [&p](const QString& l) { return p.match(l).hasMatch(); }));
}

// States that last × jobs that run meanwhile × a language switch: after every look each state
// that stands has exactly one line, in the chosen language; once it ended, none. A line said about
// a job (its plate kept aside) goes when the next job starts, and no list the window is told of
// while a job waits shows that job as starting.
TEST_F(AutoJobStatusListTest, EachStateThatStandsHasOneLineInTheChosenLanguage) {
    const QString folder = ProgramOptions->DirAutoJob;
    int producer = -1;
    bool noRoom = false;
    std::unique_ptr<TAutoJobProcess> other;
    struct State {
        const char* what;
        std::function<void()> begin, end;
        std::function<QRegularExpression()> line; // in the chosen language
        bool jobsWait = false;                    // no other job runs while it stands
        QString job;                               // the state's own job, which prints once it ended
        bool perPrintedJob = false;                // one line for each printed job that lies hidden
        bool holders = false;                      // another program serves it: a second one takes over
    };
    const State states[] = {
        {"a file not complete yet",
         [&] { writeAged(QStringLiteral("w.vpj"), job(QStringLiteral("w"), false), 900); },
         [&] {
             QFile f(watched(QStringLiteral("w.vpj")));
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write(":#eof;\r\n");
         },
         [] { return linePattern(labels::kTextAutoJobWaitsIncomplete, {{1, QStringLiteral("w.vpj")}}); }, false,
         QStringLiteral("w")},
        {"a file its producer holds locked",
         [&] {
             writeAged(QStringLiteral("p.vpj"), job(QStringLiteral("p")), 900);
             producer = ::open(QFile::encodeName(watched(QStringLiteral("p.vpj"))).constData(), O_RDONLY | O_CLOEXEC);
             ::flock(producer, LOCK_EX);
         },
         [&] { ::close(std::exchange(producer, -1)); },
         [] { return linePattern(labels::kTextAutoJobWaitsLocked, {{1, QStringLiteral("p.vpj")}}); }, false,
         QStringLiteral("p")},
        {"a file whose output finds no room",
         [&] {
             noRoom = true;
             writeAged(QStringLiteral("n.vpj"), job(QStringLiteral("n")), 900);
         },
         [&] { noRoom = false; },
         [&] {
             return linePattern(labels::kTextAutoJobWaitsForRoom,
                                {{1, QStringLiteral("n.vpj")},
                                 {2, QStringLiteral("n.pdf")},
                                 {3, QDir::toNativeSeparators(folder + QStringLiteral("/out"))},
                                 {4, language::systemErrorText(ENOSPC)}});
         },
         true, QStringLiteral("n")},
        {"another program serves the folder",
         [&] {
             other = std::make_unique<TAutoJobProcess>();
             ASSERT_TRUE(other->TakeFolder());
         },
         [&] { other.reset(); },
         [&] { return linePattern(labels::kTextAutoJobFolderHeld, {{1, folder}}); }, true, QString(), false, true},
        {"\"Printed\" is a link: the folder is not served",
         [&] { ASSERT_EQ(::symlink("..", QFile::encodeName(folder + QStringLiteral("/Printed")).constData()), 0); },
         [&] { ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Printed"))); },
         [&] { return linePattern(labels::kTextAutoJobFolderNotServed, {{1, folder}}, true); }, true},
        {"the old programs' running mark is a FIFO",
         [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(watched(QString::fromLatin1(kSharedMark))).constData(), 0666), 0); },
         [&] { ASSERT_TRUE(QFile::remove(watched(QString::fromLatin1(kSharedMark)))); },
         [] {
             return linePattern(labels::kTextAutoJobHiddenRefused, {{1, QString::fromLatin1(kSharedMark)}}, true);
         }},
        {"a stopped program's mark cannot be locked",
         [&] {
             writeBytes(watched(QString::fromLatin1(kMark)), QByteArray());
             platform::folderCallHook = [](const char* call, int fd, const char*) {
                 return std::strcmp(call, "flock") == 0 && nameOf(fd) == kMark ? ENOLCK : 0;
             };
         },
         [&] { platform::folderCallHook = nullptr; },
         [] {
             return linePattern(labels::kTextAutoJobMarkUnjudged,
                                {{1, QString::fromLatin1(kMark)}, {2, language::systemErrorText(ENOLCK)}});
         }},
        {"\"Printed\" is a file: a printed job's filing is pending",
         [&] { writeBytes(folder + QStringLiteral("/Printed"), "not a folder"); },
         [&] { ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Printed"))); },
         [] { return linePattern(labels::kTextAutoJobFilingPending, {}); }, false, QString(), true},
    };
    for (const State& state : states)
        for (const int jobs : {0, 1, 6})
            for (const bool toEnglish : {true, false}) {
                SCOPED_TRACE(testing::Message() << state.what << ", " << jobs << " jobs meanwhile, "
                                                << (toEnglish ? "German to English" : "English to German"));
                choose(toEnglish ? language::kGerman : language::kEnglish);
                afresh();
                std::vector<QStringList> told; // every list the window is told of, and the list at each output
                AutoJobProcessor->hooks().statusChanged = [&] { told.push_back(AutoJobProcessor->StatusLines()); };
                AutoJobProcessor->hooks().runOutput = [&] {
                    told.push_back(AutoJobProcessor->StatusLines()); // the print path gives the window a turn
                    if (!noRoom) return record();
                    platform::FileWriteResult full;
                    full.failed = platform::FileWriteResult::Step::Write;
                    full.error = ENOSPC;
                    full.path = folder + QStringLiteral("/out/n.pdf");
                    platform::reportFileWrite(full);
                    return false;
                };
                state.begin();
                // The plate holds changes of the user's: the first job keeps it aside and says so.
                testsupport::changePlate(*CurrentJob);
                for (int j = 1; j <= jobs; ++j)
                    writeAged(QStringLiteral("j%1.vpj").arg(j), job(QStringLiteral("j%1").arg(j)), 600 - j);
                AutoJobWindowLogic logic(fakeTimer());
                logic.ToggleFolderWatch();
                int keptShown = 0;
                const auto look = [&](bool standing, const char* when) {
                    SCOPED_TRACE(when);
                    logic.TimerStep();
                    const QStringList lines = shown();
                    const std::string all = lines.join(u'\n').toStdString();
                    const int lying = state.perPrintedJob ? int(takenNames().size()) : 1;
                    EXPECT_EQ(count(lines, state.line()), standing ? lying : 0) << all;
                    if (state.holders)
                        EXPECT_EQ(count(lines, linePattern(labels::kTextAutoJobFolderHeld, {})), standing ? 1 : 0)
                            << all;
                    // The line of the plate kept aside is the first job's, which may wait: gone once
                    // another job starts.
                    const int kept = int(lines.filter(QDir::toNativeSeparators(ProgramOptions->DirJobs)).size());
                    EXPECT_LE(kept, printed.size() <= 1 ? 1 : 0) << all;
                    keptShown += kept;
                };
                look(true, "the first look");
                look(true, "a second look");
                if (state.holders) {
                    // The program stops and another takes its turn: one line, for the one that serves now.
                    other.reset();
                    other = std::make_unique<TAutoJobProcess>();
                    ASSERT_TRUE(other->TakeFolder());
                }
                choose(toEnglish ? language::kEnglish : language::kGerman);
                look(true, "after the switch");
                for (int k = 0; k < jobs; ++k)
                    look(true, "while the jobs run");
                EXPECT_EQ(int(printed.size()), state.jobsWait ? 0 : jobs);
                state.end();
                for (int k = 0; k < jobs + 2; ++k)
                    look(false, "after it ended");
                logic.ToggleFolderWatch();
                EXPECT_EQ(int(printed.size()), jobs + (state.job.isEmpty() ? 0 : 1));
                if (!printed.empty()) EXPECT_GT(keptShown, 0) << "the plate kept aside is said";
                // No list the window was told of shows a job that then waited as starting.
                for (const QStringList& list : told)
                    if (!list.contains(QStringLiteral("Druck beendet!")) && !state.job.isEmpty())
                        EXPECT_FALSE(list.contains(QStringLiteral("Jobname: ") + state.job + QStringLiteral(".vpj")))
                            << list.join(u'\n').toStdString();
            }
}


// A backlog, and a refusal in the middle of it. Refused for the folder's sake (its mode lets
// nothing be read; no descriptors are free) the folder is listed again at the next look, which
// says why it cannot be; refused for itself, the file is tried first at every look while the
// ones after it go on. Either way no line says a file is refused once it is not, and the folder
// is taken oldest file first. The calls fail through the folder layer's hook, since root reads
// through any mode.
TEST_F(AutoJobStatusListTest, ARefusalListsTheFolderAgainAndKeepsTheOldestFirst) {
    const QString folder = ProgramOptions->DirAutoJob;
    const auto isCall = [](const char* call, std::initializer_list<const char*> calls) {
        return std::any_of(calls.begin(), calls.end(), [call](const char* c) { return std::strcmp(call, c) == 0; });
    };
    struct Case {
        const char* what;
        int error;
        std::function<bool(const char* call, const QString& name)> refused; // the calls that fail
        bool folderWide;
        QStringList order; // the jobs in the order they print
    };
    const QStringList inOrder{"j1", "j2", "j3", "j4", "j5", "j6", "j7", "j8"};
    const Case cases[] = {
        {"the folder's mode lets nothing be read", EACCES,
         [&](const char* call, const QString& name) { return isCall(call, {"open", "list"}) && name == folder; },
         true, inOrder},
        {"no free descriptors", EMFILE,
         [&](const char* call, const QString& name) { return isCall(call, {"open", "list"}) && name == folder; },
         true, inOrder},
        {"one file may not be read", EACCES,
         [&](const char* call, const QString& name) {
             return isCall(call, {"open", "openat"}) &&
                    (name == QStringLiteral("j3.vpj") || name.endsWith(QStringLiteral("/j3.vpj")));
         },
         false, {"j1", "j2", "j4", "j5", "j6", "j3", "j7", "j8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        afresh();
        for (int j = 1; j <= 8; ++j)
            writeAged(QStringLiteral("j%1.vpj").arg(j), job(QStringLiteral("j%1").arg(j)), 600 - j);
        bool refusing = false;
        platform::folderCallHook = [&](const char* call, int, const char* name) {
            return refusing && name && c.refused(call, QFile::decodeName(name)) ? c.error : 0;
        };
        const QString reason = language::systemErrorText(c.error);
        const QString refusedLine =
            QStringLiteral("j3.vpj: ") + GetLanguageText(labels::kTextAutoJobNotTaken).arg(reason);
        const QString anyRefused = GetLanguageText(labels::kTextAutoJobNotTaken).section(u'%', 0, 0);
        const QString unlisted = GetLanguageText(labels::kTextAutoJobFolderUnlisted).arg(folder, reason);
        AutoJobWindowLogic logic(fakeTimer());
        logic.ToggleFolderWatch();
        logic.TimerStep();
        logic.TimerStep();
        ASSERT_EQ(printedRows(), QStringList({"j1", "j2"}));
        refusing = true;
        logic.TimerStep(); // j3's take is refused
        for (int look = 1; look <= 3; ++look) {
            SCOPED_TRACE(look);
            if (look > 1) logic.TimerStep();
            const QStringList lines = shown();
            const std::string all = lines.join(u'\n').toStdString();
            if (c.folderWide) {
                // The folder's own line from the look after the refusal on, and no file's.
                EXPECT_EQ(printed.size(), 2u);
                if (look > 1) {
                    EXPECT_EQ(lines.count(unlisted), 1) << all;
                    EXPECT_TRUE(lines.filter(anyRefused).isEmpty()) << all;
                }
            } else {
                EXPECT_EQ(lines.count(refusedLine), 1) << all;
                EXPECT_EQ(lines.filter(anyRefused).size(), 1) << all;
                EXPECT_FALSE(lines.contains(unlisted)) << all;
                EXPECT_EQ(int(printed.size()), 2 + look) << "the files after it go on";
            }
        }
        refusing = false;
        for (int look = 0; look < 8 && printed.size() < 8; ++look) {
            SCOPED_TRACE(testing::Message() << "look " << look << " after the refusal ended");
            logic.TimerStep();
            const QStringList lines = shown();
            EXPECT_TRUE(lines.filter(anyRefused).isEmpty()) << lines.join(u'\n').toStdString();
            EXPECT_FALSE(lines.contains(unlisted)) << lines.join(u'\n').toStdString();
        }
        EXPECT_EQ(printedRows(), c.order);
        EXPECT_TRUE(jobsLeft().isEmpty()) << jobsLeft().join(u',').toStdString();
        logic.ToggleFolderWatch();
        platform::folderCallHook = nullptr;
    }
}


// A file that never became a job (no ":#eof;", unchanged for the quiet time) goes into "Error"
// without being shown as a print job that starts: no list the window is told of shows it under
// "Starting the print job" and its name, and its filing line stands alone.
TEST_F(AutoJobStatusListTest, AFileThatNeverStartedIsNotShownAsStarting) {
    afresh();
    qint64 clock = 0;
    AutoJobProcessor->hooks().elapsedMs = [&clock] { return clock; };
    std::vector<QStringList> told;
    AutoJobProcessor->hooks().statusChanged = [&] { told.push_back(AutoJobProcessor->StatusLines()); };
    writeAged(QStringLiteral("halb1.vpj"), job(QStringLiteral("h"), false), 900);
    writeAged(QStringLiteral("a.vpj"), job(QStringLiteral("a")), 800);
    AutoJobWindowLogic logic(fakeTimer());
    logic.ToggleFolderWatch();
    logic.TimerStep();
    ASSERT_EQ(printedRows(), QStringList{"a"});
    clock += TAutoJobProcess::kQuietMs + 1000;
    told.clear();
    logic.TimerStep();
    logic.ToggleFolderWatch();
    ASSERT_EQ(namesIn("Error").filter(QStringLiteral("halb1")).size(), 2) << "the job and its reason";
    told.push_back(AutoJobProcessor->StatusLines());
    const QRegularExpression filed =
        linePattern(labels::kTextAutoJobMovedToError,
                    {{1, QStringLiteral("05-03-2026 14-07 halb1.vpj")}, {2, GetLanguageText(labels::kTextAutoJobIncomplete)}});
    EXPECT_EQ(count(shown(), filed), 1) << shown().join(u'\n').toStdString();
    for (const QStringList& list : told) {
        const std::string all = list.join(u'\n').toStdString();
        EXPECT_FALSE(list.contains(QStringLiteral("Jobname: halb1.vpj"))) << all;
        EXPECT_FALSE(list.contains(QStringLiteral("Druckjob wird gestartet ...")) &&
                     !list.contains(QStringLiteral("Jobname: a.vpj")))
            << all;
    }
}

} // namespace
