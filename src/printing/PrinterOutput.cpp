/*
 * Runs the job's outputs: printed sheets, modules, blocks and single-plate proofs, and the
 * engraving and laser machines. A normal print installs a matrix host, lays out the matrix, sets
 * up the printer, shifts margins and scale, opens the range and lets a page loop step the plates
 * through renderMatrixPage. Module and block runs set the panel's range and call that print once
 * per piece. The order matters because margins and scale come from metrics read off the finished
 * printer setup. Job, matrix, options and screen factors are shared globals, so scope objects put
 * temporary changes back.
 */
#include "printing/PrinterOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/Rounding.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "machine/EngraveJob.h"
#include "machine/lasers/LaserJob.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/SheetFit.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "printing/JobPrinter.h"
#include "texttable/MatrixPreview.h"
#include "printing/OutputDispatch.h"
#include "printing/PageMetrics.h"
#include "printing/SheetLayoutRules.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/ModulePrinting.h"

namespace printing {

namespace {

// Path of the file the latest printout goes to. The printer setup also reads it as a switch: a
// path that is not empty means the PDF file printer is in use, and tellPrintoutFile() stays silent
// while it is empty.
QString gLastPrintout;

// The rows of the module being printed, read by the matrix's module layout.
struct ModuleRows {
    int32_t first = 0;
    int32_t end = 0; // its label-end row
};
// Set by printModule() before its page is laid out. The values stay after the module ends, but
// modulePrinting() hands them out only while ModulePrintingRunning is set.
ModuleRows gModule;

// The print panel's start label and the module being printed reach the page
// build through this host; the rest goes to the host the program installed.
class PrintMatrixHost : public model::MatrixHost {
  public:
    explicit PrintMatrixHost(model::MatrixHost& inner) : inner_(inner) {}
    bool machineOutputMode() const override { return inner_.machineOutputMode(); }
    model::MatrixTarget target() const override { return inner_.target(); }
    bool matrixPreviewOnScreen() const override { return inner_.matrixPreviewOnScreen(); }
    void drawJob() override { inner_.drawJob(); }
    void redrawOnSheet(const QRect& sheet, uint32_t colour) override { inner_.redrawOnSheet(sheet, colour); }
    void renderAndWriteVectors() override { inner_.renderAndWriteVectors(); }
    bool writesCopiesAsBuilt() override { return inner_.writesCopiesAsBuilt(); }
    void processMessages() override { inner_.processMessages(); }
    void showProgress(const QString& caption, int32_t minimum, int32_t maximum, int32_t position) override {
        inner_.showProgress(caption, minimum, maximum, position);
    }
    void stepProgress() override { inner_.stepProgress(); }
    void closeProgress() override { inner_.closeProgress(); }
    void clearStopRequest() override { inner_.clearStopRequest(); }
    // The abort flag of the print counts as a stop request too, so work that asks the host stops
    // together with the page loops, which test PrintAbort themselves.
    bool stopRequested() const override { return PrintAbort || inner_.stopRequested(); }
    // A panel value of 0 or less is raised to 1, the first label.
    int32_t startLabel() const override { return std::max(1, printPanelValues().startLabel); }
    model::ModulePrintState modulePrinting() const override {
        if (!ModulePrintingRunning) return {};
        return {true, ModuleLastLabel, gModule.first, gModule.end};
    }
    int32_t labelsAcross() const override { return inner_.labelsAcross(); }
    int32_t labelsDown() const override { return inner_.labelsDown(); }
    bool loadVariableGraphic(const QString& fileName, QImage& picture) override {
        return inner_.loadVariableGraphic(fileName, picture);
    }
    QImage metafilePicture(const QString& path, int32_t resolution) override {
        return inner_.metafilePicture(path, resolution);
    }
    bool importPltFile(TQVObject& copy, const QString& fileName) override {
        return inner_.importPltFile(copy, fileName);
    }

  private:
    // Held by reference, so the wrapped host must outlive this one; PrintHostScope sees to that by
    // keeping its owner in previous_.
    model::MatrixHost& inner_;
};

// Installs the print host for one output and puts the previous one back.
class PrintHostScope {
  public:
    PrintHostScope() {
        // The current host is looked up before the swap, so the new host wraps the one in use
        // until now. Nested scopes therefore stack, and must end in reverse order.
        previous_ = model::setMatrixHost(std::make_unique<PrintMatrixHost>(model::matrixHost()));
    }
    ~PrintHostScope() {
        // The print host refers to the previous one: take it out before giving that back.
        auto mine = model::setMatrixHost(nullptr);
        model::setMatrixHost(std::move(previous_));
    }

