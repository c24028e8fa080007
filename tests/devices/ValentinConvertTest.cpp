// KT label-printer jobs: the one-command documents and the image jobs of the
// print panel's range, decoded back byte by byte from the file sink and from
// a raw queue of a CUPS server of the test's own.
#include "devices/ValentinConvert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "printing/PrintingFixture.h"
#include "devices/Globals.h"
#include "devices/Spooler.h"
#include "printing/ValentinOutput.h"
#include "language/LanguageText.h"
#include "model/MatrixObj.h"
#include "model/ScreenFactors.h"
#include "platform/Folders.h"
#include "platform/Printers.h"
#include "platform/RawPrinter.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "render/RenderHooks.h"
#include "render/steps/ZintBarcode.h"
#include "support/CupsServer.h"
#include "support/TestFiles.h"
#include "support/ZbarReader.h"
#include "texttable/Globals.h"
#include "texttable/ModulePrinting.h"
#include "texttable/TextTable.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A command is the byte 0x01, its text and the byte 0x17, followed here by CR LF. The text ends at
// its first zero byte, so it cannot carry one.
QByteArray framed(const char* text) {
    return QByteArray("\x01") + text + "\x17\r\n";
}

TEST(ValentinCommands, FramesAndLightBarrierLinesAreTheBytesThePrinterTakes) {
    // The literal is split after \x01 because a hex escape takes as many hex digits as follow, and
    // the "A" would become part of it.
    EXPECT_EQ(labels::kImageHeader, QByteArray("\x01"
                                               "AX0000014240050001\x17"));
    // One start byte, 18 characters and one end byte. decodeDocument relies on this length to find
    // the image.
    EXPECT_EQ(labels::kImageHeader.size(), 20);
    EXPECT_EQ(labels::pagePrintCommands(), framed("FBAA--r0") + framed("FBBA--r00001") + framed("FBC---r"));
    const std::pair<const char*, const char*> values[] = {
        {"7", "007"}, {"19", "019"}, {"255", "255"}, {"", ""}};
    // The value is filled up to three digits from the left; an empty one stays empty and does not
    // become "000".
    for (const auto& [typed, sent] : values)
        EXPECT_EQ(labels::lightBarrierValue(QString::fromLatin1(typed)), QByteArray(sent)) << typed;
    // The first line carries the value alone. The second repeats it with the command directly
    // behind, and there is no CR LF between the two frames.
    const QList<QByteArray> lines = labels::lightBarrierLines("007", labels::kTestPageCommand);
    const QByteArray first("\x01"
                           "FCDEB-r007-----\x17");
    EXPECT_EQ(lines, (QList<QByteArray>{first, first + "\x01"
                                                       "FF----r--------\x17"}));
    // No value: the dashes follow the command directly.
    EXPECT_EQ(labels::lightBarrierLines("", labels::kMeasureLabelCommand)[1],
              QByteArray("\x01"
                         "FCDEB-r-----\x17"
                         "\x01"
                         "FCB---r--------\x17"));
}

// Sizes are in 1/100 mm: 6000 is 60 mm, and 60 / 25.4 * 203 is 479.53, so 480 pixels. At 254 dpi a
// millimetre is exactly 10 pixels, which makes 25 and 35 true halves and shows the rounding to the
// even neighbour.
TEST(ValentinCommands, ThePageBitmapIsThePlateAtThePrintersScaleRoundedHalfToEven) {
    struct Case {
        int dpi;
        int32_t width, height;
        QSize size;
    } cases[] = {
        {203, 6000, 3000, QSize(480, 240)}, // 479.53 and 239.76
        {254, 2500, 1500, QSize(250, 150)}, // exact
        {254, 2250, 3500, QSize(225, 350)}, // 225 and 350
        {254, 25, 35, QSize(2, 4)},         // 2.5 -> 2, 3.5 -> 4
        {300, 1, 6000, QSize(0, 709)},      // 0.118 -> 0: an empty bitmap
    };
    for (const Case& c : cases)
        EXPECT_EQ(labels::pageBitmapSize(labels::printerScale(c.dpi), c.width, c.height), c.size) << c.dpi;
}

