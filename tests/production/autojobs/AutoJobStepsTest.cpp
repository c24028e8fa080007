// Every other writer at every step. One job runs through take, print and
// filing while every call the folder layer makes on the watched folder and its
// filing folders is numbered. Then, for each numbered call and each writer of
// the table below, a fresh case does what that writer does right before that
// call, lets the program look until the folder is quiet, stops it and judges
// what became of every job content. Every case runs with the no-replace rename
// and again with it and links refused as on NFS or vfat over FUSE. The table of
// steps × writers is printed.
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
#include <map>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AutoJobFixture.h"
#include "language/LanguageText.h"

namespace {

using autojobtest::jobBytes;
using labels::AutoJobWindowLogic;

constexpr char kJob[] = "j.vpj";
// Each look after the case's first lies past the quiet rule's 30 s.
constexpr qint64 kLookApartMs = 31000;
constexpr int kQuietLooks = 4;
// A child process that has not ended by then hangs.
constexpr int kChildLimitMs = 20000;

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
    int halfFd = -1;        // a producer's half job, locked, its rest still to come
    QByteArray halfRest;
    bool killed = false;      // a program was killed in this case
    bool intoArchive = false; // B was appended to the job filed in "Printed" and let go
    bool full = false;        // the disk has no room from the step on, for the rest of the look
    std::function<void()> secondProgram;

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
    // empty name a take reserves before its rename holds no job yet. Listed past the folder
    // layer, whose calls are the ones numbered.
    QByteArray takenName() const {
        QByteArray found;
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
            struct stat st {};
            if (platform::hiddenNameKind(QByteArray(entry->d_name)) == platform::kTakenKind &&
                ::lstat(path(QFile::decodeName(entry->d_name)).constData(), &st) == 0 &&
                !platform::isTakePlaceholder(st))
                found = entry->d_name;
        }
        if (dir) ::closedir(dir);
        return found;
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
    // The job's own file lies in "Printed", filed, and no program holds it any more.
    bool filedAndLetGo() const {
        bool filed = false;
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
};

const std::vector<Writer>& writers() {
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
        {"2nd", "remove the lock file and let a second program look three times",
         [](Scene& s) {
             ::unlink(QFile::encodeName(TAutoJobProcess::lockPath()).constData());
             s.secondProgram();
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

// The calls that need room on the disk.
bool takesRoom(const char* call) {
    for (const char* kind : {"create", "write", "fsync", "rename", "rename-noreplace", "link", "mkdir"})
        if (std::strcmp(call, kind) == 0) return true;
    return false;
}

// What a call names: a path, or the descriptor's path with the name.
QByteArray callPath(int fd, const char* name) {
    if (fd == AT_FDCWD) return name ? QByteArray(name) : QByteArray();
    char link[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    QByteArray path = n > 0 ? QByteArray(link, n) : QByteArray();
    if (path.endsWith(" (deleted)")) path.chop(10);
    return name ? path + '/' + name : path;
}

// The numbered calls of a case.
struct Numbering {
    QByteArray root;  // the watched folder, as the system names it
    bool nfs = false; // the no-replace rename (EINVAL) and links (EPERM) are refused
    bool counting = false;
    int step = 0;
    int at = 0; // the step to act at
    std::function<void()> act;
    Scene* scene = nullptr;
    std::vector<std::string>* steps = nullptr; // the dry run's names of the calls
    std::vector<bool>* taken = nullptr;        // the dry run: whether a taken file lay there
    bool acting = false;

    // A step's name: the call and the name relative to the folder, hidden and stamped names as a pattern.
    std::string name(const char* call, const QByteArray& path) const {
        static const QRegularExpression random(QStringLiteral("(\\.autojob-\\w+\\.tmp)\\w{6}"));
        static const QRegularExpression stamp(QStringLiteral("\\d\\d-\\d\\d-\\d{4} \\d\\d-\\d\\d "));
        QString relative = QFile::decodeName(path.mid(root.size() + 1));
        relative.replace(random, QStringLiteral("\\1*")).replace(stamp, QStringLiteral("<stamp> "));
        return std::string(call) + ' ' + (relative.isEmpty() ? std::string(".") : relative.toStdString());
    }
    int onCall(const char* call, int fd, const char* name) {
        const int refused = !nfs                                         ? 0
                            : std::strcmp(call, "rename-noreplace") == 0 ? EINVAL
                            : std::strcmp(call, "link") == 0             ? EPERM
                                                                         : 0;
        if (!counting || acting) return refused;
        const QByteArray path = callPath(fd, name);
        if (path != root && !path.startsWith(root + '/')) return refused;
        ++step;
        if (steps) steps->push_back(this->name(call, path));
        if (taken) taken->push_back(!scene->takenName().isEmpty());
        if (step == at) {
            acting = true;
            act();
            acting = false;
        }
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
        p.hooks().now = [this] { return QDateTime::currentDateTime().addMSecs(skewMs); };
        p.hooks().elapsedMs = [this] { return steady.elapsed() + skewMs; };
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
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (clock.elapsed() > kChildLimitMs) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return -1;
            }
            ::usleep(1000);
        }
        return status;
    }

    // Runs one case: step at (0: none) with writer w (null: none). The calls' names go to steps.
    Cell runCase(bool nfs, int at, const Writer* w, std::vector<std::string>* steps = nullptr,
                 std::vector<bool>* taken = nullptr) {
        const autojobtest::HangGuard guard("a case of the every-writer test", std::chrono::seconds(60));
        QDir(ProgramOptions->DirAutoJob).removeRecursively();
        QDir().mkpath(ProgramOptions->DirAutoJob);
        ::unlink(log.constData());
        skewMs = 0;
        Scene s;
        s.folder = ProgramOptions->DirAutoJob;
        s.writeFile(s.path(QString::fromLatin1(kJob)), s.content(QStringLiteral("A")).bytes);
        ::lstat(s.path(QString::fromLatin1(kJob)).constData(), &s.dropped);
        s.keptFd = ::open(s.path(QString::fromLatin1(kJob)).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        int childStatus = 0;
        bool failedChild = false;
        s.secondProgram = [&] {
            const int status = inChild([&] {
                numbering.counting = false;
                TAutoJobProcess second;
                serve(second);
                bool active = false;
                AutoJobWindowLogic other(std::make_unique<autojobtest::FakeTimer>(&active), nullptr, &second);
                other.ToggleFolderWatch();
                for (int look = 0; look < 3; ++look)
                    other.TimerStep();
                ::_exit(0);
            });
            failedChild = failedChild || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        };
        freshProgram();
        Cell cell;
        bool acted = at == 0;
        numbering = Numbering{numbering.root, nfs, true, 0, at, {}, &s, steps, taken};
        numbering.act = [&] { acted = w->act(s); };
        const auto firstLook = [&] {
            AutoJobWindowLogic logic(fakeTimer());
            logic.ToggleFolderWatch();
            logic.TimerStep();
            logic.ToggleFolderWatch();
        };
        std::unique_ptr<AutoJobWindowLogic> logic;
        if (w && w->inChild) {
            childStatus = inChild(firstLook);
            s.killed = childStatus != -1 && WIFSIGNALED(childStatus) && WTERMSIG(childStatus) == SIGKILL;
            // One that ended without reaching the step had nothing to act on.
            failedChild = childStatus == -1 ||
                          (!s.killed && !(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0));
            acted = s.killed || failedChild;
            numbering.counting = false;
            freshProgram();
            logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
            logic->ToggleFolderWatch();
        } else {
            logic = std::make_unique<AutoJobWindowLogic>(fakeTimer());
            logic->ToggleFolderWatch();
            logic->TimerStep();
            numbering.counting = false;
        }
        s.full = false;
        if (!acted) {
            ::close(s.keptFd);
            return cell;
        }
        // The half job's producer ends its write.
        if (s.halfFd >= 0) {
            if (::write(s.halfFd, s.halfRest.constData(), size_t(s.halfRest.size())) != s.halfRest.size())
                ADD_FAILURE() << "the half job's rest";
            ::flock(s.halfFd, LOCK_UN);
            ::close(s.halfFd);
        }
        // Quiet: no job left under a name, none taken.
        for (int look = 0; look < kQuietLooks; ++look) {
            skewMs += kLookApartMs;
            logic->TimerStep();
            if (s.takenName().isEmpty() &&
                QDir(s.folder).entryList({QStringLiteral("*.vpj")}, QDir::Files | QDir::System).isEmpty())
                break;
        }
        const QStringList status = AutoJobProcessor->StatusLines();
        logic->ToggleFolderWatch();
        logic.reset();
        ::close(s.keptFd);
        judge(s, status, failedChild, cell);
        return cell;
    }

    // The checks after a case: each distinct content printed at most once; each owed one
    // printed once, in "Error" or still waiting; "Printed" holds only bytes that printed;
    // no hidden file of the program left; every reason true.
    void judge(Scene& s, const QStringList& status, bool failedChild, Cell& cell) const {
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
        // Kept jobs (marked as unfiled) stay by design; every other hidden file goes.
        const QByteArray unfiled = watchedFiles.count(QStringLiteral(".autojob-unfiled"))
                                       ? watchedFiles.at(QStringLiteral(".autojob-unfiled"))
                                       : QByteArray();
        for (const auto* files : {&watchedFiles, &printedFiles, &errorFiles})
            for (const auto& [name, bytes] : *files)
                if (!platform::hiddenNameKind(QFile::encodeName(name)).isEmpty() &&
                    !unfiled.contains(QFile::encodeName(name)))
                    fail('H', name + QStringLiteral(" left"));
        if (watchedFiles.count(QStringLiteral(".autojob-running"))) {
            const QByteArray& mark = watchedFiles.at(QStringLiteral(".autojob-running"));
            if (mark.contains("taken\t") || mark.contains("output\t"))
                fail('H', QStringLiteral(".autojob-running still names a taken job"));
        }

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

        cell.marks.clear();
        for (const char m : marks)
            cell.marks += m;
        if (cell.marks.empty()) cell.marks = ".";
        cell.details = details.str();
    }

    void everyWriterAtEveryStep(bool nfs);

    QString inMemory; // the folder on the memory file system, if any
    QByteArray log;
    Numbering numbering;
    qint64 skewMs = 0;
    QElapsedTimer steady;
};

// Every writer at every numbered call of one job's route; the table is printed
// whatever it shows, and every cell must hold.
void AutoJobStepsTest::everyWriterAtEveryStep(bool nfs) {
    steady.start();
    const std::vector<Writer>& table = writers();
    const char* fs = nfs ? "no-replace rename and links refused (NFS)" : "no-replace rename present";
    // The dry run: one job through take, print and filing, every call numbered.
    std::vector<std::string> steps;
    std::vector<bool> takenAt;
    const Cell dry = runCase(nfs, 0, nullptr, &steps, &takenAt);
    EXPECT_EQ(dry.marks, ".") << fs << ": a job alone:" << dry.details;
    ASSERT_GT(steps.size(), 5u) << fs << ": the folder layer saw no calls";
    std::ostringstream report, failures;
    report << "\nSteps x writers, " << fs << " (" << steps.size() << " calls; . held, - nothing to act on,\n"
           << "2 printed twice, L lost, P \"Printed\" holds bytes that did not print, H hidden file left,\n"
           << "R a reason not true or missing, ! a child process hung or failed):\n     ";
    for (const Writer& w : table)
        report << ' ' << w.column;
    report << '\n';
    int cases = 0, failed = 0;
    for (int at = 1; at <= int(steps.size()); ++at) {
        report << std::string(4 - std::min<size_t>(4, std::to_string(at).size()), ' ') << at;
        for (const Writer& w : table) {
            Cell cell = w.onTaken && !takenAt[size_t(at - 1)] ? Cell() : runCase(nfs, at, &w);
            cases += cell.marks != "-";
            if (cell.marks != "-" && cell.marks != ".") {
                ++failed;
                failures << "  step " << at << " (" << steps[size_t(at - 1)] << ") x " << w.column << ":"
                         << cell.details << '\n';
            }
            report << ' ' << std::string(3 - std::min<size_t>(3, cell.marks.size()), ' ')
                   << cell.marks.substr(0, 3);
        }
        report << "  " << steps[size_t(at - 1)] << '\n';
    }
    report << failures.str();
    report << "Writers: ";
    for (const Writer& w : table)
        report << w.column << " = " << w.what << "; ";
    report << '\n' << fs << ": " << cases << " cases, " << failed << " failed\n";
    std::cout << report.str() << std::flush;
    RecordProperty("cases", cases);
    RecordProperty("failed", failed);
    EXPECT_EQ(failed, 0) << "see the table above";
}

TEST_F(AutoJobStepsTest, EveryWriterAtEveryStepWithTheNoReplaceRename) {
    everyWriterAtEveryStep(false);
}

TEST_F(AutoJobStepsTest, EveryWriterAtEveryStepWithoutItAsOnNfs) {
    everyWriterAtEveryStep(true);
}

} // namespace
