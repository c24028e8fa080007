// The on-screen matrix preview's page set-up, the raster HPGL output, printing
// with a variable page size (read back with pdfinfo and zbarimg) and counter
// printing through the dispatcher.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <optional>

#include "PrintingFixture.h"
#include "core/FormatFloat.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "language/SystemErrorText.h"
#include "model/MatrixObj.h"
#include "model/ScreenFactors.h"
#include "model/SheetFit.h"
#include "platform/DurableFiles.h"
#include "platform/Printers.h"
#include "printing/CounterPrinting.h"
#include "printing/OnScreenPreview.h"
#include "printing/OutputDispatch.h"
#include "printing/PrinterOutput.h"
#include "printing/RasterHpgl.h"
#include "printing/VarPageSizePrint.h"
#include "render/EngineState.h"
#include "render/RenderHooks.h"
#include "render/steps/ZintBarcode.h"
#include "settings/MachineConfigBlock.h"
#include "texttable/Globals.h"
#include "support/TestFiles.h"
#include "texttable/ModulePrinting.h"

namespace {

using printing::PreviewPageRange;
using printing::RangeKind;

// Gives an empty string if the program cannot start or needs more than 60 seconds. The exit code
// is not checked, so callers have to judge by the text.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Width and height of page 1 in millimetres, and the page count.
std::pair<QSizeF, int> pdfPages(const QString& pdf) {
    // One call of pdfinfo serves both results. If either line is missing, the pair holds an
    // invalid size and 0 pages, which no expectation here accepts. Points become millimetres by
    // 25.4 / 72.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (!size.hasMatch() || !pages.hasMatch()) return {};
    return {{size.captured(1).toDouble() * 25.4 / 72, size.captured(2).toDouble() * 25.4 / 72},
            pages.captured(1).toInt()};
}

QString symbol(const QString& pdf) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    // With -singlefile only the first page is rendered, under a name without a page number. An
    // unreadable symbol gives an empty string.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, stem});
    return run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), stem + ".png"})
        .trimmed();
}

TEST(OnScreenPreview, ThePageOfAPlateAndTheToolbarNumbers) {
    struct Case {
        // The expected range is the page number, its first and its last position. Plate 13 with 12
        // per page is on page (13 - 1) / 12 + 1 = 2, which runs from 13 to 24, or to 15 if the
        // labels end there. Plate 0 is treated as plate 1. Plate 40 of 30 gives first 37 and last
        // 30, and a last below the first means that the page has no labels.
        int32_t plate, perPage, lastPosition;
        PreviewPageRange page;
    } cases[] = {
        {13, 12, 100, {2, 13, 24}}, {13, 12, 15, {2, 13, 15}}, // 15 labels in all
        {24, 12, 100, {2, 13, 24}}, {25, 12, 100, {3, 25, 36}}, {1, 10, 12, {1, 1, 10}},
        {0, 10, 12, {1, 1, 10}},    {40, 12, 30, {4, 37, 30}}, // past the last label: empty cells
    };
    for (const Case& c : cases)
        EXPECT_EQ(printing::previewPageOf(c.plate, c.perPage, c.lastPosition), c.page) << c.plate;

    // Stepping moves by a whole page or by one plate and stops at 1 going back: 13 - 12 = 1, 5 +
    // 12 = 17, 5 + 1 = 6.
    EXPECT_EQ(printing::steppedPreviewPlate(1, false, true, 12), 1);
    EXPECT_EQ(printing::steppedPreviewPlate(1, false, false, 12), 1);
    EXPECT_EQ(printing::steppedPreviewPlate(13, false, true, 12), 1);
    EXPECT_EQ(printing::steppedPreviewPlate(5, true, true, 12), 17);
    EXPECT_EQ(printing::steppedPreviewPlate(5, true, false, 12), 6);
    // In page mode the typed number is a page and leads to its first plate, (3 - 1) * 12 + 1 = 25.
    // The shown number goes the other way, so plate 13 reads as page 2.
    EXPECT_EQ(printing::typedPreviewPlate(3, true, 12), 25);
    EXPECT_EQ(printing::typedPreviewPlate(3, false, 12), 3);
    EXPECT_EQ(printing::shownPreviewNumber(13, true, 12), 2);
    EXPECT_EQ(printing::shownPreviewNumber(13, false, 12), 13);
}

