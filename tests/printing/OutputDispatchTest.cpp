// The output dispatcher and the printer routes, printed through the PDF file
// printer and read back with pdfinfo, pdftotext, pdftoppm and zbarimg.
#include <QDir>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/mount.h>

#include "PrintingFixture.h"
#include "core/FormatFloat.h"
#include "devices/Globals.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/ScreenFactors.h"
#include "model/SheetFit.h"
#include "platform/Printers.h"
#include "printing/OutputDispatch.h"
#include "printing/JobInfoSheet.h"
#include "printing/PrinterOutput.h"
#include "printing/VarPageSizePrint.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "render/RenderHooks.h"
#include "render/steps/ZintBarcode.h"
#include "support/RecordingPaintDevice.h"
#include "support/SpoolRig.h"
#include "support/TestFiles.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "texttable/ModulePrinting.h"
#include "texttable/RawPrinterSink.h"

namespace {

using printing::RangeKind;

// Gives an empty string when the tool cannot be started or needs more than a minute. The exit code
// and the error output are not looked at, so a missing tool shows up as a failed comparison in the
// test.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    // -1 can never equal an expected page count, so output that could not be read fails the test.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Width and height of page 1 in millimetres.
QSizeF pdfPageSize(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
            .match(run(QStringLiteral("pdfinfo"), {pdf}));
    // The default QSizeF is -1 x -1, which no size check here accepts.
    if (!m.hasMatch()) return {};
    // Points to millimetres: 595 x 842 points give 209.9 x 297.0 mm, which is why the checks allow
    // a millimetre.
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

// The symbols zbarimg decodes on each page, rendered at 200 dpi.
QList<QStringList> pageSymbols(const QString& pdf) {
    QTemporaryDir dir;
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), pdf,
                                     dir.filePath(QStringLiteral("page"))});
    QList<QStringList> pages;
    // pdftoppm pads the page numbers with zeros to one width, so the order by name is the order of
    // the pages even beyond page 9.
    const QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        QStringList symbols =
            run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(f)})
                .split(u'\n', Qt::SkipEmptyParts);
        // zbarimg reports symbols in the order it finds them, so they are sorted to be comparable.
        // The order is that of strings, with "L10" before "L2", and expected lists have to be
        // written or sorted the same way.
        symbols.sort();
        pages << symbols;
    }
    return pages;
}

// The symbol of each label place of page 1 in reading order ("" for none),
// for a page of across x down equal places.
QStringList placeSymbols(const QString& pdf, int across, int down) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    // With -singlefile the picture is named after the stem alone, without a page number, so its
    // path is known beforehand.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, stem});
    const QImage page(stem + QStringLiteral(".png"));
    QStringList places;
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            // Multiplying before dividing keeps the rounding of one cell from adding up over the
            // next ones. The cells are equal shares of the page: seven down an A4 page are 42.4 mm
            // each, against labels of 42 mm, so the cells drift slightly from the labels towards
            // the foot.
            const QRect cell(c * page.width() / across, r * page.height() / down, page.width() / across,
                             page.height() / down);
            // The same file is written again for each cell, which is fine because zbarimg has
            // finished with it before the next one is cut out.
            const QString file = dir.filePath(QStringLiteral("cell.png"));
            page.copy(cell).save(file);
            places << run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), file})
                          .trimmed();
        }
    }
    return places;
}

