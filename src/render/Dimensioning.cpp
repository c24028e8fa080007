/*
 * Draws measuring lines with their numbers beside and below the plate of a job, and the radius at
 * one of its corners. drawDimensioningStep decides from global state whether anything is drawn,
 * gathers options and number format and passes them to drawDimensioning, which makes a drawer for
 * that one call. The drawer turns the chosen objects into sorted stations and walks them as
 * chains, converting world units to pixels on the way. Lines wait in a queue while texts are
 * painted at once. World y grows downward, yet heights are counted from the plate's bottom edge.
 * Each drawing resets the shared DimensionExtent before its chains update it.
 */
#include "render/Dimensioning.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/FormatFloat.h"
#include "core/Rounding.h"
#include "model/Globals.h"
#include "model/ModelHooks.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "model/ScreenFactors.h"
#include "platform/FontResolver.h"
#include "render/EngineState.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

TDimensionExtent DimensionExtent;

namespace render {

namespace {

// The label drawing's page is recorded against the screen, as the texts' point
// sizes were measured.
constexpr double kPrintReferencePpi = 96.0;

// One stop of a chain: the coordinate it is sorted by and the object that supplied it. The object
// still belongs to the job.
struct Station {
    int32_t key;
    const TQVObject* object;
};

// Keeps references to the painter, the job and the options, so all three must outlive it. The
// constructor settles plate size, unit and font; draw then relies on them unchanged.
class DimensionDrawer {
  public:
    DimensionDrawer(QPainter& painter, const TQVJob& job, const DimensioningOptions& o, const QString& format,
                    bool printing)
        : p_(painter), job_(job), o_(o), format_(format) {
        const TQVObject* plate = job.PlateObject();
        // Without a plate all measures are 0. No key lies strictly between 0 and 0, so the chains
        // then have no stations and no radius is drawn.
        w_ = plate ? plate->Width : 0;
        h_ = plate ? plate->Height : 0;
        radius_ = plate ? plate->Part->Radius : 0;
        // number divides by this factor, so zero or a negative value is replaced by 100.
        unitFactor_ = job.UnitFactor > 0 ? job.UnitFactor : 100.0;
        const double ppi = printing ? kPrintReferencePpi : screenPpi();
        // On paper the point size comes from the text size alone, on screen it follows the zoom
        // through WorldToScreen. The points then become pixels: 28 points at 96 ppi are 28 * 96 /
        // 72 = 37.3, set as 37.
        const int points = printing ? int(core::roundHalfEven(o.textSize / 3.527))
                                    : int(core::roundHalfEven(WorldToScreen(o.textSize) * 72.0 / ppi));
        font_ = QFont(platform::resolvedFontFamily(QStringLiteral("Arial")));
        // A text below one point is drawn at one point.
        font_.setPixelSize(std::max(1, int(std::lround(std::max(1, points) * ppi / 72.0))));
        // The metrics copy the font as it is now, so they must be made after the pixel size is
        // set. They are optionals because Qt's metrics classes have no default constructor.
        metrics_.emplace(font_, p_.device());
        metricsF_.emplace(font_, p_.device());
        // -1 marks a character not measured yet; textWidth fills the table as characters turn up.
        advances_.fill(-1);
    }

    void draw() {
        // Restarts from the plate's own size so that nothing of an earlier drawing remains; the
        // chains apply min and max on top of this.
        DimensionExtent = {0, w_, 0, h_, 0, 0};
        p_.save();
        p_.setFont(font_);
        p_.setBrush(Qt::NoBrush);
        p_.setPen(linePen_);
        switch (o_.mode) {
        case 1:
        case 2:
            centreChainX();
            centreChainY();
            if (o_.mode == 2) objectSizes();
            break;
        case 3:
        case 4:
            cornerChainX(o_.mode == 4);
            cornerChainY(o_.mode == 4);
            break;
        // Any other mode draws no chain, but the plate radius below may still appear.
        default:
            break;
        }
        if (o_.plateRadius && radius_ != 0) plateRadius();
        // Queued lines must go out before restore, which brings back the caller's pen.
        flushLines();
        p_.restore();
    }

