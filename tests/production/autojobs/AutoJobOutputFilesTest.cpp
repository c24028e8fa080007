// An unattended job whose output writes a file: a file that found no room
// before anything printed lets the job wait, as a running mark without room
// does; any other file that is not whole fails the job into "Error" with its
// reason and what printed before.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>

#include "AutoJobFixture.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "platform/DurableFiles.h"
#include "platform/Printers.h"
#include "platform/RawPrinter.h"
#include "printing/OutputDispatch.h"
#include "support/TestFiles.h"

namespace {

class AutoJobOutputFilesTest : public autojobtest::AutoJobFixture {
  protected:
    void SetUp() override {
        AutoJobFixture::SetUp();
        sink = folder + QStringLiteral("/sink");
        QDir().mkpath(sink);
        platform::setRawSinkFolder(sink);
        // The label printer's raw file: a real output route that writes a file.
        AutoJobProcessor->hooks().runOutput = [this] {
            ++outputs;
            std::optional<testsupport::FileSizeLimit> full;
            if (outputs == fullAtOutput) full.emplace(100);
            platform::setBeforeNamingHook([this](const QString& hidden) {
                if (outputs == removeAtOutput) QFile::remove(hidden);
            });
            const bool sent =
                platform::printRawDocument(QString(), {QByteArray(4000, 'L')}, QStringLiteral("Label"));
            platform::setBeforeNamingHook({});
            if (sent) ++CurrentJob->PrintedCounter;
            return sent;
        };
    }
    void TearDown() override {
        platform::setRawSinkFolder(QString());
        AutoJobFixture::TearDown();
    }
    static QStringList entries(int n, bool nextLabel = false) {
        QStringList lines;
        for (int i = 1; i <= n; ++i) {
            lines << QStringLiteral(":#layoutfile plate.bxf;") << QStringLiteral(":#textdata;")
                  << QStringLiteral("row%1").arg(i) << QStringLiteral(":#enddata;")
                  << QStringLiteral(":#print;");
            if (nextLabel) lines << QStringLiteral(":#nextlabel;");
        }
        return lines << QStringLiteral(":#eof;");
    }
    // The reason filed beside the job in "Error".
    QString errorReason(const QString& name) const {
        const QStringList reasons = namesIn(QStringLiteral("Error")).filter(QStringLiteral(".reason.txt"));
        const QStringList mine = reasons.filter(QFileInfo(name).completeBaseName());
        if (mine.size() != 1) return QString();
        QFile file(ProgramOptions->DirAutoJob + QStringLiteral("/Error/") + mine.first());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList namesIn(const QString& sub) const {
        return QDir(ProgramOptions->DirAutoJob + u'/' + sub).entryList(QDir::Files | QDir::Hidden);
    }
    QStringList sinkFiles() const { return QDir(sink).entryList(QDir::Files | QDir::Hidden); }

    QString sink;
    int outputs = 0;
    int fullAtOutput = 0;   // the output that finds the disk full (1 = the first)
    int removeAtOutput = 0; // the output whose hidden file a clean-up tool removes
};

TEST_F(AutoJobOutputFilesTest, AFileWithoutRoomWaitsAndAnyOtherFailureGoesToError) {
    // Said under the limit the output meets: the limit, not the file system, is the cause.
    const QString noRoom = [] {
        testsupport::FileSizeLimit limit(100);
        return language::systemErrorText(EFBIG);
    }();
    const QString removed = GetLanguageText(language::kTextRemovedWhileWritten);
    const QString printedOne = GetLanguageText(labels::kTextAutoJobPrintedBefore).arg(1).arg(2).arg(1);
    struct Case {
        const char* what;
        int entries;
        int full, remove;
        TAutoJobProcess::Outcome outcome;
        QStringList reasonHolds; // the reason beside the job in "Error"
    } cases[] = {
        {"full disk at the first output", 1, 1, 0, TAutoJobProcess::Outcome::Waits, {}},
        {"full disk after one entry printed",
         2,
         2,
         0,
         TAutoJobProcess::Outcome::Failed,
         {noRoom, printedOne}},
        {"hidden file removed", 1, 0, 1, TAutoJobProcess::Outcome::Failed, {removed}},
    };
    int failed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromUtf8(c.what).replace(u' ', u'_') + QStringLiteral(".vpj");
        writeJob(name, entries(c.entries));
        QDir(sink).removeRecursively();
        QDir().mkpath(sink);
        AutoJobProcessor->ClearStatusLines();
        outputs = 0;
        fullAtOutput = c.full;
        removeAtOutput = c.remove;
        EXPECT_EQ(run(name, false), c.outcome);
        EXPECT_EQ(sinkFiles().size(), c.entries - 1) << sinkFiles().join(u',').toStdString();
        const QStringList lines = AutoJobProcessor->StatusLines();
        if (c.outcome == TAutoJobProcess::Outcome::Waits) {
            // Nothing filed or counted; one line says it waits and why; the output's error is no failure.
            EXPECT_TRUE(QFileInfo::exists(watched(name)));
            EXPECT_TRUE(namesIn(QStringLiteral("Error")).isEmpty());
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), failed);
            EXPECT_EQ(AutoJobProcessor->WaitingJob(), name);
            // The line names the file and the folder that lack room, and the system's reason alone.
            const QStringList parts = GetLanguageText(labels::kTextAutoJobWaitsForRoom).split(QStringLiteral("%2"));
            ASSERT_EQ(parts.size(), 2);
            const QString head = parts[0].arg(name);
            // The limit lived only while the output wrote: the reason said after it is the file system's.
            const QString tail = parts[1].arg(QDir::toNativeSeparators(sink), language::systemErrorText(EFBIG));
            const QStringList waits = lines.filter(head);
            ASSERT_EQ(waits.size(), 1) << lines.join(u'\n').toStdString();
            EXPECT_TRUE(waits[0].startsWith(head) && waits[0].endsWith(tail)) << waits[0].toStdString();
            EXPECT_GT(waits[0].size(), head.size() + tail.size()) << "no file named";
            EXPECT_TRUE(lines.filter(QStringLiteral("FEHLER!")).isEmpty()) << lines.join(u'\n').toStdString();
            // With room again it prints once and is filed as printed.
            fullAtOutput = 0;
            EXPECT_EQ(run(name, false), TAutoJobProcess::Outcome::Done);
            EXPECT_EQ(sinkFiles().size(), 1);
            EXPECT_FALSE(QFileInfo::exists(watched(name)));
            EXPECT_TRUE(AutoJobProcessor->WaitingJob().isEmpty());
        } else {
            ++failed;
            EXPECT_FALSE(QFileInfo::exists(watched(name)));
            EXPECT_EQ(AutoJobProcessor->FailedFiles(), failed);
            const QString reason = errorReason(name);
            ASSERT_FALSE(reason.isEmpty());
            for (const QString& part : c.reasonHolds)
                EXPECT_TRUE(reason.contains(part)) << reason.toStdString() << " lacks " << part.toStdString();
        }
        // No cut or hidden file of the output stays in its folder.
        EXPECT_TRUE(sinkFiles().filter(QStringLiteral(".part")).isEmpty());
    }
}

