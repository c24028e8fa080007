/*
 * Checks that a by-product file takes its name only when complete, and that a refused or abandoned
 * write leaves what was there before. The first test plants something under the name, writes, and
 * inspects the result; the second goes through whole pictures and the open, write, finish
 * sequence; the third repeats the write as a user without write permission. Each test works in its
 * own temporary folder and also checks that no dot file remains in it.
 */
#include "platform/ByProductFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/OtherUser.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as an empty file, so callers compare
    // with non-empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList leftovers(const QString& folder) {
    // QDir::System brings in FIFOs and dangling links, which Files alone would pass over; folders
    // stay out, and so do "." and "..".
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// What lies under the name before the write, and what must hold after it.
struct Case {
    const char* what;
    std::function<void(const QString& dir, const QString& name)> plant;
    // The return value expected of the write; false also means that the planted folder must still
    // be there.
    bool written;
};

TEST(ByProductFilesTest, TheNameTakesTheNewBytesWhateverLayThereButAFolder) {
    const Case cases[] = {
        {"nothing", [](const QString&, const QString&) {}, true},
        {"an older file",
         [](const QString&, const QString& name) {
             QFile f(name);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Longer than the "page 1" written later, so a write that failed to cut the old
             // content would leave a visible tail.
             f.write("an older and longer look at the job");
         },
         true},
        {"a link to a file elsewhere",
         [](const QString& dir, const QString& name) {
             QFile f(dir + QStringLiteral("/elsewhere.txt"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("keep");
             f.close();
             ASSERT_TRUE(QFile::link(f.fileName(), name));
         },
         true},
        {"a link to nothing",
         [](const QString& dir, const QString& name) {
             ASSERT_TRUE(QFile::link(dir + QStringLiteral("/nowhere.txt"), name));
         },
         true},
        {"a FIFO",
         [](const QString&, const QString& name) {
             // Nobody reads this FIFO, so a plain blocking open for writing would hang the test
             // instead of failing it.
             ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
         },
         true},
        {"a folder", [](const QString&, const QString& name) { ASSERT_TRUE(QDir().mkdir(name)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("valentin.txt"));
        // An ASSERT that fails inside a plant function returns only from that function; the checks
        // below still run for the case.
        c.plant(dir.path(), name);
        EXPECT_EQ(platform::writeByProduct(name, "page 1"), c.written);
        const QFileInfo after(name);
        if (c.written) {
            // isFile() follows links and would accept a link to a regular file, hence the second
            // condition.
            EXPECT_TRUE(after.isFile() && !after.isSymLink());
            EXPECT_EQ(readAll(name), QByteArray("page 1"));
        } else {
            EXPECT_TRUE(after.isDir());
        }
        // Never written through a link.
        if (QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere.txt"))))
            EXPECT_EQ(readAll(dir.filePath(QStringLiteral("elsewhere.txt"))), QByteArray("keep"));
        // Creating the file through the dangling link would have made this one.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nowhere.txt"))));
        EXPECT_EQ(leftovers(dir.path()), QStringList());
    }
}

TEST(ByProductFilesTest, APictureWrittenInPiecesOrWholeReadsBack) {
    QTemporaryDir dir;
    QImage picture(7, 3, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // A single black pixel off the middle column shows a left-right mirroring: x 2 of 7 would come
    // back as x 4.
    picture.setPixel(2, 1, qRgb(0, 0, 0));
    const QString bmp = dir.filePath(QStringLiteral("test2.bmp"));
    ASSERT_TRUE(platform::writeByProductPicture(bmp, picture, "BMP"));
    // The loader may choose another pixel format, and QImage comparison takes the format into
    // account, so both sides are brought to RGB32.
    EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32), picture);
    // A format Qt cannot write leaves the older picture.
    EXPECT_FALSE(platform::writeByProductPicture(bmp, picture, "NOSUCHFORMAT"));
    EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32), picture);

    const QString protocol = dir.filePath(QStringLiteral("protocol.plt"));
    {
        platform::ByProductFile file(protocol);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("IN;PR;"));
        ASSERT_TRUE(file.write("PU0,-1;"));
        EXPECT_FALSE(QFileInfo::exists(protocol)) << "the name holds nothing half written";
        ASSERT_TRUE(file.finish());
    }
    EXPECT_EQ(readAll(protocol), QByteArray("IN;PR;PU0,-1;"));
    {
        // The scope ends without finish(), so the destructor has to drop the piece written; the
        // read below must come after it.
        platform::ByProductFile unfinished(protocol);
        ASSERT_TRUE(unfinished.open());
        unfinished.write("IN;");
    }
    EXPECT_EQ(readAll(protocol), QByteArray("IN;PR;PU0,-1;")) << "an unfinished file leaves the older one";
    EXPECT_EQ(leftovers(dir.path()), QStringList());
}

// As an editor refuses them: a file the user may not write, and a folder the user may not write in.
TEST(ByProductFilesTest, WhatTheUserMayNotWriteStaysAsItWas) {
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    const QString kept = dir.filePath(QStringLiteral("valentin.bmp"));
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    const std::optional<QByteArray> answer =
        testsupport::runAsOtherUser({dir.path(), kept, locked}, [&]() -> QByteArray {
            // The modes are set inside the callback, just before the writes they are meant to
            // stop: no write bit on the file, and none on the folder, so no entry can be made
            // there.
            QFile::setPermissions(kept, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
            platform::ByProductFile file(kept);
            // The refusal is expected at finish(), not earlier: if open() or write() failed,
            // refused would be false and the answer "written", failing the test.
            const bool refused = file.open() && file.write("new") && !file.finish() && file.error() == EACCES;
            const bool folderRefused =
                !platform::writeByProduct(locked + QStringLiteral("/testpcx.pcx"), "new");
            return refused && folderRefused ? "refused" : "written";
        });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, QByteArray("refused"));
    EXPECT_EQ(readAll(kept), QByteArray("old"));
    EXPECT_EQ(leftovers(dir.path()), QStringList());
    // Lists every kind of entry, not just dot files, since neither the target nor a temporary file
    // may appear here.
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
