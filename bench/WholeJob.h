#pragma once
// The job of the whole-path benchmarks: a matrix of 1,000 plates of 80 x 25 mm,
// each with three variable text lines in an engraving font (one a counter),
// held in memory as the main window holds it, with the program-wide state a
// running program has.
#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "machine/OutputState.h"
#include "model/Globals.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngineState.h"
#include "render/EngravingFontServices.h"
#include "render/EngravingGlyph.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace benchjob {

constexpr int kPlates = 1000;
constexpr int kColumns = 10;
constexpr int32_t kPlateWidth = 8000;
constexpr int32_t kPlateHeight = 2500;
constexpr const char* kFontName = "Norm West 1L (1451-3).EF2";

// The globals of a running program in a temporary folder; false when the font is missing.
inline bool createEnvironment(const QTemporaryDir& folder) {
    model::createModelGlobals();
    render::createEngineState();
    machine::createOutputState(folder.path());
    DefaultObject->EngravingParameters = TEngraveParameters();
    TOptionPaths paths;
    paths.ProgramFolder = folder.path() + QStringLiteral("/program");
    paths.UserDataRoot = folder.path() + QStringLiteral("/user");
    paths.DocumentsFolder = folder.path() + QStringLiteral("/documents");
    QDir().mkpath(paths.ProgramFolder);
    settings::createProgramOptions(paths);
    texttable::createTextTableGlobals();
    VarExpansionOn = true; // as the main window starts
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    render::setEngravingFontFolder(
        QFileInfo(exe).dir().absoluteFilePath(QStringLiteral("../Quorvel/GLYPHS")));
    render::resetEngravingFontCache();
    return render::loadEngravingFont(QString::fromLatin1(kFontName))->IsValid();
}

inline void addVariableLine(int32_t id, const QStringList& lines, int32_t copies, int32_t height,
                            int32_t top) {
    TQVObject& b = *CurrentJob->AddObject(std::make_unique<TQVObject>());
    b.Kind = qokTextBlock;
    b.GroupId = id;
    b.TrueType = 0;
    b.Part.edit().FontName = QString::fromLatin1(kFontName);
    b.Part.edit().FontHeight = height;
    b.FlagSet = VariableTextFlag | TWHORLIMIT | TWXLEFT | TWYTOP;
    b.Part.edit().LineSpacing = 1.2;
    b.Part.edit().CharacterSpacing = 1.0;
    b.Part.edit().CondensingFactor = 0.9; // condensed to fit the plate
    b.EngravingType = 1;
    b.EngravingParameters = TEngraveParameters();
    b.BoxLeft = 300;
    b.BoxTop = top;
    b.Width = kPlateWidth - 600;
    b.Height = height;
    b.BoxRight = b.BoxLeft + b.Width;
    b.BoxBottom = b.BoxTop + b.Height;
    b.UpdateAnchor();
    for (const QString& line : lines) {
        b.AddLine(line);
        b.AddLineCopies(copies);
    }
}

// A fresh job in CurrentJob and the plate matrix set for one page of all plates.
inline void makeJob() {
    CurrentJob->Clear();
    if (!CurrentJob->PlateObject()) {
        auto plate = std::make_unique<TQVObject>();
        plate->Kind = qokPlate;
        CurrentJob->AddObject(std::move(plate));
    }
    TQVObject& plate = *CurrentJob->PlateObject();
    plate.Width = kPlateWidth;
    plate.Height = kPlateHeight;
    plate.EngravingParameters = TEngraveParameters();
    plate.EngraveBorder = 0;
    const QStringList names = {
        QStringLiteral("Dr. Annegret Musterfrau"), QStringLiteral("Bernd Beispielmann"),
        QStringLiteral("Carla Platzhalter"),       QStringLiteral("Dieter Vorlage"),
        QStringLiteral("Erika Mustermann"),        QStringLiteral("Friedrich Probe"),
        QStringLiteral("Gisela Entwurf"),          QStringLiteral("Hans Schablone"),
        QStringLiteral("Ingrid Modell"),           QStringLiteral("Jakob Muster")};
    const QStringList roles = {QStringLiteral("Leiterin Entwicklung"), QStringLiteral("Einkauf"),
                               QStringLiteral("Vertrieb Sued"), QStringLiteral("Werkstatt")};
    addVariableLine(1, names, 100, 600, 300);
    addVariableLine(2, roles, 250, 400, 1150);
    addVariableLine(3, {QStringLiteral("@#CNT0_0217_0_1#@ - Gebaeude B")}, 1000, 400, 1800);
    CurrentJob->PlateCount = kPlates;
    CurrentJob->Columns = kColumns;
    CurrentJob->Rows = kPlates / kColumns;

    TMatrixObj& matrix = *PlateMatrix;
    matrix.PlateCount = kPlates;
    matrix.Columns = kColumns;
    matrix.Rows = kPlates / kColumns;
    matrix.MaterialWidth = kColumns * kPlateWidth;
    matrix.MaterialHeight = (kPlates / kColumns) * kPlateHeight;
    matrix.FirstPlate = 1;
    matrix.LastPlate = kPlates;
}

// Times write(), which writes the program to path, against writing its bytes
// again to the same file; the counter "ratio" is the median of the pairwise
// ratios, and the label shows the program's hash so that speed work can be
// checked not to change a byte.
template <typename Write>
void timeAgainstSameBytes(benchmark::State& state, const QString& path, Write write) {
    if (!write()) return state.SkipWithError("the program could not be written");
    QByteArray bytes;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
    }
    std::vector<double> ratios;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        benchmark::DoNotOptimize(write());
        const Clock::time_point t1 = Clock::now();
        // Opened as the command file is (emptied, then appended to): a file emptied
        // and rewritten on one handle is flushed to disk at its close (ext4's
        // auto_da_alloc), and the other side's next emptying would wait for that.
        QFile(path).open(QIODevice::WriteOnly | QIODevice::Truncate);
        QFile same(path);
        same.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        benchmark::DoNotOptimize(same.write(bytes));
        same.close();
        const Clock::time_point t2 = Clock::now();
        ratios.push_back(std::chrono::duration<double>(t1 - t0).count() /
                         std::max(1e-9, std::chrono::duration<double>(t2 - t1).count()));
    }
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty()) state.counters["ratio"] = ratios[ratios.size() / 2];
    state.SetBytesProcessed(state.iterations() * bytes.size());
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16);
    state.SetLabel(hash.toStdString() + " " + std::to_string(bytes.size()) + " bytes");
}

} // namespace benchjob
