// The dimensioned printouts: the material drawing on a recording device and
// printed to PDF, the label drawing's fit, paper and legend, and the flags
// put back on every way out.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include "printing/PdfTools.h"
#include "production/DimensionDrawings.h"
#include "production/DimensioningLogic.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "printing/dialogs/PrintingDialog.h"
#include "render/Dimensioning.h"
#include "render/EngineState.h"
#include "render/RenderHooks.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "support/RecordingPaintDevice.h"
#include "support/RenderFixture.h"
#include "support/TestEnvironment.h"

namespace {

using labels::DimensioningFields;

// Draws either on a recording device, where single lines and texts can be compared, or through the
// real print path into a PDF file. The print dialog is replaced by a function that accepts at
// once, so no window waits for an answer.
class DimensionDrawings : public testsupport::RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        render::installRenderHooks(render::defaultRenderHooks());
        settings::createProgramOptions();
        // The printer object outlives a single test, so it is reset first and then given the PDF
        // printer as its only entry.
        platform::resetPrinterObject();
        platform::printerObject().setPrinters({platform::pdfPrinterName()}, 0);
        // The print dialog is answered OK; the file the print goes to is kept.
        previousDialog_ = TPrintingDialog::printDialog();
        // The replacement captures this fixture, so it must not stay installed after the test.
        // TearDown puts the previous function back. The counter lets a test prove that the dialog
        // was never reached.
        TPrintingDialog::printDialog() = [this](QPrinter& printer, QWidget*) {
            ++dialogs_;
            pdf_ = printer.outputFileName();
            return true;
        };
        // The worked example: a 200 x 100 mm sheet of 2 x 2 labels of 60 x 40 mm.
        TQVObject* plate = CurrentJob->PlateObject();
        plate->Width = plate->BoxRight = 6000;
        plate->Height = plate->BoxBottom = 4000;
        TSheetLayout& s = CurrentJob->PrintLayout;
        // Across, (20000 - 1500 + 500) / (6000 + 500) gives 2 whole labels. Down, (10000 - 1000 +
        // 500) / (4000 + 500) also gives 2.
        s.PageWidth = 20000;
        s.PageHeight = 10000;
        s.MarginLeft = 1000;
        s.MarginTop = s.MarginRight = s.MarginBottom = 500;
        s.ColumnGap = s.RowGap = 500;
        CurrentJob->FileName = QStringLiteral("/tmp/Schild.bxf");
    }
    void TearDown() override {
        // The name stays empty when no print reached the dialog. After several prints it holds
        // only the last file.
        if (!pdf_.isEmpty()) QFile::remove(pdf_);
        TPrintingDialog::printDialog() = previousDialog_;
        platform::resetPrinterObject();
        settings::destroyProgramOptions();
        RenderFixture::TearDown();
    }
    // Reads the current job at the time of the call, so a test must change margins or sizes before
    // it. The counts are filled in by hand with the 2 x 2 that the layout allows.
    static labels::MaterialJob exampleJob() {
        labels::MaterialJob job = labels::materialJobOf(*CurrentJob, QStringLiteral("0.00"));
        job.across = job.down = 2;
        return job;
    }
    // The raw mode of pdftotext keeps the order of the page's content stream, so the words come
    // out in the order in which they were drawn. The last argument sends the text to standard
    // output.
    static QStringList rawText(const QString& pdf) {
        return pdftools::run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")})
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    // Called after successful and refused prints alike, because a flag left set would outlast the
    // print that raised it.
    void expectFlagsClear() {
        EXPECT_EQ(OutputBusy, 0);
        EXPECT_EQ(PrintingToPrinter, 0);
        EXPECT_EQ(DimensionPrintActive, 0);
    }

    // Fixes the decimal point, so that texts such as 10.00 do not depend on the machine's
    // language.
    testsupport::LocaleScope locale_{QLocale::c()};
    testsupport::ScriptedPrompts prompts_;
    std::function<bool(QPrinter&, QWidget*)> previousDialog_;
    QString pdf_;
    int dialogs_ = 0;
};

