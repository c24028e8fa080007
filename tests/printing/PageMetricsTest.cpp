/*
 * Turns device values in pixels into page metrics in tenths of a millimetre and checks what
 * reaches the sheet layout. The first tests pass the values in by hand. The later ones call
 * UpdatePageMetricsFromPrinter or UpdatePageMetricsFromDC, which write into
 * CurrentJob->PrintLayout, so the job's printer name, record or settings must be in place before
 * the call. The layout keeps page sizes in tenths but borders in hundredths of a millimetre, so
 * the two kinds of expected number differ by a factor of ten.
 */
#include "printing/PageMetrics.h"

#include <QPrinter>

#include "PrintingFixture.h"
#include "printing/DeviceSettings.h"
#include "printing/PrinterInfo.h"

namespace {

using namespace printingtest;
using namespace printing;

class PageMetricsTest : public PrintingFixture {};

// A4 at 600 dpi with 100 pixels left and top the printer cannot reach.
DeviceValues a4At600() {
    // The printable size is the physical size less 100 pixels on both sides, 4960 - 200 = 4760 and
    // 7016 - 200 = 6816, so the right and bottom borders are 100 pixels as well.
    DeviceValues d;
    d.logPixelsX = d.logPixelsY = 600;
    d.physicalWidth = 4960;
    d.physicalHeight = 7016;
    d.horzRes = 4760;
    d.vertRes = 6816;
    d.offsetX = d.offsetY = 100;
    return d;
}

TEST_F(PageMetricsTest, DevicePixelsBecomeTenthsOfAMillimetre) {
    const PageMetrics m = metricsFromDevice(a4At600());
    // Pixels times 254 over the dpi: 4960 * 254 / 600 = 2099.73 and 100 * 254 / 600 = 42.33. The
    // right border is what the printable 2015.07 and the left border leave of the width.
    EXPECT_NEAR(m.physicalWidth, 2099.73, 0.005);
    EXPECT_NEAR(m.borderLeft, 42.33, 0.005);
    EXPECT_NEAR(m.borderRight, 2099.73 - 2015.07 - 42.33, 0.01);
    TSheetLayout sheet;
    // Marker values in fields that are not measured; writeMetrics must leave both untouched.
    sheet.PageWidth = 12345;
    sheet.CabXCorrection = 7;
    writeMetrics(m, sheet);
    // 42.33 tenths are stored as 423 hundredths, while the width of 2099.73 is rounded to 2100
    // tenths.
    EXPECT_EQ(sheet.PrinterBorderLeft, 423);
    EXPECT_EQ(sheet.PrinterBorderTop, 423);
    EXPECT_EQ(sheet.PrinterPageWidth, 2100);
    EXPECT_EQ(sheet.PrinterPageHeight, 2970);
    EXPECT_EQ(sheet.PrinterResolutionX, 600.0);
    EXPECT_EQ(sheet.PageWidth, 12345);
    EXPECT_EQ(sheet.CabXCorrection, 7);
}

TEST_F(PageMetricsTest, AResolutionOfZeroCountsAsOne) {
    DeviceValues d;
    // The resolutions keep their defaults. Counted as 1 they cannot cause a division by zero: 10 *
    // 254 / 1 = 2540.
    d.physicalWidth = 10;
    const PageMetrics m = metricsFromDevice(d);
    EXPECT_EQ(m.resolutionX, 1.0);
    EXPECT_EQ(m.resolutionY, 1.0);
    EXPECT_EQ(m.physicalWidth, 2540.0);
}

TEST_F(PageMetricsTest, LabelPrintersAreMeasuredFromTheirWideRecord) {
    CurrentJob->PrinterName = QString::fromUtf8(kLabelPrinter);
    JobDevModeBlob = wideRecord();
    writeUInt16(JobDevModeBlob, wide::PaperLength, 300);
    writeUInt16(JobDevModeBlob, wide::PaperWidth, 500);
    UpdatePageMetricsFromPrinter();
    // A reference to the live layout, so the last check sees the second measurement without
    // fetching it again.
    const TSheetLayout& s = CurrentJob->PrintLayout;
    EXPECT_EQ(s.PrinterPageWidth, 500);
    EXPECT_EQ(s.PrinterPageHeight, 300);
    EXPECT_EQ(s.PrinterBorderLeft + s.PrinterBorderTop + s.PrinterBorderRight + s.PrinterBorderBottom, 0);
    EXPECT_EQ(s.PrinterResolutionY, 1.0);
    const QStringList info =
        printerInfoTexts(measureSelectedPrinter(), QString(), QStringLiteral("0.00"), {}, {}).values;
    EXPECT_EQ(info.mid(0, 4), (QStringList{"50.00 mm", "30.00 mm", "50.00 mm", "30.00 mm"}));
    // A record too short for the paper fields gives a zero page, never a read past its end.
    JobDevModeBlob = QByteArray(40, '\x7F');
    // The filler byte is not zero, so a size taken from anywhere inside the 40 bytes would show up
    // as a page that is not zero.
    UpdatePageMetricsFromPrinter();
    EXPECT_EQ(s.PrinterPageWidth, 0);
}

TEST_F(PageMetricsTest, ThePrinterIsMeasuredWithThePhysicalPageOfTheJobsRecord) {
    platform::PrinterPage page;
    page.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(4.0, 6.0, 4.0, 6.0),
                              QPageLayout::Millimeter);
    page.resolution = 254; // one pixel is 1/10 mm
    platform::printerObject().setPage(page);
    CurrentJob->PrinterSettings = makeDeviceSettings(QStringLiteral("Buero"), page);
    // Differs from the printer's own A4 page of 2100 x 2970, so the expected size can only come
    // from the record.
    setRecordPaper(CurrentJob->PrinterSettings, 2000, 2800);
    UpdatePageMetricsFromPrinter();
    const TSheetLayout& s = CurrentJob->PrintLayout;
    EXPECT_EQ(s.PrinterPageWidth, 2000);
    EXPECT_EQ(s.PrinterPageHeight, 2800);
    // Margins still come from the printer's page: 4 mm are 40 pixels, stored as 400. The printable
    // 2020 is A4's 2100 less two such margins, which is wider than the record's paper, so the
    // right border turns negative and is not cut to zero.
    EXPECT_EQ(s.PrinterBorderLeft, 400);
    EXPECT_EQ(s.PrinterBorderTop, 600);
    // The right border follows from the record's width: 2000 - 2020 - 40.
    EXPECT_EQ(s.PrinterBorderRight, -600);
}