  private:
    double screenPpi() const {
        // A painter without a device, or one that reports no resolution, is treated as 96 dpi,
        // which keeps the division in the constructor away from zero.
        const QPaintDevice* device = p_.device();
        const int dpi = device ? device->logicalDpiY() : 0;
        return dpi > 0 ? dpi : kPrintReferencePpi;
    }
    // World to device pixels; without ScreenFactors the offset counts as 0. Negative world values
    // are normal here, since the vertical chains stand left of the plate.
    int sx(int32_t x) const { return (ScreenFactors ? ScreenFactors->OffsetX : 0) + WorldToScreen(x); }
    int sy(int32_t y) const { return (ScreenFactors ? ScreenFactors->OffsetY : 0) + WorldToScreen(y); }
    // Lines are gathered and drawn together in their pen before the pen changes.
    void line(int x1, int y1, int x2, int y2) { lines_.emplace_back(x1, y1, x2, y2); }
    void flushLines() {
        if (!lines_.empty()) p_.drawLines(lines_.data(), int(lines_.size()));
        lines_.clear();
    }
    // Flushes first, because the queue holds no pen of its own: lines gathered under the old pen
    // would otherwise be drawn in the new one.
    void setLinePen(const QPen& pen) {
        flushLines();
        linePen_ = pen;
        p_.setPen(pen);
    }
    // World units to the shown unit: 2500 at a factor of 100 is formatted as 25, 5080 at 2540 as
    // 2. The 64-bit parameter lets callers subtract two 32-bit coordinates without overflow.
    QString number(int64_t value) const { return core::formatFloat(format_, double(value) / unitFactor_); }
    // Numbers are measured by their characters' advances: measuring the
    // whole string would lay it out a second time.
    int textWidth(const QString& s) {
        qreal width = 0;
        for (const QChar c : s) {
            const ushort code = c.unicode();
            // Only codes below 128 are cached; other characters are measured each time.
            if (code < advances_.size()) {
                qreal& a = advances_[code];
                if (a < 0) a = metricsF_->horizontalAdvance(c);
                width += a;
            } else {
                width += metricsF_->horizontalAdvance(c);
            }
        }
        // Rounded once for the whole sum, so that fractions of single characters do not add up to
        // an error.
        return int(std::lround(width));
    }
    int textHeight() const { return metrics_->height(); }
    // A text by its top-left corner, in black.
    void text(const QString& s, int left, int top) {
        // Only a coloured line pen needs the switch. Its pending lines are painted first, then the
        // text in black, then the line pen returns. With a black pen the text is painted at once
        // and the queued lines follow at the next flush.
        const bool otherPen = linePen_.color() != QColor(Qt::black);
        if (otherPen) {
            flushLines();
            p_.setPen(textPen_);
        }
        // drawText places the baseline, so the ascent is added to the wanted top edge.
        p_.drawText(QPoint(left, top + metrics_->ascent()), s);
        if (otherPen) p_.setPen(linePen_);
    }
    void textCentred(const QString& s, int x1, int x2, int top) {
        // Whole pixels throughout: between 10 and 21 a text 6 wide starts at 10 + 5 - 3 = 12. A
        // text wider than the gap sticks out on both sides.
        text(s, x1 + (x2 - x1) / 2 - textWidth(s) / 2, top);
    }

    // Grouped objects other than characters follow textFrames, characters follow texts, and
    // anything ungrouped follows graphObjects. An ungrouped character is therefore taken when
    // either of the last two is set.
    bool chosen(const TQVObject& o) const {
        const bool character = o.Kind == qokCharacter;
        return (o_.textFrames && o.GroupId != 0 && !character) || (o_.texts && character) ||
               (o_.graphObjects && o.GroupId == 0);
    }
    // A box that merely touches a plate edge does not count as inside.
    bool strictlyInside(const TQVObject& o) const {
        return o.BoxLeft > 0 && o.BoxRight < w_ && o.BoxTop > 0 && o.BoxBottom < h_;
    }
    // Corner chains leave out generated copies; centre chains and sizes take
    // an ungrouped element only inside the plate.
    bool forCorners(const TQVObject& o) const { return chosen(o) && !o.GeneratedCopy; }
    bool forCentres(const TQVObject& o) const { return chosen(o) && (o.GroupId != 0 || strictlyInside(o)); }

