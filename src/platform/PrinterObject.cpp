/*
 * Keeps a printer list, a selected index and the page settings for that selection in one shared
 * object, made at first use. Each change of the selected printer reloads the page from that
 * printer's defaults, so settings made with setPage last only until the selection moves or
 * resetPage is called. An index of -1 means no selection; the name is then empty and the page is
 * the PDF default.
 */
#include "platform/PrinterObject.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

#include "platform/Printers.h"

namespace platform {

namespace {

std::unique_ptr<PrinterObject>& instance() {
    static std::unique_ptr<PrinterObject> object;
    return object;
}

PrinterPage pdfPage() {
    PrinterPage page;
    page.layout =
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    page.resolution = 600;
    return page;
}

} // namespace

PrinterPage defaultPrinterPage(const QString& name) {
    if (isPdfPrinter(name) || !QPrinterInfo::availablePrinterNames().contains(name)) return pdfPage();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    PrinterPage page;
    page.layout = printer.pageLayout();
    page.resolution = printer.resolution() > 0 ? printer.resolution() : 600;
    // A printer that reports no usable layout keeps its own resolution but gets the A4 layout.
    if (!page.layout.isValid()) page.layout = pdfPage().layout;
    return page;
}

PrinterObject::PrinterObject() {
    printers_ = printerNames();
    // The order matters: the index is searched in the list just read, and the page is loaded for
    // the name at that index.
    index_ = indexOf(defaultPrinterName());
    page_ = defaultPrinterPage(printerName());
}

QString PrinterObject::printerName() const {
    return index_ >= 0 && index_ < printers_.size() ? printers_[index_] : QString();
}

bool PrinterObject::setPrinterIndex(int index) {
    if (index < 0 || index >= printers_.size()) return false;
    index_ = index;
    page_ = defaultPrinterPage(printerName());
    return true;
}

int PrinterObject::indexOf(const QString& name) const {
    for (int i = 0; i < printers_.size(); ++i)
        if (printers_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void PrinterObject::refresh() {
    setPrinters(printerNames(), -1);
}

void PrinterObject::setPrinters(const QStringList& names, int index) {
    const QString current = printerName();
    printers_ = names;
    // A negative index asks for the best match: the same printer, else the default, else the
    // first. With "B" selected from A, B, a new list B, C gives index 0.
    if (index < 0) {
        index_ = printers_.indexOf(current);
        if (index_ < 0) index_ = indexOf(defaultPrinterName());
        if (index_ < 0 && !printers_.isEmpty()) index_ = 0;
    } else {
        // Unlike setPrinterIndex, an index past the end is not refused but clears the selection.
        index_ = index < printers_.size() ? index : -1;
    }
    // Compared by name, not index, so a printer that only moved in the list keeps its page
    // settings.
    if (printerName() != current) page_ = defaultPrinterPage(printerName());
}

void PrinterObject::resetPage() {
    page_ = defaultPrinterPage(printerName());
}

QSizeF PrinterObject::minimumPaper() const {
    const QPrinterInfo info(QPrinterInfo::printerInfo(printerName()));
    return info.isNull() ? QSizeF() : info.minimumPhysicalPageSize().size(QPageSize::Millimeter);
}

QSizeF PrinterObject::maximumPaper() const {
    const QPrinterInfo info(QPrinterInfo::printerInfo(printerName()));
    return info.isNull() ? QSizeF() : info.maximumPhysicalPageSize().size(QPageSize::Millimeter);
}

PrinterObject& printerObject() {
    if (!instance()) instance() = std::make_unique<PrinterObject>();
    return *instance();
}

void resetPrinterObject() {
    // This destroys the previous object, so references from an earlier printerObject() call must
    // not be used afterwards.
    instance() = std::make_unique<PrinterObject>();
}

} // namespace platform
