// 100 MB through the output spooler to the raw printer's file sink: appended
// byte by byte (AddByte) and as 20-byte printer commands (AddString), then
// sent as one raw document (PrintRaw). The floor beside them: one QFile
// write of the same bytes into a new file. Each run starts from a fresh
// spooler, so the buffer's growth is timed as a job meets it.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchHarness.h"
#include "devices/Spooler.h"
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

// The spooler filled by fill, then sent: the first run in a fresh process and
// the median of repeated ones, each from a fresh spooler, against one QFile
// write of the same bytes ("ratio"); the document the last run left in the
// sink must hold exactly the bytes.
template <typename Fill> void timeSpooler(benchmark::State& state, const char* name, Fill fill) {
    const QByteArray& b = bytes();
    const QString floorPath = QDir::tempPath() + QStringLiteral("/floor.prn");
    qvbench::Routine spool;
    spool.before = [] { emptySink(); };
    spool.run = [&] {
        TSpooler spooler;
        fill(spooler, b);
        return spooler.PrintRaw();
    };
    spool.baseline = [&] {
        QFile f(floorPath);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(b);
        f.flush();
        f.close();
        QFile::remove(floorPath);
    };
    qvbench::timeRoutine(state, name, spool);
    if (state.error_occurred()) return;
    emptySink();
    if (!spool.run() || !emptySink()) return qvbench::fail(state, "PrintRaw failed or the document differs from the bytes");
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}

void AddByteThenPrintRaw(benchmark::State& state) {
    timeSpooler(state, "AddByteThenPrintRaw", [](TSpooler& spooler, const QByteArray& b) {
        const auto* data = reinterpret_cast<const uint8_t*>(b.constData());
        for (int64_t i = 0; i < kBytes; ++i)
            spooler.AddByte(data[i]);
    });
}

void AddStringThenPrintRaw(benchmark::State& state) {
    timeSpooler(state, "AddStringThenPrintRaw", [](TSpooler& spooler, const QByteArray& b) {
        for (int64_t i = 0; i < kBytes; i += kCommand)
            spooler.AddString(QByteArray::fromRawData(b.constData() + i, kCommand));
    });
}

} // namespace

BENCHMARK(AddByteThenPrintRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AddStringThenPrintRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
