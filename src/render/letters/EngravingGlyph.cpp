/*
 * Turns the strokes of a font glyph into rounded plate points and keeps finished glyphs for reuse
 * at other places. A character passes from the super-/subscript and underline step to the builder,
 * which emits its bare box, copies a kept glyph or walks the strokes. While walking, the code
 * notes how near each rounding and comparison came to going the other way; the reuse store needs
 * those limits to decide whether the points may be moved. Kept glyphs are global and live while a
 * reuse scope does, with small tables in front that remember recent families by font and by name.
 */
#include "render/letters/EngravingGlyph.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <unordered_map>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "render/letters/ArcObj.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/KeptGlyphs.h"

using render::MoveLimits;

namespace {

constexpr double kPi = std::numbers::pi;
// Stands for "nothing drawn yet". Being so large, it makes the gap to any ordinary plate point
// wider than the tool, so the first move stays a move.
constexpr double kNoPoint = 2147483647.0;
// Steps of one elliptic piece. A glyph's ellipse at the font's own size takes
// well under a hundred; far-apart points of a damaged font would ask for
// billions and freeze every drawing.
constexpr double kMostEllipseSteps = 5000;
// Steps of one curve piece: a sixth of the character's height, up to characters
// six metres high.
constexpr double kMostCurveSteps = 100000;

// The bits combine in one pen byte: 6 is a point that is drawn.
enum PenBits : uint8_t {
    kPieceArc = 1,
    kPiecePoint = 2,
    kPenDraw = 4,
    kPieceEllipseCcw = 8,
    kPieceEllipseCw = 16,
    kPieceCurve = 32,
};

int clampResolution(int r) {
    return std::clamp(r, 0, 2);
}

// Serves one character and holds references to it, the context and the font's strokes, so none of
// them may go or be edited during the walk. The glyph needs at least one stroke, since stroke 0 is
// the origin; buildEngravingGlyph() sends empty glyphs elsewhere.
class GlyphWalker {
  public:
    GlyphWalker(render::EngravingCharacter& ch, const TEngravingFontV2& font,
                const render::GlyphBuildContext& ctx, uint16_t code, int32_t s0)
        : ch_(ch), ctx_(ctx), strokes_(font.strokes(code)), count_(int(strokes_.size())) {
        const int res = clampResolution(ctx.resolution);
        // Compared with squared distances: 2000, 500 and 100 mean gaps of about 45, 22 and 10
        // plate units.
        static constexpr double kEllipseSpacing[] = {2000, 500, 100};
        static constexpr double kArcStep[] = {60, 30, 10};
        ellipseSpacing_ = (ctx.machineOutputMode || ctx.printingToPrinter) ? 100 : kEllipseSpacing[res];
        arcStep_ = ctx.machineOutputMode ? 5 : kArcStep[res];
        s0_ = s0;
        // Heights use s_, widths s0_: with scaleY 1.5 and height 1000, s_ is 1500 while x still
        // scales by 1000.
        s_ = core::roundHalfEven(ch.scaleY * s0_);
        // Squared as well, so about 4.5 units for small characters and 10 for others.
        curveSpacing_ = s_ <= 500 ? 20 : 100;
        u_ = font.effectiveUnits();
        shift_ = core::roundHalfEven(s_ * double(font.GetVerticalOffset(code)) / u_);
        x0_ = strokes_[0].x;
        y0_ = strokes_[0].y;
        // Brings x from the curve frame, scaled by s_ on both axes, back to the real width: 1000 /
        // 1500 in the example above. A height of 0 must not divide.
        widthFactor_ = s_ != 0 ? double(s0_) / s_ : 0.0;
        // Most pieces give a few points per stroke; growing the list point by point costs more.
        ch.points.reserve(ch.points.size() + strokes_.size() * 3);
    }

    void walk();

    const MoveLimits& limits() const { return limits_; }