  private:
    std::unique_ptr<model::MatrixHost> previous_;
};

void letMessagesRun() {
    if (const auto& f = outputHooks().processMessages) f();
}

void refuse(uint32_t textId, const QString& arg = QString()) {
    QString text = GetLanguageText(textId);
    // Tests for null, not for empty: an argument that is empty but not null still replaces the
    // placeholder.
    if (!arg.isNull()) text = text.arg(arg);
    platform::showMessage(text, GetLanguageText(kTextOutputCaption), platform::PromptIcon::Warning);
}

void refuseNoLayout() {
    platform::showMessage(model::noLayoutRefusal(*CurrentJob), GetLanguageText(kTextOutputCaption),
                          platform::PromptIcon::Warning);
}

QColor colourOf(uint32_t c) {
    // Red sits in the lowest byte and blue in the third, so 0x0000FF is pure red and 0xFF0000 pure
    // blue. The top byte is ignored.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// At a page break the global counters go back or step on as the expansion asked.
void serveGlobalCounterRequests() {
    if (!ProgramOptions) return;
    // Reading a request also clears it, so it is served once and not again at the next page break.
    // When both are set, the counters go back first and then step on.
    if (std::exchange(GlobalCounterRewindRequest, false)) ProgramOptions->RewindGlobalCounters();
    if (std::exchange(GlobalCounterStepRequest, false)) ProgramOptions->StepGlobalCounters();
}

// Everything a print changes on the job and the matrix, put back on every way out.
class PrintRestore {
  public:
    // Takes copies of the values, so ScreenFactors and PlateMatrix must exist; the print functions
    // check that first. PrintOutput() creates it after the layout and before the printer offsets
    // are added, so the margins that come back are those of the plain layout.
    PrintRestore()
        : factors_(*ScreenFactors), marginLeft_(PlateMatrix->MarginLeft), marginTop_(PlateMatrix->MarginTop) {
    }
    ~PrintRestore() {
        *ScreenFactors = factors_;
        PlateMatrix->MarginLeft = marginLeft_;
        PlateMatrix->MarginTop = marginTop_;
    }

  private:
    TScreenFactors factors_;
    int32_t marginLeft_;
    int32_t marginTop_;
};

QString jobPrinterName(const TQVJob& job) {
    return job.PrinterName.isEmpty() ? platform::printerObject().printerName() : job.PrinterName;
}

// The job's printer with the sheet's paper (the PDF file printer standing in
// where the system has no such printer), its page metrics read into the sheet.
void setUpJobPrinter(QPrinter& printer, TQVJob& job, const QString& printerName) {
    const TSheetLayout& sheet = job.PrintLayout;
    const QString title = printing::documentTitle();
    // Without a title from a DocumentTitleScope the job's file name serves, without folder and
    // last suffix: door.v2.job prints as door.v2.
    gLastPrintout = platform::setUpPrinter(
        printer, printerName, title.isEmpty() ? QFileInfo(job.FileName).completeBaseName() : title);
    // Several matrix blocks share one printer page of their own size.
    const bool multi = sheet.MultiMatrix && sheet.MultiPageWidth > 0 && sheet.MultiPageHeight > 0;
    // Both multi-page sizes must be positive; if one is missing, the sheet's own page size is used
    // for both directions.
    const int32_t paperWidth = multi ? sheet.MultiPageWidth : sheet.PageWidth;
    const int32_t paperHeight = multi ? sheet.MultiPageHeight : sheet.PageHeight;
    if (!applyRecordPaper(printer, BuildPrinterDevMode(printerName, paperWidth, paperHeight))) {
        // A printer outside the list (the PDF file printer in a made-up list) still gets the sheet's paper.
        const bool turned = sheet.Orientation == 3 || sheet.Orientation == 5;
        // The sizes are in 1/100 mm. A 10000 by 5000 page with orientation 3 or 5 becomes 50 by
        // 100 mm. The lower limit of 1 keeps a missing size from giving an empty page.
        const QSizeF mm(std::max(1, turned ? paperHeight : paperWidth) / 100.0,
                        std::max(1, turned ? paperWidth : paperHeight) / 100.0);
        // The sides were already swapped above, so the page stays portrait; a landscape setting
        // would turn it a second time.
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageSize(QPageSize(mm, QPageSize::Millimeter));
    }
    // The PDF file printer has the whole paper to print on, at its own resolution.
    if (!gLastPrintout.isEmpty()) {
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        printer.setResolution(platform::defaultPrinterPage(platform::pdfPrinterName()).resolution);
    }
    // Must stay last: it reads the printer after paper, margins and resolution are final. The
    // callers take the sheet's resolution, border and offset from here for their margins and
    // scale.
    UpdatePageMetricsFromDC(printer);
}

// Draws the pages of one range plan on a painter that is already open. The caller picks one loop,
// which returns true when it got through without an abort or a refusal. After false the caller
// aborts the printer, and stopped() tells whether the cause was a printer that took no new page.
// Painter, printer and plan are held by reference and must outlive the object.
class PagePrinter {
  public:
    PagePrinter(QPainter& painter, QPrinter& printer, const RangePlan& plan)
        : painter_(painter), printer_(printer), plan_(plan) {}

    // The proof print of single plates: no page frame or module marker, the plate outline always drawn.
    void setProofPrint() { proof_ = true; }

    // One page of plates on the painter, the proof background and frame first.
    void drawPage() {
        if (proof_) {
            if (ProgramOptions->UseBackgroundPrint) drawProofBackground();
            TQVObject& plate = *CurrentJob->PlateObject();
            // The job's own border switch may be off, so it is held at 1 while this page is
            // rendered and goes back when the guard ends.
            const render::FlagGuard<uint8_t> border(plate.EngraveBorder, uint8_t(1));
            renderMatrixPage(painter_, MatrixPageTarget::Printer);
            letMessagesRun();
            return;
        }
        // Drawn before the plates so that they lie on top of it; frame and marker follow for the
        // same reason.
        if (ProgramOptions->UseBackgroundPrint) drawProofBackground();
        if (ProgramOptions->UsePrintPageSize) drawPageSizeFrame();
        if (ModulePrintingRunning && !ModuleEndOptions.markerComment.isEmpty()) drawModuleMarker();
        renderMatrixPage(painter_, MatrixPageTarget::Printer);
        letMessagesRun();
    }
    // False when the printer took no new page: its file took no more bytes (stopped()).
    bool newPage() {
        // Requests raised while the last page was drawn are served here, before the next one is
        // built. The loops call this only between pages, so the first page is not affected.
        serveGlobalCounterRequests();
        if (printer_.newPage()) return true;
        stopped_ = true;
        return false;
    }
    bool stopped() const { return stopped_; }
    // The next page's plates; the last is never past the run's last plate.
    void advance() {
        // With 3 columns and 4 rows, plates 1 to 12 become 13 to 24. If the run ends at 20,
        // LastPlate stops at 20. FirstPlate has no such limit, so after the final page it may lie
        // beyond LastPlate. The sums use 64 bits so that they cannot wrap.
        const int32_t cr = PlateMatrix->Columns * PlateMatrix->Rows;
        PlateMatrix->FirstPlate =
            int32_t(std::min<int64_t>(int64_t(PlateMatrix->FirstPlate) + cr, INT32_MAX));
        PlateMatrix->LastPlate =
            int32_t(std::min<int64_t>(int64_t(PlateMatrix->LastPlate) + cr, plan_.lastPosition));
    }

    // Prints one matrix per page. The new page is asked for before the second and later pages
    // rather than after each one, so the print does not end with a blank sheet. A plan without
    // pages draws nothing and still counts as done.
    bool plainLoop() {
        for (int32_t h = 1; h <= plan_.pages && !PrintAbort; ++h) {
            if (h > 1 && !newPage()) return false;
            drawPage();
            advance();
        }
        return !PrintAbort;
    }

    // Blocks of the matrix on one page at base + step, or at the listed positions.
    bool blockLoop(bool raster) {
        TQVJob& job = *CurrentJob;
        const TSheetLayout& sheet = job.PrintLayout;
        const QStringList& xs = job.PositionListX;
        const QStringList& ys = job.PositionListY;
        // An x and a y entry belong together, so the shorter list decides how many positions
        // count.
        const int32_t positions = int32_t(std::min(xs.size(), ys.size()));
        // Only the listed positions need entries. A raster with empty lists runs with a step of 0.
        if (!raster && positions < 1) {
            refuse(kTextNoBlockPositions);
            return false;
        }
        // A missing entry or one that is no whole number reads as 0, so such a block lands on the
        // base margin.
        auto entry = [](const QStringList& list, int i) { return list.value(i).trimmed().toInt(); };
        // The loop moves the margins for each block and does not put them back; the PrintRestore
        // of the calling print does.
        const int32_t baseX = PlateMatrix->MarginLeft, baseY = PlateMatrix->MarginTop;
        // For a raster the first entry of each list is the distance between blocks, not a
        // position.
        const int32_t stepX = entry(xs, 0), stepY = entry(ys, 0);
        // Three blocks across give a last index of 2; a count of 0 is treated like 1.
        const int32_t lastColumn = std::max(0, sheet.MaterialsAcross - 1);
        const int32_t lastRow = std::max(0, sheet.MaterialsDown - 1);
        int32_t i = 0, k = 0;
        for (int32_t h = 1; h <= plan_.pages && !PrintAbort; ++h) {
            if (raster) {
                // Worked out from the base each time, not added to the last margin: base 500, step
                // 3000 and i = 2 give 6500.
                PlateMatrix->MarginLeft = baseX + i * stepX;
                PlateMatrix->MarginTop = baseY + k * stepY;
            } else {
                PlateMatrix->MarginLeft = baseX + entry(xs, i);
                PlateMatrix->MarginTop = baseY + entry(ys, i);
            }
            drawPage();
            // Leaves before stepping on, so a last block that fills the page does not ask for
            // another, empty one.
            if (h == plan_.pages) break;
            advance();
            if (raster) {
                // Fills across first, then down. Two across and two down run (0,0), (1,0), (0,1),
                // (1,1) as column and row, and then a new page starts at (0,0).
                if (i < lastColumn) {
                    ++i;
                } else if (k >= lastRow) {
                    if (!newPage()) return false;
                    i = k = 0;
                } else {
                    i = 0;
                    ++k;
                }
            } else if (++i >= positions) {
                // All listed positions on this page are used, so the list starts again on a fresh
                // page.
                if (!newPage()) return false;
                i = 0;
            }
        }
        return !PrintAbort;
    }

    // Each label of the module page as long as its row's length cell says,
    // the layout stretched about the plate's left edge.
    bool stretchedModuleLoop() {
        TQVObject& plate = *CurrentJob->PlateObject();
        const int32_t w0 = plate.Width;
        const bool lineAtStart = ProgramOptions->ModuleLineAtStart;
        const bool centerLine = ProgramOptions->ModuleCenterLine;
        const bool lineAtEnd = ProgramOptions->ModuleLineAtEnd;
        const int32_t first = PlateMatrix->FirstPlate, last = PlateMatrix->LastPlate;
        // Every length is checked before anything is drawn.
        std::vector<int32_t> lengths;
        // Label number j and table row r step together, the first label taking its length from row
        // StartPrintValue. printRows() sets that value to the module's first row.
        for (int32_t j = first, r = ProgramOptions->StartPrintValue; j <= last; ++j, ++r) {
            // Without a table the text is empty, which labelLength() turns into 0, so the print is
            // refused and the message names the row.
            const int32_t length = labelLength(TextList ? TextList->cell(ModuleLengthColumn, r) : QString());
            if (length <= 0) {
                refuse(kTextBadLabelLength, QString::number(r));
                return false;
            }
            lengths.push_back(length);
        }
        const bool lastModule = ModuleLastLabel;
        // Stretching there and back would let the layout creep by rounding: it is put back as it was.
        std::vector<std::pair<TQVObject*, TQVObject>> saved;
        // Copies every object from index 1 on. Item 0 is left out; the plate's width is the one
        // value put back separately at the end.
        for (int i = 1; i < CurrentJob->Count(); ++i)
            saved.emplace_back(CurrentJob->Items(i), *CurrentJob->Items(i));
        int32_t previous = w0;
        auto stretchTo = [&](int32_t length) {
            // The ratio is taken from the previous label, since the objects already carry its
            // stretch. Widths of 10000, 5000 and 20000 give ratios of 0.5 and then 4.
            const double ratio = double(length) / double(previous);
            CurrentSelection->SelectAll();
            CurrentSelection->RecalcBoxQuiet();
            const int32_t left = CurrentSelection->MinX;
            CurrentSelection->ScaleSelection(4, false, ratio, 1.0);
            // Objects must also keep their relative distance from the plate's left edge: a
            // selection starting at 400 with ratio 1.5 belongs at 600, so it moves by 200.
            CurrentSelection->MoveSelection(int32_t(core::roundHalfEven(ratio * left)) - left, 0, false);
            CurrentSelection->DeselectAll();
            plate.Width = length;
            previous = length;
        };
        const int32_t originX = PlateMatrix->MarginLeft;
        for (int32_t j = first; j <= last && !PrintAbort; ++j) {
            // The line between two labels is drawn as the end line of the left one, so the
            // centre-line option rules all labels but the last, and the end-line option rules the
            // last alone.
            ProgramOptions->ModuleLineAtEnd = (centerLine && j != last) || (lineAtEnd && j == last);
            // Renders a single label per pass, since the plate has a different width for each of
            // them.
            PlateMatrix->FirstPlate = PlateMatrix->LastPlate = j;
            stretchTo(lengths[size_t(j - first)]);
            // Set before the page is drawn, because the host passes it on through
            // modulePrinting().
            ModuleLastLabel = j == last;
            drawPage();
            // The next label starts where this one ends, measured with the width it was just
            // given. Labels of 3000 and 5000 from margin 0 put the third one at 8000.
            PlateMatrix->MarginLeft += plate.Width;
            // The start line belongs to the first label only.
            ProgramOptions->ModuleLineAtStart = false;
        }
        // Reached after an abort as well, because PrintAbort merely ends the loop above. A return
        // inside that loop would leave options, layout and plate width stretched.
        ProgramOptions->ModuleLineAtStart = lineAtStart;
        ProgramOptions->ModuleLineAtEnd = lineAtEnd;
        PlateMatrix->MarginLeft = originX;
        // The saved contents go back into the same objects, so pointers to them held elsewhere
        // stay valid.
        for (auto& [object, before] : saved)
            *object = std::move(before);
        plate.Width = w0;
        ModuleLastLabel = lastModule;
        return !PrintAbort;
    }

  private:
    void drawProofBackground() {
        TQVJob& job = *CurrentJob;
        const TQVObject& plate = *job.PlateObject();
        const TMatrixObj& m = *PlateMatrix;
        const QSize cell(WorldToScreen(plate.Width), WorldToScreen(plate.Height));
        const bool tile = job.UseBackgroundPicture == 1;
        if (tile && job.BackgroundPicture.isNull() && !warnedPicture_) {
            // A picture that failed to load is left out, with one warning per print.
            warnedPicture_ = true;
            refuse(kTextBackgroundNotLoaded, job.BackgroundPictureName);
        }
        const QColor surface = colourOf(job.SurfaceColor);
        painter_.save();
        // The proof uses a plain pen in the surface colour. Otherwise the border line's width is
        // used, but at least 1 pixel, so that a thin line at a low resolution does not round to 0.
        painter_.setPen(proof_ ? QPen(surface)
                               : QPen(surface, std::max(1, WorldToScreen(job.BorderLineWidth))));
        painter_.setBrush(surface);
        for (int32_t row = 0; row < m.Rows; ++row) {
            for (int32_t column = 0; column < m.Columns; ++column) {
                // Takes the same margins, gaps and orientation as the matrix layout, including the
                // shifted margin of the current block, so the ground lands under its plate.
                const QPoint o = plateCellOrigin(column, row, job.PrintLayout.Orientation,
                                                 QSize(plate.Width, plate.Height), QSize(m.GapX, m.GapY),
                                                 QPoint(m.MarginLeft, m.MarginTop),
                                                 QSize(m.MaterialWidth, m.MaterialHeight));
                const QRect r(WorldToScreen(o.x()), WorldToScreen(o.y()), cell.width(), cell.height());
                switch (plate.BorderType) {
                case 1:
                    painter_.drawEllipse(r);
                    break;
                case 3: {
                    const double radius = WorldToScreen(plate.Part->Radius);
                    painter_.drawRoundedRect(r, radius, radius);
                    break;
                }
                default:
                    painter_.drawRect(r);
                }
                if (tile && !job.BackgroundPicture.isNull()) {
                    // The inner save and restore drop the clip again; without them the next cell
                    // would be cut off by this one's rectangle.
                    painter_.save();
                    painter_.setClipRect(r);
                    painter_.drawTiledPixmap(r, QPixmap::fromImage(job.BackgroundPicture));
                    painter_.restore();
                }
            }
        }
        painter_.restore();
    }

    void drawPageSizeFrame() {
        const TQVObject& plate = *CurrentJob->PlateObject();
        const TMatrixObj& m = *PlateMatrix;
        // There is one gap fewer than there are columns: three plates of 2000 with gaps of 100 are
        // 6200 wide. The sum is built in 64 bits and capped before it goes back to 32.
        const int64_t width = int64_t(plate.Width) * m.Columns + int64_t(std::max(0, m.Columns - 1)) * m.GapX;
        painter_.save();
        painter_.setPen(Qt::white);
        painter_.drawRect(QRect(WorldToScreen(m.MarginLeft), WorldToScreen(m.MarginTop),
                                WorldToScreen(int32_t(std::min<int64_t>(width, INT32_MAX))),
                                WorldToScreen(plate.Height)));
        painter_.restore();
    }

    // The marker text of the module's end row, turned with the sheet.
    void drawModuleMarker() {
        const texttable::ModuleEnd& e = ModuleEndOptions;
        const TSheetLayout& sheet = CurrentJob->PrintLayout;
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(std::max(1, e.markerSize));
        painter_.save();
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        // Points to printer pixels: 12 points at 600 dpi are 100 pixels. The shifts below use this
        // height to place the baseline.
        const int32_t size = int32_t(std::lround(std::max(1, e.markerSize) * printer_.resolution() / 72.0));
        // The factor 10 turns marker positions in tenths of a millimetre into the 1/100 mm used
        // for the plates: 25 becomes 250, which is 2.5 mm.
        const int32_t x = WorldToScreen(e.markerX * 10), y = WorldToScreen(e.markerY * 10);
        switch (sheet.Orientation) {
        case 3:
            // On a turned sheet the marker's x runs up the page, so it is measured from the far
            // edge. The origin is moved before the rotation, so the text can be drawn at 0, 0 in
            // all three cases.
            painter_.translate(y - size, WorldToScreen(sheet.PageWidth) - x);
            painter_.rotate(-90);
            break;
        case 5:
            painter_.translate(WorldToScreen(sheet.PageHeight) - y + size, x);
            painter_.rotate(90);
            break;
        default:
            painter_.translate(x, y - size);
        }
        painter_.drawText(0, 0, e.markerComment);
        painter_.restore();
    }

    QPainter& painter_;
    QPrinter& printer_;
    const RangePlan& plan_;
    bool warnedPicture_ = false;
    bool proof_ = false;
    bool stopped_ = false;
};

// A print whose printer took no new page is no print: the PDF file printer's
// file says why it took no more bytes, in the window as every file output says it.
void sayPrintStopped(platform::TemporaryPrintout& pdf, const QString& printerName) {
    // Gives the file up and asks for the reason. An empty path means no file is to blame, so the
    // message names the printer instead.
    const platform::FileWriteResult why = pdf.giveUp();
    // Cleared so that tellPrintoutFile() does not announce a file that was not kept.
    gLastPrintout.clear();
    platform::showMessage(why.path.isEmpty() ? GetLanguageText(kTextPrintStopped).arg(printerName)
                                             : language::fileWriteMessage(why),
                          GetLanguageText(kTextOutputCaption), platform::PromptIcon::Error);
}

} // namespace

QString lastPrintoutFile() {
    return gLastPrintout;
}

void setLastPrintoutFile(const QString& path) {
    gLastPrintout = path;
}

// Makes the finished printout permanent and reports where it lies. A failure shows its message,
// empties the path and returns false, which the callers count as a failed print. Call it after the
// painter has ended, since the PDF is complete only then.
bool keepPrintout(platform::TemporaryPrintout& pdf, QString& path) {
    const platform::FileWriteResult kept = pdf.keep();
    if (!kept) {
        path.clear();
        platform::showMessage(language::fileWriteMessage(kept), GetLanguageText(kTextOutputCaption),
                              platform::PromptIcon::Error);
        return false;
    }
    // Success without a path leaves the caller's value as it was.
    if (!kept.path.isEmpty()) path = kept.path;
    return true;
}

void tellPrintoutFile() {
    if (gLastPrintout.isEmpty()) return;
    platform::showMessage(GetLanguageText(kTextPrintedToPdf).arg(QDir::toNativeSeparators(gLastPrintout)),
                          GetLanguageText(kTextOutputCaption));
}

// Gives the top left corner of one plate in 1/100 mm. Orientations 3 and 5 swap plate sides, gaps,
// margins and the roles of column and row; the matrix size is used as passed. Orientations 1, 4
// and 5 count x from the right edge, and 2, 3 and 4 count y from the bottom. For orientation 1,
// width 10000, margin 500, plate 2000, gap 100 and column 1 give 10000 - 500 - 4000 - 100 = 5400.
QPoint plateCellOrigin(int32_t column, int32_t row, uint8_t orientation, QSize plate, QSize gap,
                       QPoint margin, QSize matrix) {
    if (orientation == 3 || orientation == 5) {
        plate.transpose();
        gap.transpose();
        std::swap(column, row);
        margin = QPoint(margin.y(), margin.x());
    }
    const int64_t w = plate.width(), h = plate.height();
    int64_t x = margin.x() + column * (w + gap.width());
    int64_t y = margin.y() + row * (h + gap.height());
    if (orientation == 1 || orientation == 5 || orientation == 4)
        x = matrix.width() - margin.x() - (column + 1) * w - int64_t(column) * gap.width();
    if (orientation == 2 || orientation == 3 || orientation == 4)
        y = matrix.height() - margin.y() - (row + 1) * h - int64_t(row) * gap.height();
    // A result outside 32 bits is pinned to the limit, so a huge position stays far off the page
    // instead of wrapping back onto it.
    auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return QPoint(clamp(x), clamp(y));
}

// Reads a table cell in millimetres as 1/100 mm, with comma or point as the decimal sign: 12,5
// gives 1250. A result of 0 means the text is unusable. That covers empty text, zero, negative
// values and 1.234,5, which holds two points after the replacement.
int32_t labelLength(const QString& cell) {
    QString text = cell.trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double mm = text.toDouble(&ok);
    // Qt also reads inf and nan as numbers, hence the finite test. The upper limit is checked in
    // floating point, before the conversion to an integer could overflow.
    if (!ok || !std::isfinite(mm) || mm <= 0 || mm * 100 > INT32_MAX) return 0;
    return int32_t(core::roundHalfEven(mm * 100));
}

} // namespace printing

using namespace printing;

// Prints the range set in the panel on the job's printer and returns true only when the pages went
// out and a PDF file, if there is one, was kept. ModulePrintOutput() and BlockPrintOutput() call
// it through printRows() once per piece, so counters are committed and the job saved after each
// piece. OutputBusy stays set until it returns.
bool PrintOutput() {
    if (!CurrentJob || !PlateMatrix || !ProgramOptions || !ScreenFactors || !CurrentJob->PlateObject())
        return false;
    letMessagesRun();
    render::FlagGuard busy(OutputBusy, uint8_t(1));
    ProgramOptions->SetGlobalCountersLoaded(false);
    if (CurrentSelection) CurrentSelection->DeselectAll();
    TQVJob& job = *CurrentJob;
    PrintHostScope host;
    // The host is already installed at this point, because the module layout reads the module's
    // rows through it.
    if (ModulePrintingRunning)
        PlateMatrix->ApplyModuleLayout();
    else
        PlateMatrix->ApplyPrintLayout();
    if (PlateMatrix->Columns < 1 || PlateMatrix->Rows < 1) {
        refuseNoLayout();
        return false;
    }

    const TSheetLayout& sheet = job.PrintLayout;
    const QString printerName = jobPrinterName(job);
    QPrinter printer(QPrinter::HighResolution);
    setUpJobPrinter(printer, job, printerName);
    platform::TemporaryPrintout pdf(printer);
    if (ProgramOptions->SendLBVal && IsKTLabelPrinter()) {
        ReadMaterialLightBarrier();
        // A value of -1 is not sent on; any other goes out as its low byte.
        if (ProgramOptions->MaterialLightBarrier != -1)
            SetLightBarrierValue(uint8_t(ProgramOptions->MaterialLightBarrier & 0xFF));
        letMessagesRun();
    }

    const PrintRestore restore;
    // The painter's origin lies at the printable area, not at the paper's edge, so the unprintable
    // border is taken off. A margin of 1000 with offset 300 and border 420 becomes 880.
    PlateMatrix->MarginLeft += sheet.PrinterOffsetX - sheet.PrinterBorderLeft;
    PlateMatrix->MarginTop += sheet.PrinterOffsetY - sheet.PrinterBorderTop;
    // The name test is case-sensitive. With orientation 4 the correction is added, with the others
    // subtracted.
    if (sheet.CabBorderCorrection && printerName.contains(u"CAB"))
        PlateMatrix->MarginLeft += sheet.Orientation == 4 ? sheet.CabXCorrection : -sheet.CabXCorrection;

    CopyCounterUsed = false;
    OutputRangeRun range;
    // Nothing is drawn yet, so a refused range can simply return. Once it has begun, range.end()
    // must be reached, which is why a painter that does not open falls through below instead of
    // returning.
    if (!range.begin(panelRangeRequest(), OutputRoute::Printer, ProgramOptions->SortedPrintOutput))
        return false;
    const RangePlan plan = range.plan();

    // The page's transform: the printer's pixels per 1/100 mm on the larger axis.
    const double dpi = std::max(sheet.PrinterResolutionX, sheet.PrinterResolutionY);
    // At 600 dpi this is about 0.236 pixels per 1/100 mm, because an inch has 2540 of them.
    ScreenFactors->Scale = dpi / 2540.0;
    ScreenFactors->OffsetX = ScreenFactors->OffsetY = 0;

    bool done = false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        refuse(kTextPrinterNotOpened, printerName);
    } else {
        painter.setBackgroundMode(Qt::TransparentMode);
        // Barcodes must reach the page without lossy compression.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        // The scale above fits the larger axis, so the other one is shrunk here: 600 by 300 dpi
        // gives factors 1 and 0.5.
        if (sheet.PrinterResolutionX != sheet.PrinterResolutionY && dpi > 0)
            painter.scale(sheet.PrinterResolutionX / dpi, sheet.PrinterResolutionY / dpi);
        PagePrinter pages(painter, printer, plan);
        if (ModulePrintingRunning)
            done = ModuleLengthColumn >= 1 ? pages.stretchedModuleLoop() : pages.plainLoop();
        else if (!sheet.MultiMatrix)
            done = pages.plainLoop();
        else
            done = pages.blockLoop(sheet.AutoRaster != 0);
        // Abort comes before the painter ends, since ending it would finish the print as a
        // complete one.
        if (!done) printer.abort();
        painter.end();
        // A file that could not be kept makes the whole print count as failed, so the range, the
        // counters and the job save below treat it that way.
        if (done) done = keepPrintout(pdf, gLastPrintout);
        if (pages.stopped()) sayPrintStopped(pdf, printerName);
    }

