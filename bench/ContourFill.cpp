// Tool-path correction and island fill of outlines with many edges: a disc of
// 60 mm with 720 corners, and a glyph-sized star. The first run in a fresh
// process beside the median of repeated ones; the points made are checked
// against ContourFill.kept.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <cmath>
#include <numbers>
#include <string>

#include "BenchHarness.h"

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

std::string pointsDigest(const TQVObject& o) {
    QByteArray words;
    for (const TPolyPoint& p : o.Points)
        words += QByteArray::number(p.X) + ',' + QByteArray::number(p.Y) + ',' + QByteArray::number(p.Pen) + ';';
    return qvbench::bytesDigest(words) + " " + std::to_string(o.Points.size()) + " points";
}

// Times make(o) on a copy of source under name, then checks the points it made.
template <typename Make> void timeOutline(benchmark::State& state, const std::string& name, const TQVObject& source, Make make) {
    TQVObject o;
    qvbench::Routine routine;
    routine.before = [&] { o = source; };
    routine.run = [&] {
        make(o);
        return !o.Points.empty();
    };
    qvbench::timeRoutine(state, name.c_str(), routine);
    if (!state.error_occurred()) qvbench::checkKept(state, name, pointsDigest(o));
}

void BM_InsideCorrection(benchmark::State& state) {
    timeOutline(state, "BM_InsideCorrection/" + std::to_string(state.range(0)),
                polygon(int(state.range(0)), 3000, 2800), [](TQVObject& o) {
                    o.EngravingParameters.edit().ToolWidth = 100;
                    o.Part.edit().ToolPathCorrection = 1;
                    render::applyToolPathCorrection(o, 0);
                });
}
BENCHMARK(BM_InsideCorrection)->Arg(64)->Arg(720)->Unit(benchmark::kMillisecond);

void BM_IslandFillOfAStar(benchmark::State& state) {
    timeOutline(state, "BM_IslandFillOfAStar", polygon(40, 1000, 600), [](TQVObject& o) {
        o.EngravingParameters.edit().ToolWidth = 30;
        o.Part.edit().FillMode = 1;
        AddIslandFill(o);
    });
}
BENCHMARK(BM_IslandFillOfAStar)->Unit(benchmark::kMillisecond);

} // namespace
