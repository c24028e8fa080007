#include "platform/DurableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>

#include "platform/Printers.h"
#include "platform/ProgressService.h"
#include "support/HangGuard.h"
#include "support/OtherUser.h"
#include "support/TestFiles.h"

namespace {

using Step = platform::FileWriteResult::Step;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList hiddenFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

// Sets the hook for one write and takes it away again.
class NamingHook {
  public:
    explicit NamingHook(std::function<void(const QString&)> hook) {
        platform::setBeforeNamingHook(std::move(hook));
    }
    ~NamingHook() { platform::setBeforeNamingHook({}); }
};

// Sets the after-naming hook for one write: the folder's sync then fails with error.
class FolderSyncFails {
  public:
    explicit FolderSyncFails(int error) {
        platform::setAfterNamingHook([error](const QString&) { return error; });
    }
    ~FolderSyncFails() { platform::setAfterNamingHook({}); }
};

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

void removeHidden(const QString& hidden) {
    QFile::remove(hidden);
}

void replaceHidden(const QString& hidden) {
    QFile::remove(hidden);
    testsupport::writeTestFile(QFileInfo(hidden).path(), QFileInfo(hidden).fileName(), "someone else's");
}

// Every way a write can fail leaves the final name as it was (absent, or the
// old file whole), no hidden file of its own behind, and says the step and why.
TEST(DurableFilesTest, AFileIsDoneOnlyWhenWholeUnderItsName) {
    const QByteArray bytes = QByteArray(20000, 'x') + "end";
    struct Case {
        const char* what;
        bool oldFile;     // the final name holds an old file before
        rlim_t sizeLimit; // 0: none
        void (*hook)(const QString&);
        const char* target; // relative to the folder
        Step step;
        bool noSpace;
    } cases[] = {
        {"whole", false, 0, nullptr, "out.plt", Step::None, false},
        {"whole over an old file", true, 0, nullptr, "out.plt", Step::None, false},
        {"full disk", false, 4096, nullptr, "out.plt", Step::Write, true},
        {"full disk, old file", true, 4096, nullptr, "out.plt", Step::Write, true},
        {"hidden file removed", false, 0, removeHidden, "out.plt", Step::Removed, false},
        {"hidden file removed, old file", true, 0, removeHidden, "out.plt", Step::Removed, false},
        {"hidden file replaced", false, 0, replaceHidden, "out.plt", Step::Removed, false},
        {"no folder", false, 0, nullptr, "missing/out.plt", Step::Create, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromUtf8(c.target));
        if (c.oldFile) testsupport::writeTestFile(dir.path(), QStringLiteral("out.plt"), "old");
        QString hidden;
        platform::FileWriteWatch watch;
        platform::FileWriteResult result;
        {
            NamingHook hook([&](const QString& h) {
                hidden = h;
                if (c.hook) c.hook(h);
            });
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            result = platform::writeFileDurably(path, bytes);
        }
        EXPECT_EQ(result.failed, c.step);
        EXPECT_EQ(result.noSpace(), c.noSpace) << result.error;
        EXPECT_EQ(bool(result), c.step == Step::None);
        EXPECT_EQ(result.path, path);
        if (c.step == Step::Create) EXPECT_EQ(result.error, ENOENT);
        if (c.step == Step::None)
            EXPECT_EQ(readAll(path), bytes);
        else if (c.oldFile)
            EXPECT_EQ(readAll(path), QByteArray("old"));
        else
            EXPECT_FALSE(QFileInfo::exists(path));
        // Only someone else's file stays under the hidden name.
        if (c.hook == replaceHidden)
            EXPECT_EQ(readAll(hidden), QByteArray("someone else's"));
        else
            EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty())
                << hiddenFiles(dir.path()).join(u',').toStdString();
        EXPECT_EQ(watch.written(), c.step == Step::None ? 1 : 0);
        EXPECT_EQ(watch.failure().has_value(), c.step != Step::None);
    }
}

// A file that may not replace takes the next free number when its name was taken meanwhile.
TEST(DurableFilesTest, ANewFileNeverReplacesOneThatCameMeanwhile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.prn"));
    NamingHook hook([&](const QString&) {
        if (!QFileInfo::exists(path))
            testsupport::writeTestFile(dir.path(), QStringLiteral("job.prn"), "theirs");
    });
    const platform::FileWriteResult result =
        platform::writeFileDurably(path, QByteArray("mine"), platform::Naming::NextFree);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.path, dir.filePath(QStringLiteral("job (2).prn")));
    EXPECT_EQ(readAll(path), QByteArray("theirs"));
    EXPECT_EQ(readAll(result.path), QByteArray("mine"));
}

