/*
 * Finds the matrix page that holds the current plate and paints it, fitted to a surface, without a
 * real output. The free functions turn plate numbers into page numbers and back, calculating in 64
 * bits and returning numbers from 1 up. PreviewPageSetup borrows shared state (OutputBusy, the
 * plate's EngraveBorder) for its lifetime, lays out the matrix, begins the range and then sets the
 * page's plates on PlateMatrix. PreviewMatrix keeps one such set-up alive while it changes
 * ScreenFactors, draws the sheet and its cells, and has renderMatrixPage put the plates on top.
 */
#include "printing/OnScreenPreview.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "model/SheetFit.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "texttable/MatrixPreview.h"
#include "printing/OutputDispatch.h"
#include "texttable/PrintRange.h"
#include "printing/PrinterOutput.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace printing {

namespace {

// Plates and pages count from 1, so the floor is 1; the ceiling keeps a large 64-bit product from
// wrapping in the cast.
int32_t saturate(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 1, std::numeric_limits<int32_t>::max()));
}

// Red is in the lowest byte, then green, then blue: 0x0000FF is pure red. The top byte is ignored.
QColor colourOf(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The surface picture, read once per file rather than on every repaint; a
// file that cannot be read is reported once and the cells get the surface colour.
const QImage& loadedSurfacePicture(const TQVJob& job) {
    static QString file;
    static QImage picture;
    static const QImage none;
    if (job.SurfacePictureMode != 1 || job.SurfacePictureFile.isEmpty()) return none;
    // The name is kept before the load is tested, so a file that fails is not tried again until
    // the job names another one. A picture changed on disk under the same name is not reread
    // either.
    if (file != job.SurfacePictureFile) {
        file = job.SurfacePictureFile;
        picture = QImage(platform::nativePath(file));
        if (picture.isNull())
            platform::showMessage(GetLanguageText(kTextPreviewPictureMissing).arg(file),
                                  GetLanguageText(kTextOutputCaption), platform::PromptIcon::Warning);
    }
    return picture;
}

} // namespace

// Plate 14 with 6 per page: (14 + 5) / 6 gives page 3, first plate 13, last plate 18, or 15 when
// lastPosition is 15. If lastPosition lies before the page, last is smaller than first and the
// page is empty.
PreviewPageRange previewPageOf(int32_t plate, int32_t perPage, int32_t lastPosition) {
    const int64_t cr = std::max(1, perPage);
    const int64_t p = std::max(1, plate);
    PreviewPageRange r;
    r.page = saturate((p + cr - 1) / cr);
    const int64_t first = cr * (int64_t(r.page) - 1) + 1;
    r.first = saturate(first);
    r.last = int32_t(std::clamp<int64_t>(std::min<int64_t>(first + cr - 1, lastPosition), 0,
                                         std::numeric_limits<int32_t>::max()));
    return r;
}

// The plate serves as lastPosition because that value only affects last, which is not used here.
int32_t shownPreviewNumber(int32_t plate, bool matrixMode, int32_t perPage) {
    return matrixMode ? previewPageOf(plate, perPage, plate).page : std::max(1, plate);
}

// A matrix step keeps the place within the page: 8 goes on to 14 with 6 per page. Back from 4
// would be -2 and becomes 1.
int32_t steppedPreviewPlate(int32_t plate, bool forward, bool matrixMode, int32_t perPage) {
    const int64_t step = matrixMode ? std::max(1, perPage) : 1;
    return saturate(int64_t(plate) + (forward ? step : -step));
}

// Page 3 with 6 per page gives 6 * 2 + 1 = 13, the same first plate that previewPageOf finds.
int32_t typedPreviewPlate(int32_t number, bool matrixMode, int32_t perPage) {
    if (!matrixMode) return std::max(1, number);
    return saturate(int64_t(std::max(1, perPage)) * (int64_t(std::max(1, number)) - 1) + 1);
}

int32_t previewLabelsPerPage() {
    if (!PlateMatrix) return 1;
    return std::max(1, PlateMatrix->Columns * PlateMatrix->Rows);
}

PreviewPageSetup::PreviewPageSetup() : range_(std::make_unique<OutputRangeRun>()) {
    // Taken before the first early return, because the destructor writes it back in each case.
    busy_ = OutputBusy;
    if (!CurrentJob || !PlateMatrix || !ProgramOptions || !CurrentJob->PlateObject()) return;
    ProgramOptions->SetGlobalCountersLoaded(false);
    OutputBusy = 1;
    TQVObject& plate = *CurrentJob->PlateObject();
    border_ = std::exchange(plate.EngraveBorder, uint8_t(1));
    if (CurrentSelection) CurrentSelection->DeselectAll();
    PlateMatrix->ApplyPrintLayout();
    if (PlateMatrix->Columns < 1 || PlateMatrix->Rows < 1) {
        platform::showMessage(model::noLayoutRefusal(*CurrentJob), GetLanguageText(kTextOutputCaption),
                              platform::PromptIcon::Warning);
        return;
    }
    // Not a real output: the printed counter does not move and the global counters stay.
    if (!range_->begin(panelRangeRequest(), OutputRoute::Printer, ProgramOptions->SortedPrintOutput)) return;
    // The plan is read only after begin has accepted the range; its lastPosition cuts a partly
    // filled last page short.
    page_ =
        previewPageOf(CurrentPlateNo, PlateMatrix->Columns * PlateMatrix->Rows, range_->plan().lastPosition);
    PlateMatrix->FirstPlate = page_.first;
    PlateMatrix->LastPlate = page_.last;
    ready_ = true;
}

PreviewPageSetup::~PreviewPageSetup() {
    range_->end(false);
    if (CurrentJob && CurrentJob->PlateObject() && ProgramOptions) {
        CurrentJob->PlateObject()->EngraveBorder = border_;
        ProgramOptions->SetGlobalCountersLoaded(false);
    }
    OutputBusy = busy_;
}

bool PreviewMatrix(QPainter& painter, QSize surface) {
    if (!ScreenFactors) return false;
    const PreviewPageSetup setup;
    if (!setup.ready()) {
        MatrixPreviewMode = false;
        return false;
    }
    if (const auto& f = outputHooks().processMessages) f();
    TQVJob& job = *CurrentJob;
    const TMatrixObj& m = *PlateMatrix;
    const TQVObject& plate = *job.PlateObject();
    const TScreenFactors saved = *ScreenFactors;
    // The tighter direction decides. A sheet of 1850 x 2850 on 800 x 600 gives min(0.4, 0.2) =
    // 0.2, so it is drawn 370 x 570 with offsets 215 and 15. The added 150 units leave the margin
    // around it.
    const double scale = std::min(double(surface.width()) / (double(m.MaterialWidth) + 150.0),
                                  double(surface.height()) / (double(m.MaterialHeight) + 150.0));
    ScreenFactors->Scale = std::max(scale, 0.0);
    ScreenFactors->OffsetX = int32_t((surface.width() - ScreenFactors->Scale * m.MaterialWidth) / 2);
    ScreenFactors->OffsetY = int32_t((surface.height() - ScreenFactors->Scale * m.MaterialHeight) / 2);
    const QPoint origin(ScreenFactors->OffsetX, ScreenFactors->OffsetY);
    const QColor surfaceColour = colourOf(job.SurfaceColor);

    painter.save();
    painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    painter.setBrush(surfaceColour);
    painter.drawRect(QRect(origin, QSize(WorldToScreen(m.MaterialWidth), WorldToScreen(m.MaterialHeight))));

    const QImage& surfacePicture = loadedSurfacePicture(job);
    const bool picture = !surfacePicture.isNull();
    const QSize cell(WorldToScreen(plate.Width), WorldToScreen(plate.Height));
    // In orientations 3 and 5 width and height change places on the sheet; plateCellOrigin still
    // gets the unturned plate size along with the orientation.
    const bool turned = job.PrintLayout.Orientation == 3 || job.PrintLayout.Orientation == 5;
    const QSize cellOnSheet = turned ? cell.transposed() : cell;
    for (int32_t row = 0; row < m.Rows; ++row) {
        for (int32_t column = 0; column < m.Columns; ++column) {
            const QPoint o =
                plateCellOrigin(column, row, job.PrintLayout.Orientation, QSize(plate.Width, plate.Height),
                                QSize(m.GapX, m.GapY), QPoint(m.MarginLeft, m.MarginTop),
                                QSize(m.MaterialWidth, m.MaterialHeight));
            const QRect r(origin + QPoint(WorldToScreen(o.x()), WorldToScreen(o.y())), cellOnSheet);
            if (picture) {
                painter.save();
                // The clip belongs to this cell, so it is undone by restore before the outline is
                // drawn. The outline then needs an empty brush, or it would paint over the
                // picture.
                painter.setClipRect(r);
                painter.drawTiledPixmap(r, QPixmap::fromImage(surfacePicture));
                painter.restore();
                painter.setBrush(Qt::NoBrush);
            } else {
                painter.setBrush(surfaceColour);
            }
            painter.drawRect(r);
        }
    }
    painter.setBrush(Qt::white);
    painter.drawText(QPoint(5, 5 + painter.fontMetrics().ascent()), GetLanguageText(kTextPreviewCaption));
    painter.restore();

    {
        const render::FlagGuard machine(MachineOutputMode, uint8_t(0));
        renderMatrixPage(painter, MatrixPageTarget::Screen);
    }
    *ScreenFactors = saved;
    if (const auto& f = outputHooks().processMessages) f();
    return true;
}

} // namespace printing