  private:
    // Notes a value computed from the box bottom, or from the box left.
    double noteY(double v) { return limits_.y.note(v); }
    double noteX(double v) { return limits_.x.note(v); }
    // Notes how far a value computed from the box lay from where the build
    // would have gone otherwise (see MoveLimits::tolerance).
    void noteMargin(double m) { limits_.tolerance = std::min(limits_.tolerance, m); }
    // The same for a comparison of two such values: each may drift.
    void noteCompared(double a, double b) { noteMargin(std::fabs(a - b) / 2); }
    // Whether the last drawn point and one about to be drawn are the same
    // point of the font: equal values from different points would part at
    // another place.
    void noteSamePlace(double x, double y, int64_t fontX, int64_t fontY) {
        if (x != lastDrawnX_)
            noteCompared(x, lastDrawnX_);
        else if (fontX != lastFontX_)
            noteMargin(0);
        if (y != lastDrawnY_)
            noteCompared(y, lastDrawnY_);
        else if (fontY != lastFontY_)
            noteMargin(0);
    }

    // Font point to plate.
    double mapX(const TEngravingStroke& s) {
        // With the box at 500, a font distance of 300, height 1000 and 1500 units, this gives 500
        // + 200 = 700.
        return noteX(core::roundToReal48(noteX(ch_.boxLeft + (s.x - x0_) * s0_ / u_)));
    }
    double mapY(const TEngravingStroke& s) {
        // The difference is reversed because a larger font y means a smaller plate y.
        return noteY(
            core::roundToReal48(noteY(noteY(ch_.boxBottom + (y0_ - s.y) * double(s_) / u_) + shift_)));
    }
    // The frame of the curve pieces: both axes at the scaled height.
    double curveX(const TEngravingStroke& s) const { return (s.x - x0_) * double(s_) / u_; }
    // Holds the box bottom but not the vertical shift, which the pieces add when they put a point.
    double curveY(const TEngravingStroke& s) { return noteY(ch_.boxBottom + (y0_ - s.y) * double(s_) / u_); }

    // The displacement that rounding gave one point is added to the next, which keeps the step
    // between them: 10.4 becomes 10 and leaves -0.4, so a following 20.6 counts as 20.2 and
    // becomes 20, not 21. The result therefore depends on the order of the calls.
    void put(double x, double y, uint8_t pen) {
        ++limits_.steps;
        const double vx = noteX(x + ex_);
        noteMargin(std::fabs(vx - std::floor(vx) - 0.5));
        // An exact half rounds to the even neighbour, 2.5 to 2 but 3.5 to 4, so a move of the box
        // by an odd distance could change the outcome.
        if (vx - std::floor(vx) == 0.5) limits_.x.tie = true;
        const int32_t xi = core::roundHalfEven(vx);
        ex_ = core::roundToReal48(xi - vx);
        const double vy = noteY(y + ey_);
        noteMargin(std::fabs(vy - std::floor(vy) - 0.5));
        if (vy - std::floor(vy) == 0.5) limits_.y.tie = true;
        const int32_t yi = core::roundHalfEven(vy);
        ey_ = core::roundToReal48(yi - vy);
        ch_.points.push_back({xi, yi, pen});
    }

    void singlePoint(int last);
    void arcPiece();
    void curvePiece();
    void ellipsePiece(bool counterClockwise);

