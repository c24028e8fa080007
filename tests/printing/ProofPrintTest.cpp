// The proof print through the PDF file printer: one page per label, true
// size, centred, the printer selection given back.
#include <QFile>

#include "PdfTools.h"
#include "PrintingFixture.h"
#include "language/LanguageText.h"
#include "model/MatrixObj.h"
#include "platform/Printers.h"
#include "printing/OutputDispatch.h"
#include "printing/PrinterOutput.h"
#include "printing/dialogs/PrintingDialogLogic.h"
#include "render/EngineState.h"
#include "render/RenderHooks.h"
#include "render/steps/ZintBarcode.h"
#include "texttable/Globals.h"
#include "texttable/ModulePrinting.h"

namespace {

// Builds one job for the tests here: a 100 x 50 mm plate with a Code 128 block whose text comes
// from a three-record table. The job, program options, text table and printer object are globals,
// so SetUp sets them and the tests read them again after printing.
class ProofPrintTest : public printingtest::PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        // The skip returns from SetUp at once and the test body does not run, but googletest still
        // calls TearDown.
        if (!platform::isPdfPrinter(platform::defaultPrinterName()))
            GTEST_SKIP() << "the machine has a default printer of its own";
        render::createEngineState();
        render::installRenderHooks(render::defaultRenderHooks());
        texttable::createTextTableGlobals();
        texttable::resetModuleGlobals();
        printing::resetOutputDispatch();
        // The dialog starts on the default printer and must come back to "Buero".
        platform::printerObject().setPrinters(
            {QString::fromUtf8(printingtest::kOfficePrinter), platform::defaultPrinterName()}, 0);
        ProgramOptions->ResetNoOfCopies = false;
        ProgramOptions->BarcodeVersion = 2;
        TQVJob& job = *CurrentJob;
        job.FileName = QStringLiteral("Probe.bxf");
        TQVObject* plate = job.PlateObject();
        // Lengths are hundredths of a millimetre, so 10000 is 100 mm. Width and right edge, like
        // height and bottom edge, are set together so that the plate's size and its box agree.
        plate->Width = plate->BoxRight = 10000; // 100 x 50 mm
        plate->Height = plate->BoxBottom = 5000;
        job.PrintLayout = TSheetLayout();
        // With no margins or gaps this sheet would take 21000 / 10000 = 2 plates across and 29700
        // / 5000 = 5 down. One page per label therefore shows that the proof ignores it.
        job.PrintLayout.PageWidth = 21000; // a label sheet the proof does not use
        job.PrintLayout.PageHeight = 29700;
        TQVObject* code = addObject(qokTextBlock);
        // Narrow enough that the plate outline keeps out of the symbol's quiet zone.
        code->BoxLeft = 3000;
        code->BoxTop = 1000;
        code->BoxRight = 7000;
        code->BoxBottom = 4000;
        code->Width = 4000;
        code->Height = code->Part.edit().FontHeight = 3000;
        code->ReferenceKind = apTopLeft;
        code->UpdateAnchor();
        code->FlagSet = VariableTextFlag | TWHORSTRETCH | TWVERSTRETCH;
        code->Part.edit().FontKind = 2;
        code->GroupId = job.NewGroupId();
        code->Zint.edit().BarcodeType = tBARCODE_CODE128;
        code->Part.edit().FieldText = QStringLiteral("1");
        // The block's own line is X, yet the tests expect P1 to P3 in the symbols. A printed X
        // would mean that the table was not read.
        code->AddLine(QStringLiteral("X"));
        // Column comes first, then row. Rows 1 to 3 are filled and row 0 is left out of the
        // records, so a size of four rows gives three labels.
        TextList->setSize(2, 4);
        for (int r = 1; r <= 3; ++r)
            TextList->setCell(1, r, QStringLiteral("P%1").arg(r));
        // Cleared so that a file name found after a print belongs to this test, and an empty one
        // proves that no print was made.
        printing::setLastPrintoutFile(QString());
    }
    void TearDown() override {
        // The base fixture is set up first and torn down last, so this test's own state goes
        // before the base it was built on.
        printing::resetOutputDispatch();
        texttable::resetModuleGlobals();
        texttable::createTextTableGlobals();
        render::destroyEngineState();
        PrintingFixture::TearDown();
    }
    // Shows the dialog and presses OK with that size text.
    bool printProof(const QString& size = QStringLiteral("100"), bool landscape = false) {
        printing::PrintingDialogLogic dialog;
        dialog.show();
        EXPECT_EQ(dialog.printerName(), platform::defaultPrinterName());
        // Both answers must be true: the dialog accepted the input, and a print came out of it.
        // printed() is asked only once ok() has succeeded.
        return dialog.ok(size, landscape) && dialog.printed();
    }
};

