/*
 * Checks how the printer information window reads the selected printer's page and when it writes
 * what it finds into the current job. A made-up A4 page with known margins and resolution is set,
 * so the label texts can be worked out. The job's output device decides whether the job takes over
 * the printer: 2 does, 0 keeps the job's own printer name. The last test checks the building of
 * the texts alone, without a window.
 */
#include "printing/PrinterInfo.h"

#include <QLabel>

#include "PrintingFixture.h"
#include "printing/DeviceSettings.h"
#include "printing/dialogs/Printer_Test.h"

namespace {

using namespace printingtest;

class PrinterInfoTest : public PrintingFixture {
  protected:
    void SetUp() override {
        PrintingFixture::SetUp();
        platform::PrinterPage page;
        page.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(4.0, 6.0, 4.0, 6.0), QPageLayout::Millimeter);
        // 254 dpi is 10 dots per millimetre, so the page is 2100 dots wide. The page is set after
        // the base SetUp because that resets the printer object.
        page.resolution = 254;
        platform::printerObject().setPage(page);
    }
};

TEST_F(PrinterInfoTest, ShowingTheWindowCapturesThePrinterIntoThePrinterJob) {
    CurrentJob->OutputDevice = 2;
    CurrentJob->PrinterName = QStringLiteral("Old");
    TPrinter_Test window;
    window.FormShow();
    EXPECT_TRUE(window.ShowMetrics);
    EXPECT_EQ(CurrentJob->PrinterName, QStringLiteral("Buero"));
    EXPECT_EQ(printing::recordDeviceName(CurrentJob->PrinterSettings), QStringLiteral("Buero"));
    EXPECT_EQ(CurrentJob->PrintLayout.PrinterPageWidth, 2100);
    EXPECT_EQ(CurrentJob->PrintLayout.PrinterBorderLeft, 400);
    EXPECT_EQ(window.Label[11]->text(), QStringLiteral("Buero"));
    // The printable width: 210 mm less the left and right margins of 4 mm each.
    EXPECT_EQ(window.Label[1]->text(), QStringLiteral("202.00 mm"));
    EXPECT_EQ(window.Label[4]->text(), QStringLiteral("297.00 mm"));
    EXPECT_EQ(window.Label[6]->text(), QStringLiteral("6.00 mm"));
    EXPECT_EQ(window.Label[8]->text(), QStringLiteral("254 dpi"));
    EXPECT_EQ(window.Label[10]->text(), QStringLiteral("4 mm"));
    EXPECT_EQ(window.Label[16]->text(), QStringLiteral("Physikalische Papierhöhe:"));

    // "Übertragen" measures again, and the measurement rewrites the first ten labels.
    window.Button1Click();
    EXPECT_EQ(window.Label[3]->text(), QStringLiteral("Physikalische Papierbreite  : 21000"));
    window.AbbruchClick();
    EXPECT_FALSE(window.ShowMetrics);
    // Emptied so that a new measurement would show; with ShowMetrics off the button leaves the
    // label alone.
    window.Label[3]->clear();
    window.Button1Click();
    EXPECT_TRUE(window.Label[3]->text().isEmpty());
}

TEST_F(PrinterInfoTest, OtherOutputDevicesKeepTheJobsPrinter) {
    CurrentJob->OutputDevice = 0;
    CurrentJob->PrinterName = QStringLiteral("Old");
    TPrinter_Test window;
    window.FormShow();
    EXPECT_EQ(CurrentJob->PrinterName, QStringLiteral("Old"));
    EXPECT_EQ(window.Label[11]->text(), QStringLiteral("Old"));
    // The sizes still come from the printer object's page, although the job keeps its own printer
    // name.
    EXPECT_EQ(window.Label[3]->text(), QStringLiteral("210.00 mm"));
}

TEST_F(PrinterInfoTest, PaperLimitsAreWrittenAsPlainNumbers) {
    const printing::PrinterInfoTexts t =
        printing::printerInfoTexts(printing::PageMetrics{}, QString(), QStringLiteral("0.00"),
                                   QSizeF(25.4, 12.0), QSizeF(104.0, 3000.0));
    // The number format 0.00 does not apply to the limits: 12.0 is written as 12.
    EXPECT_EQ(t.smallest, QStringLiteral("25.4 x 12 mm"));
    EXPECT_EQ(t.largest, QStringLiteral("104 x 3000 mm"));
    EXPECT_TRUE(printing::printerInfoTexts({}, {}, QStringLiteral("0.00"), {}, {}).smallest.isEmpty());
}

} // namespace
