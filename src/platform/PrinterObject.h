#pragma once
// The program's one printer selection: the list of printers, the selected
// one, and the page its current settings give (paper, unprintable margins,
// resolution). Job printing, raw printing and the page metrics all read it.
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace platform {

// What a printer's current settings give a print: the paper with its
// unprintable margins, and the resolution in dots per inch.
struct PrinterPage {
    QPageLayout layout;
    int resolution = 600;
};

class PrinterObject {
  public:
    PrinterObject();

    // The printers as platform::printerNames() lists them.
    const QStringList& printers() const { return printers_; }
    int printerIndex() const { return index_; }
    // The selected printer's name; empty when the list is empty.
    QString printerName() const;
    // Selects the printer at that position and loads its default page; false when out of range.
    bool setPrinterIndex(int index);
    // Position of name in the list without regard to case, or -1.
    int indexOf(const QString& name) const;
    // Reads the list again; the selection stays on its printer when it is still listed.
    void refresh();
    // Replaces the list (tests, and machines whose list is known otherwise).
    void setPrinters(const QStringList& names, int index);

    const PrinterPage& page() const { return page_; }
    void setPage(const PrinterPage& page) { page_ = page; }
    // Drops the settings held and takes the printer's defaults again.
    void resetPage();

    // Smallest and largest paper the selected printer takes, in millimetres
    // (an empty size when the printer does not say).
    QSizeF minimumPaper() const;
    QSizeF maximumPaper() const;

  private:
    QStringList printers_;
    int index_ = -1;
    PrinterPage page_;
};

// The printer's default page: the system's page settings for a CUPS printer,
// A4 without margins at 600 dpi for the PDF file printer and unknown names.
PrinterPage defaultPrinterPage(const QString& name);

PrinterObject& printerObject();
// A fresh printer object on the default printer (program start, tests).
void resetPrinterObject();

} // namespace platform
