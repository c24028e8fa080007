#include "render/EngravingGlyph.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numbers>
#include <unordered_map>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "render/ArcObj.h"
#include "render/EngravingFontServices.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNoPoint = 2147483647.0;
// Steps of one elliptic piece. A glyph's ellipse at the font's own size takes
// well under a hundred; far-apart points of a damaged font would ask for
// billions and freeze every drawing.
constexpr double kMostEllipseSteps = 5000;
// Steps of one curve piece: a sixth of the character's height, up to characters
// six metres high.
constexpr double kMostCurveSteps = 100000;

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

// std::ilogb of a positive double, read off its exponent bits where it is
// normal: asked twice for every kept glyph a character takes.
int binaryExponent(double v) {
    const int biased = int(std::bit_cast<uint64_t>(v) >> 52);
    return biased != 0 ? biased - 1023 : std::ilogb(v);
}

// Whether a glyph built with its box moved by dx and dy comes out as exactly
// its points moved by dx and dy. Every sum that holds the box left or bottom
// rounds on the spacing of doubles (and of Real48) at its size, so moving all
// of them by a whole number within one power of two moves each result by
// exactly that number; only a rounding to the whole unit that met a half turns
// the other way for an odd move. Arcs through three points are worked out from
// absolute positions and are never moved.
struct AxisLimits {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    bool tie = false;

    double note(double v) {
        low = std::min(low, v);
        high = std::max(high, v);
        return v;
    }
    bool movableBy(int64_t d) const {
        constexpr double kTop = double(1 << 30);
        if (d == 0) return true;
        if (!(low > 0) || !(high < kTop) || (tie && (d & 1))) return false;
        const double lowest = std::min(low, low + double(d)) * (1 - 0x1p-20);
        const double highest = std::max(high, high + double(d)) * (1 + 0x1p-20);
        return lowest > 0 && highest < kTop && binaryExponent(lowest) == binaryExponent(highest);
    }
};

struct MoveLimits {
    AxisLimits x, y;
    bool arc = false;
};

// The moves along one axis that AxisLimits::movableBy allows, worked out once
// for a kept glyph that is asked again and again. Where the values are 1 or
// more the test holds, ties aside, for every move between an edge below and an
// edge above and for none beyond: the lowest and highest values each move with
// the move, through roundings that keep their order. Elsewhere the test itself
// is asked.
class AxisMoves {
  public:
    explicit AxisMoves(const AxisLimits& limits) : limits_(limits) {
        constexpr double kTop = double(1 << 30);
        settled_ = limits.low >= 1 && limits.high < kTop && limits.low <= limits.high;
        if (!settled_) return;
        AxisLimits anyMove = limits;
        anyMove.tie = false;
        const double lowest = limits.low * (1 - 0x1p-20), highest = limits.high * (1 + 0x1p-20);
        const double below = std::ldexp(1.0, binaryExponent(highest));
        const double above = std::min(std::ldexp(1.0, binaryExponent(lowest) + 1), kTop);
        to_ = edge(anyMove, 1, above / (1 + 0x1p-20) - limits.high);
        from_ = edge(anyMove, -1, limits.low - below / (1 - 0x1p-20));
    }

    bool allows(int64_t d) const {
        if (d == 0) return true;
        if (!settled_) return limits_.movableBy(d);
        return d >= from_ && d <= to_ && !(limits_.tie && (d & 1));
    }

  private:
    // Beyond any difference of two places of 32 bits.
    static constexpr int64_t kFarthest = int64_t(1) << 32;

    // The last move from 0 in direction step (1 or -1) up to which every move
    // is allowed, found from a guess at its size: a few steps from there, or
    // halving should the guess be far off.
    static int64_t edge(const AxisLimits& anyMove, int64_t step, double guess) {
        if (!anyMove.movableBy(step)) return 0;
        int64_t g = step * int64_t(std::clamp(std::floor(guess), 1.0, double(kFarthest)));
        for (int tries = 0; tries < 16; ++tries) {
            if (!anyMove.movableBy(g))
                g -= step;
            else if (g != step * kFarthest && anyMove.movableBy(g + step))
                g += step;
            else
                return g;
        }
        int64_t good = step, bad = step * (kFarthest + 1);
        if (anyMove.movableBy(step * kFarthest)) return step * kFarthest;
        while (bad - good > 1 || good - bad > 1) {
            const int64_t middle = good + (bad - good) / 2;
            (anyMove.movableBy(middle) ? good : bad) = middle;
        }
        return good;
    }