    // The objects by a key strictly between low and high, ascending or
    // descending; of equal keys the first in the job.
    template <typename Take, typename Key>
    std::vector<Station> stations(Take take, Key key, int32_t low, int32_t high, bool descending) const {
        std::vector<Station> out;
        // Starts at 1, as objectSizes does, so item 0 never becomes a station.
        for (int i = 1; i < job_.Count(); ++i) {
            const TQVObject& o = *job_.Items(i);
            if (!take(o)) continue;
            const int32_t k = key(o);
            // Both limits are excluded because the chains draw the plate's own edges themselves.
            if (k > low && k < high) out.push_back({k, &o});
        }
        if (descending)
            std::stable_sort(out.begin(), out.end(),
                             [](const Station& a, const Station& b) { return a.key > b.key; });
        else
            std::stable_sort(out.begin(), out.end(),
                             [](const Station& a, const Station& b) { return a.key < b.key; });
        // unique removes only neighbours, so it needs the sort, and the stable sort makes the
        // survivor the first in the job. Keys 300 (A), 100 (B), 300 (C) ascending become 100 (B),
        // 300 (A).
        out.erase(std::unique(out.begin(), out.end(),
                              [](const Station& a, const Station& b) { return a.key == b.key; }),
                  out.end());
        return out;
    }

    // --- Corner chains ---

    void horizontalStep(int32_t y, int32_t x, int32_t objectBottom) {
        // Draws a dimension from the plate's left edge to x on row y, then an extension line up to
        // the object. The ticks of 5 and 10 are pixels and do not scale with the zoom.
        const int Y = sy(y), X0 = sx(0), X = sx(x);
        line(X0, Y - 5, X0, Y + 10);
        line(X0, Y, X, Y);
        line(X, Y, X, Y + 10);
        line(X, Y + 10, X, sy(objectBottom));
        textCentred(number(x), X0, X, Y);
    }

    // Every station takes two rows, one for its left and one for its right edge, and the plate
    // width takes the last. With height 5000, linePos 500 and one object the rows are 5500, 6000
    // and 6500, so DepthBelow ends at 1500.
    void cornerChainX(bool withSizes) {
        int32_t y = h_ + o_.linePos;
        const auto byLeft = stations([this](const TQVObject& o) { return forCorners(o); },
                                     [](const TQVObject& o) { return o.BoxLeft; }, 0, w_, false);
        for (const Station& s : byLeft) {
            const TQVObject& o = *s.object;
            horizontalStep(y, o.BoxLeft, o.BoxBottom);
            if (withSizes) {
                // The object's width shares the row of its left edge, where the stretch from left
                // to right edge is still free.
                const int Y = sy(y), XL = sx(o.BoxLeft), XR = sx(o.BoxRight);
                line(XL, Y, XR, Y);
                textCentred(number(o.Width), XL, XR, Y);
            }
            y += o_.linePos;
            horizontalStep(y, o.BoxRight, o.BoxBottom);
            DimensionExtent.MinY = std::min(DimensionExtent.MinY, y);
            DimensionExtent.MaxY = std::max(DimensionExtent.MaxY, y);
            y += o_.linePos;
        }
        const int Y = sy(y), X0 = sx(0), XW = sx(w_);
        line(X0, Y - 5, X0, Y + 10);
        line(XW, Y - 5, XW, Y + 10);
        line(X0, Y, XW, Y);
        textCentred(number(w_), X0, XW, Y);
        DimensionExtent.DepthBelow = y - h_;
    }

