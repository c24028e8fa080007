// Every other writer at every step. One job runs through take, print and
// filing while every call the folder layer makes on the watched folder and its
// filing folders is numbered. Then, for each numbered call and each writer of
// the table below, a fresh case does what that writer does right before that
// call, lets the program look until the folder is quiet, stops it and judges
// what became of every job content and what the programs told the user. Every
// case runs with the no-replace rename and again with it and links refused as
// on NFS or vfat over FUSE; a fault table fails each call once with a system
// error instead, and further
// worlds (a second name outside the folder, "Printed" on another file system, a
// file system without links or modes, clocks that lag or jump, two programs, a
// second stop during recovery, a fault once at a call of the recovery after a
// stop) run the writers; the clock worlds also a producer that pauses mid-file.
// Each table is printed.
#include "AutoJobStepsFixture.h"

namespace autojobtest::steps {

TEST_F(AutoJobStepsTest, EveryWriterAtEveryStepWithTheNoReplaceRename) {
    stepTable({"no-replace rename present"}, columnsOf(writers()));
}

TEST_F(AutoJobStepsTest, EveryWriterAtEveryStepWithoutItAsOnNfs) {
    stepTable({"no-replace rename and links refused (NFS)", true, true}, columnsOf(writers()));
}

TEST_F(AutoJobStepsTest, EveryFaultAtEveryStepWithTheNoReplaceRename) {
    World world{"faults, no-replace rename present"};
    world.restarts = true;
    stepTable(world, columnsOf(faults()));
}

TEST_F(AutoJobStepsTest, EveryFaultAtEveryStepWithoutItAsOnNfs) {
    World world{"faults, no-replace rename and links refused (NFS)", true, true};
    world.restarts = true;
    stepTable(world, columnsOf(faults()));
}

TEST_F(AutoJobStepsTest, EveryWriterWithASecondNameOutsideTheFolder) {
    World world{"the job has a second name outside the folder"};
    world.outside = true;
    stepTable(world, columnsOf(writers()), kWorldStride);
}

// "Printed" as a small memory file system of its own: false where none can be mounted.
bool printedOnAnotherFileSystem(std::unique_ptr<const char, void (*)(const char*)>& unmount) {
    static QByteArray printedFolder;
    printedFolder = QFile::encodeName(ProgramOptions->DirAutoJob + QStringLiteral("/Printed"));
    if (::mkdir(printedFolder.constData(), 0755) != 0 ||
        ::mount("tmpfs", printedFolder.constData(), "tmpfs", 0, "size=4m") != 0)
        return false;
    unmount.reset(printedFolder.constData());
    return true;
}
using Unmount = std::unique_ptr<const char, void (*)(const char*)>;
void unmountNow(const char* at) {
    ::umount2(at, MNT_DETACH);
}

TEST_F(AutoJobStepsTest, EveryWriterWithPrintedOnAnotherFileSystem) {
    Unmount unmount(nullptr, unmountNow);
    if (!printedOnAnotherFileSystem(unmount))
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    World world{"\"Printed\" on another file system (the copy route)"};
    world.otherFs = true;
    // Every call: the instants after the copy is named are where a write could be lost.
    stepTable(world, columnsOf(writers()));
}

TEST_F(AutoJobStepsTest, EveryFaultWithPrintedOnAnotherFileSystem) {
    Unmount unmount(nullptr, unmountNow);
    if (!printedOnAnotherFileSystem(unmount))
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    World world{"faults, \"Printed\" on another file system (the copy route)"};
    world.otherFs = true;
    world.restarts = true;
    stepTable(world, columnsOf(faults()));
}

TEST_F(AutoJobStepsTest, EveryWriterWithoutTheNoReplaceRenameLinksOrModes) {
    World world{"neither the no-replace rename nor links nor modes (exFAT, vfat)", true, true, true};
    stepTable(world, columnsOf(writers()), kWorldStride);
}

TEST_F(AutoJobStepsTest, EveryWriterOnAClockThatLags) {
    World world{"the files' clock lags an hour behind the program's"};
    world.aheadMs = 3600 * 1000;
    stepTable(world, clockColumns(), kWorldStride);
}

TEST_F(AutoJobStepsTest, EveryWriterOnAClockThatJumps) {
    World world{"the wall clock jumps an hour forward at the step"};
    world.jumpMs = 3600 * 1000;
    stepTable(world, clockColumns(), kWorldStride);
}

TEST_F(AutoJobStepsTest, EveryWriterWithTwoPrograms) {
    World world{"two programs: a second one (the lock removed) looks before each later look"};
    world.twoPrograms = true;
    stepTable(world, columnsOf(writers()), kWorldStride);
}

// The program killed at a step, and its successor killed again at each of the first calls of its recovery.
TEST_F(AutoJobStepsTest, ASecondStopDuringRecovery) {
    std::vector<Column> columns;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int j = 1; j <= kRecoveryCalls; ++j)
            n.push_back("k" + std::to_string(j));
        return n;
    }();
    for (int j = 1; j <= kRecoveryCalls; ++j)
        columns.push_back({names[size_t(j - 1)].c_str(),
                           "killed, and the next start killed at this call of its look", &killer(), j});
    stepTable({"a second stop during recovery, where a taken file lies"}, columns, kWorldStride);
}

