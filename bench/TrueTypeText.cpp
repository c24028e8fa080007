// Placing TrueType letters: every character needs the reference height and its
// own glyph; both come from the per-face cache after the first letter. The
// word's placing times a first run in a fresh process beside the median of
// repeated ones, and its points are checked against TrueTypeText.kept.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QGuiApplication>
#include <string>

#include "BenchHarness.h"

#include "render/letters/TTFToVectorConverter.h"
#include "render/letters/TrueTypeText.h"

namespace {

void PlaceWord(benchmark::State& state) {
    render::TrueTypeCharacter ch;
    ch.fontName = QStringLiteral("Arial");
    ch.fontHeight = 1000;
    ch.boxBottom = 1000;
    const QString word = QStringLiteral("Quorvel Engraving 0123");
    std::vector<render::PenPoint> points;
    qvbench::Routine place;
    place.before = [&] { points.clear(); };
    place.run = [&] {
        for (QChar c : word)
            render::appendTrueTypeCharStrokes(ch, 0, 0, c.unicode(), points);
        return !points.empty();
    };
    qvbench::timeRoutine(state, "PlaceWord", place);
    if (state.error_occurred()) return;
    QByteArray words;
    for (const render::PenPoint& p : points)
        words += QByteArray::number(p.x) + ',' + QByteArray::number(p.y) + ',' + QByteArray::number(p.pen) + ';';
    qvbench::checkKept(state, "PlaceWord", qvbench::bytesDigest(words) + " " + std::to_string(points.size()) + " points");
    state.SetItemsProcessed(state.iterations() * word.size());
}
BENCHMARK(PlaceWord);

void ConvertUncached(benchmark::State& state) {
    TTTFToVectorConverter converter;
    converter.Font = render::TrueTypeFont{QStringLiteral("Arial"), 1000, 0};
    double descent = 0;
    for (auto _ : state) {
        render::clearTrueTypeGlyphCache();
        benchmark::DoNotOptimize(converter.GlyphToStrokes(u'g', descent));
    }
}
BENCHMARK(ConvertUncached);

void ConvertCached(benchmark::State& state) {
    TTTFToVectorConverter converter;
    converter.Font = render::TrueTypeFont{QStringLiteral("Arial"), 1000, 0};
    double descent = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(converter.GlyphToStrokes(u'g', descent));
}
BENCHMARK(ConvertCached);

} // namespace