    // One step of the vertical chain at line x (left of the plate at -x) up
    // to height y; returns the width of its text in pixels.
    int verticalStep(int32_t x, int32_t y, int32_t objectLeft) {
        const int X = sx(-x), YH = sy(h_), Y = sy(y);
        line(X - 5, YH, X + 10, YH);
        line(X, YH, X, Y);
        line(X, Y, X - 10, Y);
        line(X, Y, sx(objectLeft), Y);
        // The number is the distance from the plate's bottom edge, not the world y.
        const QString s = number(int64_t(h_) - y);
        const int tw = textWidth(s);
        // Centres the text along the measured stretch. With height 5000, y 2000 and text size 400
        // the top is 2000 + (3000 - 400) / 2 = 3300, so the text spans 3300 to 3700 around the
        // middle, 3500.
        text(s, X - tw, sy(y + (h_ - y - o_.textSize) / 2));
        return tw;
    }

    // The vertical counterpart of cornerChainX: it works from the lowest bottom edge upward and
    // moves two lines further left per station, with the full plate height on the last line.
    void cornerChainY(bool withSizes) {
        int32_t x = o_.linePos;
        const auto byBottom = stations([this](const TQVObject& o) { return forCorners(o); },
                                       [](const TQVObject& o) { return o.BoxBottom; }, 0, h_, true);
        for (const Station& s : byBottom) {
            const TQVObject& o = *s.object;
            verticalStep(x, o.BoxBottom, o.BoxLeft);
            if (withSizes) {
                const int X = sx(-x);
                line(X, sy(o.BoxBottom), X, sy(o.BoxTop));
                const QString size = number(o.Height);
                text(size, X - textWidth(size), sy(o.BoxTop + (o.BoxBottom - o.BoxTop - o_.textSize) / 2));
            }
            x += o_.linePos;
            const int tw = verticalStep(x, o.BoxTop, o.BoxLeft);
            // The text width is in pixels and the extent in world units, so it is converted before
            // the two are combined.
            const int32_t w = ScreenToWorld(tw);
            DimensionExtent.MinX = std::min(DimensionExtent.MinX, -x - w);
            DimensionExtent.MaxX = std::max(DimensionExtent.MaxX, w - x);
            x += o_.linePos;
        }
        const int X = sx(-x), YH = sy(h_), Y0 = sy(0);
        line(X - 5, YH, X + 10, YH);
        line(X - 5, Y0, X + 10, Y0);
        line(X, YH, X, Y0);
        const QString s = number(h_);
        text(s, X - textWidth(s), sy((h_ - o_.textSize) / 2));
        // Here x has already moved on to the line of the total height, so the width includes that
        // line.
        DimensionExtent.WidthLeft = x;
    }

    // --- Centre chains ---

    void centreChainX() {
        const int32_t y = h_ + o_.linePos;
        const int32_t a = o_.arrowSize / 2, q = o_.arrowSize / 4;
        // Both plate edges are always in the list, so even without any object one span over the
        // full width is drawn.
        std::vector<int32_t> xs{0};
        for (const Station& s : stations([this](const TQVObject& o) { return forCentres(o); },
                                         [](const TQVObject& o) { return o.ReferenceX; }, 0, w_, false))
            xs.push_back(s.key);
        xs.push_back(w_);
        const int Y = sy(y), textTop = sy(y + 200), lowered = sy(y + 200 + o_.textSize);
        int previousRight = -100;
        for (size_t i = 0; i < xs.size(); ++i) {
            const int32_t x = xs[i];
            const int X = sx(x);
            // The first entry has no span before it. Each later one closes the span from its
            // predecessor with an arrowhead pointing right.
            if (i > 0) {
                line(sx(xs[i - 1]), Y, X, Y);
                line(X, Y, sx(x - a), sy(y - a));
                line(X, Y, sx(x - a), sy(y + a));
            }
            line(X, sy(y - q), X, sy(y + q));
            const QString s = number(x);
            const int tw = textWidth(s);
            const int left = X - tw / 2;
            // A label that would start left of the previous one's end drops by one text size. If
            // the last label ended at pixel 140, one 30 wide centred on 150 starts at 135 and is
            // lowered.
            text(s, left, left < previousRight ? lowered : textTop);
            previousRight = left + tw;
        }
        DimensionExtent.MinY = std::min(DimensionExtent.MinY, y + 200);
        DimensionExtent.MaxY = std::max(DimensionExtent.MaxY, y + 200);
        DimensionExtent.DepthBelow = o_.linePos;
    }

