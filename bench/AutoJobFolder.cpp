// 1,500 one-label auto-job files dropped into the watched folder, one in
// twenty damaged (empty, random bytes, UTF-16, a data block without its end,
// no end line), run by the folder step of the auto-job window (the 5-second
// wait taken out, its clock moved on by 5 s a step) and printed to the PDF
// file printer; beside it the floor: the same layout loads and outputs
// through the dispatcher with the row set in code. Checked after each run:
// every valid label printed exactly once, in its own one-page PDF, and filed
// under "Printed"; every damaged file under "Error" with its reason, none
// printed; the watched folder empty. A difference fails the run (exit 1).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <set>

#include "production/autojobs/AutoJobProcess.h"
#include "production/autojobs/AutoJobWindowLogic.h"
#include "BenchHarness.h"
#include "platform/Folders.h"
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
#include "model/TextGrid.h"
#include "texttable/TextTable.h"

namespace {

// QV_BENCH_JOBS gives a smaller run for profiling.
const int kJobs =
    qEnvironmentVariableIsSet("QV_BENCH_JOBS") ? qEnvironmentVariableIntValue("QV_BENCH_JOBS") : 1500;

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

// One in twenty files is damaged, in turn of five kinds.
bool damaged(int i) {
    return i % 20 == 7;
}

QByteArray jobBytes(int i) {
    const QByteArray whole = ":#layoutfile label.bxf;\r\n:#separator|;\r\n:#copies1;\r\n:#textdata;\r\n" +
                             labelText(i).toLatin1() + "\r\n:#enddata;\r\n:#print;\r\n:#eof;\r\n";
    if (!damaged(i)) return whole;
    switch ((i / 20) % 5) {
    case 0:
        return QByteArray();
    case 1: {
        QByteArray b(3000, '\0');
        for (int k = 0; k < b.size(); ++k)
            b[k] = char((k * 7919 + i) % 256);
        return b;
    }
    case 2: {
        QByteArray b("\xFF\xFE");
        for (const char c : whole)
            b += c, b += '\0';
        return b;
    }
    case 3:
        return QByteArray(whole).replace(":#enddata;\r\n", "");
    default:
        return QByteArray(whole).replace(":#eof;\r\n", "");
    }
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

    // A fresh folder, archive and printout folder for every run.
    void dropJobs() const {
        const QDir watched(ProgramOptions->DirAutoJob);
        QDir(watched.filePath(QStringLiteral("Printed"))).removeRecursively();
        QDir(watched.filePath(QStringLiteral("Error"))).removeRecursively();
        QDir(platform::printoutFolder()).removeRecursively();
        for (int i = 1; i <= kJobs; ++i) {
            QFile f(ProgramOptions->DirAutoJob + QStringLiteral("/job%1.vpj").arg(i, 5, 10, QChar(u'0')));
            f.open(QIODevice::WriteOnly);
            f.write(jobBytes(i));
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

int validJobs() {
    int n = 0;
    for (int i = 1; i <= kJobs; ++i)
        n += damaged(i) ? 0 : 1;
    return n;
}

// Every valid label once, each in a one-page PDF of its own; empty when so, else what differs.
std::string countLabels(benchmark::State& state, const QStringList& seen, const QStringList& pdfs,
                        bool withDamaged) {
    std::set<QString> unique(seen.begin(), seen.end());
    std::set<QString> files(pdfs.begin(), pdfs.end());
    int pagesOk = 0;
    for (const QString& pdf : pdfs)
        pagesOk += onePage(pdf) ? 1 : 0;
    const int expected = withDamaged ? validJobs() : kJobs;
    state.counters["jobs"] = kJobs;
    state.counters["printed"] = double(seen.size());
    state.counters["distinct"] = double(unique.size());
    state.counters["pdfs"] = double(files.size());
    state.counters["onePage"] = pagesOk;
    bool numbered = seen.size() == expected;
    for (int i = 1; numbered && i <= kJobs; ++i)
        numbered = unique.count(labelText(i)) == ((withDamaged && damaged(i)) ? 0u : 1u);
    if (!numbered || int(files.size()) != expected || pagesOk != expected)
        return "not every valid label was printed exactly once on a page of its own";
    return std::string();
}

void BM_FolderStep(benchmark::State& state) {
    Setup setup;
    QStringList seen, pdfs;
    qint64 clockMs = 0;
    AutoJobProcessor->hooks().elapsedMs = [&] { return clockMs; };
    AutoJobProcessor->hooks().runOutput = [&] {
        seen << TextList->cell(1, 1);
        const bool done = printing::RunOutput(false);
        if (done) pdfs << printing::lastPrintoutFile();
        return done;
    };
    labels::AutoJobWindowLogic logic(std::make_unique<ManualTimer>());
    logic.ToggleFolderWatch();
    std::string why;
    qvbench::Routine routine;
    routine.before = [&] {
        seen.clear();
        pdfs.clear();
        setup.dropJobs();
    };
    routine.run = [&] {
        // Until the folder has been idle longer than the quiet time of unfinished files.
        const qint64 idleSteps = TAutoJobProcess::kQuietMs / labels::AutoJobWindowLogic::kFolderIntervalMs + 2;
        for (qint64 idle = 0; idle < idleSteps && logic.TimerActive();) {
            logic.TimerStep();
            clockMs += labels::AutoJobWindowLogic::kFolderIntervalMs;
            idle = AutoJobProcessor->JobFileName.isEmpty() ? idle + 1 : 0;
        }
        why = countLabels(state, seen, pdfs, true);
        const QDir watched(ProgramOptions->DirAutoJob);
        const auto count = [&](const QString& sub, const QString& mask) {
            return int(QDir(watched.filePath(sub)).entryList({mask}, QDir::Files).size());
        };
        const int left = count(QStringLiteral("."), QStringLiteral("*.vpj"));
        const int archived = count(QStringLiteral("Printed"), QStringLiteral("*.vpj"));
        const int failed = count(QStringLiteral("Error"), QStringLiteral("*.vpj"));
        const int reasons = count(QStringLiteral("Error"), QStringLiteral("*.reason.txt"));
        state.counters["leftInFolder"] = left;
        state.counters["archived"] = archived;
        state.counters["inError"] = failed;
        if (why.empty() && (left != 0 || archived != validJobs() || failed != kJobs - validJobs() ||
                            reasons != failed))
            why = "the watched folder was not worked off into \"Printed\" and \"Error\"";
        return why.empty();
    };
    qvbench::timeRoutine(state, "BM_FolderStep", routine);
    if (!why.empty()) qvbench::fail(state, why);
    state.counters["msPerJob"] = state.counters["median_ms"] / kJobs;
}
BENCHMARK(BM_FolderStep)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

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
    const std::string why = countLabels(state, seen, pdfs, false);
    if (!why.empty()) qvbench::fail(state, why);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