    render::EngravingCharacter& ch_;
    const render::GlyphBuildContext& ctx_;
    const std::vector<TEngravingStroke>& strokes_;
    const int count_;
    double ellipseSpacing_ = 0, arcStep_ = 0, curveSpacing_ = 0;
    int32_t s0_ = 0, s_ = 0, shift_ = 0;
    double u_ = 1500, x0_ = 0, y0_ = 0, widthFactor_ = 0;
    // Plate values before rounding, not the whole numbers stored in the points.
    double lastDrawnX_ = kNoPoint, lastDrawnY_ = kNoPoint;
    // The font point the last drawn point came from; none for an arc's.
    static constexpr int64_t kNoFontPoint = std::numeric_limits<int64_t>::min();
    int64_t lastFontX_ = kNoFontPoint, lastFontY_ = kNoFontPoint;
    double ex_ = 0, ey_ = 0;
    MoveLimits limits_;
    // Stroke 0 is only the origin and the start of a first arc or curve.
    int i_ = 1;
    uint8_t pen_ = 0;
};

// The bits are tested in this fixed order on pen_, which arcs, curves and ellipses replace by the
// pen of their last stroke. One pass can thus chain pieces: a curve whose last stroke has an
// ellipse bit goes straight on to that ellipse.
void GlyphWalker::walk() {
    while (i_ <= count_ - 1) {
        const int before = i_;
        int last = i_;
        pen_ = strokes_[size_t(i_)].pen;
        // Each piece needs its strokes; a font cut short ends the glyph there.
        if (pen_ & kPieceArc) {
            if (i_ + 1 >= count_) break;
            arcPiece();
            last = i_ - 1;
        }
        if (pen_ & kPiecePoint) {
            singlePoint(last);
            if (!(pen_ & kPieceArc)) ++i_;
        }
        if (pen_ & kPieceCurve) {
            // A curve uses the stroke before i_ and three from i_ on; an ellipse uses five from i_
            // on.
            if (i_ + 2 >= count_) break;
            curvePiece();
        }
        if (pen_ & kPieceEllipseCcw) {
            if (i_ + 4 >= count_) break;
            ellipsePiece(true);
        }
        if (pen_ & kPieceEllipseCw) {
            if (i_ + 4 >= count_) break;
            ellipsePiece(false);
        }
        // A stroke that selects no piece is passed over.
        if (i_ == before) ++i_;
    }
}

// A draw to the place last drawn, right after another drawing stroke, does not count as a new line
// and falls through to the handling of moves below.
void GlyphWalker::singlePoint(int last) {
    const TEngravingStroke& s = strokes_[size_t(last)];
    const double x = mapX(s), y = mapY(s);
    const uint8_t previousPen = i_ >= 1 ? strokes_[size_t(i_ - 1)].pen : 0;
    if (pen_ & kPenDraw) noteSamePlace(x, y, s.x, s.y);
    if ((pen_ & kPenDraw) && ((x != lastDrawnX_ || y != lastDrawnY_) || !(previousPen & kPenDraw))) {
        put(x, y, 1);
        lastDrawnX_ = x;
        lastDrawnY_ = y;
        lastFontX_ = s.x;
        lastFontY_ = s.y;
        return;
    }
    // A move on the last stroke would lead nowhere and is dropped.
    if (i_ >= count_ - 1) return;
    const double w = ch_.toolWidth;
    // Only in these two modes does the tool width decide the pen; otherwise each branch below
    // gives a move and there is no limit to note.
    if (ctx_.machineOutputMode || ctx_.toolSimulation) {
        noteCompared(lastDrawnX_ - x, w);
        noteCompared(lastDrawnY_ - y, w);
        // Both ends drift on both axes: the distance by less than 4 times.
        noteMargin(std::fabs(std::hypot(lastDrawnX_ - x, lastDrawnY_ - y) - w) / 4);
    }
    // The differences are signed, so a gap to the other side is settled by the distance further
    // down. With tool width 50, last point (100, 100) and new point (130, 140), the distance is
    // exactly 50 and the gap is cut.
    if (lastDrawnX_ - x > w || lastDrawnY_ - y > w)
        put(x, y, 0);
    else if (!ctx_.machineOutputMode && !ctx_.toolSimulation)
        put(x, y, 0);
    else if (std::hypot(lastDrawnX_ - x, lastDrawnY_ - y) <= w)
        put(x, y, 1); // the cutter bridges the gap
    else
        put(x, y, 0);
}

// Runs through the previous stroke, this one and the next as start, middle and end. The arc is
// computed with one scale for both axes, so that a circle stays one, and only then narrowed or
// widened in x.
void GlyphWalker::arcPiece() {
    const TEngravingStroke& a = strokes_[size_t(i_ - 1)];
    const TEngravingStroke& b = strokes_[size_t(i_)];
    const TEngravingStroke& c = strokes_[size_t(i_ + 1)];
    // GlyphReuse::build() does not keep a glyph marked this way.
    limits_.arc = true;
    TArcObj arc;
    arc.StartX = core::roundToReal48(curveX(a));
    arc.StartY = core::roundToReal48(curveY(a));
    arc.MiddleX = core::roundToReal48(curveX(b));
    arc.MiddleY = core::roundToReal48(curveY(b));
    arc.EndX = core::roundToReal48(curveX(c));
    arc.EndY = core::roundToReal48(curveY(c));
    arc.StepLength = arcStep_;
    arc.GeneratePoints();
    uint8_t lastPen = 0;
    double lastX = 0, lastY = 0;
    // The last generated point is left out; walk() puts the end stroke itself when its pen has the
    // point bit.
    for (int k = 0; k < arc.PointCount() - 1; ++k) {
        const TArcPoint& p = arc.point(k);
        // curveX() left the box out, so its left edge comes in here, while p.y already holds the
        // box bottom.
        lastX = core::roundToReal48(ch_.boxLeft + p.x * widthFactor_);
        lastY = core::roundToReal48(p.y + shift_);
        lastPen = p.pen;
        put(lastX, lastY, p.pen);
    }
    if (arc.PointCount() > 1 && lastPen != 0) {
        lastDrawnX_ = lastX;
        lastDrawnY_ = lastY;
        lastFontX_ = lastFontY_ = kNoFontPoint;
    }
    pen_ = c.pen;
    i_ += 2;
}

// A cubic Bézier curve from the previous stroke, with two control points and an end, in the
// polynomial form p0 + c u + b u² + a u³. At u = 1 the terms add up to the fourth point.
void GlyphWalker::curvePiece() {
    double px[4], py[4];
    for (int k = 0; k < 4; ++k) {
        const TEngravingStroke& s = strokes_[size_t(i_ - 1 + k)];
        px[k] = curveX(s);
        py[k] = curveY(s);
    }
    const double cx = 3 * (px[1] - px[0]), bx = 3 * (px[2] - px[1]) - cx, ax = px[3] - px[0] - cx - bx;
    const double cy = 3 * (py[1] - py[0]), by = 3 * (py[2] - py[1]) - cy, ay = py[3] - py[0] - cy - by;
    // A scaled height of 1500 gives 250 steps. With a height of 0 or less, u is 1 at once and only
    // the end point is put.
    const double n = std::min(s_ / 6.0, kMostCurveSteps);
    double lastX = px[0], lastY = py[0];
    for (double t = 0;;) {
        const double u = n > 0 ? t / n : 1.0;
        const double x = px[0] + ax * u * u * u + bx * u * u + cx * u;
        // Noted at every partial sum because the box bottom is already part of py; x meets the box
        // only when the point is put.
        const double y = noteY(noteY(noteY(py[0] + ay * u * u * u) + by * u * u) + cy * u);
        t += 1;
        const double dx = x - lastX, dy = y - lastY;
        // Both ends of dy drift: dy by twice, its square by 4 |dy| + 4 times as much.
        noteMargin(std::fabs(dx * dx + dy * dy - curveSpacing_) / (4 * std::fabs(dy) + 4));
        // Steps too near the last put point are skipped. Once t has passed n the point is put
        // regardless, so a curve gives at least one point and the loop ends.
        if (dx * dx + dy * dy > curveSpacing_ || t > n) {
            put(noteX(core::roundToReal48(noteX(ch_.boxLeft + x * widthFactor_))),
                noteY(core::roundToReal48(noteY(y + shift_))), 1);
            lastX = x;
            lastY = y;
            if (t >= n) break;
        }
    }
    pen_ = strokes_[size_t(i_ + 2)].pen;
    i_ += 3;
}

// Takes five strokes: the centre A, start B, end C, axis point D and a further point E of the
// ellipse, whose pen also decides between drawing and moving. Angles are measured from the axis
// A-D.
void GlyphWalker::ellipsePiece(bool counterClockwise) {
    const TEngravingStroke& A = strokes_[size_t(i_)];
    const TEngravingStroke& B = strokes_[size_t(i_ + 1)];
    const TEngravingStroke& C = strokes_[size_t(i_ + 2)];
    const TEngravingStroke& D = strokes_[size_t(i_ + 3)];
    const TEngravingStroke& E = strokes_[size_t(i_ + 4)];
    const uint8_t q = E.pen;

    const double alphaD = DirectionAngle(A.x, A.y, D.x, D.y);
    double alphaB = DirectionAngle(A.x, A.y, B.x, B.y) - alphaD;
    if (alphaB < 0) alphaB += 2 * kPi;
    double alphaC = DirectionAngle(A.x, A.y, C.x, C.y) - alphaD;
    if (alphaC < 0) alphaC += 2 * kPi;
    // Equal start and end mean a full turn, not an empty one.
    if (C.x == B.x && C.y == B.y) alphaC = alphaB + 2 * kPi;

    // Axis point and ellipse point into the ellipse's own frame (turned by -alphaD,
    // the inverse of the turn that brings generated points back).
    // Font points span the whole 32-bit range; differences need more.
    double dx = double(D.x) - A.x, dy = double(D.y) - A.y;
    TurnPointBack(dx, dy, alphaD);
    double exx = double(E.x) - A.x, eyy = double(E.y) - A.y;
    TurnPointBack(exx, eyy, alphaD);
    const double a = std::fabs(dx);
    double b = EllipseSemiAxis(a, exx, eyy);
    // E level with the end of the axis leaves the second half-axis undefined (a division by zero);
    // the ellipse then becomes a circle.
    if (!std::isfinite(b)) b = a;

    double sweep = counterClockwise ? alphaC - alphaB : alphaB - alphaC;
    // A full clockwise turn arrives here as -2π; the next line alone would make it 0 and lose the
    // whole ellipse.
    if (std::fabs(sweep + 2 * kPi) < 0.1) sweep = 2 * kPi;
    if (sweep < 0) sweep += 2 * kPi;

    // Advanced before moveAllowed is worked out, which looks at the strokes after this piece.
    i_ += 5;
    const bool draw = q & kPenDraw;
    const bool moveAllowed = i_ < count_ - 1;
    auto putMapped = [&](const TEngravingStroke& s) {
        if (draw)
            put(mapX(s), mapY(s), 1);
        else if (moveAllowed)
            put(mapX(s), mapY(s), 0);
    };

    putMapped(B);

    // Half-axes of 600 and 300 font units give 900 / 30 + 10 = 40 steps.
    const int n = core::truncToInt(std::min((a + b) / 30 + 10, kMostEllipseSteps));
    double theta = alphaB;
    if (!counterClockwise && theta > 2 * kPi) theta -= 2 * kPi;
    for (int k = 1; k <= n; ++k) {
        double c = std::cos(theta);
        // Keeps the tangent finite.
        if (c == 0) c = 1e-6;
        const double tanT = std::sin(theta) / c;
        // Intersects the ellipse with the ray at angle theta, so the piece starts in the direction
        // of B. With half-axes 200 and 100 at 45 degrees, x and y are both about 89.4. The root is
        // positive, so the left half needs the sign change below.
        double x = a > 0 && b > 0 ? std::sqrt(1 / (1 / (a * a) + tanT * tanT / (b * b))) : 0.0;
        if (theta > kPi / 2 && theta < 3 * kPi / 2) x = -x;
        double y = x * tanT;
        TurnPoint(x, y, alphaD);
        // Back in font coordinates, but fractional, so the mapping of mapX() and mapY() is
        // repeated here for doubles.
        const double fx = x + A.x, fy = y + A.y;
        const double X = noteX(core::roundToReal48(noteX(ch_.boxLeft + (fx - x0_) * s0_ / u_)));
        const double Y =
            noteY(core::roundToReal48(noteY(noteY(ch_.boxBottom + (y0_ - fy) * double(s_) / u_) + shift_)));
        bool farEnough = true;
        if (!ch_.points.empty()) {
            const double ddx = X - ch_.points.back().x, ddy = Y - ch_.points.back().y;
            farEnough = ddx * ddx + ddy * ddy >= ellipseSpacing_;
            // If both differences drift by d, at most 1, the squared distance changes by no more
            // than d times this divisor.
            noteMargin(std::fabs(ddx * ddx + ddy * ddy - ellipseSpacing_) /
                       (2 * std::fabs(ddx) + 2 * std::fabs(ddy) + 2));
        }
        if (farEnough) {
            if (draw)
                put(X, Y, 1);
            else if (moveAllowed)
                put(X, Y, 0);
        }
        theta += counterClockwise ? sweep / n : -sweep / n;
        // The sign test for the left half relies on theta staying within one turn.
        if (theta >= 2 * kPi)
            theta -= 2 * kPi;
        else if (theta < 0)
            theta += 2 * kPi;
    }

    // The loop stops one step short of the end angle; the stored end point closes the piece.
    putMapped(C);
    if (draw) {
        lastDrawnX_ = mapX(C);
        lastDrawnY_ = mapY(C);
        lastFontX_ = C.x;
        lastFontY_ = C.y;
    }
    pen_ = q;
}

} // namespace

