// Saving and loading a plate of 10,000 objects (text blocks with their
// characters, polylines, rectangles), each the first run in a fresh process
// beside the median of repeated ones; the load against the floor of reading
// the same bytes into memory and allocating as many objects ("ratio"). The
// objects loaded, and those of the file saved loaded again, are checked
// against PlateFile.kept.
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

#include "BenchHarness.h"

#include "model/Globals.h"
#include "model/PlateFileEnvironment.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "platform/PromptService.h"

namespace {

// These counts fix the size of the saved file and the digests that are checked, so changing one
// calls for new kept values. kCharactersPerBlock also bounds the letters built below: 20 gives A
// to T.
constexpr int kTextBlocks = 400;
constexpr int kCharactersPerBlock = 20;
constexpr int kPolylines = 800;
constexpr int kRectangles = 800; // 400 + 8000 + 800 + 800 = 10,000 objects

// Answers the font questions with fixed lists, so that they don't depend on the fonts installed on
// the machine. The one engraving font listed is the name that every text block and character of
// the plate carries.
class BenchEnvironment : public model::PlateFileEnvironment {
  public:
    QStringList screenFonts() const override { return {QStringLiteral("Arial")}; }
    bool trueTypeFontInstalled(const QString& name) const override { return name == QLatin1String("Arial"); }
    QStringList engravingFonts() const override { return {QStringLiteral("Norm West 1L (1451-3).EF2")}; }
};

// Builds the plate in CurrentJob and saves it once, so that a file exists before either benchmark
// starts its clock. The prompt service and the environment are put in place before the model is
// created and the job saved.
struct Setup {
    // Deletes the folder when destroyed, so the saved file lasts only as long as this object.
    QTemporaryDir dir;
    QString file;

