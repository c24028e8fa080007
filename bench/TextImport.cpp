// Importing the workbook of 100,000 rows x 6 columns that the shared benchmark
// script writes with openpyxl into the text table, against LibreOffice
// converting the same file to CSV headless in the same run when it is
// installed. "peak_rss_mb" is the process's peak memory after the import.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "BenchHarness.h"
#include "platform/PromptService.h"
#include "texttable/ConvertTextLogic.h"
#include "model/TextGrid.h"

namespace {

constexpr int kRows = 100000;

QString peerScript() {
    const QStringList candidates = {qEnvironmentVariable("QV_PEER_XLSX"),
                                    QStringLiteral(QV_PROGRAM_DIR "/../../../shared/bench/peer-xlsx.py"),
                                    QStringLiteral("../shared/bench/peer-xlsx.py")};
    for (const QString& c : candidates)
        if (!c.isEmpty() && QFileInfo::exists(c)) return c;
    return {};
}

struct Setup {
    QString path;
    QString error;
    Setup() {
        platform::setPromptService(std::make_unique<platform::ScriptedPromptService>());
        const QString script = peerScript();
        if (script.isEmpty()) {
            error = QStringLiteral("peer-xlsx.py not found (set QV_PEER_XLSX)");
            return;
        }
        QString failure;
        path = qvbench::inputFile(QStringLiteral("peer.xlsx"), [&](const QString& to) {
            QProcess p;
            // The script names the system's python, where the Debian openpyxl lives.
            if (QFileInfo(script).isExecutable())
                p.start(script, {to, QString::number(kRows)});
            else
                p.start(QStringLiteral("/usr/bin/python3"), {script, to, QString::number(kRows)});
            p.waitForFinished(-1);
            failure = QString::fromLocal8Bit(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        });
        if (path.isEmpty()) error = QStringLiteral("peer-xlsx.py failed (needs python3-openpyxl): ") + failure;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// What the import wrote: the table's size and every cell.
std::string tableDigest(const texttable::TextGrid& table) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int32_t row = 0; row < table.rowCount(); ++row)
        for (int32_t column = 0; column < table.columnCount(); ++column)
            hash.addData(table.cell(column, row).toUtf8() + '\t');
    return std::to_string(table.rowCount()) + " x " + std::to_string(table.columnCount()) + " " +
           hash.result().toHex().left(16).toStdString();
}

// The text import as its window runs it (the file opened, then OK) into an
// empty table: the first import in a fresh process and the median of repeated
// ones; the cells are checked against TextImport.kept.
void ImportWorkbookIntoTextTable(benchmark::State& state) {
    Setup& s = setup();
    if (!s.error.isEmpty()) return state.SkipWithError(s.error.toStdString().c_str());
    std::unique_ptr<texttable::TextGrid> table;
    qvbench::Routine importing;
    importing.before = [&] { table = std::make_unique<texttable::TextGrid>(); };
    importing.run = [&] {
        texttable::ConvertTextLogic& logic = texttable::convertText();
        logic.choices.position = texttable::ImportPosition::Clear;
        const texttable::ImportStatus status = logic.importFile(s.path, QStringLiteral(" | "), *table);
        return status.ok && table->rowCount() == kRows + 2;
    };
    qvbench::timeRoutine(state, "ImportWorkbookIntoTextTable", importing);
    if (state.error_occurred()) return;
    state.counters["rows"] = table->rowCount() - 1;
    state.counters["peak_rss_mb"] = qvbench::peakMegabytes();
    state.counters["file_mb"] = QFileInfo(s.path).size() / 1048576.0;
    qvbench::checkKept(state, "ImportWorkbookIntoTextTable", tableDigest(*table));
}
BENCHMARK(ImportWorkbookIntoTextTable)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void LibreOfficeConvertsTheSameFileToCsv(benchmark::State& state) {
    Setup& s = setup();
    if (!s.error.isEmpty()) return state.SkipWithError(s.error.toStdString().c_str());
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return state.SkipWithError("LibreOffice is not installed (apt install libreoffice-calc-nogui)");
    for (auto _ : state) {
        QProcess p;
        // A profile of its own, so a running office of the user is not reused.
        p.start(soffice,
                {QStringLiteral("-env:UserInstallation=file://") + QDir::tempPath() + QStringLiteral("/profile"),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                 QStringLiteral("--outdir"), QDir::tempPath(), s.path});
        p.waitForFinished(-1);
        if (p.exitCode() != 0 || !QFileInfo::exists(QDir::tempPath() + QStringLiteral("/peer.csv")))
            state.SkipWithError("LibreOffice failed");
    }
}
BENCHMARK(LibreOfficeConvertsTheSameFileToCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The peer: openpyxl reading every cell of the same workbook in its fastest
// plain way (read-only, values only), timed inside the interpreter.
void OpenpyxlReadsTheSameFile(benchmark::State& state) {
    Setup& s = setup();
    if (!s.error.isEmpty()) return state.SkipWithError(s.error.toStdString().c_str());
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import openpyxl,sys,time\nt=time.perf_counter()\n"
                                "wb=openpyxl.load_workbook(sys.argv[1],read_only=True)\n"
                                "n=sum(1 for ws in wb.worksheets for r in ws.iter_rows(values_only=True))\n"
                                "print(time.perf_counter()-t)"),
                 s.path});
        p.waitForFinished(-1);
        if (p.exitCode() != 0) return state.SkipWithError("openpyxl failed");
        state.SetIterationTime(p.readAllStandardOutput().trimmed().toDouble());
    }
}
BENCHMARK(OpenpyxlReadsTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