namespace render {

// Copies a kept glyph when its limits allow the new place, and otherwise walks the strokes and
// keeps the result. The character's point list must be empty on entry, because all of it is stored
// as the glyph.
void GlyphReuse::build(EngravingCharacter& ch, const TEngravingFontV2& font, const GlyphBuildContext& ctx,
                       uint16_t code, int32_t s0) {
    const GlyphFamily key = familyOf(font, ctx, s0, ch.toolWidth, ch.scaleY);
    int64_t dx = 0, dy = 0;
    KeptFamily* f = find(key);
    if (const KeptGlyph* k = f ? f->movable(kept, code, ch.boxLeft, ch.boxBottom, dx, dy) : nullptr) {
        ch.points.reserve(ch.points.size() + k->pointCount);
        for (const KeptPoint& p : std::span(points.data() + k->pointsAt, k->pointCount))
            ch.points.push_back({ch.boxLeft + p.x, ch.boxBottom + p.y, p.pen});
        ++reused;
        return;
    }
    GlyphWalker walker(ch, font, ctx, code, s0);
    walker.walk();
    // Points are kept as 16-bit offsets from the box, so a glyph reaching too far from it is used
    // but not kept.
    if (walker.limits().arc || !KeptGlyph::fits(ch.boxLeft, ch.boxBottom, ch.points)) return;
    // Must come before the family and slot are fetched, as clearing would leave those references
    // dangling.
    if (kept.size() >= kMostKept || families.size() >= kMostKept || points.size() >= kMostPoints) clear();
    KeptFamily& family = make(key, ch.scaleY, s0);
    uint16_t& slot =
        family.bands[bandOf(family.scaledHeight, ch.boxLeft, ch.boxBottom)].slot(code, ch.boxLeft);
    if (points.capacity() == 0) points.reserve(kFirstPointRoom);
    // Takes the current end of the shared point list as its start, so it has to be made before the
    // points are appended.
    KeptGlyph glyph(ch.boxLeft, ch.boxBottom, uint32_t(points.size()), ch.points, walker.limits());
    for (const GlyphPoint& p : ch.points)
        points.push_back({int16_t(p.x - ch.boxLeft), int16_t(p.y - ch.boxBottom), p.pen});
    // A slot holds the index in kept plus one, and 0 means empty. When a glyph is replaced, its
    // old points stay in the list, unused, until the next clear.
    if (slot != 0) {
        kept[slot - 1] = std::move(glyph);
    } else {
        if (kept.capacity() == 0) kept.reserve(kFirstRoom);
        kept.push_back(std::move(glyph));
        // Slots have 16 bits, so kMostKept must not exceed 65535.
        slot = uint16_t(kept.size());
    }
    family.latest.slot(code, ch.boxLeft) = slot;
}

namespace {
// Cleared when the last scope ends; the lists keep their room for the next output.
GlyphReuse keptGlyphs;
int livingScopes = 0;
} // namespace

GlyphReuse* activeGlyphReuse = nullptr;

// Scopes may nest. The counter is noted at the start so that reused() tells only what happened
// since.
GlyphReuseScope::GlyphReuseScope() : reusedBefore_(keptGlyphs.reused) {
    ++livingScopes;
    activeGlyphReuse = &keptGlyphs;
}

GlyphReuseScope::~GlyphReuseScope() {
    if (--livingScopes != 0) return;
    activeGlyphReuse = nullptr;
    keptGlyphs.clear();
}

int64_t GlyphReuseScope::reused() const {
    return keptGlyphs.reused - reusedBefore_;
}

size_t keptGlyphCount() {
    return keptGlyphs.kept.size();
}

size_t mostKeptGlyphs() {
    return GlyphReuse::kMostKept;
}

namespace {

// The code a character's first code unit is drawn with.
uint16_t drawnCode(const TEngravingFontV2& font, char16_t text) {
    const uint16_t c = text;
    return font.MajorVersion < 4 ? AnsiToFontCode(c) : c;
}

// A character drawn as its box alone.
bool drawnAsBox(const TEngravingFontV2& font, bool manualKerning, uint16_t c) {
    // Under manual kerning "<" and ">" are spacing steps, to which engravingCharWidth() gives a
    // width of a tenth of the height, so their strokes are not drawn.
    return font.StrokeCount(c) < 1 || (manualKerning && (c == u'>' || c == u'<'));
}

} // namespace

KeptGlyphFamily::KeptGlyphFamily(const TEngravingFontV2& font, const GlyphBuildContext& ctx, int32_t height,
                                 int32_t toolWidth, double scaleY)
    : fontCodes_(font.MajorVersion >= 4) {
    // Outside a reuse scope, or for a font without a file name, nothing is looked up.
    if (!activeGlyphReuse || font.FileName.isEmpty()) return;
    family_ = activeGlyphReuse->find(familyOf(font, ctx, height, toolWidth, scaleY));
    generation_ = activeGlyphReuse->generation;
}

namespace {
// What a KeptGlyphFamily is made of: the family's key and what the font
// answers besides it (fields anyone may set).
struct RecentFamilyKey {
    GlyphFamily family;
    bool fontCodes = false;
    bool named = false;
    bool operator==(const RecentFamilyKey&) const = default;
};
struct RecentFamily {
    RecentFamilyKey key;
    std::optional<KeptGlyphFamily> glyphs;
};
std::array<RecentFamily, 4> recentFamilies;
size_t nextRecentFamily = 0;

RecentFamily& recentFamily(const TEngravingFontV2& font, const GlyphBuildContext& ctx, int32_t height,
                           int32_t toolWidth, double scaleY) {
    const RecentFamilyKey key{familyOf(font, ctx, height, toolWidth, scaleY), font.MajorVersion >= 4,
                              !font.FileName.isEmpty()};
    RecentFamily* at = nullptr;
    for (RecentFamily& r : recentFamilies)
        if (r.glyphs && r.key == key) {
            if (r.glyphs->usable()) return r;
            // A matching entry that is no longer usable is refilled in place, so the same key does
            // not take up two entries.
            at = &r;
        }
    if (!at) {
        at = &recentFamilies[nextRecentFamily];
        nextRecentFamily = (nextRecentFamily + 1) % recentFamilies.size();
    }
    at->key = key;
    at->glyphs.emplace(font, ctx, height, toolWidth, scaleY);
    // The entries by name point into recentFamilies, and the one just refilled may have belonged
    // to another family.
    forgetNamedGlyphFamilies();
    return *at;
}

} // namespace

NamedGlyphFamilies namedGlyphFamilies;

void forgetNamedGlyphFamilies() {
    // Each entry carries the stamp it was written under, so one increment outdates them all
    // without touching the table.
    ++namedGlyphFamilies.stamp;
}

// The reference points into a table of four that is refilled in turn; use it before asking for
// further families.
const KeptGlyphFamily& recentGlyphFamily(const TEngravingFontV2& font, const GlyphBuildContext& ctx,
                                         int32_t height, int32_t toolWidth, double scaleY) {
    return *recentFamily(font, ctx, height, toolWidth, scaleY).glyphs;
}

const KeptGlyphFamily& recentGlyphFamily(const QString& fontName, const GlyphBuildContext& ctx,
                                         int32_t height, int32_t toolWidth, double scaleY) {
    if (const KeptGlyphFamily* known = knownGlyphFamily(fontName, ctx, height, toolWidth, scaleY))
        return *known;
    const RecentFamily& r = recentFamily(engravingFontCache().font(fontName), ctx, height, toolWidth, scaleY);
    // Written last, since both calls above may raise the stamp. Keeping the name holds its buffer,
    // so the noted address cannot pass to another text. The unsigned casts stop a negative tool
    // width from spilling into the height's half of the word.
    namedGlyphFamilies.entries[NamedGlyphFamilies::placeOf(fontName)] = {
        .text = fontName.constData(),
        .size = fontName.size(),
        .heightAndToolWidth = uint64_t(uint32_t(height)) << 32 | uint32_t(toolWidth),
        .scaleY = std::bit_cast<uint64_t>(scaleY),
        .context = NamedGlyphFamilies::contextWord(ctx),
        .stamp = namedGlyphFamilies.stamp,
        .glyphs = &*r.glyphs,
        .name = fontName};
    return *r.glyphs;
}

bool appendKeptGlyph(const PlainGlyph& g, const TEngravingFontV2& font, const GlyphBuildContext& ctx,
                     std::vector<TPolyPoint>& out, PointBox* box) {
    return KeptGlyphFamily(font, ctx, g.fontHeight, g.toolWidth, g.scaleY)
        .append(g.text, g.boxLeft, g.boxBottom, out, box);
}

void buildEngravingGlyph(EngravingCharacter& ch, const TEngravingFontV2& font, const GlyphBuildContext& ctx) {
    const int32_t s0 = ch.fontHeight;
    const uint16_t c = drawnCode(font, ch.text.isEmpty() ? char16_t(0) : char16_t(ch.text.at(0).unicode()));
    // The scaled height stands in the character's height for the call.
    ch.fontHeight = core::roundHalfEven(ch.scaleY * s0);
    if (drawnAsBox(font, ctx.manualKerning, c)) {
        // Nothing to draw, but the character still occupies its box.
        ch.points.push_back({ch.boxLeft, ch.boxBottom, 0});
        ch.points.push_back({ch.boxRight, ch.boxBottom, 0});
    } else if (activeGlyphReuse && ch.points.empty() && !font.FileName.isEmpty()) {
        // Reached only with an empty point list; a character that already has points is walked
        // below and not kept.
        activeGlyphReuse->build(ch, font, ctx, c, s0);
    } else {
        GlyphWalker walker(ch, font, ctx, c, s0);
        walker.walk();
    }
    ch.fontHeight = s0;
}

// Shifts height and box for super- and subscript during the call and restores them at the end.
// With height 1000, both factors 0.5, scaleY 1 and a box from 1000 to 2000, a superscript is 500
// high with its bottom at 1500; a subscript has its top at 1500 and its bottom at 2000.
void renderEngravingCharacter(EngravingCharacter& ch, const TEngravingFontV2& font,
                              const GlyphBuildContext& ctx, const CharacterStyleFactors& f) {
    const int32_t height = ch.fontHeight, top = ch.boxTop, bottom = ch.boxBottom;
    if (ch.superscript) {
        ch.fontHeight = core::roundHalfEven(f.upCharSize * height);
        ch.boxBottom = core::roundHalfEven(ch.boxBottom - ch.scaleY * f.upCharPos * height);
    } else if (ch.subscript) {
        ch.fontHeight = core::roundHalfEven(f.downCharSize * height);
        ch.boxTop = core::roundHalfEven(ch.boxTop + ch.scaleY * f.downCharPos * height);
        // Built from the new height and the new top, so it must come after both.
        ch.boxBottom = core::roundHalfEven(ch.scaleY * ch.fontHeight + ch.boxTop);
    }
    // A character that already has points keeps them and gets no second underline.
    if (ch.points.empty()) {
        buildEngravingGlyph(ch, font, ctx);
        if (ch.underline) {
            const int32_t yu = core::roundHalfEven(ch.boxBottom + ch.scaleY * ch.fontHeight * f.underlinePos);
            // The box width is divided by the x scale: from 100 to 500 with a scale of 2, the line
            // ends at 300. A scale of 0 counts as 1.
            const double sx = ch.scaleX != 0 ? ch.scaleX : 1.0;
            ch.points.push_back({ch.boxLeft, yu, 0});
            ch.points.push_back(
                {core::roundHalfEven(ch.boxLeft + (double(ch.boxRight) - ch.boxLeft) / sx), yu, 1});
        }
    }
    if (ch.superscript || ch.subscript) {
        ch.fontHeight = height;
        ch.boxTop = top;
        ch.boxBottom = bottom;
    }
}

bool hasDrawnPoint(const std::vector<GlyphPoint>& points) {
    return std::any_of(points.begin(), points.end(), [](const GlyphPoint& p) { return p.pen == 1; });
}

} // namespace render

// Gives radians from -π/2 to 3π/2, and 0 for equal points. The arctangent covers only the right
// half, so π is added on the left: towards (-1, -1) it is 5π/4, towards (1, -1) it is -π/4.
// Callers that need a positive angle add a full turn.
double DirectionAngle(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) {
        if (dy > 0) return kPi / 2;
        if (dy < 0) return 3 * kPi / 2;
        return 0;
    }
    if (dy == 0) return dx > 0 ? 0 : kPi;
    double a = std::atan(dy / dx);
    if (x2 < x1) a += kPi;
    return a;
}

void TurnPoint(double& x, double& y, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // Held apart because the next line still needs the old x.
    const double nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
}

void TurnPointBack(double& x, double& y, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double nx = x * c + y * s;
    y = -x * s + y * c;
    x = nx;
}

// Solves x²/a² + y²/b² = 1 for b: a = 100 and the point (60, 40) give the root of 1600 / 0.64,
// which is 50. At x = ±a the result is not finite, and ellipsePiece() replaces it.
double EllipseSemiAxis(double a, double x, double y) {
    if (a == 0) return std::fabs(y);
    return std::sqrt(std::fabs(y * y / (1 - x * x / (a * a))));
}
