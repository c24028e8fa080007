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

// The plate's polylines, already in pixels, each object in its colour: what a
// bare QPainter draws of the same paths.
struct BarePaths {
    struct Prepared {
        QPen pen;
        std::vector<QPolygon> runs;
    };
    std::vector<Prepared> objects;
    BarePaths() {
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject* o = CurrentJob->Items(i);
            if (o->Kind == qokTextBlock) continue;
            Prepared prepared{
                QPen(render::windowsColor(o->BorderColor), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), {}};
            for (const TPolyPoint& pt : o->Points) {
                const QPoint sp(WorldToScreen(pt.X), WorldToScreen(pt.Y));
                if (pt.Pen == 0 || prepared.runs.empty()) prepared.runs.emplace_back();
                prepared.runs.back().append(sp);
            }
            objects.push_back(std::move(prepared));
        }
    }
    void draw(QImage& image) const {
        QPainter p(&image);
        for (const Prepared& o : objects) {
            p.setPen(o.pen);
            for (const QPolygon& run : o.runs)
                if (run.size() >= 2) p.drawPolyline(run);
        }
    }
};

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
    const BarePaths bare;
    QImage bareImage = canvas();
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
    repaint.baseline = [&] { bare.draw(bareImage); };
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
