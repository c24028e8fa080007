// The step tables' machinery: the scene a case plays in, its writers and faults, the worlds,
// the numbering of the folder layer's calls and the fixture that runs and judges the cases.
#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "AutoJobFixture.h"
#include "AutoJobStepWords.h"
#include "language/LanguageText.h"
#include "support/ChildProducer.h"

namespace autojobtest::steps {

using autojobtest::jobBytes;
using labels::AutoJobWindowLogic;

constexpr char kJob[] = "j.vpj";
// The name a give-back cut off by a stop claimed: its empty file lies there.
constexpr char kClaimed[] = "r.vpj";
// Each look after the case's first lies past the quiet rule's 30 s.
constexpr qint64 kLookApartMs = 31000;
constexpr int kQuietLooks = 4;
// A producer that pauses mid-file pauses over so many looks so far apart: a few seconds each,
// together well below the quiet rule's 30 s.
constexpr int kPauseLooks = 5;
constexpr qint64 kPauseApartMs = 4000;
// A child process that has not ended by then hangs.
constexpr int kChildLimitMs = 20000;
// The worlds beyond the first run every writer at every so many steps, so that the
// tables stay within minutes; the faults and the first world run at every step.
constexpr int kWorldStride = 3;
// A second stop during recovery comes at each of its first so many calls.
constexpr int kRecoveryCalls = 6;

// A job content: the label printing it shows, its bytes, and whether it is owed
// (printed once, in "Error" or still waiting); a writer that destroyed it while
// it still lay under its name owes nothing of it.
struct Content {
    QString label;
    QByteArray bytes;
    bool owed = true;
};

// What one case knows while it runs.
struct Scene {
    QString folder;
    std::vector<Content> contents;
    struct stat dropped {}; // the job's file as dropped
    int keptFd = -1;        // a producer's descriptor on the job, open from before the run
    int halfFd = -1;        // a producer's half job, its rest still to come
    QByteArray halfRest;
    int pauseLooks = 0;             // looks before the half job's rest comes
    QString paused;                 // the label of a job whose producer pauses mid-file
    bool killed = false;            // a program was killed in this case
    bool intoArchive = false;       // B was appended to the job filed in "Printed" and let go
    bool full = false;              // the disk has no room from the step on, for the rest of the look
    int failWith = 0;               // the numbered call fails once with this errno
    bool printedShut = false;       // "Printed" takes no new name (not writable), from the step on
    bool stopAtLookEnd = false;     // the program is killed once its look ends
    std::function<void()> eachCall; // before each numbered call past the step
    std::function<void(int looks)> secondProgram;
    std::set<QByteArray> hiddenBefore; // the program's taken and aside names at the call before
    std::set<QByteArray> vacated;      // those of them that lie there no more at this call
    struct stat claimLeft {};          // the empty file a stopped claim left under kClaimed

    // The stopped claim's empty file still lies under its name, empty.
    bool claimFileLies() const {
        struct stat st {};
        return ::lstat(path(QString::fromLatin1(kClaimed)).constData(), &st) == 0 && st.st_size == 0 &&
               st.st_ino == claimLeft.st_ino && st.st_dev == claimLeft.st_dev;
    }

    QByteArray path(const QString& name) const { return QFile::encodeName(folder + u'/' + name); }
    Content& content(const QString& label) {
        for (Content& c : contents)
            if (c.label == label) return c;
        return contents.emplace_back(Content{label, jobBytes(label), true});
    }
    // The job's own file still lies under its name: a writer of the name destroys it.
    bool nameHoldsDropped() const {
        struct stat st {};
        return ::lstat(path(QString::fromLatin1(kJob)).constData(), &st) == 0 &&
               st.st_ino == dropped.st_ino && st.st_dev == dropped.st_dev;
    }
    // The hidden name of the job the program has taken; empty when none lies there. The
    // empty name a take reserves before its rename holds no job yet (known by its size: a file
    // system without modes shows it with any mode). Listed past the folder layer, whose calls
    // are the ones numbered.
    QByteArray takenName() const {
        QByteArray found;
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
            struct stat st {};
            if (platform::hiddenNameKind(QByteArray(entry->d_name)) == platform::kTakenKind &&
                ::lstat(path(QFile::decodeName(entry->d_name)).constData(), &st) == 0 && st.st_size > 0)
                found = entry->d_name;
        }
        if (dir) ::closedir(dir);
        return found;
    }
    // The aside name a running mark's filing line names for the job's last name.
    QByteArray asideNamed() const {
        QByteArray found;
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
            if (platform::hiddenNameKind(QByteArray(entry->d_name)) != platform::kMarkKind) continue;
            QFile mark(QFile::decodeName(path(QFile::decodeName(entry->d_name))));
            if (!mark.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& line : mark.readAll().split('\n'))
                if (line.startsWith("placing\t")) found = line.split('\t').value(5);
        }
        if (dir) ::closedir(dir);
        return found;
    }
    // The names of the program's taken and aside files, listed past the folder layer.
    std::set<QByteArray> hiddenNames() const {
        std::set<QByteArray> names;
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
            const QByteArray kind = platform::hiddenNameKind(QByteArray(entry->d_name));
            if (kind == platform::kTakenKind || kind == platform::kAsideKind) names.insert(entry->d_name);
        }
        if (dir) ::closedir(dir);
        return names;
    }
    // Whether a descriptor of the program (not a producer's) holds the file under name:
    // a writer that replaces or removes the name destroys the file unless one does.
    bool programHolds(const QByteArray& name) const {
        struct stat named {};
        if (::lstat(name.constData(), &named) != 0) return false;
        DIR* fds = ::opendir("/proc/self/fd");
        bool held = false;
        while (const dirent* entry = fds && !held ? ::readdir(fds) : nullptr) {
            const int fd = std::atoi(entry->d_name);
            struct stat st {};
            held = entry->d_name[0] != '.' && fd != keptFd && fd != halfFd && fd != ::dirfd(fds) &&
                   ::fstat(fd, &st) == 0 && st.st_dev == named.st_dev && st.st_ino == named.st_ino;
        }
        if (fds) ::closedir(fds);
        return held;
    }
    // The job's own file lies in "Printed" (or, copied there, has no name left), filed, and no
    // program holds it any more.
    bool filedAndLetGo() const {
        struct stat kept {};
        bool filed = ::fstat(keptFd, &kept) == 0 && kept.st_nlink == 0;
        for (const QFileInfo& f : QDir(folder + QStringLiteral("/Printed")).entryInfoList(QDir::Files)) {
            struct stat st {};
            filed = filed || (::lstat(QFile::encodeName(f.filePath()).constData(), &st) == 0 &&
                              st.st_ino == dropped.st_ino && st.st_dev == dropped.st_dev);
        }
        if (!filed || ::flock(keptFd, LOCK_EX | LOCK_NB) != 0) return false;
        ::flock(keptFd, LOCK_UN);
        return true;
    }
    void writeFile(const QByteArray& at, const QByteArray& bytes, int flags = O_TRUNC) const {
        const int fd = ::open(at.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
        if (fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size()) {
            ::close(fd);
            return;
        }
        ADD_FAILURE() << "cannot write " << at.constData();
        if (fd >= 0) ::close(fd);
    }
    // A producer's whole file renamed in under name.
    void renameIn(const QString& label, const QByteArray& name) {
        writeFile(path(QStringLiteral("j.part")), content(label).bytes);
        if (::rename(path(QStringLiteral("j.part")).constData(), name.constData()) != 0)
            ADD_FAILURE() << "cannot rename in " << name.constData();
    }
};

