// 10,000 one-label auto-job files dropped into the watched folder, run by the
// folder step of the auto-job window (the 5-second wait taken out) and
// printed to the PDF file printer; beside it the floor: the same layout
// loads and outputs through the dispatcher with the row set in code.
// Checked after each run: every label printed exactly once and in its own
// one-page PDF, nothing archived unprinted, the watched folder empty.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <set>

#include "labels/AutoJobProcess.h"
#include "labels/AutoJobWindowLogic.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PrinterObject.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "printing/OutputDispatch.h"
#include "printing/PrinterOutput.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/TextGrid.h"
#include "texttable/TextTable.h"

namespace {

// QV_BENCH_JOBS gives a smaller run for profiling.
const int kJobs =
    qEnvironmentVariableIsSet("QV_BENCH_JOBS") ? qEnvironmentVariableIntValue("QV_BENCH_JOBS") : 10000;

class ManualTimer : public labels::AutoJobStepTimer {
  public:
    void setActive(bool active) override { active_ = active; }
    bool isActive() const override { return active_; }

  private:
    bool active_ = false;
};

QString labelText(int i) {
    return QStringLiteral("Label %1").arg(i, 5, 10, QChar(u'0'));
}

struct Setup {
    QTemporaryDir folder;
    QString layout;

    Setup() {
        qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
        model::createModelGlobals();
        render::createEngineState();
        machine::createOutputState(folder.path());
        TOptionPaths paths;
        paths.ProgramFolder = folder.path();
        paths.UserDataRoot = folder.filePath(QStringLiteral("user"));
        paths.DocumentsFolder = folder.filePath(QStringLiteral("documents"));
        settings::createProgramOptions(paths);
        texttable::createTextTableGlobals();
        labels::createAutoJobProcessor();
        ProgramOptions->DirJobs = folder.filePath(QStringLiteral("jobs"));
        ProgramOptions->DirAutoJob = folder.filePath(QStringLiteral("auto"));
        QDir().mkpath(ProgramOptions->DirJobs);
        QDir().mkpath(ProgramOptions->DirAutoJob);
        ProgramOptions->ResetNoOfCopies = true;
        VarExpansionOn = true;

        // A 50 x 20 mm label with one text from table column 1.
        TQVJob& job = *CurrentJob;
        job.OutputDevice = 2;
        job.PrinterName = platform::pdfPrinterName();
        TQVObject& plate = *job.PlateObject();
        plate.Width = plate.BoxRight = 5000;
        plate.Height = plate.BoxBottom = 2000;
        job.PrintLayout = TSheetLayout();
        job.PrintLayout.PageWidth = 5000;
        job.PrintLayout.PageHeight = 2000;
        TQVObject& b = *job.AddObject(std::make_unique<TQVObject>());
        b.Kind = qokTextBlock;
        b.GroupId = job.NewGroupId();
        b.FlagSet = VariableTextFlag | TWHORLIMIT | TWXLEFT | TWYTOP;
        b.BoxLeft = 300;
        b.BoxTop = 500;
        b.Width = 4400;
        b.Height = b.Part.edit().FontHeight = 800;
        b.BoxRight = b.BoxLeft + b.Width;
        b.BoxBottom = b.BoxTop + b.Height;
        b.ReferenceKind = apTopLeft;
        b.UpdateAnchor();
        b.EngravingType = 1;
        b.TrueType = 1;
        b.Part.edit().FontKind = 1;
        b.Part.edit().FontName = QStringLiteral("DejaVu Sans");
        b.Part.edit().FieldText = QStringLiteral("1");
        b.Part.edit().CondensingFactor = 1.0;
        b.Part.edit().CharacterSpacing = 1.0;
        b.Part.edit().LineSpacing = 1.0;
        layout = ProgramOptions->DirJobs + QStringLiteral("/label.bxf");
        job.FileName = layout;
        job.SaveJob();
        // One output before the timing, so neither side pays the first font and printer set-up.
        TextList->setCell(1, 1, QStringLiteral("warm-up"));
        if (printing::RunOutput(false)) QFile::remove(printing::lastPrintoutFile());
        ClearTextTable(false);
    }
    ~Setup() {
        labels::destroyAutoJobProcessor();
        texttable::createTextTableGlobals();
        settings::destroyProgramOptions();
        render::destroyEngineState();
        model::destroyModelGlobals();
    }

