// Repainting a plate of 2,000 objects (engraving-font characters in text
// blocks, rectangles, polylines): the walk over stored points against the
// same polylines drawn with a bare QPainter, and the walk that builds every
// point list from scratch.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

// Under valgrind --tool=callgrind --collect-atstart=no, only the timed loops count.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QV_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define QV_COLLECT()
#endif

#include "BenchHarness.h"
#include "PlateOf2000.h"

namespace {

using namespace benchplate;

std::string pictureDigest(const QImage& image) {
    return qvbench::bytesDigest(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
}

// The repaint from the stored points (built once before), the first in a
// fresh process and repeated, against a bare QPainter drawing the same paths
// ("ratio", side by side); the picture is checked against RenderJob.kept.
void BM_RepaintStoredPoints(benchmark::State& state) {
    buildPlate();
    QImage image = canvas();
    {
        QPainter p(&image);
        Engrave->DrawJobOnCanvas(&p); // builds the points once
    }
    int64_t points = 0;
    for (int i = 1; i < CurrentJob->Count(); ++i)
        points += CurrentJob->Items(i)->PointCount();
    const BarePlate bare(0, 0);
    QImage bareImage = canvas();
    if (!qvbench::firstRunProcess()) {
        // The floor must draw what the repaint draws, pixel for pixel.
        QPainter p(&bareImage);
        bare.draw(p);
        p.end();
        if (bareImage != image)
            return qvbench::fail(state, "the bare QPainter's picture differs from the repaint's");
    }
    qvbench::Routine repaint;
    repaint.before = [&] { image = canvas(); };
    repaint.run = [&] {
        QV_COLLECT();
        {
            QPainter p(&image);
            Engrave->DrawJobOnCanvas(&p);
        }
        QV_COLLECT();
        return true;
    };
    repaint.baseline = [&] {
        QPainter p(&bareImage);
        bare.draw(p);
    };
    qvbench::timeRoutine(state, "BM_RepaintStoredPoints", repaint);
    if (state.error_occurred()) return;
    state.counters["objects"] = CurrentJob->Count() - 1;
    state.counters["points"] = double(points);
    qvbench::checkKept(state, "BM_RepaintStoredPoints", pictureDigest(image));
}
BENCHMARK(BM_RepaintStoredPoints)->Unit(benchmark::kMillisecond);

// The repaint that builds every point list from scratch.
void BM_RepaintBuildingAllPoints(benchmark::State& state) {
    buildPlate();
    QImage image = canvas();
    qvbench::Routine repaint;
    repaint.before = [&] {
        CurrentJob->ClearAllPoints();
        image = canvas();
    };
    repaint.run = [&] {
        QV_COLLECT();
        {
            QPainter p(&image);
            Engrave->DrawJobOnCanvas(&p);
        }
        QV_COLLECT();
        return true;
    };
    qvbench::timeRoutine(state, "BM_RepaintBuildingAllPoints", repaint);
    if (!state.error_occurred()) qvbench::checkKept(state, "BM_RepaintBuildingAllPoints", pictureDigest(image));
}
BENCHMARK(BM_RepaintBuildingAllPoints)->Unit(benchmark::kMillisecond);

} // namespace
