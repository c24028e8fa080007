#include <gtest/gtest.h>

#include <QFile>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/NamedFiles.h"
#include "support/HangGuard.h"
#include "support/TestFiles.h"
#include "support/TestEnvironment.h"

namespace {

using platform::FolderFileError;
using platform::Links;
using platform::NamedFileError;

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}


// What may lie under a name that a job or a user gives, and what the reader makes
// of it, followed and not: only a regular file is read, and nothing waits.
TEST(NamedFiles, OnlyARegularFileIsReadAndNothingWaits) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("namedfiles"));
    const QByteArray f = QFile::encodeName(folder);
    ASSERT_TRUE(write(folder + QStringLiteral("/plate.bxf"), "plate"));
    ASSERT_EQ(::mkfifo(f + "/fifo.bxf", 0644), 0);
    ASSERT_TRUE(testsupport::makeSocketFile(folder + QStringLiteral("/socket.bxf")));
    ASSERT_EQ(::mkdir(f + "/folder.bxf", 0755), 0);
    ASSERT_EQ(::symlink("plate.bxf", f + "/link.bxf"), 0);
    ASSERT_EQ(::symlink("fifo.bxf", f + "/fifolink.bxf"), 0);
    ASSERT_EQ(::symlink("/dev/zero", f + "/zero.bxf"), 0);

    const auto regular = FolderFileError::None;
    const auto notRegular = FolderFileError::NotRegular;
    const auto link = FolderFileError::Link;
    struct Case {
        const char* name;
        FolderFileError::Kind followed;
        FolderFileError::Kind unfollowed;
    };
    const Case cases[] = {
        {"plate.bxf", regular, regular},
        {"fifo.bxf", notRegular, notRegular},
        {"socket.bxf", notRegular, notRegular},
        {"folder.bxf", notRegular, notRegular},
        {"link.bxf", regular, link},
        {"fifolink.bxf", notRegular, link},
        {"zero.bxf", notRegular, link},
    };
    const testsupport::HangGuard guard("Reading a named file");
    platform::FolderFileError folderWhy;
    const platform::FolderHandle handle = platform::openFolder(folder, folderWhy);
    ASSERT_TRUE(handle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + u'/' + QLatin1String(c.name);
        for (const Links links : {Links::Follow, Links::NoFollow}) {
            const FolderFileError::Kind wanted = links == Links::Follow ? c.followed : c.unfollowed;
            NamedFileError why;
            const std::optional<QByteArray> bytes = platform::readNamedFile(path, 100, &why, links);
            EXPECT_EQ(why.kind, wanted);
            EXPECT_EQ(bytes.value_or("<none>"),
                      wanted == regular ? QByteArray("plate") : QByteArray("<none>"));
        }
        NamedFileError why;
        const std::optional<QByteArray> bytes = platform::readNamedFileAt(handle, c.name, 100, &why);
        EXPECT_EQ(why.kind, c.unfollowed);
        EXPECT_EQ(bytes.has_value(), c.unfollowed == regular);
    }
    // A device named directly.
    NamedFileError why;
    EXPECT_FALSE(platform::readNamedFile(QStringLiteral("/dev/zero"), 100, &why));
    EXPECT_EQ(why.kind, notRegular);
    EXPECT_FALSE(platform::readNamedFile(folder + QStringLiteral("/none.bxf"), 100, &why));
    EXPECT_EQ(why.kind, FolderFileError::System);
    EXPECT_EQ(why.error, ENOENT);
    // The opened descriptor of a regular file reads as a file does (it no longer says EAGAIN).
    const int fd = platform::openNamedFile(folder + QStringLiteral("/plate.bxf"), Links::NoFollow, why);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
}

// The format's limit: a file that states more, or grows past it while read
// (a /proc file states no size), is refused as too large, never read on.
TEST(NamedFiles, NoMoreThanTheLimitIsRead) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("namedlimit"));
    ASSERT_TRUE(write(folder + QStringLiteral("/ten"), "0123456789"));
    NamedFileError why;
    EXPECT_EQ(platform::readNamedFile(folder + QStringLiteral("/ten"), 10, &why).value_or("<none>"),
              QByteArray("0123456789"));
    EXPECT_FALSE(why);
    EXPECT_FALSE(platform::readNamedFile(folder + QStringLiteral("/ten"), 9, &why));
    EXPECT_TRUE(why.isTooLarge());
    EXPECT_EQ(why.limit, 9);
    // /proc/self/maps states size 0 and holds more than a few bytes.
    EXPECT_FALSE(platform::readNamedFile(QStringLiteral("/proc/self/maps"), 16, &why));
    EXPECT_TRUE(why.isTooLarge());
}

} // namespace

namespace {

// Inside the folder that others write, a link is not followed even where the
// reader would follow one the user chose, however the folder is spelled.
TEST(NamedFiles, NoLinkIsFollowedInTheFolderOthersWrite) {
    const QString folder = testsupport::makeTempFolder(QStringLiteral("namedshared"));
    const QByteArray f = QFile::encodeName(folder);
    ASSERT_EQ(::mkdir(f + "/auto", 0755), 0);
    ASSERT_TRUE(write(folder + QStringLiteral("/plate.bxf"), "plate"));
    ASSERT_EQ(::symlink("../plate.bxf", f + "/auto/l.bxf"), 0);
    ASSERT_EQ(::symlink("auto", f + "/spelled"), 0);
    platform::setFolderOthersWrite([&folder] { return folder + QStringLiteral("/auto"); });
    NamedFileError why;
    EXPECT_FALSE(platform::readNamedFile(folder + QStringLiteral("/auto/l.bxf"), 100, &why));
    EXPECT_EQ(why.kind, FolderFileError::Link);
    EXPECT_FALSE(platform::readNamedFile(folder + QStringLiteral("/spelled/l.bxf"), 100, &why));
    EXPECT_EQ(why.kind, FolderFileError::Link);
    platform::setFolderOthersWrite({});
    EXPECT_EQ(platform::readNamedFile(folder + QStringLiteral("/auto/l.bxf"), 100, &why).value_or("<none>"),
              QByteArray("plate"));
}

} // namespace
