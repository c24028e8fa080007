// Importing (File > Import) an HP-GL file of 1,000,000 pen-up/pen-down pairs (the plot file
// of the shared benchmark inputs, written here byte for byte as its script
// writes it) into the current job, against hp2xx rendering the same file to
// PNG in the same run when hp2xx is installed. The counter "peak_rss_mb" is
// the process's peak memory after the import, "file_mb" the file's size.
#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchHarness.h"
#include "ImportRoute.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/UserData.h"
#include "ui/mainwindow/ImportCommand.h"

namespace {

constexpr int kPairs = 1000000;

QByteArray plotFile() {
    QByteArray out = "IN;SP1;";
    out.reserve(40 * kPairs);
    for (int64_t i = 0; i < kPairs; ++i) {
        const int64_t x = (i * 37) % 40000, y = (i * 91) % 28000;
        out += "PU" + QByteArray::number(x) + ',' + QByteArray::number(y) + ";PD" +
               QByteArray::number(x + 100) + ',' + QByteArray::number(y) + ',' + QByteArray::number(x + 100) +
               ',' + QByteArray::number(y + 100) + ';';
    }
    out += "PU0,0;SP0;";
    return out;
}

// Kind, group, angle, boxes and points of every object of a job, so that
// speed work can show the imported geometry (and its undo copy) unchanged.
QByteArray geometryHash(const TQVJob& job) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The values go to the hash in blocks: a call per value costs more than the import.
    std::vector<int32_t> block;
    const auto flush = [&] {
        hash.addData(
            QByteArrayView(reinterpret_cast<const char*>(block.data()), qsizetype(block.size() * 4)));
        block.clear();
    };
    const auto add = [&](int32_t v) {
        block.push_back(v);
        if (block.size() == 65536) flush();
    };
    for (int i = 0; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        for (int32_t v :
             {int32_t(o.Kind), o.GroupId, o.GroupIndex, o.Rotation, o.BoxLeft, o.BoxTop, o.BoxRight,
              o.BoxBottom, o.OuterLeft, o.OuterTop, o.OuterRight, o.OuterBottom, o.ReferenceX, o.ReferenceY,
              int32_t(o.Selected), int32_t(o.BorderColor), o.PointCount()})
            add(v);
        for (const TPolyPoint& p : o.Points)
            for (int32_t v : {p.X, p.Y, int32_t(p.Pen)})
                add(v);
    }
    flush();
    return hash.result().toHex().left(16);
}

struct Setup {
    QString path;
    qint64 fileSize = 0;
    Setup() {
        platform::setPromptService(std::make_unique<platform::ScriptedPromptService>());
        // Without user management the program starts logged in with every right.
        settings::createUserData();
        UserData.LogInBuiltIn(settings::kUserAllRights);
        // Not kept: the import's peak memory is the program's, not the benchmark's copy of the file.
        path = qvbench::inputFile(QStringLiteral("peer.plt"), [](const QString& to) {
            QFile f(to);
            return f.open(QIODevice::WriteOnly) && f.write(plotFile()) > 0 && f.flush();
        });
        fileSize = QFileInfo(path).size();
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// File > Import of the plot file into a fresh job, as a running program has
// it: the first import in a fresh process and the median of repeated ones;
// the job's and the undo copy's geometry are checked against GraphicImport.kept.
void ImportHpglMillionPairs(benchmark::State& state) {
    Setup& s = setup();
    importroute::timeImport(state, "ImportHpglMillionPairs", s.path);
    if (state.error_occurred()) return;
    state.counters["objects"] = CurrentJob->Count();
    state.counters["peak_rss_mb"] = qvbench::peakMegabytes();
    state.counters["file_mb"] = double(s.fileSize) / 1048576.0;
    qvbench::checkKept(state, "ImportHpglMillionPairs",
                       std::to_string(CurrentJob->Count()) + " objects " +
                           geometryHash(*CurrentJob).toStdString() + " undo " +
                           geometryHash(*UndoJob).toStdString());
}
BENCHMARK(ImportHpglMillionPairs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void Hp2xxRendersTheSameFile(benchmark::State& state) {
    Setup& s = setup();
    const QString hp2xx = QStandardPaths::findExecutable(QStringLiteral("hp2xx"));
    if (hp2xx.isEmpty()) return state.SkipWithError("hp2xx is not installed (apt install hp2xx)");
    for (auto _ : state) {
        QProcess p;
        p.start(hp2xx, {QStringLiteral("-m"), QStringLiteral("png"), QStringLiteral("-f"),
                        QDir::tempPath() + QStringLiteral("/peer.png"), s.path});
        p.waitForFinished(-1);
        if (p.exitCode() != 0) state.SkipWithError("hp2xx failed");
    }
}
BENCHMARK(Hp2xxRendersTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
