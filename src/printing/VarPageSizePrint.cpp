/*
 * Prints a range of labels as separate documents, each on paper cut to the length of its own
 * drawing. For one label the drawing is first recorded unturned to find its extent, varPageLength
 * turns that into a page length and a matrix height, and printLabel then prints it turned on a
 * page of that size. The run works directly on the global job, matrix and screen transform, so
 * VarPageRestore must exist before the first change. PDF files that were kept are collected in
 * gFiles until the next run.
 */
#include "printing/VarPageSizePrint.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <algorithm>
#include <limits>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "texttable/MatrixPreview.h"
#include "printing/OutputDispatch.h"
#include "printing/PageMetrics.h"
#include "texttable/PrintRange.h"
#include "printing/PrinterOutput.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace printing {

namespace {

QStringList gFiles;

// Callers add in 64 bits and narrow here, so a sum cannot overflow; zero and negative lengths
// become 1.
int32_t clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 1, std::numeric_limits<int32_t>::max()));
}

// Everything the run changes on the job, the matrix and the transform, put back on every way out.
class VarPageRestore {
  public:
    // The constructor dereferences the global matrix, transform and job, so it may run only after
    // they have been checked for null.
    VarPageRestore()
        : matrix_(*PlateMatrix), factors_(*ScreenFactors), layoutType_(CurrentJob->LayoutType),
          sheet_(CurrentJob->PrintLayout) {}
    ~VarPageRestore() {
        *PlateMatrix = matrix_;
        *ScreenFactors = factors_;
        CurrentJob->LayoutType = layoutType_;
        CurrentJob->PrintLayout = sheet_;
    }

  private:
    TMatrixObj matrix_;
    TScreenFactors factors_;
    uint8_t layoutType_;
    TSheetLayout sheet_; // the measured printer pages of the documents are not the job's
};

// The layout type and the sheet's orientation change together; 3 is one of the two orientations
// that count as turned in the sheet rules.
void setTurned(bool turned) {
    CurrentJob->LayoutType = turned ? 3 : 0;
    CurrentJob->PrintLayout.Orientation = turned ? 3 : 0;
}

// The extent of the label's drawing, in 1/100 mm from the plate's corner.
QRect drawnBox() {
    const TScreenFactors saved = *ScreenFactors;
    // At scale 1 and without offset the recorded coordinates are the label's own units, so the
    // bounding box needs no conversion.
    ScreenFactors->Scale = 1.0;
    ScreenFactors->OffsetX = ScreenFactors->OffsetY = 0;
    QPicture picture;
    {
        // The painter must be gone before the picture is measured, since its end completes the
        // recording; the inner block sees to that.
        QPainter painter(&picture);
        const render::FlagGuard machine(MachineOutputMode, uint8_t(0));
        renderMatrixPage(painter, MatrixPageTarget::Screen);
    }
    *ScreenFactors = saved;
    // The drawing starts at the matrix margins; taking them off makes the plate's corner the
    // origin.
    return picture.boundingRect().translated(-PlateMatrix->MarginLeft, -PlateMatrix->MarginTop);
}

// One label as one document of its own paper; false when it could not be printed.
bool printLabel(const QString& printerName, const QString& title, const VarPageLength& length) {
    const TQVObject& plate = *CurrentJob->PlateObject();
    const TSheetLayout& sheet = CurrentJob->PrintLayout;
    QPrinter printer(QPrinter::HighResolution);
    QString file = platform::setUpPrinter(printer, printerName, title);
    platform::TemporaryPrintout pdf(printer);
    printer.setPageOrientation(QPageLayout::Portrait);
    // The label lies turned, so the plate's height becomes the paper's width. A height of 3000 and
    // a page length of 8000 give 30 by 80 mm. ExactMatch keeps Qt from replacing this with a
    // standard size of nearly the same measure.
    printer.setPageSize(QPageSize(QSizeF(std::max(1, plate.Height) / 100.0, length.pageLength / 100.0),
                                  QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!file.isEmpty())
        printer.setResolution(platform::defaultPrinterPage(platform::pdfPrinterName()).resolution);
    UpdatePageMetricsFromDC(printer);
    // The borders are read through a reference after the page has been measured, so they belong to
    // this document. The same amounts are added back below whether or not the painter could be
    // opened.
    PlateMatrix->MarginLeft -= sheet.PrinterBorderLeft;
    PlateMatrix->MarginTop -= sheet.PrinterBorderTop;
    QPainter painter;
    bool kept = false;
    const bool begun = painter.begin(&printer);
    if (begun) {
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        const QSizeF mm = printer.pageRect(QPrinter::Millimeter).size();
        // Device pixels per 1/100 mm, taking the smaller axis so that the drawing fits both ways:
        // 709 pixels over 30 mm give 709 / 3000, about 0.236.
        ScreenFactors->Scale =
            std::min(page.width() / (mm.width() * 100), page.height() / (mm.height() * 100));
        ScreenFactors->OffsetX = ScreenFactors->OffsetY = 0;
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setRenderHint(QPainter::LosslessImageRendering);
        renderMatrixPage(painter, MatrixPageTarget::Printer);
        if (const auto& f = outputHooks().processMessages) f();
        // The document has to be finished before keepPrintout can deal with its file.
        painter.end();
        kept = keepPrintout(pdf, file);
        if (kept && !file.isEmpty()) gFiles.append(file);
    }
    PlateMatrix->MarginLeft += sheet.PrinterBorderLeft;
    PlateMatrix->MarginTop += sheet.PrinterBorderTop;
    // The message covers a printer that would not open; a printout that was not kept makes the
    // result false without one here.
    if (!begun)
        platform::showMessage(GetLanguageText(kTextPrinterNotOpened).arg(printerName),
                              GetLanguageText(kTextOutputCaption), platform::PromptIcon::Warning);
    return begun && kept;
}

} // namespace

