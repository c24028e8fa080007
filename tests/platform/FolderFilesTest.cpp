#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/DurableFiles.h"
#include "platform/FolderFiles.h"
#include "support/ChildProducer.h"
#include "support/HangGuard.h"
#include "support/OtherUser.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

QByteArray contentOf(const QByteArray& path) {
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A file system a name is claimed on: with the no-replace rename, without it (EINVAL, as NFS
// says), and without it and without links (EPERM, as vfat over FUSE or a share says).
struct World {
    const char* what;
    int noReplace;
    int link;
};
constexpr World kWorlds[] = {
    {"the no-replace rename", 0, 0},
    {"no no-replace rename", EINVAL, 0},
    {"neither the no-replace rename nor links", EINVAL, EPERM},
};

// The world's refusals made through the folder layer's hook, the calls it saw kept in
// order; fail refuses one more call kind with its errno.
class InWorld {
  public:
    explicit InWorld(const World& w, const char* fail = nullptr, int error = 0) {
        platform::folderCallHook = [w, fail, error, this](const char* call, int, const char* name) {
            calls.push_back(QByteArray(call) + ' ' + (name ? name : ""));
            if (std::strcmp(call, "rename-noreplace") == 0) return w.noReplace;
            if (std::strcmp(call, "link") == 0) {
                ++links;
                return w.link;
            }
            return fail && std::strcmp(call, fail) == 0 ? error : 0;
        };
    }
    ~InWorld() { platform::folderCallHook = nullptr; }
    std::vector<QByteArray> calls;
    int links = 0;
};

void aNewNameReplacesNothing();

// A new name is claimed, never assumed: whatever holds a candidate name (a
// file, a dangling link, a folder, a FIFO) keeps it as it was.
TEST(FolderFiles, ANewNameReplacesNothing) {
    for (const World& w : kWorlds) {
        SCOPED_TRACE(w.what);
        const InWorld world(w);
        aNewNameReplacesNothing();
        EXPECT_EQ(world.links, 0);
    }
}

void aNewNameReplacesNothing() {
    const QByteArray folder = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("folderfiles")));
    ASSERT_EQ(::symlink("/nonexistent/x", (folder + "/S.vpj").constData()), 0);
    {
        QFile f(QFile::decodeName(folder + "/S (2).vpj"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone's");
    }
    ASSERT_EQ(::mkdir((folder + "/S (3).vpj").constData(), 0755), 0);
    ASSERT_EQ(::mkfifo((folder + "/S (4).vpj").constData(), 0644), 0);
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(QFile::decodeName(folder), why);
    ASSERT_TRUE(top);
    const std::optional<QByteArray> placed = platform::placeNewFile(top, "S", ".vpj", "job", why);
    ASSERT_TRUE(placed.has_value()) << why.error;
    EXPECT_EQ(*placed, QByteArray("S (5).vpj"));
    EXPECT_EQ(contentOf(folder + "/S (5).vpj"), QByteArray("job"));
    EXPECT_EQ(contentOf(folder + "/S (2).vpj"), QByteArray("someone's"));
    EXPECT_TRUE(S_ISLNK(platform::statNoFollow(folder + "/S.vpj")->st_mode));
    EXPECT_FALSE(platform::statNoFollow("/nonexistent/x").has_value());
    // Nothing hidden is left behind.
    for (const platform::FolderEntry& e : platform::listFolder(QFile::decodeName(folder)))
        EXPECT_FALSE(e.name.startsWith('.')) << e.name.constData();
}

// The watched folder's writer and the one writer judge a file they would
// replace alike, as the kernel judges a write: a file the user made read-only
// stays with its bytes and mode; root writes through modes, and the file it
// replaced keeps its mode.
TEST(FolderFiles, EveryWriterReplacesAReadOnlyFileAsTheSystemLetsTheUserWrite) {
    struct Writer {
        const char* name;
        std::function<int(const QString& path)> write; // 0 or the errno
    } writers[] = {
        {"the one writer",
         [](const QString& path) {
             const platform::FileWriteResult result = platform::writeFileDurably(path, "new");
             return result ? 0 : result.error;
         }},
        {"the watched folder's writer",
         [](const QString& path) {
             platform::FolderFileError why;
             return platform::replaceFolderFile(path, "new", &why) ? 0 : why.error;
         }},
    };
    for (const Writer& writer : writers) {
        for (const bool asRoot : {true, false}) {
            SCOPED_TRACE(std::string(writer.name) + (asRoot ? ", as root" : ", as another user"));
            if (asRoot && ::geteuid() != 0) continue;
            QTemporaryDir dir; // where the other user reaches
            const QString file =
                testsupport::writeTestFile(dir.path(), QStringLiteral(".autojob-unfiled"), "old");
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
            const std::optional<QByteArray> answer =
                asRoot ? QByteArray::number(writer.write(file))
                       : testsupport::runAsOtherUser({dir.path(), file},
                                                     [&] { return QByteArray::number(writer.write(file)); });
            ASSERT_TRUE(answer.has_value()) << "the write did not run as another user";
            EXPECT_EQ(*answer, QByteArray::number(asRoot ? 0 : EACCES));
            EXPECT_EQ(contentOf(QFile::encodeName(file)), QByteArray(asRoot ? "new" : "old"));
            EXPECT_EQ(platform::statNoFollow(QFile::encodeName(file))->st_mode & 07777, 0444u);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{".autojob-unfiled"})
                << "nothing hidden is left";
        }
    }
}

// Numbered names run to " (10000)", and no further.
TEST(FolderFiles, NumberedNamesRunTo10000) {
    const QByteArray folder = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("folderfiles")));
    for (int n = 1; n < platform::kMaxNumberedNames; ++n) {
        const int fd = ::open((folder + '/' + platform::numberedName("S", n, ".vpj")).constData(),
                              O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(QFile::decodeName(folder), why);
    EXPECT_EQ(platform::placeNewFile(top, "S", ".vpj", "job", why), QByteArray("S (10000).vpj"));
    EXPECT_FALSE(platform::placeNewFile(top, "S", ".vpj", "job", why).has_value());
    EXPECT_EQ(why.error, EEXIST);
}

// A subfolder under a link is never followed; a missing one is made.
TEST(FolderFiles, ASubfolderIsNeverALink) {
    const QByteArray folder = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("folderfiles")));
    const QByteArray elsewhere = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("elsewhere")));
    ASSERT_EQ(::symlink(elsewhere.constData(), (folder + "/Printed").constData()), 0);
    platform::FolderFileError why;
    const platform::FolderHandle top = platform::openFolder(QFile::decodeName(folder), why);
    ASSERT_TRUE(top);
    EXPECT_FALSE(platform::openSubfolder(top, "Printed", why));
    EXPECT_EQ(why.kind, platform::FolderFileError::Link);
    const platform::FolderHandle error = platform::openSubfolder(top, "Error", why);
    EXPECT_TRUE(error);
    EXPECT_TRUE(S_ISDIR(platform::statNoFollow(folder + "/Error")->st_mode));
    EXPECT_EQ(platform::claimByRename(top, "Error", top, "Printed"), EEXIST);
}