TEST_F(DimensionDrawings, TheMaterialDrawingWritesItsChainsInOrder) {
    testsupport::RecordingPaintDevice device(254, QSize(2100, 2970)); // A4, 0.1 px per 1/100 mm
    {
        // The inner block ends the painter before the recording is read.
        QPainter painter(&device);
        labels::drawMaterialDrawing(painter, QSize(2100, 2970), 254, exampleJob(), DimensioningFields(), 300,
                                    200);
    }
    const auto& texts = device.recorded().texts;
    QStringList order;
    for (const auto& t : texts)
        order << t.text;
    // The top chain comes first: left margin, label, gap, label, right margin. Then follow the
    // overall width with its start at 0.00, the left chain from top to bottom and the overall
    // height. The right margin is written as its own 5.00, although the two labels leave more of
    // the sheet free.
    EXPECT_EQ(order, QStringList({"10.00", "60.00", "5.00", "60.00", "5.00", "0.00", "200.00", "5.00",
                                  "40.00", "5.00", "40.00", "5.00", "0.00", "100.00"}));
    // Neighbouring texts of the top chain stand at two heights.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_NE(texts[0].baseline.y(), texts[1].baseline.y());
    EXPECT_EQ(texts[0].baseline.y(), texts[2].baseline.y());

    // Scale 0.1, origin (177, 1030): the first label from (277, 1080) to (877, 1480).
    const labels::MaterialFit fit = labels::fitMaterialDrawing(20000, 10000, 300, 254, 2100, 2970, false, 0);
    // At 0.1 px per unit the left margin of 1000 is 100 px and the top margin of 500 is 50 px,
    // which gives 177 + 100 = 277 and 1030 + 50 = 1080. The second label starts one label and one
    // gap further on, at 277 + 600 + 50 = 927 and 1080 + 400 + 50 = 1530.
    EXPECT_EQ(fit.originX, 177);
    EXPECT_EQ(fit.originY, 1030);
    EXPECT_EQ(fit.fit, 1.0);
    const auto& rects = device.recorded().rects;
    // Built from two corner points, because a QRect made from a position and a size would put its
    // bottom right corner one pixel short of their sum.
    const QRect first(QPoint(277, 1080), QPoint(877, 1480));
    const QRect last(QPoint(927, 1530), QPoint(1527, 1930)); // column 1, row 1
    EXPECT_NE(std::find(rects.begin(), rects.end(), first), rects.end());
    EXPECT_NE(std::find(rects.begin(), rects.end(), last), rects.end());
}

