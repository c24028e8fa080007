// Placing TrueType letters: every character needs the reference height and its
// own glyph; both come from the per-face cache after the first letter.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "render/TTFToVectorConverter.h"
#include "render/TrueTypeText.h"

namespace {

void PlaceWord(benchmark::State& state) {
    render::TrueTypeCharacter ch;
    ch.fontName = QStringLiteral("Arial");
    ch.fontHeight = 1000;
    ch.boxBottom = 1000;
    const QString word = QStringLiteral("Quorvel Engraving 0123");
    std::vector<render::PenPoint> points;
    for (auto _ : state) {
        points.clear();
        for (QChar c : word)
            render::appendTrueTypeCharStrokes(ch, 0, 0, c.unicode(), points);
        benchmark::DoNotOptimize(points.data());
    }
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
