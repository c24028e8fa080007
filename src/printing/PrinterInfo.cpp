/*
 * Turns page metrics into the texts of the information window and fetches those metrics from the
 * selected printer or into the current job. Both text builders read the same metrics but scale
 * them differently: a printable width of 2100 becomes 21000 in the measured labels and 210 mm in
 * the window's own view. Each capture reads the job and its printer through globals, so the
 * selected printer must be set before.
 */
#include "printing/PrinterInfo.h"

#include "core/FormatFloat.h"
#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PrinterObject.h"
#include "printing/JobPrinter.h"

namespace printing {

namespace {

constexpr uint8_t kPrinterDevice = 2;

// The caption of measured value i without its colon, padded to one column.
QString prefix(int i) {
    // The captions have consecutive text numbers, so i = 6 reads text 52268. A name longer than 28
    // characters is not cut; it only pushes its value to the right.
    QString name = GetLanguageText(kTextFirstValueCaption + uint32_t(i)).trimmed();
    if (name.endsWith(u':')) name.chop(1);
    return name.trimmed().leftJustified(28) + QStringLiteral(": ");
}

QString nearest(double v) {
    return QString::number(core::roundHalfEven64(v));
}

QString paper(const QSizeF& mm) {
    // QSizeF counts as empty when either side is zero or less, so an unknown size shows as blank.
    if (mm.isEmpty()) return QString();
    // Rounded to tenths: 215.94 becomes 215.9, and 210 stays 210 without a decimal.
    const auto tenths = [](double v) { return QString::number(core::roundHalfEven64(v * 10.0) / 10.0); };
    return tenths(mm.width()) + QStringLiteral(" x ") + tenths(mm.height()) + QStringLiteral(" mm");
}

} // namespace

QStringList measuredLabelTexts(const PageMetrics& m) {
    return {
        prefix(0) + nearest(m.printableWidth * 10.0),
        prefix(1) + nearest(m.printableHeight * 10.0),
        prefix(2) + nearest(m.physicalWidth * 10.0),
        prefix(3) + nearest(m.physicalHeight * 10.0),
        prefix(4) + nearest(m.offsetX * 100.0),
        prefix(5) + nearest(m.offsetY * 100.0),
        prefix(6) + nearest(m.resolutionX) + QStringLiteral(" dpi"),
        prefix(7) + nearest(m.resolutionY) + QStringLiteral(" dpi"),
        prefix(8) + nearest(m.borderLeft / 10.0) + QStringLiteral(" mm"),
        prefix(9) + nearest(m.borderRight / 10.0) + QStringLiteral(" mm"),
    };
}

PrinterInfoTexts printerInfoTexts(const PageMetrics& m, const QString& printerName, const QString& format,
                                  const QSizeF& smallestMm, const QSizeF& largestMm) {
    const auto mm = [&](double tenths) {
        return core::formatFloat(format, tenths / 10.0) + QStringLiteral(" mm");
    };
    PrinterInfoTexts t;
    t.printerName = printerName;
    t.values = {mm(m.printableWidth),
                mm(m.printableHeight),
                mm(m.physicalWidth),
                mm(m.physicalHeight),
                mm(m.offsetX),
                mm(m.offsetY),
                nearest(m.resolutionX) + QStringLiteral(" dpi"),
                nearest(m.resolutionY) + QStringLiteral(" dpi"),
                nearest(m.borderLeft / 10.0) + QStringLiteral(" mm"),
                nearest(m.borderRight / 10.0) + QStringLiteral(" mm")};
    t.smallest = paper(smallestMm);
    t.largest = paper(largestMm);
    return t;
}

PageMetrics measureSelectedPrinter() {
    // A label printer without a stored record falls through to the page of the selected printer.
    if (IsKTLabelPrinter() && !JobDevModeBlob.isEmpty()) return metricsFromWideRecord(JobDevModeBlob);
    return metricsFromDevice(deviceValuesOf(platform::printerObject().page()));
}

void capturePrinterPage() {
    if (!CurrentJob || CurrentJob->OutputDevice != kPrinterDevice) return;
    QByteArray settings;
    // A failed capture keeps the settings the job already had; the metrics are read again either
    // way.
    if (CaptureJobPrinterSettings(settings)) CurrentJob->PrinterSettings = settings;
    UpdatePageMetricsFromPrinter();
}

} // namespace printing
