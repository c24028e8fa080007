/*
 * Fills CurrentJob with a fixed plate and prepares the same picture for a bare QPainter, as a
 * measure for the program's own repaint. buildPlate() has to run first, since it creates the model
 * and engine state and sets the scale that BarePlate reads. BarePlate converts everything to
 * pixels when constructed, so draw() only strokes lines and can be timed without the conversion.
 * canvas() supplies a white image that holds the whole plate at kScale.
 */
#pragma once
// A plate of 2,000 objects for the repaint benchmarks: 1,400 engraving-font
// characters in 70 text blocks, 300 rectangles, 230 polylines of 21 points.
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QString>
#include <vector>

#include "BenchHarness.h"
#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/Folders.h"
#include "render/EngineState.h"
#include "render/Engrave.h"
#include "render/letters/EngravingFontServices.h"
#include "render/RenderHooks.h"
#include "render/RenderOptions.h"

namespace benchplate {

// Used both to measure the letters and to name their font, so box widths and glyphs agree.
inline const QString kFont = QStringLiteral("Norm West 1L (1451-3).EF2");
inline constexpr double kScale = 0.02; // half a millimetre per pixel
// The plate at kScale: 50000 x 0.02 = 1000 and 35000 x 0.02 = 700.
inline constexpr int kImageWidth = 1000, kImageHeight = 700;

// The job takes ownership; the returned pointer is only for filling in the rest. The anchor is
// updated after the box and the reference kind are set.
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
    // The folders are set and the font cache reset before the first EngravingCharWidth call below,
    // which needs the engraving font.
    platform::setProgramFolder(qvbench::programFolder());
    render::setEngravingFontFolder(QString());
    render::resetEngravingFontCache();
    ScreenFactors->Scale = kScale;
    TQVObject* plate = CurrentJob->PlateObject();
    plate->Width = plate->BoxRight = 50000;
    plate->Height = plate->BoxBottom = 35000;
    const QString text = QStringLiteral("Quorvel Engraving 42");
    // Five blocks to a row, 14 rows. The last, b = 69, starts at 39700, 14800 and ends at 49200,
    // 15600, just above the rectangles, which begin at 16000.
    for (int b = 0; b < 70; ++b) {
        const int32_t x0 = 500 + (b % 5) * 9800, y0 = 500 + (b / 5) * 1100;
        TQVObject* block = add(qokTextBlock, x0, y0, x0 + 9500, y0 + 800, 0);
        block->GroupId = b + 1;
        block->FlagSet = TextFlag;
        block->AddLine(text);
        int32_t x = x0;
        for (int i = 0; i < text.size(); ++i) {
            // Letters follow one another by their measured width. The text has 20 characters,
            // spaces included, which makes 1,400 objects over 70 blocks.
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
    // Thirty to a row in ten rows, ending at y = 24800, above the polylines. Every second one has
    // rounded corners.
    for (int r = 0; r < 300; ++r) {
        const int32_t x = 500 + (r % 30) * 1600, y = 16000 + (r / 30) * 900;
        add(qokRectangle, x, y, x + 1400, y + 700, 0xFF0000)->Part.edit().Radius = r % 2 ? 200 : 0;
    }
    // Zigzags, 23 to a row in ten rows; the last reaches 48500, 34200, still inside the plate. The
    // box is passed as zeros, as the shape lies in the points.
    for (int p = 0; p < 230; ++p) {
        const int32_t x = 500 + (p % 23) * 2100, y = 25500 + (p / 23) * 900;
        TQVObject* line = add(qokPolyline, 0, 0, 0, 0, 0x0000FF);
        for (int k = 0; k <= 20; ++k)
            line->AddPoint(x + k * 90, y + ((k % 2) ? 600 : 0), k == 0 ? 0 : 1);
    }
}

// What a bare QPainter draws of the plate at the current scale, moved by
// (dx, dy): every outline already in pixels, in its object's colour, and the
// text blocks' frames after them, each side a dashed line of the program's
// colour (their sides are not engraved). The same picture as the repaint.
struct BarePlate {
    struct Prepared {
        QPen pen;
        std::vector<QPolygon> runs;
    };
    std::vector<Prepared> objects;
    QPen framePen;
    std::vector<QLine> frameSides;

    // Copies the outlines as they stand now: later changes to the job or the scale are not
    // followed, and an object without points draws nothing.
    BarePlate(int32_t dx, int32_t dy)
        : framePen(render::windowsColor(render::renderOptions().programColor), 1, Qt::DashLine) {
        const auto at = [&](int32_t x, int32_t y) {
            // The shift is added after scaling, in whole pixels, so a moved picture keeps its
            // exact shape.
            return QPoint(WorldToScreen(x) + dx, WorldToScreen(y) + dy);
        };
        for (int i = 1; i < CurrentJob->Count(); ++i) {
            const TQVObject* o = CurrentJob->Items(i);
            if (o->Kind == qokTextBlock) {
                const QPoint tl = at(o->BoxLeft, o->BoxTop), tr = at(o->BoxRight, o->BoxTop),
                             br = at(o->BoxRight, o->BoxBottom), bl = at(o->BoxLeft, o->BoxBottom);
                frameSides.insert(frameSides.end(),
                                  {QLine(tl, tr), QLine(tr, br), QLine(br, bl), QLine(bl, tl)});
                continue;
            }
            Prepared prepared{
                QPen(render::windowsColor(o->BorderColor), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin),
                {}};
            for (const TPolyPoint& pt : o->Points) {
                // Pen 0 starts a new run, and so does the first point whatever its pen, so back()
                // always has a run. Pens 0 1 1 0 1 give runs of three and two points.
                if (pt.Pen == 0 || prepared.runs.empty()) prepared.runs.emplace_back();
                prepared.runs.back().append(at(pt.X, pt.Y));
            }
            objects.push_back(std::move(prepared));
        }
    }
    void draw(QPainter& p) const {
        for (const Prepared& o : objects) {
            p.setPen(o.pen);
            // A run of one point has no line to draw.
            for (const QPolygon& run : o.runs)
                if (run.size() >= 2) p.drawPolyline(run);
        }
        p.setPen(framePen);
        // Side by side: a dash pattern starts again at each side.
        for (const QLine& side : frameSides)
            p.drawLine(side);
    }
};

inline QImage canvas() {
    QImage image(kImageWidth, kImageHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be filled before drawing.
    image.fill(Qt::white);
    return image;
}

} // namespace benchplate