    range.end(done);
    // Counter values are committed only after success, so a failed print does not use them up.
    if (done && GlobalCounterLocked) {
        ProgramOptions->CommitGlobalCounters();
        ProgramOptions->SaveAllGlobalCounters();
    }
    if (done && ProgramOptions->SaveJobOnPrinting) {
        // Comes after the counters, and a backup is written only together with a save.
        job.SaveJob();
        if (ProgramOptions->SaveBackup) job.SaveBackup();
    }
    letMessagesRun();
    return done;
}

// Prints one page with exactly the given plates, without a range, page loop, counters or job save.
// Unlike PrintOutput() it refuses to start while another output holds OutputBusy.
bool PrintMatrixPage(int32_t firstPlate, int32_t lastPlate) {
    if (!CurrentJob || !PlateMatrix || !ScreenFactors || !CurrentJob->PlateObject() || OutputBusy) return false;
    render::FlagGuard busy(OutputBusy, uint8_t(1));
    TQVJob& job = *CurrentJob;
    PrintHostScope host;
    PlateMatrix->ApplyPrintLayout();
    if (PlateMatrix->Columns < 1 || PlateMatrix->Rows < 1) {
        refuseNoLayout();
        return false;
    }
    const TSheetLayout& sheet = job.PrintLayout;
    const QString printerName = jobPrinterName(job);
    QPrinter printer(QPrinter::HighResolution);
    setUpJobPrinter(printer, job, printerName);
    platform::TemporaryPrintout pdf(printer);

    const PrintRestore restore;
    // Read after the layout and put back by hand below, because PrintRestore covers only the
    // margins and the screen factors.
    const int32_t first = PlateMatrix->FirstPlate, last = PlateMatrix->LastPlate;
    PlateMatrix->MarginLeft += sheet.PrinterOffsetX - sheet.PrinterBorderLeft;
    PlateMatrix->MarginTop += sheet.PrinterOffsetY - sheet.PrinterBorderTop;
    PlateMatrix->FirstPlate = firstPlate;
    PlateMatrix->LastPlate = lastPlate;
    const double dpi = std::max(sheet.PrinterResolutionX, sheet.PrinterResolutionY);
    ScreenFactors->Scale = dpi / 2540.0;
    ScreenFactors->OffsetX = ScreenFactors->OffsetY = 0;
    QPainter painter;
    bool kept = false;
    // The resolution is tested first, so a printer that reports none is refused and the divisions
    // by dpi below cannot meet a zero.
    const bool opened = dpi > 0 && painter.begin(&printer);
    if (opened) {
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setRenderHint(QPainter::LosslessImageRendering);
        if (sheet.PrinterResolutionX != sheet.PrinterResolutionY)
            painter.scale(sheet.PrinterResolutionX / dpi, sheet.PrinterResolutionY / dpi);
        renderMatrixPage(painter, MatrixPageTarget::Printer);
        painter.end();
        kept = keepPrintout(pdf, gLastPrintout);
    }
    PlateMatrix->FirstPlate = first;
    PlateMatrix->LastPlate = last;
    if (!opened) {
        // The printer setup may already have stored a path, but nothing was printed into it.
        gLastPrintout.clear();
        refuse(kTextPrinterNotOpened, printerName);
    }
    return opened && kept;
}

