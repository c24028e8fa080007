// 100 MB through the output spooler to the raw printer's file sink: appended
// byte by byte (AddByte) and as 20-byte printer commands (AddString), then
// sent as one raw document (PrintRaw). The floor beside them: one QFile
// write of the same bytes into a new file. Each run starts from a fresh
// spooler, so the buffer's growth is timed as a job meets it.
//
// The buffer's huge-page request: the same job (20-byte commands, then the
// raw document) in a buffer that asks for huge pages and in one that does
// not, the two alternated in one process, which goes first changing from
// pair to pair ("huge_vs_plain" is the median of huge / plain, pair by pair).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <vector>

#include "BenchHarness.h"
#include "devices/Spooler.h"
#include "platform/ByteStore.h"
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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The kilobytes that the kernel holds in huge pages in the mapping holding address.
double hugeKilobytes(const void* address) {
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return -1.0;
    const quintptr at = quintptr(address);
    bool inside = false;
    for (QByteArray line = f.readLine(); !line.isEmpty(); line = f.readLine()) {
        // A mapping's first line starts with its range in lower-case hex, its fields with a capital.
        if (std::isxdigit(uchar(line[0])) && !std::isupper(uchar(line[0]))) {
            const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
            inside = range.size() == 2 && range[0].toULongLong(nullptr, 16) <= at &&
                     at < range[1].toULongLong(nullptr, 16);
        } else if (inside && line.startsWith("AnonHugePages:")) {
            return line.mid(14).trimmed().split(' ').value(0).toDouble();
        }
    }
    return 0.0;
}

struct Side {
    std::vector<double> ms, fillMs, faults;
};

void RawJobHugePagesOrNot(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    const QByteArray& b = bytes();
    Side huge, plain;
    std::vector<double> quotient, fillQuotient;
    double grantedKb = 0.0;
    bool ok = true;
    // One raw print job from a fresh buffer, as the spooler makes it.
    const auto job = [&](bool hugePages, Side& side) {
        const double faults0 = qvbench::minorFaults();
        const Clock::time_point t0 = Clock::now();
        platform::ByteStore store(hugePages);
        for (int64_t i = 0; i < kBytes; i += kCommand)
            store.append(b.constData() + i, kCommand);
        side.fillMs.push_back(since(t0));
        const QByteArray document = QByteArray::fromRawData(store.data(), store.size());
        ok = platform::printRawDocument(QString(), {document}, QString()) && ok;
        side.ms.push_back(since(t0));
        side.faults.push_back(qvbench::minorFaults() - faults0);
        if (hugePages) grantedKb = std::max(grantedKb, hugeKilobytes(store.data()));
        ok = emptySink() && ok; // the document holds exactly the bytes
    };
    emptySink();
    int pair = 0;
    for (auto _ : state) {
        if (pair++ % 2 == 0) {
            job(true, huge);
            job(false, plain);
        } else {
            job(false, plain);
            job(true, huge);
        }
        quotient.push_back(huge.ms.back() / std::max(1e-6, plain.ms.back()));
        fillQuotient.push_back(huge.fillMs.back() / std::max(1e-6, plain.fillMs.back()));
    }
    if (!ok) return qvbench::fail(state, "PrintRaw failed or the document differs from the bytes");
    state.counters["huge_ms"] = median(huge.ms);
    state.counters["plain_ms"] = median(plain.ms);
    state.counters["huge_vs_plain"] = median(quotient);
    state.counters["huge_vs_plain_min"] = *std::min_element(quotient.begin(), quotient.end());
    state.counters["huge_vs_plain_max"] = *std::max_element(quotient.begin(), quotient.end());
    state.counters["huge_fill_ms"] = median(huge.fillMs);
    state.counters["plain_fill_ms"] = median(plain.fillMs);
    state.counters["fill_huge_vs_plain"] = median(fillQuotient);
    state.counters["huge_faults"] = median(huge.faults);
    state.counters["plain_faults"] = median(plain.faults);
    state.counters["huge_granted_mb"] = grantedKb / 1024.0;
}

} // namespace

BENCHMARK(AddByteThenPrintRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AddStringThenPrintRaw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RawJobHugePagesOrNot)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();
