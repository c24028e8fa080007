#include "machine/lasers/BitmapRaster.h"

#include <cmath>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "machine/CommandWriter.h"
#include "machine/OutputState.h"
#include "machine/VectorWriter.h"
#include "model/QVObject.h"

namespace machine {

std::vector<RasterRun> RasterRuns(const QImage& picture, bool invert) {
    std::vector<RasterRun> runs;
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return runs;
    // A copy in one known format: the job's picture keeps its colours.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int32_t w = image.width();
    bool leftToRight = true;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto engraved = [&](int x) {
            const QRgb c = line[x];
            const bool white = qAlpha(c) == 0 || (c & 0xFFFFFFu) == 0xFFFFFFu;
            return white == invert;
        };
        const int32_t dir = leftToRight ? 1 : -1;
        int32_t pos = leftToRight ? 0 : w;
        const auto addRun = [&](int32_t pixels, bool penUp) {
            runs.push_back({pixels * dir, 0, penUp});
            pos += pixels * dir;
        };
        const int x0 = leftToRight ? 0 : w - 1;
        bool state = engraved(x0);
        int32_t count = 0;
        for (int32_t k = 0; k < w; ++k) {
            const bool s = engraved(x0 + k * dir);
            if (s == state) {
                ++count;
            } else {
                addRun(count, !state);
                state = s;
                count = 1;
            }
        }
        if (count > 1) {
            if (state)
                addRun(count, false);
            else if (count < w - 1)
                addRun(count, true);
        }
        const int32_t far = leftToRight ? w : 0;
        if (pos != far) runs.push_back({far - pos, 0, true});
        runs.push_back({0, 1, true});
        leftToRight = !leftToRight;
    }
    return runs;
}

void VectorWriter::RasterPicture(TQVObject& o) {
    if (hooks_.rasterPicture) {
        hooks_.rasterPicture(o);
        return;
    }
    const QImage& picture = o.Part->Picture;
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return;
    const double left = o.BoxLeft, top = o.BoxTop;
    const double width = double(o.BoxRight) - o.BoxLeft, height = double(o.BoxBottom) - o.BoxTop;
    const double s = core::roundToReal48(std::min(width / picture.width(), height / picture.height()));
    if (!(s > 0.0)) return;
    const std::vector<RasterRun> runs = RasterRuns(picture, o.Part->PictureInvert != 0);
    double x = left, y = top;

    if (setup_.protocol == uint8_t(TMachineProtocol::GGIS)) {
        // GGIS has no raster commands: the rows become the object's points, written as a path.
        o.Points.clear();
        o.CorrectionMark = o.FillMark = -1;
        o.AddPoint(o.BoxLeft, o.BoxTop, 0);
        for (const RasterRun& r : runs) {
            x += s * r.dx;
            y += s * r.dy;
            o.AddPoint(core::roundHalfEven(x), core::roundHalfEven(y), r.penUp ? 0 : 1);
        }
        // A picture is written next as an object; a barcode is written here, unturned like the other rasters.
        if (o.Kind != qokBitmap) {
            PointTransform t;
            if (SplitPlateActive && o.OutputPage < SplitStepTable.size())
                t.splitShift = SplitStepTable[o.OutputPage].Start;
            t.shiftX = OutputOriginX;
            t.shiftY = OutputOriginY - t.splitShift;
            writeGgisPasses(o, t);
        }
        return;
    }
    if (setup_.protocol == 5 || setup_.protocol == 6 || setup_.protocol == 7) {
        // The ordered writer writes the picture as points after its corner, through the coordinate path.
        for (const RasterRun& r : runs) {
            x += s * r.dx;
            y += s * r.dy;
            o.AddPoint(core::roundHalfEven(x), core::roundHalfEven(y), r.penUp ? 0 : 1);
        }
        return;
    }

    // The raster starts at the picture's corner, reached through the coordinate path.
    PointTransform t; // orientation, origin and split step; the picture's own turn is not engraved
    if (SplitPlateActive && o.OutputPage < SplitStepTable.size())
        t.splitShift = SplitStepTable[o.OutputPage].Start;
    int32_t cx = 0, cy = 0, dx = 0, dy = 0;
    mapSlow(TPolyPoint(o.BoxLeft, o.BoxTop, 0), t, cx, cy);
    // Machine direction of a step along the plate's X and Y under the output orientation.
    int32_t xx = 1, xy = 0, yx = 0, yy = 1;
    switch (setup_.layoutType) {
    case 1:
        xx = -1;
        break;
    case 2:
        yy = -1;
        break;
    case 3:
        xx = 0, xy = -1, yx = 1, yy = 0;
        break;
    case 4:
        xx = -1, yy = -1;
        break;
    case 5:
        xx = 0, xy = 1, yx = -1, yy = 0;
        break;
    default:
        break;
    }
    if (setup_.protocol == 1) {
        // Absolute positions rounded from the exact sum: the moves do not drift.
        QByteArray text;
        const auto put = [&](bool penUp, double px, double py) {
            const double mx = cx + (px - left) * xx + (py - top) * yx;
            const double my = cy + (px - left) * xy + (py - top) * yy;
            text += penUp ? "PU" : "PD";
            appendNumber(text, core::roundHalfEven64(mx / 2.54));
            text += ',';
            appendNumber(text, -core::roundHalfEven64(my / 2.54));
            text += ',';
            PenPosX = LastPosX = core::roundHalfEven(mx);
            PenPosY = LastPosY = core::roundHalfEven(my);
            AbsolutePosX = mx;
            AbsolutePosY = my;
        };
        put(true, x, y);
        for (const RasterRun& r : runs) {
            x += s * r.dx;
            y += s * r.dy;
            put(r.penUp, x, y);
        }
        out_.write(text);
        previousPenDown_ = false;
        return;
    }

    // The engraver language: relative runs, each rounded on its own, all counted in the pen position.
    stepTo(cx, cy, dx, dy);
    out_.writeStep('M', dx, dy);
    for (const RasterRun& r : runs) {
        const int32_t rx = core::roundHalfEven(s * r.dx), ry = core::roundHalfEven(s * r.dy);
        const int32_t mx = rx * xx + ry * yx, my = rx * xy + ry * yy;
        PenPosX += mx;
        PenPosY += my;
        LastPosX = PenPosX;
        LastPosY = PenPosY;
        AbsolutePosX += mx;
        AbsolutePosY += my;
        out_.writeStep(r.penUp ? 'M' : char(0), mx, my);
    }
    previousPenDown_ = false;
}

} // namespace machine
