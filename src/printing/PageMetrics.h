#pragma once
// What a printer can really print: the physical page, the printable area in
// it, the unprintable borders and the resolution; measured from a print or
// from the selected printer and written into the job's sheet layout.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "model/SheetLayout.h"
#include "platform/PrinterObject.h"

class QPrinter;

namespace printing {

// What a device reports, in its pixels (resolutions in dots per inch).
struct DeviceValues {
    double logPixelsX = 0, logPixelsY = 0;
    double physicalWidth = 0, physicalHeight = 0;
    double horzRes = 0, vertRes = 0;
    double offsetX = 0, offsetY = 0;
};

// Page metrics; lengths in 1/10 mm.
struct PageMetrics {
    double resolutionX = 1, resolutionY = 1;
    double physicalWidth = 0, physicalHeight = 0;
    double printableWidth = 0, printableHeight = 0;
    double offsetX = 0, offsetY = 0;
    double borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
};

DeviceValues deviceValuesOf(const platform::PrinterPage& page);
DeviceValues deviceValuesOf(const QPrinter& printer);
// Converts to 1/10 mm (a resolution of 0 counts as 1) and computes the borders.
PageMetrics metricsFromDevice(const DeviceValues& device);
// A label printer measured from its wide record: the whole paper printable.
PageMetrics metricsFromWideRecord(const QByteArray& record);
void computeBorders(PageMetrics& m);
// Sets the sheet layout's printer fields; the others keep their values.
void writeMetrics(const PageMetrics& m, TSheetLayout& sheet);

// While set, every measurement is handed to it (the printer information window).
void setMetricsObserver(std::function<void(const PageMetrics&)> observer);

} // namespace printing

// Measures a print's device (a label printer from its wide record) into the job's sheet layout.
void UpdatePageMetricsFromDC(const QPrinter& dc);
// The same for the selected printer, with the physical page from the job's settings record.
void UpdatePageMetricsFromPrinter();