// Prints single plates as a proof on the selected printer, not on the job's own. The matrix is cut
// down to one plate for the run and copied back at the end, so after that point the code must not
// return early.
bool PrintJob(bool landscape) {
    if (!CurrentJob || !PlateMatrix || !ProgramOptions || !ScreenFactors || !CurrentJob->PlateObject())
        return false;
    letMessagesRun();
    render::FlagGuard busy(OutputBusy, uint8_t(1));
    ProgramOptions->SetGlobalCountersLoaded(false);
    if (CurrentSelection) CurrentSelection->DeselectAll();
    TQVJob& job = *CurrentJob;
    const TQVObject& plate = *job.PlateObject();
    PrintHostScope host;
    const PrintRestore restore;
    // The matrix shrinks to the one plate; every user of it lays the sheet out again before reading it.
    const TMatrixObj matrixBefore = *PlateMatrix;
    TMatrixObj& m = *PlateMatrix;
    // The material is exactly one plate without gaps, so the page loops step one plate at a time.
    m.MaterialWidth = plate.Width;
    m.MaterialHeight = plate.Height;
    m.Columns = m.Rows = 1;
    m.GapX = m.GapY = 0;
    m.MarginLeft = m.MarginTop = m.MarginRight = m.MarginBottom = 0;
    m.PrintOffsetX = m.PrintOffsetY = 0;
    // A proof shows the plate as designed: the sheet's turn and mirror belong to the label sheet.
    const render::FlagGuard<uint8_t> layoutType(job.LayoutType, uint8_t(0));

    const platform::PrinterObject& printers = platform::printerObject();
    const QString printerName = printers.printerName();
    QPrinter printer(QPrinter::HighResolution);
    const QString title = printing::documentTitle();
    gLastPrintout = platform::setUpPrinter(
        printer, printerName, title.isEmpty() ? QFileInfo(job.FileName).completeBaseName() : title);
    platform::TemporaryPrintout pdf(printer);
    // A proof takes the paper chosen for the printer, not the size of the label sheet.
    printer.setPageLayout(printers.page().layout);
    if (gLastPrintout.isEmpty()) {
        printer.setResolution(printers.page().resolution);
    } else {
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        printer.setResolution(platform::defaultPrinterPage(platform::pdfPrinterName()).resolution);
    }
    // Set after the page layout, which brings an orientation of its own and would overwrite this
    // one.
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    UpdatePageMetricsFromDC(printer);

    const TSheetLayout& sheet = job.PrintLayout;
    // Read only now, because UpdatePageMetricsFromDC() has just written the new offsets into the
    // sheet.
    m.MarginLeft = sheet.PrinterOffsetX;
    m.MarginTop = sheet.PrinterOffsetY;

    CopyCounterUsed = false;
    OutputRangeRun range;
    bool done = false;
    if (range.begin(panelRangeRequest(), OutputRoute::Printer, ProgramOptions->SortedPrintOutput)) {
        const RangePlan plan = range.plan();
        const double rx = sheet.PrinterResolutionX, ry = sheet.PrinterResolutionY;
        const bool blocks = sheet.MultiMatrix != 0;
        // Blocks of plates lie at their own places on the page, at the smaller resolution.
        const double dpi = blocks ? std::min(rx, ry) : std::max(rx, ry);
        // On a 600 by 300 dpi printer, blocks are drawn at 300 and single plates at 600. Only the
        // single plates get the scaling that evens out the axes.
        ScreenFactors->Scale = dpi / 2540.0;
        ScreenFactors->OffsetX = ScreenFactors->OffsetY = 0;
        QPainter painter;
        if (dpi <= 0 || !painter.begin(&printer)) {
            refuse(kTextPrinterNotOpened, printerName);
        } else {
            painter.setBackgroundMode(Qt::TransparentMode);
            painter.setRenderHint(QPainter::LosslessImageRendering);
            if (!blocks) {
                // Centred on the printable area at true size on both axes.
                const double drawnWidth = plate.Width * rx / 2540.0;
                const double drawnHeight = plate.Height * ry / 2540.0;
                // Shifted before the axes are scaled, so the distance counts in real printer
                // pixels.
                painter.translate(std::trunc((printer.width() - drawnWidth) / 2),
                                  std::trunc((printer.height() - drawnHeight) / 2));
                if (rx != ry) painter.scale(rx / dpi, ry / dpi);
            }
            PagePrinter pages(painter, printer, plan);
            pages.setProofPrint();
            done = blocks ? pages.blockLoop(sheet.AutoRaster != 0) : pages.plainLoop();
            if (!done) printer.abort();
            painter.end();
            if (done) done = keepPrintout(pdf, gLastPrintout);
            if (pages.stopped()) sayPrintStopped(pdf, printerName);
        }
        range.end(done);
    }
    // A proof reserves no global counter values: every claim of this print is given up.
    ProgramOptions->ReleaseGlobalCounterClaims();
    *PlateMatrix = matrixBefore;
    // Asked for after the matrix has its full size again, so a redraw does not show the one-plate
    // layout.
    if (const auto& f = outputHooks().invalidateSurface) f();
    letMessagesRun();
    return done;
}

