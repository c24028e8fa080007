/*
 * Renders one page of plates from the global PlateMatrix onto a painter, and works out which
 * plates each page of the preview shows. Both drawing entry points go through render, which
 * installs a temporary matrix host around the build so that drawing requests reach the painter and
 * closing the preview can end the build. The build works on shared globals (the screen transform,
 * the job's tool simulation, the render flags), so render saves them first and puts them back at
 * the end. The paging is plain arithmetic on plate numbers and touches none of these globals.
 */
#include "texttable/MatrixPreview.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/Globals.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/SelectionKeptOut.h"
#include "render/Engrave.h"
#include "render/RenderOptions.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/PrintRange.h"

namespace printing {

bool PreviewClosed = false;

namespace {

// Draws each build on the painter and lets a close of the preview stop the
// build; everything else goes to the host the program installed.
class PainterMatrixHost : public model::MatrixHost {
  public:
    // Keeps references only, so inner, painter and outside must outlive the host. render sees to
    // this by declaring the saved transform outside the block in which the host is installed.
    PainterMatrixHost(model::MatrixHost& inner, QPainter& painter, TCanvasRole role,
                      const TScreenFactors& outside)
        : inner_(inner), painter_(painter), role_(role), outside_(outside) {}

    // Not forwarded: during a page build the answer is no, whatever the wrapped host would say.
    bool machineOutputMode() const override { return false; }
    model::MatrixTarget target() const override { return inner_.target(); }
    bool matrixPreviewOnScreen() const override { return inner_.matrixPreviewOnScreen(); }
    void drawJob() override {
        if (Engrave) Engrave->DrawJobOnCanvas(&painter_, role_);
    }
    void redrawOnSheet(const QRect& sheet, uint32_t colour) override {
        // colour holds red in its lowest byte, then green, then blue: 0x0000FF fills the sheet
        // red.
        painter_.fillRect(sheet, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        drawJob();
    }
    // Between plates, outside any walk: the only place the preview's Escape is seen.
    void processMessages() override { letEventsRun(); }
    void clearStopRequest() override { PreviewClosed = false; }
    bool stopRequested() const override {
        // Events come first, then the flag, so that a click or key press still waiting in the
        // queue counts for this very check.
        letEventsRun();
        return PreviewClosed;
    }
    int32_t startLabel() const override { return inner_.startLabel(); }
    model::ModulePrintState modulePrinting() const override { return inner_.modulePrinting(); }
    int32_t labelsAcross() const override { return inner_.labelsAcross(); }
    int32_t labelsDown() const override { return inner_.labelsDown(); }
    bool loadVariableGraphic(const QString& fileName, QImage& picture) override {
        return inner_.loadVariableGraphic(fileName, picture);
    }
    bool importPltFile(TQVObject& copy, const QString& fileName) override {
        return inner_.importPltFile(copy, fileName);
    }

  private:
    // The events see the transform from before the page (a repaint of the editor refits
    // it to its own window); whatever they leave, the page goes on at its own.
    void letEventsRun() const {
        const TScreenFactors page = *ScreenFactors;
        *ScreenFactors = outside_;
        QCoreApplication::processEvents();
        // Tested again because the events may have run code that cleared the pointer.
        if (ScreenFactors) *ScreenFactors = page;
    }

    model::MatrixHost& inner_;
    QPainter& painter_;
    TCanvasRole role_;
    const TScreenFactors& outside_;
};

// Returns a reference to the live switch, or to the fallback options while no program options
// exist, so render can turn it off and restore it through the same call.
bool& showTextFramesSwitch() {
    if (ProgramOptions) return ProgramOptions->ShowTextFrames;
    return render::fallbackRenderOptions().showTextFrames;
}

void render(QPainter& painter, MatrixPageTarget target, bool fit, QSize box) {
    if (!CurrentJob || !PlateMatrix || !ScreenFactors || !CurrentJob->PlateObject()) return;
    TQVJob& job = *CurrentJob;
    TMatrixObj& matrix = *PlateMatrix;
    const bool frames = std::exchange(showTextFramesSwitch(), false);
    const uint8_t toolSim = job.ToolSimulation;
    if (target != MatrixPageTarget::Screen) job.ToolSimulation = 1;
    job.SetPlateOutputFlag(1);
    // Counted before the build, while the job holds none of the copies the build makes.
    matrix.SourceObjectCount = job.Count();
    const TScreenFactors saved = *ScreenFactors;
    if (fit) {
        // The 100 added to each dimension leaves a margin, and the tighter direction decides. A
        // box of 800 x 400 and material of 1500 x 700 give min(400 / 800, 800 / 1600) = 0.5, and
        // the offsets become (800 - 750) / 2 = 25 and (400 - 350) / 2 = 25.
        const double scale = std::min(double(box.height()) / (double(matrix.MaterialHeight) + 100.0),
                                      double(box.width()) / (double(matrix.MaterialWidth) + 100.0));
        ScreenFactors->Scale = std::max(scale, 0.0);
        ScreenFactors->OffsetX =
            int32_t(std::lround((box.width() - ScreenFactors->Scale * matrix.MaterialWidth) / 2));
        ScreenFactors->OffsetY =
            int32_t(std::lround((box.height() - ScreenFactors->Scale * matrix.MaterialHeight) / 2));
        const uint32_t c = job.SurfaceColor;
        painter.fillRect(QRect(ScreenFactors->OffsetX, ScreenFactors->OffsetY,
                               WorldToScreen(matrix.MaterialWidth), WorldToScreen(matrix.MaterialHeight)),
                         QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
    {
        auto host = std::make_unique<PainterMatrixHost>(
            model::matrixHost(), painter,
            target == MatrixPageTarget::Printer ? TCanvasRole::PreviewMetafile : TCanvasRole::Other, saved);
        // previous owns the host installed before, which the new one calls through a reference, so
        // it has to live until it is put back below.
        std::unique_ptr<model::MatrixHost> previous = model::setMatrixHost(std::move(host));
        // A page shows its plates as they are made: the editor's selection, which the
        // plate copies would take from their sources, is kept out of it.
        const model::SelectionKeptOut unselected(job);
        // On the screen the page is a preview: the walk starts at the page's
        // copies, as on every other target, and leaves the source plate out.
        render::FlagGuard<uint8_t> preview(MatrixPreviewOnScreen, target == MatrixPageTarget::Screen);
        render::FlagGuard<uint8_t> metafile(RenderToMetafile, target == MatrixPageTarget::Printer);
        render::FlagGuard<uint8_t> printer(PrintingToPrinter, target == MatrixPageTarget::Printer);
        render::FlagGuard<uint8_t> label(RenderToValentinBitmap,
                                         target == MatrixPageTarget::LabelPrinterBitmap);
        render::FlagGuard<uint8_t> marker(RenderToMarkerBitmap, target == MatrixPageTarget::MarkerBitmap);
        matrix.BuildMatrixPage();
        matrix.RemoveMatrixCopies();
        model::setMatrixHost(std::move(previous));
    }
    // Tested again, since events were handled during the build.
    if (ScreenFactors) *ScreenFactors = saved;
    job.ToolSimulation = toolSim;
    showTextFramesSwitch() = frames;
}

} // namespace

void renderMatrixPage(QPainter& painter, MatrixPageTarget target) {
    render(painter, target, false, QSize());
}

void showMatrixPage(QPainter& painter, QSize box) {
    render(painter, MatrixPageTarget::Screen, true, box);
}

// First plate 5 with 10 labels gives the range 5 to 14. A labelCount of 0 or less gives an empty
// range, with rangeLast_ one below rangeFirst_. The sum is formed in 64 bits so that it cannot
// wrap before the comparison.
void PreviewPaging::start(int32_t firstPlate, int32_t labelCount, int32_t perPage) {
    rangeFirst_ = firstPlate;
    rangeLast_ = int32_t(std::max<int64_t>(int64_t(firstPlate) + labelCount - 1, firstPlate - 1));
    perPage_ = perPage;
    pageCount_ = pagesFor(labelCount, perPage);
    show(pageCount_ > 0 ? 1 : 0);
}

// Takes any page number and clamps it to 1..pageCount_, or to 0 when there are no pages, so next
// on the last page and previous on the first change nothing. In the range 5 to 14 with 4 plates
// per page, page 3 starts at 5 + 2 * 4 = 13 and ends at min(16, 14) = 14.
void PreviewPaging::show(int32_t page) {
    page_ = std::clamp(page, pageCount_ > 0 ? 1 : 0, pageCount_);
    if (page_ == 0) {
        first_ = rangeFirst_;
        last_ = rangeFirst_ - 1; // nothing to show
        return;
    }
    const int64_t first = rangeFirst_ + int64_t(page_ - 1) * perPage_;
    first_ = int32_t(first);
    last_ = int32_t(std::min<int64_t>(first + perPage_ - 1, rangeLast_));
}

void PreviewPaging::next() {
    show(page_ + 1);
}

void PreviewPaging::previous() {
    show(page_ - 1);
}

// With no pages the clamp in show turns the 1 into 0.
void PreviewPaging::firstPage() {
    show(1);
}

void PreviewPaging::lastPage() {
    show(pageCount_);
}

} // namespace printing
