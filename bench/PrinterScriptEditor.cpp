// The printer-script editor's two heavy routes, each beside its floor in the
// same process.
//
// Single jobs: "Erstellen" on the page "Job erstellen" with "Einzeljobs
// erstellen" over a 5,000-row text table of three columns and a five-line
// memo, each job to its own file. The floor writes the same bytes to the same
// number of files the same atomic way (QSaveFile), the bytes made beforehand.
// "ratio" is page / floor, run by run; every file is checked against the
// floor's. Each route's first run in a fresh process is reported beside the
// median of the repeated ones.
//
// Hex view: "Datei laden" of a 100 MB file on the page "Tools" until the view
// has painted its first row and scrolled to and painted its last, against
// xxd dumping the same file with its output discarded.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "BenchHarness.h"
#include "devices/PrinterScript.h"
#include "model/Globals.h"
#include "platform/PromptService.h"
#include "texttable/Globals.h"
#include "model/TextGrid.h"
#include "ui/spool/PrinterScriptPages.h"

namespace {

const int kRows =
    qEnvironmentVariableIsSet("QV_BENCH_ROWS") ? qEnvironmentVariableIntValue("QV_BENCH_ROWS") : 5000;
// QV_BENCH_RUNS repeats fewer times: every file is synced to disk, on both sides.
const int kRuns = qEnvironmentVariableIsSet("QV_BENCH_RUNS")
                      ? std::max(1, qEnvironmentVariableIntValue("QV_BENCH_RUNS"))
                      : 3;

// The harness answers every question with its scripted prompts.
platform::ScriptedPromptService* scripted() {
    return dynamic_cast<platform::ScriptedPromptService*>(&platform::prompts());
}

const char* const kMemo = "FCCL--r0003000-\nFCCO--r0006000-\nAM[1]850;1000;0;04;0;1;500;400;40;7\n"
                          "AM[2]1850;1000;0;04;0;1;300;240;24;7\nAM[3]2650;1000;0;04;0;1;300;240;24;7\n";

QString cellOf(int column, int row) {
    return QStringLiteral("Zeile %1 Spalte %2").arg(row, 5, 10, QChar(u'0')).arg(column);
}

QByteArray framed(const QByteArray& line) {
    return '\x01' + line + "\x17\r\n";
}

void clearFolder(const QString& folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

void BM_SingleJobsToFiles(benchmark::State& state) {
    QTemporaryDir temp;
    model::createModelGlobals();
    texttable::createTextTableGlobals();
    TextList->setSize(4, kRows + 1);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= 3; ++c)
            TextList->setCell(c, r, cellOf(c, r));
    QPlainTextEdit memo;
    memo.setPlainText(QString::fromLatin1(kMemo));
    ui::PrinterScriptJobPage page(&memo);
    page.ReadFromTable_RB->setChecked(true);
    page.AlwaysUseEditorContent_CB->setChecked(true);
    page.CreateFilePerLabelCheckbox->setChecked(true);
    page.SendScriptToFileRadioButton->setChecked(true);

    // The floor's bytes, made before its clock runs.
    QByteArray memoBytes;
    for (const QString& line : QString::fromLatin1(kMemo).split(u'\n', Qt::SkipEmptyParts))
        memoBytes += framed(line.toLatin1());
    std::vector<QByteArray> jobs;
    jobs.reserve(size_t(kRows));
    for (int r = 1; r <= kRows; ++r) {
        QByteArray job = memoBytes;
        for (int c = 1; c <= 3; ++c)
            job += framed("BM[" + QByteArray::number(c) + "]" + cellOf(c, r).toLatin1());
        jobs.push_back(job + framed("FBC---r1-------"));
    }

    const QString pageFolder = temp.filePath(QStringLiteral("page"));
    const QString floorFolder = temp.filePath(QStringLiteral("floor"));
    qvbench::Routine write;
    write.before = [&] {
        clearFolder(pageFolder);
        clearFolder(floorFolder);
        scripted()->answerFile(pageFolder + QStringLiteral("/job.txt"));
    };
    write.run = [&] { return page.OutputScriptButtonClick(); };
    write.baseline = [&] {
        for (int r = 1; r <= kRows; ++r) {
            QSaveFile file(floorFolder + u'/' + QString::number(r) + QStringLiteral("_job.txt"));
            if (file.open(QIODevice::WriteOnly)) file.write(jobs[size_t(r - 1)]);
            file.commit();
        }
    };
    qvbench::timeRoutine(state, "BM_SingleJobsToFiles", write);
    if (!state.error_occurred()) {
        // The check: both wrote the same bytes, every file.
        bool same = true;
        for (int r = 1; r <= kRows && same; ++r) {
            QFile a(pageFolder + QStringLiteral("/%1_job.txt").arg(r));
            QFile b(floorFolder + QStringLiteral("/%1_job.txt").arg(r));
            same = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
        }
        if (!same) qvbench::fail(state, "the page wrote other bytes than the floor");
        state.counters["rows"] = kRows;
    }
    labels::destroyPrinterScript();
    texttable::createTextTableGlobals();
    model::destroyModelGlobals();
}
BENCHMARK(BM_SingleJobsToFiles)->Unit(benchmark::kSecond)->Iterations(kRuns)->UseRealTime();

void BM_HexViewOf100MB(benchmark::State& state) {
    const qint64 size = 100ll * 1024 * 1024;
    const QString path = qvbench::inputFile(QStringLiteral("big.bin"), [size](const QString& to) {
        QFile f(to);
        if (!f.open(QIODevice::WriteOnly)) return false;
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 131 + (i >> 7)) & 0xFF);
        for (qint64 written = 0; written < size; written += block.size())
            f.write(block);
        return f.flush();
    });
    if (path.isEmpty()) return qvbench::fail(state, "no room for the file");
    const QString xxd = QStandardPaths::findExecutable(QStringLiteral("xxd"));
    QPlainTextEdit memo;
    ui::PrinterScriptToolsPage page(&memo);
    page.resize(500, 400);
    page.show();
    QApplication::processEvents();

    QString lastRow;
    qvbench::Routine view;
    view.run = [&] {
        if (!page.loadFile(path)) return false;
        page.HexGrid->scrollToTop();
        QApplication::processEvents();
        page.HexGrid->scrollToBottom();
        QApplication::processEvents();
        const ui::script::HexDump& d = page.dump();
        lastRow = d.cell(d.rowCount() - 1, 8);
        return page.HexGrid->topRow() + page.HexGrid->visibleRows() >= d.rowCount();
    };
    if (!xxd.isEmpty())
        view.baseline = [&] {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.start(xxd, {path});
            p.waitForFinished(-1);
        };
    qvbench::timeRoutine(state, "BM_HexViewOf100MB", view);
    if (state.error_occurred()) return;
    const ui::script::HexDump& d = page.dump();
    if (d.rowCount() != size / 8 || lastRow.size() != 8) return qvbench::fail(state, "the last row is not shown");
    state.counters["rows"] = double(d.rowCount());
}
BENCHMARK(BM_HexViewOf100MB)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseRealTime();

} // namespace