namespace {

// The panel's range values, put back when the module or block loop ends.
class PanelRangeRestore {
  public:
    // printRows() overwrites the range values and printModule() the page width, so all four are
    // read here, before the first piece is printed. ProgramOptions and CurrentJob must exist.
    PanelRangeRestore()
        : first_(ProgramOptions->StartPrintValue), last_(ProgramOptions->LastPrintValue),
          range_(printPanelValues().range), pageWidth_(CurrentJob->PrintLayout.PageWidth) {}
    ~PanelRangeRestore() {
        ProgramOptions->StartPrintValue = first_;
        ProgramOptions->LastPrintValue = last_;
        printPanelValues().range = range_;
        CurrentJob->PrintLayout.PageWidth = pageWidth_;
    }

  private:
    int32_t first_, last_;
    RangeKind range_;
    int32_t pageWidth_;
};

// Prints table rows first..last as one run of the plain route.
bool printRows(int32_t first, int32_t last) {
    ProgramOptions->StartPrintValue = first;
    ProgramOptions->LastPrintValue = last;
    printPanelValues().range = RangeKind::Area;
    render::FlagGuard real(RealOutputRunning, true);
    return PrintOutput();
}

// One module: its rows as one page as long as the module.
bool printModule(int32_t firstRow, int32_t endRow) {
    TSheetLayout& sheet = CurrentJob->PrintLayout;
    const int32_t width = sheet.PageWidth;
    const std::optional<int32_t> length = GetModuleLength(firstRow, endRow, width);
    if (!length) return false;
    gModule = {firstRow, endRow};
    sheet.PageWidth = *length;
    letMessagesRun();
    const bool done = printRows(firstRow, endRow - 1);
    // Put back at once, because the next module's length is again worked out from the sheet's own
    // width.
    sheet.PageWidth = width;
    return done;
}

constexpr uint32_t kTextModulePauseCaption = 55610;
constexpr uint32_t kTextCutting = 55611;
constexpr uint32_t kTextModulePrinted = 55612;

// A star anywhere in the first cell marks the row; without a table no row is marked.
bool firstCellMarked(int32_t row) {
    return TextList && TextList->cell(0, row).contains(u'*');
}

} // namespace