    void dropJobs() const {
        for (int i = 1; i <= kJobs; ++i) {
            QFile f(ProgramOptions->DirAutoJob + QStringLiteral("/job%1.vpj").arg(i, 5, 10, QChar(u'0')));
            f.open(QIODevice::WriteOnly);
            f.write((":#layoutfile label.bxf;\r\n:#separator|;\r\n:#copies1;\r\n:#textdata;\r\n" +
                     labelText(i).toLatin1() + "\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n"));
        }
    }
};

// One page each: the page tree of a PDF written by Qt names its page count.
bool onePage(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    return bytes.contains("/Count 1\n") || bytes.contains("/Count 1 ") || bytes.contains("/Count 1/");
}

// Every label once, each in a one-page PDF of its own.
void check(benchmark::State& state, const QStringList& seen, const QStringList& pdfs) {
    std::set<QString> unique(seen.begin(), seen.end());
    std::set<QString> files(pdfs.begin(), pdfs.end());
    int pagesOk = 0;
    for (const QString& pdf : pdfs)
        pagesOk += onePage(pdf) ? 1 : 0;
    state.counters["jobs"] = kJobs;
    state.counters["printed"] = double(seen.size());
    state.counters["distinct"] = double(unique.size());
    state.counters["pdfs"] = double(files.size());
    state.counters["onePage"] = pagesOk;
    bool numbered = seen.size() == kJobs;
    for (int i = 0; numbered && i < kJobs; ++i)
        numbered = unique.count(labelText(i + 1)) == 1;
    if (!numbered || int(files.size()) != kJobs || pagesOk != kJobs)
        state.SkipWithError("not every label was printed exactly once on a page of its own");
}

void BM_FolderStep(benchmark::State& state) {
    Setup setup;
    setup.dropJobs();
    QStringList seen, pdfs;
    AutoJobProcessor->hooks().runOutput = [&] {
        seen << TextList->cell(1, 1);
        const bool done = printing::RunOutput(false);
        if (done) pdfs << printing::lastPrintoutFile();
        return done;
    };
    labels::AutoJobWindowLogic logic(std::make_unique<ManualTimer>());
    logic.ToggleFolderWatch();
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        for (int step = 0; step <= kJobs && logic.TimerActive(); ++step)
            logic.TimerStep();
    }
    state.counters["msPerJob"] = double(clock.elapsed()) / kJobs;
    check(state, seen, pdfs);
    const QDir watched(ProgramOptions->DirAutoJob);
    state.counters["leftInFolder"] = double(watched.entryList({QStringLiteral("*.vpj")}, QDir::Files).size());
    state.counters["archived"] = double(QDir(watched.filePath(QStringLiteral("Printed")))
                                            .entryList({QStringLiteral("*.vpj")}, QDir::Files)
                                            .size());
    if (state.counters["leftInFolder"] != 0 || state.counters["archived"] != kJobs)
        state.SkipWithError("the watched folder was not emptied into the archive");
}
BENCHMARK(BM_FolderStep)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Floor(benchmark::State& state) {
    Setup setup;
    QStringList seen, pdfs;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        for (int i = 1; i <= kJobs; ++i) {
            CurrentJob->Clear();
            CurrentJob->LoadJob(setup.layout);
            ClearTextTable(false);
            TextList->setCell(1, 1, labelText(i));
            seen << TextList->cell(1, 1);
            if (printing::RunOutput(false)) pdfs << printing::lastPrintoutFile();
        }
    }
    state.counters["msPerJob"] = double(clock.elapsed()) / kJobs;
    check(state, seen, pdfs);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
