// Pouring a 100,000-row, 6-column text table into a layout of three variable
// texts, all rows at once and plate by plate, against expanding three variable
// texts of the same kind for every label without the table.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "BenchHarness.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/Folders.h"
#include "texttable/ColumnAssignment.h"
#include "texttable/Globals.h"
#include "model/ScopedFlag.h"
#include "model/TextGrid.h"
#include "texttable/TextTable.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 6;

QString cellText(int column, int row) {
    switch (column) {
    case 1:
        return QStringLiteral("ART-%1").arg(row, 6, 10, QLatin1Char('0'));
    case 2:
        return QStringLiteral("Customer %1 GmbH").arg(row % 977);
    case 3:
        return QStringLiteral("%1 x %2").arg(20 + row % 80).arg(10 + row % 40);
    case 4:
        return QStringLiteral("%1.%2").arg(row % 300).arg(row % 100, 2, 10, QLatin1Char('0'));
    case 5:
        return row % 10 == 1 ? QStringLiteral("@#CNT0_0001_0_1#@@#FN10#@")
                             : QStringLiteral("@#AT%1#@").arg(row - (row - 1) % 10);
    default:
        return QStringLiteral("Line %1").arg(row);
    }
}

void addText(const QString& assignment) {
    auto o = std::make_unique<TQVObject>();
    o->Kind = qokTextBlock;
    o->FlagSet = VariableTextFlag;
    o->Part.edit().FieldText = assignment;
    o->Part.edit().UseLineBreak = 0;
    o->Part.edit().UseSeparator = 1;
    o->Part.edit().SeparatorString = QStringLiteral(" | ");
    CurrentJob->AddObject(std::move(o));
}

void setUpLayout() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::setProgramFolder(qvbench::programFolder());
    model::createModelGlobals();
    texttable::createTextTableGlobals();
    TextList->setSize(kColumns + 1, kRows + 1);
    for (int c = 1; c <= kColumns; ++c)
        TextList->setCell(c, 0, texttable::columnHeaderText(c));
    for (int r = 1; r <= kRows; ++r) {
        TextList->setCell(0, r, QString::number(r));
        for (int c = 1; c <= kColumns; ++c)
            TextList->setCell(c, r, cellText(c, r));
    }
    addText(QStringLiteral("1,2"));
    addText(QStringLiteral("3}Size {mm"));
    addText(QStringLiteral("4,5,6"));
}

// The floor: three variable texts expanded for every label, no table.
void expandThreeTextsPerLabel() {
    const QString texts[3] = {QStringLiteral("@#TEXT0_ART-#@@#CNT0_000001_0_1#@"),
                              QStringLiteral("@#TEXT0_Size #@@#CNT0_20_99_1#@"),
                              QStringLiteral("@#CNT0_0_299_1#@@#TEXT0_.#@@#CNT0_00_99_1#@")};
    std::vector<QString> values(3);
    texttable::ScopedFlag on(VarExpansionOn, true);
    for (int n = 1; n <= kRows; ++n) {
        for (int i = 0; i < 3; ++i) {
            QString text = texts[i];
            values[size_t(i)] = ExpandTextVariables(text, n);
        }
        benchmark::DoNotOptimize(values.data());
    }
}

// The three texts' lines as the pour left them.
std::string linesDigest() {
    QByteArray words;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        for (const QString& line : CurrentJob->Items(i)->GetLines())
            words += line.toUtf8() + '\n';
        words += '|';
    }
    return qvbench::bytesDigest(words);
}

// The pour, the first in a fresh process and repeated, against the floor
// ("ratio", side by side); the lines it left (plate by plate: every plate's)
// are checked against ColumnAssignment.kept.
void timePour(benchmark::State& state, const char* name, bool plateByPlate) {
    setUpLayout();
    qvbench::Routine pour;
    pour.run = [plateByPlate] {
        if (!plateByPlate) {
            ApplyTextTableToLayout(1, kRows, 0);
        } else {
            for (int r = 1; r <= kRows; ++r)
                ApplyTextTableToLayout(r, r, 0);
        }
        return CurrentJob->Items(1)->LineCount() > 0;
    };
    pour.baseline = expandThreeTextsPerLabel;
    qvbench::timeRoutine(state, name, pour);
    if (state.error_occurred()) return;
    state.SetItemsProcessed(state.iterations() * kRows);
    if (!plateByPlate) return (void)qvbench::checkKept(state, name, linesDigest());
    // Plate by plate once more, untimed: every plate's lines.
    QByteArray plates;
    for (int r = 1; r <= kRows; ++r) {
        ApplyTextTableToLayout(r, r, 0);
        plates += QByteArray::fromStdString(linesDigest()) + '\n';
    }
    qvbench::checkKept(state, name, qvbench::bytesDigest(plates));
}

void BM_PourAllRows(benchmark::State& state) {
    timePour(state, "BM_PourAllRows", false);
}
BENCHMARK(BM_PourAllRows)->Unit(benchmark::kMillisecond);

void BM_PourPlateByPlate(benchmark::State& state) {
    timePour(state, "BM_PourPlateByPlate", true);
}
BENCHMARK(BM_PourPlateByPlate)->Unit(benchmark::kMillisecond);

} // namespace
