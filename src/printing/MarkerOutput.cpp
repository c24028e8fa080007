/*
 * Produces a marker file from the chosen rows of the text table. MarkerOutput checks the job and
 * layout, empties the spooler and the shared converter, and plans the range. It then queues
 * diameters and cable lengths and has them checked. Only valid values reach writeMarkerJob, which
 * asks for a file name, converts the job into the spooler and saves the spooler's bytes. The range
 * is closed with the outcome, so a cancelled or failed run is not counted as written.
 */
#include "printing/MarkerOutput.h"

#include <QPainter>
#include <memory>

#include "devices/Globals.h"
#include "devices/Marker.h"
#include "devices/MarkerConvert.h"
#include "devices/Spooler.h"
#include "language/FileWriteTexts.h"
#include "language/LanguageText.h"
#include "model/Globals.h"
#include "model/MarkObj.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/ScreenFactors.h"
#include "model/SheetFit.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "texttable/MatrixPreview.h"
#include "printing/OutputDispatch.h"
#include "printing/PrinterOutput.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "texttable/TextTable.h"

namespace printing {

// One converter serves every run, so values queued earlier stay in it until ClearLabelValues is
// called.
TMarkerConvert& markerConverter() {
    static TMarkerConvert converter;
    return converter;
}

// Queues one cell per label in printing order. For rows 3 to 5 with two copies, sorted gives 3, 3,
// 4, 4, 5, 5 and unsorted 3, 4, 5, 3, 4, 5. Reverse mirrors the row within the range, so 3 reads
// row 3 + 5 - 3 = 5. Copies below 1 count as 1, and a range whose last row lies before the first
// adds nothing.
void FillMarkerList(TMarkerConvert& converter, int32_t column, bool diameters, int32_t first, int32_t last,
                    int32_t copies, bool sorted, bool reverse) {
    auto add = [&](int32_t r) {
        const QString cell = GetTextTableValue(column, reverse ? first + last - r : r);
        if (diameters)
            converter.AddDiameter(cell);
        else
            converter.AddCableLength(cell);
    };
    copies = std::max(copies, 1);
    if (copies == 1 || sorted) {
        for (int32_t r = first; r <= last; ++r)
            for (int32_t k = 0; k < copies; ++k)
                add(r);
        return;
    }
    for (int32_t k = 0; k < copies; ++k)
        for (int32_t r = first; r <= last; ++r)
            add(r);
}

void renderMarkerPage(QImage& bitmap, double scale, int32_t originX) {
    if (!ScreenFactors) return;
    // The drawing code works from the global screen factors, so they are borrowed for this page
    // and put back afterwards; otherwise the screen would keep the marker's scale and origin.
    const TScreenFactors saved = *ScreenFactors;
    ScreenFactors->Scale = scale;
    ScreenFactors->OffsetX = originX;
    ScreenFactors->OffsetY = 0;
    {
        // The inner block ends the painter before the factors are restored and before the caller
        // uses the bitmap.
        QPainter painter(&bitmap);
        renderMatrixPage(painter, MatrixPageTarget::MarkerBitmap);
    }
    *ScreenFactors = saved;
}

namespace {

// The save dialog, the conversion and the file; false when nothing was written.
bool writeMarkerJob(TMarkerConvert& converter, int32_t labelCount) {
    if (!Spooler) return false;
    const render::FlagGuard keepOpen(Spooler->KeepOpen, true);
    platform::FileChoice choice;
    choice.mode = platform::FileChoice::Save;
    choice.folder = platform::nativePath(QStringLiteral("C:\\MKDIR"));
    choice.filters = platform::fileFilterList(QStringLiteral("*.plt|*.plt"));
    choice.defaultSuffix = QStringLiteral("plt");
    choice.proposedName = QStringLiteral("print");
    // The name is asked for before any conversion, so cancelling leaves the spooler without data
    // from this run.
    const QString path = platform::prompts().chooseFile(choice).path;
    if (path.isEmpty()) return false;

    // All of the converter's inputs, including the function that draws a page, must be in place
    // before ConvertJob runs.
    converter.LabelCount = labelCount;
    converter.marker = MarkerDevice;
    converter.renderPage = renderMarkerPage;
    converter.divString = ProgramOptions->DivString;
    converter.bitmapFolder = ProgramOptions->ProgramFolder();
    QByteArray bytes;
    converter.ConvertJob(bytes);
    Spooler->AddString(bytes);
    bytes.clear();

    // What is saved is the spooler's whole content, not the local bytes, so the file holds this
    // run alone only because MarkerOutput cleared the spooler beforehand.
    const platform::FileWriteResult written = platform::writeFileDurably(path, Spooler->Bytes());
    if (!written) {
        platform::showMessage(
            language::withFileWriteReason(GetLanguageText(kTextMarkerFileNotWritten), written),
            GetLanguageText(kTextOutputCaption), platform::PromptIcon::Error);
        return false;
    }
    return true;
}

} // namespace

} // namespace printing