TEST_F(DimensionDrawings, TheChainsRunThroughTheirStopsWithEndMarksOf50PixelsEitherSide) {
    testsupport::RecordingPaintDevice device(254, QSize(2100, 2970)); // scale 0.1, origin (177, 1030)
    {
        QPainter painter(&device);
        labels::drawMaterialDrawing(painter, QSize(2100, 2970), 254, exampleJob(), DimensioningFields(), 300,
                                    200);
    }
    const auto& lines = device.recorded().lines;
    // Accepts a line in either direction, since the test fixes where a line lies and not from
    // which end it is drawn.
    const auto drawn = [&](QLine l) {
        return std::any_of(lines.begin(), lines.end(), [&](const testsupport::RecordedLine& r) {
            return r.line == l || r.line == QLine(l.p2(), l.p1());
        });
    };
    // The overall width runs 4.5 text heights above the top chain, from the sheet's left edge to its right.
    const auto overall = std::find_if(lines.begin(), lines.end(), [](const testsupport::RecordedLine& r) {
        // Found by its two ends, as its height depends on the text height: the 20000 wide sheet is
        // 2000 px, so the line runs from 177 to 177 + 2000 = 2177.
        return r.line.y1() == r.line.y2() && std::min(r.line.x1(), r.line.x2()) == 177 &&
               std::max(r.line.x1(), r.line.x2()) == 2177;
    });
    ASSERT_NE(overall, lines.end());
    const int y2 = overall->line.y1();
    // y grows downwards, so smaller means higher. The marks of the top chain reach up to 955 - 50
    // = 905, and the overall line has to lie above them.
    EXPECT_LT(y2, 955 - 50);
    // A LINEPOS of 300 is 30 px here. The top chain lies at 1030 - 2.5 x 30 = 955, the left chain
    // at 177 - 1.5 x 30 = 132 and the overall height at 177 - 6.5 x 30 = -18. That last one is off
    // the page, but the recording device notes it all the same.
    const struct {
        const char* chain;
        bool horizontal;
        int at; // the chain's line: y of a horizontal chain, x of a vertical one
        std::vector<int> stops;
    } chains[] = {
        // 2.5 LINEPOS above the sheet: left margin, label, gap, label, right margin.
        {"top", true, 955, {177, 277, 877, 927, 1527, 1577}},
        {"overall width", true, y2, {177, 2177}},
        // 1.5 LINEPOS left of it: top margin, label, gap, label, bottom margin.
        {"left", false, 132, {1030, 1080, 1480, 1530, 1930, 1980}},
        // 6.5 LINEPOS left of it.
        {"overall height", false, -18, {1030, 2030}},
    };
    for (const auto& c : chains) {
        SCOPED_TRACE(c.chain);
        for (size_t i = 0; i < c.stops.size(); ++i) {
            const int v = c.stops[i];
            const QLine mark = c.horizontal ? QLine(v, c.at + 50, v, c.at - 50) : QLine(c.at + 50, v, c.at - 50, v);
            EXPECT_TRUE(drawn(mark)) << "end mark at " << v;
            // The first stop has no earlier one to join, so only its mark is looked up. The total
            // at the end still counts a segment for it: 16 stops make 32 lines.
            if (i == 0) continue;
            const int u = c.stops[i - 1];
            const QLine segment = c.horizontal ? QLine(u, c.at, v, c.at) : QLine(c.at, u, c.at, v);
            EXPECT_TRUE(drawn(segment)) << "segment " << u << " to " << v;
        }
    }
    // Nothing else: the four label outlines are rectangles, each chain stop one segment and one mark.
    EXPECT_EQ(lines.size(), 2u * (6 + 2 + 6 + 2));
}

TEST_F(DimensionDrawings, AMarginOfNoneStillStartsTheTopChain) {
    // Must come before exampleJob(), which takes the margins from the job.
    CurrentJob->PrintLayout.MarginLeft = 0;
    CurrentJob->PrintLayout.MarginRight = 0;
    testsupport::RecordingPaintDevice device(254, QSize(2100, 2970));
    {
        QPainter painter(&device);
        labels::drawMaterialDrawing(painter, QSize(2100, 2970), 254, exampleJob(), DimensioningFields(), 300,
                                    200);
    }
    QStringList order;
    for (const auto& t : device.recorded().texts)
        order << t.text;
    // The left margin's 0.00 first; no right margin segment.
    EXPECT_EQ(order.mid(0, 6), QStringList({"0.00", "60.00", "5.00", "60.00", "0.00", "200.00"}));
}

TEST_F(DimensionDrawings, TheMaterialDrawingPrintsToPdf) {
    ASSERT_TRUE(labels::PrintMaterialLayout({DimensioningFields(), {}}, nullptr));
    ASSERT_TRUE(QFile::exists(pdf_)) << pdf_.toStdString();
    expectFlagsClear();
    const QStringList words = rawText(pdf_);
    const QStringList expected{"10.00", "60.00", "5.00", "60.00", "5.00", "0.00", "200.00"};
    // Checked first, so that a short text fails with its length and mid() is not compared against
    // missing words.
    ASSERT_GE(words.size(), expected.size());
    // Only the top chain and the overall width are compared. They are drawn first and so open the
    // text.
    EXPECT_EQ(words.mid(0, expected.size()), expected);
    const QSizeF page = pdftools::pageSize(pdf_);
    EXPECT_NEAR(page.width(), 210, 1);
    EXPECT_NEAR(page.height(), 297, 1);
}