// The program killed at each step where a taken file lies (the job taken, its output begun, a claim
// or a placing cut between its steps), and at the next start one call of its first look fails once
// with EIO, EMFILE or ENOSPC; then further looks and another start. Every kRecoveryStride-th call
// of that look is failed, up to kRecoveryFaultCalls, after every kWorldStride-th step.
constexpr int kRecoveryStride = 12;
constexpr int kRecoveryFaultCalls = 120;
std::vector<AutoJobStepsTest::Column> recoveryFaultColumns() {
    static const std::vector<std::pair<char, int>> errors = {{'e', EIO}, {'m', EMFILE}, {'s', ENOSPC}};
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [letter, error] : errors)
            for (int j = 1; j <= kRecoveryFaultCalls; j += kRecoveryStride)
                n.push_back(letter + std::to_string(j));
        return n;
    }();
    std::vector<AutoJobStepsTest::Column> columns;
    size_t at = 0;
    for (const auto& [letter, error] : errors)
        for (int j = 1; j <= kRecoveryFaultCalls; j += kRecoveryStride)
            columns.push_back({names[at++].c_str(),
                               error == EIO
                                   ? "killed; call N of the next start's first look fails once with EIO"
                               : error == EMFILE ? "... with EMFILE"
                                                 : "... with ENOSPC",
                               &killer(),
                               0,
                               {j, error}});
    return columns;
}

