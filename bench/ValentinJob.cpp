// 2,000 labels of 60 x 30 mm from a table, one a page, each a text and a
// Code 128 symbol, as one KT label-printer job at 203 dpi: from the job in
// memory through the dispatcher to the raw document in the file sink. The
// first job in a fresh process is reported beside the median of repeated
// ones, with the fresh process's peak memory; the raw document's digest is
// checked against ValentinJob.kept.
//
// The floor, in the same process after every job: QPainter draws the same
// texts and the same bars (libzint's modules) in 32 bits a page and cuts it
// to 1 bit, as the converter draws, run-length codes it as PCX lines and
// writes the same per-page files the same way (written beside and renamed
// into place), then the document. "ratio" is the job / the floor. (Drawing
// straight into a 1-bit picture is no floor: Qt paints those slowly.)
#include <benchmark/benchmark.h>
#include <zint.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "BenchHarness.h"
#include "devices/Globals.h"
#include "devices/Spooler.h"
#include "devices/ValentinConvert.h"
#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PrinterObject.h"
#include "platform/PromptService.h"
#include "platform/RawPrinter.h"
#include "printing/OutputDispatch.h"
#include "devices/PCXImage.h"
#include "render/EngineState.h"
#include "render/steps/ZintBarcode.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"

namespace {

// The size whose output is kept; QV_BENCH_LABELS gives another for profiling.
constexpr int kKeptLabels = 2000;
const int kLabels =
    qEnvironmentVariableIsSet("QV_BENCH_LABELS") ? qEnvironmentVariableIntValue("QV_BENCH_LABELS") : kKeptLabels;
constexpr int kDpi = 203;

QString textOf(int i) {
    return QStringLiteral("Plate %1 Room %2").arg(i, 5, 10, QChar(u'0')).arg(i % 300);
}
QString codeOf(int i) {
    return QStringLiteral("QV%1").arg(i, 8, 10, QChar(u'0'));
}

TQVObject& addBlock(int32_t top, int32_t height, uint32_t flags) {
    TQVObject& b = *CurrentJob->AddObject(std::make_unique<TQVObject>());
    b.Kind = qokTextBlock;
    b.GroupId = CurrentJob->NewGroupId();
    b.FlagSet = flags;
    b.BoxLeft = 300;
    b.BoxTop = top;
    b.Width = 5400;
    b.Height = b.Part.edit().FontHeight = height;
    b.BoxRight = b.BoxLeft + b.Width;
    b.BoxBottom = b.BoxTop + b.Height;
    b.ReferenceKind = apTopLeft;
    b.UpdateAnchor();
    b.EngravingType = 1;
    b.Part.edit().CondensingFactor = 1.0;
    b.Part.edit().CharacterSpacing = 1.0;
    b.Part.edit().LineSpacing = 1.0;
    return b;
}

void makeJob() {
    TQVJob& job = *CurrentJob;
    job.OutputDevice = 3;
    job.PrinterName = QString(); // the file sink
    TQVObject& plate = *job.PlateObject();
    plate.Width = plate.BoxRight = 6000;
    plate.Height = plate.BoxBottom = 3000;
    plate.EngraveBorder = 0;
    job.PrintLayout = TSheetLayout();
    job.PrintLayout.PageWidth = 6000;
    job.PrintLayout.PageHeight = 3000;
    TQVObject& text = addBlock(200, 500, VariableTextFlag | TWHORLIMIT | TWXLEFT | TWYTOP);
    text.TrueType = 1;
    text.Part.edit().FontKind = 1;
    text.Part.edit().FontName = QStringLiteral("DejaVu Sans");
    text.Part.edit().FieldText = QStringLiteral("1");
    TQVObject& code = addBlock(900, 1900, VariableTextFlag | TWHORSTRETCH | TWVERSTRETCH);
    code.Part.edit().FontKind = 2;
    code.Zint.edit().BarcodeType = tBARCODE_CODE128;
    code.Part.edit().FieldText = QStringLiteral("2");
    TextList->setSize(3, kLabels + 1);
    for (int i = 0; i < kLabels; ++i) {
        TextList->setCell(1, i + 1, textOf(i));
        TextList->setCell(2, i + 1, codeOf(i));
    }
    ProgramOptions->BarcodeVersion = 2;
    ProgramOptions->ResetNoOfCopies = false;
    ProgramOptions->Copies = 1;
    printing::printPanelValues().range = printing::RangeKind::All;
    platform::PrinterPage page = platform::printerObject().page();
    page.resolution = kDpi;
    platform::printerObject().setPage(page);
}

// As the converter replaces its files: written beside, the old name removed, renamed into place.
void replaceFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    QTemporaryFile file(folder + u'/' + name + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) return;
    file.write(bytes);
    file.close();
    const QByteArray target = QFile::encodeName(folder + u'/' + name);
    ::unlink(target.constData());
    std::rename(QFile::encodeName(file.fileName()).constData(), target.constData());
}