VarPageLength varPageLength(int32_t plateWidth, int32_t drawnWidth, int32_t drawnRight, int32_t outerRight,
                            int32_t correction) {
    // The turned sheet counts the label's length from its bottom edge: the
    // matrix is as high as the label's drawing, the correction runs on past it.
    const int32_t height = plateWidth < drawnWidth ? clamp32(int64_t(drawnRight) + outerRight) : plateWidth;
    return {clamp32(int64_t(height) + correction), height};
}

QStringList lastVarPageSizeFiles() {
    return gFiles;
}

bool PrintVarPageSize() {
    // The list is emptied before the checks, so a refused run leaves no files of an earlier one
    // behind.
    gFiles.clear();
    if (!CurrentJob || !PlateMatrix || !ProgramOptions || !ScreenFactors || !CurrentJob->PlateObject())
        return false;
    if (OutputBusy) return false;
    TQVJob& job = *CurrentJob;
    const VarPageRestore restore;
    if (CurrentSelection) CurrentSelection->DeselectAll();
    PlateMatrix->ApplyPrintLayout();
    // ApplyPrintLayout sets up the job's own grid, so the single label per page has to be forced
    // after it.
    PlateMatrix->Columns = PlateMatrix->Rows = 1;
    RangeRequest request = panelRangeRequest();
    request.perPage = 1;
    request.startLabel = 1; // one label per document: there is no start position
    // The range is checked before anything else changes; a refusal has shown its message.
    OutputRangeRun range;
    if (!range.begin(request, OutputRoute::Printer, ProgramOptions->SortedPrintOutput)) return false;
    const render::FlagGuard busy(OutputBusy, uint8_t(1));
    const int32_t labels = range.plan().lastPosition;
    const QString printerName =
        job.PrinterName.isEmpty() ? platform::printerObject().printerName() : job.PrinterName;
    const QString title =
        documentTitle().isEmpty() ? QFileInfo(job.FileName).completeBaseName() : documentTitle();
    const TQVObject& plate = *job.PlateObject();
    bool done = true;
    for (int32_t i = 1; i <= labels && done && !PrintAbort; ++i) {
        CurrentPlateNo = i;
        PlateMatrix->FirstPlate = PlateMatrix->LastPlate = i;
        // The extent is measured unturned, where the label's length runs along x, and the label is
        // then turned for printing.
        setTurned(false);
        const QRect drawn = drawnBox();
        setTurned(true);
        const int32_t height = PlateMatrix->MaterialHeight;
        // x plus width is the true right edge, because QRect::right() is one less. An empty
        // drawing passes zeros, which leaves the plate's width as the length.
        const VarPageLength length = varPageLength(plate.Width, drawn.isEmpty() ? 0 : drawn.width(),
                                                   drawn.isEmpty() ? 0 : drawn.x() + drawn.width(),
                                                   plate.OuterRight, ProgramOptions->VarPageSizeCorr);
        PlateMatrix->MaterialHeight = length.matrixHeight;
        done = printLabel(printerName, title, length);
        // The height goes back after each label, so that one label's length does not carry over to
        // the next.
        PlateMatrix->MaterialHeight = height;
    }
    setTurned(false);
    range.end(done);
    if (done)
        platform::showMessage(GetLanguageText(kTextOutputComplete), GetLanguageText(kTextOutputCaption));
    if (const auto& f = outputHooks().invalidateSurface) f();
    return done;
}

} // namespace printing
