// The job driver of GGIS machines: every page of the plate matrix as one
// program in the command file, the plate changed between pages, each page
// sent through the GGIS port or written to its own file.
#include <QDir>
#include <optional>

#include "language/LanguageText.h"
#include "machine/CommandWriter.h"
#include "machine/EngraveJob.h"
#include "machine/Ggis.h"
#include "machine/OutputChecks.h"
#include "machine/OutputState.h"
#include "machine/OutputUi.h"
#include "machine/PageWriterHost.h"
#include "machine/VectorWriter.h"
#include "model/Globals.h"
#include "model/GroupHelpers.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace machine {

namespace {

void error(const QString& text) {
    platform::prompts().message(text, GetLanguageText(51), platform::PromptIcon::Error,
                                platform::PromptButtons::Ok);
}

} // namespace

// Returns true only when the last page was handed over and nothing failed. Without a current job,
// its plate object, the options or the plate matrix it returns false before any output state is
// touched.
bool GGISWriteJob(bool toFile, const QString& chosen) {
    TQVJob* job = CurrentJob;
    if (!job || !job->PlateObject() || !ProgramOptions || !PlateMatrix) return false;
    const TProgramOption& options = *ProgramOptions;
    const TQVObject& plate = *job->PlateObject();
    OutputUi& ui = outputUi();

    bool delivered = false;
    bool failed = false;
    {
        ui.setBusyCursor(true);
        render::FlagGuard busy(OutputBusy, uint8_t(1));
        const GGISWorkArea area =
            ReadGGISWorkArea(QDir(options.DirProgram).filePath(QStringLiteral("GGIS.INI")),
                             options.MachineName, options.XSize, options.YSize);
        std::optional<render::FlagGuard<uint8_t>> machineMode;
        TMatrixObj& matrix = BeginMachineOutput(*job, machineMode);
        CentredStartOrigin(*job);
        MatrixOutput = true;
        const int64_t perPage = int64_t(job->Columns) * job->Rows;
        int32_t firstPlate = 1;
        int32_t lastPlate = int32_t(std::min<int64_t>(job->PlateCount, perPage));
        OutputPageCount = MatrixPageCount(job->PlateCount, job->Columns, job->Rows);

        WriterSetup setup;
        setup.protocol = uint8_t(TMachineProtocol::GGIS);
        setup.sheetWidth = plate.Width; // GGIS turns the plate, not the sheet
        setup.sheetHeight = plate.Height;
        setup.layoutType = job->LayoutType;
        // Only a unit factor of exactly 2540.0, the hundredths of a millimetre in an inch, gives
        // three decimals; the tool width in the pass heads is written with them.
        setup.unitDecimals = job->UnitFactor == 2540.0 ? 3 : 2;
        CommandWriter out;
        VectorWriter writer(out, setup, EngraverTexts::fromLanguage());
        GGISProgram program(area);
        // The writer puts its passes into this program and takes the text out again after each
        // object; without a program it writes no GGIS passes.
        writer.setGgisProgram(&program);

        for (int32_t p = 1; p <= OutputPageCount && OutputContinue; ++p) {
            OutputPage = p;
            GGISNextPlatePrompt(p);
            // The same path serves each page, so a page must be delivered before the next turn
            // creates the file again.
            if (!out.create(CommandFile)) {
                error(out.withReason(GetLanguageText(221)));
                failed = true;
                break;
            }
            ui.setBusyCursor(false);
            if (!out.openForAppend(CommandFile)) {
                error(out.withReason(GetLanguageText(222)));
                failed = true;
                break;
            }
            ui.processEvents();
            // Header, passes and trailer share the program's text, which is taken and written
            // after each, so the order of the calls is the order in the file.
            program.header(plate.EngravingParameters->Speed, plate.EngravingParameters->DownSpeed);
            out.write(program.takeText());
            BeginMachinePage(*job);

            matrix.FirstPlate = firstPlate;
            matrix.LastPlate = lastPlate;
            {
                const ScopedMatrixHost host(writer, *job, failed);
                matrix.BuildMatrixPage();
            }
            if (model::matrixHost().stopRequested() || GlobalCounterStopped) {
                // A stopped page build leaves half a page: nothing of it is sent.
                OutputContinue = false;
                // Marks the page so that the loop is left after the file is closed and before
                // delivery.
                failed = true;
            }
            // With 10 plates, 6 to a page, the first page holds 1 to 6 and the second 7 to min(12,
            // 10) = 10. The cap at INT32_MAX keeps the step past the last page from overflowing.
            firstPlate = int32_t(std::min<int64_t>(int64_t(firstPlate) + perPage, INT32_MAX));
            lastPlate = int32_t(std::min<int64_t>(int64_t(firstPlate) + perPage - 1, job->PlateCount));

            program.trailer();
            out.write(program.takeText());
            // The close stands first in the condition, so the file is closed after a failure too;
            // the message appears only when nothing failed before.
            if (!out.close() && !failed) {
                error(out.withReason(GetLanguageText(39103).arg(CommandFile)));
                failed = true;
            }
            if (failed) break;
            if (!GGISDeliverPage(CommandFile, p, toFile, chosen))
                failed = true;
            else if (p == OutputPageCount)
                delivered = true;
            resetPenPositions();
        }

        // End steps: every way out of the page loop comes here.
        EndMachineOutput(matrix, machineMode);
    }
    // A failed create leaves the loop with the busy cursor still on, so it is cleared here as
    // well.
    ui.setBusyCursor(false);
    ui.repaintSurface();
    return delivered && !failed;
}

} // namespace machine
