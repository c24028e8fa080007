// 5,000 labels from a table, each a text and a Code 128 symbol, 3 x 7 labels
// on A4, printed to PDF through the output dispatcher as the print panel
// starts it: the first print in a fresh process beside the median of repeated
// ones. The last print's pages and the symbols zbarimg decodes on them are
// checked against LabelSheetPdf.kept; counters give the process's peak memory
// and the file's size. The same data as the peer script
// ../shared/bench/peer-labels.sh gives gLabels.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <string>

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
#include "render/ZintBarcode.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "texttable/TextGrid.h"

namespace {

// QV_BENCH_LABELS gives a smaller run for profiling.
const int kLabels =
    qEnvironmentVariableIsSet("QV_BENCH_LABELS") ? qEnvironmentVariableIntValue("QV_BENCH_LABELS") : 5000;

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
                           (pages.hasMatch() ? pages.captured(1).toStdString() : std::string("?")) + " pages " +
                               std::to_string(decoded.size()) + " symbols decoded");
    }
    texttable::createTextTableGlobals();
    settings::destroyProgramOptions();
    render::destroyEngineState();
    model::destroyModelGlobals();
}
BENCHMARK(BM_LabelSheetsToPdf)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace
