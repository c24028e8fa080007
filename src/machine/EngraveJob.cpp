#include "machine/EngraveJob.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

#include "language/LanguageText.h"
#include "machine/CommandWriter.h"
#include "machine/Dml2Writer.h"
#include "machine/EngraverLanguage.h"
#include "machine/Ggis.h"
#include "machine/HpglGCode.h"
#include "machine/OutputChecks.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/PageWriterHost.h"
#include "machine/ShownJobKeeper.h"
#include "machine/Transport.h"
#include "machine/UsbJob.h"
#include "machine/VectorWriter.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MarkObj.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/SheetFit.h"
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

void message(const QString& text, PromptIcon icon, uint32_t caption = 51) {
    platform::prompts().message(text, GetLanguageText(caption), icon, PromptButtons::Ok);
}

// Written ordered by pass and tool, each pass of a path written out.
bool isOrdered(uint8_t protocol) {
    return protocol == uint8_t(TMachineProtocol::BXF2) || protocol == uint8_t(TMachineProtocol::GCODE) ||
           protocol == uint8_t(TMachineProtocol::TESSORUSB);
}

bool isWritten(uint8_t protocol) {
    return protocol == uint8_t(TMachineProtocol::BXF) || protocol == uint8_t(TMachineProtocol::HPGL) ||
           protocol == uint8_t(TMachineProtocol::GGIS) || isOrdered(protocol);
}

WriterSetup writerSetup(const TProgramOption& o, const TQVJob& job, int32_t sheetW, int32_t sheetH) {
    WriterSetup s;
    s.protocol = o.Protocol;
    s.engraver.advancedCommands = o.UseAdvancedMachineCommands;
    s.engraver.autoZ = o.UseAutoZ;
    s.engraver.viceCorrection = o.ViceCorrection != 0;
    s.engraver.rotaryUnit = o.RotaryUnit != 0;
    s.engraver.rotaryRadius = o.RotaryRadius;
    s.toolChanger = o.ToolChanger;
    s.useColorForToolChanger = o.UseColorForToolChanger;
    s.sortCutterWidth = o.SortCutterWidth;
    s.tools = o.Tools;
    s.sheetWidth = sheetW;
    s.sheetHeight = sheetH;
    s.layoutType = job.LayoutType;
    s.unitDecimals = job.UnitFactor == 2540.0 ? 3 : 2;
    s.unitFactor = job.UnitFactor > 0.0 ? job.UnitFactor : 100.0;
    s.gcode.coordinates = o.GCodeCoor;
    s.gcode.tableWidth = o.GCodeTableWidth;
    s.gcode.tableHeight = o.GCodeTableHeight;
    s.gcode.toolChangeMode = o.GCodeToolChangeMode;
    s.gcode.cooling = o.GCodeCooling;
    s.gcode.sprayCooling = o.GCodeSprayCooling;
    s.gcode.swarfRemoval = o.GCodeSwarfRemoval;
    s.gcode.spindleSpeed = job.SpindleSpeed;
    return s;
}

// The protocol's rule for the depth of one pass of an object written in passes.
int32_t passStep(const TQVObject& o, const TQVObject* text, uint8_t protocol, bool& inPasses) {
    const TEngraveParameters& p = o.EngravingParameters;
    const bool multiPass = (text ? text->MultiPass : o.MultiPass) != 0;
    // HPGL machines run no passes of their own; GGIS writes a pass depth of 0 as one pass.
    if (protocol == uint8_t(TMachineProtocol::HPGL) || protocol == uint8_t(TMachineProtocol::GGIS)) {
        inPasses = false;
        return 0;
    }
    if (isOrdered(protocol)) {
        inPasses = o.EngravingType == 2 || o.EngravingType == 3 || (o.EngravingType == 1 && multiPass);
        return p.CutOutDepth;
    }
    inPasses = o.EngravingType == 3 || (o.EngravingType != 0 && multiPass);
    return (p.CutOutDepth < p.Depth || o.EngravingType == 3) ? p.CutOutDepth : p.Depth;
}

// Steps between machine positions are written as 32-bit numbers: positions
// within half that range keep every step writable.
constexpr double kMachinePositionLimit = double((int64_t(1) << 30) - 1);

double largestOffset(const QStringList& offsets) {
    double most = 0.0;
    for (const QString& text : offsets)
        most = std::max(most, std::fabs(text.trimmed().toDouble()));
    return most;
}

