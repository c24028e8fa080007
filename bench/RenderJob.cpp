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

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/Folders.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "render/EngravingFontServices.h"
#include "render/RenderHooks.h"

namespace {

const QString kFont = QStringLiteral("Norm West 1L (1451-3).EF2");
constexpr double kScale = 0.02; // half a millimetre per pixel
constexpr int kImageWidth = 1000, kImageHeight = 700;

TQVObject* add(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t colour) {
    auto o = std::make_unique<TQVObject>();
    o->Kind = kind;
    o->BoxLeft = l;
    o->BoxTop = t;
    o->BoxRight = r;
    o->BoxBottom = b;
    o->Width = r - l;
    o->Height = b - t;
    o->ReferenceKind = apTopLeft;
    o->UpdateAnchor();
    o->BorderColor = colour;
    o->UseBorderColor = 1;
    o->EngravingType = 1;
    return CurrentJob->AddObject(std::move(o));
}

// 1,400 characters in 70 text blocks, 300 rectangles, 230 polylines of 21 points.
void buildPlate() {
    model::createModelGlobals();
    render::createEngineState();
    render::installRenderHooks(render::defaultRenderHooks());
    platform::setProgramFolder(QStringLiteral(QV_PROGRAM_DIR));
    render::setEngravingFontFolder(QString());
    render::resetEngravingFontCache();
    ScreenFactors->Scale = kScale;
    TQVObject* plate = CurrentJob->PlateObject();
    plate->Width = plate->BoxRight = 50000;
    plate->Height = plate->BoxBottom = 35000;
    const QString text = QStringLiteral("Quorvel Engraving 42");
    for (int b = 0; b < 70; ++b) {
        const int32_t x0 = 500 + (b % 5) * 9800, y0 = 500 + (b / 5) * 1100;
        TQVObject* block = add(qokTextBlock, x0, y0, x0 + 9500, y0 + 800, 0);
        block->GroupId = b + 1;
        block->FlagSet = TextFlag;
        block->AddLine(text);
        int32_t x = x0;
        for (int i = 0; i < text.size(); ++i) {
            const int32_t w = EngravingCharWidth(text.at(i).unicode(), kFont, 700, 1.0);
            TQVObject* ch = add(qokCharacter, x, y0, x + w, y0 + 700, 0x202020);
            ch->TrueType = 0;
            ch->FontName = kFont;
            ch->FontHeight = 700;
            ch->GroupId = b + 1;
            ch->GroupIndex = i + 1;
            ch->AddLine(text.mid(i, 1));
            x += w;
        }
    }
    for (int r = 0; r < 300; ++r) {
        const int32_t x = 500 + (r % 30) * 1600, y = 16000 + (r / 30) * 900;
        add(qokRectangle, x, y, x + 1400, y + 700, 0xFF0000)->Radius = r % 2 ? 200 : 0;
    }
    for (int p = 0; p < 230; ++p) {
        const int32_t x = 500 + (p % 23) * 2100, y = 25500 + (p / 23) * 900;
        TQVObject* line = add(qokPolyline, 0, 0, 0, 0, 0x0000FF);
        for (int k = 0; k <= 20; ++k)
            line->AddPoint(x + k * 90, y + ((k % 2) ? 600 : 0), k == 0 ? 0 : 1);
    }
}

QImage canvas() {
    QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
