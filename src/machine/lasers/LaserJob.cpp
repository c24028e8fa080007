/*
 * Turns the current job into one laser spool file and puts it on the send folder's list. Each page
 * is built as matrix copies in the job, rastered band by band through the laser control, then
 * written as vectors to the command file, which is appended to the spool. Global switches steer
 * the renderer between the two passes, so most are set under guards that cover every exit. The
 * spool file is opened before the first page and closed after the last; a failure on the way
 * discards it, and the job stays off the printed count.
 */
#include "machine/lasers/LaserJob.h"

#include <QDateTime>
#include <QDir>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "core/Rounding.h"
#include "language/LanguageText.h"
#include "machine/CommandWriter.h"
#include "machine/EngraveJob.h"
#include "machine/EngraverLanguage.h"
#include "machine/lasers/LaserSpooler.h"
#include "machine/lasers/Lasercontrol.h"
#include "machine/OutputChecks.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/PageWriterHost.h"
#include "machine/VectorWriter.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MarkObj.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SheetFit.h"
#include "platform/Folders.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "settings/Globals.h"
#include "settings/MachineConfigBlock.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace machine {

namespace {

using platform::PromptButtons;
using platform::PromptIcon;
using render::FlagGuard;

// Serves twice: when the spool file cannot be opened, and at the end of a job for any failure that
// showed no message of its own.
constexpr uint32_t kTextSpoolFileFailed = 42040;
constexpr uint32_t kTextSpoolListUnread = 42761;
constexpr uint32_t kTextRasterCaption = 42053;
constexpr uint32_t kTextMakingRaster = 42050;

// The hook lives in a function-local static, so it is constructed on first use and can be set from
// another file's start-up code.
std::function<void()>& spoolWindowHook() {
    static std::function<void()> hook;
    return hook;
}

void message(const QString& text, PromptIcon icon, uint32_t caption = 51) {
    platform::prompts().message(text, GetLanguageText(caption), icon, PromptButtons::Ok);
}

// A route's message with its reason on a line below.
QString withReason(const QString& text, const QString& reason) {
    // Without a reason the text stays a single line, with no empty line under it.
    return reason.isEmpty() ? text : text + u'\n' + reason;
}

// Turns job units into raster pixels, with resolution as the pixels per 100 units: 250 at
// resolution 40 gives 250 / 100 * 40 = 100. The double keeps the product from overflowing before
// it is rounded.
int32_t scaled(int32_t v, uint16_t resolution) {
    return core::roundHalfEven(double(v) / 100.0 * resolution);
}

// Pictures go into the band as they stand, beside what the renderer draws.
void drawPictures(QPainter& painter, const TQVJob& job, int first, uint16_t resolution, int32_t bandOffset) {
    // Item 0 is skipped even when first is 0.
    for (int i = std::max(1, first); i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        if (o.Kind != qokBitmap || o.Part->Picture.isNull()) continue;
        // The box edges may be stored in either order, so the smaller one is the corner and the
        // size is taken without sign.
        const int32_t left = std::min(o.BoxLeft, o.BoxRight), top = std::min(o.BoxTop, o.BoxBottom);
        const int32_t w = std::abs(o.BoxRight - o.BoxLeft), h = std::abs(o.BoxBottom - o.BoxTop);
        // Only the vertical position takes bandOffset, as the band is a horizontal strip of the
        // page; what falls outside the band is clipped by the painter.
        painter.drawImage(QRect(scaled(left, resolution), scaled(top, resolution) + bandOffset,
                                scaled(w, resolution), scaled(h, resolution)),
                          o.Part->Picture);
    }
}

// One page's raster section into the spool file.
bool RunRasterPass(TLasercontrol& control, TQVJob& job, int firstCopy, int32_t sheetW, int32_t sheetH) {
    // Also leaves LaserVectorPass set for the caller's vector step. With DoRaster off nothing is
    // drawn and the result is true, so a job of vectors alone goes on.
    const TProgramOption& options = *ProgramOptions;
    // 40 holds unless the protocol file is in use and its value fits 16 bits; without the upper
    // limit the cast would wrap, 65576 becoming 40.
    uint16_t resolution = 40;
    if (options.UseProtocolFile && options.LaserStepRes > 0 && options.LaserStepRes <= 65535)
        resolution = uint16_t(options.LaserStepRes);
    // A turned sheet is rastered unturned.
    const FlagGuard orientation(job.LayoutType,
                                job.LayoutType == 3 || job.LayoutType == 5 ? uint8_t(0) : job.LayoutType);
    bool ok = true;
    if (job.LaserSettings.DoRaster) {
        OutputUi& ui = outputUi();
        ui.beginProgress(GetLanguageText(kTextRasterCaption), GetLanguageText(kTextMakingRaster), 100);
        const LaserRasterSetup setup = LaserRasterSetupFor(job, sheetW, sheetH, resolution);
        // Called for each band while GenerateLaserRaster runs. It captures locals by reference, so
        // it must not be kept beyond this block. The guards put the renderer in raster mode for
        // the length of one band.
        const LaserBandPainter paint = [&](QImage& band, int32_t bandOffset) {
            const FlagGuard active(LaserJobActive, uint8_t(1));
            const FlagGuard raster(LaserRenderMode, uint8_t(1));
            const FlagGuard vector(LaserVectorPass, uint8_t(0));
            const FlagGuard trueToOutput(job.TrueToOutputDrawing, uint8_t(1));
            const FlagGuard layout(job.LayoutFlag, uint8_t(0));
            QPainter painter(&band);
            // Pictures go in first, so whatever the renderer draws lands on top of them.
            drawPictures(painter, job, firstCopy, resolution, bandOffset);
            render::RenderTarget target;
            target.painter = &painter;
            // The same factor as in scaled(), 0.4 at resolution 40; the two must agree or pictures
            // and rendered objects would shift against each other.
            target.scale = resolution / 100.0;
            target.originY = bandOffset;
            return render::renderJob(job, target);
        };
        const QString programFolder = platform::nativePath(options.DirProgram);
        ok = control.GenerateLaserRaster(setup, paint, platform::nativePath(QStringLiteral("c:\\Laser.plt")),
                                         programFolder.isEmpty() ? QString()
                                                                 : QDir(programFolder).filePath("test.bmp"),
                                         [&ui](int percent) {
                                             ui.setProgress(percent);
                                             // Lets the window repaint and take clicks during a
                                             // long raster. The caller holds OutputBusy meanwhile,
                                             // so a second job started from such an event is
                                             // refused.
                                             ui.processEvents();
                                         });
        ui.endProgress();
    }
    LaserRenderMode = 0;
    // The caller reads this flag next to decide whether the page gets vectors, so it must be set
    // after the raster and also when the raster was skipped.
    LaserVectorPass = job.LaserSettings.DoVector ? 1 : 0;
    return ok;
}

} // namespace

