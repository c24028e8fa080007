// 500 cable-marker labels of 50 x 25 mm, each with a variable text and a
// diameter from the text table, from the job in memory to the ".plt" file
// through the dispatcher's marker route, as the print panel starts it.
// The floor, in the same process: QPainter draws the same texts into
// head-wide images, which are run-length coded to the same kind of text, and
// the same by-product bitmaps are written; "ratio" is the job / the floor.
// The first job in a fresh process is reported beside the median of repeated
// ones; the ".plt" file's digest is checked against MarkerJob.kept.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "BenchHarness.h"
#include "devices/Globals.h"
#include "devices/Marker.h"
#include "devices/MarkerConvert.h"
#include "devices/Spooler.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "printing/OutputDispatch.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"

namespace {

// The size whose output is kept; QV_BENCH_LABELS gives another for profiling.
constexpr int kKeptLabels = 500;
const int kLabels =
    qEnvironmentVariableIsSet("QV_BENCH_LABELS") ? qEnvironmentVariableIntValue("QV_BENCH_LABELS") : kKeptLabels;

QString labelText(int i) {
    return QStringLiteral("W%1-X%2").arg(i, 4, 10, QChar(u'0')).arg(i % 40);
}

void makeJob() {
    TQVJob& job = *CurrentJob;
    job.OutputDevice = uint8_t(printing::OutputDevice::Marker);
    TQVObject& plate = *job.PlateObject();
    plate.Width = plate.BoxRight = 5000;
    plate.Height = plate.BoxBottom = 2500;
    plate.EngraveBorder = 0;
    job.PrintLayout = TSheetLayout();
    job.PrintLayout.PageWidth = 5000;
    job.PrintLayout.PageHeight = 2500;
    TQVObject& b = *job.AddObject(std::make_unique<TQVObject>());
    b.Kind = qokTextBlock;
    b.GroupId = job.NewGroupId();
    b.FlagSet = VariableTextFlag | TWHORLIMIT | TWXLEFT | TWYTOP;
    b.TrueType = 1;
    b.EngravingType = 1;
    b.Part.edit().FontKind = 1;
    b.Part.edit().FontName = QStringLiteral("DejaVu Sans");
    b.Part.edit().FieldText = QStringLiteral("1");
    b.Part.edit().CondensingFactor = 1.0;
    b.Part.edit().CharacterSpacing = 1.0;
    b.Part.edit().LineSpacing = 1.0;
    b.BoxLeft = 300;
    b.BoxTop = 600;
    b.Width = 4400;
    b.Height = b.Part.edit().FontHeight = 1000;
    b.BoxRight = b.BoxLeft + b.Width;
    b.BoxBottom = b.BoxTop + b.Height;
    b.ReferenceKind = apTopLeft;
    b.UpdateAnchor();
    TextList->setSize(3, kLabels + 1);
    for (int i = 0; i < kLabels; ++i) {
        TextList->setCell(1, i + 1, labelText(i));
        TextList->setCell(2, i + 1, QString::number(3 + i % 10));
    }
    MarkerDevice->LabelWidth = plate.Width;
    MarkerDevice->LabelLength = plate.Height;
    MarkerDevice->DiameterColumn = 2;
    ProgramOptions->ResetNoOfCopies = false;
    ProgramOptions->Copies = 1;
    printing::printPanelValues().range = printing::RangeKind::All;
}

// The same labels drawn by QPainter alone into head-wide images and coded the same way.
qint64 floorBytes(const QString& folder) {
    TMarker& m = *MarkerDevice;
    m.UsePixelScale();
    const double u = m.Data().PrinterUnits;
    const int head = m.GetPrinterWidthOrPixels();
    const int rows = int(m.GetLabelLength() * u + 0.5);
    const int width = int(m.GetLabelWidth() * u + 0.5);
    m.UseUnitScale();
    QByteArray out;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(1, rows / 3));
    for (int i = 0; i < kLabels; ++i) {
        QImage mark(head, rows, QImage::Format_RGB32);
        mark.fill(Qt::white);
        {
            QPainter p(&mark);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRect((head - width) / 2, 0, width, rows), Qt::AlignCenter, labelText(i));
        }
        QImage label = mark.copy();
        label.save(folder + QStringLiteral("/lab.bmp"), "BMP");
        mark.save(folder + QStringLiteral("/mark.bmp"), "BMP");
        for (const QSize box : {QSize(460, 280), QSize(115, 70)}) {
            const QImage preview = label.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
            preview.save(folder + QStringLiteral("/prv.bmp"), "BMP");
            for (int y = 0; y < preview.height(); ++y)
                labels::appendRuns(out, preview, y);
        }
        out.append("p,");
        for (int y = 0; y < rows; ++y) {
            out.append("1,");
            labels::appendRuns(out, label, y);
        }
        for (int y = 0; y < rows; ++y)
            out.append("0,");
    }
    QFile file(folder + QStringLiteral("/floor.plt"));
    file.open(QIODevice::WriteOnly);
    file.write(out);
    return out.size();
}

void BM_MarkerJobToPlt(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    model::createModelGlobals();
    render::createEngineState();
    machine::createOutputState(folder.path());
    TOptionPaths paths;
    paths.ProgramFolder = folder.filePath(QStringLiteral("program"));
    paths.UserDataRoot = folder.filePath(QStringLiteral("user"));
    paths.DocumentsFolder = folder.filePath(QStringLiteral("documents"));
    QDir().mkpath(paths.ProgramFolder);
    settings::createProgramOptions(paths);
    texttable::createTextTableGlobals();
    labels::createMarkerDevice();
    labels::createSpooler();
    labels::loadMarkerConfig();
    labels::connectTextTableToMarker();
    VarExpansionOn = true;
    makeJob();
    auto* prompts = new platform::ScriptedPromptService;
    auto previous = platform::setPromptService(std::unique_ptr<platform::PromptService>(prompts));
    const QString plt = folder.filePath(QStringLiteral("print.plt"));

    qvbench::Routine job;
    job.before = [&] { prompts->answerFile(plt); };
    job.run = [] { return printing::RunOutput(false); };
    job.baseline = [&] { floorBytes(paths.ProgramFolder); };
    qvbench::timeRoutine(state, "BM_MarkerJobToPlt", job);
    if (!state.error_occurred()) {
        state.counters["labels"] = kLabels;
        state.counters["plt_mb"] = double(QFileInfo(plt).size()) / (1024.0 * 1024.0);
        // Another size, for profiling, has no kept value.
        if (kLabels == kKeptLabels) qvbench::checkKept(state, "MarkerJobToPlt", qvbench::fileDigest(plt));
    }
    platform::setPromptService(std::move(previous));
    labels::destroySpooler();
    labels::destroyMarkerDevice();
    texttable::createTextTableGlobals();
    settings::destroyProgramOptions();
    render::destroyEngineState();
    model::destroyModelGlobals();
}
BENCHMARK(BM_MarkerJobToPlt)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
