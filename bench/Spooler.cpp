// 100 MB through the output spooler to the raw printer's file sink: appended
// byte by byte (AddByte) and as 20-byte printer commands (AddString), then
// sent as one raw document (PrintRaw). The floor beside them: one QFile
// write of the same bytes into the same folder. Each run starts from a fresh
// spooler, so the buffer's growth is timed as a job meets it.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchHarness.h"
#include "labels/Spooler.h"
#include "platform/RawPrinter.h"

namespace {

constexpr int64_t kBytes = 100 * 1000 * 1000;
constexpr int kCommand = 20;

const QByteArray& bytes() {
    static const QByteArray b = [] {
        QByteArray all(kBytes, Qt::Uninitialized);
        for (int64_t i = 0; i < kBytes; ++i)
            all[qsizetype(i)] = char((i * 31 + i / kCommand) & 0xff);
        return all;
    }();
    return b;
}

QTemporaryDir& sink() {
    static QTemporaryDir dir;
    platform::setRawSinkFolder(dir.path());
    return dir;
}

// The one document the run left in the sink must hold exactly the bytes.
bool emptySink() {
    QDir d(sink().path());
    const QStringList files = d.entryList(QDir::Files);
    bool same = files.size() == 1;
    if (same) {
        QFile f(d.filePath(files.first()));
        same = f.open(QIODevice::ReadOnly) && f.readAll() == bytes();
    }
    for (const QString& f : files)
        d.remove(f);
    return same;
}

void finish(benchmark::State& state, bool ok) {
    if (!ok) qvbench::fail(state, "PrintRaw failed or the document differs from the bytes");
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void AddByteThenPrintRaw(benchmark::State& state) {
    const QByteArray& b = bytes();
    const auto* data = reinterpret_cast<const uint8_t*>(b.constData());
    bool ok = true;
    for (auto _ : state) {
        TSpooler spooler;
        for (int64_t i = 0; i < kBytes; ++i)
            spooler.AddByte(data[i]);
        ok = spooler.PrintRaw() && ok;
        state.PauseTiming();
        ok = emptySink() && ok;
        state.ResumeTiming();
    }
    finish(state, ok);
}

void AddStringThenPrintRaw(benchmark::State& state) {
    const QByteArray& b = bytes();
    bool ok = true;
    for (auto _ : state) {
        TSpooler spooler;
        for (int64_t i = 0; i < kBytes; i += kCommand)
            spooler.AddString(QByteArray::fromRawData(b.constData() + i, kCommand));
        ok = spooler.PrintRaw() && ok;
        state.PauseTiming();
        ok = emptySink() && ok;
        state.ResumeTiming();
    }
    finish(state, ok);
}

void OneQFileWrite(benchmark::State& state) {
    const QByteArray& b = bytes();
    bool ok = true;
    for (auto _ : state) {
        QFile f(sink().path() + QStringLiteral("/floor.prn"));
        ok = f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(b) == b.size() && f.flush() && ok;
        f.close();
        state.PauseTiming();
        ok = emptySink() && ok;
        state.ResumeTiming();
    }
    if (!ok) qvbench::fail(state, "the write failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

} // namespace

BENCHMARK(OneQFileWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AddByteThenPrintRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AddStringThenPrintRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
