// The printout's paths drawn from their first point: what is rewritten and
// what is left as written, and a printed file that keeps its pages and look.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "PdfTools.h"
#include "platform/PdfModule.h"

namespace {

// One row of the table: content goes in and expected must come out byte for byte. The text in what
// only tells the reader the purpose of the row; the check does not use it, and the test names come
// from the index.
struct PathCase {
    const char* what;
    const char* content;
    const char* expected;
};

class RelativePathsTest : public testing::TestWithParam<PathCase> {};

// Each through the module, as the print route reaches it.
TEST_P(RelativePathsTest, RewritesOnlyPaintedPathsOfWholeNumbers) {
    // The module pointer can be null, so it is asserted before the call; a missing module then
    // fails the test instead of crashing it.
    const platform::PdfModule* pdf = platform::pdfModule();
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->relativePaths(GetParam().content), GetParam().expected);
}

// A rewritten path moves the origin to its first point with cm and subtracts that point from all
// its coordinates: with 145 113 first, 165 175 becomes 20 62. A second subpath keeps the same
// origin, so 30 40 after 10 20 becomes 20 20. The q and Q around it undo the shift for what
// follows. They would undo a clip too, which is why a path ending in W n must stay as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelativePathsTest,
    testing::Values(PathCase{"stroked outline", "q\n0 w\n145 113 m\n145 175 l\n165 175 l\nh\nS\nQ\n",
                             "q\n0 w\nq 1 0 0 1 145 113 cm\n0 0 m\n0 62 l\n20 62 l\nh\nS\nQ\nQ\n"},
                    PathCase{"second subpath and curve from the first point",
                             "10 20 m\n5 -4 l\nh\n30 40 m\n31 41 32 42 33 43 c\nf*\n",
                             "q 1 0 0 1 10 20 cm\n0 0 m\n-5 -24 l\nh\n20 20 m\n21 21 22 22 23 23 c\nf*\nQ\n"},
                    PathCase{"clipping path stays", "10 20 m\n30 20 l\n30 40 l\nh\nW n\n",
                             "10 20 m\n30 20 l\n30 40 l\nh\nW n\n"},
                    PathCase{"fractions stay", "10 20 m\n30.5 20 l\nS\n", "10 20 m\n30.5 20 l\nS\n"},
                    PathCase{"rectangles and other lines stay", "0 0 1417 567 re\nf\n/CSp cs 0 0 0 scn\n",
                             "0 0 1417 567 re\nf\n/CSp cs 0 0 0 scn\n"},
                    PathCase{"a path cut off by another operator", "10 20 m\n30 20 l\n0 0 0 SCN\nS\n",
                             "10 20 m\n30 20 l\n0 0 0 SCN\nS\n"},
                    PathCase{"no closing line break", "10 20 m\n11 21 l\nS",
                             "q 1 0 0 1 10 20 cm\n0 0 m\n1 1 l\nS\nQ"}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::to_string(info.index); });

// The hairline outlines of a page of labels as the print route writes them.
TEST(CompactPrintoutTest, SmallerWithTheSamePagesAndLook) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    {
        // The block ends the painter first and then the writer, which completes the file; its size
        // and look can only be taken after that.
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        QPainter painter(&writer);
        // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale.
        painter.setPen(QPen(Qt::black, 0));
        for (int page = 0; page < 2; ++page) {
            if (page > 0) writer.newPage();
            for (int label = 0; label < 200; ++label) {
                // Ten labels to a row, 400 apart, with rows 300 apart: label 13 starts at 200 + 3
                // * 400 = 1400 and 200 + 300 = 500.
                const QPoint at(200 + (label % 10) * 400, 200 + (label / 10) * 300);
                for (int ring = 0; ring < 5; ++ring) {
                    QPolygon outline;
                    // 41 points per outline, spread by the remainders: k = 10 gives 70 % 50 = 20
                    // and 100 % 97 = 3. Large page coordinates with small steps between them are
                    // what relative paths shorten.
                    for (int k = 0; k <= 40; ++k)
                        outline << at + QPoint(ring * 60 + (k * 7) % 50, (k * k) % 97);
                    painter.drawPolyline(outline);
                }
            }
        }
    }
    const platform::PdfModule* module = platform::pdfModule();
    ASSERT_NE(module, nullptr);
    // Size and picture are taken now because compactPrintout replaces the file under the same
    // name.
    const qint64 before = QFileInfo(pdf).size();
    const QImage look = pdftools::pageImage(pdf, 150);
    ASSERT_TRUE(module->compactPrintout(QFile::encodeName(pdf).toStdString()));
    EXPECT_LT(QFileInfo(pdf).size(), before / 2);
    EXPECT_EQ(pdftools::pages(pdf), 2);
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
    const QImage after = pdftools::pageImage(pdf, 150);
    // The loop below reads both images with the bounds of the first, so a difference in size has
    // to stop the test here.
    ASSERT_EQ(after.size(), look.size());
    // A hairline may land on the neighbouring pixel where its end is just at half of one.
    int differing = 0;
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x)
            differing += look.pixel(x, y) != after.pixel(x, y);
    // An A4 page at 150 dpi has about 1240 x 1754 pixels, so some 217 may differ. If neither
    // rendering worked, both images are empty and 0 < 0 still fails.
    EXPECT_LT(differing, look.width() * look.height() / 10000);
}

TEST(CompactPrintoutTest, LeavesAnUnreadableFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a PDF");
    // Closing flushes the text to disk before the module opens the file by name.
    file.close();
    const platform::PdfModule* pdf = platform::pdfModule();
    ASSERT_NE(pdf, nullptr);
    EXPECT_FALSE(pdf->compactPrintout(QFile::encodeName(path).toStdString()));
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("not a PDF"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
}

} // namespace
