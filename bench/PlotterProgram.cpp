// The whole path of the engraving output in the industry languages: from the
// job in memory (1,000 plates of three variable text lines) through the page
// build, text layout, glyphs and writing, to the HPGL program (written plate
// by plate) and to the G-code program (written ordered by pass). Each
// iteration also writes the same bytes; the counter "ratio" is the median
// over the iterations of whole path / writing alone.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <vector>

#include "WholeJob.h"
#include "machine/CommandWriter.h"
#include "machine/EngraverLanguage.h"
#include "machine/HpglGCode.h"
#include "machine/PageWriterHost.h"
#include "machine/VectorWriter.h"
#include "model/MatrixHost.h"
#include "render/Engrave.h"

namespace {

struct Fixture {
    QTemporaryDir folder;
    QString program;
    TQVJob job; // stands in for the current job while it is written
    bool ok = false;

    Fixture() {
        ok = benchjob::createEnvironment(folder);
        program = folder.path() + QStringLiteral("/Whole.pro");
    }

    // One output of the page of 1,000 plates with the job driver's page frame.
    bool writeWhole(uint8_t protocol) {
        const render::FlagGuard current(CurrentJob, &job);
        benchjob::makeJob();
        ProgramOptions->Protocol = protocol;
        TMatrixObj& matrix = *PlateMatrix;

        machine::CommandWriter out;
        out.create(program);
        if (!out.openForAppend(program)) return false;
        machine::resetPenPositions();
        OutputOriginX = OutputOriginY = 0;
        GCodeToolUp = true;
        machine::WriterSetup s;
        s.protocol = protocol;
        s.sheetWidth = matrix.MaterialWidth;
        s.sheetHeight = matrix.MaterialHeight;
        machine::VectorWriter writer(out, s, machine::EngraverTexts());
        const render::FlagGuard outputOn(MachineOutputMode, uint8_t(1));
        const render::FlagGuard busy(OutputBusy, uint8_t(1));
        if (protocol == 7)
            out.write(machine::gcodeHeader(s.gcode, GCodeLineNumber));
        else
            out.write(machine::kHpglPageHeader);
        const int firstCopy = CurrentJob->Count();
        bool failed = false;
        {
            const machine::ScopedMatrixHost host(writer, *CurrentJob, failed);
            matrix.BuildMatrixPage();
        }
        if (protocol == 7) {
            CurrentJob->ClearAllPoints();
            if (!Engrave->RenderJob())
                failed = true;
            else
                writer.OutputJobVectors(*CurrentJob, firstCopy);
            matrix.RemoveMatrixCopies();
            model::matrixHost().closeProgress();
            writer.liftGCodeTool();
            QByteArray end;
            machine::appendGCodeLine(end, GCodeLineNumber, " M05 M09 M30");
            out.write(end);
        } else {
            out.write(machine::kHpglTrailer);
        }
        return out.close() && !failed;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void wholePath(benchmark::State& state, uint8_t protocol) {
    Fixture& f = fixture();
    if (!f.ok) return state.SkipWithError("the engraving font could not be loaded");
    benchjob::timeAgainstSameBytes(state, f.program, [&] { return f.writeWhole(protocol); });
}

void WholeHpglProgram(benchmark::State& state) {
    wholePath(state, 1);
}
BENCHMARK(WholeHpglProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void WholeGCodeProgram(benchmark::State& state) {
    wholePath(state, 7);
}
BENCHMARK(WholeGCodeProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the program folder is the application's
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