TEST_F(DimensionDrawings, TheLabelDrawingFitsThePage) {
    struct Case {
        bool maximize;
        int scaleIndex;
        double fit;
    } cases[] = {
        {true, 5, 2.0},  // min(287 x 100 / 5000, 200 x 100 / 10000)
        {true, 0, 1.0},  // half the page
        {true, 9, 2.0},  // a share outside the list counts as 100 %
        {false, 5, 1.0}, // true size
    };
    for (const Case& c : cases) {
        const labels::LabelFit fit =
            labels::fitLabelDrawing(10000, 5000, 6000, 4000, 600, 600, 200, 287, c.maximize, c.scaleIndex);
        EXPECT_DOUBLE_EQ(fit.fit, c.fit) << c.scaleIndex;
        // An inch has 2540 hundredths of a millimetre, so 600 / 2540 is the pixels per unit at
        // true size, and the fit multiplies it.
        EXPECT_DOUBLE_EQ(fit.scale, 600 / 2540.0 * c.fit);
    }
    // Offsets: the dimension room, then the plate centred at the fit.
    const labels::LabelFit fit =
        labels::fitLabelDrawing(10000, 5000, 6000, 4000, 254, 254, 200, 287, false, 0);
    // At 254 dpi and a fit of 1 a unit is 0.1 px. The whole extent exceeds the plate by 4000 x
    // 1000, which is the room of 400 and 100 px. The 600 x 400 px plate is centred on the 2000 x
    // 2870 px page: (2000 - 600) / 2 = 700 and (2870 - 400) / 2 = 1235.
    EXPECT_EQ(fit.offsetX, 400 + 700);
    EXPECT_EQ(fit.offsetY, 100 + 1235);
}

TEST_F(DimensionDrawings, TheLabelDrawingNeedsTheShowFlag) {
    // Refused before the print dialog is shown, which the count of 0 confirms.
    EXPECT_FALSE(labels::PrintLabelDrawing({DimensioningFields(), {}}, nullptr));
    EXPECT_EQ(dialogs_, 0);
}

TEST_F(DimensionDrawings, TheLabelDrawingPrintsOnA3LandscapeWithItsLegend) {
    ProgramOptions->ShowDimensioning = true;
    // The rectangle runs from 10 to 30 mm across, so its centre reference point lies at 1000 +
    // 2000 / 2 = 2000, written as 20.00.
    TQVObject* r = addShape(qokRectangle, 1000, 1000, 3000, 2000);
    r->Width = 2000;
    r->Height = 1000;
    r->ReferenceKind = apCenter;
    r->UpdateAnchor();
    QImage screen = blankImage(400, 300);
    draw(screen); // the extent of the screen's dimensioning
    const int32_t widthBefore = PlateMatrix->MaterialWidth;
    PlateMatrix->MarginLeft = 123; // the drawing sets its own, then puts this back

    labels::DrawingSettings settings;
    // Index 1 stands for A3 in the paper list and for landscape in the orientation list, which the
    // page of 420 x 297 mm confirms below.
    settings.fields.paperIndex = 1;
    settings.fields.orientationIndex = 1;
    // The rows are filled in already for the first print, but useBackground is still off. The
    // legend must stay away until that flag is set for the second one.
    settings.legend.rows = {labels::legendHeader(QStringLiteral("Legende Etikett")),
                            {"Titel", "Etikettzeichnung", "20", "20", "6"}};
    ASSERT_TRUE(labels::PrintLabelDrawing(settings, nullptr));
    expectFlagsClear();
    EXPECT_EQ(PlateMatrix->MarginLeft, 123);
    EXPECT_EQ(PlateMatrix->MaterialWidth, widthBefore);
    const QSizeF page = pdftools::pageSize(pdf_);
    EXPECT_NEAR(page.width(), 420, 1);
    EXPECT_NEAR(page.height(), 297, 1);
    QString text = pdftools::layoutText(pdf_);
    EXPECT_TRUE(text.contains(QStringLiteral("20.00"))) << text.toStdString(); // the centre's dimension
    EXPECT_FALSE(text.contains(QStringLiteral("Etikettzeichnung")));
    // The next print overwrites the name in pdf_, and TearDown removes only the file named there
    // last, so the first one is deleted here.
    QFile::remove(pdf_);

    settings.fields.useBackground = true;
    ASSERT_TRUE(labels::PrintLabelDrawing(settings, nullptr));
    text = pdftools::layoutText(pdf_);
    EXPECT_TRUE(text.contains(QStringLiteral("Etikettzeichnung"))) << text.toStdString();
}