// A generous bound on the machine positions of the job: every coordinate its
// objects carry, widened by their letters' height, three times over for turns
// about centres that lie as far out, then the plate matrix, the sheet and the origin.
bool positionsFitMachine(const TQVJob& job, const TMatrixObj& matrix, int32_t sheetW, int32_t sheetH,
                         double originX, double originY) {
    double reach = 0.0;
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        double far = 0.0;
        for (int32_t v : {o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom, o.OuterLeft, o.OuterTop, o.OuterRight,
                          o.OuterBottom, o.ReferenceX, o.ReferenceY, o.CircleCenterX, o.CircleCenterY})
            far = std::max(far, std::fabs(double(v)));
        for (const TPolyPoint& p : o.Points)
            far = std::max({far, std::fabs(double(p.X)), std::fabs(double(p.Y))});
        const double scale = std::max({1.0, std::fabs(o.ScaleX), std::fabs(o.ScaleY)});
        far += std::fabs(double(o.Part->FontHeight)) * scale + std::fabs(double(o.Part->Radius));
        if (!std::isfinite(far)) return false;
        reach = std::max(reach, far);
    }
    const TQVObject& plate = *job.PlateObject();
    const double across =
        std::fabs(double(matrix.MarginLeft)) + largestOffset(job.PageOffsetsX) +
        std::max(0.0, double(job.Columns) - 1.0) * std::fabs(double(plate.Width) + matrix.GapX);
    const double down = std::fabs(double(matrix.MarginTop)) + largestOffset(job.PageOffsetsY) +
                        std::max(0.0, double(job.Rows) - 1.0) * std::fabs(double(plate.Height) + matrix.GapY);
    const double sheet = std::max(std::fabs(double(sheetW)), std::fabs(double(sheetH)));
    const double x = 3.0 * reach + across + sheet + std::fabs(originX);
    const double y = 3.0 * reach + down + sheet + std::fabs(originY);
    return x <= kMachinePositionLimit && y <= kMachinePositionLimit;
}

} // namespace

void StartPointShift(int16_t start, int32_t w, int32_t h, int32_t& dx, int32_t& dy) {
    const int32_t halfW = w / 2, halfH = h / 2;
    switch (start) {
    case 1:
        dx = -halfW, dy = 0;
        break;
    case 2:
        dx = -halfW, dy = -halfH;
        break;
    case 3:
        dx = -w, dy = 0;
        break;
    case 4:
        dx = 0, dy = -halfH;
        break;
    case 5:
        dx = -w, dy = -halfH;
        break;
    case 6:
        dx = 0, dy = -h;
        break;
    case 7:
        dx = -halfW, dy = -h;
        break;
    case 8:
        dx = -w, dy = -h;
        break;
    default:
        dx = dy = 0;
        break;
    }
}

int32_t MatrixPageCount(int32_t plates, int32_t columns, int32_t rows) {
    const int64_t perPage = int64_t(columns) * rows;
    if (plates <= 0 || perPage <= 0) return 0;
    return int32_t(std::min<int64_t>((plates + perPage - 1) / perPage, INT32_MAX));
}

int FindZeroPassDepth(const TQVJob& job, uint8_t protocol) {
    for (int i = 1; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        if (o.EngravingType == 0 || o.Kind == qokTextBlock) continue;
        const TQVObject* text = o.Kind == qokCharacter ? model::groupObjectByKey(job, o.GroupId) : nullptr;
        bool inPasses = false;
        const int32_t step = passStep(o, text, protocol, inPasses);
        if (inPasses && step <= 0) return i;
    }
    return 0;
}