TEST(ValentinCommands, APageIsCutToOneBitAtHalfGreyWithItsSpareBitsWhite) {
    // Thirteen pixels take two bytes a row, which leaves three spare bits. Grey 100 lies below the
    // half and turns black, grey 200 above it and turns white.
    QImage page(13, 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setPixel(0, 0, qRgb(0, 0, 0));
    page.setPixel(5, 0, qRgb(100, 100, 100));
    page.setPixel(12, 1, qRgb(200, 200, 200));
    const QImage bits = labels::toPrinterBitmap(page);
    ASSERT_EQ(bits.format(), QImage::Format_Mono);
    // Colour 1 is white, so spare bits have to be set to stay unprinted. Row 0 with black at 0 and
    // 5 is 0111 1011, that is 0x7B.
    EXPECT_EQ(bits.color(1), qRgb(255, 255, 255));
    // Row 0: black at 0 and 5; row 1 all white; bits 13..15 white.
    EXPECT_EQ(bits.constScanLine(0)[0], 0x7B);
    EXPECT_EQ(bits.constScanLine(0)[1], 0xFF);
    EXPECT_EQ(bits.constScanLine(1)[0], 0xFF);
    EXPECT_EQ(bits.constScanLine(1)[1], 0xFF);
}

// One PCX page of the document decoded independently of the program's reader.
struct DecodedPage {
    QImage bits; // a set bit white, as the printer takes it
    // The offset just behind the image, counted from the start of the document; -1 as long as no
    // whole page was decoded.
    qsizetype end = -1;
};

// Low byte first. The casts keep a byte from 0x80 up from turning negative where char is signed.
// Two bytes have to be there from at on.
uint16_t word(const QByteArray& b, qsizetype at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

DecodedPage decodePcx(const QByteArray& b, qsizetype at) {
    DecodedPage page;
    // Accepts just what the printer jobs contain, one bit a pixel in one plane. A shorter or
    // different block leaves end at -1, which the caller takes as a failure.
    if (b.size() < at + 128 || uint8_t(b[at]) != 0x0A || b[at + 3] != 1 || b[at + 65] != 1) return page;
    // The corners in the header are both part of the image, so 0 to 479 is 480 pixels wide.
    const int width = word(b, at + 8) - word(b, at + 4) + 1;
    const int height = word(b, at + 10) - word(b, at + 6) + 1;
    const int lineBytes = word(b, at + 66);
    QByteArray data;
    qsizetype i = at + 128;
    // The data has no end mark; it is complete when the bytes of all lines are unpacked.
    while (data.size() < qsizetype(lineBytes) * height && i < b.size()) {
        const uint8_t c = uint8_t(b[i++]);
        // The two top bits mark a run and the lower six its length: 0xC5 0xFF gives five bytes
        // 0xFF. Other bytes stand for themselves.
        if (c >= 0xC0) {
            if (i >= b.size()) return page;
            data.append(QByteArray(c & 0x3F, b[i++]));
        } else {
            data.append(char(c));
        }
    }
    // Too few bytes mean a document cut short; too many mean a run that goes past the last line.
    // Both count as failed.
    if (data.size() != qsizetype(lineBytes) * height) return page;
    // The mark and 256 colours of three bytes make 769. Without a palette the next byte is the
    // 0x01 of the print commands, so the two cannot be mixed up.
    if (i < b.size() && b[i] == 0x0C) i += 769; // the palette block
    page.bits = QImage(width, height, QImage::Format_Mono);
    page.bits.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Copied line by line because QImage pads its lines to four bytes: 13 pixels take two bytes in
    // the file and four in the image.
    for (int y = 0; y < height; ++y)
        memcpy(page.bits.scanLine(y), data.constData() + qsizetype(y) * lineBytes, size_t(lineBytes));
    // Set last, so each earlier return reads as a failure.
    page.end = i;
    return page;
}

// Compares black against white at half grey and not the colours themselves, so a one-bit image can
// be held against a rendered one in another format.
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((qGray(a.pixel(x, y)) > 127) != (qGray(b.pixel(x, y)) > 127)) return false;
    return true;
}

int blackPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

// Prints through the real output path into a sink folder, with one Code 128 label whose text comes
// from the table. The converter's hooks note the progress, the label range of the matrix and a
// copy of each page's bitmap, against which the tests hold the decoded document.
class ValentinJobTest : public printingtest::PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        program_ = testsupport::makeTempFolder(QStringLiteral("program"));
        TOptionPaths paths = TOptionPaths::fromPlatform();
        // The job writes valentin.txt and valentin.bmp into the program folder, so that folder has
        // to be one of the test's own.
        paths.ProgramFolder = program_;
        settings::createProgramOptions(paths);
        sink_ = testsupport::makeTempFolder(QStringLiteral("sink"));
        platform::setRawSinkFolder(sink_);
        render::createEngineState();
        render::installRenderHooks(render::defaultRenderHooks());
        texttable::createTextTableGlobals();
        texttable::resetModuleGlobals();
        printing::resetOutputDispatch();
        labels::createSpooler();
        labels::createValentinConverter();
        // The matrix's page before the first page and after each one.
        labels::valentinHooks().progressRange = [this](int a, int b) {
            progress_ << QStringLiteral("%1..%2").arg(a).arg(b);
            pages_ << std::pair{PlateMatrix->FirstPlate, PlateMatrix->LastPlate};
        };
        labels::valentinHooks().progressPosition = [this](int p) {
            progress_ << QString::number(p);
            // A deep copy, so that the page stays as it was while the converter goes on with its
            // bitmap.
            rendered_ << ValentinConverter->WorkBitmap.copy();
            pages_ << std::pair{PlateMatrix->FirstPlate, PlateMatrix->LastPlate};
        };

        VarExpansionOn = true;
        ProgramOptions->ResetNoOfCopies = false;
        ProgramOptions->BarcodeVersion = 2;
        platform::PrinterPage page = platform::printerObject().page();
        // At 203 dpi the plate of 6000 by 3000 becomes the 480 by 240 pixels the tests expect.
        page.resolution = 203;
        platform::printerObject().setPage(page);
        TQVJob& job = *CurrentJob;
        job.OutputDevice = 3;
        job.PrinterName = QString(); // the file sink
        TQVObject* plate = job.PlateObject();
        plate->Width = plate->BoxRight = 6000;
        plate->Height = plate->BoxBottom = 3000;
        job.PrintLayout = TSheetLayout();
        job.PrintLayout.PageWidth = 6000; // one label a page
        job.PrintLayout.PageHeight = 3000;
        TQVObject* code = addObject(qokTextBlock);
        code->BoxLeft = 500;
        code->BoxTop = 400;
        code->BoxRight = 5500;
        code->BoxBottom = 2600;
        // Width and font height repeat the box, 5500 - 500 and 2600 - 400, so the stretched
        // barcode fills it.
        code->Width = 5000;
        code->Height = code->Part.edit().FontHeight = 2200;
        code->ReferenceKind = apTopLeft;
        code->UpdateAnchor();
        // With the variable flag the text is taken from the table, from column 1 as named in
        // FieldText below, and not from the line "X".
        code->FlagSet = VariableTextFlag | TWHORSTRETCH | TWVERSTRETCH;
        code->Part.edit().FontKind = 2;
        code->GroupId = job.NewGroupId();
        code->Zint.edit().BarcodeType = tBARCODE_CODE128;
        code->Part.edit().FieldText = QStringLiteral("1");
        code->AddLine(QStringLiteral("X"));
    }
    void TearDown() override {
        // The hooks hold this fixture's pointer and have to go before it does.
        labels::valentinHooks() = labels::ValentinHooks();
        labels::destroyValentinConverter();
        labels::destroySpooler();
        printing::resetOutputDispatch();
        texttable::resetModuleGlobals();
        texttable::createTextTableGlobals();
        render::destroyEngineState();
        platform::setRawSinkFolder(QString());
        PrintingFixture::TearDown();
    }
    static void fillTable(int n) {
        // One row more than labels, because the labels start at row 1 and row 0 is left alone. Row
        // 1 holds KT1111, row 9 KT9999.
        TextList->setSize(2, n + 1);
        for (int r = 1; r <= n; ++r)
            TextList->setCell(1, r, QStringLiteral("KT%1").arg(r * 1111));
    }
    QStringList sinkFiles() const { return QDir(sink_).entryList(QDir::Files, QDir::Name); }
    QByteArray onlyDocument() const {
        const QStringList files = sinkFiles();
        // None or several files give a text that matches no expected document, not even an empty
        // one.
        return files.size() == 1 ? readAll(sink_ + u'/' + files[0]) : QByteArray("<not one document>");
    }
    // Header, image and print commands of each page; the decoded images.
    QList<QImage> decodeDocument(const QByteArray& document) const {
        QList<QImage> images;
        qsizetype at = 0;
        // Walks the document page by page, each part starting where the one before ended. At the
        // first mismatch it records a failure and returns the images so far, as nothing behind it
        // can be located.
        while (at < document.size()) {
            if (document.mid(at, 20) != labels::kImageHeader) {
                ADD_FAILURE() << "no header at " << at;
                return images;
            }
            const DecodedPage page = decodePcx(document, at + 20);
            if (page.end < 0) {
                ADD_FAILURE() << "no image at " << at + 20;
                return images;
            }
            images << page.bits;
            at = page.end;
            if (document.mid(at, labels::pagePrintCommands().size()) != labels::pagePrintCommands()) {
                ADD_FAILURE() << "no print commands at " << at;
                return images;
            }
            at += labels::pagePrintCommands().size();
        }
        return images;
    }

    QString program_;
    QString sink_;
    QStringList progress_;
    QList<QImage> rendered_;
    QList<std::pair<int, int>> pages_;
};

