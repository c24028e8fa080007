/*
 * Works out the tick lines and labels of a ruler as plain data and then draws them. SetUpRuler
 * turns plate size, unit and screen scale into a tick range and a spacing; Marks() derives the
 * lines from these fields on each call, and Paint() draws what it returns. Nothing is cached, so a
 * changed field shows at the next paint.
 */
#include "ui/surface/Ruler.h"

#include <QFont>
#include <QPainter>

#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/ScreenFactors.h"

namespace {

// A tick's length class: 1 short, 2 medium (every 5), 3 long (every 10); 0 not drawn.
int tickClass(int32_t i, double pixelsPerTick) {
    // Multiples of ten come first because they are multiples of five too. They stay at any zoom,
    // while the shorter classes drop out as ticks crowd together.
    if (i % 10 == 0) return 3;
    if (i % 5 == 0) return pixelsPerTick >= 1.0 ? 2 : 0;
    return pixelsPerTick >= 3.0 ? 1 : 0;
}

int32_t horizontalLabelShift(int32_t m) {
    if (m >= 0) return m < 10 ? 2 : m < 100 ? 6 : 10;
    return m > -10 ? 2 : m > -100 ? 8 : 12;
}

} // namespace

std::vector<TRuler::Mark> TRuler::Marks() const {
    std::vector<Mark> marks;
    if (Kind != Horizontal && Kind != Vertical) return marks;
    static constexpr int32_t lengths[] = {0, 5, 8, 12};
    // Adds the mark of tick i at pixel p. Returns true only at a long tick, which tells the loops
    // to step the label value v.
    auto add = [&](int32_t i, int32_t p, int32_t& v) {
        const int cls = tickClass(i, PixelsPerTick);
        if (cls == 0) return false;
        Mark m;
        if (Kind == Horizontal) {
            m.x1 = m.x2 = p;
            m.y1 = Height - 1;
            // With Height 20 a long tick runs from y 19 to y 8, which is 12 pixels.
            m.y2 = Height - lengths[cls];
        } else {
            m.y1 = m.y2 = p;
            m.x1 = Width - 1;
            m.x2 = Width - lengths[cls];
        }
        if (cls == 3) {
            const int32_t tens = int32_t(core::divTrunc(v, 10)) * 10;
            // When ticks are tight only every fifth ten keeps its label: at 1.5 pixels per
            // millimetre that leaves 0, 50, 100.
            if (PixelsPerTick > 1.8 || tens % 50 == 0) {
                m.labelled = true;
                m.label = QString::number(v);
                if (Kind == Horizontal) {
                    m.labelX = p - horizontalLabelShift(tens);
                    m.labelY = 1;
                } else {
                    m.labelX = 1;
                    m.labelY = p - 6;
                }
            }
        }
        marks.push_back(m);
        return cls == 3;
    };
    int32_t v = FirstTick;
    for (int32_t i = FirstTick; i <= LastTick; ++i) {
        const double step = PixelsPerTick * i;
        const int32_t p = CountUpward && Kind == Vertical ? core::roundHalfEven(Origin - step)
                                                          : core::roundHalfEven(step + Origin);
        if (add(i, p, v)) v += LabelStep;
    }
    v = FirstTick;
    for (int32_t i = FirstTick; i >= LastBackwardTick; --i) {
        if (add(i, core::roundHalfEven(PixelsPerTick * i + Origin), v)) v -= LabelStep;
    }
    return marks;
}

void TRuler::Paint(QPainter& painter) const {
    painter.save();
    QFont font(QStringLiteral("MS Serif"));
    font.setPixelSize(6);
    painter.setFont(font);
    const int ascent = painter.fontMetrics().ascent();
    for (const Mark& m : Marks()) {
        painter.drawLine(m.x1, m.y1, m.x2, m.y2);
        // drawText() expects the baseline, while labelY is the top of the text.
        if (m.labelled) painter.drawText(m.labelX, m.labelY + ascent, m.label);
    }
    painter.restore();
}

namespace ui {

void SetUpRuler(TRuler& ruler, int32_t origin, int32_t plateExtent, double unitFactor, bool millimetres) {
    // Written as a negation so that NaN also falls back to 100.
    if (!(unitFactor > 0.0)) unitFactor = 100.0;
    ruler.Origin = origin;
    ruler.FirstTick = 0;
    ruler.LastBackwardTick = 0;
    const double scale = ScreenFactors ? ScreenFactors->Scale : 0.0;
    if (millimetres) {
        ruler.LastTick = core::roundHalfEven(plateExtent / unitFactor);
        ruler.PixelsPerTick = scale * unitFactor;
        ruler.LabelStep = 10;
    } else {
        // Ten ticks per unit: an extent of 30000 with factor 1000 gives 30 units and 300 ticks.
        ruler.LastTick = core::roundHalfEven(plateExtent / unitFactor * 10);
        ruler.PixelsPerTick = scale * unitFactor / 10;
        ruler.LabelStep = 1;
    }
}

} // namespace ui