// Walks the table module by module from row 2. ReadModuleEnd() gives the row that closes the
// module, and the next one starts right after it: end row 7 means row 8. A result of 0 ends the
// walk and a negative one makes the run fail. It returns true only when at least one module was
// printed and none failed.
bool ModulePrintOutput() {
    if (!CurrentJob || !ProgramOptions || !TextList) return false;
    const PanelRangeRestore restore;
    // Read before the loops, because printRows() switches the panel's range to Area.
    const RangeKind kind = printPanelValues().range;
    ModuleEndOptions = texttable::ModuleEnd();
    ModuleLastLabel = false;
    render::FlagGuard running(ModulePrintingRunning, true);
    bool done = true;
    int printed = 0;
    int32_t first = 2;
    int32_t end = ReadModuleEnd(first);
    if (kind == RangeKind::All) {
        while (end > 0 && done && !PrintAbort) {
            // A copy for this module, so its copies, pause and cut settings hold for all passes of
            // the inner loop whatever happens to the global meanwhile.
            const texttable::ModuleEnd options = ModuleEndOptions;
            // A count of 0 or less still prints the module once.
            for (int32_t copy = 0; copy < std::max(1, options.copies) && done && !PrintAbort; ++copy) {
                done = printModule(first, end);
                ++printed;
                const QString caption = GetLanguageText(kTextModulePauseCaption);
                if (done && options.pause)
                    platform::showMessage(GetLanguageText(options.cutLabel ? kTextCutting : kTextModulePrinted),
                                          caption);
                if (done && options.cutLabel) {
                    letMessagesRun();
                    platform::showMessage(GetLanguageText(kTextCutting), caption);
                    // A cut that fails ends the whole run, remaining copies included.
                    done = SendCutLabelCommand(QStringLiteral("cutlabel"));
                }
            }
            first = end + 1;
            end = ReadModuleEnd(first);
        }
    } else if (kind == RangeKind::Selection) {
        while (end > 0 && done && !PrintAbort) {
            // The mark in the module's first row decides for the whole module.
            if (firstCellMarked(first)) {
                done = printModule(first, end);
                ++printed;
            }
            first = end + 1;
            end = ReadModuleEnd(first);
        }
    } else if (kind == RangeKind::Area) {
        int32_t i = ProgramOptions->StartPrintValue;
        const int32_t b = ProgramOptions->LastPrintValue;
        while (i <= b && end > 0 && done && !PrintAbort) {
            // The range counts the numbers in the first cell of the modules, not table rows. The
            // walk only goes forward and i rises only on a hit, so the numbers must appear in
            // rising order. For 2 to 3, module 1 is skipped and 2 and 3 are printed; if 2 is
            // missing, 3 is not reached.
            if (TextList->cell(0, first).trimmed().toInt() == i) {
                // Set for the last number of the range only, and passed to the layout by the print
                // host.
                ModuleLastLabel = i == b;
                done = printModule(first, end);
                ++printed;
                ++i;
            }
            first = end + 1;
            end = ReadModuleEnd(first);
        }
    }
    // A damaged label-end row stops the run after its message.
    if (end < 0) done = false;
    ModuleLastLabel = false;
    return done && printed > 0;
}

