#pragma once
// A plate of 2,000 objects for the repaint benchmarks: 1,400 engraving-font
// characters in 70 text blocks, 300 rectangles, 230 polylines of 21 points.
#include <QImage>
#include <QString>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/Folders.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "render/letters/EngravingFontServices.h"
#include "render/RenderHooks.h"

namespace benchplate {

inline const QString kFont = QStringLiteral("Norm West 1L (1451-3).EF2");
inline constexpr double kScale = 0.02; // half a millimetre per pixel
inline constexpr int kImageWidth = 1000, kImageHeight = 700;

inline TQVObject* add(uint8_t kind, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t colour) {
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
    o->Part.edit().UseBorderColor = 1;
    o->EngravingType = 1;
    return CurrentJob->AddObject(std::move(o));
}

inline void buildPlate() {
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
            ch->Part.edit().FontName = kFont;
            ch->Part.edit().FontHeight = 700;
            ch->GroupId = b + 1;
            ch->GroupIndex = i + 1;
            ch->AddLine(text.mid(i, 1));
            x += w;
        }
    }
    for (int r = 0; r < 300; ++r) {
        const int32_t x = 500 + (r % 30) * 1600, y = 16000 + (r / 30) * 900;
        add(qokRectangle, x, y, x + 1400, y + 700, 0xFF0000)->Part.edit().Radius = r % 2 ? 200 : 0;
    }
    for (int p = 0; p < 230; ++p) {
        const int32_t x = 500 + (p % 23) * 2100, y = 25500 + (p / 23) * 900;
        TQVObject* line = add(qokPolyline, 0, 0, 0, 0, 0x0000FF);
        for (int k = 0; k <= 20; ++k)
            line->AddPoint(x + k * 90, y + ((k % 2) ? 600 : 0), k == 0 ? 0 : 1);
    }
}

inline QImage canvas() {
    QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace benchplate