// An empty function switches the hook off, as it is tested before the call. It runs only after a
// job has reached the spool list.
void setLaserSpoolWindowHook(std::function<void()> show) {
    spoolWindowHook() = std::move(show);
}

// Collects what the raster needs from the job and the program options, with the sheet already in
// pixels: a width of 60000 at resolution 40 becomes 24000.
LaserRasterSetup LaserRasterSetupFor(const TQVJob& job, int32_t sheetWidth, int32_t sheetHeight,
                                     uint16_t resolution) {
    const TLaserParamSet& set = job.LaserSettings;
    LaserRasterSetup s;
    // A zero resolution falls back to 40, and the scaling below uses the corrected value, so the
    // sheet never shrinks to nothing because of it.
    s.resolution = resolution > 0 ? resolution : 40;
    s.width = scaled(sheetWidth, s.resolution);
    s.height = scaled(sheetHeight, s.resolution);
    s.colourMode = set.ColorMode;
    s.rasterFrequency = set.RasterFreq;
    s.rasterSpeed = set.RasterSpeed;
    s.vectorFrequency = set.VectorFreq;
    s.vectorSpeed = set.VectorSpeed;
    s.vectorFocusCorrection = set.VectorFocusCorr;
    s.powerCorrection = set.PowerCorr;
    s.spoolSize = set.SpoolSize;
    const int16_t start = job.PlateObject() ? job.PlateObject()->EngravingParameters->StartPoint : 0;
    const TProgramOption* o = ProgramOptions;
    // The options' origin only decides that a move is needed; the distance itself comes from the
    // job's origin. A start point other than 0 asks for the move too.
    if ((o && (o->XOrigin != 0 || o->YOrigin != 0)) || start != 0) {
        s.originMove = true;
        s.originX = job.OriginX;
        s.originY = job.OriginY;
        // Start point 2 takes half the configured plate off the origin: from 0, 0 with a plate of
        // 6000 by 4000 it becomes -3000, -2000.
        if (start == 2 && o) {
            s.originX -= o->PlateWidth / 2;
            s.originY -= o->PlateHeight / 2;
        }
    }
    return s;
}