// States no step of the run leaves: a filing into "Printed" pending (the job printed, "Printed"
// took no new name, then the stop), and on the copy route a second job appended as the taken
// file's last name goes. Appended once the name went aside (ka), the stop at every kKeptStride-th
// of the next kKeptCalls calls. Appended during the removal itself (kb), after the last read, the
// bytes lie in no file with a name until the program names them anew: the stop is counted from
// there, since one before it loses them whatever the program does. A stranger's job put under the
// aside name right before the claim of it (sa): the stop at the same calls from there.
constexpr int kKeptCalls = 21;
constexpr int kKeptStride = 3;
const std::vector<Lead>& recoveryLeads() {
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> r;
        for (const char* lead : {"ka", "kb", "sa"})
            for (int n = 1; n <= kKeptCalls; n += kKeptStride)
                r.push_back(lead + std::to_string(n));
        return r;
    }();
    static const std::vector<Lead> table = [] {
        std::vector<Lead> leads = {
            {"prn", "\"Printed\" takes no new name from the first call on; killed at the look's end",
             [](const World&, const std::vector<std::string>&) { return 1; },
             [](Scene& s) { s.printedShut = true; }, true}};
        // The first step after the copy is named in "Printed" that meets the word.
        const auto afterCopy = [](const char* word) {
            return [word](const World& world, const std::vector<std::string>& steps) {
                const auto named = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
                    return step.rfind("rename-noreplace Printed/", 0) == 0;
                });
                const auto at = std::find_if(named, steps.end(), [word](const std::string& step) {
                    return step.find(word) != std::string::npos;
                });
                return world.otherFs && at != steps.end() ? int(at - steps.begin()) + 1 : 0;
            };
        };
        const Writer& appends = *std::find_if(writers().begin(), writers().end(), [](const Writer& w) {
            return std::strcmp(w.column, "app") == 0;
        });
        size_t row = 0;
        for (const bool named : {true, false})
            for (int n = 1; n <= kKeptCalls; n += kKeptStride, ++row)
                leads.push_back({rows[row].c_str(),
                                 named
                                     ? "a second job appended once the taken file's last name went aside; "
                                       "killed at call N from there (one in 3)"
                                     : "a second job appended as the taken file's last name goes; killed at "
                                       "call N from where its bytes lie under a hidden name (one in 3)",
                                 named ? afterCopy(".autojob-aside") : afterCopy("unlink "),
                                 [&appends, n, named](Scene& s) {
                                     appends.act(s);
                                     s.eachCall = [&s, left = n, named]() mutable {
                                         if ((named || !s.takenName().isEmpty()) && --left == 0)
                                             ::kill(::getpid(), SIGKILL);
                                     };
                                 },
                                 false, "B"});
        // A stranger's whole job put under the aside name right before the taken file's last name
        // would go there: the claim of the aside name finds it held.
        const auto atAsideClaim = [](const World& world, const std::vector<std::string>& steps) {
            const auto named = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
                return step.rfind("rename-noreplace Printed/", 0) == 0;
            });
            const auto at = std::find_if(named, steps.end(), [](const std::string& step) {
                return step.rfind("rename-noreplace .autojob-taken", 0) == 0;
            });
            return world.otherFs && at != steps.end() ? int(at - steps.begin()) + 1 : 0;
        };
        for (int n = 1; n <= kKeptCalls; n += kKeptStride, ++row)
            leads.push_back(
                {rows[row].c_str(),
                 "a stranger's job put under the aside name as the taken file's last name would go "
                 "there; killed at call N from there (one in 3)",
                 atAsideClaim,
                 [n](Scene& s) {
                     const QByteArray aside = s.asideNamed();
                     if (aside.isEmpty()) ADD_FAILURE() << "no aside name in the running mark";
                     s.renameIn(QStringLiteral("S"), s.path(QFile::decodeName(aside)));
                     s.eachCall = [left = n]() mutable {
                         if (--left == 0) ::kill(::getpid(), SIGKILL);
                     };
                 },
                 false, "S"});
        return leads;
    }();
    return table;
}

TEST_F(AutoJobStepsTest, AFaultDuringRecoveryWithTheNoReplaceRename) {
    World world{"a stop, then a fault at one call in 12 of the next start's first look"};
    world.restarts = true;
    stepTable(world, recoveryFaultColumns(), kWorldStride, recoveryLeads());
}

TEST_F(AutoJobStepsTest, AFaultDuringRecoveryWithoutItAsOnNfs) {
    World world{"a stop, then a fault at one call in 12 of the next start's first look, NFS", true, true};
    world.restarts = true;
    stepTable(world, recoveryFaultColumns(), kWorldStride, recoveryLeads());
}

TEST_F(AutoJobStepsTest, AFaultDuringRecoveryWithPrintedOnAnotherFileSystem) {
    Unmount unmount(nullptr, unmountNow);
    if (!printedOnAnotherFileSystem(unmount))
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    World world{
        "a stop, then a fault at one call in 12 of the next start's first look, \"Printed\" elsewhere"};
    world.otherFs = true;
    world.restarts = true;
    stepTable(world, recoveryFaultColumns(), kWorldStride, recoveryLeads());
}

// Two stops: the program killed at a step of its run, its successor killed again at a later call of
// its first look (its recovery and the run it resumes: every kSecondStopStride-th call past the
// first kRecoveryCalls, which the table above tries each), then a third start and another.
constexpr int kSecondStopStride = 6;
constexpr int kSecondStopCalls = 120;
std::vector<AutoJobStepsTest::Column> secondStopColumns() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int j = kRecoveryCalls + 1; j <= kSecondStopCalls; j += kSecondStopStride)
            n.push_back("k" + std::to_string(j));
        return n;
    }();
    std::vector<AutoJobStepsTest::Column> columns;
    for (size_t i = 0; i < names.size(); ++i)
        columns.push_back({names[i].c_str(), "killed, and the next start killed at call N of its first look",
                           &killer(), int(kRecoveryCalls + 1 + i * kSecondStopStride)});
    return columns;
}

