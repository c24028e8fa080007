/*
 * Turns what a print device or a label printer's stored record says about its page into the
 * printer fields of the current job's sheet layout. Both entry points at the end pick a source,
 * get lengths in 1/10 mm from it and pass them through finish, which computes the borders, tells
 * the observer and then writes the job. Device values become whole pixels first and are converted
 * back by the resolution; a wide record's lengths are taken as they stand. Without a current job a
 * measurement still reaches the observer but changes no layout.
 */
#include "printing/PageMetrics.h"

#include <QPrinter>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "printing/DeviceSettings.h"
#include "printing/JobPrinter.h"

namespace printing {

namespace {

std::function<void(const PageMetrics&)>& observer() {
    static std::function<void(const PageMetrics&)> o;
    return o;
}

// An inch is 254 tenths of a millimetre: 4961 pixels at 600 dpi give about 2100.16. The resolution
// must not be 0; metricsFromDevice puts 1 in its place.
double tenthsOf(double pixels, double resolution) {
    return pixels / resolution * 254.0;
}

int32_t nearest(double v) {
    return int32_t(core::roundHalfEven64(v));
}

bool measuresFromWideRecord() {
    return IsKTLabelPrinter() && !JobDevModeBlob.isEmpty();
}

// The borders are computed again here because UpdatePageMetricsFromPrinter replaces the physical
// size after metricsFromDevice has already derived them.
void finish(PageMetrics m) {
    computeBorders(m);
    if (observer()) observer()(m);
    if (CurrentJob) writeMetrics(m, CurrentJob->PrintLayout);
}

} // namespace

DeviceValues deviceValuesOf(const platform::PrinterPage& page) {
    // Whole device pixels from the exact millimetres, as a driver reports them.
    const double dpi = page.resolution;
    // 210 mm at 600 dpi is 4960.63 pixels and becomes 4961, so the length converted back later
    // differs slightly from the exact one.
    const auto pixels = [dpi](double mm) { return double(core::roundHalfEven64(mm * dpi / 25.4)); };
    const QRectF full = page.layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = page.layout.paintRect(QPageLayout::Millimeter);
    DeviceValues d;
    d.logPixelsX = d.logPixelsY = dpi;
    d.physicalWidth = pixels(full.width());
    d.physicalHeight = pixels(full.height());
    d.horzRes = pixels(paint.width());
    d.vertRes = pixels(paint.height());
    d.offsetX = pixels(paint.left());
    d.offsetY = pixels(paint.top());
    return d;
}

DeviceValues deviceValuesOf(const QPrinter& printer) {
    return deviceValuesOf(platform::PrinterPage{printer.pageLayout(), printer.resolution()});
}

PageMetrics metricsFromDevice(const DeviceValues& d) {
    PageMetrics m;
    m.resolutionX = d.logPixelsX == 0 ? 1.0 : d.logPixelsX;
    m.resolutionY = d.logPixelsY == 0 ? 1.0 : d.logPixelsY;
    m.physicalWidth = tenthsOf(d.physicalWidth, m.resolutionX);
    m.physicalHeight = tenthsOf(d.physicalHeight, m.resolutionY);
    m.printableWidth = tenthsOf(d.horzRes, m.resolutionX);
    m.printableHeight = tenthsOf(d.vertRes, m.resolutionY);
    m.offsetX = tenthsOf(d.offsetX, m.resolutionX);
    m.offsetY = tenthsOf(d.offsetY, m.resolutionY);
    computeBorders(m);
    return m;
}

// The offsets stay 0 and the printable size equals the physical one, so all four borders come out
// as 0. The vertical resolution serves both axes.
PageMetrics metricsFromWideRecord(const QByteArray& record) {
    PageMetrics m;
    const int resolution = readInt16(record, wide::YResolution).value_or(0);
    m.resolutionX = m.resolutionY = resolution == 0 ? 1.0 : resolution;
    m.printableHeight = m.physicalHeight = readInt16(record, wide::PaperLength).value_or(0);
    m.printableWidth = m.physicalWidth = readInt16(record, wide::PaperWidth).value_or(0);
    computeBorders(m);
    return m;
}

void computeBorders(PageMetrics& m) {
    m.borderLeft = m.offsetX;
    m.borderTop = m.offsetY;
    m.borderRight = m.physicalWidth - m.printableWidth - m.borderLeft;
    m.borderBottom = m.physicalHeight - m.printableHeight - m.borderTop;
}

void writeMetrics(const PageMetrics& m, TSheetLayout& sheet) {
    // Borders are stored ten times finer than the page size: 42.33 tenths of a millimetre become
    // 423, whereas a page width of 2100.16 becomes 2100.
    sheet.PrinterBorderLeft = nearest(m.borderLeft * 10.0);
    sheet.PrinterBorderTop = nearest(m.borderTop * 10.0);
    sheet.PrinterBorderRight = nearest(m.borderRight * 10.0);
    sheet.PrinterBorderBottom = nearest(m.borderBottom * 10.0);
    sheet.PrinterPageWidth = nearest(m.physicalWidth);
    sheet.PrinterPageHeight = nearest(m.physicalHeight);
    sheet.PhysicalPageHeight = core::roundToReal48(m.physicalHeight);
    sheet.PhysicalPageWidth = core::roundToReal48(m.physicalWidth);
    sheet.PrinterResolutionX = core::roundToReal48(m.resolutionX);
    sheet.PrinterResolutionY = core::roundToReal48(m.resolutionY);
}

void setMetricsObserver(std::function<void(const PageMetrics&)> o) {
    observer() = std::move(o);
}

} // namespace printing

void UpdatePageMetricsFromDC(const QPrinter& dc) {
    using namespace printing;
    finish(measuresFromWideRecord() ? metricsFromWideRecord(JobDevModeBlob)
                                    : metricsFromDevice(deviceValuesOf(dc)));
}

void UpdatePageMetricsFromPrinter() {
    using namespace printing;
    if (measuresFromWideRecord()) {
        finish(metricsFromWideRecord(JobDevModeBlob));
        return;
    }
    PageMetrics m = metricsFromDevice(deviceValuesOf(platform::printerObject().page()));
    if (CurrentJob) {
        const QByteArray& record = CurrentJob->PrinterSettings;
        // The paper size comes from the job, while printable size and offsets stay the device's,
        // so the right and bottom borders absorb the difference.
        m.physicalWidth = readInt16(record, narrow::PaperWidth).value_or(0);
        m.physicalHeight = readInt16(record, narrow::PaperLength).value_or(0);
    }
    finish(m);
}
