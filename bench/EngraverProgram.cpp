// The engraver-language program of a 1,000-plate matrix of three-line name
// plates in an engraving font, written to a file, against writing the same
// bytes to the same file.
//
// SendMatrixProgram and SendOrderedProgram time what the user waits for: the
// window's Send to the factory machine of the own language (protocol 0,
// written plate by plate) and of the ordered one (protocol 5, written page by
// page with a parameter command for every pass of every path), from a job of
// three variable text lines (one a counter) through the page build, text
// layout, glyphs and writing to the copy of the command file. Each reports the
// first Send in a fresh process and the median of repeated ones; "ratio" is
// the median of Send / writing the same bytes, and the program's digest is
// checked against EngraverProgram.kept.
//
// The writer alone: the plates' points are built beforehand (the renderer's
// work); measured are ordering, transforming, formatting and writing.
// WriteMatrixProgram writes plate by plate, as the matrix page builder hands
// each plate's fresh copies to the writer. WriteColdMatrix writes all 1,000
// plates' objects at once from memory that is long out of the caches, and
// WriteOrderedMatrix does the same in the ordered protocol. Each is timed
// first in a fresh process and repeated, beside writing its bytes to a new
// file, and its program is checked against EngraverProgram.kept.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <algorithm>
#include <chrono>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "SendRoute.h"
#include "machine/CommandWriter.h"
#include "machine/EngraverLanguage.h"
#include "machine/OutputState.h"
#include "machine/PageWriterHost.h"
#include "machine/VectorWriter.h"
#include "model/Globals.h"
#include "model/MatrixHost.h"
#include "model/MatrixObj.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingGlyph.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"
#include "texttable/Globals.h"

namespace {

constexpr int kPlates = 1000;
constexpr int kColumns = 10;
constexpr int32_t kPlateWidth = 8000; // 80 x 25 mm
constexpr int32_t kPlateHeight = 2500;
constexpr int32_t kGap = 200;

int32_t plateX(int p) {
    return (p % kColumns) * (kPlateWidth + kGap);
}
int32_t plateY(int p) {
    return (p / kColumns) * (kPlateHeight + kGap);
}

struct Fixture {
    QTemporaryDir folder;
    QString program;
    TQVJob matrixJob; // all plates, each at its place
    QByteArray plateBytes, matrixBytes, orderedBytes;
    int64_t points = 0;
    bool ok = false;

    Fixture() {
        model::createModelGlobals();
        render::createEngineState();
        machine::createOutputState(folder.path());
        program = folder.path() + QStringLiteral("/Daten.pro");
        DefaultObject->EngravingParameters = TEngraveParameters();

        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        TEngravingFontV2 font;
        font.FileName = QFileInfo(exe).dir().absoluteFilePath(
            QStringLiteral("../Quorvel/GLYPHS/Norm West 1L (1451-3).EF2"));
        if (!font.LoadFromFile()) return;

        int32_t group = 0;
        addPlate(*CurrentJob, font, 0, 0, group);
        for (int p = 0; p < kPlates; ++p)
            addPlate(matrixJob, font, plateX(p), plateY(p), group);
        for (int i = 1; i < CurrentJob->Count(); ++i)
            points += CurrentJob->Items(i)->PointCount();
        points *= kPlates;

        ok = writePlateByPlate() && !(plateBytes = readBack()).isEmpty() && writeAtOnce() &&
             !(matrixBytes = readBack()).isEmpty();
        protocol = 5;
        ok = ok && writeAtOnce() && !(orderedBytes = readBack()).isEmpty();
        protocol = 0;
    }

    static void addPlate(TQVJob& job, const TEngravingFontV2& font, int32_t ox, int32_t oy, int32_t& group) {
        struct Line {
            const char* text;
            int32_t height, top;
        } lines[] = {{"Dr. Annegret Musterfrau", 600, 300},
                     {"Leiterin Entwicklung", 400, 1150},
                     {"Raum 2.17 - Gebaeude B", 400, 1800}};
        render::GlyphBuildContext ctx;
        ctx.machineOutputMode = true;
        for (const Line& line : lines) {
            auto block = std::make_unique<TQVObject>();
            block->Kind = qokTextBlock;
            block->FlagSet = TextFlag;
            block->GroupId = ++group;
            block->EngravingType = 1;
            block->EngravingParameters = TEngraveParameters();
            job.AddObject(std::move(block));
            int32_t x = ox + 300;
            for (QChar c : QString::fromLatin1(line.text)) {
                render::EngravingCharacter ch;
                ch.text = QString(c);
                ch.fontHeight = line.height;
                const int32_t advance =
                    int32_t(font.GetAdvance(c.unicode()) * double(line.height) / font.effectiveUnits());
                ch.boxLeft = x;
                ch.boxTop = oy + line.top;
                ch.boxRight = x + advance;
                ch.boxBottom = oy + line.top + line.height;
                render::buildEngravingGlyph(ch, font, ctx);
                auto o = std::make_unique<TQVObject>();
                o->Kind = qokCharacter;
                o->TrueType = 0;
                o->GroupId = group;
                o->EngravingType = 1;
                o->EngravingParameters = TEngraveParameters();
                o->ScaleX = 0.9; // condensed to fit the plate
                o->BoxLeft = ch.boxLeft;
                o->BoxTop = ch.boxTop;
                o->BoxRight = ch.boxRight;
                o->BoxBottom = ch.boxBottom;
                for (const render::GlyphPoint& gp : ch.points)
                    o->AddPoint(gp.x, gp.y, gp.pen);
                job.AddObject(std::move(o));
                x += int32_t(advance * 0.9);
            }
        }
    }