// What a stopped write left (".autojob-*.tmpXXXXXX") goes, in the folder and in
// the subfolders named; a taken job and every other name stays.
TEST(FolderFiles, StaleHiddenFilesGo) {
    const QByteArray top = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("folderfiles")));
    for (const QByteArray& folder : {top, top + "/Printed", top + "/Error"}) {
        SCOPED_TRACE(folder.constData());
        ASSERT_TRUE(folder == top || ::mkdir(folder.constData(), 0755) == 0);
        const struct {
            const char* name;
            bool stays;
        } cases[] = {
            {".autojob-unfiled.tmpAb12Cd", false}, {".autojob-running.tmpzzzzzz", false},
            {".autojob-new.tmp123456", false},     {".autojob-unfiled", true},
            {".autojob-notes.tmp", true},          {"job.vpj.tmpAb12Cd", true},
            {".autojob-x.tmpAb12Cd.vpj", true},    {".autojob-taken.tmpAb12Cd", true},
            {".autojob-mark.tmpAb12Cd", true},
        };
        for (const auto& c : cases) {
            QFile f(QFile::decodeName(folder + '/' + c.name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_EQ(::symlink("/nonexistent", (folder + "/.autojob-link.tmpAb12Cd").constData()), 0);
        // One that a live program still writes.
        const int writing =
            ::open((folder + "/.autojob-new.tmpLive00").constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(writing, 0);
        ASSERT_EQ(::flock(writing, LOCK_EX), 0);
        platform::removeStaleHiddenFiles(QFile::decodeName(top), {"Printed", "Error"});
        EXPECT_TRUE(platform::statNoFollow(folder + "/.autojob-new.tmpLive00").has_value())
            << "one being written stays";
        ::close(writing);
        for (const auto& c : cases)
            EXPECT_EQ(platform::statNoFollow(folder + '/' + c.name).has_value(), c.stays) << c.name;
        EXPECT_TRUE(platform::statNoFollow(folder + "/.autojob-link.tmpAb12Cd").has_value())
            << "a link is left alone";
    }
}

// A take is one plain rename to a name reserved first: the file taken keeps its
// one name (no second one, ever), and what the take could not have lies where it
// was, or, taken and then found held by another (by flock, or by a POSIX lock of
// another process), under the hidden name for the caller to give back.
TEST(FolderFiles, ATakeIsOnePlainRename) {
    using Lock = testsupport::ChildProducer::Lock;
    const struct {
        const char* what;
        bool job;        // a job lies under the name
        bool flockHere;  // its producer holds flock on it
        Lock childLock;  // a producer in another process holds this lock on it
        bool hiddenHeld; // the hidden name holds something already
        int error;       // 0: taken
        bool taken;      // the file lies under the hidden name afterwards
    } cases[] = {
        {"a job", true, false, Lock::None, false, 0, true},
        {"a job its producer holds locked", true, true, Lock::None, false, EWOULDBLOCK, true},
        {"a job another process holds flock on", true, false, Lock::Flock, false, EWOULDBLOCK, true},
        {"a job another process holds lockf on", true, false, Lock::Lockf, false, EWOULDBLOCK, true},
        {"no job under the name", false, false, Lock::None, false, ENOENT, false},
        {"a hidden name held already", true, false, Lock::None, true, EEXIST, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray folder = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("take")));
        const QByteArray job = folder + "/j.vpj";
        const QByteArray hidden = platform::newHiddenName(platform::kTakenKind);
        int producer = -1;
        struct stat before {};
        if (c.job) {
            producer = ::open(job.constData(), O_CREAT | O_WRONLY, 0644);
            ASSERT_GE(producer, 0);
            ASSERT_EQ(::write(producer, "job", 3), 3);
            ASSERT_EQ(::fstat(producer, &before), 0);
            if (c.flockHere) ASSERT_EQ(::flock(producer, LOCK_EX), 0);
        }
        std::optional<testsupport::ChildProducer> child;
        if (c.childLock != Lock::None) {
            child.emplace(job, c.childLock, QByteArray("job"));
            ASSERT_TRUE(child->ready());
        }
        if (c.hiddenHeld) {
            QFile f(QFile::decodeName(folder + '/' + hidden));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("someone's");
        }
        platform::FolderFileError why;
        const platform::FolderHandle top = platform::openFolder(QFile::decodeName(folder), why);
        bool taken = false;
        const int fd = platform::takeFolderFile(top, "j.vpj", hidden, why, taken);
        EXPECT_EQ(taken, c.taken);
        if (c.error == 0) {
            ASSERT_GE(fd, 0);
            struct stat own {};
            ASSERT_EQ(::fstat(fd, &own), 0);
            EXPECT_EQ(own.st_ino, before.st_ino) << "the very file that lay under the name";
            EXPECT_EQ(own.st_nlink, 1u);
            EXPECT_TRUE(platform::stillNamedAt(top, hidden, fd));
            // Held: a second taker finds it locked.
            EXPECT_LT(platform::holdTakenFile(top, hidden, why), 0);
            EXPECT_EQ(why.error, EWOULDBLOCK);
            ::close(fd);
        } else {
            EXPECT_LT(fd, 0);
            EXPECT_EQ(why.error, c.error);
        }
        EXPECT_EQ(platform::statNoFollow(job).has_value(), c.job && !c.taken);
        if (c.hiddenHeld)
            EXPECT_EQ(contentOf(folder + '/' + hidden), QByteArray("someone's"));
        else
            EXPECT_EQ(platform::statNoFollow(folder + '/' + hidden).has_value(), c.taken);
        if (producer >= 0) ::close(producer);
        if (child) EXPECT_TRUE(child->finish());
    }
}

// A claim on every file system: the file under the name claimed is the very file
// renamed, no link is ever made, and where the file system has no no-replace rename
// the claim is noted before its empty file is made, and once more when it ended.
TEST(FolderFiles, AClaimIsNeverALink) {
    for (const World& w : kWorlds) {
        SCOPED_TRACE(w.what);
        const QByteArray folder = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("claim")));
        InWorld world(w);
        platform::FolderFileError why;
        const platform::FolderHandle top = platform::openFolder(QFile::decodeName(folder), why);
        const std::optional<QByteArray> hidden = platform::writeHiddenFile(top, "job", why);
        ASSERT_TRUE(hidden.has_value());
        struct stat before {};
        ASSERT_EQ(::lstat((folder + '/' + *hidden).constData(), &before), 0);
        std::vector<QByteArray> notes;
        platform::ClaimNote note;
        note.before = [&](const QByteArray& name, const QByteArray& target, const struct stat& st) {
            notes.push_back("before " + name + ' ' + target);
            EXPECT_EQ(st.st_ino, before.st_ino);
            EXPECT_FALSE(platform::statNoFollow(folder + '/' + target).has_value()) << "noted first";
            return 0;
        };
        note.after = [&] { notes.push_back("after"); };
        EXPECT_EQ(platform::claimByRename(top, *hidden, top, "j.vpj", &note), 0);
        struct stat after {};
        ASSERT_EQ(::lstat((folder + "/j.vpj").constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 1u);
        EXPECT_EQ(contentOf(folder + "/j.vpj"), QByteArray("job"));
        EXPECT_FALSE(platform::statNoFollow(folder + '/' + *hidden).has_value());
        const std::vector<QByteArray> noted =
            w.noReplace ? std::vector<QByteArray>{"before " + *hidden + " j.vpj", "after"}
                        : std::vector<QByteArray>{};
        EXPECT_EQ(notes, noted);
        // A name held is passed over unnoted, and keeps what it holds.
        const std::optional<QByteArray> second = platform::writeHiddenFile(top, "second", why);
        ASSERT_TRUE(second.has_value());
        notes.clear();
        EXPECT_EQ(platform::claimByRename(top, *second, top, "j.vpj", &note), EEXIST);
        EXPECT_TRUE(notes.empty());
        EXPECT_EQ(contentOf(folder + "/j.vpj"), QByteArray("job"));
        EXPECT_EQ(contentOf(folder + '/' + *second), QByteArray("second"));
        EXPECT_EQ(world.links, 0);
    }
}

// A claim whose rename fails (no room for the name, a file system's refusal) returns
// that errno and leaves nothing under the name; a note that fails stops the claim.
TEST(FolderFiles, AClaimThatFailsLeavesTheNameFree) {
    const struct {
        const char* what;
        const char* fail; // the call refused
        int error;
        int noteError; // the note's refusal
    } cases[] = {
        {"the rename onto the empty file finds no room", "rename", ENOSPC, 0},
        {"the empty file finds no room", "create", ENOSPC, 0},
        {"the note cannot be written", nullptr, ENOSPC, ENOSPC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray folder = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("claim")));
        platform::FolderFileError why;
        const platform::FolderHandle top = platform::openFolder(QFile::decodeName(folder), why);
        const std::optional<QByteArray> hidden = platform::writeHiddenFile(top, "job", why);
        ASSERT_TRUE(hidden.has_value());
        const InWorld world(kWorlds[2], c.fail, c.error);
        platform::ClaimNote note;
        note.before = [&](const QByteArray&, const QByteArray&, const struct stat&) { return c.noteError; };
        EXPECT_EQ(platform::claimByRename(top, *hidden, top, "j.vpj", &note), c.error);
        EXPECT_FALSE(platform::statNoFollow(folder + "/j.vpj").has_value());
        EXPECT_EQ(contentOf(folder + '/' + *hidden), QByteArray("job"));
    }
}