bool EngraveJob() {
    TQVJob* job = CurrentJob;
    if (!job || !job->PlateObject() || !ProgramOptions || !PlateMatrix || !Engrave) return false;
    if (OutputBusy) return false; // one output at a time
    // The panel's page count leaves the job as its file holds it; the output takes the layout's offsets.
    PlateMatrix->ApplyPageOffsets();
    clearDeliveryNote();
    const TProgramOption& options = *ProgramOptions;
    const TQVObject& plate = *job->PlateObject();
    const uint8_t protocol = options.Protocol;
    OutputUi& ui = outputUi();

    if (CurrentSelection) CurrentSelection->DeselectAll();
    CurrentToolColour = uint32_t(options.Tools[0].Color);
    MatrixOutput = false;
    OutputPageCount = 1;
    OutputPage = 1;
    GCodeToolUp = true;
    SplitPlateActive = false; // a split of an earlier output must not move this one
    GlobalCounterStopped = false;

    // DML2 pages are queued for the spooler: no file name is asked.
    if (protocol == uint8_t(TMachineProtocol::DML2))
        return outputChecks().CheckMachineTravel() && DML2WriteJob();
    // What this output cannot write is refused before anything is asked or written.
    if (protocol == uint8_t(TMachineProtocol::VBI)) {
        message(GetLanguageText(244), PromptIcon::Error);
        return false;
    }
    if (!isWritten(protocol)) {
        message(GetLanguageText(39104).arg(settings::protocolText(protocol)), PromptIcon::Error);
        return false;
    }
    if (job->Columns <= 0 || job->Rows <= 0) {
        message(model::noLayoutRefusal(*job), PromptIcon::Error, 27702);
        return false;
    }
    if (FindZeroPassDepth(*job, protocol) > 0) {
        message(GetLanguageText(39100), PromptIcon::Error);
        return false;
    }
    {
        // Beyond the protocol's numbers a step would wrap into a move elsewhere.
        const TMatrixObj& matrix = *PlateMatrix;
        const int32_t sheetW = matrix.MaterialWidth > 0 ? matrix.MaterialWidth : plate.Width;
        const int32_t sheetH = matrix.MaterialHeight > 0 ? matrix.MaterialHeight : plate.Height;
        int32_t shiftX = 0, shiftY = 0;
        StartPointShift(plate.EngravingParameters->StartPoint, sheetW, sheetH, shiftX, shiftY);
        if (!positionsFitMachine(*job, matrix, sheetW, sheetH, double(job->OriginX) + shiftX,
                                 double(job->OriginY) + shiftY)) {
            message(GetLanguageText(41050), PromptIcon::Error);
            return false;
        }
    }

    // Send to file: the name is asked first; Cancel ends the output.
    const bool ggis = protocol == uint8_t(TMachineProtocol::GGIS);
    // GGIS machines have no network route: their pages go to the port or to the chosen file.
    const bool toFile = ggis ? options.SendToFile : options.SendToFile || options.UseNetwork;
    QString chosen;
    // The binary job always goes to the USB program.
    if (options.SendToFile && (!options.UseNetwork || ggis) &&
        protocol != uint8_t(TMachineProtocol::TESSORUSB)) {
        const bool gcodeFile = protocol == uint8_t(TMachineProtocol::GCODE);
        platform::FileChoice choice;
        choice.mode = platform::FileChoice::Save;
        choice.caption = GetLanguageText(39105);
        choice.folder = options.DirSend;
        choice.filters = {gcodeFile ? QStringLiteral("CNC Program (*.nc)")
                                    : QStringLiteral("PlotFile (*.plt)")};
        choice.defaultSuffix = gcodeFile ? QStringLiteral("nc") : QStringLiteral("plt");
        chosen = platform::prompts().chooseFile(choice).path;
        if (chosen.isEmpty()) return false;
        // A name typed without extension gets the one the dialog offered.
        if (QFileInfo(chosen).suffix().isEmpty()) chosen += QLatin1Char('.') + choice.defaultSuffix;
    }

    OutputChecks& checks = outputChecks();
    if (!checks.CheckMachineTravel()) return false;
    if (ggis) return GGISWriteJob(toFile, chosen);

    bool delivered = false;
    bool failed = false;
    bool shownUnchanged = false;
    {
        ui.setBusyCursor(true);
        ShownJobKeeper shown(*job);
        render::FlagGuard busy(OutputBusy, uint8_t(1));
        std::optional<render::FlagGuard<uint8_t>> machineMode;
        TMatrixObj& matrix = BeginMachineOutput(*job, machineMode);
        // A matrix without a sheet stands for the plate alone.
        const int32_t sheetW = matrix.MaterialWidth > 0 ? matrix.MaterialWidth : plate.Width;
        const int32_t sheetH = matrix.MaterialHeight > 0 ? matrix.MaterialHeight : plate.Height;

        const EngraverTexts texts = EngraverTexts::fromLanguage();
        const WriterSetup setup = writerSetup(options, *job, sheetW, sheetH);
        const bool gcode = protocol == uint8_t(TMachineProtocol::GCODE);
        const bool binary = protocol == uint8_t(TMachineProtocol::TESSORUSB);
        // Each hand-off to the USB program is a job of its own with its own header.
        std::unique_ptr<TTessorBinaryFile> usbJob;
        QByteArray usbLinkRecord;
        QByteArray header; // the binary job's header goes into the job itself
        if (protocol == uint8_t(TMachineProtocol::HPGL))
            header = QByteArray(kHpglPageHeader.data(), kHpglPageHeader.size());
        else if (gcode)
            header = gcodeHeader(setup.gcode, GCodeLineNumber);
        else if (!binary)
            header = ':' + pageHeader(plate.EngravingParameters, setup.engraver);
        const int32_t lineAfterHeader = GCodeLineNumber;
        GCodeToolUp = true;
        const QByteArray closing = endBlock(plate.EngravingParameters, plate.Width, plate.Height);

        int32_t shiftX = 0, shiftY = 0;
        StartPointShift(plate.EngravingParameters->StartPoint, sheetW, sheetH, shiftX, shiftY);
        OutputOriginX = job->OriginX + shiftX;
        OutputOriginY = job->OriginY + shiftY;

        MatrixOutput = true;
        const int64_t perPage = int64_t(job->Columns) * job->Rows;
        int32_t firstPlate = 1;
        int32_t lastPlate = int32_t(std::min<int64_t>(job->PlateCount, perPage));
        const int firstCopy = job->Count();
        OutputPageCount = MatrixPageCount(job->PlateCount, job->Columns, job->Rows);

        bool pagesWanted = OutputPageCount > 0;
        if (pagesWanted && perPage <= 1)
            pagesWanted = checks.CheckObjectsOnPlate(plate.Width, plate.Height) &&
                          checks.CheckPlateFitsMachine(plate.Width, plate.Height);

        CommandWriter out;
        VectorWriter writer(out, setup, texts);

        const bool buffered = options.MachineBufferedMultiple;
        const bool hb4 = options.MachineName.trimmed() == QLatin1String("Hb4");
        int32_t transports = 0;
        for (int32_t p = 1; pagesWanted && p <= OutputPageCount; ++p) {
            OutputPage = p;
            if (!OutputContinue) break;
            const bool continuing = p >= 2 && buffered; // one program for all pages
            const bool lastPage = p == OutputPageCount;
            if (p >= 2 && !buffered && !toFile)
                message(GetLanguageText(217) + u' ' + QString::number(p - 1) + u' ' + GetLanguageText(218) +
                            QStringLiteral("\r\r") + GetLanguageText(219),
                        PromptIcon::Information);
            if (!continuing && !out.create(CommandFile))
                message(out.withReason(GetLanguageText(221)), PromptIcon::Error);
            ui.setBusyCursor(false);
            if (hb4) continue;
            if (!out.openForAppend(CommandFile)) {
                message(out.withReason(GetLanguageText(222)), PromptIcon::Error);
                failed = true;
                break;
            }
            ui.processEvents();

            if (p >= 2 && (buffered || options.AutoFeeder)) {
                if (options.AutoFeeder) {
                    out.write("AF,");
                } else if (gcode) {
                    QByteArray stop;
                    appendGCodeLine(stop, GCodeLineNumber, " M00");
                    out.write(stop);
                } else if (binary) {
                    const qsizetype offsets = job->PageOffsetsX.size();
                    const int64_t offsetIndex =
                        offsets > 0 && perPage > 0 ? (firstPlate / perPage) % offsets : 0;
                    if (!job->PageOffsetsOn || offsetIndex == 0) {
                        usbJob->AddPageInfo(int16_t(std::min(p, int32_t(INT16_MAX))),
                                            int16_t(std::min(OutputPageCount, int32_t(INT16_MAX))));
                        usbJob->AddStop();
                    }
                } else {
                    const qsizetype offsets = job->PageOffsetsX.size();
                    const int64_t offsetIndex =
                        offsets > 0 && perPage > 0 ? (firstPlate / perPage) % offsets : 0;
                    if (!job->PageOffsetsOn || offsetIndex == 0)
                        out.write(pageStop(p, OutputPageCount, texts));
                }
            }
            if (!continuing) {
                out.write(header);
                // A page of its own is a program of its own: the same as the first.
                GCodeLineNumber = lineAfterHeader;
                GCodeToolUp = true;
                CurrentToolColour = uint32_t(options.Tools[0].Color);
            } else if (protocol == uint8_t(TMachineProtocol::HPGL)) {
                CurrentToolColour = uint32_t(options.Tools[0].Color); // the trailer before took pen 1
            }
            const int32_t toolIn = LastParameters.ToolWidth;
            BeginMachinePage(*job);
            // A later page of one engraver-language program: the page before ended
            // on the plate's values, with the tool it last asked for still in
            // (HPGL's trailer took pen 1 again).
            if (continuing && protocol == uint8_t(TMachineProtocol::BXF)) LastParameters.ToolWidth = toolIn;
            writer.startPage(continuing);
            if (binary && !continuing) {
                const TEngraveParameters& h = plate.EngravingParameters;
                usbJob = std::make_unique<TTessorBinaryFile>();
                usbJob->AddHeader(options.UseAutoZ, h.Speed, h.DownSpeed, h.Height, h.Depth, h.Delay);
                writer.setUsbJob(usbJob.get());
            }

            matrix.FirstPlate = firstPlate;
            matrix.LastPlate = lastPlate;
            {
                const ScopedMatrixHost host(writer, *job, failed);
                matrix.BuildMatrixPage();
            }
            if (model::matrixHost().stopRequested() || GlobalCounterStopped) {
                // A stopped page build leaves half a page: nothing of it is sent.
                OutputContinue = false;
                failed = true;
            } else if (isOrdered(protocol)) {
                job->ClearAllPoints();
                if (!Engrave->RenderJob())
                    failed = true;
                else
                    writer.OutputJobVectors(*job, firstCopy);
                matrix.RemoveMatrixCopies();
                model::matrixHost().closeProgress(); // the page build leaves it open for the copies' writer
            }
            writer.dropOrderedPlates(); // the plates of a page not finished are not sent either

            if (!SplitPlateActive) { // the steps of a split plate each write the same plate
                firstPlate = int32_t(std::min<int64_t>(int64_t(firstPlate) + perPage, INT32_MAX));
                lastPlate = int32_t(std::min<int64_t>(int64_t(firstPlate) + perPage - 1, job->PlateCount));
            }

            if (gcode) {
                // The tool leaves the material before the program stops or ends.
                writer.liftGCodeTool();
                QByteArray end;
                appendGCodeLine(end, GCodeLineNumber, buffered && !lastPage ? " M00" : " M05 M09 M30");
                out.write(end);
            } else if (binary) {
                usbJob->AddReturnMove(-PenPosX, -PenPosY);
            } else if (protocol == uint8_t(TMachineProtocol::HPGL)) {
                out.write(kHpglTrailer);
            } else if (buffered && !lastPage) {
                out.write(liftCommand(plate.EngravingParameters));
                out.writeStep('M', -PenPosX, -PenPosY);
                out.write(parameterCommand(plate.EngravingParameters));
            } else {
                out.writeStep('R', -PenPosX, -PenPosY);
                out.write(closing);
            }
            if (!out.close() && !failed) {
                message(out.withReason(GetLanguageText(39103).arg(CommandFile)), PromptIcon::Error);
                failed = true;
            }
            if (failed) break;

            if (!buffered || lastPage) {
                bool sent = false;
                if (binary) {
                    sent = HandOffUsbJob(*usbJob, usbLinkRecord);
                    writer.setUsbJob(nullptr);
                    usbJob.reset();
                } else if (!toFile) {
                    sent = SendFileToSerialPort(CommandFile, options.Port, protocol);
                } else {
                    sent = CopyFileToTarget(CommandFile, PageTargetName(chosen, ++transports),
                                            options.UseNetwork);
                    if (!sent) OutputContinue = false;
                }
                if (!sent)
                    failed = true;
                else if (lastPage)
                    delivered = true;
            }
            resetPenPositions();
        }

        // End steps: every way out of the page loop comes here.
        EndMachineOutput(matrix, machineMode);
        shownUnchanged = shown.giveBack();
    }
    ui.setBusyCursor(false);
    setShownJobUnchanged(shownUnchanged);
    if (!shownUnchanged) ui.repaintSurface();
    return delivered && !failed;
}

} // namespace machine
