/*
 * Draws the print layout preview into small images and checks single pixels and picture sizes
 * against values worked out by hand. The fixture keeps one PreviewInput with a default sheet,
 * plate and symbol folder; a test changes the fields it needs and then calls draw(), which hands
 * back the painted box and, on request, the picture of the material. Sheet and plate sizes are in
 * hundredths of a millimetre. The last test goes through the global job and options instead and
 * reads the picture file from disk.
 */
#include "printing/PrintLayoutPreview.h"

#include <QDir>
#include <QPainter>

#include "PrintingFixture.h"
#include "model/QVObject.h"

namespace {

using namespace printing;

const QRgb kGray = qRgb(128, 128, 128);
const QRgb kCream = qRgb(255, 251, 240);

class PrintLayoutPreviewTest : public printingtest::PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        symbols = testsupport::makeTempFolder(QStringLiteral("symbols"));
        // Upright symbols in red; the mirrored ones in other colours, so each is told apart.
        const std::pair<const char*, Qt::GlobalColor> files[] = {
            {"quib.bmp", Qt::red}, {"quibXM.bmp", Qt::green}, {"quibYM.bmp", Qt::blue}};
        for (const auto& [name, colour] : files) {
            QImage s(8, 8, QImage::Format_RGB32);
            s.fill(colour);
            ASSERT_TRUE(s.save(QDir(symbols).filePath(QLatin1String(name)), "BMP"));
        }
        in.sheet.PageWidth = 20000;
        in.sheet.PageHeight = 5000;
        in.sheet.PositionCount = 1;
        in.plate = {5000, 5000, 0, 0};
        in.symbolFolder = symbols;
    }

    QImage draw(QImage* material = nullptr) {
        QImage box(410, 410, QImage::Format_RGB32);
        // Black is neither of the two background colours, so a pixel the preview leaves unpainted
        // cannot pass a check for gray or cream.
        box.fill(Qt::black);
        QPainter p(&box);
        const QImage m = drawPrintLayoutPreview(p, box.size(), in);
        if (material) *material = m;
        return box;
    }

    QString symbols;
    PreviewInput in;
};

TEST_F(PrintLayoutPreviewTest, ASheetWithoutSizeDrawsOnlyTheGrayBox) {
    in.sheet.PageHeight = 0;
    QImage material;
    const QImage box = draw(&material);
    EXPECT_TRUE(material.isNull());
    EXPECT_EQ(box.pixel(0, 0), kGray);
    EXPECT_EQ(box.pixel(205, 205), kGray);
    EXPECT_EQ(box.pixel(409, 409), kGray);
}

TEST_F(PrintLayoutPreviewTest, LabelsStandInTheirPlacesWithTheirSymbol) {
    QImage material;
    const QImage box = draw(&material);
    // 400 x 100 pixels for 200 x 50 mm, four labels of 50 mm.
    ASSERT_EQ(material.size(), QSize(400, 100));
    EXPECT_EQ(box.pixel(5, 155), qRgb(0, 0, 0)); // outline of the first label
    // Centres of the first and the fourth label: the strip starts at x 5 and y (410 - 100) / 2 =
    // 155, and a label is 100 pixels wide, so the fourth begins 300 pixels in.
    EXPECT_EQ(box.pixel(5 + 50, 155 + 50), qRgb(255, 0, 0));
    EXPECT_EQ(box.pixel(5 + 350, 155 + 50), qRgb(255, 0, 0));
    EXPECT_EQ(box.pixel(5 + 3, 155 + 3), qRgb(255, 255, 255)); // the label's margin around its symbol
    EXPECT_EQ(box.pixel(205, 100), kGray);
}