// A saved name that is a link the user made: the file it leads to is replaced whole, the link stays.
TEST(DurableFilesTest, ASaveThroughALinkWritesWhereItLeads) {
    QTemporaryDir dir;
    const QString target = testsupport::writeTestFile(dir.path(), QStringLiteral("real.bxf"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("link.bxf"));
    ASSERT_TRUE(QFile::link(target, link));
    const platform::FileWriteResult result = platform::writeFileDurably(link, QByteArray("new"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result.path, link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the old file's mode";
}

// A file the user may not write is never replaced, as an editor refuses it:
// the name keeps the old file with its mode and nothing hidden is left. The
// writes run as a user who is not root, since root writes through modes.
TEST(DurableFilesTest, AFileTheUserMayNotWriteIsNeverReplaced) {
    using platform::Naming;
    struct Case {
        const char* what;
        mode_t fileMode, folderMode;
        bool throughLink; // the name given is a link to the file
        Naming naming;
        Step step;
        int error;
        const char* kept;    // what out.plt holds after
        const char* written; // where the new bytes stand, if anywhere
    } cases[] = {
        {"read-only file", 0444, 0755, false, Naming::Replace, Step::Open, EACCES, "old", nullptr},
        {"read-only file through a link", 0444, 0755, true, Naming::Replace, Step::Open, EACCES, "old",
         nullptr},
        {"file without any write bit but the group's", 0464, 0755, false, Naming::Replace, Step::Open, EACCES,
         "old", nullptr},
        {"writable file", 0644, 0755, false, Naming::Replace, Step::None, 0, "new", "out.plt"},
        {"writable file in a read-only folder", 0644, 0555, false, Naming::Replace, Step::Create, EACCES,
         "old", nullptr},
        {"new printout beside a read-only file", 0444, 0755, false, Naming::NextFree, Step::None, 0, "old",
         "out (2).plt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = testsupport::writeTestFile(dir.path(), QStringLiteral("out.plt"), "old");
        QString name = file;
        if (c.throughLink) {
            name = dir.filePath(QStringLiteral("link.plt"));
            ASSERT_TRUE(QFile::link(file, name));
        }
        const std::optional<QByteArray> answer = testsupport::runAsOtherUser({dir.path(), file}, [&] {
            ::chmod(QFile::encodeName(file).constData(), c.fileMode);
            ::chmod(QFile::encodeName(dir.path()).constData(), c.folderMode);
            const platform::FileWriteResult result = platform::writeFileDurably(name, "new", c.naming);
            ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
            return QByteArray::number(int(result.failed)) + ' ' + QByteArray::number(result.error);
        });
        ASSERT_TRUE(answer.has_value()) << "the writes did not run as another user";
        EXPECT_EQ(*answer, QByteArray::number(int(c.step)) + ' ' + QByteArray::number(c.error));
        EXPECT_EQ(readAll(file), QByteArray(c.kept));
        EXPECT_EQ(modeOf(file) & 07777, c.fileMode);
        if (c.written) EXPECT_EQ(readAll(dir.filePath(QString::fromUtf8(c.written))), QByteArray("new"));
        EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty()) << hiddenFiles(dir.path()).join(u',').toStdString();
    }
}

// Stands in for the progress window: cancelled once asked cancelAfter times.
class CancellingProgress : public platform::ProgressService {
  public:
    CancellingProgress(int cancelAfter, int& started, int& finished)
        : cancelAfter_(cancelAfter), started_(started), finished_(finished) {}
    void start(const QString&, const QString&, int, int, bool cancelVisible) override {
        started_ += cancelVisible ? 1 : 100;
    }
    bool cancelled() const override { return ++asked_ >= cancelAfter_; }
    void finish() override { ++finished_; }

  private:
    int cancelAfter_;
    mutable int asked_ = 0;
    int& started_;
    int& finished_;
};

// A FIFO or device under the name is written in place and stays what it is.
// Its open never waits: a FIFO nobody reads is said at once. While it takes no
// bytes, the progress display offers a cancel.
TEST(DurableFilesTest, AFifoOrDeviceIsWrittenInPlaceAndNeverWaitedAt) {
    const QByteArray bytes = QByteArray(1 << 20, 'x') + "end"; // more than a pipe holds
    enum Reader { None, ReadsAll, ReadsNothing };
    struct Case {
        const char* what;
        const char* device; // null: a FIFO in the folder
        Reader reader;
        Step step;
        int error;
    } cases[] = {
        {"FIFO nobody reads", nullptr, None, Step::Open, ENXIO},
        {"FIFO read to its end", nullptr, ReadsAll, Step::None, 0},
        {"FIFO that takes no bytes, cancelled", nullptr, ReadsNothing, Step::Write, ECANCELED},
        {"device that takes everything", "/dev/null", None, Step::None, 0},
        {"full device", "/dev/full", None, Step::Write, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::HangGuard guard(c.what);
        QTemporaryDir dir;
        QString path = c.device ? QString::fromLatin1(c.device) : dir.filePath(QStringLiteral("fifo.plt"));
        if (!c.device) ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        const int reader =
            c.reader == None ? -1
                             : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QByteArray received;
        std::thread reading;
        if (c.reader == ReadsAll)
            reading = std::thread([&] {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                char block[65536];
                while (received.size() < bytes.size() && std::chrono::steady_clock::now() < end) {
                    pollfd in{reader, POLLIN, 0};
                    ::poll(&in, 1, 100);
                    const ssize_t n = ::read(reader, block, sizeof block);
                    if (n > 0) received.append(block, n);
                }
            });
        int started = 0, finished = 0;
        const int cancelAfter = c.reader == ReadsNothing ? 3 : 1 << 30;
        auto previous = platform::setProgressService(
            std::make_unique<CancellingProgress>(cancelAfter, started, finished));
        const platform::FileWriteResult result = platform::writeFileDurably(path, bytes);
        platform::setProgressService(std::move(previous));
        if (reading.joinable()) reading.join();
        if (reader >= 0) ::close(reader);
        EXPECT_EQ(result.failed, c.step);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.path, path);
        EXPECT_EQ(result.noSpace(), c.error == ENOSPC);
        if (c.reader == ReadsAll) EXPECT_EQ(received, bytes);
        // A cancel is offered once while nothing is taken, and only then.
        if (c.reader == ReadsNothing) EXPECT_EQ(started, 1);
        if (c.reader == None) EXPECT_EQ(started, 0);
        EXPECT_EQ(finished, started);
        EXPECT_TRUE(c.device ? S_ISCHR(modeOf(path)) : S_ISFIFO(modeOf(path))) << "replaced by a file";
        EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty());
    }
}

// The file stands under its name once renamed: a folder whose sync then fails
// leaves it written, with a warning that its name may not survive a power cut.
TEST(DurableFilesTest, AFolderNotSyncedAfterTheRenameIsAWarning) {
    QTemporaryDir dir;
    const QString path = testsupport::writeTestFile(dir.path(), QStringLiteral("out.plt"), "old");
    std::vector<platform::FileWriteResult> warned;
    platform::setFileWriteWarning([&](const platform::FileWriteResult& r) { warned.push_back(r); });
    platform::FileWriteWatch watch;
    platform::FileWriteResult result;
    {
        const FolderSyncFails fails(EIO);
        result = platform::writeFileDurably(path, QByteArray("new"));
    }
    platform::setFileWriteWarning({});
    EXPECT_TRUE(result);
    EXPECT_EQ(result.unsynced, EIO);
    EXPECT_EQ(readAll(path), QByteArray("new"));
    EXPECT_EQ(watch.written(), 1);
    EXPECT_FALSE(watch.failure().has_value());
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].path, path);
    // A folder that syncs says nothing.
    EXPECT_EQ(platform::writeFileDurably(path, QByteArray("again")).unsynced, 0);
    EXPECT_EQ(warned.size(), 1u);
}

