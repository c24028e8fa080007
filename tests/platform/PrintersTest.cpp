/*
 * Prints small PDFs into the printout folder and checks which names the files get, and when.
 * setUpPrinter chooses a free path, TemporaryPrintout then points the printer at a hidden file,
 * and keep gives the finished file the chosen path. The order is fixed: set up, make the
 * TemporaryPrintout, paint, end the painter, keep. The sweep of left-over hidden files and the
 * search for a free number are tested on their own.
 */
#include "platform/Printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "platform/Folders.h"

namespace {

TEST(PrintersTest, WithoutADefaultPrinterThePdfPrinterIsTheDefault) {
    const QString name = platform::defaultPrinterName();
    EXPECT_FALSE(name.isEmpty());
    // Only checked where the system has no default printer; elsewhere the name just must not be
    // empty. The PDF printer has to be in the list in both cases.
    if (QPrinterInfo::defaultPrinter().isNull()) EXPECT_TRUE(platform::isPdfPrinter(name));
    EXPECT_TRUE(platform::printerNames().contains(platform::pdfPrinterName()));
}

TEST(PrintersTest, PdfPrinterWritesANewFileInThePrintoutFolder) {
    const QString folder = platform::printoutFolder();
    EXPECT_EQ(folder, platform::userDataFolder() + QStringLiteral("/Printout"));
    QStringList written;
    for (int i = 0; i < 2; ++i) {
        QPrinter printer;
        // The job's ending is replaced by .pdf. The second pass finds the first file in place and
        // gets the number 2.
        const QString path =
            platform::setUpPrinter(printer, platform::pdfPrinterName(), QStringLiteral("Door sign.bxf"));
        ASSERT_FALSE(path.isEmpty());
        QPainter painter(&printer);
        painter.drawText(100, 100, QStringLiteral("Quorvel"));
        // Ending the painter completes the PDF, so its size is looked at only after this.
        painter.end();
        EXPECT_TRUE(QFileInfo(path).size() > 0);
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
        written << QFileInfo(path).fileName();
    }
    EXPECT_EQ(written, (QStringList{QStringLiteral("Door sign.pdf"), QStringLiteral("Door sign (2).pdf")}));
}

// A PDF is written under a hidden name and only a finished one takes its own:
// a stop part-way leaves nothing under the job's name.
TEST(PrintersTest, APdfTakesItsNameOnlyWhenFinished) {
    const QString folder = platform::printoutFolder();
    // The first pass breaks off without keep, the second calls it; otherwise both do the same.
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished);
        QPrinter printer;
        const QString path =
            platform::setUpPrinter(printer, platform::pdfPrinterName(), QStringLiteral("Whole or nothing"));
        ASSERT_FALSE(path.isEmpty());
        QString kept;
        {
            // From here the printer writes to the hidden file, while path still holds the final
            // name. If keep is not called, that file is gone once this object leaves the block.
            platform::TemporaryPrintout pdf(printer);
            const QString temporary = printer.outputFileName();
            EXPECT_NE(temporary, path);
            EXPECT_EQ(QFileInfo(temporary).absolutePath(), folder);
            EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(u'.')) << "hidden while it is written";
            QPainter painter(&printer);
            painter.drawText(100, 100, QStringLiteral("Quorvel"));
            printer.newPage();
            // Checked with a second page begun and again after the painter's end: neither makes
            // the final name appear, only keep does.
            EXPECT_FALSE(QFileInfo::exists(path));
            painter.end();
            EXPECT_FALSE(QFileInfo::exists(path));
            if (finished) kept = pdf.keep().path;
        }
        // Names with a leading dot are listed only with QDir::Hidden; without it a left-over file
        // would go unnoticed.
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(kept, finished ? path : QString());
        EXPECT_EQ(QFileInfo::exists(path), finished);
        EXPECT_TRUE(left.filter(QStringLiteral(".part")).isEmpty()) << left.join(u',').toStdString();
        if (finished) EXPECT_GT(QFileInfo(path).size(), 0);
        // Frees the name again, since a later printout of the same name would otherwise get a
        // number.
        QFile::remove(path);
    }
    // A printer that is no PDF file is left alone.
    QPrinter native;
    native.setOutputFormat(QPrinter::NativeFormat);
    platform::TemporaryPrintout none(native);
    // With no hidden file to rename, keep still reports success, and its empty path says that no
    // file was made.
    const platform::FileWriteResult nothing = none.keep();
    EXPECT_TRUE(nothing);
    EXPECT_TRUE(nothing.path.isEmpty());
}

