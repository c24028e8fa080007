// Memory of a large text table and the cost of expanding one variable text
// for every label, against copying the same strings. The expansions and the
// search time a first run in a fresh process beside the median of repeated
// ones and check what they made against texttable.kept.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <string>
#include <vector>

#include "BenchHarness.h"

#include "texttable/TableSearch.h"
#include "model/TextGrid.h"
#include "texttable/TextTableValue.h"
#include "texttable/VariableExpander.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 6;

double residentMegabytes() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

// Typical label data: article numbers, names, sizes, prices, a variable cell.
QString cellText(int column, int row) {
    switch (column) {
    case 1:
        return QStringLiteral("ART-%1").arg(row, 6, 10, QLatin1Char('0'));
    case 2:
        return QStringLiteral("Customer %1 GmbH").arg(row % 977);
    case 3:
        return QStringLiteral("%1 x %2 mm").arg(20 + row % 80).arg(10 + row % 40);
    case 4:
        return QStringLiteral("%1.%2").arg(row % 300).arg(row % 100, 2, 10, QLatin1Char('0'));
    case 5:
        return row % 10 == 1 ? QStringLiteral("@#CNT0_0001_0_1#@@#FN10#@") : QStringLiteral("@#AT1#@");
    default:
        return QStringLiteral("Line %1").arg(row);
    }
}

void BM_TableMemory(benchmark::State& state) {
    for (auto _ : state) {
        const double before = residentMegabytes();
        auto grid = std::make_unique<texttable::TextGrid>();
        grid->setSize(kColumns + 1, kRows + 1);
        for (int c = 1; c <= kColumns; ++c)
            grid->setCell(c, 0, texttable::columnHeaderText(c));
        for (int r = 1; r <= kRows; ++r) {
            grid->setCell(0, r, QString::number(r));
            for (int c = 1; c <= kColumns; ++c)
                grid->setCell(c, r, cellText(c, r));
        }
        const double after = residentMegabytes();
        state.counters["table_MB"] = after - before;
        state.counters["resident_MB"] = after;
        benchmark::DoNotOptimize(grid->cell(3, kRows / 2));
    }
}
BENCHMARK(BM_TableMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

const QString kVariableText = QStringLiteral("@#CNT0_00001_0_1#@@#DATE0_1#@");

// A fixed day, so that the dates expanded are the same on every run.
QDateTime fixedNow() {
    return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
}

std::string valuesDigest(const std::vector<QString>& values) {
    QByteArray all;
    for (const QString& v : values)
        all += v.toUtf8() + '\n';
    return qvbench::bytesDigest(all);
}

// Against copying the same strings ("ratio", side by side).
void BM_ExpandCounterAndDate(benchmark::State& state) {
    texttable::VariableSwitches switches;
    switches.varExpansionOn = true;
    texttable::VariableExpander expander(switches, fixedNow);
    std::vector<QString> values(kRows), copies(kRows);
    qvbench::Routine expand;
    expand.run = [&] {
        for (int n = 1; n <= kRows; ++n) {
            QString text = kVariableText;
            values[size_t(n - 1)] = expander.ExpandTextVariables(text, n);
        }
        return true;
    };
    expand.baseline = [&] {
        for (int n = 1; n <= kRows; ++n)
            copies[size_t(n - 1)] = QString(kVariableText.constData(), kVariableText.size());
        benchmark::DoNotOptimize(copies.data());
    };
    qvbench::timeRoutine(state, "BM_ExpandCounterAndDate", expand);
    if (state.error_occurred()) return;
    state.SetItemsProcessed(state.iterations() * kRows);
    qvbench::checkKept(state, "BM_ExpandCounterAndDate", valuesDigest(values));
}
BENCHMARK(BM_ExpandCounterAndDate)->Unit(benchmark::kMillisecond);

// A megabyte of closing markers before the only opening one: the scan must
// read the text once, not once per marker.
void BM_ExpandUnmatchedMarkers(benchmark::State& state) {
    texttable::VariableSwitches switches;
    switches.varExpansionOn = true;
    texttable::VariableExpander expander(switches, fixedNow);
    const QString text = QStringLiteral("#@x").repeated(350000) + QStringLiteral("@#TEXT0_end#@");
    std::vector<QString> expanded(1);
    qvbench::Routine expand;
    expand.run = [&] {
        QString t = text;
        expanded[0] = expander.ExpandTextVariables(t, 1);
        return true;
    };
    qvbench::timeRoutine(state, "BM_ExpandUnmatchedMarkers", expand);
    if (state.error_occurred()) return;
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
    qvbench::checkKept(state, "BM_ExpandUnmatchedMarkers", valuesDigest(expanded));
}
BENCHMARK(BM_ExpandUnmatchedMarkers)->Unit(benchmark::kMillisecond);

// A cell that refers to itself four times, and a chain of cells each
// referring to the next four times.
void BM_ExpandReferringCells(benchmark::State& state) {
    texttable::VariableSwitches switches;
    texttable::TextGrid grid;
    grid.setSize(2, 20);
    const QString four = QStringLiteral("@#TLFR1_%1#@").repeated(4) + QStringLiteral("x");
    grid.setCell(1, 1, four.arg(1));
    for (int r = 2; r < 9; ++r)
        grid.setCell(1, r, four.arg(r + 1));
    texttable::VariableExpander expander(switches, fixedNow);
    expander.setTableValue(
        [&](int32_t c, int32_t r) { return texttable::tableCellValue(grid, c, r, expander); });
    std::vector<QString> values(2);
    qvbench::Routine expand;
    expand.run = [&] {
        values[0] = texttable::tableCellValue(grid, 1, 1, expander);
        values[1] = texttable::tableCellValue(grid, 1, 2, expander);
        return true;
    };
    qvbench::timeRoutine(state, "BM_ExpandReferringCells", expand);
    if (!state.error_occurred()) qvbench::checkKept(state, "BM_ExpandReferringCells", valuesDigest(values));
}
BENCHMARK(BM_ExpandReferringCells)->Unit(benchmark::kMicrosecond);

texttable::TextGrid& searchGrid() {
    static texttable::TextGrid grid = [] {
        texttable::TextGrid g;
        g.setSize(kColumns + 1, kRows + 1);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kColumns; ++c)
                g.setCell(c, r, cellText(c, r));
        return g;
    }();
    return grid;
}

// A search that finds nothing visits all 100,000 x 6 cells once, against
// reading every cell's length ("ratio", side by side); it must find nothing
// and leave the current cell where it started.
void BM_SearchWholeTable(benchmark::State& state) {
    texttable::TextGrid& grid = searchGrid();
    const bool whole = state.range(0) != 0;
    bool found = false;
    qvbench::Routine search;
    search.before = [&] { grid.setCurrentCell(1, 1); };
    search.run = [&] {
        found = texttable::searchTable(grid, QStringLiteral("not in any cell"), whole, true);
        return !found;
    };
    search.baseline = [&] {
        qsizetype total = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kColumns; ++c)
                total += grid.cell(c, r).size();
        benchmark::DoNotOptimize(total);
    };
    qvbench::timeRoutine(state, ("BM_SearchWholeTable/" + std::to_string(state.range(0))).c_str(), search);
    if (state.error_occurred()) return;
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
    if (grid.currentColumn() != 1 || grid.currentRow() != 1) qvbench::fail(state, "the search moved the current cell");
}
BENCHMARK(BM_SearchWholeTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