using namespace printing;

bool MarkerOutput() {
    if (!CurrentJob || !PlateMatrix || !ProgramOptions || !MarkerDevice || !CurrentJob->PlateObject())
        return false;
    // Several matrix blocks on a page: the sheet goes to the printer, no marker file.
    if (CurrentJob->PrintLayout.MultiMatrix) return PrintOutput();
    render::FlagGuard busy(OutputBusy, uint8_t(1));
    if (CurrentSelection) CurrentSelection->DeselectAll();
    // The layout is applied first, so the column and row counts tested next belong to the current
    // settings.
    PlateMatrix->ApplyPrintLayout();
    if (PlateMatrix->Columns < 1 || PlateMatrix->Rows < 1) {
        platform::showMessage(model::noLayoutRefusal(*CurrentJob), GetLanguageText(kTextOutputCaption),
                              platform::PromptIcon::Warning);
        return false;
    }
    // The spooler and converter both outlive a run; without clearing them, this file would also
    // contain the previous job's data and values.
    if (Spooler) Spooler->Clear();
    TMarkerConvert& converter = markerConverter();
    converter.ClearLabelValues();
    converter.marker = MarkerDevice;
    return withPrintHost([&] {
        OutputRangeRun range;
        const RangeRequest request = panelRangeRequest();
        if (!range.begin(request, OutputRoute::Marker, ProgramOptions->SortedPrintOutput)) return false;
        const RangePlan& plan = range.plan();
        // A column the table does not have is no column.
        const auto inTable = [](int32_t c) {
            // In a table of five columns, 7 becomes -1, as does any column when there is no table.
            // A column of -1 is neither queued nor checked below.
            return TextList && c >= 0 && c < TextList->columnCount() ? c : -1;
        };
        const int32_t diameterColumn = inTable(GetDiameterColumn());
        const int32_t lengthColumn = inTable(FindPositionColumn());
        const bool sorted = ProgramOptions->SortedPrintOutput;
        const bool reverse = ProgramOptions->ChangePrintOrder;
        if (diameterColumn >= 0)
            FillMarkerList(converter, diameterColumn, true, plan.firstRow, plan.lastRow, plan.copies, sorted,
                           reverse);
        if (lengthColumn >= 0)
            FillMarkerList(converter, lengthColumn, false, plan.firstRow, plan.lastRow, plan.copies, sorted,
                           reverse);
        converter.lastPlate = plan.lastPosition;
        bool written = false;
        // The two checks return true when they object, hence the negation. An absent column counts
        // as valid, so a job with neither column is still written. If the diameters fail, the
        // lengths are not checked.
        const bool valid = !(diameterColumn >= 0 && converter.CheckDiameters()) &&
                           !(lengthColumn >= 0 && converter.CheckCableLengths());
        if (valid) written = writeMarkerJob(converter, plan.pages);
        // Only a written file counts its labels.
        range.end(written);
        // The surface is invalidated after a failed or cancelled run as well, provided a hook is
        // installed.
        if (const auto& f = outputHooks().invalidateSurface) f();
        return written;
    });
}
