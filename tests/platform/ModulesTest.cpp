// Modules found in the module folder by their fixed names, and the PDF module
// reading back what QPdfWriter wrote.
#include <gtest/gtest.h>

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "platform/Modules.h"
#include "platform/PdfModule.h"

namespace {

struct SymbolCase {
    const char* file;
    const char* symbol;
    bool found;
};

class ModuleSymbolTest : public testing::TestWithParam<SymbolCase> {};

// Only compares the address with null; nothing in the module is called through it.
TEST_P(ModuleSymbolTest, FoundOnlyWhereBothExist) {
    EXPECT_EQ(platform::moduleSymbol(GetParam().file, GetParam().symbol) != nullptr, GetParam().found);
}

// The xlsx module asked for the PDF entry must give null, so a symbol counts only in the file
// named, not in another module. The tests are named by index because the file names hold dots and
// hyphens, which gtest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(Cases, ModuleSymbolTest,
                         testing::Values(SymbolCase{"quorvel-pdf.so", "quorvelPdfModule", true},
                                         SymbolCase{"quorvel-pdf.so", "quorvelNoSuchEntry", false},
                                         // Only the entry is exported, not the module's own functions.
                                         SymbolCase{"quorvel-pdf.so",
                                                    "_ZN9pdfmodule9stampOntoERKNSt7__cxx1112basic_"
                                                    "stringIcSt11char_traitsIcESaIcEEES7_dd",
                                                    false},
                                         SymbolCase{"quorvel-xlsx.so", "quorvelXlsxModule", true},
                                         SymbolCase{"quorvel-xlsx.so", "quorvelPdfModule", false},
                                         SymbolCase{"quorvel-none.so", "quorvelPdfModule", false}),
                         [](const testing::TestParamInfo<SymbolCase>& info) { return std::to_string(info.index); });

TEST(ModuleFolderTest, AnotherFolderHasNoModule) {
    // The module folder is shared by the whole process, so it is put back for the tests that
    // follow. The last check also shows that a failed lookup does not stick once the folder is
    // right again.
    const QString saved = platform::moduleFolder();
    QTemporaryDir empty;
    platform::setModuleFolder(empty.path());
    EXPECT_EQ(platform::moduleSymbol("quorvel-pdf.so", "quorvelPdfModule"), nullptr);
    platform::setModuleFolder(saved);
    EXPECT_NE(platform::moduleSymbol("quorvel-pdf.so", "quorvelPdfModule"), nullptr);
}

TEST(PdfModuleTest, ReadsPagesBackAndDrawsThem) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("two.pdf"));
    {
        // Painter and writer live in a block of their own: the painter goes first and ends the
        // document, so the file is complete before it is read below.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 100, 100), Qt::black);
        // Set before newPage, so it applies to the second page while the first stays A4.
        writer.setPageSize(QPageSize(QPageSize::A5));
        writer.newPage();
    }
    const platform::PdfModule* pdf = platform::pdfModule();
    ASSERT_NE(pdf, nullptr);
    const std::unique_ptr<platform::PdfDocument> document = pdf->open(path);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->pageCount(), 2);
    // Page sizes are in points, 72 to the inch: A4 is 210 x 297 mm, which rounds to 595 x 842.
    EXPECT_EQ(document->pageSize(0).toSize(), QSize(595, 842));
    EXPECT_EQ(document->pageSize(1).toSize(), QSize(420, 595));
    // Pages count from 0, so 2 is past the end: the size is invalid and, below, the image is null.
    EXPECT_FALSE(document->pageSize(2).isValid());

    // At 72 dpi a pixel is a point: the whole page, or only the part asked for.
    const QImage page = document->render(0, 72, 72);
    EXPECT_EQ(page.size(), QSize(595, 842));
    EXPECT_EQ(qGray(page.pixel(50, 50)), 0);
    EXPECT_EQ(qGray(page.pixel(300, 300)), 255);
    // The part starts at 80, 80, so its pixel 5, 5 is pixel 85, 85 of the page, inside the black
    // square, and 35, 25 is 115, 105, outside it.
    const QImage part = document->render(0, 72, 72, QRect(80, 80, 40, 30));
    EXPECT_EQ(part.size(), QSize(40, 30));
    EXPECT_EQ(qGray(part.pixel(5, 5)), 0);
    EXPECT_EQ(qGray(part.pixel(35, 25)), 255);
    EXPECT_TRUE(document->render(2, 72, 72).isNull());
}

// The name ends in .pdf, so it is the contents that decide. A file that is no PDF and a missing
// file both give null, and a caller need only test the pointer.
TEST(PdfModuleTest, OpensNothingThatIsNoPdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a PDF");
    file.close();
    const platform::PdfModule* pdf = platform::pdfModule();
    ASSERT_NE(pdf, nullptr);
    EXPECT_EQ(pdf->open(path), nullptr);
    EXPECT_EQ(pdf->open(dir.filePath(QStringLiteral("missing.pdf"))), nullptr);
}

} // namespace
