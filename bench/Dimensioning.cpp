// Dimension lines on a plate of 2,000 engraving-font characters (100 text
// blocks of 20), texts dimensioned, corners and sizes (mode 4):
//
// - DimensioningMode4: the dimensioning step alone, choosing, ordering and
//   drawing its chains, against its floor: the same lines and texts,
//   recorded once, drawn with a bare QPainter in the same font;
// - RepaintDimensioningOff / On: the whole repaint of the plate without and
//   with the dimensioning.
// Each times a first run in a fresh process beside the median of repeated
// ones and checks its picture against Dimensioning.kept.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "../tests/support/RecordingPaintDevice.h"
#include "BenchHarness.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/Folders.h"
#include "platform/FontResolver.h"
#include "render/Dimensioning.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "render/letters/EngravingFontServices.h"
#include "render/RenderHooks.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace {

const QString kFont = QStringLiteral("Norm West 1L (1451-3).EF2");
constexpr double kScale = 0.02; // half a millimetre per pixel

TQVObject* add(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b, int32_t group) {
    auto o = std::make_unique<TQVObject>();
    o->Kind = kind;
    o->BoxLeft = l;
    o->BoxTop = t;
    o->BoxRight = r;
    o->BoxBottom = b;
    o->Width = r - l;
    o->Height = b - t;
    o->ReferenceKind = apCenter;
    o->UpdateAnchor();
    o->GroupId = group;
    o->EngravingType = 1;
    return CurrentJob->AddObject(std::move(o));
}

render::DimensioningOptions options() {
    render::DimensioningOptions o;
    o.mode = 4;
    o.texts = true;
    return o;
}

void buildPlate() {
    model::createModelGlobals();
    render::createEngineState();
    render::installRenderHooks(render::defaultRenderHooks());
    settings::createProgramOptions();
    platform::setProgramFolder(qvbench::programFolder());
    render::setEngravingFontFolder(QString());
    render::resetEngravingFontCache();
    ScreenFactors->Scale = kScale;
    ScreenFactors->OffsetX = 250;
    ScreenFactors->OffsetY = 50;
    TQVObject* plate = CurrentJob->PlateObject();
    plate->Width = plate->BoxRight = 50000;
    plate->Height = plate->BoxBottom = 23000;
    const QString text = QStringLiteral("Quorvel Engraving 42");
    for (int b = 0; b < 100; ++b) {
        // Each row starts a little further right, so that lefts and bottoms differ.
        const int32_t x0 = 500 + (b % 5) * 9800 + (b / 5) * 13, y0 = 500 + (b / 5) * 1100;
        TQVObject* block = add(qokTextBlock, x0, y0, x0 + 9500, y0 + 800, b + 1);
        block->FlagSet = TextFlag;
        block->AddLine(text);
        int32_t x = x0;
        for (int i = 0; i < text.size(); ++i) {
            const int32_t w = EngravingCharWidth(text.at(i).unicode(), kFont, 700, 1.0);
            TQVObject* ch = add(qokCharacter, x, y0, x + w, y0 + 700, b + 1);
            ch->TrueType = 0;
            ch->Part.edit().FontName = kFont;
            ch->Part.edit().FontHeight = 700;
            ch->GroupIndex = i + 1;
            ch->AddLine(text.mid(i, 1));
            x += w;
        }
    }
    ProgramOptions->DimMode = 4;
    ProgramOptions->DimTextObj = true;
}

QImage canvas() {
    QImage image(1500, 1000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

std::string pictureDigest(const QImage& image) {
    return qvbench::bytesDigest(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
}

// The dimensioning step, the first in a fresh process and repeated, against
// the floor drawing the same recorded lines and texts ("ratio", side by
// side); its picture is checked against Dimensioning.kept.
void BM_DimensioningMode4(benchmark::State& state) {
    buildPlate();
    testsupport::RecordingPaintDevice device(QImage(1, 1, QImage::Format_RGB32).logicalDpiY(),
                                             QSize(1500, 1000));
    QFont font;
    {
        QPainter p(&device);
        render::drawDimensioning(p, *CurrentJob, options(), QStringLiteral("0.00"), false);
        font = p.font();
    }
    const auto& recorded = device.recorded();
    std::vector<QLine> black, red;
    for (const testsupport::RecordedLine& l : recorded.lines)
        (l.colour == QColor(Qt::red) ? red : black).push_back(l.line);
    QImage image = canvas(), floorImage = canvas();
    qvbench::Routine dimension;
    dimension.before = [&] { image = canvas(); };
    dimension.run = [&] {
        QPainter p(&image);
        render::drawDimensioning(p, *CurrentJob, options(), QStringLiteral("0.00"), false);
        return true;
    };
    dimension.baseline = [&] {
        QPainter p(&floorImage);
        p.setFont(font);
        p.setPen(QPen(Qt::black, 0));
        p.drawLines(black.data(), int(black.size()));
        for (const testsupport::RecordedText& t : recorded.texts)
            p.drawText(t.baseline, t.text);
        p.setPen(QPen(Qt::red, 0));
        p.drawLines(red.data(), int(red.size()));
    };
    qvbench::timeRoutine(state, "BM_DimensioningMode4", dimension);
    if (state.error_occurred()) return;
    state.counters["lines"] = double(recorded.lines.size());
    state.counters["texts"] = double(recorded.texts.size());
    qvbench::checkKept(state, "BM_DimensioningMode4", pictureDigest(image));
}
BENCHMARK(BM_DimensioningMode4)->Unit(benchmark::kMillisecond);

void repaint(benchmark::State& state, const char* name, bool shown) {
    buildPlate();
    ProgramOptions->ShowDimensioning = shown;
    QImage image = canvas();
    {
        QPainter p(&image);
        Engrave->DrawJobOnCanvas(&p); // builds the points once
    }
    qvbench::Routine paint;
    paint.before = [&] { image = canvas(); };
    paint.run = [&] {
        QPainter p(&image);
        Engrave->DrawJobOnCanvas(&p);
        return true;
    };
    qvbench::timeRoutine(state, name, paint);
    if (state.error_occurred()) return;
    state.counters["objects"] = CurrentJob->Count() - 1;
    qvbench::checkKept(state, name, pictureDigest(image));
}

void BM_RepaintDimensioningOff(benchmark::State& state) {
    repaint(state, "BM_RepaintDimensioningOff", false);
}
BENCHMARK(BM_RepaintDimensioningOff)->Unit(benchmark::kMillisecond);

void BM_RepaintDimensioningOn(benchmark::State& state) {
    repaint(state, "BM_RepaintDimensioningOn", true);
}
BENCHMARK(BM_RepaintDimensioningOn)->Unit(benchmark::kMillisecond);

} // namespace