class PreviewOutputTest : public printingtest::PrintingFixture {
  protected:
    void SetUp() override {
        // The base goes first because the lines below already use the job and the program options;
        // TearDown runs it last for the same reason.
        PrintingFixture::SetUp();
        render::createEngineState();
        render::installRenderHooks(render::defaultRenderHooks());
        texttable::createTextTableGlobals();
        texttable::resetModuleGlobals();
        printing::resetOutputDispatch();
        VarExpansionOn = true;
        ProgramOptions->ResetNoOfCopies = false;
        ProgramOptions->BarcodeVersion = 2;
        TQVJob& job = *CurrentJob;
        job.OutputDevice = 2;
        job.PrinterName = platform::pdfPrinterName();
        job.FileName = QStringLiteral("Schilder.vtp");
        TQVObject* plate = job.PlateObject();
        // Lengths are in hundredths of a millimetre, so this plate is 70 x 42 mm. The box is kept
        // equal to the plate.
        plate->Width = plate->BoxRight = 7000;
        plate->Height = plate->BoxBottom = 4200;
        // Starts from a fresh layout so that the size of the sheet alone decides how many labels
        // fit. The 21 positions per page that follow from it are behind the page numbers expected
        // in the tests.
        job.PrintLayout = TSheetLayout();
        job.PrintLayout.PageWidth = 21000; // 3 x 7 labels of 70 x 42 mm
        job.PrintLayout.PageHeight = 29700;
        barcode_ = addObject(qokTextBlock);
        setBarcodeBox(500, 6500);
        barcode_->ReferenceKind = apTopLeft;
        barcode_->FlagSet = VariableTextFlag | TWHORSTRETCH | TWVERSTRETCH;
        barcode_->Part.edit().FontKind = 2;
        barcode_->GroupId = job.NewGroupId();
        barcode_->Zint.edit().BarcodeType = tBARCODE_CODE128;
        // The symbols read back later are table cells such as L3, so the line X added below is
        // only there until the table's rows take its place.
        barcode_->Part.edit().FieldText = QStringLiteral("1");
        barcode_->AddLine(QStringLiteral("X"));
    }
    void TearDown() override {
        // These are globals that outlive the fixture, and a preview that was drawn leaves the mode
        // switched on, so the next test would inherit it.
        MatrixPreviewMode = false;
        printing::resetOutputDispatch();
        texttable::resetModuleGlobals();
        texttable::createTextTableGlobals();
        render::destroyEngineState();
        PrintingFixture::TearDown();
    }
    // Moves only the left and right edges; top and bottom stay at 500 and 3700. Width, height and
    // font height are set to match the box, and the anchor is updated last, when all of them are
    // final.
    void setBarcodeBox(int32_t left, int32_t right) {
        barcode_->BoxLeft = left;
        barcode_->BoxTop = 500;
        barcode_->BoxRight = right;
        barcode_->BoxBottom = 3700;
        barcode_->Width = right - left;
        barcode_->Height = barcode_->Part.edit().FontHeight = 3200;
        barcode_->UpdateAnchor();
    }
    // Row and column 0 are left unset, hence the size n + 1: row r holds the text L followed by r,
    // so a decoded symbol tells which row was printed.
    static void fillTable(int n) {
        TextList->setSize(2, n + 1);
        for (int r = 1; r <= n; ++r)
            TextList->setCell(1, r, QStringLiteral("L%1").arg(r));
    }
    // Keeps only the messages, in the order they were shown, and leaves out file choosers and
    // other prompts. Comparing the whole list therefore also proves that no further message
    // appeared.
    QStringList messageTexts() {
        QStringList out;
        for (const auto& a : prompts_->asked())
            if (a.kind == platform::ScriptedPromptService::Asked::Message) out << a.text;
        return out;
    }
    // Points at the object added in SetUp and is set anew for each test; the fixture does not
    // delete it.
    TQVObject* barcode_ = nullptr;
};

