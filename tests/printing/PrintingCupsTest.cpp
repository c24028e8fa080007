// The printer layer against a CUPS server of the test's own on loopback.
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include "PrintingFixture.h"
#include "platform/Printers.h"
#include "platform/RawPrinter.h"
#include "printing/DeviceSettings.h"
#include "support/CupsServer.h"

namespace {

using namespace printingtest;

// Gives an empty array when the file cannot be opened, so a missing job file shows up as a failed
// comparison.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs each test against its own server with two queues, or skips it with the reason if the server
// is not running. The base SetUp fills in a made-up printer list, so refresh() must come after it,
// and after the server's start, to pick up the queues.
class PrintingCupsTest : public PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        server_ = std::make_unique<testsupport::CupsServer>(
            QStringList{QStringLiteral("QvRaw"), QStringLiteral("QvPdf")});
        if (!server_->running()) GTEST_SKIP() << server_->whyNot().toStdString();
        platform::printerObject().refresh();
    }
    // Runs after a skip as well. The server goes first, then the base class resets the printer
    // object and the options.
    void TearDown() override {
        server_.reset();
        PrintingFixture::TearDown();
    }
    std::unique_ptr<testsupport::CupsServer> server_;
};

TEST_F(PrintingCupsTest, TheServersQueuesAreListedAndSelectable) {
    const QStringList names = platform::printerNames();
    EXPECT_TRUE(names.contains(QStringLiteral("QvRaw")));
    EXPECT_TRUE(names.contains(QStringLiteral("QvPdf")));
    EXPECT_TRUE(names.contains(platform::pdfPrinterName()));
    // The name differs from the queue's in case; the lookup still finds the queue and selects it
    // under its own spelling.
    CurrentJob->PrinterName = QStringLiteral("qvpdf");
    ASSERT_TRUE(SelectJobPrinter());
    EXPECT_EQ(platform::printerObject().printerName(), QStringLiteral("QvPdf"));
}

TEST_F(PrintingCupsTest, RawLinesReachTheSelectedQueueUnchanged) {
    const int raw = platform::printerObject().indexOf(QStringLiteral("QvRaw"));
    ASSERT_GE(raw, 0);
    platform::printerObject().setPrinterIndex(raw);
    // The pieces of one call become one job with nothing between them: A and B arrive as AB.
    ASSERT_TRUE(PrintRawLines({QByteArray("A"), QByteArray("B")}, QStringLiteral("Lichtschranke")));
    // The explicit length 3 is needed because the first byte is zero, where a C string would end.
    // 12 + 3 bytes make the 15 compared below.
    ASSERT_TRUE(
        PrintRawLines({QByteArray("FCDEB-r120\r\n"), QByteArray("\x00\xFF\x1B", 3)}, QStringLiteral("Test")));
    // Jobs reach the server in their own time, so both must be there before the list of files is
    // indexed.
    ASSERT_TRUE(server_->waitForJobs(QStringLiteral("QvRaw"), 2));
    const QStringList jobs = server_->jobFiles(QStringLiteral("QvRaw"));
    EXPECT_EQ(readAll(jobs[0]), QByteArray("AB"));
    EXPECT_EQ(readAll(jobs[1]), QByteArray("FCDEB-r120\r\n\x00\xFF\x1B", 15));
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(PrintingCupsTest, APrinterThatIsGoneIsNamedInTheMessage) {
    platform::printerObject().setPrinters({QStringLiteral("Gone")}, 0);
    EXPECT_FALSE(PrintRawLines({QByteArray("A")}, QStringLiteral("Test")));
    ASSERT_EQ(prompts_->messageCount(), 1);
    EXPECT_EQ(prompts_->lastMessage(), QStringLiteral("Drucker >Gone< nicht gefunden!"));
    EXPECT_FALSE(server_->waitForJobs(QStringLiteral("QvRaw"), 1, 300));
}

TEST_F(PrintingCupsTest, TheJobsPaperReachesThePrinterAsItsOwnPageSize) {
    QByteArray record = BuildPrinterDevMode(QStringLiteral("QvPdf"), 5000, 3000);
    ASSERT_FALSE(record.isEmpty());
    QPrinter printer(QPrinter::HighResolution);
    platform::setUpPrinter(printer, QStringLiteral("QvPdf"), QStringLiteral("Schild"));
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    // The paper has to be set before the painter starts the first page.
    ASSERT_TRUE(printing::applyRecordPaper(printer, record));
    QPainter painter(&printer);
    painter.drawText(100, 100, QStringLiteral("Quorvel"));
    // Ending the painter completes the print job; the wait below depends on it.
    painter.end();
    ASSERT_TRUE(server_->waitForJobs(QStringLiteral("QvPdf"), 1));
    const QByteArray pdf = readAll(server_->jobFiles(QStringLiteral("QvPdf"))[0]);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << pdf.left(20).toStdString();
    // 50 x 30 mm in points.
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    // Latin-1 turns each byte into one character, so the binary parts of the PDF do not hinder the
    // search.
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(m.hasMatch());
    // 50 / 25.4 * 72 = 141.73 and 30 / 25.4 * 72 = 85.04; the tolerance of half a point is about
    // 0.18 mm.
    EXPECT_NEAR(m.captured(1).toDouble(), 141.73, 0.5);
    EXPECT_NEAR(m.captured(2).toDouble(), 85.04, 0.5);
}

} // namespace