    Setup() {
        platform::setPromptService(std::make_unique<platform::ScriptedPromptService>());
        model::setPlateFileEnvironment(std::make_unique<BenchEnvironment>());
        model::createModelGlobals();
        file = dir.path() + QStringLiteral("/bench.bxf");
        TQVJob& job = *CurrentJob;
        job.FileName = file;
        // Advances together with b, so block b and its characters share the id b + 1, from 1 to
        // 400.
        int32_t group = 1;
        for (int b = 0; b < kTextBlocks; ++b, ++group) {
            auto block = std::make_unique<TQVObject>();
            block->Kind = qokTextBlock;
            block->FlagSet = TextFlag;
            block->GroupId = group;
            block->TrueType = 0;
            block->Part.edit().FontName = QStringLiteral("Norm West 1L (1451-3).EF2");
            block->AddLine(QStringLiteral("Engraved plate number %1").arg(b));
            block->AddLineCopies(1);
            job.AddObject(std::move(block));
            for (int c = 0; c < kCharactersPerBlock; ++c) {
                auto ch = std::make_unique<TQVObject>();
                ch->Kind = qokCharacter;
                ch->GroupId = group;
                ch->GroupIndex = c + 1;
                ch->TrueType = 0;
                ch->Part.edit().FontName = QStringLiteral("Norm West 1L (1451-3).EF2");
                // The letters are set directly and do not spell the block's line; no text layout
                // runs here.
                ch->AddLine(QString(QChar(u'A' + c)));
                // Boxes are 280 wide at a step of 300, which leaves gaps of 20; the last
                // character, c = 19, spans 5700 to 5980.
                ch->BoxLeft = c * 300;
                ch->BoxRight = c * 300 + 280;
                job.AddObject(std::move(ch));
            }
        }
        for (int p = 0; p < kPolylines; ++p) {
            auto line = std::make_unique<TQVObject>();
            line->Kind = qokPolyline;
            // Only the first of the 20 points has pen 0, so each polyline is a single unbroken
            // run.
            for (int i = 0; i < 20; ++i)
                line->AddPoint(p * 10 + i, i * 7, i ? 1 : 0);
            job.AddObject(std::move(line));
        }
        for (int r = 0; r < kRectangles; ++r) {
            auto rect = std::make_unique<TQVObject>();
            rect->Kind = qokRectangle;
            // Each rectangle sits one unit further right than the one before, so objects lost or
            // swapped on loading change the digest.
            rect->BoxLeft = r;
            rect->BoxRight = r + 500;
            job.AddObject(std::move(rect));
        }
        job.SaveJob();
    }
};

Setup& setup() {
    // Built on the first call and kept until the process ends. Both benchmarks call this before
    // timing, so the building is not measured.
    static Setup s;
    return s;
}

// The plate's objects as the file gives them back (the file itself carries its time of saving).
std::string objectsDigest(const TQVJob& job) {
    // Every number ends in a separator, so 1 and 12 cannot read the same as 11 and 2. The point
    // count goes in ahead of the points.
    QByteArray words;
    for (int i = 0; i < job.Count(); ++i) {
        const TQVObject& o = *job.Items(i);
        for (int32_t v : {int32_t(o.Kind), o.GroupId, o.GroupIndex, o.BoxLeft, o.BoxTop, o.BoxRight, o.BoxBottom,
                          int32_t(o.TrueType), o.PointCount()})
            words += QByteArray::number(v) + ',';
        for (const TPolyPoint& p : o.Points)
            words += QByteArray::number(p.X) + ',' + QByteArray::number(p.Y) + ',' + QByteArray::number(p.Pen) + ';';
        for (const QString& line : o.GetLines())
            words += line.toUtf8() + '\n';
        words += o.Part->FontName.toUtf8() + '|';
    }
    // The count stays readable beside the digest, so a differing number of objects shows at once.
    return std::to_string(job.Count()) + " objects " + qvbench::bytesDigest(words);
}

// The saved file loaded into the plate.
std::string reloaded(const QString& file) {
    // LoadJob takes no path, so the name has to be set first.
    CurrentJob->FileName = file;
    CurrentJob->LoadJob();
    return objectsDigest(*CurrentJob);
}

void BM_SavePlateFile(benchmark::State& state) {
    Setup& s = setup();
    qvbench::Routine save;
    save.run = [] { return CurrentJob->SaveJob(); };
    qvbench::timeRoutine(state, "BM_SavePlateFile", save);
    if (state.error_occurred()) return;
    // Both counters are read before reloaded() replaces the job's contents with what the file
    // gives back.
    state.counters["objects"] = CurrentJob->Count();
    state.counters["bytes"] = double(QFile(s.file).size());
    qvbench::checkKept(state, "BM_SavePlateFile", reloaded(s.file));
}
BENCHMARK(BM_SavePlateFile)->Unit(benchmark::kMillisecond);

// The floor: the file's bytes into memory and as many objects allocated.
void readBytesAndAllocateObjects(const QString& file, int count) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    // Keeps the compiler from dropping a read whose bytes nobody uses.
    benchmark::DoNotOptimize(bytes.data());
    std::vector<std::unique_ptr<TQVObject>> objects;
    // Reserved in one step, so the floor does not include the vector growing.
    objects.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        objects.push_back(std::make_unique<TQVObject>());
    benchmark::DoNotOptimize(objects.data());
}

void BM_LoadPlateFile(benchmark::State& state) {
    Setup& s = setup();
    // Taken before timing, so the floor allocates the same number of objects on each run.
    const int count = CurrentJob->Count();
    qvbench::Routine load;
    load.run = [&] {
        // Set again for every run, so each load reads the saved file whatever name the job held
        // before.
        CurrentJob->FileName = s.file;
        return CurrentJob->LoadJob();
    };
    load.baseline = [&] { readBytesAndAllocateObjects(s.file, count); };
    qvbench::timeRoutine(state, "BM_LoadPlateFile", load);
    if (state.error_occurred()) return;
    state.counters["objects"] = CurrentJob->Count();
    qvbench::checkKept(state, "BM_LoadPlateFile", objectsDigest(*CurrentJob));
}
BENCHMARK(BM_LoadPlateFile)->Unit(benchmark::kMillisecond);

} // namespace
