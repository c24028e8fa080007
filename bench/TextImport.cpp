// Importing the workbook of 100,000 rows x 6 columns that the shared benchmark
// script writes with openpyxl into the text table, against LibreOffice
// converting the same file to CSV headless in the same run when it is
// installed. "peak_rss_mb" is the process's peak memory after the import.
// Without the shared script the same table is written by Python's zipfile
// module alone ("input_by_openpyxl" 0), so that the import is measured
// wherever Python runs; only the peers skip when their programs are missing.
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
                                    QStringLiteral(QV_SOURCE_DIR "/../shared/bench/peer-xlsx.py"),
                                    QStringLiteral("../shared/bench/peer-xlsx.py")};
    for (const QString& c : candidates)
        if (!c.isEmpty() && QFileInfo::exists(c)) return c;
    return {};
}

// The shared script's table, its strings shared as openpyxl writes them,
// in a workbook of the parts a reader needs, written with the standard library.
const char* const kPlainWriter = R"(import sys, zipfile
from xml.sax.saxutils import escape
out, n = sys.argv[1], int(sys.argv[2])
rows = [['Name', 'Room', 'Code', 'Date', 'Count', 'Note']]
rows += [[f'Plate {i}', f'R{i % 300}', f'QV{i:08d}', f'2026-12-{1 + i % 28:02d}', i, 'Ä Ö Ü ß € ' + str(i % 97)]
         for i in range(n)]
ids, strings = {}, []
def sid(s):
    if s not in ids:
        ids[s] = len(strings)
        strings.append(s)
    return ids[s]
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
head = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
sheet = [head, f'<worksheet {ns}><sheetData>']
for r, row in enumerate(rows, 1):
    cells = ''.join(f'<c r="{"ABCDEF"[c]}{r}" t="n"><v>{v}</v></c>' if isinstance(v, int)
                    else f'<c r="{"ABCDEF"[c]}{r}" t="s"><v>{sid(v)}</v></c>' for c, v in enumerate(row))
    sheet.append(f'<row r="{r}">{cells}</row>')
sheet.append('</sheetData></worksheet>')
sst = head + f'<sst {ns} uniqueCount="{len(strings)}">' + ''.join(
    f'<si><t>{escape(s)}</t></si>' for s in strings) + '</sst>'
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('[Content_Types].xml', head + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        '</Types>')
    z.writestr('_rels/.rels', head + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
    z.writestr('xl/workbook.xml', head + f'<workbook {ns} xmlns:r="{rel}"><sheets>'
        '<sheet name="Table" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', head + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
        f'<Relationship Id="rId2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
    z.writestr('xl/worksheets/sheet1.xml', ''.join(sheet))
    z.writestr('xl/sharedStrings.xml', sst)
)";

struct Setup {
    QString path;
    QString error;
    bool byOpenpyxl = false;
    Setup() {
        platform::setPromptService(std::make_unique<platform::ScriptedPromptService>());
        const QString script = peerScript();
        QString failure;
        auto run = [&](const QString& program, const QStringList& arguments) {
            QProcess p;
            p.start(program, arguments);
            p.waitForFinished(-1);
            failure += QString::fromLocal8Bit(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        const QString rows = QString::number(kRows);
        // The script names the system's python, where the Debian openpyxl lives.
        if (!script.isEmpty())
            path = qvbench::inputFile(QStringLiteral("openpyxl.xlsx"), [&](const QString& to) {
                return QFileInfo(script).isExecutable() ? run(script, {to, rows})
                                                        : run(QStringLiteral("/usr/bin/python3"), {script, to, rows});
            });
        // Each way of writing its own name, so that a kept input still tells which wrote it.
        byOpenpyxl = !path.isEmpty();
        if (!byOpenpyxl)
            path = qvbench::inputFile(QStringLiteral("zipfile.xlsx"), [&](const QString& to) {
                return run(QStringLiteral("/usr/bin/python3"),
                           {QStringLiteral("-c"), QString::fromUtf8(kPlainWriter), to, rows});
            });
        if (path.isEmpty()) error = QStringLiteral("the workbook could not be written (needs python3): ") + failure;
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
    // Without its input the import is not measured: that fails the program.
    if (!s.error.isEmpty()) return qvbench::fail(state, s.error.toStdString());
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
    state.counters["input_by_openpyxl"] = s.byOpenpyxl ? 1 : 0;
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
        const QString csv = QDir::tempPath() + u'/' + QFileInfo(s.path).completeBaseName() + QStringLiteral(".csv");
        if (p.exitCode() != 0 || !QFileInfo::exists(csv))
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
BENCHMARK(OpenpyxlReadsTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