// Splits the table rows into blocks that end at a row with a printer command, and prints each as a
// run of its own. PrintAbort or a failed block stops the loop.
bool BlockPrintOutput() {
    if (!CurrentJob || !ProgramOptions || !TextList) return false;
    const PanelRangeRestore restore;
    const RangeKind kind = printPanelValues().range;
    const int32_t lastDataRow = TextList->labelCount();
    bool done = true;
    int printed = 0;
    if (kind == RangeKind::All) {
        for (int32_t row = 1; row <= lastDataRow && done && !PrintAbort;) {
            // The outer limits keep the end between row and the last data row, so the loop moves
            // on even when the search returns a smaller number.
            const int32_t end = std::min(std::max(row, FindNextPrinterCommandRow(row)), lastDataRow);
            // The command of the block's last row is sent only when the block was printed.
            done = printRows(row, end) && SendCutLabelCommand(GetRowPrinterCommand(end));
            ++printed;
            row = end + 1;
        }
    } else if (kind == RangeKind::Area) {
        // An end beyond the table is cut back: 50 with 30 data rows becomes 30.
        const int32_t b = std::min(ProgramOptions->LastPrintValue, lastDataRow);
        for (int32_t a = ProgramOptions->StartPrintValue; a <= b && done && !PrintAbort;) {
            // Rows after the last command row are printed as a last block, not dropped.
            const int32_t end = std::min(std::max(a, FindNextPrinterCommandRow(a)), b);
            done = printRows(a, end);
            ++printed;
            a = end + 1;
        }
    }
    // An empty table or a selected range prints no block here, so the result is false.
    return done && printed > 0;
}