// Without the no-replace rename, a writer acts on the empty file a claim made under its name
// before the rename: it writes into it, removes it and makes the name anew, or renames its own
// file in. Its file stays as it left it, and the claim takes the next number; the take's
// reservation likewise is left to the writer, and the take refused.
TEST(FolderFiles, AClaimLeavesAWriterOfItsEmptyFileAlone) {
    const testsupport::HangGuard guard("claims beside a writer of their empty file", std::chrono::seconds(30));
    const struct {
        const char* what;
        std::function<void(const QByteArray& path)> act;
    } cases[] = {
        {"written into", [](const QByteArray& path) {
             const int fd = ::open(path.constData(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, "writer", 6), 6);
             ::close(fd);
         }},
        {"removed and made anew", [](const QByteArray& path) {
             ASSERT_EQ(::unlink(path.constData()), 0);
             const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             ASSERT_GE(fd, 0);
             ::close(fd);
         }},
        {"a file renamed in", [](const QByteArray& path) {
             const QByteArray other = path + ".part";
             const int fd = ::open(other.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, "writer", 6), 6);
             ::close(fd);
             ASSERT_EQ(::rename(other.constData(), path.constData()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray folder = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("claim")));
        platform::FolderFileError why;
        const platform::FolderHandle top = platform::openFolder(QFile::decodeName(folder), why);
        const std::optional<QByteArray> hidden = platform::writeHiddenFile(top, "job", why);
        ASSERT_TRUE(hidden.has_value());
        // The writer acts once, on the first empty file made, at the next look at its name.
        QByteArray made;
        bool acted = false;
        const auto actOnce = [&](const char* call, const char* name) {
            if (std::strcmp(call, "create") == 0 && name && !acted) made = name;
            else if (!made.isEmpty() && name && made == name && std::strcmp(call, "fstatat") == 0) {
                acted = true;
                c.act(folder + '/' + std::exchange(made, QByteArray()));
            }
        };
        platform::folderCallHook = [&](const char* call, int, const char* name) {
            if (std::strcmp(call, "rename-noreplace") == 0) return EINVAL;
            actOnce(call, name);
            return 0;
        };
        EXPECT_EQ(platform::nameHiddenFile(top, *hidden, "j", ".vpj", why), QByteArray("j (2).vpj"));
        EXPECT_EQ(contentOf(folder + "/j (2).vpj"), QByteArray("job"));
        EXPECT_NE(contentOf(folder + "/j.vpj"), QByteArray("job")) << "the writer's file replaced";
        EXPECT_NE(contentOf(folder + "/j.vpj"), QByteArray("<none>")) << "the writer's file removed";

        // The take's reservation, written into or replaced before the take's rename.
        ASSERT_EQ(::rename((folder + "/j (2).vpj").constData(), (folder + "/t.vpj").constData()), 0);
        acted = false;
        bool taken = true;
        EXPECT_LT(platform::takeFolderFile(top, "t.vpj", ".autojob-taken.tmpAb12Cd", why, taken), 0);
        platform::folderCallHook = nullptr;
        EXPECT_FALSE(taken);
        EXPECT_EQ(contentOf(folder + "/t.vpj"), QByteArray("job")) << "the job stays under its name";
        EXPECT_NE(contentOf(folder + "/.autojob-taken.tmpAb12Cd"), QByteArray("<none>"))
            << "the writer's file removed";
    }
}

// What a stop between a claim's two steps leaves is undone by what its note said: the
// empty file under the name goes; the file renamed, or anything else there, stays.
TEST(FolderFiles, AClaimStoppedBetweenItsStepsIsUndone) {
    const struct {
        const char* what;
        const char* target; // what lies under the name claimed (null: the file renamed)
        bool fromThere;     // the name renamed still holds its file
        qint64 noted;       // the size noted of the file renamed
        bool removed;
    } cases[] = {
        {"stopped before the rename", "", true, 3, true},
        {"stopped after the rename", nullptr, false, 3, false},
        {"an empty file renamed, stopped after", "", false, 0, false},
        {"the file to rename removed since", "", false, 3, true},
        {"a stranger's file under the name", "someone's", true, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray folder = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("claim")));
        platform::FolderFileError why;
        const platform::FolderHandle top = platform::openFolder(QFile::decodeName(folder), why);
        const QByteArray hidden = ".autojob-new.tmpAb12Cd";
        const QByteArray name = folder + "/j.vpj";
        {
            QFile f(QFile::decodeName(folder + '/' + hidden));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("job").left(c.noted));
        }
        struct stat from {};
        ASSERT_EQ(::lstat((folder + '/' + hidden).constData(), &from), 0);
        if (c.target) {
            const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY, 0);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, c.target, std::strlen(c.target)), ssize_t(std::strlen(c.target)));
            ::close(fd);
            if (!c.fromThere) ASSERT_EQ(::unlink((folder + '/' + hidden).constData()), 0);
        } else {
            ASSERT_EQ(::rename((folder + '/' + hidden).constData(), name.constData()), 0);
        }
        EXPECT_EQ(platform::removeStoppedClaim(top, hidden, top, "j.vpj", c.noted, from.st_ino),
                  c.removed ? platform::ClaimLeft::Removed : platform::ClaimLeft::Kept);
        EXPECT_EQ(platform::statNoFollow(name).has_value(), !c.removed);
        if (!c.target) EXPECT_EQ(contentOf(name), QByteArray("job").left(c.noted));
    }
}

