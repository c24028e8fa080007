// A plate that loaded, drawn through the renderer as the editor shows it.
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "PlateSetup.h"
#include "Sandbox.h"
#include "model/ScreenFactors.h"
#include "render/EngineState.h"
#include "render/Engrave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope scope;
    fuzzsupport::PlateScope plate;
    CurrentJob->FileName =
        fuzzsupport::writeInput(QStringLiteral("render.bxf"), fuzzsupport::bytesOf(data, size));
    if (!CurrentJob->LoadJob()) return 0;
    render::createEngineState();
    constexpr int kPixels = 160;
    const TQVObject* p = CurrentJob->PlateObject();
    const double extent = std::max({1.0, double(p->Width), double(p->Height)});
    ScreenFactors->Scale = kPixels / extent;
    QImage image(kPixels, kPixels, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Engrave->DrawJobOnCanvas(&painter, TCanvasRole::DrawingSurface);
    }
    // The geometry alone, as the outputs build it.
    Engrave->DrawJobOnCanvas(nullptr);
    render::destroyEngineState();
    return 0;
}
