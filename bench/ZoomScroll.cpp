// Zooming and scrolling a plate of 2,000 objects: a zoom window, a scroll
// step and the step back, each followed by the repaint the user waits for,
// against a bare QPainter drawing the same prepared paths at the same views.
#include <QByteArray>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <vector>

#include "BenchHarness.h"
#include "PlateOf2000.h"
#include "ui/surface/ZoomView.h"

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

// The same three views, every outline already in pixels.
struct BareViews {
    std::vector<BarePlate> perView;
    explicit BareViews(const std::vector<View>& views) {
        for (const View& v : views) {
            ScreenFactors->Scale = v.scale;
            perView.emplace_back(v.x, v.y);
        }
    }
    void draw(QImage& image) const {
        QPainter p(&image);
        for (const BarePlate& view : perView)
            view.draw(p);
    }
};

// The zoom, scroll and step back with their repaints, the first in a fresh
// process and repeated, against the bare QPainter on the same views ("ratio",
// side by side); the views and the last picture are checked against
// ZoomScroll.kept.
void BM_ZoomScrollRepaint(benchmark::State& state) {
    setUp();
    const double scale = ScreenFactors->Scale;
    const int32_t offsetX = ScreenFactors->OffsetX, offsetY = ScreenFactors->OffsetY;
    ui::ZoomView planned;
    const BareViews bare(zoomAndScroll(planned, nullptr));
    ScreenFactors->Scale = scale;
    ScreenFactors->OffsetX = offsetX;
    ScreenFactors->OffsetY = offsetY;
    QImage image = canvas(), bareImage = canvas();
    ui::ZoomView zoom;
    std::vector<View> views;
    qvbench::Routine steps;
    steps.before = [&] { image = canvas(); };
    steps.run = [&] {
        QPainter p(&image);
        views = zoomAndScroll(zoom, &p);
        return views.size() == 3;
    };
    steps.baseline = [&] { bare.draw(bareImage); };
    if (!qvbench::firstRunProcess()) {
        // The floor must draw what the repaints draw, pixel for pixel.
        QImage shownOnce = canvas();
        QPainter p(&shownOnce);
        ui::ZoomView once;
        zoomAndScroll(once, &p);
        p.end();
        ScreenFactors->Scale = scale;
        ScreenFactors->OffsetX = offsetX;
        ScreenFactors->OffsetY = offsetY;
        bare.draw(bareImage);
        if (bareImage != shownOnce)
            return qvbench::fail(state, "the bare QPainter's picture differs from the repaints'");
    }
    qvbench::timeRoutine(state, "BM_ZoomScrollRepaint", steps);
    if (state.error_occurred()) return;
    state.counters["objects"] = CurrentJob->Count() - 1;
    QByteArray shown;
    for (const View& v : views)
        shown += QByteArray::number(v.scale, 'g', 17) + ' ' + QByteArray::number(v.x) + ' ' + QByteArray::number(v.y) + ';';
    shown += QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    qvbench::checkKept(state, "BM_ZoomScrollRepaint", qvbench::bytesDigest(shown));
}
BENCHMARK(BM_ZoomScrollRepaint)->Unit(benchmark::kMillisecond);

} // namespace
