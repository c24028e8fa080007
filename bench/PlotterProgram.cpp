// The engraving output in the industry languages through the window's Send to
// the factory machines that speak them: HPGL (written plate by plate) and
// G-code (written ordered by pass, in the factory coordinates and table),
// from a job of 1,000 plates of three variable text lines through the page
// build, text layout, glyphs and writing to the copy of the command file.
// Each reports the first Send in a fresh process and the median of repeated
// ones; "ratio" is the median of Send / writing the same bytes, and the
// program's digest is checked against PlotterProgram.kept.
#include <benchmark/benchmark.h>

#include "SendRoute.h"

namespace {

void SendHpglProgram(benchmark::State& state) {
    sendroute::sendBenchmark(state, "SendHpglProgram", 1);
}
BENCHMARK(SendHpglProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void SendGCodeProgram(benchmark::State& state) {
    sendroute::sendBenchmark(state, "SendGCodeProgram", 7);
}
BENCHMARK(SendGCodeProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