    void centreChainY() {
        const int32_t x = -o_.linePos;
        const int32_t a = o_.arrowSize / 2, q = o_.arrowSize / 4;
        // Runs from the bottom edge up to 0, so the numbers begin at 0 and rise to the plate
        // height, and the arrowheads point upward.
        std::vector<int32_t> ys{h_};
        for (const Station& s : stations([this](const TQVObject& o) { return forCentres(o); },
                                         [](const TQVObject& o) { return o.ReferenceY; }, 0, h_, true))
            ys.push_back(s.key);
        ys.push_back(0);
        const int X = sx(x), textRight = sx(x - 200), th = textHeight();
        bool previous = false;
        int previousLeft = 0, previousTop = 0;
        for (size_t i = 0; i < ys.size(); ++i) {
            const int32_t y = ys[i];
            const int Y = sy(y);
            if (i > 0) {
                line(X, sy(ys[i - 1]), X, Y);
                line(X, Y, sx(x - a), sy(y + a));
                line(X, Y, sx(x + a), sy(y + a));
            }
            line(sx(x - q), Y, sx(x + q), Y);
            const QString s = number(int64_t(h_) - y);
            const int tw = textWidth(s);
            const int top = Y - th / 2;
            int right = textRight;
            // Labels climb, so one collides when its bottom passes the previous top; it then ends
            // where the previous label begins. With the last top at 200 and height 14, a label
            // centred on 195 has its top at 188, reaches 202 and is moved left.
            if (previous && top + th > previousTop) right = std::min(right, previousLeft);
            text(s, right - tw, top);
            // The shift is added to the text width, so the extent also covers labels that were
            // moved aside.
            const int32_t w = ScreenToWorld(tw + (textRight - right));
            DimensionExtent.MinX = std::min(DimensionExtent.MinX, x - 200 - w);
            DimensionExtent.MaxX = std::max(DimensionExtent.MaxX, x - 200 + w);
            previous = true;
            previousLeft = right - tw;
            previousTop = top;
        }
        DimensionExtent.WidthLeft = o_.linePos;
    }

    // --- Sizes and radius ---

    void objectSizes() {
        // Sizes are drawn in red to set them apart from the black chains; the switch also paints
        // the chain lines still queued. Nothing here changes DimensionExtent.
        setLinePen(QPen(Qt::red, 0));
        const int32_t d = o_.objLinePos, a = o_.arrowSize / 2;
        for (int i = 1; i < job_.Count(); ++i) {
            const TQVObject& o = *job_.Items(i);
            if (!forCentres(o)) continue;
            // The sign of objLinePos picks the side: 300 puts the height line at 700 for a left
            // edge at 1000, -300 puts it at 2300 for a right edge at 2000. The number stands on
            // the side away from the object.
            const int32_t x = d < 0 ? o.BoxRight - d : o.BoxLeft - d;
            const int X = sx(x), YT = sy(o.BoxTop), YB = sy(o.BoxBottom);
            line(X, YT, X, YB);
            line(sx(x - a), YT, sx(x + a), YT);
            line(sx(x - a), YB, sx(x + a), YB);
            const QString height = number(o.Height);
            const int th = textHeight();
            const int top = YT + (YB - YT) / 2 - th / 2;
            text(height, d < 0 ? X : X - textWidth(height), top);

            // The width line goes below the object whatever the sign.
            const int32_t y = o.BoxBottom + std::abs(d);
            const int Y = sy(y), XL = sx(o.BoxLeft), XR = sx(o.BoxRight);
            line(XL, Y, XR, Y);
            line(XL, sy(y - a), XL, sy(y + a));
            line(XR, sy(y - a), XR, sy(y + a));
            textCentred(number(o.Width), XL, XR, Y);
        }
        // Paints the queued red lines and returns to black for the plate radius.
        setLinePen(QPen(Qt::black, 0));
    }

