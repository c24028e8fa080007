// Repainting a plate of 2,000 objects (engraving-font characters in text
// blocks, rectangles, polylines): the walk over stored points against the
// same polylines drawn with a bare QPainter, and the walk that builds every
// point list from scratch.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <vector>

// Under valgrind --tool=callgrind --collect-atstart=no, only the timed loops count.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QV_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define QV_COLLECT()
#endif

#include "PlateOf2000.h"

namespace {

using namespace benchplate;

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
    QV_COLLECT();
    for (auto _ : state) {
        QPainter p(&image);
        Engrave->DrawJobOnCanvas(&p);
    }
    QV_COLLECT();
    state.counters["objects"] = CurrentJob->Count() - 1;
    state.counters["points"] = double(points);
}
BENCHMARK(BM_RepaintStoredPoints)->Unit(benchmark::kMillisecond);

// The same polylines, already in pixels, each object in its colour.
void BM_BareQPainterSamePaths(benchmark::State& state) {
    buildPlate();
    QImage image = canvas();
    {
        QPainter p(&image);
        Engrave->DrawJobOnCanvas(&p);
    }
    struct Prepared {
        QPen pen;
        std::vector<QPolygon> runs;
    };
    std::vector<Prepared> objects;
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
    QV_COLLECT();
    for (auto _ : state) {
        QPainter p(&image);
        for (const Prepared& o : objects) {
            p.setPen(o.pen);
            for (const QPolygon& run : o.runs)
                if (run.size() >= 2) p.drawPolyline(run);
        }
    }
    QV_COLLECT();
}
BENCHMARK(BM_BareQPainterSamePaths)->Unit(benchmark::kMillisecond);

void BM_RepaintBuildingAllPoints(benchmark::State& state) {
    buildPlate();
    QImage image = canvas();
    QV_COLLECT();
    for (auto _ : state) {
        CurrentJob->ClearAllPoints();
        QPainter p(&image);
        Engrave->DrawJobOnCanvas(&p);
    }
    QV_COLLECT();
}
BENCHMARK(BM_RepaintBuildingAllPoints)->Unit(benchmark::kMillisecond);

} // namespace