    uint8_t protocol = 0;
    machine::WriterSetup setup() const {
        machine::WriterSetup s;
        s.protocol = protocol;
        s.sheetWidth = kColumns * (kPlateWidth + kGap);
        s.sheetHeight = (kPlates / kColumns) * (kPlateHeight + kGap);
        return s;
    }

    // The page frame around the objects, as the job driver writes it.
    template <typename Body> bool writeProgram(Body body) {
        machine::CommandWriter out;
        out.create(program);
        if (!out.openForAppend(program)) return false;
        machine::resetPenPositions();
        OutputOriginX = OutputOriginY = 0;
        machine::VectorWriter writer(out, setup(), texts());
        const render::FlagGuard outputOn(MachineOutputMode, uint8_t(1));
        out.write(':' + machine::pageHeader(TEngraveParameters(), {}));
        body(writer);
        out.writeStep('R', -PenPosX, -PenPosY);
        out.write(machine::endBlock(TEngraveParameters(), kPlateWidth, kPlateHeight));
        return out.close();
    }

    bool writePlateByPlate() {
        return writeProgram([](machine::VectorWriter& writer) {
            for (int p = 0; p < kPlates; ++p) {
                // The copies of each plate carry its place; here the origin does.
                OutputOriginX = plateX(p);
                OutputOriginY = plateY(p);
                writer.OutputJobVectors(*CurrentJob, 1);
            }
        });
    }

    bool writeAtOnce() {
        return writeProgram([this](machine::VectorWriter& writer) { writer.OutputJobVectors(matrixJob, 1); });
    }

    QByteArray readBack() const {
        QFile f(program);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static machine::EngraverTexts texts() {
        machine::EngraverTexts t;
        t.changeTool = "Change tool";
        t.pressStart = "Press start";
        return t;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Writing the same bytes to a new file, the floor of each writer.
void writeSameBytes(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    benchmark::DoNotOptimize(out.write(bytes));
    out.close();
    QFile::remove(path);
}

// The writer, the first run in a fresh process and repeated, against writing
// its bytes again ("ratio", side by side); its program is checked against
// EngraverProgram.kept.
template <typename Write>
void timeWriter(benchmark::State& state, const char* name, const QByteArray& bytes, Write write) {
    Fixture& f = fixture();
    if (!f.ok) return qvbench::fail(state, "the engraving font could not be loaded");
    const QString same = f.folder.path() + QStringLiteral("/Same.pro");
    qvbench::Routine writer;
    writer.run = write;
    writer.baseline = [&] { writeSameBytes(same, bytes); };
    qvbench::timeRoutine(state, name, writer);
    if (state.error_occurred()) return;
    state.SetBytesProcessed(state.iterations() * bytes.size());
    if (!write()) return qvbench::fail(state, "the last program was not written");
    qvbench::checkKept(state, name, qvbench::bytesDigest(f.readBack()));
}

void WriteMatrixProgram(benchmark::State& state) {
    Fixture& f = fixture();
    timeWriter(state, "WriteMatrixProgram", f.plateBytes, [&f] { return f.writePlateByPlate(); });
    state.counters["points"] = double(f.points);
}
BENCHMARK(WriteMatrixProgram)->Unit(benchmark::kMillisecond);

void WriteColdMatrix(benchmark::State& state) {
    Fixture& f = fixture();
    timeWriter(state, "WriteColdMatrix", f.matrixBytes, [&f] { return f.writeAtOnce(); });
}
BENCHMARK(WriteColdMatrix)->Unit(benchmark::kMillisecond);

void WriteOrderedMatrix(benchmark::State& state) {
    Fixture& f = fixture();
    f.protocol = 5;
    timeWriter(state, "WriteOrderedMatrix", f.orderedBytes, [&f] { return f.writeAtOnce(); });
    f.protocol = 0;
}
BENCHMARK(WriteOrderedMatrix)->Unit(benchmark::kMillisecond);

// --- Through the window's Send ---

void SendMatrixProgram(benchmark::State& state) {
    sendroute::sendBenchmark(state, "SendMatrixProgram", 0);
}
BENCHMARK(SendMatrixProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void SendOrderedProgram(benchmark::State& state) {
    sendroute::sendBenchmark(state, "SendOrderedProgram", 5);
}
BENCHMARK(SendOrderedProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
