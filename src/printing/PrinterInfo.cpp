#include "printing/PrinterInfo.h"

#include "core/FormatFloat.h"
#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PrinterObject.h"
#include "printing/JobPrinter.h"

namespace printing {

namespace {

constexpr uint8_t kPrinterDevice = 2;

QString prefix(const char* name) {
    return QString::fromUtf8(name).leftJustified(28) + QStringLiteral(": ");
}

QString nearest(double v) {
    return QString::number(core::roundHalfEven64(v));
}

QString paper(const QSizeF& mm) {
    if (mm.isEmpty()) return QString();
    const auto tenths = [](double v) { return QString::number(core::roundHalfEven64(v * 10.0) / 10.0); };
    return tenths(mm.width()) + QStringLiteral(" x ") + tenths(mm.height()) + QStringLiteral(" mm");
}

} // namespace

QStringList measuredLabelTexts(const PageMetrics& m) {
    return {
        prefix("Logische Papierbreite") + nearest(m.printableWidth * 10.0),
        prefix("Logische Papierhöhe") + nearest(m.printableHeight * 10.0),
        prefix("Physikalische Papierbreite") + nearest(m.physicalWidth * 10.0),
        prefix("Physikalische Papierhöhe") + nearest(m.physicalHeight * 10.0),
        prefix("Physikalischer Offset X") + nearest(m.offsetX * 100.0),
        prefix("Physikalischer Offset Y") + nearest(m.offsetY * 100.0),
        prefix("Logische Pixel X") + nearest(m.resolutionX) + QStringLiteral(" dpi"),
        prefix("Logische Pixel Y") + nearest(m.resolutionY) + QStringLiteral(" dpi"),
        prefix("Linker Rand") + nearest(m.borderLeft / 10.0) + QStringLiteral(" mm"),
        prefix("Rechter Rand") + nearest(m.borderRight / 10.0) + QStringLiteral(" mm"),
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
    if (IsKTLabelPrinter() && !JobDevModeBlob.isEmpty()) return metricsFromWideRecord(JobDevModeBlob);
    return metricsFromDevice(deviceValuesOf(platform::printerObject().page()));
}

void capturePrinterPage() {
    if (!CurrentJob || CurrentJob->OutputDevice != kPrinterDevice) return;
    QByteArray settings;
    if (CaptureJobPrinterSettings(settings)) CurrentJob->PrinterSettings = settings;
    UpdatePageMetricsFromPrinter();
}

} // namespace printing