// A stopped claim's empty file goes only from a hidden name it was renamed to, judged there: a job
// that another writer puts under its name right before (renamed in, written into the empty file,
// removed and made anew) stays under that name; where a third file takes the name while the job
// lies aside, the job comes back as a new one under the next free name. Nothing is left aside.
TEST(FolderFiles, ARemovalGoesAsideAndKeepsWhatItDidNotMean) {
    const struct {
        const char* what;
        std::function<void(const QByteArray& path)> act; // null: no writer
    } writers[] = {
        {"no writer", nullptr},
        {"a job renamed in", [](const QByteArray& path) {
             const QByteArray part = path + ".part";
             const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             ASSERT_EQ(::write(fd, "W", 1), 1);
             ::close(fd);
             ASSERT_EQ(::rename(part.constData(), path.constData()), 0);
         }},
        {"written into the empty file", [](const QByteArray& path) {
             ASSERT_EQ(::chmod(path.constData(), 0644), 0);
             const int fd = ::open(path.constData(), O_WRONLY);
             ASSERT_EQ(::write(fd, "W", 1), 1);
             ::close(fd);
         }},
        {"removed and made anew", [](const QByteArray& path) {
             ASSERT_EQ(::unlink(path.constData()), 0);
             const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             ASSERT_EQ(::write(fd, "W", 1), 1);
             ::close(fd);
         }},
    };
    for (const World& world : {kWorlds[0], kWorlds[1]})
        for (const auto& writer : writers)
            for (const bool takenWhileAside : {false, true}) {
                if (!writer.act && takenWhileAside) continue;
                SCOPED_TRACE(std::string(world.what) + ", " + writer.what + (takenWhileAside ? ", taken meanwhile" : ""));
                const QByteArray folder = QFile::encodeName(testsupport::makeTempFolder(QStringLiteral("aside")));
                platform::FolderFileError why;
                const platform::FolderHandle top = platform::openFolder(QFile::decodeName(folder), why);
                const QByteArray hidden = ".autojob-taken.tmpAb12Cd";
                {
                    QFile f(QFile::decodeName(folder + '/' + hidden));
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write("v1");
                }
                struct stat from {};
                ASSERT_EQ(::lstat((folder + '/' + hidden).constData(), &from), 0);
                // The claim's empty file of no permissions, stopped before its rename.
                ::close(::open((folder + "/r.vpj").constData(), O_WRONLY | O_CREAT | O_EXCL, 0));
                bool acted = false;
                platform::folderCallHook = [&](const char* call, int, const char* name) {
                    const QByteArray n = name ? QByteArray(name) : QByteArray();
                    if (writer.act && !acted && n == "r.vpj" && std::strcmp(call, "rename-noreplace") == 0) {
                        acted = true;
                        writer.act(folder + "/r.vpj");
                    } else if (takenWhileAside && acted && n.startsWith(".autojob-gone") &&
                               std::strcmp(call, "fstatat") == 0 && !platform::statNoFollow(folder + "/r.vpj")) {
                        const int fd = ::open((folder + "/r.vpj").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                        EXPECT_EQ(::write(fd, "X", 1), 1);
                        ::close(fd);
                    }
                    return std::strcmp(call, "rename-noreplace") == 0 ? world.noReplace : 0;
                };
                const platform::ClaimLeft left = platform::removeStoppedClaim(top, hidden, top, "r.vpj", 2, from.st_ino);
                platform::folderCallHook = nullptr;
                EXPECT_EQ(left, writer.act ? platform::ClaimLeft::Kept : platform::ClaimLeft::Removed);
                EXPECT_EQ(contentOf(folder + '/' + hidden), QByteArray("v1"));
                if (!writer.act)
                    EXPECT_FALSE(platform::statNoFollow(folder + "/r.vpj").has_value());
                else if (!takenWhileAside)
                    EXPECT_EQ(contentOf(folder + "/r.vpj"), QByteArray("W"));
                else {
                    EXPECT_EQ(contentOf(folder + "/r.vpj"), QByteArray("X"));
                    EXPECT_EQ(contentOf(folder + "/r (2).vpj"), QByteArray("W"));
                }
                for (const QString& left : QDir(QFile::decodeName(folder)).entryList(QDir::Hidden | QDir::Files))
                    EXPECT_FALSE(left.startsWith(QLatin1String(".autojob-gone"))) << left.toStdString();
            }
}

} // namespace
