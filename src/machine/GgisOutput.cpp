// The object writer of GGIS (protocol 4): every pass of an object written
// out, with the speeds, tool label and depth before it, as absolute positions.
#include "core/Numbers.h"
#include "machine/CommandWriter.h"
#include "machine/Ggis.h"
#include "machine/OutputState.h"
#include "machine/VectorWriter.h"
#include "model/QVJob.h"
#include "model/QVObject.h"

namespace machine {

void orientOnPlate(uint8_t layoutType, int32_t w, int32_t h, int32_t& x, int32_t& y) {
    const int32_t ox = x;
    switch (layoutType) {
    case 1:
        x = w - x;
        break;
    case 2:
        y = h - y;
        break;
    case 3:
        x = y;
        y = w - ox;
        break;
    case 5:
        x = h - y;
        y = ox;
        break;
    default:
        break; // 4 leaves the point, unlike the engraver language
    }
}

void VectorWriter::outputObjectGgis(TQVJob& job, TQVObject& o) {
    if (o.PointCount() < 1) return;
    writeGgisPasses(o, transformFor(job, o, true));
}

void VectorWriter::writeGgisPasses(const TQVObject& o, const PointTransform& t) {
    // Frames and objects without an engraving type are not cut on GGIS machines.
    if (!ggis_ || (o.EngravingType != 1 && o.EngravingType != 3) || o.PointCount() < 1) return;
    const bool cutOut = o.EngravingType == 3;
    const TEngraveParameters& params = o.EngravingParameters;
    // A character's own pass values: the machine gets no pause prompts that its text block would change.
    const QList<int32_t> depths =
        GGISPassDepths(cutOut, params, o.MultiPass != 0, o.CleaningPass != 0, o.CleaningDepth);
    const QString width = core::formatFixed(params.ToolWidth / 100.0, setup_.unitDecimals);
    const int count = o.PointCount();
    for (qsizetype pass = 0; pass < depths.size(); ++pass) {
        GGISPassHead(*ggis_, cutOut, int(pass + 1), params, LastParameters, depths[pass], width);
        for (int i = 1; i <= count; ++i) {
            const TPolyPoint& p = o.Points[size_t(i - 1)];
            int32_t x = 0, y = 0;
            turnPoint(p, t, x, y);
            orientOnPlate(setup_.layoutType, setup_.sheetWidth, setup_.sheetHeight, x, y);
            x += t.shiftX;
            y += t.shiftY;
            // Every pass starts with a move, whatever its first point's pen says.
            ggis_->point(x, y, i != 1 && p.Pen != 0);
        }
    }
    out_.write(ggis_->takeText());
}

} // namespace machine
