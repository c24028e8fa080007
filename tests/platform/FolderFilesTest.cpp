#include <gtest/gtest.h>

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FolderFiles.h"
#include "support/ChildProducer.h"
#include "support/TestEnvironment.h"

namespace {

QByteArray contentOf(const QByteArray& path) {
    QFile f(QFile::decodeName(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A new name is claimed, never assumed: whatever holds a candidate name (a
// file, a dangling link, a folder, a FIFO) keeps it as it was.
TEST(FolderFiles, ANewNameReplacesNothing) {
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
    EXPECT_EQ(platform::renameNoReplace(top, "Error", top, "Printed"), EEXIST);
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

} // namespace
