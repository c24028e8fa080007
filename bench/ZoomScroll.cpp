// Zooming and scrolling a plate of 2,000 objects: a zoom window, a scroll
// step and the step back, each followed by the repaint the user waits for,
// against a bare QPainter drawing the same prepared paths at the same views.
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <vector>

#include "PlateOf2000.h"
#include "ui/ZoomView.h"

namespace {

using namespace benchplate;

const QSize kSurface(kImageWidth, kImageHeight);

// The views the benchmark passes through: whole page, zoomed, scrolled.
struct View {
    double scale;
    int32_t x, y;
};

std::vector<View> zoomAndScroll(ui::ZoomView& zoom, QPainter* p) {
    std::vector<View> views;
    auto repaint = [&] {
        views.push_back({ScreenFactors->Scale, ScreenFactors->OffsetX, ScreenFactors->OffsetY});
        if (p) Engrave->DrawJobOnCanvas(p);
    };
    const QRect world(QPoint(ScreenToWorld(200), ScreenToWorld(150)),
                      QPoint(ScreenToWorld(600), ScreenToWorld(430)));
    zoom.ApplyZoomWindow({200, 150}, {600, 430}, world, kSurface, 50000, 35000);
    repaint();
    zoom.ScrollHorizontal(zoom.HScrollPosition + 5, 50000);
    repaint();
    zoom.ZoomBack();
    repaint();
    return views;
}

void setUp() {
    buildPlate();
    ScreenFactors->OffsetX = ScreenFactors->OffsetY = 0;
    QImage image = canvas();
    QPainter p(&image);
    Engrave->DrawJobOnCanvas(&p); // builds the points once
}

void BM_ZoomScrollRepaint(benchmark::State& state) {
    setUp();
    QImage image = canvas();
    ui::ZoomView zoom;
    for (auto _ : state) {
        QPainter p(&image);
        zoomAndScroll(zoom, &p);
    }
    state.counters["objects"] = CurrentJob->Count() - 1;
}
BENCHMARK(BM_ZoomScrollRepaint)->Unit(benchmark::kMillisecond);

// The same three views, every polyline already in pixels.
void BM_BareQPainterSameViews(benchmark::State& state) {
    setUp();
    ui::ZoomView zoom;
    const std::vector<View> views = zoomAndScroll(zoom, nullptr);
    struct Prepared {
        QPen pen;
        std::vector<QPolygon> runs;
    };
    std::vector<std::vector<Prepared>> perView;
    for (const View& v : views) {
        ScreenFactors->Scale = v.scale;
        std::vector<Prepared> objects;
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject* o = CurrentJob->Items(i);
            if (o->Kind == qokTextBlock) continue;
            Prepared prepared{
                QPen(render::windowsColor(o->BorderColor), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
                {}};
            for (const TPolyPoint& pt : o->Points) {
                const QPoint sp(WorldToScreen(pt.X) + v.x, WorldToScreen(pt.Y) + v.y);
                if (pt.Pen == 0 || prepared.runs.empty()) prepared.runs.emplace_back();
                prepared.runs.back().append(sp);
            }
            objects.push_back(std::move(prepared));
        }
        perView.push_back(std::move(objects));
    }
    QImage image = canvas();
    for (auto _ : state) {
        QPainter p(&image);
        for (const auto& objects : perView)
            for (const Prepared& o : objects) {
                p.setPen(o.pen);
                for (const QPolygon& run : o.runs)
                    if (run.size() >= 2) p.drawPolyline(run);
            }
    }
}
BENCHMARK(BM_BareQPainterSameViews)->Unit(benchmark::kMillisecond);

} // namespace