// The watched folder's job printed on the PDF printer, the program's own route:
// a PDF that finds no room lets the job wait and prints once there is room; a
// PDF whose hidden file is removed fails the job into "Error" with the reason.
TEST_F(AutoJobOutputFilesTest, APdfPrintThatIsNotWholeIsNoPrintedJob) {
    platform::printerObject().setPrinters({QStringLiteral("Buero"), platform::pdfPrinterName()}, 1);
    CurrentJob->OutputDevice = 2;
    CurrentJob->PrinterName = platform::pdfPrinterName();
    CurrentJob->PrintLayout = TSheetLayout();
    CurrentJob->PrintLayout.PageWidth = 21000;
    CurrentJob->PrintLayout.PageHeight = 29700;
    saveLayout(ProgramOptions->DirJobs + QStringLiteral("/pdf.bxf"));
    const QString printout = platform::printoutFolder();
    const auto pdfs = [&printout] {
        return QDir(printout).entryList({QStringLiteral("*.pdf"), QStringLiteral(".*.part")},
                                        QDir::Files | QDir::Hidden);
    };
    const QStringList before = pdfs();
    bool full = true, remove = false;
    AutoJobProcessor->hooks().runOutput = [&] {
        std::optional<testsupport::FileSizeLimit> limit;
        if (full) limit.emplace(400);
        platform::setBeforeNamingHook([&](const QString& hidden) {
            if (remove) QFile::remove(hidden);
        });
        const bool printed = printing::RunOutput(false);
        platform::setBeforeNamingHook({});
        return printed;
    };
    const auto job = [](int rows) {
        QStringList lines{":#layoutfile pdf.bxf;", ":#textdata;"};
        for (int i = 1; i <= rows; ++i)
            lines << QStringLiteral("row %1 ").arg(i) + QString(140, u'x');
        return lines << ":#enddata;"
                     << ":#print;"
                     << ":#eof;";
    };
    // One page, and many: the disk may be full at the end or at any page before.
    for (const int rows : {1, 500}) {
        SCOPED_TRACE(rows);
        full = true;
        const QStringList earlier = pdfs();
        writeJob(QStringLiteral("waits.vpj"), job(rows));
        EXPECT_EQ(run(QStringLiteral("waits.vpj"), false), TAutoJobProcess::Outcome::Waits);
        EXPECT_EQ(pdfs(), earlier);
        EXPECT_TRUE(QFileInfo::exists(watched(QStringLiteral("waits.vpj"))));
        EXPECT_EQ(AutoJobProcessor->FailedFiles(), 0);
        full = false;
        EXPECT_EQ(run(QStringLiteral("waits.vpj"), false), TAutoJobProcess::Outcome::Done);
        EXPECT_EQ(pdfs().size(), earlier.size() + 1);
    }
    const QStringList lines = job(1);

    remove = true;
    writeJob(QStringLiteral("removed.vpj"), lines);
    EXPECT_EQ(run(QStringLiteral("removed.vpj"), false), TAutoJobProcess::Outcome::Failed);
    EXPECT_EQ(pdfs().size(), before.size() + 2);
    EXPECT_EQ(AutoJobProcessor->FailedFiles(), 1);
    const QString reason = errorReason(QStringLiteral("removed.vpj"));
    EXPECT_TRUE(reason.contains(GetLanguageText(language::kTextRemovedWhileWritten))) << reason.toStdString();
    EXPECT_TRUE(namesIn(QStringLiteral("Printed")).filter(QStringLiteral("removed")).isEmpty());
}

