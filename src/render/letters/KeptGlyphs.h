#pragma once
// The glyphs a glyph reuse scope keeps, for the glyph builder and for the
// drawing's run of plain letters, which takes them letter by letter in its own
// loop.
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <vector>

#include "core/Rounding.h"
#include "model/PolyPoint.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingGlyph.h"

namespace render {

// std::ilogb of a positive double, read off its exponent bits where it is
// normal: asked twice for every kept glyph a character takes.
inline int binaryExponent(double v) {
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

// Across a power of two the sums round on another spacing, and the points
// of a glyph moved there come out the same only where nothing the build
// decided lay near its turning point: tolerance is the least distance of a
// value computed from the box from where a rounding to the whole unit or a
// comparison would have turned, for each value drifting alone. Each rounding
// to the whole unit passes its remainder on to the next point, so that the
// drift of the roundings adds up over the steps.
struct MoveLimits {
    AxisLimits x, y;
    bool arc = false;
    double tolerance = std::numeric_limits<double>::infinity();
    uint32_t steps = 0; // roundings to the whole unit
};

// The power of two below which the values computed from the box may lie,
// at both places, for a glyph moved across a power of two to come out the
// same: a value differs, against the value moved, between a build at either
// place by at most what each step adds, a Real48 rounding and a few rounded
// sums at the largest power of two of the place, and the rounding of the
// remainder passed on, over all steps; with a margin of 2 on both places'
// drift together. 0 where no move across is safe.
inline double acrossReach(const MoveLimits& l) {
    for (int e = 29; e >= 0; --e) {
        const double drift = (double(l.steps) + 1) * (std::ldexp(1.0, e - 38) + 0x1p-40);
        if (4 * drift < l.tolerance) return std::ldexp(1.0, e + 1);
    }
    return 0;
}
// Whether the values of an axis lie below reach, moved by d too.
inline bool withinReach(const AxisLimits& l, int64_t d, double reach) {
    const double far = std::max({std::fabs(l.low), std::fabs(l.high), std::fabs(l.low + double(d)),
                                 std::fabs(l.high + double(d))}) *
                       (1 + 0x1p-20);
    return far < reach;
}

// The moves along one axis that withinReach allows, worked out once for a
// kept glyph that letters take plate after plate: they make one run of moves
// around 0, as the largest size of the moved values falls and then grows with
// the move, through roundings that keep their order. Moves beyond any
// difference of two places of 32 bits are not asked for.
class ReachMoves {
  public:
    ReachMoves() = default; // none
    ReachMoves(const AxisLimits& limits, double reach) {
        if (!withinReach(limits, 0, reach)) return;
        from_ = -edge(limits, reach, -1);
        to_ = edge(limits, reach, 1);
    }

    bool allows(int64_t d) const { return d >= from_ && d <= to_; }

  private:
    static constexpr int64_t kFarthest = int64_t(1) << 33;

    // The size of the last move from 0 in direction step (1 or -1) that is
    // allowed, given that 0 is: a guess at the move that takes the end ahead
    // out to reach narrows the halving to a few steps.
    static int64_t edge(const AxisLimits& limits, double reach, int64_t step) {
        const auto allowed = [&](int64_t size) { return withinReach(limits, step * size, reach); };
        if (allowed(kFarthest)) return kFarthest;
        int64_t good = 0, bad = kFarthest;
        const double ahead = step > 0 ? limits.high : -limits.low; // finite where 0 is allowed
        const int64_t guess =
            int64_t(std::clamp(std::floor(reach / (1 + 0x1p-20) - ahead), 0.0, double(kFarthest)));
        for (const int64_t size : {guess - 2, guess + 2})
            if (size > good && size < bad) (allowed(size) ? good : bad) = size;
        while (bad - good > 1) {
            const int64_t middle = good + (bad - good) / 2;
            (allowed(middle) ? good : bad) = middle;
        }
        return good;
    }

    int64_t from_ = 1, to_ = 0;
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
    const AxisLimits& limits() const { return limits_; }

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

inline GlyphFamily familyOf(const TEngravingFontV2& font, const render::GlyphBuildContext& ctx, int32_t s0,
                            int32_t toolWidth, double scaleY) {
    return {font.glyphIdentity(), uint64_t(uint32_t(font.effectiveUnits())) << 32 | uint32_t(s0),
            uint64_t(uint32_t(toolWidth)) << 32 | uint32_t(ctx.resolution),
            uint64_t(ctx.toolSimulation) | uint64_t(ctx.machineOutputMode) << 1 |
                uint64_t(ctx.printingToPrinter) << 2 | uint64_t(ctx.manualKerning) << 3,
            std::bit_cast<uint64_t>(scaleY)};
}

// The place of a glyph by placeBand and riseBand, up and down too, so that
// the glyph kept at one height does not push out that of another, with the
// evenness of the bottom, since a rounding that met a half moves exactly only
// by an even amount; that of the left is the band's business. The letters of
// a line share theirs but for a power of two crossed.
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

// A kept glyph's point against its box's left and bottom: a glyph spans a
// few thousand units at most, and the glyphs of a page of plates fill fresh
// memory, which a first output pays for by the megabyte.
struct KeptPoint {
    int16_t x = 0;
    int16_t y = 0;
    uint8_t pen = 0;
};
static_assert(sizeof(KeptPoint) == 6, "kept points are packed");

struct KeptGlyph {
    int32_t boxLeft = 0;
    int32_t boxBottom = 0;
    uint32_t pointsAt = 0; // in the kept points
    uint32_t pointCount = 0;
    render::PointBox extent;     // of the points, when there are any
    AxisMoves x, y;              // kept glyphs have no arcs
    ReachMoves acrossX, acrossY; // the moves across a power of two within acrossReach

    KeptGlyph(int32_t left, int32_t bottom, uint32_t at, const std::vector<render::GlyphPoint>& from,
              const MoveLimits& l)
        : boxLeft(left), boxBottom(bottom), pointsAt(at), pointCount(uint32_t(from.size())), x(l.x), y(l.y) {
        const double reach = acrossReach(l);
        acrossX = ReachMoves(l.x, reach);
        acrossY = ReachMoves(l.y, reach);
        if (from.empty()) return;
        extent = {from[0].x, from[0].y, from[0].x, from[0].y};
        for (const render::GlyphPoint& p : from) {
            extent.left = std::min(extent.left, p.x);
            extent.right = std::max(extent.right, p.x);
            extent.top = std::min(extent.top, p.y);
            extent.bottom = std::max(extent.bottom, p.y);
        }
    }

    // Whether the glyph moved by dx and dy gives exactly the points a new build there gives.
    __attribute__((always_inline)) bool movableBy(int64_t dx, int64_t dy) const {
        const bool exactX = x.allows(dx), exactY = y.allows(dy);
        return (exactX && exactY) || movableAcross(dx, dy, exactX, exactY);
    }
    // The same across a power of two: an axis that moves exactly does not drift.
    bool movableAcross(int64_t dx, int64_t dy, bool exactX, bool exactY) const {
        return (exactX || acrossX.allows(dx)) && (exactY || acrossY.allows(dy));
    }

    // Whether points taken against a box at left and bottom fit kept points.
    static bool fits(int32_t left, int32_t bottom, const std::vector<render::GlyphPoint>& from) {
        const auto small = [](int64_t v) {
            return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
        };
        return std::all_of(from.begin(), from.end(), [&](const render::GlyphPoint& p) {
            return small(int64_t(p.x) - left) && small(int64_t(p.y) - bottom);
        });
    }
};

// Walks kept points giving each placed against a box: what vector::insert
// needs to take them in one pass, each point written once with room made once.
struct MovedPoint {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TPolyPoint;
    using difference_type = std::ptrdiff_t;
    using pointer = const TPolyPoint*;
    using reference = TPolyPoint;

    const KeptPoint* at;
    int32_t left, bottom;

    TPolyPoint operator*() const { return {left + at->x, bottom + at->y, at->pen}; }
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
    MovedPoint operator+(std::ptrdiff_t n) const { return {at + n, left, bottom}; }
    std::ptrdiff_t operator-(const MovedPoint& o) const { return at - o.at; }
    bool operator==(const MovedPoint& o) const { return at == o.at; }
};

// The kept glyphs of one place, by character and the evenness of the left:
// the printable codes below 128 straight, the others in a map. A slot holds
// the glyph's index in the kept list plus 1. A page of plates makes some
// hundred bands of a few glyphs each: a table of every code of one byte
// would be mostly empty fresh memory, which a first output pays for.
struct KeptBand {
    static constexpr uint16_t kFirstDirect = 32, kDirect = 96;
    std::array<uint16_t, 2 * kDirect> direct{};
    std::unordered_map<uint32_t, uint16_t> others;

    uint16_t find(uint16_t code, int32_t boxLeft) const {
        const uint16_t d = uint16_t(code - kFirstDirect);
        if (d < kDirect) return direct[size_t(boxLeft & 1) * kDirect + d];
        if (others.empty()) return 0;
        const auto found = others.find(uint32_t(code) << 1 | uint32_t(boxLeft & 1));
        return found == others.end() ? 0 : found->second;
    }
    uint16_t& slot(uint16_t code, int32_t boxLeft) {
        const uint16_t d = uint16_t(code - kFirstDirect);
        if (d < kDirect) return direct[size_t(boxLeft & 1) * kDirect + d];
        return others[uint32_t(code) << 1 | uint32_t(boxLeft & 1)];
    }
};

// The kept glyphs of one family, by band.
struct KeptFamily {
    int32_t scaledHeight = 0;
    std::unordered_map<GlyphBandKey, KeptBand, GlyphBandKeyHash> bands;
    // The glyph last kept of each character, in whichever band: asked first,
    // as most places take it, moved across powers of two too. The bands hold
    // those of places it does not move to.
    KeptBand latest;
    // The bands last asked for, each in the place its key's hash gives: a
    // line's few, and those of a row of plates, which the next row asks for
    // again. Their nodes stay where they are until the list starts again.
    static constexpr size_t kRecent = 64;
    std::array<GlyphBandKey, kRecent> recentKeys;
    std::array<const KeptBand*, kRecent> recent{};

    size_t lastRecent = 0; // the one that answered last

    __attribute__((always_inline)) const KeptBand* band(const GlyphBandKey& key) {
        if (recent[lastRecent] && recentKeys[lastRecent] == key) return recent[lastRecent];
        const size_t at = GlyphBandKeyHash{}(key) % kRecent;
        if (recent[at] && recentKeys[at] == key) {
            lastRecent = at;
            return recent[at];
        }
        const auto found = bands.find(key);
        if (found == bands.end()) return nullptr;
        lastRecent = at;
        recentKeys[at] = key;
        recent[at] = &found->second;
        return &found->second;
    }

    // The glyph of kept that moves exactly to (boxLeft, boxBottom), with the move; null for none.
    __attribute__((always_inline)) const KeptGlyph* movable(const std::vector<KeptGlyph>& kept, uint16_t code,
                                                            int32_t boxLeft, int32_t boxBottom, int64_t& dx,
                                                            int64_t& dy) {
        if (const KeptGlyph* k = movableIn(latest, kept, code, boxLeft, boxBottom, dx, dy)) return k;
        const KeptBand* b = band(bandOf(scaledHeight, boxLeft, boxBottom));
        return b ? movableIn(*b, kept, code, boxLeft, boxBottom, dx, dy) : nullptr;
    }
    // The same in the band of the place.
    __attribute__((always_inline)) static const KeptGlyph*
    movableIn(const KeptBand& b, const std::vector<KeptGlyph>& kept, uint16_t code, int32_t boxLeft,
              int32_t boxBottom, int64_t& dx, int64_t& dy) {
        // A glyph kept at the other evenness of the left moves by an odd
        // amount where none of its roundings met a half (AxisMoves tells).
        uint16_t at = b.find(code, boxLeft);
        if (at == 0) at = b.find(code, boxLeft ^ 1);
        if (at == 0) return nullptr;
        const KeptGlyph& k = kept[at - 1];
        dx = int64_t(boxLeft) - k.boxLeft;
        dy = int64_t(boxBottom) - k.boxBottom;
        return k.movableBy(dx, dy) ? &k : nullptr;
    }
};

struct GlyphReuse {
    // Many fonts, sizes and columns at once; the list starts again beyond this.
    static constexpr size_t kMostKept = 20000;
    static_assert(kMostKept < 0xFFFF, "a band's slots hold an index of the kept list");
    // Room made for the list at its first glyph, enough for a large page of
    // plates: each growth would move every glyph kept into fresh memory, which
    // a first output pays for. Untouched room costs nothing.
    static constexpr size_t kFirstRoom = 4096;
    // The points of the kept glyphs, one after another; a glyph kept in the
    // place of another leaves the other's behind, up to this many in all.
    static constexpr size_t kMostPoints = size_t(1) << 22;
    static constexpr size_t kFirstPointRoom = size_t(1) << 16;
    std::unordered_map<GlyphFamily, KeptFamily, GlyphFamilyHash> families;
    uint64_t generation = 0;     // of the list: a new one each time it starts again
    std::vector<KeptGlyph> kept; // in all families
    std::vector<KeptPoint> points;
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
        points.clear();
        last = nullptr;
        ++generation;
    }

    // Takes the kept glyph that moves to ch's place, or builds ch's and keeps it.
    void build(EngravingCharacter& ch, const TEngravingFontV2& font, const GlyphBuildContext& ctx,
               uint16_t code, int32_t s0);
};

// The scope's kept glyphs while one lives, null otherwise.
extern GlyphReuse* activeGlyphReuse;

// appendKeptGlyph for the letters of a run that share font, height, tool
// width, scale Y and context (a line's): what they share is looked up once.
// Made while no glyph is being built; a kept list that started again since
// gives nothing.
class KeptGlyphFamily {
  public:
    KeptGlyphFamily(const TEngravingFontV2& font, const GlyphBuildContext& ctx, int32_t height,
                    int32_t toolWidth, double scaleY);
    bool append(char16_t text, int32_t boxLeft, int32_t boxBottom, std::vector<TPolyPoint>& out,
                PointBox* box = nullptr) const {
        return usable() && appendUsable(text, boxLeft, boxBottom, out, box);
    }
    // Whether append can give anything: it stays so while no glyph is built,
    // which a run of letters asks once.
    bool usable() const { return family_ && activeGlyphReuse && activeGlyphReuse->generation == generation_; }
    // append where usable().
    bool appendUsable(char16_t text, int32_t boxLeft, int32_t boxBottom, std::vector<TPolyPoint>& out,
                      PointBox* box = nullptr) const;

  private:
    static void take(const KeptGlyph& k, int64_t dx, int64_t dy, int32_t boxLeft, int32_t boxBottom,
                     std::vector<TPolyPoint>& out, PointBox* box);

    bool fontCodes_ = false; // a font that draws the code units themselves
    KeptFamily* family_ = nullptr;
    uint64_t generation_ = 0;
    // The band last asked for, and the places it holds.
    mutable const KeptBand* band_ = nullptr;
    mutable int32_t bandBottom_ = 0;
    mutable int64_t bandLeftFrom_ = 0, bandLeftTo_ = 0;
};

// The KeptGlyphFamily of the arguments, kept from an earlier run of letters
// that asked for the same while the kept list has not started again: a
// plate's blocks ask for their few in turn, plate after plate, and each keeps
// the band it last found. Only while no glyph is being built; the answer
// stands until the next call.
const KeptGlyphFamily& recentGlyphFamily(const TEngravingFontV2& font, const GlyphBuildContext& ctx,
                                         int32_t height, int32_t toolWidth, double scaleY);
// The same for the engine's font of fontName, which is not asked for where
// the name's text asked for the same before (knownGlyphFamily).
const KeptGlyphFamily& recentGlyphFamily(const QString& fontName, const GlyphBuildContext& ctx,
                                         int32_t height, int32_t toolWidth, double scaleY);

// What recentGlyphFamily found for the names it was asked with, by the
// address of a name's text: a plate's blocks each hold their own copy of the
// name, and ask in turn. The name is held, so that no other text takes its
// address; an entry holds while its stamp is the latest, which a font loaded,
// the font cache emptied or a recent family made again renews.
struct NamedGlyphFamily {
    const QChar* text = nullptr;
    qsizetype size = 0;
    uint64_t heightAndToolWidth = 0;
    uint64_t scaleY = 0; // the bits
    uint64_t context = 0;
    uint64_t stamp = 0;
    const KeptGlyphFamily* glyphs = nullptr;
    QString name;
};
struct NamedGlyphFamilies {
    static constexpr size_t kPlaces = 16;
    std::array<NamedGlyphFamily, kPlaces> entries;
    uint64_t stamp = 1;

    static size_t placeOf(const QString& name) {
        return (reinterpret_cast<uintptr_t>(name.constData()) >> 4) % kPlaces;
    }
    static uint64_t contextWord(const GlyphBuildContext& ctx) {
        return uint64_t(uint32_t(ctx.resolution)) << 32 | uint64_t(ctx.toolSimulation) |
               uint64_t(ctx.machineOutputMode) << 1 | uint64_t(ctx.printingToPrinter) << 2 |
               uint64_t(ctx.manualKerning) << 3;
    }
};
extern NamedGlyphFamilies namedGlyphFamilies;

// recentGlyphFamily(fontName, ...) where it needs no look-up, usable; null
// otherwise. Changes nothing, and asks no font.
inline const KeptGlyphFamily* knownGlyphFamily(const QString& fontName, const GlyphBuildContext& ctx,
                                               int32_t height, int32_t toolWidth, double scaleY) {
    const NamedGlyphFamily& n = namedGlyphFamilies.entries[NamedGlyphFamilies::placeOf(fontName)];
    if (n.text == fontName.constData() && n.size == fontName.size() && n.stamp == namedGlyphFamilies.stamp &&
        n.heightAndToolWidth == (uint64_t(uint32_t(height)) << 32 | uint32_t(toolWidth)) &&
        n.scaleY == std::bit_cast<uint64_t>(scaleY) && n.context == NamedGlyphFamilies::contextWord(ctx) &&
        n.glyphs->usable())
        return n.glyphs;
    return nullptr;
}

[[gnu::always_inline]] inline bool KeptGlyphFamily::appendUsable(char16_t text, int32_t boxLeft,
                                                                 int32_t boxBottom,
                                                                 std::vector<TPolyPoint>& out,
                                                                 PointBox* box) const {
    // A character drawn as its box alone has no kept glyph: its family holds
    // the font's glyphs and the kerning option it was built with.
    const uint16_t c = fontCodes_ ? uint16_t(text) : AnsiToFontCode(text);
    int64_t dx = 0, dy = 0;
    const std::vector<KeptGlyph>& kept = activeGlyphReuse->kept;
    if (const KeptGlyph* k = KeptFamily::movableIn(family_->latest, kept, c, boxLeft, boxBottom, dx, dy)) {
        take(*k, dx, dy, boxLeft, boxBottom, out, box);
        return true;
    }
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
    const KeptGlyph* k = KeptFamily::movableIn(*band_, kept, c, boxLeft, boxBottom, dx, dy);
    if (!k) return false;
    take(*k, dx, dy, boxLeft, boxBottom, out, box);
    return true;
}

[[gnu::always_inline]] inline void KeptGlyphFamily::take(const KeptGlyph& k, int64_t dx, int64_t dy,
                                                         int32_t boxLeft, int32_t boxBottom,
                                                         std::vector<TPolyPoint>& out, PointBox* box) {
    // A move that is allowed keeps every point well inside 32 bits, so the box moves with them.
    const MovedPoint first{activeGlyphReuse->points.data() + k.pointsAt, boxLeft, boxBottom};
    out.insert(out.end(), first, first + std::ptrdiff_t(k.pointCount));
    if (box && k.pointCount != 0)
        *box = {int32_t(k.extent.left + dx), int32_t(k.extent.top + dy), int32_t(k.extent.right + dx),
                int32_t(k.extent.bottom + dy)};
    ++activeGlyphReuse->reused;
}

} // namespace render
