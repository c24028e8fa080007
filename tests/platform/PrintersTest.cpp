#include "platform/Printers.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/Folders.h"

namespace {

TEST(PrintersTest, WithoutADefaultPrinterThePdfPrinterIsTheDefault) {
    const QString name = platform::defaultPrinterName();
    EXPECT_FALSE(name.isEmpty());
    if (QPrinterInfo::defaultPrinter().isNull()) EXPECT_TRUE(platform::isPdfPrinter(name));
    EXPECT_TRUE(platform::printerNames().contains(platform::pdfPrinterName()));
}

TEST(PrintersTest, PdfPrinterWritesANewFileInThePrintoutFolder) {
    const QString folder = platform::printoutFolder();
    EXPECT_EQ(folder, platform::userDataFolder() + QStringLiteral("/Printout"));
    QStringList written;
    for (int i = 0; i < 2; ++i) {
        QPrinter printer;
        const QString path =
            platform::setUpPrinter(printer, platform::pdfPrinterName(), QStringLiteral("Door sign.bxf"));
        ASSERT_FALSE(path.isEmpty());
        QPainter painter(&printer);
        painter.drawText(100, 100, QStringLiteral("Quorvel"));
        painter.end();
        EXPECT_TRUE(QFileInfo(path).size() > 0);
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
        written << QFileInfo(path).fileName();
    }
    EXPECT_EQ(written, (QStringList{QStringLiteral("Door sign.pdf"), QStringLiteral("Door sign (2).pdf")}));
}

TEST(PrintersTest, DocumentNameCannotLeaveThePrintoutFolder) {
    QPrinter printer;
    for (const QString& name : {QStringLiteral("../../escape"), QStringLiteral("/etc/x/.."), QString()}) {
        const QString path = platform::setUpPrinter(printer, platform::pdfPrinterName(), name);
        EXPECT_EQ(QFileInfo(path).absolutePath(), platform::printoutFolder()) << name.toStdString();
    }
}

} // namespace
