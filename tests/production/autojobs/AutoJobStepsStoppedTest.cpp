// After a stop: two marks naming one job in every pair of stages, a give-back claim cut off
// between its steps, and a passing fault at each read of a run, each met at every call of the
// next start with a writer, a fault or a further stop. Each table is printed.
#include "AutoJobStepsFixture.h"

namespace autojobtest::steps {

// Two stopped marks naming one taken job, in every pair of stages (the first mark made first, so
// both listing orders come), and at the next start one call of its first look fails once: every
// call, its errno in turn EIO, EMFILE, ENOSPC, EACCES. Whatever failed, the furthest stage either
// mark names holds: a job taken runs once; one whose output began never runs again and goes into
// "Error" as interrupted (as changed, for what it held after it printed); one printed is filed into
// "Printed" and nowhere else; one failed goes into "Error" for its reason; one kept that the list
// of kept jobs does not hold goes into "Error" as interrupted.
namespace planted {
using Stage = labels::AutoJobTaken::Stage;
constexpr char kHidden[] = ".autojob-taken.tmpt0b0t0";
constexpr const char* kMarks[] = {".autojob-mark.tmpm1m1m1", ".autojob-mark.tmpm2m2m2"};
constexpr std::pair<Stage, const char*> kStages[] = {{Stage::Taken, "tak"},   {Stage::Output, "out"},
                                                     {Stage::Printed, "prn"}, {Stage::Changed, "chg"},
                                                     {Stage::Failed, "fld"},  {Stage::Kept, "kpt"}};
constexpr int kErrors[] = {EIO, EMFILE, ENOSPC, EACCES};
constexpr char kReason[] = "the layout cannot be loaded";
// The output began by a line of either mark: it printed (or may have) before the stop.
bool begun(Stage a, Stage b) {
    const auto began = [](Stage s) {
        return s == Stage::Output || s == Stage::Printed || s == Stage::Changed || s == Stage::Kept;
    };
    return began(a) || began(b);
}
} // namespace planted

Cell AutoJobStepsTest::runPlanted(const World& world, planted::Stage first, planted::Stage second,
                                  int faultAt, int error, int* calls) {
    using planted::Stage;
    const autojobtest::HangGuard guard("a case of the stage pair table", std::chrono::seconds(60));
    Scene s;
    stoppedCase(world, s);
    const bool changed = first == Stage::Changed || second == Stage::Changed;
    // What the file held after it printed: the job and a second one appended.
    const QByteArray job = s.content(QStringLiteral("T")).bytes;
    const QByteArray held = changed ? job + s.content(QStringLiteral("B")).bytes : job;
    s.writeFile(s.path(QString::fromLatin1(planted::kHidden)), held);
    if (planted::begun(first, second)) s.writeFile(log, "T\n");
    for (const auto& [mark, stage] :
         {std::pair{planted::kMarks[0], first}, std::pair{planted::kMarks[1], second}})
        s.writeFile(s.path(QString::fromLatin1(mark)),
                    labels::autoJobTakenLine(
                        {planted::kHidden, QStringLiteral("t.vpj"), stage,
                         stage == Stage::Failed ? QString::fromLatin1(planted::kReason) : QString()}));
    freshProgram();
    bool faulted = false;
    numbering = Numbering{numbering.root,
                          &world,
                          true,
                          0,
                          faultAt,
                          [&] {
                              faulted = true;
                              s.failWith = error;
                          },
                          &s};
    auto logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
    logic->ToggleFolderWatch();
    look(*logic);
    if (calls) *calls = numbering.step;
    numbering.counting = false;
    if (faultAt && !faulted) return Cell();
    looksAndAStart(world, s, logic);
    Cell cell;
    judge(s, false, cell);
    // X: the outcome is not the furthest stage's.
    const Stage far = std::max(first, second);
    const std::multiset<QString> printed = printedLabels();
    const int expected = far == Stage::Taken ? 1 : planted::begun(first, second) ? 1 : 0;
    const auto holding = [&](const char* sub, const QByteArray& bytes) {
        const QDir dir(s.folder + u'/' + QLatin1String(sub));
        const QStringList names = dir.entryList({QStringLiteral("*.vpj")}, QDir::Files);
        return std::any_of(names.begin(), names.end(),
                           [&](const QString& n) { return readBytes(dir.filePath(n)) == bytes; });
    };
    const bool inPrinted = holding("Printed", job);
    const bool inError = holding("Error", held);
    const bool filedAsPrinted = far == Stage::Taken || far == Stage::Printed;
    // A job taken that its run refused (a fault its own read met) lies in "Error" for that reason,
    // never as interrupted or changed.
    QString reasons;
    const QDir errorDir(s.folder + QStringLiteral("/Error"));
    for (const QString& n : errorDir.entryList({QStringLiteral("*.reason.txt")}, QDir::Files))
        reasons += QString::fromUtf8(readBytes(errorDir.filePath(n)));
    const bool refusedByItsRun = far == Stage::Taken && printed.count(QStringLiteral("T")) == 0 && inError &&
                                 !inPrinted &&
                                 !reasons.contains(GetLanguageText(labels::kTextAutoJobInterrupted)) &&
                                 !reasons.contains(GetLanguageText(labels::kTextAutoJobChanged));
    QString wrong;
    if (int(printed.count(QStringLiteral("T"))) != expected && !refusedByItsRun)
        wrong = QStringLiteral("T printed %1 times in all, not %2")
                    .arg(printed.count(QStringLiteral("T")))
                    .arg(expected);
    else if (filedAsPrinted && (!inPrinted || inError) && !refusedByItsRun)
        wrong = QStringLiteral("T not in \"Printed\" alone");
    else if (!filedAsPrinted && (!inError || inPrinted))
        wrong = QStringLiteral("T not in \"Error\" alone");
    if (!wrong.isEmpty()) {
        if (cell.marks == ".") cell.marks.clear();
        cell.marks += 'X';
        cell.details += " X: " + wrong.toStdString() + ';';
    }
    return cell;
}

void AutoJobStepsTest::stagePairTable(const World& world) {
    steady.start();
    Tally t;
    t.failingOnly = qgetenv("QV_STEP_TABLE") == "failing";
    t.report << "\nTwo marks naming one job, stage of the first made x stage of the second, " << world.name
             << ";\na fault once at each call of the next start's first look (EIO, EMFILE, ENOSPC, EACCES in "
                "turn):\n. held, - no such call, X the outcome is not the furthest stage's, else as in the "
                "step tables\n";
    for (const auto& [a, aName] : planted::kStages)
        for (const auto& [b, bName] : planted::kStages) {
            const std::string label = std::string(aName) + '+' + bName;
            int calls = 0;
            const Cell dry = runPlanted(world, a, b, 0, 0, &calls);
            EXPECT_EQ(dry.marks, ".") << label << " without a fault:" << dry.details;
            std::ostringstream row;
            row << label << ' ' << (dry.marks == "." ? '.' : dry.marks[0]) << ' ';
            bool rowFailed = dry.marks != ".";
            for (int at = 1; at <= calls; ++at) {
                const Cell cell = runPlanted(world, a, b, at, planted::kErrors[(at - 1) % 4]);
                t.cases += cell.marks != "-";
                const bool failed = cell.marks != "-" && cell.marks != ".";
                row << (cell.marks == "-" ? '-' : failed ? cell.marks[0] : '.');
                if (!failed) continue;
                ++t.failed;
                rowFailed = true;
                t.failures << "  " << label << " x call " << at << ':' << cell.details << '\n';
            }
            if (!t.failingOnly || rowFailed) t.report << row.str() << '\n';
        }
    t.report << t.failures.str() << world.name << ": " << t.cases << " cases, " << t.failed << " failed\n";
    std::cout << t.report.str() << std::flush;
    RecordProperty("cases", t.cases);
    RecordProperty("failed", t.failed);
    EXPECT_EQ(t.failed, 0) << "see the table above";
}

TEST_F(AutoJobStepsTest, TwoMarksNamingOneJobWithAFaultAtEveryCall) {
    stagePairTable({"no-replace rename present"});
}

TEST_F(AutoJobStepsTest, TwoMarksNamingOneJobWithAFaultAtEveryCallWithoutItAsOnNfs) {
    stagePairTable({"no-replace rename and links refused (NFS)", true, true});
}

// A give-back that a stop cut off between its claim's two steps left the job v1 under its hidden
// name, the claim's empty file (mode 0) under the job's name and the stopped mark's taken and claim
// lines. At the next start, right before each call of its first look, another writer puts a whole
// job W under that name while the empty file lies there, the call fails once (EIO, ENOSPC, EMFILE,
// EACCES), or the program is killed; then further looks and another start. Besides the checks of
// every case, where no program was killed: each content prints once, nothing lies in "Error", no
// failure is counted and no hidden name is left (Y); only a fault may keep v1 from printing, and
// then it lies in "Error" for its run's reason, never as interrupted or changed.
namespace stoppedclaim {
constexpr char kHidden[] = ".autojob-taken.tmpc1a1m0";
constexpr char kMark[] = ".autojob-mark.tmpc1a1m0";
} // namespace stoppedclaim

Cell AutoJobStepsTest::runStoppedClaim(const World& world, int at, const Writer* w,
                                       std::vector<std::string>* steps, std::vector<bool>* claimAt) {
    const autojobtest::HangGuard guard("a case of the stopped claim table", std::chrono::seconds(60));
    Scene s;
    stoppedCase(world, s);
    const QByteArray hidden = stoppedclaim::kHidden;
    s.writeFile(s.path(QString::fromLatin1(hidden)), s.content(QStringLiteral("v1")).bytes);
    struct stat taken {};
    ::lstat(s.path(QString::fromLatin1(hidden)).constData(), &taken);
    s.writeFile(s.path(QString::fromLatin1(stoppedclaim::kMark)),
                labels::autoJobTakenLine(
                    {hidden, QString::fromLatin1(kClaimed), labels::AutoJobTaken::Stage::Taken, QString()}) +
                    labels::autoJobClaimLine({{}, hidden, {}, kClaimed, taken.st_size, taken.st_ino}));
    const int empty =
        ::open(s.path(QString::fromLatin1(kClaimed)).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0);
    if (empty < 0 || ::fstat(empty, &s.claimLeft) != 0)
        ADD_FAILURE() << "cannot leave the claim's empty file";
    if (empty >= 0) ::close(empty);
    freshProgram();
    bool acted = !w;
    numbering = Numbering{numbering.root, &world, true, 0, at, [&] { acted = w->act(s); }, &s, steps};
    if (claimAt) s.eachCall = [&] { claimAt->push_back(s.claimFileLies()); };
    bool failedChild = false;
    const bool killed = w && w->inChild;
    if (killed) {
        acted = killedFirstLook(world, s, 0, failedChild);
        s.killed = true;
    }
    auto logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
    logic->ToggleFolderWatch();
    if (!killed) look(*logic);
    numbering.counting = false;
    s.eachCall = nullptr;
    if (!acted) return Cell();
    looksAndAStart(world, s, logic);
    Cell cell;
    judge(s, failedChild, cell);
    // A second stop may leave v1's output begun: the checks of every case judge what follows.
    if (killed) return cell;
    std::string strict;
    const std::multiset<QString> printed = printedLabels();
    const QDir errorDir(s.folder + QStringLiteral("/Error"));
    QStringList inError = errorDir.entryList({QStringLiteral("*.vpj")}, QDir::Files);
    // A fault that the run of v1 meets at its own read may refuse it for good: it lies in "Error"
    // for that reason (never as interrupted or changed), its one failure counted.
    bool refused = false;
    for (const QString& name : inError)
        if (!refused && w && !w->onClaim && printed.count(QStringLiteral("v1")) == 0 &&
            readBytes(errorDir.filePath(name)) == s.content(QStringLiteral("v1")).bytes) {
            const QString reason = QString::fromUtf8(
                readBytes(errorDir.filePath(name.chopped(4) + QStringLiteral(".reason.txt"))));
            refused = !reason.contains(GetLanguageText(labels::kTextAutoJobInterrupted)) &&
                      !reason.contains(GetLanguageText(labels::kTextAutoJobChanged));
            if (refused) inError.removeOne(name);
        }
    for (const Content& c : s.contents)
        if (printed.count(c.label) != (refused && c.label == QStringLiteral("v1") ? 0u : 1u))
            strict += " Y: " + c.label.toStdString() + " printed " + std::to_string(printed.count(c.label)) +
                      " times;";
    for (const QString& name : inError)
        strict += " Y: Error/" + name.toStdString() + " lies there;";
    int failures = 0;
    for (const autojobtest::Session& session : sessions)
        failures += session.failed;
    if (failures != (refused ? 1 : 0)) strict += " Y: " + std::to_string(failures) + " failures counted;";
    for (const QString& name : QDir(s.folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!platform::hiddenNameKind(QFile::encodeName(name)).isEmpty())
            strict += " Y: " + name.toStdString() + " left;";
    if (!strict.empty()) {
        cell.marks = (cell.marks == "." ? std::string() : cell.marks) + 'Y';
        cell.details += strict;
    }
    return cell;
}

void AutoJobStepsTest::stoppedClaimTable(const World& world) {
    steady.start();
    std::vector<std::string> steps;
    std::vector<bool> claimAt;
    const Cell dry = runStoppedClaim(world, 0, nullptr, &steps, &claimAt);
    EXPECT_EQ(dry.marks, ".") << world.name << ": the stopped claim alone:" << dry.details;
    ASSERT_GT(steps.size(), 5u) << world.name << ": the folder layer saw no calls";
    ASSERT_TRUE(claimAt.front()) << "the claim's empty file lies there at the start";
    std::vector<Column> columns = columnsOf(claimWriters());
    for (const Column& c : columnsOf(faults()))
        columns.push_back(c);
    columns.push_back({killer().column, killer().what, &killer()});
    Tally t;
    t.failingOnly = qgetenv("QV_STEP_TABLE") == "failing";
    t.report
        << "\nA stopped claim's empty file, then each call of the next start's first look x writers, faults "
           "and a stop, "
        << world.name << " (" << steps.size()
        << " calls; Y a content not printed once, a job in \"Error\", a failure counted or a hidden "
           "name left;\nthe other marks as in the step tables):\n";
    columnNames(t, columns);
    for (int at = 1; at <= int(steps.size()); ++at)
        tableRow(t, columns, std::to_string(at), steps[size_t(at - 1)], [&](const Column& c) {
            return c.w->onClaim && !claimAt[size_t(at - 1)] ? Cell() : runStoppedClaim(world, at, c.w);
        });
    endTable(t, columns, world.name);
}

TEST_F(AutoJobStepsTest, AStoppedClaimWithAWriterOrAFaultAtEachCallOfTheNextStart) {
    stoppedClaimTable({"a stopped claim, no-replace rename present"});
}

TEST_F(AutoJobStepsTest, AStoppedClaimWithAWriterOrAFaultAtEachCallOfTheNextStartWithoutItAsOnNfs) {
    stoppedClaimTable({"a stopped claim, no-replace rename and links refused (NFS)", true, true});
}

// A fault that says nothing of the job (no descriptor left, in the system or the process, no
// memory, an interrupted call, a busy resource, a read error that may pass) at each read of a
// file's bytes in a look that runs the job (the job itself, its layout plate.bxf, the marks, the
// filing's reads): the job waits, said once, and prints once at a later look; never into "Error".
std::vector<AutoJobStepsTest::Column> passingFaultColumns() {
    static const Writer none{"-", "", [](Scene&) { return true; }};
    return {{"MFL", "EMFILE", &none}, {"NFL", "ENFILE", &none}, {"NMM", "ENOMEM", &none},
            {"INT", "EINTR", &none},  {"AGN", "EAGAIN", &none}, {"EIO", "EIO", &none}};
}
int passingErrno(const char* name) {
    const std::pair<const char*, int> errors[] = {{"MFL", EMFILE}, {"NFL", ENFILE}, {"NMM", ENOMEM},
                                                  {"INT", EINTR},  {"AGN", EAGAIN}, {"EIO", EIO}};
    for (const auto& [n, e] : errors)
        if (std::strcmp(n, name) == 0) return e;
    return 0;
}

void AutoJobStepsTest::passingFaultTable(const World& world, bool inRecovery) {
    steady.start();
    std::vector<std::string> steps;
    std::vector<bool> takenAt;
    const Cell dry = runCase(world, 0, nullptr, &steps, &takenAt);
    EXPECT_EQ(dry.marks, ".") << world.name << ": a job alone:" << dry.details;
    // The run's first read of the job taken: where a stop leaves it "taken", its output not begun.
    const auto firstRead = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
        return step.rfind("pread .autojob-taken.tmp", 0) == 0;
    });
    ASSERT_NE(firstRead, steps.end()) << "the run reads the job taken";
    const int stopAt = int(firstRead - steps.begin()) + 1;
    // The reads of a look without a fault, counted in the look that runs the job.
    passingFaultCase(world, INT_MAX, 0, inRecovery, stopAt);
    const int reads = numbering.preads;
    ASSERT_GT(reads, 1) << "the look reads the job and its layout";
    const std::vector<Column> columns = passingFaultColumns();
    Tally t;
    t.failingOnly = qgetenv("QV_STEP_TABLE") == "failing";
    t.report << "\nReads x passing faults, " << world.name << " (" << reads
             << " reads; W the job failed, or did not print once, for a fault that says nothing of it;\n"
             << "the other marks as in the tables above):\n     ";
    for (const Column& c : columns)
        t.report << ' ' << c.name;
    t.report << '\n';
    for (int read = 1; read <= reads; ++read)
        tableRow(t, columns, std::to_string(read), "read " + std::to_string(read), [&](const Column& c) {
            return passingFaultCase(world, read, passingErrno(c.name), inRecovery, stopAt);
        });
    t.report << t.failures.str() << world.name << ": " << t.cases << " cases, " << t.failed << " failed\n";
    std::cout << t.report.str() << std::flush;
    RecordProperty("cases", t.cases);
    EXPECT_EQ(t.failed, 0) << "see the table above";
}

TEST_F(AutoJobStepsTest, APassingFaultAtEachReadOfTheRunNeverFailsTheJob) {
    passingFaultTable({"a read fails once, in a look that runs the job"}, false);
}

TEST_F(AutoJobStepsTest, APassingFaultAtEachReadOfARecoveredRunNeverFailsTheJob) {
    World world{"a stop at the run's first read, then a read fails once in the next start's look"};
    passingFaultTable(world, true);
}

} // namespace autojobtest::steps