// A writer: what it does right before the numbered call; false where it has
// nothing to act on at that step. inChild: the case's first look runs in a child process.
struct Writer {
    const char* column;
    const char* what;
    std::function<bool(Scene&)> act;
    bool inChild = false;
    bool onTaken = false; // acts on the program's taken file: only where one lies
    bool vacated = false; // acts on a taken or aside name the program has just left: only there
    bool onClaim = false; // acts on a stopped claim's empty file: only where it lies
};

inline const std::vector<Writer>& writers() {
    static const std::vector<Writer> table = {
        {"new", "rename a whole new job in under the job's name",
         [](Scene& s) {
             if (s.nameHoldsDropped()) s.content(QStringLiteral("A")).owed = false;
             s.renameIn(QStringLiteral("N"), s.path(QString::fromLatin1(kJob)));
             return true;
         }},
        {"hlf", "put a half job under the name, locked by its producer, the rest after the look",
         [](Scene& s) {
             if (s.nameHoldsDropped()) s.content(QStringLiteral("A")).owed = false;
             const QByteArray whole = s.content(QStringLiteral("H")).bytes;
             const QByteArray part = s.path(QStringLiteral("j.part"));
             s.halfFd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
             const QByteArray half = whole.left(whole.size() / 2);
             if (s.halfFd < 0 || ::flock(s.halfFd, LOCK_EX) != 0 ||
                 ::write(s.halfFd, half.constData(), size_t(half.size())) != half.size() ||
                 ::rename(part.constData(), s.path(QString::fromLatin1(kJob)).constData()) != 0)
                 ADD_FAILURE() << "cannot put the half job";
             s.halfRest = whole.mid(half.size());
             return true;
         }},
        {"rew", "rewrite the name in place",
         [](Scene& s) {
             if (s.nameHoldsDropped()) s.content(QStringLiteral("A")).owed = false;
             s.writeFile(s.path(QString::fromLatin1(kJob)), s.content(QStringLiteral("R")).bytes);
             return true;
         }},
        {"app", "append a second job through a descriptor kept from before",
         [](Scene& s) {
             // Into a job filed and let go, the append lands in the archive, as into any file there.
             if (s.filedAndLetGo()) {
                 s.content(QStringLiteral("B")).owed = false;
                 s.intoArchive = true;
             }
             const QByteArray b = s.content(QStringLiteral("B")).bytes;
             if (::write(s.keptFd, b.constData(), size_t(b.size())) != b.size()) ADD_FAILURE() << "append";
             return true;
         }},
        {"rpl", "replace the program's hidden taken file by another job",
         [](Scene& s) {
             const QByteArray hidden = s.takenName();
             if (hidden.isEmpty()) return false;
             if (!s.programHolds(s.path(QFile::decodeName(hidden))))
                 s.content(QStringLiteral("A")).owed = false;
             s.renameIn(QStringLiteral("X"), s.path(QFile::decodeName(hidden)));
             return true;
         },
         false, true},
        {"bck", "rename the program's hidden taken file back under the job's name",
         [](Scene& s) {
             const QByteArray hidden = s.takenName();
             if (hidden.isEmpty()) return false;
             return ::rename(s.path(QFile::decodeName(hidden)).constData(),
                             s.path(QString::fromLatin1(kJob)).constData()) == 0;
         },
         false, true},
        {"lnk", "link the program's hidden taken file as k.vpj",
         [](Scene& s) {
             const QByteArray hidden = s.takenName();
             if (hidden.isEmpty()) return false;
             return ::link(s.path(QFile::decodeName(hidden)).constData(),
                           s.path(QStringLiteral("k.vpj")).constData()) == 0;
         },
         false, true},
        {"rmv", "remove the program's hidden taken file",
         [](Scene& s) {
             const QByteArray hidden = s.takenName();
             if (hidden.isEmpty()) return false;
             // Its remover destroyed it, unless the program holds it open.
             if (!s.programHolds(s.path(QFile::decodeName(hidden))))
                 s.content(QStringLiteral("A")).owed = false;
             return ::unlink(s.path(QFile::decodeName(hidden)).constData()) == 0;
         },
         false, true},
        {"vac", "rename a whole new job in under a taken or aside name the program has just left",
         [](Scene& s) {
             if (s.vacated.empty()) return false;
             s.renameIn(QStringLiteral("V"), s.path(QFile::decodeName(*s.vacated.begin())));
             return true;
         },
         false, false, true},
        {"2nd", "remove the lock file and let a second program look three times",
         [](Scene& s) {
             s.secondProgram(3);
             return true;
         }},
        {"spc", "no room on the disk from this call to the end of the look",
         [](Scene& s) {
             s.full = true;
             return true;
         }},
        {"kil", "kill the program, then start it again",
         [](Scene&) {
             ::kill(::getpid(), SIGKILL);
             return true;
         },
         true},
    };
    return table;
}

// A passing fault: the numbered call fails once with a system error; the program goes
// on and is started again.
inline const std::vector<Writer>& faults() {
    const auto failOnce = [](int error) {
        return [error](Scene& s) {
            s.failWith = error;
            return true;
        };
    };
    static const std::vector<Writer> table = {
        {"EIO", "the call fails once with EIO (an input/output error)", failOnce(EIO)},
        {"NSP", "the call fails once with ENOSPC (no room)", failOnce(ENOSPC)},
        {"MFL", "the call fails once with EMFILE (no descriptor left)", failOnce(EMFILE)},
        {"ACC", "the call fails once with EACCES (access denied)", failOnce(EACCES)},
    };
    return table;
}

// Another writer puts a whole job W under the name whose empty file a stopped claim left, while
// that file lies there: a job of its own, never a part of the claim.
inline const std::vector<Writer>& claimWriters() {
    const auto claimed = [](Scene& s) { return s.path(QString::fromLatin1(kClaimed)); };
    static const std::vector<Writer> table = {
        {"ren", "rename a whole job W in over the claim's empty file",
         [claimed](Scene& s) {
             if (!s.claimFileLies()) return false;
             s.renameIn(QStringLiteral("W"), claimed(s));
             return true;
         },
         false, false, false, true},
        {"wri", "write a whole job W into the claim's empty file (mode 0, made writable)",
         [claimed](Scene& s) {
             if (!s.claimFileLies()) return false;
             if (::chmod(claimed(s).constData(), 0644) != 0) ADD_FAILURE() << "cannot make it writable";
             s.writeFile(claimed(s), s.content(QStringLiteral("W")).bytes, 0);
             return true;
         },
         false, false, false, true},
        {"mkn", "remove the claim's empty file and make a whole job W anew under its name",
         [claimed](Scene& s) {
             if (!s.claimFileLies()) return false;
             if (::unlink(claimed(s).constData()) != 0) ADD_FAILURE() << "cannot remove the empty file";
             s.writeFile(claimed(s), s.content(QStringLiteral("W")).bytes, O_EXCL);
             return true;
         },
         false, false, false, true},
    };
    return table;
}