TEST_F(PreviewOutputTest, ThePreviewSetsUpThePageOfTheCurrentPlateAndPutsEverythingBack) {
    fillTable(25);
    CurrentJob->PrintedCounter = 4;
    // Starts at 0 so that both the switch to 1 during the set-up and the way back can be seen.
    CurrentJob->PlateObject()->EngraveBorder = 0;
    // With 21 positions per page, plate 22 opens page 2, and 25 labels end it at 25. Two copies
    // make 50 labels and fill the page up to 42. Starting at label 3 still leaves page 1 at 1 to
    // 21. Plate 50 falls on page 3, which begins at 43, beyond the last label.
    struct Case {
        int32_t plate, copies, startLabel;
        PreviewPageRange page;
    } cases[] = {
        {22, 1, 1, {2, 22, 25}},
        {22, 2, 1, {2, 22, 42}},
        {1, 1, 3, {1, 1, 21}},
        {50, 1, 1, {3, 43, 25}},
    };
    for (const Case& c : cases) {
        CurrentPlateNo = c.plate;
        ProgramOptions->Copies = c.copies;
        printing::printPanelValues().startLabel = c.startLabel;
        {
            // The constructor sets up the page and the destructor restores the job, so the object
            // lives in a block of its own and the checks for restored values come after it.
            const printing::PreviewPageSetup setup;
            ASSERT_TRUE(setup.ready());
            EXPECT_EQ(setup.page(), c.page) << c.plate;
            EXPECT_EQ(PlateMatrix->FirstPlate, c.page.first);
            EXPECT_EQ(PlateMatrix->LastPlate, c.page.last);
            EXPECT_EQ(OutputBusy, 1);
            EXPECT_EQ(CurrentJob->PlateObject()->EngraveBorder, 1);
        }
        EXPECT_EQ(OutputBusy, 0);
        EXPECT_EQ(CurrentJob->PlateObject()->EngraveBorder, 0);
        EXPECT_EQ(barcode_->LineCount(), 25); // the copies are taken back
        EXPECT_EQ(CurrentJob->PrintedCounter, 4);
    }
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(PreviewOutputTest, ARefusedPreviewIsShownOnceAndLeavesItsMode) {
    fillTable(3);
    CurrentJob->PrintLayout.PageWidth = 1000; // no label fits
    CurrentJob->PlateObject()->EngraveBorder = 0;
    QImage surface(800, 600, QImage::Format_RGB32);
    MatrixPreviewMode = true;
    {
        QPainter painter(&surface);
        EXPECT_FALSE(printing::PreviewMatrix(painter, surface.size()));
    }
    // A refusal switches the preview mode off, whereas a preview that was drawn leaves it on.
    EXPECT_FALSE(MatrixPreviewMode);
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_EQ(CurrentJob->PlateObject()->EngraveBorder, 0);
    // The text names the label, 70.00 x 42.00 mm, and then the sheet, 10.00 x 297.00 mm. The
    // sheet's width of 1000 set above is the 10 mm.
    EXPECT_EQ(messageTexts(), QStringList{GetLanguageText(model::kTextPlateDoesNotFitMaterial)
                                              .arg(core::formatFloat("0.00", 70.0) + " x " +
                                                       core::formatFloat("0.00", 42.0) + " mm",
                                                   core::formatFloat("0.00", 10.0) + " x " +
                                                       core::formatFloat("0.00", 297.0) + " mm")});
}

TEST_F(PreviewOutputTest, TheMatrixPreviewDrawsTheSheetWithItsCells) {
    fillTable(3);
    CurrentJob->SurfaceColor = 0x00FF00; // green cells
    QImage surface(800, 600, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the check beside the sheet relies on white.
    surface.fill(Qt::white);
    MatrixPreviewMode = true;
    {
        QPainter painter(&surface);
        ASSERT_TRUE(printing::PreviewMatrix(painter, surface.size()));
    }
    EXPECT_TRUE(MatrixPreviewMode);
    EXPECT_EQ(OutputBusy, 0);
    // The sheet of 210 x 297 mm fitted into 600 pixels of height, centred.
    const double scale = 600.0 / (29700 + 150);
    // The scale is 600 / 29850 = 0.0201, so the sheet is about 422 pixels wide and starts at
    // column 188 and row 1.
    const int left = int((800 - scale * 21000) / 2), top = int((600 - scale * 29700) / 2);
    // The barcode box begins 5 mm, about 10 pixels, inside the label, so two pixels in from the
    // corner there is only the cell's colour.
    EXPECT_EQ(surface.pixelColor(left + 2, top + 2), QColor(0, 0xFF, 0));
    EXPECT_EQ(surface.pixelColor(left - 3, top + 20), QColor(Qt::white));
    EXPECT_EQ(prompts_->messageCount(), 0);
}

TEST_F(PreviewOutputTest, RasterHpglWritesThePreviewPageAndRestoresTheProtocol) {
    fillTable(3);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("raster"));
    const QString path = folder + QStringLiteral("/page.plt");
    // Set to a known protocol beforehand, so that a change left behind by the raster output would
    // be noticed.
    ProgramOptions->Protocol = uint8_t(TMachineProtocol::DML2);
    MatrixPreviewMode = true;
    // The scripted answer has to be ready before the call, since the file chooser opens inside it.
    prompts_->answerFile(path);
    ASSERT_TRUE(printing::RasterHpglOutput(0.01)); // 1 pixel per mm: 210 x 297 pixels
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("IN,PD"));  // the plate outline is drawn in the preview
    EXPECT_TRUE(text.contains("PD"));       // the barcodes
    EXPECT_TRUE(text.endsWith(",-11693,")); // 297 rows down: round(29700 / 2.54)
    EXPECT_EQ(ProgramOptions->Protocol, uint8_t(TMachineProtocol::DML2));
    EXPECT_FALSE(MatrixPreviewMode);
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_EQ(barcode_->LineCount(), 3);
    // Asserted, not just expected, because the next line reads the first entry.
    ASSERT_EQ(prompts_->fileChoices().size(), 1u);
    EXPECT_EQ(prompts_->fileChoices()[0].defaultSuffix, QStringLiteral("plt"));

    // A scale out of range and a cancelled chooser write nothing.
    QFile::remove(path);
    prompts_->answerFile(path);
    EXPECT_FALSE(printing::RasterHpglOutput(100.0));
    EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(printing::kTextRasterScaleOutOfRange));
    prompts_->answerFile(QString());
    EXPECT_FALSE(printing::RasterHpglOutput(0.01));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(OutputBusy, 0);
}

