/*
 * Sends raw bytes to a printer and compares what arrives with what was sent. Without a real queue
 * the data ends in a file in the sink folder, so those tests point that folder at a temporary one
 * and set it back afterwards, as the setting is shared by the whole process. The tests with a
 * queue run against a CUPS server of their own and read the files of the jobs it received. Other
 * tests cover which queue names are let through and that the print libraries aren't loaded at the
 * start.
 */
#include "platform/RawPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>

#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "platform/DurableFiles.h"
#include "platform/Folders.h"
#include "platform/Printers.h"
#include "support/CupsServer.h"
#include "support/ProgramLibraries.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A text no test sends, so that a file that can't be opened fails the comparison instead of
    // passing for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Every byte value once, with line ends a driver would like to rewrite.
QByteArray everyByte() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    // The literal is split because E is a hex digit and would otherwise become part of the \x1b
    // escape. The result is 256 + 6 = 262 bytes, zero byte included.
    return b + "\r\n\n\r\x1b"
               "E";
}

TEST(RawPrinterTest, WithoutAQueueTheBytesGoToANewSinkFileUnchanged) {
    const QString sink = testsupport::makeTempFolder(QStringLiteral("sink"));
    platform::setRawSinkFolder(sink);
    // The empty piece must neither end the job early nor leave a trace in the file.
    const QList<QByteArray> pieces{QByteArray("A"), everyByte(), QByteArray(), QByteArray("B")};
    QStringList files;
    // No queue and the PDF printer both lead to the sink. The second job has the same title and
    // must not overwrite the first, so its file gets " (2)".
    for (const QString& queue : {QString(), platform::pdfPrinterName()}) {
        const platform::RawSendResult r =
            platform::sendRawToPrinter(queue, pieces, QStringLiteral("Licht/../schranke"));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(QFileInfo(r.sinkFile).absolutePath(), sink);
        EXPECT_EQ(readAll(r.sinkFile), QByteArray("A") + everyByte() + "B");
        files << QFileInfo(r.sinkFile).fileName();
    }
    // Only the part of the title after the last slash is used. The path check in the loop shows
    // that "../" didn't lead out of the sink.
    EXPECT_EQ(files, (QStringList{QStringLiteral("schranke.prn"), QStringLiteral("schranke (2).prn")}));
    // An empty folder brings back the default below the user's data folder.
    platform::setRawSinkFolder(QString());
    EXPECT_EQ(platform::rawSinkFolder(), platform::userDataFolder() + QStringLiteral("/RawPrinter"));
}

TEST(RawPrinterTest, AnUnwritableSinkFailsWithAMessage) {
    // A plain file stands where a folder would be needed, so the sink below it can't be created,
    // whatever rights the test runs with.
    const QString blocker = testsupport::makeTempFolder(QStringLiteral("sink")) + QStringLiteral("/file");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    platform::setRawSinkFolder(blocker + QStringLiteral("/below"));
    const platform::RawSendResult r =
        platform::sendRawToPrinter(QString(), {QByteArray("A")}, QStringLiteral("x"));
    platform::setRawSinkFolder(QString());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}