    void plateRadius() {
        const int32_t r = radius_, a = o_.arrowSize / 2;
        // 0.78 is close to a quarter of pi, so one sine serves both axes and the arrow tip lands
        // near the middle of the top right arc. A radius of 1000 gives 703, which puts the tip 297
        // in from the right and the top edge.
        const int32_t offset = core::roundHalfEven(r * std::sin(0.78));
        const int32_t px = w_ - r + offset, py = r - offset;
        const int X = sx(px), Y = sy(py);
        line(X, Y, X, sy(py - a));
        line(X, Y, sx(px + a), Y);
        line(X, Y, sx(px + 2 * a), sy(py - 2 * a));
        text(QStringLiteral("R") + number(r), sx(px + 2 * a) + 5, sy(py - 2 * a - o_.textSize) - 5);
    }

    QPainter& p_;
    const TQVJob& job_;
    const DimensioningOptions& o_;
    QString format_;
    int32_t w_ = 0, h_ = 0, radius_ = 0;
    double unitFactor_ = 100.0;
    QFont font_;
    std::optional<QFontMetrics> metrics_;
    std::optional<QFontMetricsF> metricsF_;
    std::array<qreal, 128> advances_;
    // Cosmetic pens: a line stays one pixel whatever the device.
    QPen linePen_{Qt::black, 0};
    const QPen textPen_{Qt::black, 0};
    // Lines waiting for linePen_; flushLines empties the queue.
    std::vector<QLine> lines_;
};

} // namespace

DimensioningOptions dimensioningOptionsFromProgram() {
    DimensioningOptions d;
    // Without program options the defaults of the struct apply.
    if (!ProgramOptions) return d;
    const TProgramOption& o = *ProgramOptions;
    d.mode = o.DimMode;
    d.graphObjects = o.DimGraphObj;
    d.textFrames = o.DimTextFrameObj;
    d.texts = o.DimTextObj;
    d.plateRadius = o.DimPlateRadius;
    d.linePos = o.DimLinePos;
    d.objLinePos = o.DimObjLinePos;
    d.textSize = o.DimTextSize;
    d.arrowSize = o.DimArrowSize;
    return d;
}

bool dimensioningShown() {
    return ProgramOptions && ProgramOptions->ShowDimensioning;
}

void drawDimensioning(QPainter& painter, const TQVJob& job, const DimensioningOptions& options,
                      const QString& numberFormat, bool printing) {
    // The drawer lives only for this statement, so the references it keeps stay valid.
    DimensionDrawer(painter, job, options, numberFormat, printing).draw();
}

bool productionOutputRuns() {
    // This check comes first because the dimensioned drawing may itself set one of the output
    // flags tested below, which would suppress its own lines.
    if (DimensionPrintActive) return false; // the dimensioned drawing prints
    return PrintingToPrinter || MachineOutputMode || RenderToMetafile || RenderToValentinBitmap ||
           RenderToMarkerBitmap || LaserJobActive || CurrentCanvasRole == TCanvasRole::PreviewMetafile;
}

void drawDimensioningStep() {
    // The null checks also protect the dereferences below; without a canvas or a job the step does
    // nothing.
    if (!CurrentCanvas || !CurrentJob || !dimensioningShown() || productionOutputRuns()) return;
    // Inches show a third decimal, millimetres and centimetres two.
    const auto& unitFormat = model::modelHooks().unitFormat;
    // A format supplied by the model hook takes precedence; the unit factor decides only when no
    // hook is set.
    const QString format = unitFormat                         ? unitFormat()
                           : CurrentJob->UnitFactor == 2540.0 ? QStringLiteral("0.000")
                                                              : QStringLiteral("0.00");
    drawDimensioning(*CurrentCanvas, *CurrentJob, dimensioningOptionsFromProgram(), format,
                     PrintingToPrinter != 0);
}

} // namespace render