// Returns true only once the spool file is closed and listed. The early returns fall before any
// copies are built, so they have no matrix to clean up.
bool EngraveLaserJob() {
    TQVJob* job = CurrentJob;
    if (!job || !job->PlateObject() || !ProgramOptions || !PlateMatrix || !Engrave) return false;
    if (OutputBusy) return false; // one output at a time
    // The panel's page count leaves the job as its file holds it; the output takes the layout's offsets.
    PlateMatrix->ApplyPageOffsets();
    TProgramOption& options = *ProgramOptions;
    const TQVObject& plate = *job->PlateObject();
    OutputUi& ui = outputUi();
    // An empty layout must stop here: columns times rows is the plates per page, and the page stop
    // further down divides by it.
    if (job->Columns <= 0 || job->Rows <= 0) {
        message(model::noLayoutRefusal(*job), PromptIcon::Error, 27702);
        return false;
    }

    // The page's copies stay in the job for the raster from the first page on,
    // as the ordered protocol leaves them; the machine's own protocol comes back at the end.
    const FlagGuard protocol(options.Protocol, uint8_t(TMachineProtocol::BXF2));
    const FlagGuard expansion(VarExpansionOn, true);
    const FlagGuard active(LaserJobActive, uint8_t(1));
    // This guard and the next exist for restoring: the page loop and RunRasterPass assign both
    // flags directly.
    const FlagGuard rasterMode(LaserRenderMode, uint8_t(0));
    const FlagGuard vectorPass(LaserVectorPass, uint8_t(0));
    if (CurrentSelection) CurrentSelection->DeselectAll();
    MatrixOutput = false;
    OutputPageCount = 1;
    OutputPage = 1;
    GlobalCounterStopped = false;

    // The list is read before a spool file is opened, so a list that cannot be read ends the job
    // with nothing to discard.
    TLaserSpooler list(platform::nativePath(options.DirSend));
    if (list.unread()) {
        message(withReason(GetLanguageText(kTextSpoolListUnread).arg(list.listPath()), list.error()),
                PromptIcon::Error);
        return false;
    }
    TLasercontrol control;
    if (!control.OpenSpoolFile(list, job->LaserSettings)) {
        message(withReason(GetLanguageText(kTextSpoolFileFailed).arg(list.sendFolder()), control.reason()),
                PromptIcon::Error);
        return false;
    }
    if (!outputChecks().CheckMachineTravel()) {
        control.DiscardSpoolFile(); // a job that never ran is not offered to the spooler
        return false;
    }

    // Collects failures instead of returning, so that the copies are removed and EndMachineOutput
    // still runs.
    bool failed = false;
    bool said = false; // the failure's own message was shown
    {
        ui.setBusyCursor(true);
        const FlagGuard busy(OutputBusy, uint8_t(1));
        std::optional<FlagGuard<uint8_t>> machineMode;
        TMatrixObj& matrix = BeginMachineOutput(*job, machineMode);
        // The matrix's material size wins when it is positive; otherwise the sheet is the plate
        // itself.
        const int32_t sheetW = matrix.MaterialWidth > 0 ? matrix.MaterialWidth : plate.Width;
        const int32_t sheetH = matrix.MaterialHeight > 0 ? matrix.MaterialHeight : plate.Height;

        const QByteArray trailer = endBlock(plate.EngravingParameters, plate.Width, plate.Height);
        {
            // Layouts 3 and 5 swap the axes, so the start point is worked out on swapped sides: a
            // sheet of 6000 by 4000 counts as 4000 by 6000.
            const bool turned = job->LayoutType == 3 || job->LayoutType == 5;
            int32_t shiftX = 0, shiftY = 0;
            StartPointShift(plate.EngravingParameters->StartPoint, turned ? sheetH : sheetW,
                            turned ? sheetW : sheetH, shiftX, shiftY);
            OutputOriginX = job->OriginX + shiftX;
            OutputOriginY = job->OriginY + shiftY;
        }

        MatrixOutput = true;
        // 64 bits, since columns times rows can exceed 32. With 3 columns, 4 rows and 30 plates
        // the pages hold plates 1 to 12, 13 to 24 and 25 to 30.
        const int64_t perPage = int64_t(job->Columns) * job->Rows;
        int32_t firstPlate = 1;
        int32_t lastPlate = int32_t(std::min<int64_t>(job->PlateCount, perPage));
        // Taken before any copies are added, so it is the index of the first one. It serves all
        // pages, which is why each page must remove its copies before the next is built.
        const int firstCopy = job->Count();
        OutputPageCount = MatrixPageCount(job->PlateCount, job->Columns, job->Rows);

        const EngraverTexts texts = EngraverTexts::fromLanguage();
        WriterSetup setup;
        setup.protocol = uint8_t(TMachineProtocol::BXF2);
        setup.engraver.advancedCommands = options.UseAdvancedMachineCommands;
        setup.toolChanger = options.ToolChanger;
        setup.useColorForToolChanger = options.UseColorForToolChanger;
        setup.sortCutterWidth = options.SortCutterWidth;
        setup.tools = options.Tools;
        setup.sheetWidth = sheetW;
        setup.sheetHeight = sheetH;
        setup.layoutType = job->LayoutType;
        setup.unitFactor = job->UnitFactor > 0.0 ? job->UnitFactor : 100.0;
        setup.unitDecimals = job->UnitFactor == 2540.0 ? 3 : 2;
        CommandWriter out;
        VectorWriter writer(out, setup, texts);

        const bool buffered = options.MachineBufferedMultiple;
        const bool hb4 = options.MachineName.trimmed() == QLatin1String("Hb4");
        for (int32_t p = 1; p <= OutputPageCount && !failed; ++p) {
            OutputPage = p;
            // Without buffering the pages run one at a time, so the operator is told that page p -
            // 1 is done before the next one is made.
            if (p >= 2 && !buffered) {
                QString done = GetLanguageText(217) + u' ';
                done.truncate(16);
                message(done + QString::number(p - 1) + u' ' + GetLanguageText(218) + QStringLiteral("\r\r") +
                            GetLanguageText(219),
                        PromptIcon::Information);
            }
            // A page without its command file would leave the job without it: no job then.
            if (!out.create(CommandFile)) {
                message(out.withReason(GetLanguageText(221)), PromptIcon::Error);
                failed = said = true;
                break;
            }
            ui.setBusyCursor(false);
            if (hb4) continue;
            if (!out.openForAppend(CommandFile)) {
                message(out.withReason(GetLanguageText(222)), PromptIcon::Error);
                failed = said = true;
                break;
            }
            ui.processEvents();

            // On for the build; RunRasterPass then replaces it with the job's own vector setting.
            LaserVectorPass = 1;
            matrix.FirstPlate = firstPlate;
            matrix.LastPlate = lastPlate;
            {
                const ScopedMatrixHost host(writer, *job, failed);
                matrix.BuildMatrixPage();
            }
            model::matrixHost().closeProgress();
            // A stop by the user or by the counter counts as a failure, so the pages already
            // spooled are discarded too.
            if (model::matrixHost().stopRequested() || GlobalCounterStopped) failed = true;
            job->ClearAllPoints();
            if (!failed && !RunRasterPass(control, *job, firstCopy, sheetW, sheetH)) failed = true;
            MachineOutputMode = 1;
            // The flag now holds DoVector. The job is rendered anew before its vectors are
            // written, and only the objects from firstCopy on are handed over.
            if (!failed && LaserVectorPass) {
                if (!Engrave->RenderJob())
                    failed = true;
                else
                    writer.OutputJobVectors(*job, firstCopy);
            }
            matrix.RemoveMatrixCopies();
            // The last plate is worked out from the new first one, so the order matters. From here
            // on firstPlate already belongs to the next page.
            firstPlate = int32_t(std::min<int64_t>(int64_t(firstPlate) + perPage, INT32_MAX));
            lastPlate = int32_t(std::min<int64_t>(int64_t(firstPlate) + perPage - 1, job->PlateCount));

            QByteArray end;
            // Between buffered pages the pen goes back by the whole distance counted so far: from
            // 1500, 800 the step is -1500, -800.
            if (p < OutputPageCount && buffered) {
                out.writeStep('M', -PenPosX, -PenPosY);
                if (options.AutoFeeder) {
                    end = "AF,";
                    appendNumber(end, sheetW);
                    end.append(',');
                } else {
                    const qsizetype offsets = job->PageOffsetsX.size();
                    const int64_t platesOnPage = perPage;
                    // With page offsets on, the stop waits for a full round of them. With 12
                    // plates a page and 2 offsets, firstPlate is 13 after page 1, 13 / 12 % 2 = 1
                    // and no stop is written; after page 2 it is 25, which gives 0 and a stop.
                    const bool separator =
                        !job->PageOffsetsOn || offsets <= 0 || ((firstPlate / platesOnPage) % offsets) == 0;
                    if (separator) end = pageStop(p, OutputPageCount, texts);
                }
            } else if (job->LaserSettings.Copies > 1 && OutputPageCount == 1) {
                // Repeats are left to the machine, for a single page only. Pen at 1500, 800, 3
                // copies and a sheet width of 6000 give "M-1500,-800,w3,AF,6000," and then the
                // trailer.
                end = "M";
                appendNumber(end, -PenPosX);
                end.append(',');
                appendNumber(end, -PenPosY);
                end.append(",w");
                appendNumber(end, job->LaserSettings.Copies);
                end.append(",AF,");
                appendNumber(end, sheetW);
                end.append(',');
                end.append(trailer);
            } else {
                // Reached by the last page and, without buffering, by every page, so each of those
                // files ends with the trailer. The feed command goes out ahead of the return step
                // here.
                if (options.AutoFeeder) {
                    out.write("AF,");
                    QByteArray width;
                    appendNumber(width, sheetW);
                    width.append(',');
                    out.write(width);
                }
                out.writeStep('R', -PenPosX, -PenPosY);
                end = trailer;
            }
            out.write(end);
            // The file must be closed before it is appended, so that its last bytes are on disk
            // when the spool reads it.
            if (!out.close()) {
                message(out.withReason(GetLanguageText(39103).arg(CommandFile)), PromptIcon::Error);
                failed = said = true;
            } else if (!control.AppendFileToSpool(CommandFile)) {
                // No message here: said stays false, and the closing message gives the control's
                // reason.
                failed = true;
            }
            // The next page counts its pen position from zero again; otherwise its return step
            // would include this page's distance.
            resetPenPositions();
        }

        EndMachineOutput(matrix, machineMode);
    }
    ui.setBusyCursor(false);
    ui.repaintSurface();

    // After a failure CloseSpoolFile is not called at all, so a broken job never gets that far; if
    // closing itself fails, the file is discarded the same way.
    if (failed || !control.CloseSpoolFile(list, job->FileName, QDateTime::currentDateTime())) {
        control.DiscardSpoolFile();
        if (!said)
            message(
                withReason(GetLanguageText(kTextSpoolFileFailed).arg(list.sendFolder()), control.reason()),
                PromptIcon::Error);
        return false;
    }
    // Takes the last entry to the top, which counts on the job just closed being the last: with 5
    // entries, 5 moves to 1.
    list.MoveEntry(list.EntryCount(), 1);
    if (spoolWindowHook()) spoolWindowHook()();
    // Counts plates, not repeats: 30 plates add 30 even when Copies is 3.
    job->PrintedCounter += job->PlateCount;
    return true;
}

} // namespace machine