TEST_F(ValentinJobTest, OneCommandJobsAreEachOneDocumentOfFramedCommands) {
    struct Case {
        const char* name;
        std::function<bool(TValentinConvert&)> job;
        QByteArray document;
    } cases[] = {
        {"cut", [](TValentinConvert& c) { return c.CutLabel(); }, framed("FCDD--r1-------")},
        {"test page", [](TValentinConvert& c) { return c.PrintTestPage(); }, framed("FF----r--------")},
        {"feed", [](TValentinConvert& c) { return c.FormFeed(); }, framed("FE----r--------")},
        {"measure", [](TValentinConvert& c) { return c.MeasureLabel(); }, framed("FCB---r--------")},
        {"warm start", [](TValentinConvert& c) { return c.WarmStart(); }, framed("FCDW--r1-------")},
        {"feed and cut", [](TValentinConvert& c) { return c.FeedAndCut(1); },
         framed("FE----r--------") + framed("FCDD--r1-------")},
        {"feed and cut x5", [](TValentinConvert& c) { return c.FeedAndCut(5); },
         (framed("FE----r--------") + framed("FCDD--r1-------")).repeated(5)},
        {"feed and cut x0", [](TValentinConvert& c) { return c.FeedAndCut(0); }, QByteArray()},
        {"feed and cut x-2", [](TValentinConvert& c) { return c.FeedAndCut(-2); }, QByteArray()},
    };
    for (const Case& c : cases) {
        // The sink gets a new file for each job, and onlyDocument accepts a single one.
        for (const QString& f : sinkFiles())
            QFile::remove(sink_ + u'/' + f);
        // Every job has to empty the buffer first, or this text would lead its document. A count
        // of 0 or -2 therefore still delivers a document, an empty one.
        Spooler->AddString("left over from before");
        EXPECT_TRUE(c.job(*ValentinConverter)) << c.name;
        EXPECT_EQ(onlyDocument(), c.document) << c.name;
    }
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(ValentinJobTest, ARunIsOneDocumentOfEachPagesOwnImageAndItsCommands) {
    fillTable(10);
    // Two by two labels a page: 10 labels print as 1-4, 5-8 and 9-10.
    CurrentJob->PrintLayout.PageWidth = 12000;
    CurrentJob->PrintLayout.PageHeight = 6000;
    CurrentJob->PrintedCounter = 5;
    // A copy of the values, not the pointer: rendering at printer scale works on the global, which
    // has to be back as it was after the run.
    const TScreenFactors view = *ScreenFactors;
    ASSERT_TRUE(printing::RunOutput(false));
    // Pages 1-4, 5-8 and 9-10; the page after the last would start at 13.
    EXPECT_EQ(pages_, (QList<std::pair<int, int>>{{1, 4}, {5, 8}, {9, 10}, {13, 10}}));
    // Ten labels at four a page make three pages: the range is reported once before the first and
    // a position after each.
    EXPECT_EQ(progress_, (QStringList{"1..3", "1", "2", "3"}));
    // Counts labels and not pages: 5 from before plus 10.
    EXPECT_EQ(CurrentJob->PrintedCounter, 15);
    EXPECT_EQ(ScreenFactors->Scale, view.Scale);
    EXPECT_EQ(ScreenFactors->OffsetX, view.OffsetX);

    const QByteArray document = onlyDocument();
    const QList<QImage> images = decodeDocument(document);
    ASSERT_EQ(images.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The size of one plate, although the page layout holds four.
        EXPECT_EQ(images[i].size(), QSize(480, 240));
        EXPECT_TRUE(samePixels(images[i], rendered_[i])) << "page " << i + 1;
        EXPECT_GT(blackPixels(images[i]), 1000) << "page " << i + 1;
    }
    // The bitmap holds the plate of each page's first label.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(testsupport::zbarDecode(images[i]),
                  QStringList{QStringLiteral("KT%1").arg((4 * i + 1) * 1111)})
            << "page " << i + 1;
    // The copy in the program folder is the same stream the printer gets, and the bitmap beside it
    // is that of the last page.
    EXPECT_EQ(readAll(program_ + QStringLiteral("/valentin.txt")), document);
    QImage last(program_ + QStringLiteral("/valentin.bmp"));
    EXPECT_TRUE(samePixels(last, rendered_.last()));
    const QString diagnostics = platform::nativePath(QStringLiteral("C:\\temp"));
    EXPECT_EQ(readAll(diagnostics + QStringLiteral("/valentin.txt")), document);
    // Neither the group nor others may have any right on the folder.
    EXPECT_EQ(QFileInfo(diagnostics).permissions() & 0x0077, 0);
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(ValentinJobTest, CopiesAndAStartLabelCountEveryPlaceOfTheRun) {
    fillTable(5);
    ProgramOptions->Copies = 2;
    printing::printPanelValues().startLabel = 3;
    CurrentJob->PrintedCounter = 0;
    ASSERT_TRUE(printing::RunOutput(false));
    // 5 x 2 + 3 - 1 labels, one a page.
    EXPECT_EQ(decodeDocument(onlyDocument()).size(), 12);
    // The two places skipped by the start label count as well: 10 labels and 2 blank places.
    EXPECT_EQ(CurrentJob->PrintedCounter, 12);
    // The two blank places are white but for the plate's outline.
    EXPECT_LT(blackPixels(rendered_[0]), blackPixels(rendered_[2]));
}

TEST_F(ValentinJobTest, AJobThatIsNotDeliveredCountsNothing) {
    fillTable(2);
    CurrentJob->PrinterName = QStringLiteral("KT3-Nirgends");
    CurrentJob->PrintedCounter = 7;
    // The images are made before the delivery fails, so the counter may only move once the
    // document is accepted; it stays at 7.
    EXPECT_FALSE(printing::RunOutput(true));
    EXPECT_EQ(CurrentJob->PrintedCounter, 7);
    EXPECT_EQ(prompts_->lastMessage(), QStringLiteral("Drucker >KT3-Nirgends< nicht gefunden!"));
    EXPECT_TRUE(sinkFiles().isEmpty());
}

TEST_F(ValentinJobTest, AnEmptyBitmapStopsTheJobBeforeAnyByteIsPrinted) {
    fillTable(2);
    TQVObject* plate = CurrentJob->PlateObject();
    // 0.05 mm at 203 dpi is 0.3996 pixels and rounds to a width of 0. The page is narrowed with
    // the plate so that one label still fills it.
    plate->Width = plate->BoxRight = 5; // 0.4 printer pixels
    CurrentJob->PrintLayout.PageWidth = 5;
    CurrentJob->PrintedCounter = 7;
    EXPECT_FALSE(printing::RunOutput(true));
    EXPECT_EQ(prompts_->lastMessage(), QStringLiteral("The bitmap is empty"));
    EXPECT_TRUE(sinkFiles().isEmpty());
    EXPECT_EQ(Spooler->Size(), 0);
    EXPECT_EQ(CurrentJob->PrintedCounter, 7);
}

TEST_F(ValentinJobTest, NoPagesGiveAnEmptyDocumentAndAnEmptyJobFile) {
    // An older file has to be there, so that the empty one found afterwards proves it was replaced
    // and not just left out.
    testsupport::writeTestFile(program_, QStringLiteral("valentin.txt"), "an older job");
    ValentinConverter->PageCount = 0;
    EXPECT_TRUE(ValentinConverter->PrintImageJob());
    EXPECT_EQ(onlyDocument(), QByteArray());
    EXPECT_EQ(readAll(program_ + QStringLiteral("/valentin.txt")), QByteArray());
}

TEST_F(ValentinJobTest, DiagnosticCopiesReplaceWhatLiesUnderTheirNames) {
    fillTable(1);
    const QString diagnostics = labels::diagnosticFolder();
    const QString elsewhere = testsupport::makeTempFolder(QStringLiteral("elsewhere"));
    const QString target = testsupport::writeTestFile(elsewhere, QStringLiteral("keep.txt"), "keep");
    // Cleared first because QFile::link fails when the name is taken, and an earlier test may have
    // left a copy here.
    QFile::remove(diagnostics + QStringLiteral("/testpcx.pcx"));
    ASSERT_TRUE(QFile::link(target, diagnostics + QStringLiteral("/testpcx.pcx")));
    ASSERT_TRUE(printing::RunOutput(false));
    // The copy has to replace the link itself; writing through it would have changed the file it
    // points to.
    EXPECT_EQ(readAll(target), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(diagnostics + QStringLiteral("/testpcx.pcx")).isSymLink());
    EXPECT_TRUE(readAll(diagnostics + QStringLiteral("/testpcx.pcx")).startsWith('\x0A'));

    // A folder that cannot be written does not stop the job.
    QFile::setPermissions(diagnostics, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_TRUE(printing::RunOutput(false));
    // Given back, because the folder is shared with the other tests.
    QFile::setPermissions(diagnostics, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(sinkFiles().size(), 2);
}

TEST_F(ValentinJobTest, TheBytesReachARawQueueUnchanged) {
    testsupport::CupsServer server({QStringLiteral("QvRaw")});
    if (!server.running()) GTEST_SKIP() << server.whyNot().toStdString();
    fillTable(3);
    CurrentJob->PrinterName = QStringLiteral("QvRaw");
    ASSERT_TRUE(printing::RunOutput(false));
    // A second job on the same queue. Five rounds of feed and cut form one document, so the queue
    // holds two jobs in the order they were sent.
    ASSERT_TRUE(ValentinConverter->FeedAndCut(5));
    ASSERT_TRUE(server.waitForJobs(QStringLiteral("QvRaw"), 2));
    const QStringList jobs = server.jobFiles(QStringLiteral("QvRaw"));
    const QByteArray document = readAll(jobs[0]);
    EXPECT_EQ(document, readAll(program_ + QStringLiteral("/valentin.txt")));
    const QList<QImage> images = decodeDocument(document);
    ASSERT_EQ(images.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(samePixels(images[i], rendered_[i])) << "page " << i + 1;
    EXPECT_EQ(readAll(jobs[1]), (framed("FE----r--------") + framed("FCDD--r1-------")).repeated(5));
    EXPECT_TRUE(sinkFiles().isEmpty());
}

} // namespace
