#pragma once
// The printers this machine offers. Where no system printer is the default,
// a PDF file printer of our own stands in: each print job becomes a PDF file
// in "<user data folder>/Printout", so the program starts and prints anywhere.
#include <QString>
#include <QStringList>

#include "platform/DurableFiles.h"

class QPrinter;

namespace platform {

// The name under which the PDF file printer appears.
QString pdfPrinterName();
bool isPdfPrinter(const QString& name);
// "<user data folder>/Printout", created when missing.
QString printoutFolder();

// The system's default printer, else the PDF file printer; never empty.
QString defaultPrinterName();
// Every system printer, then the PDF file printer.
QStringList printerNames();

// A document name made safe as one file name; fallback when nothing is left.
QString safeFileStem(const QString& documentName, const QString& fallback);
// stem + suffix in folder, else "stem (2)suffix", "stem (3)suffix", ... whichever is free.
QString unusedFilePath(const QString& folder, const QString& stem, const QString& suffix);

// Points printer at the named printer. The PDF file printer (or a name the
// system does not know) writes a new PDF file in the printout folder, named
// after documentName; the file's path is returned, else an empty string.
QString setUpPrinter(QPrinter& printer, const QString& name, const QString& documentName);

// Removes the hidden ".NAME….part" files of folder that no running output
// holds (left by a program that was stopped while it printed); their count.
int removeStalePrintouts(const QString& folder);
// The same for a folder of the program's own outputs, at the first output of a
// run into it and then at most once a minute.
void sweepStalePrintouts(const QString& folder);

// While one lives, a printer that setUpPrinter pointed at a PDF file writes
// under a hidden temporary name beside it; keep() renames the finished file
// into place, on the disk first, else it is removed: no cut-off or empty PDF
// ever stands under a job's name, whatever stops the program. The PDF writer
// reports no write error of its own, so keep() reads the file's end: a PDF
// whose cross-reference table is not where its trailer says lost bytes. The temporary
// file is locked while it is written, so that a stopped program's leftovers
// are told from running outputs and removed at the next print into the folder
// (removeStalePrintouts). Other printers are left alone.
class TemporaryPrintout {
  public:
    explicit TemporaryPrintout(QPrinter& printer);
    ~TemporaryPrintout();
    TemporaryPrintout(const TemporaryPrintout&) = delete;
    TemporaryPrintout& operator=(const TemporaryPrintout&) = delete;
    // The PDF whole under its name (path: another free name when its own was
    // taken meanwhile), or why not; a printer that writes no PDF file: done, path empty.
    FileWriteResult keep();
    // The PDF writer gave up before the end (a page it could not begin: its
    // file took no more bytes): the file goes, whatever it holds, and the write
    // failed for the reason the file gives (a full disk, a size limit).
    // Reported as keep() reports; a printer that writes no PDF file: no path.
    FileWriteResult giveUp();

  private:
    QString temporary_;
    QString final_;
    int lock_ = -1;
};

} // namespace platform