QByteArray bmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The floor: the same page drawn straight in 32 bits, cut to 1 bit, coded and written.
QByteArray floorJob(const QString& program, const QString& diagnostics, const QString& sink) {
    const double scale = kDpi / 2540.0;
    const QSize size(qRound(6000 * scale), qRound(3000 * scale));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(qRound(500 * scale));
    QByteArray job;
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    for (int i = 0; i < kLabels; ++i) {
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(300 * scale, 700 * scale), textOf(i));
            ZBarcode_Clear(symbol.get());
            symbol->symbology = BARCODE_CODE128;
            const QByteArray data = codeOf(i).toLatin1();
            ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                            int(data.size()));
            const double module = 5400 * scale / std::max(1, symbol->width);
            for (int x = 0; x < symbol->width; ++x)
                if ((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1)
                    painter.fillRect(QRectF(300 * scale + x * module, 900 * scale, module, 1900 * scale),
                                     Qt::black);
        }
        page = page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        const QByteArray bmp = bmpBytes(page);
        replaceFile(program, QStringLiteral("valentin.bmp"), bmp);
        const int lineBytes = (size.width() + 7) / 8;
        QByteArray pcx(128, '\0');
        for (int y = 0; y < size.height(); ++y)
            printing::encodePcxLine(page.constScanLine(y), lineBytes, pcx);
        replaceFile(diagnostics, QStringLiteral("testpcx.pcx"), pcx);
        replaceFile(diagnostics, QStringLiteral("testpcx.bmp"), bmp);
        job.append(labels::kImageHeader).append(pcx).append(labels::pagePrintCommands());
    }
    replaceFile(program, QStringLiteral("valentin.txt"), job);
    replaceFile(diagnostics, QStringLiteral("valentin.txt"), job);
    replaceFile(sink, QStringLiteral("floor.prn"), job);
    return job;
}

void BM_ValentinJobToRawDocument(benchmark::State& state) {
    QTemporaryDir folder;
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toUtf8());
    const QString sink = folder.filePath(QStringLiteral("sink"));
    QDir().mkpath(sink);
    platform::setRawSinkFolder(sink);
    model::createModelGlobals();
    render::createEngineState();
    machine::createOutputState(folder.path());
    TOptionPaths paths = TOptionPaths::fromPlatform();
    paths.ProgramFolder = folder.filePath(QStringLiteral("program"));
    QDir().mkpath(paths.ProgramFolder);
    settings::createProgramOptions(paths);
    texttable::createTextTableGlobals();
    labels::createSpooler();
    labels::createValentinConverter();
    VarExpansionOn = true;
    makeJob();
    const QString diagnostics = labels::diagnosticFolder();

    const auto clearSink = [&sink] {
        for (const QString& f : QDir(sink).entryList(QDir::Files))
            QFile::remove(sink + u'/' + f);
    };
    qvbench::Routine job;
    job.before = clearSink;
    job.run = [] { return printing::RunOutput(false); };
    job.baseline = [&] { floorJob(paths.ProgramFolder, diagnostics, sink); };
    qvbench::timeRoutine(state, "BM_ValentinJobToRawDocument", job);
    if (!state.error_occurred()) {
        clearSink();
        if (!printing::RunOutput(false)) {
            qvbench::fail(state, "the last job did not complete");
        } else {
            state.counters["labels"] = kLabels;
            state.counters["document_mb"] = double(QFileInfo(labels::valentinTextPath()).size()) / (1024.0 * 1024.0);
            state.counters["peak_mb"] = qvbench::peakMegabytes();
            // Another size, for profiling, has no kept value.
            if (kLabels == kKeptLabels)
                qvbench::checkKept(state, "ValentinJobToRawDocument", qvbench::fileDigest(labels::valentinTextPath()));
        }
    }
    labels::destroyValentinConverter();
    labels::destroySpooler();
    texttable::createTextTableGlobals();
    settings::destroyProgramOptions();
    render::destroyEngineState();
    model::destroyModelGlobals();
    platform::setRawSinkFolder(QString());
}
BENCHMARK(BM_ValentinJobToRawDocument)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