// The raster file is whole under its name or the name keeps what it held, with the reason.
TEST_F(PreviewOutputTest, ARasterFileThatIsNotWholeIsNotWritten) {
    fillTable(3);
    const QString folder = testsupport::makeTempFolder(QStringLiteral("raster"));
    const QString path = folder + QStringLiteral("/page.plt");
    enum Fault { FullDisk, HiddenRemoved };
    for (const Fault fault : {FullDisk, HiddenRemoved}) {
        SCOPED_TRACE(fault == FullDisk ? "full disk" : "hidden file removed");
        // Written again for each fault, so both start from the same old content.
        testsupport::writeTestFile(folder, QStringLiteral("page.plt"), "old");
        // Forgets the messages of the previous turn; otherwise lastMessage could still return the
        // other fault's text.
        prompts_->clear();
        prompts_->answerFile(path);
        bool written = true;
        {
            // The hook receives the path of the hidden file just before it gets its final name.
            // Deleting it at that moment leaves nothing to rename, and the old file must survive.
            platform::setBeforeNamingHook([fault](const QString& hidden) {
                if (fault == HiddenRemoved) QFile::remove(hidden);
            });
            // The optional puts the size limit in force for one fault only and lifts it at the end
            // of the block, before the next turn writes its own test file.
            std::optional<testsupport::FileSizeLimit> full;
            if (fault == FullDisk) full.emplace(100);
            written = printing::RasterHpglOutput(0.01);
            platform::setBeforeNamingHook({});
        }
        EXPECT_FALSE(written);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("old"));
        // Hidden files are listed too, so a leftover from the interrupted writing would appear
        // next to page.plt.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("page.plt")});
        const QString said = prompts_->lastMessage();
        EXPECT_TRUE(said.startsWith(GetLanguageText(printing::kTextRasterFileNotWritten).arg(path)))
            << said.toStdString();
        // The two faults need different reasons: the system's own text for a write that hit the
        // limit, and a separate text for a file that disappeared.
        EXPECT_TRUE(said.contains(fault == FullDisk ? testsupport::FileSizeLimit::reasonAt(100)
                                                    : GetLanguageText(language::kTextRemovedWhileWritten)))
            << said.toStdString();
        EXPECT_EQ(OutputBusy, 0);
    }
}

TEST_F(PreviewOutputTest, EachLabelIsADocumentAsLongAsItsDrawing) {
    fillTable(5);
    // Rows 3 to 4 in two copies give four documents, one for each label.
    printing::printPanelValues().range = RangeKind::Area;
    ProgramOptions->StartPrintValue = 3;
    ProgramOptions->LastPrintValue = 4;
    ProgramOptions->Copies = 2;
    CurrentJob->PrintedCounter = 10;
    ASSERT_TRUE(printing::PrintVarPageSize());
    const QStringList files = printing::lastVarPageSizeFiles();
    ASSERT_EQ(files.size(), 4);
    // The whole range is repeated for the second copy; it is not L3 twice and then L4 twice.
    const QStringList symbols{"L3", "L4", "L3", "L4"};
    for (int i = 0; i < files.size(); ++i) {
        const auto [size, pages] = pdfPages(files[i]);
        EXPECT_EQ(pages, 1);
        // The page is turned: its width is the plate's height of 42 mm, and its length runs along
        // the plate's width.
        EXPECT_NEAR(size.width(), 42, 0.5);
        EXPECT_NEAR(size.height(), 75, 0.5); // the plate's 70 mm and the 5 mm correction
        EXPECT_EQ(symbol(files[i]), symbols[i]) << i;
    }
    // The counter moves by the labels printed, copies included: 10 + 2 * 2 = 14.
    EXPECT_EQ(CurrentJob->PrintedCounter, 14);
    EXPECT_EQ(barcode_->LineCount(), 5); // the copy expansion is undone
    EXPECT_EQ(OutputBusy, 0);
    EXPECT_EQ(messageTexts(), QStringList{GetLanguageText(printing::kTextOutputComplete)});

    // A drawing beyond the plate's right edge makes its page longer.
    setBarcodeBox(500, 9500);
    // Kept for the last check, because a longer page must not leave the matrix with a changed
    // material height.
    const int32_t height = PlateMatrix->MaterialHeight;
    ProgramOptions->Copies = 1;
    // The start value is still 3 from above, so the range shrinks to a single label.
    ProgramOptions->LastPrintValue = 3;
    ASSERT_TRUE(printing::PrintVarPageSize());
    ASSERT_EQ(printing::lastVarPageSizeFiles().size(), 1);
    const auto [longer, pages] = pdfPages(printing::lastVarPageSizeFiles().first());
    EXPECT_NEAR(longer.height(), 100, 1.5);
    EXPECT_EQ(symbol(printing::lastVarPageSizeFiles().first()), QStringLiteral("L3"));
    EXPECT_EQ(PlateMatrix->MaterialHeight, height);
}

TEST_F(PreviewOutputTest, VariablePageSizeRefusesABadRangeBeforeItStarts) {
    fillTable(5);
    printing::printPanelValues().range = RangeKind::Area;
    ProgramOptions->StartPrintValue = 4;
    ProgramOptions->LastPrintValue = 2;
    EXPECT_FALSE(printing::PrintVarPageSize());
    // A refused run also leaves an empty file list, so a caller cannot mistake files of an earlier
    // run for its own.
    EXPECT_TRUE(printing::lastVarPageSizeFiles().isEmpty());
    EXPECT_EQ(messageTexts(), QStringList{GetLanguageText(printing::kTextRangeEndBeforeStart)});
    EXPECT_EQ(OutputBusy, 0);
}

TEST_F(PreviewOutputTest, CounterPrintingChecksEverythingFirstAndCountsByItsList) {
    fillTable(1);
    CurrentJob->PrintedCounter = 4;
    // Three entries are wrong at once: a list entry with a letter in it, one without a semicolon
    // and a count, and a start that is no number. The check does not stop at the first. It reports
    // the list entries in full and in order, and then the number field.
    printing::CounterFields bad{QStringLiteral("x"),
                                QStringLiteral("3"),
                                QString(),
                                false,
                                {QStringLiteral("5-7;x"), QStringLiteral("9")}};
    EXPECT_FALSE(printing::checkCounterPrint(bad).has_value());
    EXPECT_EQ(messageTexts(), (QStringList{GetLanguageText(printing::kTextCounterOrderBad).arg("5-7;x"),
                                           GetLanguageText(printing::kTextCounterOrderBad).arg("9"),
                                           GetLanguageText(printing::kTextCounterNotNumber).arg("x")}));
    EXPECT_FALSE(CounterListMode);

    prompts_->clear();
    // The run of 1 to 3 on a counter of 4 gives 5, 6 and 7, and the entry 6;2 asks for the value 6
    // twice, which makes four labels.
    const printing::CounterFields good{
        QStringLiteral("1"), QStringLiteral("3"), QString(), false, {QStringLiteral("6;2")}};
    const auto plan = printing::checkCounterPrint(good);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->run.total, 4);
    // A copy count that must not multiply the list; it has to be 3 again after the run.
    ProgramOptions->Copies = 3;
    ASSERT_TRUE(printing::runCounterPrint(*plan));
    // Values 5, 6, 6, 7: four labels on one page, not the list times the total.
    EXPECT_EQ(CurrentJob->PrintedCounter, 7);
    EXPECT_EQ(pdfPages(printing::lastPrintoutFile()).second, 1);
    EXPECT_EQ(ProgramOptions->Copies, 3);
    EXPECT_FALSE(CounterListMode);
    EXPECT_TRUE(CounterValueList.isEmpty());
}

} // namespace