// A hidden file that a stopped program left behind goes at the next sweep;
// the one a running output writes stays.
TEST(PrintersTest, StaleHiddenPdfsGoWhileARunningOneStays) {
    const QString folder = platform::printoutFolder();
    const QString stale = folder + QStringLiteral("/.Left over.pdf.part");
    // The temporary QFile closes at the end of this statement, so the file exists but nobody holds
    // it.
    ASSERT_TRUE(QFile(stale).open(QIODevice::WriteOnly));
    QPrinter printer;
    platform::setUpPrinter(printer, platform::pdfPrinterName(), QStringLiteral("Running"));
    platform::TemporaryPrintout pdf(printer);
    const QString running = printer.outputFileName();
    ASSERT_TRUE(QFileInfo::exists(running)) << "made and held before the printer opens it";
    // Runs before the painter starts, at the point where the printer has not yet opened its file.
    // Both files are hidden in the same folder, and only the one in use may survive.
    platform::removeStalePrintouts(folder);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(running));
    QPainter painter(&printer);
    painter.drawText(100, 100, QStringLiteral("Quorvel"));
    painter.end();
    // The painter is done, but the finished PDF stays under its hidden name until keep is called.
    EXPECT_TRUE(QFileInfo::exists(running));
    const QString kept = pdf.keep().path;
    EXPECT_GT(QFileInfo(kept).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(running));
    QFile::remove(kept);
}

// Names with parent steps, an absolute path and no name at all must each give a path directly in
// the printout folder.
TEST(PrintersTest, DocumentNameCannotLeaveThePrintoutFolder) {
    QPrinter printer;
    for (const QString& name : {QStringLiteral("../../escape"), QStringLiteral("/etc/x/.."), QString()}) {
        const QString path = platform::setUpPrinter(printer, platform::pdfPrinterName(), name);
        EXPECT_EQ(QFileInfo(path).absolutePath(), platform::printoutFolder()) << name.toStdString();
    }
}

// The lowest free number from 2, whatever else lies in the folder: gaps are
// filled, names the search does not make are no numbers, a dangling link is free.
TEST(PrintersTest, UnusedFilePathTakesTheLowestFreeNumber) {
    struct Case {
        // Names to create before the search; a trailing slash makes a folder instead of a file.
        QStringList present;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("a.prn")},
        {{QStringLiteral("a.prn")}, QStringLiteral("a (2).prn")},
        {{QStringLiteral("a.prn"), QStringLiteral("a (2).prn"), QStringLiteral("a (4).prn")},
         QStringLiteral("a (3).prn")},
        {{QStringLiteral("a.prn"), QStringLiteral("a (02).prn"), QStringLiteral("a (+2).prn"),
          QStringLiteral("a (2).pdf"), QStringLiteral("ab (2).prn"), QStringLiteral("A (2).prn")},
         QStringLiteral("a (2).prn")},
        {{QStringLiteral("a.prn"), QStringLiteral("a (2).prn/"), QStringLiteral("a (3).prn")},
         QStringLiteral("a (4).prn")}, // a folder of the name is taken too
    };
    // With a, a (2) and a (4) present, the plain name and 2 are taken, so 3 is the answer although
    // 4 exists. In the next case (02), (+2), another ending, another stem and a capital A all
    // leave 2 free.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        for (const QString& name : c.present) {
            if (name.endsWith(u'/'))
                QDir(dir.path()).mkdir(name.chopped(1));
            else
                QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
        }
        EXPECT_EQ(platform::unusedFilePath(dir.path(), QStringLiteral("a"), QStringLiteral(".prn")),
                  dir.filePath(c.expected))
            << c.present.join(u',').toStdString();
    }

    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("a.prn"))).open(QIODevice::WriteOnly);
    // The target is never created, so the link points at nothing and the number 2 still counts as
    // free.
    QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("a (2).prn")));
    EXPECT_EQ(platform::unusedFilePath(dir.path(), QStringLiteral("a"), QStringLiteral(".prn")),
              dir.filePath(QStringLiteral("a (2).prn")));
    // A long run of numbered files: the next one follows them.
    for (int n = 2; n <= 600; ++n)
        QFile(dir.filePath(QStringLiteral("b (%1).prn").arg(n))).open(QIODevice::WriteOnly);
    // Without the plain file the search would return b.prn itself. With it and the numbers 2 to
    // 600 taken, 601 is the first free one.
    QFile(dir.filePath(QStringLiteral("b.prn"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(platform::unusedFilePath(dir.path(), QStringLiteral("b"), QStringLiteral(".prn")),
              dir.filePath(QStringLiteral("b (601).prn")));
}

} // namespace
