// Rastering a 300 x 200 mm plate at 20 pixels per mm into laser spool data
// (grey rows, the job rendered band by band) against its floor: the same
// plate rendered into one image of the whole sheet and its bytes written to a
// new file.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>

#include "BenchHarness.h"
#include "PlateOf2000.h"
#include "machine/lasers/LaserSpooler.h"
#include "machine/lasers/Lasercontrol.h"
#include "render/EngineState.h"
#include "render/Engrave.h"

namespace {

using namespace benchplate;

constexpr int32_t kSheetW = 30000, kSheetH = 20000; // 1/100 mm
constexpr uint16_t kPixelsPerMm = 20;

// The floor: the whole sheet at once into one image, its bytes to a new file.
void renderSheetAndWriteBytes(const QString& folder) {
    const int w = kSheetW / 100 * kPixelsPerMm, h = kSheetH / 100 * kPixelsPerMm;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The same objects as the raster draws: the normal ones, no plate.
        const render::FlagGuard active(LaserJobActive, uint8_t(1));
        const render::FlagGuard raster(LaserRenderMode, uint8_t(1));
        QPainter painter(&image);
        render::RenderTarget target;
        target.painter = &painter;
        target.scale = kPixelsPerMm / 100.0;
        render::renderJob(*CurrentJob, target);
    }
    const QString path = QDir(folder).filePath("sheet.raw");
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    f.close();
    QFile::remove(path);
}

// The raster into the spool, the first in a fresh process and repeated,
// against the floor ("ratio", side by side); the spool data is checked
// against LaserRaster.kept.
void BM_LaserRasterIntoSpool(benchmark::State& state) {
    buildPlate();
    QTemporaryDir dir;
    machine::LaserRasterSetup s;
    s.resolution = kPixelsPerMm;
    s.width = kSheetW / 100 * kPixelsPerMm;
    s.height = kSheetH / 100 * kPixelsPerMm;
    s.colourMode = uint8_t(state.range(0));
    s.spoolSize = 1 << 30;
    const machine::LaserBandPainter paint = [](QImage& band, int32_t offset) {
        const render::FlagGuard active(LaserJobActive, uint8_t(1));
        const render::FlagGuard raster(LaserRenderMode, uint8_t(1));
        QPainter painter(&band);
        render::RenderTarget target;
        target.painter = &painter;
        target.scale = kPixelsPerMm / 100.0;
        target.originY = offset;
        return render::renderJob(*CurrentJob, target);
    };
    {
        QImage warm(s.width, machine::kLaserBandRows, QImage::Format_RGB32);
        paint(warm, 0); // fonts loaded before the clock runs, as for the floor
    }
    int64_t bytes = 0;
    std::string spooled; // the last spool file's digest, when asked for
    bool keepDigest = false;
    const auto raster = [&] {
        machine::TLaserSpooler list(dir.path());
        machine::TLasercontrol control;
        control.OpenSpoolFile(list, TLaserParamSet());
        control.GenerateLaserRaster(s, paint);
        bytes = QFileInfo(control.spoolFilePath()).size();
        if (keepDigest) spooled = qvbench::fileDigest(control.spoolFilePath());
        control.DiscardSpoolFile();
        return bytes > 0;
    };
    qvbench::Routine routine;
    routine.run = raster;
    routine.baseline = [&] { renderSheetAndWriteBytes(dir.path()); };
    const std::string name = "BM_LaserRasterIntoSpool/" + std::to_string(state.range(0));
    qvbench::timeRoutine(state, name.c_str(), routine);
    if (state.error_occurred()) return;
    keepDigest = true;
    if (!raster()) return qvbench::fail(state, "the last raster wrote nothing");
    state.counters["spool_MB"] = double(bytes) / 1e6;
    state.counters["band_MB"] =
        double(std::min(s.width, machine::kLaserBandWidth)) * machine::kLaserBandRows * 4 / 1e6;
    state.counters["peak_rss_MB"] = qvbench::peakMegabytes();
    qvbench::checkKept(state, name, spooled);
}
BENCHMARK(BM_LaserRasterIntoSpool)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