// The PDF printer's file: the PDF writer says nothing of a failed write, so
// the file's own end shows whether it is whole.
TEST(DurableFilesTest, APrintoutIsKeptOnlyWhenWhole) {
    struct Case {
        const char* what;
        rlim_t sizeLimit;
        bool removeWhileWritten; // after the first page
        bool removeAtNaming;
        int folderSync; // the error of the folder's sync after the rename
        Step step;
        bool noSpace;
    } cases[] = {
        {"whole", 0, false, false, 0, Step::None, false},
        {"full disk", 3000, false, false, 0, Step::NotWhole, true},
        {"hidden file removed while written", 0, true, false, 0, Step::Removed, false},
        {"hidden file removed at naming", 0, false, true, 0, Step::Removed, false},
        {"folder not synced: printed all the same", 0, false, false, EIO, Step::None, false},
    };
    const QString folder = platform::printoutFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer;
        const QString path =
            platform::setUpPrinter(printer, platform::pdfPrinterName(), QStringLiteral("Plates"));
        ASSERT_FALSE(path.isEmpty());
        platform::FileWriteResult kept;
        {
            platform::TemporaryPrintout pdf(printer);
            NamingHook hook([&](const QString& hidden) {
                if (c.removeAtNaming) QFile::remove(hidden);
            });
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            std::optional<FolderSyncFails> unsynced;
            if (c.folderSync) unsynced.emplace(c.folderSync);
            QPainter painter(&printer);
            for (int page = 0; page < 3; ++page) {
                if (page > 0) printer.newPage();
                for (int line = 0; line < 40; ++line)
                    painter.drawText(100, 100 + line * 40,
                                     QStringLiteral("Plate %1 line %2").arg(page).arg(line));
                if (page == 0 && c.removeWhileWritten) QFile::remove(printer.outputFileName());
            }
            painter.end();
            kept = pdf.keep();
        }
        EXPECT_EQ(kept.failed, c.step);
        EXPECT_EQ(kept.noSpace(), c.noSpace) << kept.error;
        EXPECT_EQ(kept.unsynced, c.folderSync);
        EXPECT_EQ(QFileInfo::exists(path), c.step == Step::None);
        EXPECT_TRUE(hiddenFiles(folder).isEmpty()) << hiddenFiles(folder).join(u',').toStdString();
        if (kept) {
            EXPECT_EQ(kept.path, path);
            EXPECT_TRUE(readAll(path).endsWith("%%EOF\n"));
        }
        QFile::remove(path);
    }
}

} // namespace