// Two copies of three records make six labels. Start label 3 puts two blank plates in front, which
// gives eight pages, while the printed counter still expects 6 because blanks do not count as
// labels.
TEST_F(ProofPrintTest, EveryLabelGetsAPageOfItsOwnAndTheSelectionComesBack) {
    struct Case {
        int startLabel;
        QStringList symbols;
    } cases[] = {
        {1, {"P1", "P2", "P3", "P1", "P2", "P3"}},
        // The start label's blank plates come first, without their labels.
        {3, {"", "", "P1", "P2", "P3", "P1", "P2", "P3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startLabel);
        ProgramOptions->Copies = 2;
        printing::printPanelValues().startLabel = c.startLabel;
        CurrentJob->PrintedCounter = 0;
        // A copy and not a second pointer, since the print works on the global PlateMatrix and the
        // values from before it are needed for the comparison.
        const TMatrixObj before = *PlateMatrix;
        ASSERT_TRUE(printProof());
        const QString pdf = printing::lastPrintoutFile();
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(pdftools::pages(pdf), c.symbols.size());
        EXPECT_EQ(pdftools::pageSymbols(pdf), c.symbols);
        EXPECT_EQ(CurrentJob->PrintedCounter, 6);
        // Index 0 is the office printer, set in SetUp. The dialog moved to the default printer at
        // index 1, so 0 here means that the selection was put back.
        EXPECT_EQ(platform::printerObject().printerIndex(), 0);
        EXPECT_EQ(OutputBusy, 0);
        EXPECT_EQ(PlateMatrix->MaterialWidth, before.MaterialWidth);
        EXPECT_EQ(PlateMatrix->Columns, before.Columns);
        EXPECT_EQ(CurrentJob->Items(1)->LineCount(), 3); // the table's values, without the copies
    }
}

TEST_F(ProofPrintTest, ThePlateIsPrintedAtTrueSizeInTheMiddleOfThePage) {
    // Leaves one record besides row 0, so that the ink box measures a single plate on a single
    // page.
    TextList->setSize(2, 2);
    struct Case {
        bool landscape;
        int32_t offsetX;
        QString size; // read but not applied
        QPointF centre;
    } cases[] = {
        {false, 0, QStringLiteral("100"), {105, 148.5}},
        {false, 500, QStringLiteral("50"), {110, 148.5}},
        {true, 0, QStringLiteral("100"), {148.5, 105}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetX);
        // An offset of 500 is 5 mm and moves the centre from 105 to 110. The landscape case swaps
        // the A4 sides, so its centre is 297 / 2 = 148.5 by 210 / 2 = 105.
        CurrentJob->PrintLayout.PrinterOffsetX = c.offsetX;
        ASSERT_TRUE(printProof(c.size, c.landscape));
        const QString pdf = printing::lastPrintoutFile();
        const QRectF ink = pdftools::inkBox(pdf);
        // The outline's line lies on the plate's edge: half of it outside.
        EXPECT_NEAR(ink.width() - ink.height(), 50, 0.3);
        // The line's thickness adds equally to width and height and drops out of the difference
        // above, which can be held to 0.3 mm. The width alone contains it and needs the wider
        // tolerance.
        EXPECT_NEAR(ink.width(), 100, 1.2);
        EXPECT_NEAR(ink.center().x(), c.centre.x(), 0.6);
        EXPECT_NEAR(ink.center().y(), c.centre.y(), 0.6);
    }
}

TEST_F(ProofPrintTest, ASizeThatIsNoWholeNumberStopsBeforeAnythingIsTouched) {
    for (const QString size : {QStringLiteral("10,5"), QStringLiteral("abc"), QString()}) {
        // Emptied for each text, so that the count of 1 below means one message for this text and
        // not a running total.
        prompts_->clear();
        printing::PrintingDialogLogic dialog;
        dialog.show();
        EXPECT_FALSE(dialog.ok(size, false));
        EXPECT_EQ(prompts_->messageCount(), 1);
        EXPECT_EQ(prompts_->lastMessage(), GetLanguageText(printing::kTextProofSizeNotWhole).arg(size));
        EXPECT_TRUE(printing::lastPrintoutFile().isEmpty());
        EXPECT_EQ(OutputBusy, 0);
        EXPECT_EQ(CurrentJob->PrintedCounter, 0);
        // A refused OK leaves the dialog in use with the printer still switched, so Cancel has to
        // give the selection back as well.
        dialog.cancel();
        EXPECT_EQ(platform::printerObject().printerIndex(), 0);
    }
}

} // namespace