// The saved job and the protocol of an entry are files of the job too: one
// that is not whole in "Printed" stops the file into "Error", naming what printed.
TEST_F(AutoJobOutputFilesTest, ASavedJobOrProtocolThatIsNotWholeStopsTheFile) {
    const QString printedOne = GetLanguageText(labels::kTextAutoJobPrintedBefore).arg(1).arg(2).arg(1);
    struct Case {
        const char* what;
        bool savedJob, protocol;
        rlim_t sizeLimit; // for the whole run; 0: none
        QString reasonHolds;
    } cases[] = {
        {"saved job removed while written", true, false, 0,
         GetLanguageText(language::kTextRemovedWhileWritten)},
        {"protocol on a full disk", false, true, 400, [] {
             testsupport::FileSizeLimit limit(400);
             return language::systemErrorText(EFBIG);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromUtf8(c.what).replace(u' ', u'_') + QStringLiteral(".vpj");
        writeJob(name, entries(2, true));
        ProgramOptions->AutoJobCreateJobFile = c.savedJob;
        ProgramOptions->AutoJobCreateProtocolFile = c.protocol;
        // The output's own file is small enough for the limit.
        AutoJobProcessor->hooks().runOutput = [] {
            const bool sent =
                platform::printRawDocument(QString(), {QByteArray("L")}, QStringLiteral("Label"));
            if (sent) ++CurrentJob->PrintedCounter;
            return sent;
        };
        TAutoJobProcess::Outcome outcome;
        {
            // A clean-up tool in "Printed" only: the output's files are left alone.
            platform::setBeforeNamingHook([](const QString& hidden) {
                if (hidden.contains(QStringLiteral("/Printed/"))) QFile::remove(hidden);
            });
            std::optional<testsupport::FileSizeLimit> full;
            if (c.sizeLimit) full.emplace(c.sizeLimit);
            outcome = run(name, false);
            platform::setBeforeNamingHook({});
        }
        EXPECT_EQ(outcome, TAutoJobProcess::Outcome::Failed);
        EXPECT_EQ(sinkFiles().size(), 1) << "the first entry printed, the second never ran";
        const QString reason = errorReason(name);
        EXPECT_TRUE(reason.contains(c.reasonHolds)) << reason.toStdString();
        EXPECT_TRUE(reason.contains(printedOne)) << reason.toStdString();
        EXPECT_TRUE(namesIn(QStringLiteral("Printed")).filter(QFileInfo(name).completeBaseName()).isEmpty());
        EXPECT_TRUE(namesIn(QStringLiteral("Printed")).filter(QStringLiteral(".part")).isEmpty());
        QDir(sink).removeRecursively();
        QDir().mkpath(sink);
    }
}

} // namespace