// The plate carries a single barcode that takes its text from column 1 of the table. Each printed
// label can therefore be decoded back to its table row, and the tests tell from the symbols which
// rows were printed, where and how often.
class OutputDispatchTest : public printingtest::PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        render::createEngineState();
        render::installRenderHooks(render::defaultRenderHooks());
        texttable::createTextTableGlobals();
        texttable::resetModuleGlobals();
        printing::resetOutputDispatch();
        // Raw printer data such as the cut commands lands in rawSent_ and goes to no printer.
        // Returning true reports it as sent. The lambda holds a pointer to the fixture, so
        // TearDown has to take it out again.
        texttable::installRawPrinterSink([this](const QList<QByteArray>& lines, const QString&) {
            rawSent_ << lines;
            return true;
        });
        VarExpansionOn = true;
        ProgramOptions->ResetNoOfCopies = false;
        ProgramOptions->BarcodeVersion = 2; // the symbol fills its box
        TQVJob& job = *CurrentJob;
        // Device 2 is the printer route, and the PDF file printer stands behind it, so each print
        // leaves a file to read back.
        job.OutputDevice = 2;
        job.PrinterName = platform::pdfPrinterName();
        job.FileName = QStringLiteral("Etiketten.vtp");
        TQVObject* plate = job.PlateObject();
        plate->Width = plate->BoxRight = 7000;
        plate->Height = plate->BoxBottom = 4200;
        TSheetLayout& sheet = job.PrintLayout;
        sheet = TSheetLayout();
        sheet.PageWidth = 21000; // A4: 3 x 7 labels of 70 x 42 mm
        sheet.PageHeight = 29700;
        barcode_ = addObject(qokTextBlock);
        // The barcode keeps 5 mm to every edge of the 70 x 42 mm plate, from 500 to 6500 across
        // and from 500 to 3700 down. This white space separates neighbouring symbols when a page
        // is decoded.
        barcode_->BoxLeft = 500;
        barcode_->BoxTop = 500;
        barcode_->BoxRight = 6500;
        barcode_->BoxBottom = 3700;
        barcode_->Width = 6000;
        barcode_->Height = barcode_->Part.edit().FontHeight = 3200;
        barcode_->ReferenceKind = apTopLeft;
        // Called once the box and the reference corner are set; a test that moves the box calls it
        // again.
        barcode_->UpdateAnchor();
        barcode_->FlagSet = VariableTextFlag | TWHORSTRETCH | TWVERSTRETCH;
        barcode_->Part.edit().FontKind = 2;
        barcode_->GroupId = job.NewGroupId();
        barcode_->Zint.edit().BarcodeType = tBARCODE_CODE128;
        // The field text is the number of the table column the object reads, here column 1.
        barcode_->Part.edit().FieldText = QStringLiteral("1");
        barcode_->AddLine(QStringLiteral("X"));
    }
    void TearDown() override {
        // The sink goes first, since it points into this fixture, which is about to be destroyed.
        // The table and the module state are then made anew, so that no rows or flags reach the
        // next test.
        texttable::installRawPrinterSink(nullptr);
        printing::resetOutputDispatch();
        texttable::resetModuleGlobals();
        texttable::createTextTableGlobals();
        render::destroyEngineState();
        PrintingFixture::TearDown();
    }
    // Rows 1..n of column 1 (and more columns when given), row 0 the header.
    static void fillTable(const QList<QStringList>& rows) {
        // Column 0 is never filled here, so the table needs one column more than the longest row
        // has cells: {"M1", "50"} asks for 3. The start value of 2 keeps column 1 even when no
        // rows are given.
        int columns = 2;
        for (const QStringList& r : rows)
            columns = std::max<int>(columns, int(r.size()) + 1);
        TextList->setSize(columns, int32_t(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                TextList->setCell(c + 1, r + 1, rows[r][c]);
    }
    static QList<QStringList> labels(int n, const QString& prefix = QStringLiteral("L")) {
        QList<QStringList> rows;
        for (int i = 1; i <= n; ++i)
            rows << QStringList{prefix + QString::number(i)};
        return rows;
    }
    // The texts come in the order in which they were asked. Comparing the whole list therefore
    // also proves that no other message appeared.
    QStringList messageTexts() {
        QStringList out;
        for (const auto& a : prompts_->asked())
            out << a.text;
        return out;
    }
    TQVObject* barcode_ = nullptr;
    QList<QByteArray> rawSent_;
};

TEST_F(OutputDispatchTest, LabelSheetsReachThePdfWithEverySymbolOnItsPage) {
    // 25 labels on sheets of 3 x 7 fill the first page with 21 and leave 4 for the second.
    fillTable(labels(25));
    ProgramOptions->Copies = 1;
    CurrentJob->PrintedCounter = 3;
    ASSERT_TRUE(printing::RunOutput(true));
    const QString pdf = printing::lastPrintoutFile();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_EQ(pdfPages(pdf), 2);
    const QSizeF size = pdfPageSize(pdf);
    EXPECT_NEAR(size.width(), 210, 1);
    EXPECT_NEAR(size.height(), 297, 1);
    QStringList first, second;
    for (int i = 1; i <= 21; ++i)
        first << QStringLiteral("L%1").arg(i);
    for (int i = 22; i <= 25; ++i)
        second << QStringLiteral("L%1").arg(i);
    // Only the first list needs sorting: as strings L10 to L19 come before L2, while L22 to L25
    // are in order already.
    first.sort();
    EXPECT_EQ(pageSymbols(pdf), (QList<QStringList>{first, second}));
    // The counter goes on from 3 by the labels printed, 3 + 25 = 28.
    EXPECT_EQ(CurrentJob->PrintedCounter, 28);
    // The word after the print names the PDF file standing in for the printer.
    EXPECT_EQ(messageTexts(), QStringList{GetLanguageText(printing::kTextOutputComplete) + u'\n' +
                                          GetLanguageText(printing::kTextPrintedToPdf).arg(pdf)});
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_FALSE(PrintAbort);
    // The layout shows the table as before the print.
    EXPECT_EQ(barcode_->LineCount(), 25);
}

TEST_F(OutputDispatchTest, CopiesAndTheStartLabelFillThePlacesInOrder) {
    fillTable(labels(3));
    // Two copies of three labels make six. Sorted output puts the copies of a label side by side,
    // unsorted output repeats the whole run. A start at label 3 leaves two places blank, so the
    // six labels fill places 3 to 8 and the first six places show four of them.
    struct Case {
        bool sorted;
        int startLabel;
        QStringList places; // the first row and a half of page 1
    } cases[] = {
        {true, 1, {"L1", "L1", "L2", "L2", "L3", "L3"}},
        {false, 1, {"L1", "L2", "L3", "L1", "L2", "L3"}},
        {false, 3, {"", "", "L1", "L2", "L3", "L1"}}, // blank fillers are never repeated
    };
    for (const Case& c : cases) {
        ProgramOptions->Copies = 2;
        ProgramOptions->SortedPrintOutput = c.sorted;
        printing::printPanelValues().startLabel = c.startLabel;
        ASSERT_TRUE(printing::RunOutput(false));
        EXPECT_EQ(placeSymbols(printing::lastPrintoutFile(), 3, 7).mid(0, 6), c.places) << c.startLabel;
    }
    // Without asking for the completion message, a successful output says nothing at all.
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(OutputDispatchTest, RefusedOrFailedRoutesNeverReportCompletion) {
    fillTable(labels(2));
    struct Case {
        uint8_t device;
        int32_t pageWidth; // 0: no labels fit
        uint32_t message;
    } cases[] = {
        {4, 21000, 0}, // cable marker, its save dialog cancelled
        {2, 1000, model::kTextPlateDoesNotFitMaterial},
    };
    // The marker route of the first case needs its device and the spooler, which this fixture does
    // not create. They are destroyed again at the end of the test.
    labels::createMarkerDevice();
    labels::createSpooler();
    for (const Case& c : cases) {
        prompts_->clear();
        CurrentJob->OutputDevice = c.device;
        CurrentJob->PrintLayout.PageWidth = c.pageWidth;
        CurrentJob->PrintedCounter = 7;
        // Both reset options are on, so the unchanged 7 and 4 further down show that the resets
        // wait for an output that succeeded.
        ProgramOptions->Copies = 4;
        ProgramOptions->ResetNoOfCopies = true;
        ProgramOptions->ResetPrintCounterOnPrint = true;
        EXPECT_FALSE(printing::RunOutput(true));
        // A plate that fits no time on its material is told with both sizes.
        const QString expected =
            c.message == model::kTextPlateDoesNotFitMaterial
                ? GetLanguageText(c.message).arg(
                      core::formatFloat("0.00", 70.0) + " x " + core::formatFloat("0.00", 42.0) + " mm",
                      core::formatFloat("0.00", 10.0) + " x " + core::formatFloat("0.00", 297.0) + " mm")
            : c.message == 0 ? QString()
                             : GetLanguageText(c.message);
        // The user who cancels a save dialog knows why nothing was printed, so that route stays
        // silent. That the dialog was reached is checked by the one recorded file choice.
        if (c.message == 0) {
            EXPECT_EQ(prompts_->messageCount(), 0);
            EXPECT_EQ(prompts_->fileChoices().size(), 1u); // the marker file's save dialog
        } else {
            EXPECT_EQ(messageTexts(), QStringList{expected}) << int(c.device);
        }
        EXPECT_EQ(CurrentJob->PrintedCounter, 7);
        EXPECT_EQ(ProgramOptions->Copies, 4);
        EXPECT_EQ(OutputBusy, 0);
        EXPECT_FALSE(PrintAbort);
        // Only the printer case gets this far, and it asks about 9, a device number that is not
        // offered.
        if (c.device != 4) EXPECT_FALSE(printing::outputDeviceOffered(c.device == 2 ? 9 : c.device));
    }
    labels::destroySpooler();
    labels::destroyMarkerDevice();
    // The cable marker is offered even now that its device has been destroyed, so the offer does
    // not depend on that object.
    EXPECT_TRUE(printing::outputDeviceOffered(4));
    EXPECT_TRUE(printing::outputDeviceOffered(0));
    EXPECT_TRUE(printing::outputDeviceOffered(1));
    EXPECT_TRUE(printing::outputDeviceOffered(2));
    EXPECT_TRUE(printing::outputDeviceOffered(3));
}

// The machine output guards itself against a second output; the dispatcher's
// own busy flag must not make it refuse before it starts. The label sheet is
// wider than the machine's travel, so the machine output asks first.
TEST_F(OutputDispatchTest, TheEngravingMachineRouteReachesTheMachineOutput) {
    fillTable(labels(2));
    const QString folder = testsupport::makeTempFolder(QStringLiteral("engrave"));
    ProgramOptions->SendToFile = true;
    ProgramOptions->UseNetwork = false;
    ProgramOptions->DirSend = folder;
    CurrentJob->OutputDevice = 0;
    prompts_->answerFile(folder + QStringLiteral("/job.plt"));
    // The No answers the question about the travel and ends the output before any completion
    // message. The busy flag has to be free again afterwards, or the next output would be dropped.
    prompts_->answer(platform::PromptResult::No);
    EXPECT_FALSE(printing::RunOutput(true));
    EXPECT_TRUE(messageTexts().contains(GetLanguageText(241)));
    EXPECT_FALSE(messageTexts().contains(GetLanguageText(printing::kTextOutputComplete)));
    EXPECT_EQ(OutputBusy, 0);
}

// "Drucken" prints a job meant for any device; nothing is sent to a machine.
TEST_F(OutputDispatchTest, ThePrinterRequestPrintsWhateverTheJobsDevice) {
    fillTable(labels(25));
    ProgramOptions->Copies = 1;
    // RunPrinterOutput goes to the printer for devices that RunOutput would send elsewhere. It
    // must leave the device in the job as it was, which the last check of each pass compares.
    for (uint8_t device : {0, 1, 3}) {
        CurrentJob->OutputDevice = device;
        // The PDF of the previous pass is removed so that the check for an existing file cannot be
        // met by an old one.
        QFile::remove(printing::lastPrintoutFile());
        ASSERT_TRUE(printing::RunPrinterOutput(false)) << int(device);
        const QString pdf = printing::lastPrintoutFile();
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(pdfPages(pdf), 2);
        EXPECT_EQ(CurrentJob->OutputDevice, device);
    }
    EXPECT_EQ(prompts_->messageCount(), 0);
    EXPECT_EQ(OutputBusy, 0);
}

// "Bemaßung anzeigen" left ticked: the dimension lines the screen shows stay off the printed labels.
TEST_F(OutputDispatchTest, PrintedLabelsCarryNoDimensionLines) {
    fillTable(labels(2));
    ProgramOptions->Copies = 1;
    ProgramOptions->ShowDimensioning = true;
    ProgramOptions->DimMode = 3;
    testsupport::RecordingPaintDevice screen;
    {
        // The painter is confined to this block, so the drawing is finished before the recorded
        // texts are read.
        QPainter painter(&screen);
        Engrave->DrawJobOnCanvas(&painter, TCanvasRole::DrawingSurface);
    }
    QStringList shown;
    for (const testsupport::RecordedText& t : screen.recorded().texts)
        shown << t.text;
    // Without any recorded text the loop below would check nothing and pass, so an empty list
    // stops the test here.
    ASSERT_FALSE(shown.isEmpty()) << "the screen shows the dimension lines";
    ASSERT_TRUE(printing::RunPrinterOutput(false));
    const QString text = run(QStringLiteral("pdftotext"), {printing::lastPrintoutFile(), QStringLiteral("-")});
    for (const QString& dimension : shown)
        EXPECT_FALSE(text.contains(dimension)) << dimension.toStdString();
    // The labels are printed without the lines, yet the user's setting has to be on again
    // afterwards.
    EXPECT_TRUE(ProgramOptions->ShowDimensioning);
}

// A job transfer names its print; the job keeps its own file name.
TEST_F(OutputDispatchTest, APrintTitledForAJobTransfer) {
    fillTable(labels(2));
    const QString name = CurrentJob->FileName;
    {
        // The scope object needs a name: an unnamed one would be destroyed at the semicolon and
        // the print would run without the title.
        const printing::DocumentTitleScope named(QStringLiteral("Auftrag 4711"));
        ASSERT_TRUE(printing::RunOutput(false));
    }
    EXPECT_TRUE(
        QFileInfo(printing::lastPrintoutFile()).fileName().startsWith(QStringLiteral("Auftrag 4711")));
    EXPECT_EQ(CurrentJob->FileName, name);
    // Outside the scope the next print takes its name without the title, so nothing of the
    // transfer remains.
    ASSERT_TRUE(printing::RunOutput(false));
    EXPECT_FALSE(QFileInfo(printing::lastPrintoutFile()).fileName().startsWith(QStringLiteral("Auftrag")));
}

TEST_F(OutputDispatchTest, ASecondRequestWhileBusyIsDropped) {
    fillTable(labels(2));
    // Acts as an output still in progress. The dropped request must leave this flag alone, as it
    // belongs to the other output, but it does clear PrintAbort. The test resets the flag itself
    // at the end.
    OutputBusy = 1;
    PrintAbort = true;
    const QString before = printing::lastPrintoutFile();
    EXPECT_FALSE(printing::RunOutput(true));
    EXPECT_EQ(prompts_->messageCount(), 0);
    EXPECT_EQ(printing::lastPrintoutFile(), before);
    EXPECT_EQ(OutputBusy, 1);
    EXPECT_FALSE(PrintAbort);
    OutputBusy = 0;
}

TEST_F(OutputDispatchTest, AnOutputEmptiesTheSpoolerButIsRefusedWhileASerialSpoolRuns) {
    fillTable(labels(2));
    testsupport::SpoolRig rig;
    rig.fill(30000);
    ASSERT_TRUE(Spooler->StartSerialSpool());
    const QString before = printing::lastPrintoutFile();
    EXPECT_FALSE(printing::RunOutput(true));
    EXPECT_EQ(messageTexts(), QStringList{GetLanguageText(labels::kTextSpoolRunning)});
    EXPECT_EQ(printing::lastPrintoutFile(), before);
    // A refused request leaves the spooled data untouched; emptying the spooler now would cut off
    // the transmission under way.
    EXPECT_EQ(Spooler->Size(), 30000);
    EXPECT_EQ(OutputBusy, 0);
    // Three ticks carry the 30000 bytes through to the end of the serial spool. Only then is an
    // output accepted, and it empties the spooler first.
    for (int i = 0; i < 3; ++i)
        rig.tick();
    ASSERT_FALSE(Spooler->SerialSpoolRunning());
    ASSERT_TRUE(printing::RunOutput(false));
    EXPECT_EQ(Spooler->Size(), 0);
    EXPECT_NE(printing::lastPrintoutFile(), before);
}

TEST_F(OutputDispatchTest, ThePrintedCounterRestartsOnANewDayAndTheOptionsResetAfterPrinting) {
    fillTable(labels(2));
    const QDate today(2026, 12, 13);
    // A fixed day in place of the clock makes the change of day repeatable. The date is captured
    // by value, so the hook does not refer to a local variable.
    printing::outputHooks().today = [today] { return today; };
    ProgramOptions->ResetPrintCounterOnDateChange = true;
    struct Case {
        QString storedDate;
        bool resetCopies;
        int32_t counterAfter;
        int32_t copiesAfter;
    } cases[] = {
        {"13-12-2026", false, 104, 2}, // same day: counts on
        {"12-12-2026", true, 4, 1},    // new day: starts at 0, then counts
    };
    for (const Case& c : cases) {
        ProgramOptions->ResetPrintCounterLastDate = c.storedDate;
        ProgramOptions->ResetNoOfCopies = c.resetCopies;
        ProgramOptions->Copies = 2;
        CurrentJob->PrintedCounter = 100;
        ASSERT_TRUE(printing::RunOutput(false));
        EXPECT_EQ(CurrentJob->PrintedCounter, c.counterAfter) << c.storedDate.toStdString();
        EXPECT_EQ(ProgramOptions->Copies, c.copiesAfter);
        // The date is stored anew by each print, so a second print on the same day counts on.
        EXPECT_EQ(ProgramOptions->ResetPrintCounterLastDate, QStringLiteral("13-12-2026"));
    }
    // This option clears the counter after the print, so the labels just printed do not remain in
    // it either.
    ProgramOptions->ResetPrintCounterOnPrint = true;
    ASSERT_TRUE(printing::RunOutput(false));
    EXPECT_EQ(CurrentJob->PrintedCounter, 0);
    EXPECT_EQ(prompts_->messageCount(), 0); // never the completion message without asking for it
}

TEST_F(OutputDispatchTest, ModulesPrintAsLongAsTheirLabelsStretchedToEachLength) {
    // Column 1: labels and module ends, column 2: label lengths in mm.
    struct Case {
        QStringList lengths;
        double pageWidth; // mm, 0: refused
    } cases[] = {
        {{"50", "70", "60"}, 180},
        {{"25,5", "30"}, 55.5},
        {{"50", "0", "60"}, 0}, // a length of 0 would collapse the layout
        {{"50", "x"}, 0},
    };
    for (const Case& c : cases) {
        prompts_->clear();
        QList<QStringList> rows{{":#moduleprinting:#DL2;"}};
        for (int i = 0; i < c.lengths.size(); ++i)
            rows << QStringList{QStringLiteral("M%1").arg(i + 1), c.lengths[i]};
        // Wide quiet zones: the separator lines stand at the label edges.
        barcode_->BoxLeft = 1200;
        // Set again in every pass, because the print may give the right edge back up to 2
        // hundredths of a millimetre off, and the difference could add up.
        barcode_->BoxRight = 5800;
        barcode_->Width = 4600;
        barcode_->UpdateAnchor();
        rows << QStringList{QStringLiteral(":#labelend;:#marker8,20,415,Los 7;")};
        fillTable(rows);
        // Printing stretches the plate, the barcode and the page for each length. The values noted
        // here must be back afterwards, and a refused print has to restore them just the same.
        const int32_t pageWidth = CurrentJob->PrintLayout.PageWidth;
        const int32_t plateWidth = CurrentJob->PlateObject()->Width;
        const int32_t barcodeLeft = barcode_->BoxLeft, barcodeRight = barcode_->BoxRight;
        const bool printed = printing::RunOutput(false);
        EXPECT_EQ(printed, c.pageWidth > 0) << c.lengths.join(u'/').toStdString();
        EXPECT_EQ(CurrentJob->PrintLayout.PageWidth, pageWidth);
        EXPECT_EQ(CurrentJob->PlateObject()->Width, plateWidth);
        EXPECT_EQ(barcode_->BoxLeft, barcodeLeft);
        EXPECT_NEAR(barcode_->BoxRight, barcodeRight, 2);
        EXPECT_FALSE(ModulePrintingRunning);
        if (!printed) {
            // A refusal is told once, although this output did not ask for the completion message.
            EXPECT_EQ(prompts_->messageCount(), 1);
            continue;
        }
        const QString pdf = printing::lastPrintoutFile();
        EXPECT_EQ(pdfPages(pdf), 1);
        EXPECT_NEAR(pdfPageSize(pdf).width(), c.pageWidth, 0.5);
        QStringList expected;
        for (int i = 1; i <= c.lengths.size(); ++i)
            expected << QStringLiteral("M%1").arg(i);
        EXPECT_EQ(pageSymbols(pdf), QList<QStringList>{expected});
        EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(u"Los 7"));
    }
}

TEST_F(OutputDispatchTest, ModuleCopiesCutAndAreaFollowTheirEndRows) {
    // A module is the rows up to its end row, and commands in that end row belong to that module
    // alone. The copies and the cut therefore apply to A1 and not to B1 or C1.
    fillTable({{":#moduleprinting;"},
               {"A1"},
               {":#labelend;:#copies3;:%cutlabel;"},
               {"B1"},
               {":#labelend;"},
               {"C1"},
               {":#labelend;"}});
    // The rows have to be numbered after the table is filled and before the output.
    NumberModuleRows();
    ASSERT_TRUE(printing::RunOutput(false));
    EXPECT_EQ(rawSent_.size(), 3); // one cut after each copy of the first module
    // Three cut messages; the second and third modules print once each.
    EXPECT_EQ(prompts_->messageCount(), 3);

    prompts_->clear();
    rawSent_.clear();
    printing::printPanelValues().range = RangeKind::Area;
    ProgramOptions->StartPrintValue = 2;
    ProgramOptions->LastPrintValue = 3;
    ASSERT_TRUE(printing::RunOutput(false));
    // Each module is a print of its own, so the last file holds only the third one. That the first
    // was left out shows in the missing cuts, since its end row is the one that asks for them.
    EXPECT_EQ(pageSymbols(printing::lastPrintoutFile()), QList<QStringList>{{"C1"}});
    EXPECT_TRUE(rawSent_.isEmpty());
    // The range and its limits are the user's entries in the panel, so they must read the same
    // after the run as before it.
    EXPECT_EQ(ProgramOptions->StartPrintValue, 2);
    EXPECT_EQ(ProgramOptions->LastPrintValue, 3);
    EXPECT_EQ(printing::printPanelValues().range, RangeKind::Area);
}

TEST_F(OutputDispatchTest, BlocksEndAtCommandRowsAndNoRowIsDropped) {
    QList<QStringList> rows = labels(10, QStringLiteral("R"));
    // Index 3 is the row R4. Its command stands in column 2 and ends the block after that row.
    rows[3] << QStringLiteral(":%cutlabel;");
    fillTable(rows);
    struct Case {
        RangeKind range;
        int first, last;
        QList<QStringList> prints; // symbols of each print, in order
        int cuts;
    } cases[] = {
        {RangeKind::All, 1, 1, {{"R1", "R2", "R3", "R4"}, {"R10", "R5", "R6", "R7", "R8", "R9"}}, 1},
        // Rows after the last command row are printed too, without a cut.
        {RangeKind::Area, 3, 7, {{"R3", "R4"}, {"R5", "R6", "R7"}}, 0},
    };
    for (const Case& c : cases) {
        rawSent_.clear();
        printing::printPanelValues().range = c.range;
        ProgramOptions->StartPrintValue = c.first;
        ProgramOptions->LastPrintValue = c.last;
        // One run makes several files, and lastPrintoutFile names just one. The new files are
        // found by taking the earlier listing away from the later one.
        const QStringList before = QDir(platform::printoutFolder()).entryList(QDir::Files, QDir::Time);
        ASSERT_TRUE(printing::RunOutput(false));
        QStringList made =
            QDir(platform::printoutFolder()).entryList(QDir::Files, QDir::Time | QDir::Reversed);
        for (const QString& f : before)
            made.removeAll(f);
        ASSERT_EQ(made.size(), c.prints.size());
        QList<QStringList> prints;
        for (const QString& f : made)
            prints << pageSymbols(QDir(platform::printoutFolder()).filePath(f)).value(0);
        // Files written close together may carry the same time, so the prints are sorted by their
        // symbols before the comparison. The expected prints are in that order too.
        std::sort(prints.begin(), prints.end());
        EXPECT_EQ(prints, c.prints);
        EXPECT_EQ(rawSent_.size(), c.cuts);
        EXPECT_EQ(ProgramOptions->StartPrintValue, c.first);
        EXPECT_EQ(ProgramOptions->LastPrintValue, c.last);
    }
}

TEST_F(OutputDispatchTest, MatrixBlocksShareAPrinterPageOnARasterOrAtListedPositions) {
    // One label per block; blocks 80 mm apart across and 50 mm down.
    TSheetLayout& sheet = CurrentJob->PrintLayout;
    // The page of the layout is now a single label, and the printer's sheet of 210 x 297 mm is
    // given by the MultiPage sizes. What is placed on that sheet is a block, not a label.
    sheet.PageWidth = 7000;
    sheet.PageHeight = 4200;
    sheet.MultiMatrix = 1;
    sheet.MultiPageWidth = 21000;
    sheet.MultiPageHeight = 29700;
    sheet.MaterialsAcross = 2;
    sheet.MaterialsDown = 2;
    struct Case {
        bool raster;
        QStringList xs, ys;
        int labels;
        QList<QStringList> pages;
    } cases[] = {
        {true, {"8000"}, {"5000"}, 6, {{"L1", "L2", "L3", "L4"}, {"L5", "L6"}}},
        {false, {"0", "8000", "0"}, {"0", "0", "15000"}, 5, {{"L1", "L2", "L3"}, {"L4", "L5"}}},
    };
    for (const Case& c : cases) {
        sheet.AutoRaster = c.raster;
        CurrentJob->PositionListX = c.xs;
        CurrentJob->PositionListY = c.ys;
        fillTable(labels(c.labels));
        ASSERT_TRUE(printing::RunOutput(false)) << c.raster;
        const QString pdf = printing::lastPrintoutFile();
        EXPECT_NEAR(pdfPageSize(pdf).width(), 210, 1);
        EXPECT_EQ(pageSymbols(pdf), c.pages) << c.raster;
        // After a run the matrix must hold no margin from placing the blocks, or the next output
        // would start shifted.
        EXPECT_EQ(PlateMatrix->MarginLeft, 0);
    }
    // Listed positions without any entry print nothing.
    CurrentJob->PositionListX.clear();
    CurrentJob->PositionListY.clear();
    prompts_->clear();
    EXPECT_FALSE(printing::RunOutput(true));
    EXPECT_EQ(messageTexts(), QStringList{GetLanguageText(printing::kTextNoBlockPositions)});
}

TEST(PlateCellOrigin, OrientationsCountFromTheirEdges) {
    // Plate 30 x 10, gaps 2 and 1, margins 5 and 4, matrix 100 x 50.
    struct Case {
        uint8_t orientation;
        int column, row;
        QPoint origin;
    } cases[] = {
        {0, 1, 2, {5 + 32, 4 + 22}},
        {1, 1, 2, {100 - 5 - 60 - 2, 4 + 22}},
        {2, 1, 2, {5 + 32, 50 - 4 - 30 - 2}},
        {4, 0, 0, {100 - 5 - 30, 50 - 4 - 10}},
        // Turned sheets exchange plate sides, gaps, margins, columns and rows.
        {3, 1, 2, {4 + 2 * 11, 50 - 5 - 2 * 30 - 2}},
        {5, 1, 2, {100 - 4 - 3 * 10 - 2 * 1, 5 + 32}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printing::plateCellOrigin(c.column, c.row, c.orientation, QSize(30, 10), QSize(2, 1),
                                            QPoint(5, 4), QSize(100, 50)),
                  c.origin)
            << int(c.orientation);
}

TEST(LabelLength, MillimetresWithCommaOrPointAndNothingBelowZero) {
    // The result is in hundredths of a millimetre, with the rest dropped in " 12.345 ", which
    // gives 1234. Zero, negative, unreadable and far too large values all come out as 0, so a
    // caller has one value to test for a length it cannot use.
    const std::pair<const char*, int32_t> cases[] = {{"50", 5000}, {"25,5", 2550}, {" 12.345 ", 1234},
                                                     {"0", 0},     {"-3", 0},      {"", 0},
                                                     {"abc", 0},   {"1e99", 0}};
    for (const auto& [text, length] : cases)
        EXPECT_EQ(printing::labelLength(QString::fromLatin1(text)), length) << text;
}

// A route that prints on the PDF printer.
struct PrintRoute {
    const char* name;
    // True means the print was completed; the tests below expect false from every route whose file
    // failed.
    std::function<bool()> print;
};

// The PDFs and hidden files of the printout folder.
QStringList printoutFiles() {
    // The partly written files begin with a dot and are listed only with the Hidden flag.
    // Comparing this list before and after a print thus finds a forgotten partial file as well as
    // an unwanted PDF.
    return QDir(platform::printoutFolder())
        .entryList({QStringLiteral("*.pdf"), QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

} // namespace

// Every print on the PDF printer is done only when its PDF is whole under its
// name: a full disk or a hidden file removed by a clean-up tool is a failure,
// said with its reason, never "done", and no cut PDF stands in the folder.
TEST_F(OutputDispatchTest, APrintWhosePdfIsNotWholeIsNoPrint) {
    fillTable(labels(4));
    CurrentJob->OutputDevice = 2;
    // The routes share no single entry point, so each is tried with each fault. All of them have
    // to meet the same checks.
    const PrintRoute routes[] = {
        {"label sheets", [] { return printing::RunOutput(true); }},
        {"proof", [] { return PrintJob(false); }},
        {"matrix page", [] { return PrintMatrixPage(1, 2); }},
        {"variable page size", [] { return printing::PrintVarPageSize(); }},
        {"job information",
         [] { return printing::printJobInfoSheet(*CurrentJob, printing::JobInfoSections()); }},
    };
    enum class Fault { FullDisk, HiddenRemoved };
    const auto pdfs = printoutFiles;
    for (const PrintRoute& route : routes) {
        for (const Fault fault : {Fault::FullDisk, Fault::HiddenRemoved}) {
            SCOPED_TRACE(std::string(route.name) + (fault == Fault::FullDisk ? ", full disk" : ", removed"));
            prompts_->clear();
            const QStringList before = pdfs();
            CurrentJob->PrintedCounter = 7;
            bool printed = true;
            {
                // The hook runs when the hidden file is written but does not have its final name
                // yet. Removing it at that moment is what a clean-up tool would do.
                platform::setBeforeNamingHook([fault](const QString& hidden) {
                    if (fault == Fault::HiddenRemoved) QFile::remove(hidden);
                });
                // The limit exists only inside this block, so it is lifted before the checks run.
                // At 400 bytes not even a small PDF fits.
                std::optional<testsupport::FileSizeLimit> full;
                if (fault == Fault::FullDisk) full.emplace(400);
                printed = route.print();
                // An empty hook is put back at once, or it would act on the prints of the
                // following passes.
                platform::setBeforeNamingHook({});
            }
            EXPECT_FALSE(printed);
            EXPECT_EQ(pdfs(), before);
            // After a failure no name is kept, so a caller cannot take the PDF of an earlier print
            // for this one.
            EXPECT_TRUE(printing::lastPrintoutFile().isEmpty());
            const QStringList said = messageTexts();
            EXPECT_FALSE(said.contains(GetLanguageText(printing::kTextOutputComplete)));
            // The message has a placeholder for the file, so only the part before its first
            // percent sign is the same for all files. The filter searches for that part, and a
            // count of 1 means the failure is told exactly once.
            const QString head = GetLanguageText(language::kTextFileNotWritten).section(u'%', 0, 0);
            const QString why =
                GetLanguageText(fault == Fault::FullDisk ? language::kTextWriterFileNotWhole
                                                         : language::kTextRemovedWhileWritten);
            EXPECT_EQ(said.filter(head).size(), 1) << said.join(u'\n').toStdString();
            EXPECT_EQ(said.filter(why).size(), 1) << said.join(u'\n').toStdString();
            // The size limit has a system reason of its own, which must be told as well; a removed
            // file has none.
            if (fault == Fault::FullDisk)
                EXPECT_EQ(said.filter(testsupport::FileSizeLimit::reasonAt(400)).size(), 1);
            EXPECT_EQ(CurrentJob->PrintedCounter, 7) << "no label counted";
            EXPECT_EQ(OutputBusy, 0);
        }
    }
}

// A print of many pages whose file takes no more bytes before its last page (a
// size limit, a full disk) ends at the page the printer did not take and says
// why, as every file output says it: no PDF, no hidden file, no "complete".
TEST_F(OutputDispatchTest, APrintWhoseFileTakesNoMorePagesSaysWhy) {
    // At 21 labels a page 700 rows need 700 / 21 = 33.3, so 34 pages. The 90 letters behind each
    // number add to the bytes a page takes.
    QList<QStringList> rows;
    for (int i = 1; i <= 700; ++i)
        rows << QStringList{QStringLiteral("Zeile %1 ").arg(i) + QString(90, QChar(u'A' + i % 26))};
    fillTable(rows); // 34 pages of labels, a page each as proofs: far more than the file takes
    const PrintRoute routes[] = {
        {"label sheets", [] { return printing::RunOutput(true); }},
        {"proof", [] { return PrintJob(false); }},
    };
    enum class Fault { SizeLimit, FullDisk };
    const QByteArray mountPoint = QFile::encodeName(platform::printoutFolder());
    const auto pdfs = printoutFiles;
    for (const Fault fault : {Fault::SizeLimit, Fault::FullDisk}) {
        // The printout folder on a file system of its own, 24 KiB, for the full disk.
        if (fault == Fault::FullDisk &&
            ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=24k") != 0) {
            // Mounting needs rights that many accounts lack. The test then skips the full disk
            // with a note on the error output and still counts as passed on the size limit alone.
            std::fprintf(stderr, "no tmpfs can be mounted here (%s): the full disk is not tried\n",
                         std::strerror(errno));
            continue;
        }
        // Used as a guard that unmounts at the end of this fault, even if a check leaves early.
        // For the size limit the pointer is null and the deleter is not called. MNT_DETACH takes
        // the folder out of the tree at once, even while a file on it is still open.
        const std::unique_ptr<const char, void (*)(const char*)> unmount(
            fault == Fault::FullDisk ? mountPoint.constData() : nullptr,
            [](const char* at) { ::umount2(at, MNT_DETACH); });
        for (const PrintRoute& route : routes) {
            SCOPED_TRACE(std::string(route.name) +
                         (fault == Fault::FullDisk ? ", full disk" : ", size limit"));
            prompts_->clear();
            // Listed anew in each pass, because the mounted file system hides what the real folder
            // holds.
            const QStringList before = pdfs();
            CurrentJob->PrintedCounter = 7;
            bool printed = true;
            {
                std::optional<testsupport::FileSizeLimit> limit;
                // 24 x 1024 = 24576 bytes, as much as the small file system has, so both faults
                // strike partway through the pages.
                if (fault == Fault::SizeLimit) limit.emplace(24 * 1024);
                printed = route.print();
            }
            EXPECT_FALSE(printed);
            EXPECT_EQ(pdfs(), before);
            EXPECT_TRUE(printing::lastPrintoutFile().isEmpty());
            const QStringList said = messageTexts();
            EXPECT_FALSE(said.contains(GetLanguageText(printing::kTextOutputComplete)));
            const QString head = GetLanguageText(language::kTextFileNotWritten).section(u'%', 0, 0);
            // The two faults differ in the reason the system gives: no space left on the device
            // for the full disk, the file size limit for the other.
            const QString why = fault == Fault::FullDisk ? language::systemErrorText(ENOSPC)
                                                          : testsupport::FileSizeLimit::reasonAt(24 * 1024);
            EXPECT_EQ(said.filter(head).size(), 1) << said.join(u'\n').toStdString();
            EXPECT_EQ(said.filter(why).size(), 1) << said.join(u'\n').toStdString();
            // That text belongs to a file found incomplete at its end. Here the print stops at a
            // page, so the reason from the system has to stand in its place.
            EXPECT_TRUE(said.filter(GetLanguageText(language::kTextWriterFileNotWhole)).isEmpty())
                << "it ended at a page, not at the end";
            EXPECT_EQ(CurrentJob->PrintedCounter, 7) << "no label counted";
            EXPECT_EQ(OutputBusy, 0);
        }
    }
}