// The sink's file is whole under its name or not there, with the reason:
// a full disk, or a hidden file removed by a clean-up tool while written.
TEST(RawPrinterTest, ASinkFileIsWholeOrNotThere) {
    const QString sink = testsupport::makeTempFolder(QStringLiteral("sink"));
    platform::setRawSinkFolder(sink);
    LoadLanguageFiles(); // its words for the reasons, as at the program's start
    enum Fault { FullDisk, HiddenRemoved };
    for (const Fault fault : {FullDisk, HiddenRemoved}) {
        SCOPED_TRACE(fault == FullDisk ? "full disk" : "hidden file removed");
        platform::RawSendResult r;
        {
            // Called with the path of the hidden file when the data is written but the file
            // doesn't have its final name yet. Removing it there makes the naming step fail.
            platform::setBeforeNamingHook([fault](const QString& hidden) {
                if (fault == HiddenRemoved) QFile::remove(hidden);
            });
            // Optional, so that the limit holds for one of the two faults only. It ends with the
            // braces, before the checks and the next round.
            std::optional<testsupport::FileSizeLimit> full;
            if (fault == FullDisk) full.emplace(100);
            // 5000 bytes against a limit of 100, so the write breaks off partway.
            r = platform::sendRawToPrinter(QString(), {QByteArray(5000, 'A')}, QStringLiteral("Label"));
            // The hook is global and would otherwise act on later jobs too.
            platform::setBeforeNamingHook({});
        }
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.sinkFile.isEmpty());
        EXPECT_TRUE(r.error.contains(fault == FullDisk ? testsupport::FileSizeLimit::reasonAt(100)
                                                       : GetLanguageText(language::kTextRemovedWhileWritten)))
            << r.error.toStdString();
        // Hidden files are listed as well, so a partly written file left behind would show up.
        EXPECT_EQ(QDir(sink).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    platform::setRawSinkFolder(QString());
}

// A hidden file that a stopped program left in the sink goes at the next job there.
TEST(RawPrinterTest, AStoppedJobsHiddenFileGoesAtTheNextJob) {
    const QString sink = testsupport::makeTempFolder(QStringLiteral("sink"));
    platform::setRawSinkFolder(sink);
    // Shaped like the hidden file of a job titled "Label": a dot, the final name, a varying part
    // and ".part".
    testsupport::writeTestFile(sink, QStringLiteral(".Label.prn.k3x9.part"), "cut");
    const platform::RawSendResult r =
        platform::sendRawToPrinter(QString(), {QByteArray("A")}, QStringLiteral("Label"));
    // Set back before the ASSERT, which leaves the test at once when it fails.
    platform::setRawSinkFolder(QString());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(QDir(sink).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Label.prn")});
}

// The print server's library, and the network and crypto libraries it needs,
// are opened at the first raw print or queue question, not at the start.
TEST(RawPrinterTest, TheProgramStartsWithoutThePrintServerLibrary) {
    const QByteArray loaded = testsupport::librariesTheProgramLoads();
    // Parts of names without a version, so any version of a library in the list is found.
    for (const char* library : {"libcups", "libgnutls", "libavahi-client"})
        EXPECT_FALSE(loaded.contains(library)) << library;
}

TEST(RawPrinterTest, OnlyPlainQueueNamesReachCups) {
    // The refused names hold blanks or control characters, or one of / # ? %, which have a meaning
    // of their own in a printer address.
    struct Case {
        const char* name;
        bool plausible;
    } cases[] = {
        {"KT3-200", true},
        {"Etiketten_KT2-300", true},
        {"", false},
        {"a b", false},
        {"a\tb", false},
        {"raw -o job-sheets=x", false},
        {"../printers/x", false},
        {"a/instance", false},
        {"a#b", false},
        {"a?b=c", false},
        {"a%2Fb", false},
        {"a\nb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::isPlausibleQueueName(QString::fromUtf8(c.name)), c.plausible) << c.name;
    // Plain letters throughout, so only the length of 128 can be the reason for the refusal.
    EXPECT_FALSE(platform::isPlausibleQueueName(QString(128, u'a')));
}

// Gives each test a fresh print server with the single queue "QvRaw", so jobs are counted from
// zero. Where the server can't run, the tests are skipped with its reason rather than failed.
class RawPrinterCupsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = std::make_unique<testsupport::CupsServer>(QStringList{QStringLiteral("QvRaw")});
        if (!server_->running()) GTEST_SKIP() << server_->whyNot().toStdString();
    }
    std::unique_ptr<testsupport::CupsServer> server_;
};

TEST_F(RawPrinterCupsTest, PiecesArriveAsOneRawJobByteForByte) {
    EXPECT_TRUE(platform::isCupsQueue(QStringLiteral("QvRaw")));
    EXPECT_EQ(platform::cupsQueueNames(), QStringList{QStringLiteral("QvRaw")});
    const platform::RawSendResult ab = platform::sendRawToPrinter(
        QStringLiteral("QvRaw"), {QByteArray("A"), QByteArray("B")}, QStringLiteral("Test"));
    ASSERT_TRUE(ab.ok) << ab.error.toStdString();
    EXPECT_TRUE(ab.sinkFile.isEmpty());
    const platform::RawSendResult all = platform::sendRawToPrinter(
        QStringLiteral("QvRaw"), {everyByte(), everyByte()}, QStringLiteral("Bytes"));
    ASSERT_TRUE(all.ok) << all.error.toStdString();
    // Nothing to send is no failure, and no job.
    const platform::RawSendResult none =
        platform::sendRawToPrinter(QStringLiteral("QvRaw"), {QByteArray()}, QStringLiteral("Leer"));
    EXPECT_TRUE(none.ok) << none.error.toStdString();
    // The two jobs with data; the empty one isn't counted. The ASSERT also guards the indexing
    // into the job files below.
    ASSERT_TRUE(server_->waitForJobs(QStringLiteral("QvRaw"), 2));
    const QStringList jobs = server_->jobFiles(QStringLiteral("QvRaw"));
    EXPECT_EQ(readAll(jobs[0]), QByteArray("AB"));
    EXPECT_EQ(readAll(jobs[1]), everyByte() + everyByte());
    // Gives a third job time to turn up; running out of time is the expected result.
    EXPECT_FALSE(server_->waitForJobs(QStringLiteral("QvRaw"), 3, 500));
}

TEST_F(RawPrinterCupsTest, AMissingQueueIsRefusedAndNothingIsSent) {
    // An unknown name, one that differs only in case, and two that start with the real name but go
    // on with an instance or an option. None may fall back to "QvRaw" or to the sink.
    for (const QString& name : {QStringLiteral("Gone"), QStringLiteral("qvraw"), QStringLiteral("QvRaw/x"),
                                QStringLiteral("QvRaw -o raw")}) {
        const platform::RawSendResult r =
            platform::sendRawToPrinter(name, {QByteArray("A")}, QStringLiteral("x"));
        EXPECT_FALSE(r.ok) << name.toStdString();
        EXPECT_FALSE(platform::isCupsQueue(name)) << name.toStdString();
    }
    EXPECT_FALSE(server_->waitForJobs(QStringLiteral("QvRaw"), 1, 500));
}

} // namespace