TEST_F(PageMetricsTest, MeasurementsReachTheInformationWindowWhileItShowsValues) {
    const QStringList texts = measuredLabelTexts(metricsFromDevice(a4At600()));
    // Sizes are shown in hundredths of a millimetre (4760 * 2540 / 600 = 20150.67, rounded up),
    // offsets in thousandths and borders in whole millimetres.
    EXPECT_EQ(texts[0], QStringLiteral("Logische Papierbreite       : 20151"));
    EXPECT_EQ(texts[3], QStringLiteral("Physikalische Papierhöhe    : 29701"));
    EXPECT_EQ(texts[4], QStringLiteral("Physikalischer Offset X     : 4233"));
    EXPECT_EQ(texts[6], QStringLiteral("Logische Pixel X            : 600 dpi"));
    EXPECT_EQ(texts[8], QStringLiteral("Linker Rand                 : 4 mm"));
    EXPECT_EQ(texts[9], QStringLiteral("Rechter Rand                : 4 mm"));
    for (const QString& t : texts)
        EXPECT_EQ(t.indexOf(u':'), 28) << t.toStdString();

    QStringList seen;
    // The lambda refers to the local list, so the observer has to be taken off before this test
    // returns.
    setMetricsObserver([&](const PageMetrics& m) { seen = measuredLabelTexts(m); });
    UpdatePageMetricsFromPrinter();
    setMetricsObserver({});
    EXPECT_EQ(seen.size(), 10);
    seen.clear();
    UpdatePageMetricsFromPrinter();
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(PageMetricsTest, ThePrintersPageGivesTheDeviceValues) {
    const platform::PrinterPage page{QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                 QMarginsF(10.0, 5.0, 10.0, 5.0), QPageLayout::Millimeter),
                                     300};
    const DeviceValues d = deviceValuesOf(page);
    EXPECT_EQ(d.logPixelsX, 300);
    // 210 mm * 300 / 25.4 = 2480.3 and 10 mm give 118.1, both rounded to whole pixels. The
    // printable width is worked out from the rounded numbers: 2480 - 2 * 118 = 2244.
    EXPECT_EQ(d.physicalWidth, 2480);
    EXPECT_EQ(d.physicalHeight, 3508);
    EXPECT_EQ(d.offsetX, 118);
    EXPECT_EQ(d.offsetY, 59);
    EXPECT_EQ(d.horzRes, 2244);
}

TEST_F(PageMetricsTest, APrintIsMeasuredFromItsOwnPage) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Margins of half an inch and an inch, which points hold exactly.
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(100.0, 50.0), QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF(36.0, 72.0, 36.0, 72.0),
                                      QPageLayout::Point));
    UpdatePageMetricsFromDC(printer);
    const TSheetLayout& s = CurrentJob->PrintLayout;
    EXPECT_EQ(s.PrinterPageWidth, 1000);
    EXPECT_EQ(s.PrinterPageHeight, 500);
    // 36 points are 12.7 mm and 72 points 25.4 mm, in hundredths.
    EXPECT_EQ(s.PrinterBorderLeft, 1270);
    EXPECT_EQ(s.PrinterBorderBottom, 2540);
    EXPECT_EQ(s.PrinterResolutionX, double(printer.resolution()));
}

} // namespace
