#pragma once
// The device routines of the output dispatcher for label sheets on a printer
// and for the engraving machine and laser. Each sets up the range of the print panel,
// outputs it, counts the labels and puts the table, the values and the
// matrix back. True only when the output really reached its device.
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>

class QPainter;
namespace platform {
class TemporaryPrintout;
}

// The chosen range of the plate matrix as label sheets on the job's printer:
// plain pages, several matrix blocks per page (raster or listed positions),
// or one module of module printing.
bool PrintOutput();
// Module by module of a module-printing table, each module one page as long as the module.
bool ModulePrintOutput();
// Block by block of a table with printer-command rows, each block one print.
bool BlockPrintOutput();
// The proof print: every plate of the range on a page of its own at its true
// size, centred on the printable area of the selected printer's page and moved
// by the sheet's printer offsets (blocks of the multi-matrix page keep their
// places). The printer selection and the plate matrix are as before afterwards.
bool PrintJob(bool landscape);
// Plates firstPlate..lastPlate of the matrix as they stand in the layout, as
// one page on the job's printer (the matrix preview's page). False, with a
// message, when the printer cannot be opened.
bool PrintMatrixPage(int32_t firstPlate, int32_t lastPlate);
// The range on the engraving machine.
bool EngraveOutput();
// The range as a job of the engraving laser; the copies go to the laser, which repeats each plate.
bool LaserOutput();

namespace printing {

constexpr uint32_t kTextPrinterNotOpened = 41921;
constexpr uint32_t kTextBackgroundNotLoaded = 41924;
constexpr uint32_t kTextNoBlockPositions = 41925;
constexpr uint32_t kTextBadLabelLength = 41926;
constexpr uint32_t kTextPrintStopped = 56840;

// The PDF file the last print wrote (the PDF file printer); empty otherwise.
QString lastPrintoutFile();
// Set by every print of this folder that goes to the PDF file printer.
void setLastPrintoutFile(const QString& path);
// The PDF file printer's file whole under its name (path: that name; a
// system printer leaves it as it is). False when it is not, said in the
// window with its reason, and path is emptied: no "done" for a cut PDF.
bool keepPrintout(platform::TemporaryPrintout& pdf, QString& path);
// A word after a print that went to the PDF file printer: where the file is.
// A print on a real printer needs none.
void tellPrintoutFile();

// While it lives, the prints are titled so (a job transfer names its print);
// otherwise, or with an empty title, by the job's file name.
class DocumentTitleScope {
  public:
    explicit DocumentTitleScope(QString title);
    ~DocumentTitleScope();
    DocumentTitleScope(const DocumentTitleScope&) = delete;
    DocumentTitleScope& operator=(const DocumentTitleScope&) = delete;

  private:
    QString previous_;
};
QString documentTitle();

// Runs a device output with the print host installed, so that its page
// builds see the print panel's start label.
bool withPrintHost(const std::function<bool()>& output);

// Top-left corner of a matrix cell in world units (1/100 mm) for the sheet's
// orientation: mirrored and turned sheets count from the other edges.
QPoint plateCellOrigin(int32_t column, int32_t row, uint8_t orientation, QSize plate, QSize gap,
                       QPoint margin, QSize matrix);

// Millimetres with a decimal comma or point as 1/100 mm; 0 when the text is no length above 0.
int32_t labelLength(const QString& cell);

} // namespace printing