    AxisLimits limits_;
    bool settled_ = false;
    int64_t from_ = 0, to_ = 0;
};

class GlyphWalker {
  public:
    GlyphWalker(render::EngravingCharacter& ch, const TEngravingFontV2& font,
                const render::GlyphBuildContext& ctx, uint16_t code, int32_t s0)
        : ch_(ch), ctx_(ctx), strokes_(font.strokes(code)), count_(int(strokes_.size())) {
        const int res = clampResolution(ctx.resolution);
        static constexpr double kEllipseSpacing[] = {2000, 500, 100};
        static constexpr double kArcStep[] = {60, 30, 10};
        ellipseSpacing_ = (ctx.machineOutputMode || ctx.printingToPrinter) ? 100 : kEllipseSpacing[res];
        arcStep_ = ctx.machineOutputMode ? 5 : kArcStep[res];
        s0_ = s0;
        s_ = core::roundHalfEven(ch.scaleY * s0_);
        curveSpacing_ = s_ <= 500 ? 20 : 100;
        u_ = font.effectiveUnits();
        shift_ = core::roundHalfEven(s_ * double(font.GetVerticalOffset(code)) / u_);
        x0_ = strokes_[0].x;
        y0_ = strokes_[0].y;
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

    // Font point to plate.
    double mapX(const TEngravingStroke& s) {
        return noteX(core::roundToReal48(noteX(ch_.boxLeft + (s.x - x0_) * s0_ / u_)));
    }
    double mapY(const TEngravingStroke& s) {
        return noteY(
            core::roundToReal48(noteY(noteY(ch_.boxBottom + (y0_ - s.y) * double(s_) / u_) + shift_)));
    }
    // The frame of the curve pieces: both axes at the scaled height.
    double curveX(const TEngravingStroke& s) const { return (s.x - x0_) * double(s_) / u_; }
    double curveY(const TEngravingStroke& s) { return noteY(ch_.boxBottom + (y0_ - s.y) * double(s_) / u_); }

    void put(double x, double y, uint8_t pen) {
        const double vx = noteX(x + ex_);
        if (vx - std::floor(vx) == 0.5) limits_.x.tie = true;
        const int32_t xi = core::roundHalfEven(vx);
        ex_ = core::roundToReal48(xi - vx);
        const double vy = noteY(y + ey_);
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
    double lastDrawnX_ = kNoPoint, lastDrawnY_ = kNoPoint;
    double ex_ = 0, ey_ = 0;
    MoveLimits limits_;
    int i_ = 1;
    uint8_t pen_ = 0;
};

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

void GlyphWalker::singlePoint(int last) {
    const TEngravingStroke& s = strokes_[size_t(last)];
    const double x = mapX(s), y = mapY(s);
    const uint8_t previousPen = i_ >= 1 ? strokes_[size_t(i_ - 1)].pen : 0;
    if ((pen_ & kPenDraw) && ((x != lastDrawnX_ || y != lastDrawnY_) || !(previousPen & kPenDraw))) {
        put(x, y, 1);
        lastDrawnX_ = x;
        lastDrawnY_ = y;
        return;
    }
    if (i_ >= count_ - 1) return;
    const double w = ch_.toolWidth;
    if (lastDrawnX_ - x > w || lastDrawnY_ - y > w)
        put(x, y, 0);
    else if (!ctx_.machineOutputMode && !ctx_.toolSimulation)
        put(x, y, 0);
    else if (std::hypot(lastDrawnX_ - x, lastDrawnY_ - y) <= w)
        put(x, y, 1); // the cutter bridges the gap
    else
        put(x, y, 0);
}

void GlyphWalker::arcPiece() {
    const TEngravingStroke& a = strokes_[size_t(i_ - 1)];
    const TEngravingStroke& b = strokes_[size_t(i_)];
    const TEngravingStroke& c = strokes_[size_t(i_ + 1)];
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
    for (int k = 0; k < arc.PointCount() - 1; ++k) {
        const TArcPoint& p = arc.point(k);
        lastX = core::roundToReal48(ch_.boxLeft + p.x * widthFactor_);
        lastY = core::roundToReal48(p.y + shift_);
        lastPen = p.pen;
        put(lastX, lastY, p.pen);
    }
    if (arc.PointCount() > 1 && lastPen != 0) {
        lastDrawnX_ = lastX;
        lastDrawnY_ = lastY;
    }
    pen_ = c.pen;
    i_ += 2;
}

void GlyphWalker::curvePiece() {
    double px[4], py[4];
    for (int k = 0; k < 4; ++k) {
        const TEngravingStroke& s = strokes_[size_t(i_ - 1 + k)];
        px[k] = curveX(s);
        py[k] = curveY(s);
    }
    const double cx = 3 * (px[1] - px[0]), bx = 3 * (px[2] - px[1]) - cx, ax = px[3] - px[0] - cx - bx;
    const double cy = 3 * (py[1] - py[0]), by = 3 * (py[2] - py[1]) - cy, ay = py[3] - py[0] - cy - by;
    const double n = std::min(s_ / 6.0, kMostCurveSteps);
    double lastX = px[0], lastY = py[0];
    for (double t = 0;;) {
        const double u = n > 0 ? t / n : 1.0;
        const double x = px[0] + ax * u * u * u + bx * u * u + cx * u;
        const double y = noteY(noteY(noteY(py[0] + ay * u * u * u) + by * u * u) + cy * u);
        t += 1;
        const double dx = x - lastX, dy = y - lastY;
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
    if (!std::isfinite(b)) b = a;

    double sweep = counterClockwise ? alphaC - alphaB : alphaB - alphaC;
    if (std::fabs(sweep + 2 * kPi) < 0.1) sweep = 2 * kPi;
    if (sweep < 0) sweep += 2 * kPi;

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

    const int n = core::truncToInt(std::min((a + b) / 30 + 10, kMostEllipseSteps));
    double theta = alphaB;
    if (!counterClockwise && theta > 2 * kPi) theta -= 2 * kPi;
    for (int k = 1; k <= n; ++k) {
        double c = std::cos(theta);
        if (c == 0) c = 1e-6;
        const double tanT = std::sin(theta) / c;
        double x = a > 0 && b > 0 ? std::sqrt(1 / (1 / (a * a) + tanT * tanT / (b * b))) : 0.0;
        if (theta > kPi / 2 && theta < 3 * kPi / 2) x = -x;
        double y = x * tanT;
        TurnPoint(x, y, alphaD);
        const double fx = x + A.x, fy = y + A.y;
        const double X = noteX(core::roundToReal48(noteX(ch_.boxLeft + (fx - x0_) * s0_ / u_)));
        const double Y =
            noteY(core::roundToReal48(noteY(noteY(ch_.boxBottom + (y0_ - fy) * double(s_) / u_) + shift_)));
        bool farEnough = true;
        if (!ch_.points.empty()) {
            const double ddx = X - ch_.points.back().x, ddy = Y - ch_.points.back().y;
            farEnough = ddx * ddx + ddy * ddy >= ellipseSpacing_;
        }
        if (farEnough) {
            if (draw)
                put(X, Y, 1);
            else if (moveAllowed)
                put(X, Y, 0);
        }
        theta += counterClockwise ? sweep / n : -sweep / n;
        if (theta >= 2 * kPi)
            theta -= 2 * kPi;
        else if (theta < 0)
            theta += 2 * kPi;
    }

    putMapped(C);
    if (draw) {
        lastDrawnX_ = mapX(C);
        lastDrawnY_ = mapY(C);
    }
    pen_ = q;
}

// Where a kept glyph is mostly movable to: the powers of two of the ends of a
// span above 0 (its start itself otherwise).
inline int64_t spanBand(int64_t from, int64_t to) {
    if (from <= 0) return (int64_t(1) << 40) + from;
    return std::bit_width(uint64_t(from)) * 64 + std::bit_width(uint64_t(to));
}
// The glyph's likely span across and up and down at height h. A glyph across
// a power of two has its own place: it must not push out the kept glyph of the
// plates beside it.
inline int64_t placeBand(int32_t boxLeft, int32_t h) {
    return spanBand(boxLeft, boxLeft + 2 * std::abs(int64_t(h)));
}
inline int64_t riseBand(int32_t boxBottom, int32_t h) {
    const int64_t a = std::abs(int64_t(h));
    return spanBand(boxBottom - a, boxBottom + a / 2);
}

// What a glyph's points depend on besides the character and its place: the
// same for every letter of a line, so that a letter mostly finds its glyphs
// where the letter before it found its own. Whole words, compared as they are.
struct GlyphFamily {
    uint64_t font = 0;           // the font's glyph identity
    uint64_t unitsAndHeight = 0; // the font's units, a field anyone may set
    uint64_t toolWidthAndResolution = 0;
    uint64_t flags = 0;
    uint64_t scaleY = 0; // the bits: 0.0 and -0.0 apart
    bool operator==(const GlyphFamily&) const = default;
};

inline uint64_t mixWords(std::initializer_list<uint64_t> words) {
    uint64_t h = 0;
    for (const uint64_t v : words)
        h = std::rotl((h ^ v) * 0x9E3779B97F4A7C15ull, 29);
    return h;
}

struct GlyphFamilyHash {
    size_t operator()(const GlyphFamily& k) const {
        return size_t(mixWords({k.font, k.unitsAndHeight, k.toolWidthAndResolution, k.flags, k.scaleY}));
    }
};

GlyphFamily familyOf(const TEngravingFontV2& font, const render::GlyphBuildContext& ctx, int32_t s0,
                     int32_t toolWidth, double scaleY) {
    return {font.glyphIdentity(), uint64_t(uint32_t(font.effectiveUnits())) << 32 | uint32_t(s0),
            uint64_t(uint32_t(toolWidth)) << 32 | uint32_t(ctx.resolution),
            uint64_t(ctx.toolSimulation) | uint64_t(ctx.machineOutputMode) << 1 |
                uint64_t(ctx.printingToPrinter) << 2 | uint64_t(ctx.manualKerning) << 3,
            std::bit_cast<uint64_t>(scaleY)};
}

// The place of a glyph by placeBand and riseBand, up and down too (kept
// glyphs stay for the next output, which starts again at the top of the
// page), with the evenness of the bottom, since a rounding that met a half
// moves exactly only by an even amount; that of the left is the band's
// business. The letters of a line share theirs but for a power of two crossed.
struct GlyphBandKey {
    int64_t place = 0;
    int64_t rise = 0; // riseBand * 2 + the bottom's evenness
    bool operator==(const GlyphBandKey&) const = default;
};

struct GlyphBandKeyHash {
    size_t operator()(const GlyphBandKey& k) const {
        return size_t(mixWords({uint64_t(k.place), uint64_t(k.rise)}));
    }
};

// h: the scaled height, roundHalfEven(scaleY * height).
inline GlyphBandKey bandOf(int32_t h, int32_t boxLeft, int32_t boxBottom) {
    return {placeBand(boxLeft, h), riseBand(boxBottom, h) * 2 + (boxBottom & 1)};
}

// Kept as the objects hold their points, so that taking one is a copy and a move.
struct KeptGlyph {
    int32_t boxLeft = 0;
    int32_t boxBottom = 0;
    std::vector<TPolyPoint> points;
    render::PointBox extent; // of points, when there are any
    AxisMoves x, y;          // kept glyphs have no arcs

    KeptGlyph(int32_t left, int32_t bottom, const std::vector<render::GlyphPoint>& from, const MoveLimits& l)
        : boxLeft(left), boxBottom(bottom), x(l.x), y(l.y) {
        points.reserve(from.size());
        for (const render::GlyphPoint& p : from)
            points.emplace_back(p.x, p.y, p.pen);
        if (from.empty()) return;
        extent = {from[0].x, from[0].y, from[0].x, from[0].y};
        for (const render::GlyphPoint& p : from) {
            extent.left = std::min(extent.left, p.x);
            extent.right = std::max(extent.right, p.x);
            extent.top = std::min(extent.top, p.y);
            extent.bottom = std::max(extent.bottom, p.y);
        }
    }
};

// Walks kept points giving each moved: what vector::insert needs to take them
// in one pass, each point written once with room made once.
struct MovedPoint {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TPolyPoint;
    using difference_type = std::ptrdiff_t;
    using pointer = const TPolyPoint*;
    using reference = TPolyPoint;

    const TPolyPoint* at;
    int32_t dx, dy;

    TPolyPoint operator*() const { return {at->X + dx, at->Y + dy, at->Pen}; }
    MovedPoint& operator++() {
        ++at;
        return *this;
    }
    MovedPoint& operator--() {
        --at;
        return *this;
    }
    MovedPoint& operator+=(std::ptrdiff_t n) {
        at += n;
        return *this;
    }
    MovedPoint operator+(std::ptrdiff_t n) const { return {at + n, dx, dy}; }
    std::ptrdiff_t operator-(const MovedPoint& o) const { return at - o.at; }
    bool operator==(const MovedPoint& o) const { return at == o.at; }
};

} // namespace

namespace render {

// The kept glyphs of one place, by character and the evenness of the left:
// the codes of one byte straight, the others in a map. A slot holds the
// glyph's index in the kept list plus 1.
struct KeptBand {
    static constexpr uint16_t kDirect = 256;
    std::array<uint16_t, 2 * kDirect> direct{};
    std::unordered_map<uint32_t, uint16_t> others;

    uint16_t find(uint16_t code, int32_t boxLeft) const {
        if (code < kDirect) return direct[size_t(boxLeft & 1) * kDirect + code];
        const auto found = others.find(uint32_t(code) << 1 | uint32_t(boxLeft & 1));
        return found == others.end() ? 0 : found->second;
    }
    uint16_t& slot(uint16_t code, int32_t boxLeft) {
        if (code < kDirect) return direct[size_t(boxLeft & 1) * kDirect + code];
        return others[uint32_t(code) << 1 | uint32_t(boxLeft & 1)];
    }
};

// The kept glyphs of one family, by band.
struct KeptFamily {
    int32_t scaledHeight = 0;
    std::unordered_map<GlyphBandKey, KeptBand, GlyphBandKeyHash> bands;
    // The bands last asked for, a line's few; their nodes stay where they
    // are until the list starts again.
    static constexpr size_t kRecent = 4;
    std::array<GlyphBandKey, kRecent> recentKeys;
    std::array<const KeptBand*, kRecent> recent{};
    size_t nextRecent = 0;

    size_t lastRecent = 0; // the one that answered last

    __attribute__((always_inline)) const KeptBand* band(const GlyphBandKey& key) {
        if (recent[lastRecent] && recentKeys[lastRecent] == key) return recent[lastRecent];
        for (size_t i = 0; i < kRecent; ++i)
            if (recent[i] && recentKeys[i] == key) {
                lastRecent = i;
                return recent[i];
            }
        const auto found = bands.find(key);
        if (found == bands.end()) return nullptr;
        lastRecent = nextRecent;
        recentKeys[nextRecent] = key;
        recent[nextRecent] = &found->second;
        nextRecent = (nextRecent + 1) % kRecent;
        return &found->second;
    }

    // The glyph of kept that moves exactly to (boxLeft, boxBottom), with the move; null for none.
    __attribute__((always_inline)) const KeptGlyph* movable(const std::vector<KeptGlyph>& kept, uint16_t code,
                                                            int32_t boxLeft, int32_t boxBottom, int64_t& dx,
                                                            int64_t& dy) {
        const KeptBand* b = band(bandOf(scaledHeight, boxLeft, boxBottom));
        return b ? movableIn(*b, kept, code, boxLeft, boxBottom, dx, dy) : nullptr;
    }
    // The same in the band of the place.
    __attribute__((always_inline)) static const KeptGlyph*
    movableIn(const KeptBand& b, const std::vector<KeptGlyph>& kept, uint16_t code, int32_t boxLeft,
              int32_t boxBottom, int64_t& dx, int64_t& dy) {
        const uint16_t at = b.find(code, boxLeft);
        if (at == 0) return nullptr;
        const KeptGlyph& k = kept[at - 1];
        dx = int64_t(boxLeft) - k.boxLeft;
        dy = int64_t(boxBottom) - k.boxBottom;
        return k.x.allows(dx) && k.y.allows(dy) ? &k : nullptr;
    }
};

struct GlyphReuse {
    // Many fonts, sizes and columns at once; the list starts again beyond this.
    static constexpr size_t kMostKept = 20000;
    static_assert(kMostKept < 0xFFFF, "a band's slots hold an index of the kept list");
    std::unordered_map<GlyphFamily, KeptFamily, GlyphFamilyHash> families;
    uint64_t generation = 0;     // of the list: a new one each time it starts again
    std::vector<KeptGlyph> kept; // in all families
    int64_t reused = 0;
    // The family last asked for; its node stays where it is until the list starts again.
    GlyphFamily lastKey;
    KeptFamily* last = nullptr;

    KeptFamily* find(const GlyphFamily& key) {
        if (last && key == lastKey) return last;
        const auto found = families.find(key);
        if (found == families.end()) return nullptr;
        lastKey = key;
        last = &found->second;
        return last;
    }
    KeptFamily& make(const GlyphFamily& key, double scaleY, int32_t height) {
        if (KeptFamily* f = find(key)) return *f;
        KeptFamily& f = families[key];
        f.scaledHeight = core::roundHalfEven(scaleY * height);
        lastKey = key;
        last = &f;
        return f;
    }

    void clear() {
        families.clear();
        kept.clear();
        last = nullptr;
        ++generation;
    }

    void build(EngravingCharacter& ch, const TEngravingFontV2& font, const GlyphBuildContext& ctx,
               uint16_t code, int32_t s0) {
        const GlyphFamily key = familyOf(font, ctx, s0, ch.toolWidth, ch.scaleY);
        int64_t dx = 0, dy = 0;
        KeptFamily* f = find(key);
        if (const KeptGlyph* k = f ? f->movable(kept, code, ch.boxLeft, ch.boxBottom, dx, dy) : nullptr) {
            ch.points.reserve(ch.points.size() + k->points.size());
            for (const TPolyPoint& p : k->points)
                ch.points.push_back({int32_t(p.X + dx), int32_t(p.Y + dy), p.Pen});
            ++reused;
            return;
        }
        GlyphWalker walker(ch, font, ctx, code, s0);
        walker.walk();
        if (walker.limits().arc) return;
        if (kept.size() >= kMostKept || families.size() >= kMostKept) clear();
        KeptFamily& family = make(key, ch.scaleY, s0);
        uint16_t& slot =
            family.bands[bandOf(family.scaledHeight, ch.boxLeft, ch.boxBottom)].slot(code, ch.boxLeft);
        KeptGlyph glyph(ch.boxLeft, ch.boxBottom, ch.points, walker.limits());
        if (slot != 0) {
            kept[slot - 1] = std::move(glyph);
        } else {
            kept.push_back(std::move(glyph));
            slot = uint16_t(kept.size());
        }
    }
};

namespace {
// The kept glyphs outlive the scopes: the next output of the same job builds
// none again, and nothing is freed at the end of each output.
GlyphReuse keptGlyphs;
int livingScopes = 0;
GlyphReuse* activeReuse = nullptr;
} // namespace

GlyphReuseScope::GlyphReuseScope() : reusedBefore_(keptGlyphs.reused) {
    ++livingScopes;
    activeReuse = &keptGlyphs;
}

GlyphReuseScope::~GlyphReuseScope() {
    if (--livingScopes == 0) activeReuse = nullptr;
}

int64_t GlyphReuseScope::reused() const {
    return keptGlyphs.reused - reusedBefore_;
}

void dropKeptGlyphs() {
    keptGlyphs.clear();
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
    return font.StrokeCount(c) < 1 || (manualKerning && (c == u'>' || c == u'<'));
}

} // namespace

KeptGlyphFamily::KeptGlyphFamily(const TEngravingFontV2& font, const GlyphBuildContext& ctx, int32_t height,
                                 int32_t toolWidth, double scaleY)
    : font_(font) {
    if (!activeReuse || font.FileName.isEmpty()) return;
    family_ = activeReuse->find(familyOf(font, ctx, height, toolWidth, scaleY));
    generation_ = activeReuse->generation;
}

bool KeptGlyphFamily::append(char16_t text, int32_t boxLeft, int32_t boxBottom, std::vector<TPolyPoint>& out,
                             PointBox* box) const {
    if (!family_ || !activeReuse || activeReuse->generation != generation_) return false;
    // A character drawn as its box alone has no kept glyph: its family holds
    // the font's glyphs and the kerning option it was built with.
    const uint16_t c = drawnCode(font_, text);
    // A line's letters mostly share their band: the lefts that give the same
    // powers of two at both ends of the span, at the same bottom.
    if (!band_ || boxBottom != bandBottom_ || boxLeft < bandLeftFrom_ || boxLeft >= bandLeftTo_) {
        const int32_t h = family_->scaledHeight;
        band_ = family_->band(bandOf(h, boxLeft, boxBottom));
        if (!band_) return false;
        bandBottom_ = boxBottom;
        bandLeftFrom_ = boxLeft;
        bandLeftTo_ = int64_t(boxLeft) + 1;
        if (boxLeft > 0) {
            const int64_t span = 2 * std::abs(int64_t(h)), to = boxLeft + span;
            const int p = std::bit_width(uint64_t(boxLeft)), q = std::bit_width(uint64_t(to));
            bandLeftFrom_ = std::max(int64_t(1) << (p - 1), (int64_t(1) << (q - 1)) - span);
            bandLeftTo_ = std::min(int64_t(1) << p, (int64_t(1) << q) - span);
        }
    }
    int64_t dx = 0, dy = 0;
    const KeptGlyph* k = KeptFamily::movableIn(*band_, activeReuse->kept, c, boxLeft, boxBottom, dx, dy);
    if (!k) return false;
    // A move that is allowed keeps every point well inside 32 bits, so the box moves with them.
    const MovedPoint first{k->points.data(), int32_t(dx), int32_t(dy)};
    out.insert(out.end(), first, first + std::ptrdiff_t(k->points.size()));
    if (box && !k->points.empty())
        *box = {int32_t(k->extent.left + dx), int32_t(k->extent.top + dy), int32_t(k->extent.right + dx),
                int32_t(k->extent.bottom + dy)};
    ++activeReuse->reused;
    return true;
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
    } else if (activeReuse && ch.points.empty() && !font.FileName.isEmpty()) {
        activeReuse->build(ch, font, ctx, c, s0);
    } else {
        GlyphWalker walker(ch, font, ctx, c, s0);
        walker.walk();
    }
    ch.fontHeight = s0;
}

void renderEngravingCharacter(EngravingCharacter& ch, const TEngravingFontV2& font,
                              const GlyphBuildContext& ctx, const CharacterStyleFactors& f) {
    const int32_t height = ch.fontHeight, top = ch.boxTop, bottom = ch.boxBottom;
    if (ch.superscript) {
        ch.fontHeight = core::roundHalfEven(f.upCharSize * height);
        ch.boxBottom = core::roundHalfEven(ch.boxBottom - ch.scaleY * f.upCharPos * height);
    } else if (ch.subscript) {
        ch.fontHeight = core::roundHalfEven(f.downCharSize * height);
        ch.boxTop = core::roundHalfEven(ch.boxTop + ch.scaleY * f.downCharPos * height);
        ch.boxBottom = core::roundHalfEven(ch.scaleY * ch.fontHeight + ch.boxTop);
    }
    if (ch.points.empty()) {
        buildEngravingGlyph(ch, font, ctx);
        if (ch.underline) {
            const int32_t yu = core::roundHalfEven(ch.boxBottom + ch.scaleY * ch.fontHeight * f.underlinePos);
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

double EllipseSemiAxis(double a, double x, double y) {
    if (a == 0) return std::fabs(y);
    return std::sqrt(std::fabs(y * y / (1 - x * x / (a * a))));
}
