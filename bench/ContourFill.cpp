// Tool-path correction and island fill of outlines with many edges: a disc of
// 60 mm with 720 corners, and a glyph-sized star.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "model/QVObject.h"
#include "render/ToolPathCorrection.h"

namespace {

TQVObject polygon(int corners, double radius, double inner) {
    TQVObject o;
    o.Kind = qokPolyline;
    for (int i = 0; i <= corners; ++i) {
        const double a = 2 * std::numbers::pi * (i % corners) / corners;
        const double r = (i % 2 == 0) ? radius : inner;
        o.AddPoint(int32_t(std::lround(r * std::cos(a))), int32_t(std::lround(r * std::sin(a))),
                   i == 0 ? 0 : 1);
    }
    return o;
}

void BM_InsideCorrection(benchmark::State& state) {
    const TQVObject source = polygon(int(state.range(0)), 3000, 2800);
    for (auto _ : state) {
        TQVObject o = source;
        o.EngravingParameters.edit().ToolWidth = 100;
        o.Part.edit().ToolPathCorrection = 1;
        render::applyToolPathCorrection(o, 0);
        benchmark::DoNotOptimize(o.Points.data());
    }
}
BENCHMARK(BM_InsideCorrection)->Arg(64)->Arg(720)->Unit(benchmark::kMillisecond);

void BM_IslandFillOfAStar(benchmark::State& state) {
    const TQVObject source = polygon(40, 1000, 600);
    for (auto _ : state) {
        TQVObject o = source;
        o.EngravingParameters.edit().ToolWidth = 30;
        o.Part.edit().FillMode = 1;
        AddIslandFill(o);
        benchmark::DoNotOptimize(o.Points.data());
    }
}
BENCHMARK(BM_IslandFillOfAStar)->Unit(benchmark::kMillisecond);

} // namespace
