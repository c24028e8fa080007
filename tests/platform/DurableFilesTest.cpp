#include "platform/DurableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Printers.h"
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

// The PDF printer's file: the PDF writer says nothing of a failed write, so
// the file's own end shows whether it is whole.
TEST(DurableFilesTest, APrintoutIsKeptOnlyWhenWhole) {
    struct Case {
        const char* what;
        rlim_t sizeLimit;
        bool removeWhileWritten; // after the first page
        bool removeAtNaming;
        Step step;
        bool noSpace;
    } cases[] = {
        {"whole", 0, false, false, Step::None, false},
        {"full disk", 3000, false, false, Step::NotWhole, true},
        {"hidden file removed while written", 0, true, false, Step::Removed, false},
        {"hidden file removed at naming", 0, false, true, Step::Removed, false},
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
