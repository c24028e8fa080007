#pragma once
// The rules of the printer information window: what it shows of the page
// metrics and how it hands the printer's page to the job.
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "printing/PageMetrics.h"

namespace printing {

// The language texts of the printer information's captions, in the order the window shows them.
constexpr uint32_t kTextPrinterCaption = 52261;
constexpr uint32_t kTextFirstValueCaption = 52262; // the ten measured values in a row
constexpr uint32_t kTextSmallestPaper = 52272;
constexpr uint32_t kTextLargestPaper = 52273;

// The ten value labels as a measurement writes them while the window shows values.
QStringList measuredLabelTexts(const PageMetrics& m);

struct PrinterInfoTexts {
    QString printerName;
    QStringList values; // the ten value labels
    QString smallest;   // smallest paper, "w x h mm"
    QString largest;
};
// The window's own view; lengths in millimetres in the job's number format.
PrinterInfoTexts printerInfoTexts(const PageMetrics& m, const QString& printerName, const QString& format,
                                  const QSizeF& smallestMm, const QSizeF& largestMm);

// Measures the selected printer as the window shows it: a label printer from
// its wide record, any other from its page with the physical size it reports.
PageMetrics measureSelectedPrinter();
// For a job printed on the printer: its name and settings are captured into
// the job and the page metrics measured into its sheet layout.
void capturePrinterPage();

} // namespace printing