// Engraves the panel's range on the default machine. The plate is enlarged for the tool before the
// layout and shrunk again on both ways out after it, because those changes are made on the job
// itself.
bool EngraveOutput() {
    if (!CurrentJob || !PlateMatrix || !ProgramOptions || !CurrentJob->PlateObject()) return false;
    render::FlagGuard busy(OutputBusy, uint8_t(1));
    TQVJob& job = *CurrentJob;
    TQVObject& plate = *job.PlateObject();
    // The outline is cut with the tool: the plate grows by the tool and the layout moves inside.
    const int32_t tool = plate.BorderToolCorrection ? plate.EngravingParameters->ToolWidth : 0;
    // With a tool of 300 the plate grows by 300 each way and the layout moves by 150. A sign of -1
    // undoes this exactly, also for an odd width, since tool / 2 is rounded before the sign is
    // applied. Without a selection nothing is changed, so plate and layout stay in step.
    auto correct = [&](int32_t sign) {
        if (tool == 0 || !CurrentSelection) return;
        plate.Width += sign * tool;
        plate.Height += sign * tool;
        CurrentSelection->SelectAll();
        CurrentSelection->MoveSelection(sign * (tool / 2), sign * (tool / 2), false);
        CurrentSelection->DeselectAll();
    };
    correct(1);
    if (CurrentSelection) CurrentSelection->DeselectAll();
    // Laid out after the correction, so the columns and rows are worked out for the larger plate.
    PlateMatrix->ApplyPrintLayout();
    if (PlateMatrix->Columns < 1 || PlateMatrix->Rows < 1) {
        correct(-1);
        refuseNoLayout();
        return false;
    }
    bool done = false;
    {
        PrintHostScope host;
        OutputRangeRun range;
        if (range.begin(panelRangeRequest(), OutputRoute::Engraver, ProgramOptions->SortedPrintOutput)) {
            ProgramOptions->SelectMachine(ProgramOptions->DefaultIndex);
            // The machine output holds the busy flag itself and refuses to start while it is set.
            {
                const render::FlagGuard handOver(OutputBusy, uint8_t(0));
                done = machine::EngraveJob();
            }
            range.end(done);
        }
    }
    // Runs after the range and the print host are gone, whether or not the engraving succeeded.
    correct(-1);
    if (const auto& f = outputHooks().invalidateSurface) f();
    return done;
}

// Sends the panel's range to the laser along the same path as EngraveOutput(), but without a tool
// correction or a choice of machine.
bool LaserOutput() {
    if (!CurrentJob || !PlateMatrix || !ProgramOptions || !CurrentJob->PlateObject()) return false;
    render::FlagGuard busy(OutputBusy, uint8_t(1));
    if (CurrentSelection) CurrentSelection->DeselectAll();
    PlateMatrix->ApplyPrintLayout();
    if (PlateMatrix->Columns < 1 || PlateMatrix->Rows < 1) {
        refuseNoLayout();
        return false;
    }
    bool done = false;
    {
        PrintHostScope host;
        OutputRangeRun range;
        const RangeRequest request = panelRangeRequest();
        // The laser repeats each plate itself: the copies go into its parameters, not into the range.
        if (range.begin(request, OutputRoute::Laser, ProgramOptions->SortedPrintOutput)) {
            // Set after the range was accepted, so a refused one leaves the count in the job as it
            // was. The new count stays in the job after the run.
            CurrentJob->LaserSettings.Copies = uint16_t(request.copies & 0xFFFF);
            {
                // The laser output must find the busy flag clear; the outer guard's value returns
                // as soon as this block ends.
                const render::FlagGuard handOver(OutputBusy, uint8_t(0));
                done = machine::EngraveLaserJob();
            }
            range.end(done);
        }
    }
    if (const auto& f = outputHooks().invalidateSurface) f();
    return done;
}

namespace printing {

namespace {
QString gDocumentTitle;
} // namespace

// Swaps the new title in and keeps the old one, so scopes can be nested. They must end in reverse
// order, or an outer title comes back too early.
DocumentTitleScope::DocumentTitleScope(QString title)
    : previous_(std::exchange(gDocumentTitle, std::move(title))) {}

DocumentTitleScope::~DocumentTitleScope() {
    gDocumentTitle = std::move(previous_);
}

QString documentTitle() {
    return gDocumentTitle;
}

// Lets an output written elsewhere run with the panel's start label and the abort flag visible to
// the matrix. The former host comes back even when the output throws.
bool withPrintHost(const std::function<bool()>& output) {
    PrintHostScope host;
    return output();
}

} // namespace printing