// A producer that writes part of a new job in place, unlocked, pauses over looks a few
// seconds apart, then writes the rest: the job prints once, whole, and nothing fails.
inline const std::vector<Writer>& pausing() {
    static const std::vector<Writer> table = {
        {"pau", "write half a new job p.vpj in place, pause over looks a few seconds apart, then the rest",
         [](Scene& s) {
             s.paused = QStringLiteral("W");
             const QByteArray whole = s.content(s.paused).bytes;
             const QByteArray half = whole.left(whole.size() / 2);
             s.halfFd = ::open(s.path(QStringLiteral("p.vpj")).constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
             if (s.halfFd < 0 || ::write(s.halfFd, half.constData(), size_t(half.size())) != half.size())
                 ADD_FAILURE() << "cannot write the paused job's half";
             s.halfRest = whole.mid(half.size());
             s.pauseLooks = kPauseLooks;
             return true;
         }},
    };
    return table;
}

// Where the cases run: the file system's gifts, the clocks, the programs.
struct World {
    const char* name;
    bool nfs = false;         // the no-replace rename is refused (EINVAL)
    bool noLinks = false;     // a link is refused (EPERM)
    bool noModes = false;     // every file shows the same mode, as exFAT or vfat show it
    bool outside = false;     // the job has a second name in a folder beside the watched one
    bool otherFs = false;     // "Printed" is on another file system (a tmpfs mounted there)
    qint64 aheadMs = 0;       // the program's wall clock ahead of the files' (a share's clock lags)
    qint64 jumpMs = 0;        // the wall clock jumps forward at the step
    bool twoPrograms = false; // a second program (the lock removed) looks before each later look
    bool restarts = false;    // after its looks the program stops and starts again
};

// A state a stop leaves that the run's own steps do not reach: what is done right before the dry
// run's call that where() finds (0: none in this world); the program is killed once its look ends,
// or where the act arms a stop of its own.
struct Lead {
    const char* row;
    const char* what;
    std::function<int(const World&, const std::vector<std::string>& steps)> where;
    std::function<void(Scene&)> act;
    bool atLookEnd = false;
    const char* owes = nullptr; // the content the lead writes, in the child: the case owes it
};

// The calls that need room on the disk.
inline bool takesRoom(const char* call) {
    for (const char* kind : {"create", "write", "fsync", "rename", "rename-noreplace", "link", "mkdir"})
        if (std::strcmp(call, kind) == 0) return true;
    return false;
}

// What a call names: a path, or the descriptor's path with the name.
inline QByteArray callPath(int fd, const char* name) {
    if (fd == AT_FDCWD) return name ? QByteArray(name) : QByteArray();
    char link[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    QByteArray path = n > 0 ? QByteArray(link, n) : QByteArray();
    if (path.endsWith(" (deleted)")) path.chop(10);
    return name ? path + '/' + name : path;
}

// Every file of the folder and its subfolders shows one mode, as a file system without modes does.
inline void oneModeForAll(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat st {};
        if (entry->d_name[0] == '.' && (!entry->d_name[1] || (entry->d_name[1] == '.' && !entry->d_name[2])))
            continue;
        if (::lstat(path.constData(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            oneModeForAll(path);
        else if (S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0755)
            ::chmod(path.constData(), 0755);
    }
    if (dir) ::closedir(dir);
}

// The numbered calls of a case.
struct Numbering {
    QByteArray root; // the watched folder, as the system names it
    const World* world = nullptr;
    bool counting = false;
    int step = 0;
    int at = 0; // the step to act at
    std::function<void()> act;
    Scene* scene = nullptr;
    std::vector<std::string>* steps = nullptr; // the dry run's names of the calls
    std::vector<bool>* taken = nullptr;        // the dry run: whether a taken file lay there
    bool acting = false;
    int leadAt = 0; // the step to act at first, before a stop later
    std::function<void()> lead;
    bool trackHidden = false;                 // the scene follows the program's hidden names call by call
    std::vector<bool>* vacatedAt = nullptr;   // the dry run: whether a hidden name was just left
    // Every read of a file's bytes by the program, counted wherever the file lies (the job, its
    // layout, the marks); the read numbered preadAt fails once with preadError.
    int preads = 0;
    int preadAt = 0;
    int preadError = 0;

    // A step's name: the call and the name relative to the folder, hidden and stamped names as a pattern.
    std::string name(const char* call, const QByteArray& path) const {
        static const QRegularExpression random(QStringLiteral("(\\.autojob-\\w+\\.tmp)\\w{6}"));
        static const QRegularExpression stamp(QStringLiteral("\\d\\d-\\d\\d-\\d{4} \\d\\d-\\d\\d "));
        QString relative = QFile::decodeName(path.mid(root.size() + 1));
        relative.replace(random, QStringLiteral("\\1*")).replace(stamp, QStringLiteral("<stamp> "));
        return std::string(call) + ' ' + (relative.isEmpty() ? std::string(".") : relative.toStdString());
    }
    bool intoPrinted(const char* call, const QByteArray& path) const {
        const QByteArray printed = root + "/Printed";
        return (std::strcmp(call, "create") == 0 || std::strcmp(call, "mkdir") == 0) &&
               (path == printed || path.startsWith(printed + '/'));
    }
    int refusal(const char* call) const {
        if (world->nfs && std::strcmp(call, "rename-noreplace") == 0) return EINVAL;
        return world->noLinks && std::strcmp(call, "link") == 0 ? EPERM : 0;
    }
    int onCall(const char* call, int fd, const char* name) {
        const int refused = world ? refusal(call) : 0;
        if (!acting && std::strcmp(call, "pread") == 0 && ++preads == preadAt) return preadError;
        if (world && world->noModes && !acting) oneModeForAll(root);
        if (!counting || acting) return refused;
        const QByteArray path = callPath(fd, name);
        if (path != root && !path.startsWith(root + '/')) return refused;
        ++step;
        if (steps) steps->push_back(this->name(call, path));
        if (taken) taken->push_back(!scene->takenName().isEmpty());
        if (scene && trackHidden) {
            std::set<QByteArray> now = scene->hiddenNames();
            scene->vacated.clear();
            std::set_difference(scene->hiddenBefore.begin(), scene->hiddenBefore.end(), now.begin(),
                                now.end(), std::inserter(scene->vacated, scene->vacated.end()));
            scene->hiddenBefore = std::move(now);
            if (vacatedAt) vacatedAt->push_back(!scene->vacated.empty());
        }
        for (const auto& [when, what] : {std::pair{leadAt, &lead}, std::pair{at, &act}})
            if (step == when && *what) {
                acting = true;
                (*what)();
                acting = false;
            }
        if (scene && scene->eachCall) scene->eachCall();
        if (scene && scene->failWith) return std::exchange(scene->failWith, 0);
        if (scene && scene->printedShut && intoPrinted(call, path)) return EACCES;
        if (scene && scene->full && takesRoom(call)) return ENOSPC;
        return refused;
    }
};

// What a cell of the table shows: "." all held, "-" nothing to act on, else the checks that failed.
struct Cell {
    std::string marks = "-";
    std::string details;
};

class AutoJobStepsTest : public autojobtest::AutoJobFixture {
  protected:
    void SetUp() override {
        AutoJobFixture::SetUp();
        // On a memory file system where there is one: the route syncs what it writes,
        // and a thousand cases of syncs on a busy disk take minutes.
        char memory[] = "/dev/shm/quorvel-steps-XXXXXX";
        if (::mkdtemp(memory)) {
            inMemory = QFile::decodeName(memory);
            ProgramOptions->DirAutoJob = inMemory + QStringLiteral("/auto");
            QDir().mkpath(ProgramOptions->DirAutoJob);
            // Under the call check, the folder the cases use is the one its rules judge.
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            testsupport::callScenario(QString::fromLatin1(test->test_suite_name()) + u'.' +
                                          QLatin1String(test->name()),
                                      ProgramOptions->DirAutoJob);
        }
        log = QFile::encodeName((inMemory.isEmpty() ? folder : inMemory) + QStringLiteral("/printed.log"));
        char real[PATH_MAX];
        ASSERT_NE(::realpath(QFile::encodeName(ProgramOptions->DirAutoJob).constData(), real), nullptr);
        numbering.root = real;
        platform::folderCallHook = [this](const char* call, int fd, const char* name) {
            return numbering.onCall(call, fd, name);
        };
    }
    void TearDown() override {
        platform::folderCallHook = nullptr;
        if (!inMemory.isEmpty()) QDir(inMemory).removeRecursively();
        AutoJobFixture::TearDown();
    }

    // A processor whose output appends its label to the log in one write (children
    // print into the same log), on a clock that the case moves on.
    void serve(TAutoJobProcess& p) {
        p.hooks().runOutput = [this] {
            const QByteArray line = TextList->cell(1, 1).toLatin1() + '\n';
            const int fd = ::open(log.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            const bool written = fd >= 0 && ::write(fd, line.constData(), size_t(line.size())) == line.size();
            if (fd >= 0) ::close(fd);
            if (written) ++CurrentJob->PrintedCounter;
            return written;
        };
        p.hooks().now = [this] { return QDateTime::currentDateTime().addMSecs(skewMs + wallMs); };
        p.hooks().elapsedMs = [this] { return steady.elapsed() + skewMs; };
        p.hooks().statusChanged = [this, &p] {
            const QStringList& now = p.StatusLines();
            for (const QString& line : now)
                if (now.count(line) > shown.count(line) && !added.contains(line)) added << line;
            shown = now;
        };
    }
    // One look of the program watched, kept for the judge of its words.
    void look(AutoJobWindowLogic& logic) {
        const size_t printedBefore = printedLabels().size();
        autojobtest::Look l;
        l.before = shown = AutoJobProcessor->StatusLines();
        added.clear();
        logic.TimerStep();
        l.added = std::exchange(added, {});
        l.after = AutoJobProcessor->StatusLines();
        l.printed = printedLabels().size() != printedBefore;
        looks.push_back(std::move(l));
    }
    void freshProgram() {
        restart();
        serve(*AutoJobProcessor);
    }
    // Looks of a program until it is killed (SIGKILL) or ends: the child's exit status.
    static int inChild(const std::function<void()>& run) {
        const pid_t child = ::fork();
        if (child == 0) {
            run();
            ::_exit(0);
        }
        return testsupport::waitForChild(child, kChildLimitMs).value_or(-1);
    }

    // The watched folder emptied for a case; a file system mounted on "Printed" stays.
    static void emptyFolder(const World& world) {
        const auto remove = [](const QFileInfo& f) {
            if (f.isDir() && !f.isSymLink())
                QDir(f.filePath()).removeRecursively();
            else
                QFile::remove(f.filePath());
        };
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QFileInfo& f : QDir(ProgramOptions->DirAutoJob).entryInfoList(all)) {
            if (!world.otherFs || f.fileName() != QStringLiteral("Printed"))
                remove(f);
            else
                for (const QFileInfo& g : QDir(f.filePath()).entryInfoList(all))
                    remove(g);
        }
        QDir().mkpath(ProgramOptions->DirAutoJob);
    }
    // The job A dropped, a producer's descriptor kept on it, and in its world a second name beside the
    // folder.
    void startCase(const World& world, Scene& s) {
        freshCase(world, s);
        s.writeFile(s.path(QString::fromLatin1(kJob)), s.content(QStringLiteral("A")).bytes);
        ::lstat(s.path(QString::fromLatin1(kJob)).constData(), &s.dropped);
        if (world.outside) {
            QDir(outbox()).removeRecursively();
            QDir().mkpath(outbox());
            if (::link(s.path(QString::fromLatin1(kJob)).constData(),
                       QFile::encodeName(outbox() + QStringLiteral("/j.vpj")).constData()) != 0)
                ADD_FAILURE() << "cannot link the job outside the folder";
        }
        s.keptFd = ::open(s.path(QString::fromLatin1(kJob)).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    }
    QString outbox() const {
        return QFileInfo(ProgramOptions->DirAutoJob).path() + QStringLiteral("/outbox");
    }

    // A second program (the lock file removed) that looks so often in a process of its own: false when
    // it hung or failed.
    bool secondProgramLooks(int looks) {
        unseen = true;
        ::unlink(QFile::encodeName(TAutoJobProcess::lockPath()).constData());
        const int status = inChild([&] {
            numbering.counting = false;
            TAutoJobProcess second;
            serve(second);
            bool active = false;
            AutoJobWindowLogic other(std::make_unique<autojobtest::FakeTimer>(&active), nullptr, &second);
            other.ToggleFolderWatch();
            for (int look = 0; look < looks; ++look)
                other.TimerStep();
            ::_exit(0);
        });
        return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // What lies in the folders now, for the words of the program that stops.
    autojobtest::Lying lying(const Scene& s) const {
        autojobtest::Lying l;
        const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
        l.inError =
            int(QDir(s.folder + QStringLiteral("/Error")).entryList({QStringLiteral("*.vpj")}, files).size());
        l.hiddenJobs = s.takenName().isEmpty() ? 0 : 1;
        if (s.contents.size() != 1) return l;
        const QByteArray& a = s.contents.front().bytes;
        const auto holds = [&](const QString& dir) {
            const QFileInfoList found = QDir(dir).entryInfoList({QStringLiteral("*.vpj")}, files);
            return std::any_of(found.begin(), found.end(), [&](const QFileInfo& f) {
                return !f.fileName().startsWith(u'.') && readBytes(f.filePath()) == a;
            });
        };
        const bool printed = printedLabels().count(s.contents.front().label) > 0;
        l.jobFiled = printed && holds(s.folder + QStringLiteral("/Printed"));
        l.jobWaits = !printed && holds(s.folder);
        l.jobInError = holds(s.folder + QStringLiteral("/Error"));
        return l;
    }
    // The labels printed, each as often as it printed.
    std::multiset<QString> printedLabels() const {
        std::multiset<QString> labels;
        for (const QByteArray& line : readBytes(QFile::decodeName(log)).split('\n'))
            if (!line.isEmpty()) labels.insert(QString::fromLatin1(line));
        return labels;
    }
    void observe(const Scene& s) {
        sessions.push_back({AutoJobProcessor->StatusLines(), AutoJobProcessor->FailedFiles(), lying(s),
                            std::exchange(looks, {})});
    }
    // Looks until the folder is quiet: no job left under a name, none taken.
    void quietLooks(const World& world, Scene& s, AutoJobWindowLogic& logic) {
        for (int n = 0; n < kQuietLooks; ++n) {
            skewMs += kLookApartMs;
            if (world.twoPrograms) s.secondProgram(1);
            look(logic);
            if (s.takenName().isEmpty() &&
                QDir(s.folder).entryList({QStringLiteral("*.vpj")}, QDir::Files | QDir::System).isEmpty())
                break;
        }
    }
    // The first look in a child process that the action or a second stop during the recovery kills;
    // a fresh program goes on. False when nothing was acted on.
    bool killedFirstLook(const World& world, Scene& s, int secondStopAt, bool& failedChild) {
        const auto firstLook = [&] {
            AutoJobWindowLogic logic(fakeTimer());
            logic.ToggleFolderWatch();
            logic.TimerStep();
            if (s.stopAtLookEnd) ::kill(::getpid(), SIGKILL);
            logic.ToggleFolderWatch();
        };
        const int childStatus = inChild(firstLook);
        s.killed = childStatus != -1 && WIFSIGNALED(childStatus) && WTERMSIG(childStatus) == SIGKILL;
        // One that ended without reaching the step had nothing to act on.
        failedChild =
            childStatus == -1 || (!s.killed && !(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0));
        unseen = true;
        numbering.counting = false;
        freshProgram();
        if (!s.killed || !secondStopAt) return s.killed || failedChild;
        numbering =
            Numbering{numbering.root, &world, true, 0, secondStopAt, [] { ::kill(::getpid(), SIGKILL); }, &s};
        const int second = inChild(firstLook);
        numbering.counting = false;
        freshProgram();
        failedChild = second == -1;
        return failedChild || (WIFSIGNALED(second) && WTERMSIG(second) == SIGKILL);
    }

    // A case that begins with what a stopped program left: nothing dropped, no producer's descriptor.
    void stoppedCase(const World& world, Scene& s) {
        freshCase(world, s);
        s.keptFd = -1;
        s.killed = true;
    }
    // An empty folder, no job printed, the clocks and looks of a fresh case.
    void freshCase(const World& world, Scene& s) {
        emptyFolder(world);
        ::unlink(log.constData());
        skewMs = 0;
        wallMs = world.aheadMs;
        sessions.clear();
        looks.clear();
        unseen = false;
        s.folder = ProgramOptions->DirAutoJob;
    }
    // After a start's first look: looks until the folder is quiet, another start and its looks.
    void looksAndAStart(const World& world, Scene& s, std::unique_ptr<AutoJobWindowLogic>& logic) {
        quietLooks(world, s, *logic);
        observe(s);
        logic->ToggleFolderWatch();
        freshProgram();
        logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
        logic->ToggleFolderWatch();
        quietLooks(world, s, *logic);
        observe(s);
        logic->ToggleFolderWatch();
        logic.reset();
    }

    void leadTo(std::pair<const Lead*, int> lead, Scene& s) {
        if (!lead.first) return;
        if (lead.first->owes) s.content(QString::fromLatin1(lead.first->owes));
        numbering.leadAt = lead.second;
        numbering.lead = [&s, act = lead.first->act] { act(s); };
        s.stopAtLookEnd = lead.first->atLookEnd;
    }

    // Runs one case: step at (0: none) with writer w (null: none), in the second look of a
    // restart a second stop at call secondStopAt (0: none). The calls' names go to steps.
    // recoveryFault: after a kill, the call at .first of the next start's first look fails once with
    // the errno .second (a case where that call never comes is "-"). lead: done right before
    // call .second of the first look, it brings the stop (at the look's end, or one it arms).
    Cell runCase(const World& world, int at, const Writer* w, std::vector<std::string>* steps = nullptr,
                 std::vector<bool>* taken = nullptr, int secondStopAt = 0,
                 std::pair<int, int> recoveryFault = {}, std::pair<const Lead*, int> lead = {}) {
        const autojobtest::HangGuard guard("a case of the step table", std::chrono::seconds(60));
        Scene s;
        startCase(world, s);
        bool failedChild = false;
        s.secondProgram = [&](int looks) { failedChild = !secondProgramLooks(looks) || failedChild; };
        freshProgram();
        // What a job before left in the list: a look where a job waits keeps it.
        for (const char* line : {"Druckjob wird gestartet ...", "Jobname: z.vpj", "Druck beendet!"})
            AutoJobProcessor->AddStatusLine(QString::fromLatin1(line));
        bool acted = at == 0;
        numbering = Numbering{numbering.root, &world, true, 0, at, {}, &s, steps, taken};
        numbering.trackHidden = (w && w->vacated) || vacatedLog;
        numbering.vacatedAt = vacatedLog;
        numbering.act = [&] {
            wallMs += world.jumpMs;
            acted = w->act(s);
        };
        leadTo(lead, s);
        if (w && w->inChild) acted = killedFirstLook(world, s, secondStopAt, failedChild);
        bool faulted = false;
        if (acted && s.killed && recoveryFault.first)
            numbering = Numbering{numbering.root,
                                  &world,
                                  true,
                                  0,
                                  recoveryFault.first,
                                  [&s, &faulted, recoveryFault] {
                                      faulted = true;
                                      s.failWith = recoveryFault.second;
                                  },
                                  &s};
        auto logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
        logic->ToggleFolderWatch();
        if (!w || !w->inChild || recoveryFault.first) look(*logic);
        numbering.counting = false;
        s.full = false;
        if (recoveryFault.first && !faulted) acted = false;
        if (!acted) {
            ::close(s.keptFd);
            return Cell();
        }
        // The half job's producer ends its write, after its pause.
        for (int pause = 0; pause < s.pauseLooks; ++pause) {
            skewMs += kPauseApartMs;
            look(*logic);
        }
        if (s.halfFd >= 0) {
            if (::write(s.halfFd, s.halfRest.constData(), size_t(s.halfRest.size())) != s.halfRest.size())
                ADD_FAILURE() << "the half job's rest";
            ::flock(s.halfFd, LOCK_UN);
            ::close(s.halfFd);
        }
        if (world.restarts) {
            looksAndAStart(world, s, logic);
        } else {
            quietLooks(world, s, *logic);
            observe(s);
            logic->ToggleFolderWatch();
            logic.reset();
        }
        ::close(s.keptFd);
        Cell cell;
        judge(s, failedChild, cell);
        return cell;
    }

    // The checks after a case: each distinct content printed at most once; each owed one
    // printed once, in "Error" or still waiting; "Printed" holds only bytes that printed;
    // no hidden file of the program left but a job kept whose line says so; every reason true;
    // and the words of every program watched say each job's outcome (AutoJobStepWords.h).
    void judge(Scene& s, bool failedChild, Cell& cell) const {
        const QStringList& status = sessions.back().status;
        std::map<QString, int> prints;
        QFile printedLog(QFile::decodeName(log));
        if (printedLog.open(QIODevice::ReadOnly))
            for (const QByteArray& line : printedLog.readAll().split('\n'))
                if (!line.isEmpty()) ++prints[QString::fromLatin1(line)];
        std::set<char> marks;
        std::set<std::string> said;
        std::ostringstream details;
        const auto fail = [&](char mark, const QString& what) {
            marks.insert(mark);
            const std::string line = std::string(1, mark) + ": " + what.toStdString();
            if (said.insert(line).second) details << ' ' << line << ';';
        };
        if (failedChild) fail('!', QStringLiteral("a child process hung or failed"));
        const auto filesIn = [](const QString& dir) {
            std::map<QString, QByteArray> files;
            for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
                QFile file(f.filePath());
                if (!f.isSymLink() && file.open(QIODevice::ReadOnly)) files[f.fileName()] = file.readAll();
            }
            return files;
        };
        const auto watchedFiles = filesIn(s.folder);
        const auto printedFiles = filesIn(s.folder + QStringLiteral("/Printed"));
        const auto errorFiles = filesIn(s.folder + QStringLiteral("/Error"));

        if (!s.paused.isEmpty()) prints.emplace(s.paused, 0);
        for (const auto& [label, times] : prints)
            if (times > 1) fail('2', label + QStringLiteral(" printed %1 times").arg(times));
        for (const Content& c : s.contents) {
            // Printed twice is said above.
            if (!c.owed || prints[c.label] >= 1) continue;
            const auto holds = [&](const std::map<QString, QByteArray>& files, bool visibleOnly) {
                return std::any_of(files.begin(), files.end(), [&](const auto& f) {
                    return (!visibleOnly || !f.first.startsWith(u'.')) &&
                           f.first.endsWith(QStringLiteral(".vpj")) && f.second.contains(c.bytes);
                });
            };
            if (!holds(errorFiles, false) && !holds(watchedFiles, true))
                fail('L', c.label + QStringLiteral(" neither printed once, nor in Error, nor waiting"));
        }
        for (const auto& [name, bytes] : printedFiles) {
            if (!name.endsWith(QStringLiteral(".vpj"))) continue;
            const bool printedThese =
                std::any_of(s.contents.begin(), s.contents.end(), [&](const Content& c) {
                    return prints[c.label] > 0 &&
                           (c.bytes == bytes ||
                            (s.intoArchive && bytes == c.bytes + s.content(QStringLiteral("B")).bytes));
                });
            if (!printedThese)
                fail('P',
                     QStringLiteral("Printed/") + name + QStringLiteral(" holds bytes that did not print"));
        }
        // Kept jobs (marked as unfiled) and printed jobs whose filing is pending (so named in the
        // running mark) stay by design, each with a line that says so; every other hidden file goes.
        const auto fileIn = [&](const char* name) {
            const auto f = watchedFiles.find(QString::fromLatin1(name));
            return f == watchedFiles.end() ? QByteArray() : f->second;
        };
        const QByteArray unfiled = fileIn(".autojob-unfiled");
        // What the program's running marks left name: jobs whose filing is pending (printed, or
        // failed into "Error"), and nothing else.
        QByteArray running;
        for (const auto& [name, bytes] : watchedFiles)
            if (platform::hiddenNameKind(QFile::encodeName(name)) == platform::kMarkKind) running += bytes;
        std::set<QByteArray> pendingJobs;
        bool namesTaken = false;
        for (const QByteArray& line : running.split('\n'))
            if (const std::optional<labels::AutoJobTaken> job = labels::parseAutoJobTakenLine(line)) {
                using Stage = labels::AutoJobTaken::Stage;
                const bool pending = job->stage == Stage::Printed || job->stage == Stage::Failed;
                if (pending) pendingJobs.insert(job->hidden);
                namesTaken = namesTaken || !pending;
            }
        const auto says = [&](const QString& name, std::initializer_list<autojobtest::Said> kinds) {
            return std::any_of(status.begin(), status.end(), [&](const QString& l) {
                return l.contains(name) &&
                       std::find(kinds.begin(), kinds.end(), autojobtest::kindOf(l)) != kinds.end();
            });
        };
        using autojobtest::Said;
        for (const auto* files : {&watchedFiles, &printedFiles, &errorFiles})
            for (const auto& [name, bytes] : *files) {
                const QByteArray encoded = QFile::encodeName(name);
                if (platform::hiddenNameKind(encoded).isEmpty()) continue;
                const bool kept = files == &watchedFiles && unfiled.contains(encoded);
                const bool pending = files == &watchedFiles && pendingJobs.count(encoded);
                // A mark that names pending jobs alone stays with them; each job's own line is judged.
                const bool markOfPending = files == &watchedFiles && !pendingJobs.empty() && !namesTaken &&
                                           platform::hiddenNameKind(encoded) == platform::kMarkKind;
                if (markOfPending) continue;
                if (kept && says(name, {Said::NotFiled, Said::Error})) continue;
                if (pending && says(name, {Said::Pending})) continue;
                fail('H', name + (kept      ? QStringLiteral(" left, kept, and no line says so")
                                  : pending ? QStringLiteral(" left, its filing pending, and no line says so")
                                            : QStringLiteral(" left")));
            }
        if (namesTaken) fail('H', QStringLiteral("a running mark still names a taken job"));

        // Reasons: beside every filed failure, naming the job, and saying what its bytes show.
        const auto reasonText = [](uint32_t id) { return GetLanguageText(id); };
        const std::pair<uint32_t, labels::AutoJobFileState> stateReasons[] = {
            {labels::kTextAutoJobIncomplete, labels::AutoJobFileState::Incomplete},
            {labels::kTextAutoJobOpenBlock, labels::AutoJobFileState::OpenBlock},
            {labels::kTextAutoJobBeginsInBlock, labels::AutoJobFileState::BeginsInBlock},
            {labels::kTextAutoJobForeign, labels::AutoJobFileState::Foreign},
        };
        QStringList texts = status;
        for (const auto& [name, bytes] : errorFiles) {
            if (!name.endsWith(QStringLiteral(".vpj"))) continue;
            const QString reasonName = name.chopped(4) + QStringLiteral(".reason.txt");
            if (!errorFiles.count(reasonName)) {
                fail('R', QStringLiteral("Error/") + name + QStringLiteral(" without its reason"));
                continue;
            }
            const QString reason = QString::fromUtf8(errorFiles.at(reasonName)).trimmed();
            texts << reason;
            if (name.contains(QStringLiteral("autojob-")) ||
                reason.section(QStringLiteral(": "), 0, 0).contains(QStringLiteral("autojob-")))
                fail('R', QStringLiteral("Error/") + name + QStringLiteral(" filed under a hidden name"));
            const QString why = reason.section(QStringLiteral(": "), 1);
            for (const auto& [id, state] : stateReasons)
                if (why.startsWith(reasonText(id)) && labels::examineAutoJobBytes(bytes) != state)
                    fail('R', QStringLiteral("Error/") + name + QStringLiteral(" says \"") + reasonText(id) +
                                  QStringLiteral("\" of bytes that are not so"));
            // Said changed (or holding more after its end) only of bytes that are not the job that printed.
            const bool printedAsIs = std::any_of(s.contents.begin(), s.contents.end(), [&](const Content& c) {
                return prints[c.label] > 0 && c.bytes == bytes;
            });
            if ((why.startsWith(reasonText(labels::kTextAutoJobChanged)) && printedAsIs) ||
                (why.startsWith(reasonText(labels::kTextAutoJobMoreAfterEnd)) &&
                 labels::autoJobLengthBeforeMore(bytes) < 0))
                fail('R', QStringLiteral("Error/") + name + QStringLiteral(" says \"") + why.left(40) +
                              QStringLiteral("…\" of the bytes that printed, unchanged"));
            if (why.startsWith(reasonText(labels::kTextAutoJobInterrupted)) && !s.killed)
                fail('R', QStringLiteral("Error/") + name +
                              QStringLiteral(" says interrupted, and no program stopped"));
        }
        for (const auto& [name, bytes] : watchedFiles)
            if (name.endsWith(QStringLiteral(".reason.txt"))) texts << QString::fromUtf8(bytes);
        // A hidden name said to hold a job lies there.
        static const QRegularExpression hiddenName(QStringLiteral("\\.autojob-taken\\.tmp\\w{6}"));
        for (const QString& line : texts)
            for (const QRegularExpressionMatch& m : hiddenName.globalMatch(line))
                if (!watchedFiles.count(m.captured()))
                    fail('R', QStringLiteral("says ") + m.captured() +
                                  QStringLiteral(" holds a job; nothing lies there"));

        if (!s.paused.isEmpty()) judgePaused(s, prints.at(s.paused), printedFiles, errorFiles, fail);
        autojobtest::judgeWords(sessions, !unseen, [&](char mark, const QString& what) { fail(mark, what); });

        cell.marks.clear();
        for (const char m : marks)
            cell.marks += m;
        if (cell.marks.empty()) cell.marks = ".";
        cell.details = details.str();
    }

    // Q: a job whose producer paused mid-file printed once, whole, and nothing of the case went
    // into "Error", was counted failed or said as failed.
    void judgePaused(const Scene& s, int times, const std::map<QString, QByteArray>& printedFiles,
                     const std::map<QString, QByteArray>& errorFiles,
                     const std::function<void(char, const QString&)>& fail) const {
        const auto paused = std::find_if(s.contents.begin(), s.contents.end(),
                                         [&](const Content& c) { return c.label == s.paused; });
        if (times != 1) fail('Q', s.paused + QStringLiteral(" printed %1 times").arg(times));
        if (paused == s.contents.end() ||
            std::none_of(printedFiles.begin(), printedFiles.end(),
                         [&](const auto& f) { return f.second == paused->bytes; }))
            fail('Q', QStringLiteral("\"Printed\" holds no whole ") + s.paused);
        for (const auto& [name, bytes] : errorFiles)
            if (name.endsWith(QStringLiteral(".vpj")))
                fail('Q', QStringLiteral("Error/") + name + " lies there");
        for (const autojobtest::Session& session : sessions) {
            if (session.failed) fail('Q', QStringLiteral("%1 failures counted").arg(session.failed));
            QStringList lines = session.status;
            for (const autojobtest::Look& l : session.looks)
                lines << l.added;
            for (const QString& line : lines)
                if (line.startsWith(QStringLiteral("FEHLER!"))) fail('Q', u'"' + line + u'"');
        }
    }

    // The job dropped, run with the program's read numbered read failing once with error; inRecovery:
    // the program is killed at the run's first read of the job (stopAt), and the fault comes in the
    // next start's run. Besides the checks of every case, a fault that says nothing of the job
    // never fails it: it prints once, nothing lies in "Error", and no failure is counted (W).
    Cell passingFaultCase(const World& world, int read, int error, bool inRecovery, int stopAt) {
        const autojobtest::HangGuard guard("a read failing once", std::chrono::seconds(60));
        Scene s;
        startCase(world, s);
        bool failedChild = false;
        s.secondProgram = [&](int looks) { failedChild = !secondProgramLooks(looks) || failedChild; };
        freshProgram();
        if (inRecovery) {
            numbering = Numbering{numbering.root, &world, true, 0, stopAt, [] { ::kill(::getpid(), SIGKILL); }, &s};
            killedFirstLook(world, s, 0, failedChild);
        }
        numbering = Numbering{numbering.root, &world, false, 0, 0, {}, &s};
        numbering.preadAt = read;
        numbering.preadError = error;
        auto logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
        logic->ToggleFolderWatch();
        look(*logic);
        quietLooks(world, s, *logic);
        const bool reached = numbering.preads >= read;
        observe(s);
        logic->ToggleFolderWatch();
        logic.reset();
        numbering.preadAt = 0;
        ::close(s.keptFd);
        if (!reached) return Cell();
        Cell cell;
        judge(s, failedChild, cell);
        std::string strict;
        const std::multiset<QString> printed = printedLabels();
        if (printed.count(QStringLiteral("A")) != 1)
            strict += " W: A printed " + std::to_string(printed.count(QStringLiteral("A"))) + " times;";
        if (!QDir(s.folder + QStringLiteral("/Error")).entryList({QStringLiteral("*.vpj")}, QDir::Files).isEmpty())
            strict += " W: a job lies in Error;";
        if (sessions.back().failed) strict += " W: a failure counted;";
        if (!strict.empty()) {
            cell.marks = (cell.marks == "." ? std::string() : cell.marks) + 'W';
            cell.details += strict;
        }
        return cell;
    }

  public:
    // A column of a table: a writer or fault, and for a kill a second stop during recovery.
    struct Column {
        const char* name;
        const char* what;
        const Writer* w;
        int secondStopAt = 0;
        std::pair<int, int> recoveryFault = {}; // the call of the next start's first look, the errno
    };

  protected:
    // span: the first and last step of the rows (all where not given).
    using Span = std::function<std::pair<int, int>(const std::vector<std::string>& steps)>;
    void stepTable(const World& world, const std::vector<Column>& columns, int stride = 1,
                   const std::vector<Lead>& leads = {}, const Span& span = {});
    // Two stopped marks name one taken job, each at a stage of its own; the next start's first look
    // has call faultAt fail once with error (0: none; calls, where given, counts that look's calls).
    Cell runPlanted(const World& world, labels::AutoJobTaken::Stage first, labels::AutoJobTaken::Stage second,
                    int faultAt, int error, int* calls = nullptr);
    void stagePairTable(const World& world);
    // A give-back cut off by a stop between its claim's two steps; at the next start w acts right
    // before call at of its first look (null: none). steps and claimAt, where given, get each call's
    // name and whether the claim's empty file lay there.
    Cell runStoppedClaim(const World& world, int at, const Writer* w,
                         std::vector<std::string>* steps = nullptr, std::vector<bool>* claimAt = nullptr);
    void stoppedClaimTable(const World& world);
    // A stop on the aside route, then a fault at each call first..last of the next start's first look.
    void asideFaultTable(bool nfs, int first, int last);
    // What a table has found so far.
    struct Tally {
        std::ostringstream report, failures;
        int cases = 0, failed = 0;
        bool failingOnly = false;
    };
    void tableRow(Tally& t, const std::vector<Column>& columns, const std::string& label,
                  const std::string& step, const std::function<Cell(const Column&)>& run);
    // The header's row of column names; under the rows what failed, the columns and the count.
    static void columnNames(Tally& t, const std::vector<Column>& columns);
    void endTable(Tally& t, const std::vector<Column>& columns, const char* world);
    void passingFaultTable(const World& world, bool inRecovery);

    QString inMemory; // the folder on the memory file system, if any
    std::vector<bool>* vacatedLog = nullptr; // the dry run's record of names just left
    QByteArray log;
    Numbering numbering;
    qint64 skewMs = 0;
    qint64 wallMs = 0;                          // the wall clock ahead of the steady one
    std::vector<autojobtest::Session> sessions; // the programs watched in a case, in turn
    std::vector<autojobtest::Look> looks;       // the looks of the program watched now
    QStringList shown, added;                   // its list as last shown; the lines added in a look
    bool unseen = false;                        // a program ran in a case that was not watched
    QElapsedTimer steady;
};

// Every column at every numbered call (every stride-th) of one job's route in world;
// the table is printed whatever it shows, and every cell must hold. With
// QV_STEP_TABLE=failing only the rows with a failing cell are printed.
inline void AutoJobStepsTest::stepTable(const World& world, const std::vector<Column>& columns, int stride,
                                 const std::vector<Lead>& leads, const Span& span) {
    steady.start();
    // The dry run: one job through take, print and filing, every call numbered.
    std::vector<std::string> steps;
    std::vector<bool> takenAt, vacatedAt;
    vacatedLog = &vacatedAt;
    const Cell dry = runCase(world, 0, nullptr, &steps, &takenAt);
    vacatedLog = nullptr;
    EXPECT_EQ(dry.marks, ".") << world.name << ": a job alone:" << dry.details;
    ASSERT_GT(steps.size(), 5u) << world.name << ": the folder layer saw no calls";
    Tally t;
    t.failingOnly = qgetenv("QV_STEP_TABLE") == "failing";
    std::ostringstream& report = t.report;
    report << "\nSteps x actions, " << world.name << " (" << steps.size() << " calls"
           << (stride > 1 ? ", one in " + std::to_string(stride) : std::string()) << "; . held,\n"
           << "- nothing to act on, 2 printed twice, L lost, P \"Printed\" holds bytes that did not print,\n"
           << "H hidden file left, R a reason not true or missing, ! a child process hung or failed,\n"
           << "K the lines shown before a look where a job waits not kept, A a job that waits shown as "
              "starting,\n"
           << "Q a job whose producer paused mid-file not printed once whole, or a failure filed, counted "
              "or said,\n"
           << "F a \"FEHLER!\" line where no job failed, C a count without its file in \"Error\" or the "
              "reverse,\n"
           << "E said moved into \"Error\" and not there, O words of another outcome, S said twice,\n"
           << "D a failure's reason said before its filing line says it):\n";
    columnNames(t, columns);
    const auto [from, to] = span ? span(steps) : std::pair(1, int(steps.size()));
    ASSERT_LE(from, to) << world.name << ": no such steps";
    for (int at = from; at <= to; at += stride)
        tableRow(t, columns, std::to_string(at), steps[size_t(at - 1)], [&](const Column& c) {
            // Rows of a span run in every state: on the aside route the job lies under its aside name.
            const bool nothing = ((c.w->onTaken || c.secondStopAt || (c.recoveryFault.first && !span)) &&
                                  !takenAt[size_t(at - 1)]) ||
                                 (c.w->vacated && !vacatedAt[size_t(at - 1)]);
            return nothing ? Cell()
                           : runCase(world, at, c.w, nullptr, nullptr, c.secondStopAt, c.recoveryFault);
        });
    // The states no step of the run leaves, each reached before its stop; the column's fault comes after.
    for (const Lead& lead : leads)
        if (const int leadAt = lead.where(world, steps))
            tableRow(t, columns, lead.row, lead.what, [&](const Column& c) {
                return c.w->inChild
                           ? runCase(world, 0, c.w, nullptr, nullptr, 0, c.recoveryFault, {&lead, leadAt})
                           : Cell();
            });
    endTable(t, columns, world.name);
}

inline void AutoJobStepsTest::columnNames(Tally& t, const std::vector<Column>& columns) {
    t.report << "     ";
    for (const Column& c : columns)
        t.report << ' ' << c.name;
    t.report << '\n';
}

inline void AutoJobStepsTest::endTable(Tally& t, const std::vector<Column>& columns, const char* world) {
    std::ostringstream& report = t.report;
    report << t.failures.str();
    report << "Columns: ";
    for (size_t i = 0; i < columns.size(); ++i)
        if (i == 0 || std::strcmp(columns[i].what, columns[i - 1].what) != 0)
            report << columns[i].name << " = " << columns[i].what << "; ";
    report << '\n' << world << ": " << t.cases << " cases, " << t.failed << " failed\n";
    std::cout << report.str() << std::flush;
    RecordProperty("cases", t.cases);
    RecordProperty("failed", t.failed);
    EXPECT_EQ(t.failed, 0) << "see the table above";
}

// One row of a table: each column's cell, and what failed said under the table.
inline void AutoJobStepsTest::tableRow(Tally& t, const std::vector<Column>& columns, const std::string& label,
                                const std::string& step, const std::function<Cell(const Column&)>& run) {
    std::ostringstream row;
    bool rowFailed = false;
    row << std::string(4 - std::min<size_t>(4, label.size()), ' ') << label;
    for (const Column& c : columns) {
        const Cell cell = run(c);
        t.cases += cell.marks != "-";
        if (cell.marks != "-" && cell.marks != ".") {
            ++t.failed;
            rowFailed = true;
            t.failures << "  step " << label << " (" << step << ") x " << c.name << ":" << cell.details
                       << '\n';
        }
        row << ' ' << std::string(3 - std::min<size_t>(3, cell.marks.size()), ' ') << cell.marks.substr(0, 3);
    }
    if (!t.failingOnly || rowFailed) t.report << row.str() << "  " << step << '\n';
}

// One column per writer or fault.
inline std::vector<AutoJobStepsTest::Column> columnsOf(const std::vector<Writer>& actions) {
    std::vector<AutoJobStepsTest::Column> columns;
    for (const Writer& w : actions)
        columns.push_back({w.column, w.what, &w, 0});
    return columns;
}
// The writers, and a producer that pauses mid-file: a clock whose files look old must not end its job.
inline std::vector<AutoJobStepsTest::Column> clockColumns() {
    std::vector<AutoJobStepsTest::Column> columns = columnsOf(writers());
    for (const AutoJobStepsTest::Column& c : columnsOf(pausing()))
        columns.push_back(c);
    return columns;
}
inline const Writer& killer() {
    const auto& table = writers();
    return *std::find_if(table.begin(), table.end(), [](const Writer& w) { return w.inChild; });
}

} // namespace autojobtest::steps
