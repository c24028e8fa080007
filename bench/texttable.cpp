// Memory of a large text table and the cost of expanding one variable text
// for every label, against copying the same strings.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <vector>

#include "texttable/TableSearch.h"
#include "texttable/TextGrid.h"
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

void BM_ExpandCounterAndDate(benchmark::State& state) {
    texttable::VariableSwitches switches;
    switches.varExpansionOn = true;
    texttable::VariableExpander expander(switches, texttable::systemNow);
    std::vector<QString> values(kRows);
    for (auto _ : state) {
        for (int n = 1; n <= kRows; ++n) {
            QString text = kVariableText;
            values[size_t(n - 1)] = expander.ExpandTextVariables(text, n);
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ExpandCounterAndDate)->Unit(benchmark::kMillisecond);

void BM_CopyStrings(benchmark::State& state) {
    std::vector<QString> values(kRows);
    for (auto _ : state) {
        for (int n = 1; n <= kRows; ++n)
            values[size_t(n - 1)] = QString(kVariableText.constData(), kVariableText.size());
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CopyStrings)->Unit(benchmark::kMillisecond);

// A megabyte of closing markers before the only opening one: the scan must
// read the text once, not once per marker.
void BM_ExpandUnmatchedMarkers(benchmark::State& state) {
    texttable::VariableSwitches switches;
    switches.varExpansionOn = true;
    texttable::VariableExpander expander(switches, texttable::systemNow);
    const QString text = QStringLiteral("#@x").repeated(350000) + QStringLiteral("@#TEXT0_end#@");
    for (auto _ : state) {
        QString t = text;
        benchmark::DoNotOptimize(expander.ExpandTextVariables(t, 1));
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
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
    texttable::VariableExpander expander(switches, texttable::systemNow);
    expander.setTableValue(
        [&](int32_t c, int32_t r) { return texttable::tableCellValue(grid, c, r, expander); });
    for (auto _ : state) {
        benchmark::DoNotOptimize(texttable::tableCellValue(grid, 1, 1, expander));
        benchmark::DoNotOptimize(texttable::tableCellValue(grid, 1, 2, expander));
    }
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

// A search that finds nothing visits all 100,000 x 6 cells once.
void BM_SearchWholeTable(benchmark::State& state) {
    texttable::TextGrid& grid = searchGrid();
    const bool whole = state.range(0) != 0;
    for (auto _ : state) {
        grid.setCurrentCell(1, 1);
        benchmark::DoNotOptimize(
            texttable::searchTable(grid, QStringLiteral("not in any cell"), whole, true));
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_SearchWholeTable)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The floor: reading every cell's length.
void BM_WalkWholeTable(benchmark::State& state) {
    texttable::TextGrid& grid = searchGrid();
    for (auto _ : state) {
        qsizetype total = 0;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kColumns; ++c)
                total += grid.cell(c, r).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_WalkWholeTable)->Unit(benchmark::kMillisecond);

} // namespace