TEST_F(DimensionDrawings, ABadLegendOrFramePrintsNothing) {
    ProgramOptions->ShowDimensioning = true;
    labels::DrawingSettings settings;
    settings.fields.useBackground = true;
    settings.legend.rows = {labels::legendHeader(QStringLiteral("Legende Material")),
                            {"Titel", "T", "1,5", "2", "3"}};
    // The coordinate 1,5 is no whole number, so the print stops with a message and no file is
    // made, and the busy flags must be clear again.
    EXPECT_FALSE(labels::PrintMaterialLayout(settings, nullptr));
    EXPECT_EQ(prompts_->lastMessage(), QStringLiteral("'1,5' ist kein gültiger Integerwert."));
    EXPECT_FALSE(QFile::exists(pdf_));
    expectFlagsClear();

    // Leaves only the header row, which holds no numbers. The legend no longer stops the print and
    // the missing frame file is reached.
    settings.legend.rows.resize(1);
    settings.fields.frameCaption = QStringLiteral("/nonexistent/Rahmen.pdf");
    EXPECT_FALSE(labels::PrintLabelDrawing(settings, nullptr));
    EXPECT_TRUE(prompts_->lastMessage().contains(QStringLiteral("Rahmen.pdf")));
    EXPECT_FALSE(QFile::exists(pdf_));
    // The frame is still the missing one, yet the last message is about the resolution.
    settings.fields.pdfDpi = QStringLiteral("72x");
    EXPECT_FALSE(labels::PrintLabelDrawing(settings, nullptr));
    EXPECT_EQ(prompts_->lastMessage(), QStringLiteral("'72x' ist kein gültiger Integerwert."));
    expectFlagsClear();
}

TEST_F(DimensionDrawings, TheShippedFrameIsDrawnUnderTheMaterialDrawing) {
    labels::DrawingSettings settings;
    settings.fields.useBackground = true;
    settings.fields.frameCaption = QStringLiteral(QV_SOURCE_DIR "/data/System/Zeichnungsvorlage A3.wmf");
    labels::DrawingFrame frame;
    std::vector<labels::LegendEntry> legend;
    QString error;
    // Fills the frame, the legend entries and, on failure, the error text. The frame must be
    // prepared before it can be drawn.
    ASSERT_TRUE(labels::prepareDrawing(settings, frame, legend, error)) << error.toStdString();
    EXPECT_EQ(frame.kind, labels::FrameKind::Wmf);
    // One pixel stands for one millimetre of A3 landscape, so the pixel columns read below are
    // distances from the paper's left edge in millimetres.
    QImage page(420, 297, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        labels::drawFrame(painter, frame, page.rect());
    }
    // The border 10 mm inside the paper.
    EXPECT_LT(qGray(page.pixel(10, 150)), 128);
    // Halfway between the edge and the border the page must still be white, which rules out a
    // frame that was drawn as a filled area.
    EXPECT_EQ(qGray(page.pixel(5, 150)), 255);
}

} // namespace