TEST_F(PrintLayoutPreviewTest, OrientationsTurnTheSheetOrOnlyTheSymbol) {
    struct Case {
        uint8_t orientation;
        QSize material;
        QRgb symbol;
    } cases[] = {
        {0, {400, 100}, qRgb(255, 0, 0)}, {1, {400, 100}, qRgb(0, 255, 0)}, {2, {400, 100}, qRgb(0, 0, 255)},
        {3, {100, 400}, qRgb(255, 0, 0)}, {4, {400, 100}, qRgb(255, 0, 0)}, {5, {100, 400}, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        in.sheet.Orientation = c.orientation;
        QImage material;
        draw(&material);
        EXPECT_EQ(material.size(), c.material);
        // The middle of the strip is the border between two labels. The point 25 pixels further
        // both ways, (225, 75) or (75, 225) when turned, lies inside a symbol.
        EXPECT_EQ(material.pixel(c.material.width() / 2 + 25, c.material.height() / 2 + 25), c.symbol);
    }
}

TEST_F(PrintLayoutPreviewTest, RoundedLabelsWithoutRadiusAndEllipsesClipTheirSymbol) {
    in.plate.shape = 3;
    QImage material;
    draw(&material);
    EXPECT_EQ(material.pixel(6, 6), qRgb(255, 0, 0)); // no corner to cut
    // On a label of 100 x 100 pixels the ellipse is a circle of radius 50 round (50, 50): (6, 6)
    // is about 62 away, (25, 25) about 35. Shape 2 leaves even the second point uncovered.
    in.plate.shape = 1;
    draw(&material);
    EXPECT_EQ(material.pixel(6, 6), kCream); // outside the ellipse
    EXPECT_EQ(material.pixel(25, 25), qRgb(255, 0, 0));
    in.plate.shape = 2;
    draw(&material);
    EXPECT_EQ(material.pixel(25, 25), kCream);
}

TEST_F(PrintLayoutPreviewTest, AMultiMatrixPageShowsEachPieceOfMaterial) {
    in.sheet.MultiMatrix = 1;
    in.sheet.MultiPageWidth = 40000;
    in.sheet.MultiPageHeight = 40000;
    in.sheet.PositionCount = 2;
    in.positionsX = {QStringLiteral("0"), QStringLiteral("20000")};
    in.positionsY = {QStringLiteral("0"), QStringLiteral("0")};
    const QImage box = draw();
    // 0.01 pixel per 1/100 mm: two pieces of 200 x 50 pixels side by side from (5, 5).
    EXPECT_EQ(box.pixel(5 + 25, 5 + 25), qRgb(255, 0, 0));
    EXPECT_EQ(box.pixel(5 + 225, 5 + 25), qRgb(255, 0, 0));
    EXPECT_EQ(box.pixel(5 + 25, 5 + 100), kCream); // the page below them
    // Without a page width there is no scale, so gray is left where the first label's symbol was
    // red before.
    in.sheet.MultiPageWidth = 0;
    EXPECT_EQ(draw().pixel(30, 30), kGray);
}

TEST_F(PrintLayoutPreviewTest, PrinterBordersAreHatchedAlongTheEdges) {
    in.sheet.PrinterBorderLeft = 1000; // 20 pixels
    const QImage box = draw();
    int gray = 0;
    // The border covers x 5 to 24, 1000 units at 0.02 pixel each. Ten rows inside the strip make
    // 200 pixels, so a count of 200 would mean a solid fill.
    for (int x = 5; x < 25; ++x)
        for (int y = 160; y < 170; ++y)
            gray += box.pixel(x, y) == kGray;
    EXPECT_GT(gray, 10);
    EXPECT_LT(gray, 200); // hatched, not filled
}

TEST_F(PrintLayoutPreviewTest, EveryPaintOfTheJobWritesTheMaterialPicture) {
    ProgramOptions->DirTemp = testsupport::makeTempFolder(QStringLiteral("temp"));
    ProgramOptions->DirProgram = symbols;
    // The sheet now comes from the job. Orientation 3 turns it, so the file must measure 100 x
    // 400, not the 410 x 410 of the box.
    CurrentJob->PrintLayout = in.sheet;
    CurrentJob->PrintLayout.Orientation = 3;
    TQVObject& plate = *CurrentJob->PlateObject();
    plate.Width = plate.Height = 5000;
    QImage box(410, 410, QImage::Format_RGB32);
    QPainter p(&box);
    paintJobLayoutPreview(p, box.size());
    const QImage written(QDir(ProgramOptions->DirTemp).filePath(QStringLiteral("scrbmp.bmp")));
    EXPECT_EQ(written.size(), QSize(100, 400));
    EXPECT_EQ(previewPictureFile(), QDir(ProgramOptions->DirTemp).filePath(QStringLiteral("scrbmp.bmp")));
}

} // namespace