TEST_F(AutoJobStepsTest, TwoStopsThenAThirdStart) {
    World world{"two stops, the second at one call in 6 of the next start's first look"};
    world.restarts = true;
    stepTable(world, secondStopColumns(), kWorldStride);
}

TEST_F(AutoJobStepsTest, TwoStopsThenAThirdStartWithoutTheNoReplaceRename) {
    World world{"two stops, the second at one call in 6 of the next start's first look, NFS", true, true};
    world.restarts = true;
    stepTable(world, secondStopColumns(), kWorldStride);
}

TEST_F(AutoJobStepsTest, TwoStopsThenAThirdStartWithPrintedOnAnotherFileSystem) {
    Unmount unmount(nullptr, unmountNow);
    if (!printedOnAnotherFileSystem(unmount))
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    World world{
        "two stops, the second at one call in 6 of the next start's first look, \"Printed\" elsewhere"};
    world.otherFs = true;
    world.restarts = true;
    stepTable(world, secondStopColumns(), kWorldStride);
}

// "Printed" on another file system: the program killed at each step of the aside route (from the
// copy's naming to the call after the aside name's last; without the no-replace rename at every
// third), and at the next start each call of its first look fails once (EIO, EMFILE, ENOSPC, EACCES
// in turn); then further looks and another start. Each table is run as two, the first look's
// early calls and its late ones, so that each stays within a test's time on a loaded machine.
constexpr int kAsideLookCalls = 80;
constexpr int kAsideEarlyCalls = 40;
std::vector<AutoJobStepsTest::Column> asideFaultColumns(int first, int last) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int j = 1; j <= kAsideLookCalls; ++j)
            n.push_back(std::to_string(j));
        return n;
    }();
    static const int errors[] = {EIO, EMFILE, ENOSPC, EACCES};
    std::vector<AutoJobStepsTest::Column> columns;
    for (int j = first; j <= last; ++j)
        columns.push_back({names[size_t(j - 1)].c_str(),
                           "killed; call N of the next start's first look fails once (EIO, EMFILE, ENOSPC, "
                           "EACCES in turn)",
                           &killer(),
                           0,
                           {j, errors[(j - 1) % 4]}});
    return columns;
}
std::pair<int, int> asideRoute(const std::vector<std::string>& steps) {
    const auto named = std::find_if(steps.begin(), steps.end(), [](const std::string& step) {
        return step.rfind("rename-noreplace Printed/", 0) == 0 || step.rfind("rename Printed/", 0) == 0;
    });
    int last = 0;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].find(".autojob-aside") != std::string::npos) last = int(i) + 1;
    return {int(named - steps.begin()) + 1, std::min(last + 1, int(steps.size()))};
}

void AutoJobStepsTest::asideFaultTable(bool nfs, int first, int last) {
    Unmount unmount(nullptr, unmountNow);
    if (!printedOnAnotherFileSystem(unmount))
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    World world{nfs ? "a stop on the aside route (one step in 3), then a fault at each call of the next start's "
                      "first look, NFS"
                    : "a stop on the aside route, then a fault at each call of the next start's first look",
                nfs, nfs};
    world.otherFs = true;
    world.restarts = true;
    // Without the no-replace rename each claim takes several calls: every third step keeps the table
    // within minutes.
    stepTable(world, asideFaultColumns(first, last), nfs ? kWorldStride : 1, {}, asideRoute);
}

TEST_F(AutoJobStepsTest, AFaultAtEachEarlyCallAfterAStopOnTheAsideRoute) {
    asideFaultTable(false, 1, kAsideEarlyCalls);
}

TEST_F(AutoJobStepsTest, AFaultAtEachLateCallAfterAStopOnTheAsideRoute) {
    asideFaultTable(false, kAsideEarlyCalls + 1, kAsideLookCalls);
}

TEST_F(AutoJobStepsTest, AFaultAtEachEarlyCallAfterAStopOnTheAsideRouteWithoutTheNoReplaceRename) {
    asideFaultTable(true, 1, kAsideEarlyCalls);
}

TEST_F(AutoJobStepsTest, AFaultAtEachLateCallAfterAStopOnTheAsideRouteWithoutTheNoReplaceRename) {
    asideFaultTable(true, kAsideEarlyCalls + 1, kAsideLookCalls);
}

} // namespace autojobtest::steps
