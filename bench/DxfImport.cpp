// Importing the DXF drawing of 100,000 entities that the shared benchmark
// script writes with ezdxf (lines, circles, arcs, closed polylines, texts)
// into the current job, as the import command does it, against ezdxf reading
// the same file in the same run. "peak_rss_mb" is the process's peak memory
// after the import; the peer's time is taken inside Python, without its start.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

#include "BenchHarness.h"
#include "ImportRoute.h"
#include "import/DxfImport.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/UserData.h"
#include "ui/mainwindow/ImportCommand.h"

namespace {

constexpr int kEntities = 100000;

// The drawing part of the shared input script, unchanged.
const char* const kWriter = R"(import sys, math, random, ezdxf
out = sys.argv[1]; n = int(sys.argv[2])
random.seed(7)
doc = ezdxf.new('R2010'); msp = doc.modelspace()
for i in range(n):
    k = i % 5; x = random.uniform(0, 1000); y = random.uniform(0, 700)
    if k == 0: msp.add_line((x, y), (x + 20, y + 5))
    elif k == 1: msp.add_circle((x, y), 3 + (i % 7))
    elif k == 2: msp.add_arc((x, y), 5, 10, 200)
    elif k == 3: msp.add_lwpolyline([(x, y), (x + 4, y), (x + 4, y + 4), (x, y + 4)], close=True)
    else: msp.add_text(f"T{i}", dxfattribs={'height': 2.5, 'insert': (x, y)})
doc.saveas(out)
)";

// What the import made, so that speed work can be checked not to move a point:
// every object's kind, box, size, text fields, lines and points.
std::string geometryHash() {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const auto& value) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
    };
    for (int i = 0; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        for (int32_t v :
             {int32_t(o.Kind), o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom, o.Width, o.Height, o.GroupId,
              o.GroupIndex, o.Part->FontHeight, o.Rotation, int32_t(o.ReferenceKind), int32_t(o.TrueType)})
            add(v);
        hash.addData(o.Part->FontName.toUtf8());
        for (const QString& line : o.GetLines())
            hash.addData(line.toUtf8() + '\n');
        for (const TPolyPoint& p : o.Points) {
            add(p.X);
            add(p.Y);
            add(p.Pen);
        }
    }
    return hash.result().toHex().left(16).toStdString();
}

struct Setup {
    QString path;
    QString python;
    bool ready = false;
    Setup() {
        platform::setPromptService(std::make_unique<platform::ScriptedPromptService>());
        // Without user management the program starts logged in with every right.
        settings::createUserData();
        UserData.LogInBuiltIn(settings::kUserAllRights);
        // Debian's package of the library belongs to the system's interpreter.
        python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty()) return;
        path = qvbench::inputFile(QStringLiteral("peer.dxf"), [this](const QString& to) {
            QProcess p;
            p.start(python, {QStringLiteral("-c"), QString::fromLatin1(kWriter), to, QString::number(kEntities)});
            p.waitForFinished(-1);
            return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        });
        ready = !path.isEmpty();
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// File > Import of the drawing into a fresh job, as a running program has
// it: the first import in a fresh process and the median of repeated ones;
// the objects and their geometry are checked against DxfImport.kept.
void ImportDxf100kEntities(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("python3-ezdxf is needed to write the drawing");
    importroute::timeImport(state, "ImportDxf100kEntities", s.path);
    if (state.error_occurred()) return;
    state.counters["objects"] = CurrentJob->Count();
    state.counters["peak_rss_mb"] = qvbench::peakMegabytes();
    state.counters["file_mb"] = QFile(s.path).size() / 1048576.0;
    // What the import holds, which a first run touches fresh: nearly all of
    // its difference from the repeated runs.
    double letterPoints = 0.0, otherPoints = 0.0;
    for (int i = 0; i < CurrentJob->Count(); ++i) {
        const TQVObject& o = *CurrentJob->Items(i);
        (o.Kind == qokCharacter ? letterPoints : otherPoints) += double(o.Points.capacity());
    }
    state.counters["letter_points_mb"] = letterPoints * sizeof(TPolyPoint) / 1048576.0;
    state.counters["drawing_points_mb"] = otherPoints * sizeof(TPolyPoint) / 1048576.0;
    state.counters["objects_mb"] = CurrentJob->Count() * double(sizeof(TQVObject)) / 1048576.0;
    qvbench::checkKept(state, "ImportDxf100kEntities",
                       std::to_string(CurrentJob->Count()) + " objects " + geometryHash());
}
BENCHMARK(ImportDxf100kEntities)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Times reading data into a fresh model, as a running program has it: the
// first read in a fresh process and the median of repeated ones; after the
// last read, afterRead may look at the job, and its objects are checked
// against DxfImport.kept under name.
void timeReads(benchmark::State& state, const char* name, const QByteArray& data,
               const std::function<void()>& afterRead = {}) {
    qvbench::Routine reading;
    reading.before = [] {
        model::createModelGlobals();
        render::createEngineState();
    };
    reading.run = [&] {
        import::ReadDXF(data, {});
        return CurrentJob->Count() > 1;
    };
    qvbench::timeRoutine(state, name, reading);
    if (state.error_occurred()) return;
    if (afterRead) afterRead();
    qvbench::checkKept(state, name, std::to_string(CurrentJob->Count()) + " objects " + geometryHash());
}

// The reading alone: no outer boxes drawn, no undo snapshot.
void ReadDxf100kEntities(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("python3-ezdxf is needed to write the drawing");
    QFile f(s.path);
    f.open(QIODevice::ReadOnly);
    timeReads(state, "ReadDxf100kEntities", f.readAll());
}
BENCHMARK(ReadDxf100kEntities)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A block of many circles, drawn at one insert: the block's points grow
// entity by entity while it is recorded. Arguments: the circles.
void ReadBlockOfCircles(benchmark::State& state) {
    QByteArray data = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nA$CIRCLES\n";
    for (int64_t i = 0; i < state.range(0); ++i)
        data += "0\nCIRCLE\n10\n" + QByteArray::number(i % 1000) + "\n20\n" + QByteArray::number(i / 1000) +
                "\n40\n5\n";
    data += "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nA$CIRCLES\n10\n0\n20\n0\n"
            "0\nENDSEC\n0\nEOF\n";
    const std::string name = "ReadBlockOfCircles/" + std::to_string(state.range(0));
    timeReads(state, name.c_str(), data, [&] {
        state.counters["points"] = double(CurrentJob->Items(CurrentJob->Count() - 1)->Points.size());
    });
}
BENCHMARK(ReadBlockOfCircles)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void EzdxfReadsTheSameFile(benchmark::State& state) {
    Setup& s = setup();
    if (!s.ready) return state.SkipWithError("python3-ezdxf is needed");
    for (auto _ : state) {
        QProcess p;
        p.start(s.python,
                {QStringLiteral("-c"),
                 QStringLiteral("import ezdxf,sys,time\nt=time.perf_counter()\nezdxf.readfile(sys.argv[1])\n"
                                "print(time.perf_counter()-t)"),
                 s.path});
        p.waitForFinished(-1);
        if (p.exitCode() != 0) state.SkipWithError("ezdxf failed");
        state.SetIterationTime(p.readAllStandardOutput().trimmed().toDouble());
    }
}
BENCHMARK(EzdxfReadsTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
