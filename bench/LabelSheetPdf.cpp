// 500 labels from a table, each a text and a Code 128 symbol, 3 x 7 labels
// on A4, printed to PDF through the output dispatcher as the print panel
// starts it: the first print in a fresh process beside the median of repeated
// ones. The last print's pages and the symbols zbarimg decodes on them are
// checked against LabelSheetPdf.kept; counters give the process's peak memory
// and the file's size. Where glabels-3-batch is installed (tools/bench-peers)
// gLabels 3 merges the same table into a PDF in the same run: its time,
// processor time and file size as the "peer_" counters, and "peer_x" the
// times it takes of our first print.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <sys/resource.h>

#include "BenchHarness.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Printers.h"
#include "platform/PromptService.h"
#include "printing/OutputDispatch.h"
#include "printing/PrinterOutput.h"
#include "render/EngineState.h"
#include "render/steps/ZintBarcode.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"

namespace {

// QV_BENCH_LABELS gives another size: one without a value in LabelSheetPdf.kept fails its check.
const int kLabels =
    qEnvironmentVariableIsSet("QV_BENCH_LABELS") ? qEnvironmentVariableIntValue("QV_BENCH_LABELS") : 500;

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TQVObject& addBlock(int32_t top, int32_t height, uint32_t flags) {
    TQVObject& b = *CurrentJob->AddObject(std::make_unique<TQVObject>());
    b.Kind = qokTextBlock;
    b.GroupId = CurrentJob->NewGroupId();
    b.FlagSet = flags;
    b.BoxLeft = 500;
    b.BoxTop = top;
    b.Width = 6000;
    b.Height = b.Part.edit().FontHeight = height;
    b.BoxRight = b.BoxLeft + b.Width;
    b.BoxBottom = b.BoxTop + b.Height;
    b.ReferenceKind = apTopLeft;
    b.UpdateAnchor();
    b.EngravingType = 1;
    // As a new block of the editor gets them; a factor of 0 would squeeze the text to nothing.
    b.Part.edit().CondensingFactor = 1.0;
    b.Part.edit().CharacterSpacing = 1.0;
    b.Part.edit().LineSpacing = 1.0;
    return b;
}

// The job of the peer script: a text line and a Code 128 symbol from the two table columns.
void makeJob() {
    TQVJob& job = *CurrentJob;
    job.OutputDevice = 2;
    job.PrinterName = platform::pdfPrinterName();
    job.FileName = QStringLiteral("Labels.vtp");
    TQVObject& plate = *job.PlateObject();
    plate.Width = plate.BoxRight = 7000;
    plate.Height = plate.BoxBottom = 4200;
    plate.EngraveBorder = 0;
    job.PrintLayout = TSheetLayout();
    job.PrintLayout.PageWidth = 21000;
    job.PrintLayout.PageHeight = 29700;
    TQVObject& text = addBlock(400, 700, VariableTextFlag | TWHORLIMIT | TWXLEFT | TWYTOP);
    text.TrueType = 1;
    text.Part.edit().FontKind = 1;
    text.Part.edit().FontName = QStringLiteral("DejaVu Sans");
    text.Part.edit().FieldText = QStringLiteral("1");
    TQVObject& code = addBlock(1400, 2400, VariableTextFlag | TWHORSTRETCH | TWVERSTRETCH);
    code.Part.edit().FontKind = 2;
    code.Zint.edit().BarcodeType = tBARCODE_CODE128;
    code.Part.edit().FieldText = QStringLiteral("2");
    TextList->setSize(3, kLabels + 1);
    for (int i = 0; i < kLabels; ++i) {
        TextList->setCell(1, i + 1,
                          QStringLiteral("Plate %1 Room %2").arg(i, 5, 10, QChar(u'0')).arg(i % 300));
        TextList->setCell(2, i + 1, QStringLiteral("QV%1").arg(i, 8, 10, QChar(u'0')));
    }
    ProgramOptions->BarcodeVersion = 2;
    ProgramOptions->ResetNoOfCopies = false;
    ProgramOptions->Copies = 1;
    printing::printPanelValues().range = printing::RangeKind::All;
}

// The peer's label: the same text line and Code 128 symbol, 3 x 7 labels of 63.5 x 38.1 mm on A4.
constexpr char kPeerLabels[] = R"(<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Test" part="T-63x38" size="A4" width="210mm" height="297mm" description="63.5 x 38.1 mm labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="63.5mm" height="38.1mm" round="2mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="1.5mm"/>
      <Layout nx="3" ny="7" x0="7.2mm" y0="15.1mm" dx="66mm" dy="38.1mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="3mm" y="3mm" w="57mm" h="8mm" justify="Left" valign="Top" auto_shrink="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="DejaVu Sans" font_size="10" font_weight="Regular" font_italic="False" color="0x000000ff" line_spacing="1"><Field name="name"/></Span>
    </Object-text>
    <Object-barcode x="3mm" y="14mm" w="57mm" h="20mm" style="Code128" backend="gnu-barcode" text="True" checksum="True" color="0x000000ff" field="code" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"/>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="data.csv"/>
</Glabels-document>
)";

double childCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// gLabels 3 merging the job's table in a fresh process, under a virtual X server; skipped when absent.
void runPeer(benchmark::State& state, const QString& folder) {
    const QString batch = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (batch.isEmpty() || xvfb.isEmpty()) return;
    QDir(folder).mkpath(QStringLiteral("peer"));
    const QString dir = folder + QStringLiteral("/peer/");
    QFile csv(dir + QStringLiteral("data.csv"));
    QFile labels(dir + QStringLiteral("labels.glabels"));
    if (!csv.open(QIODevice::WriteOnly) || !labels.open(QIODevice::WriteOnly)) return;
    QByteArray rows = "name,code\r\n";
    for (int r = 1; r < TextList->rowCount(); ++r)
        rows += TextList->cell(1, r).toUtf8() + ',' + TextList->cell(2, r).toUtf8() + "\r\n";
    csv.write(rows);
    csv.close();
    labels.write(kPeerLabels);
    labels.close();
    QProcess peer;
    peer.setWorkingDirectory(dir);
    const double cpuBefore = childCpuMs();
    QElapsedTimer clock;
    clock.start();
    peer.start(xvfb, {QStringLiteral("-a"), batch, QStringLiteral("-o"), QStringLiteral("out.pdf"),
                      QStringLiteral("labels.glabels")});
    peer.waitForFinished(-1);
    const double ms = double(clock.elapsed());
    const QFileInfo out(dir + QStringLiteral("out.pdf"));
    if (peer.exitCode() != 0 || !out.isFile()) return;
    state.counters["peer_ms"] = ms;
    state.counters["peer_cpu_ms"] = childCpuMs() - cpuBefore;
    state.counters["peer_pdfMB"] = double(out.size()) / (1024.0 * 1024.0);
    if (const auto first = state.counters.find("first_ms");
        first != state.counters.end() && first->second > 0)
        state.counters["peer_x"] = ms / first->second;
}

void BM_LabelSheetsToPdf(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    model::createModelGlobals();
    render::createEngineState();
    machine::createOutputState(folder.path());
    settings::createProgramOptions();
    texttable::createTextTableGlobals();
    VarExpansionOn = true;
    makeJob();
    QString pdf;
    qvbench::Routine printingRoute;
    printingRoute.before = [&] {
        if (!pdf.isEmpty()) QFile::remove(pdf);
    };
    printingRoute.run = [&] {
        if (!printing::RunOutput(false)) return false;
        pdf = printing::lastPrintoutFile();
        return QFileInfo(pdf).isFile();
    };
    qvbench::timeRoutine(state, "BM_LabelSheetsToPdf", printingRoute);
    if (!state.error_occurred()) {
        state.counters["peakMB"] = qvbench::peakMegabytes();
        state.counters["labels"] = kLabels;
        // The last print, checked outside the timing: its pages and every symbol decoded.
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                                  .match(run(QStringLiteral("pdfinfo"), {pdf}));
        state.counters["pdfMB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
        // QV_BENCH_PDF names a file to keep the last print in, for a look at its pages.
        if (qEnvironmentVariableIsSet("QV_BENCH_PDF")) {
            const QString kept = qEnvironmentVariable("QV_BENCH_PDF");
            QFile::remove(kept);
            QFile::copy(pdf, kept);
        }
        const QString stem = folder.filePath(QStringLiteral("page"));
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                                         QStringLiteral("-png"), pdf, stem});
        QStringList decoded;
        for (const QString& f : QDir(folder.path()).entryList({QStringLiteral("page*.png")}, QDir::Files))
            decoded += run(QStringLiteral("zbarimg"),
                           {QStringLiteral("-q"), QStringLiteral("--raw"), folder.filePath(f)})
                           .split(u'\n', Qt::SkipEmptyParts);
        decoded.removeDuplicates();
        qvbench::checkKept(state, "BM_LabelSheetsToPdf" + std::to_string(kLabels),
                           (pages.hasMatch() ? pages.captured(1).toStdString() : std::string("?")) +
                               " pages " + std::to_string(decoded.size()) + " symbols decoded");
        runPeer(state, folder.path());
    }
    texttable::createTextTableGlobals();
    settings::destroyProgramOptions();
    render::destroyEngineState();
    model::destroyModelGlobals();
}
BENCHMARK(BM_LabelSheetsToPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
