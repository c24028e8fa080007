#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "render/FontFixtures.h"
#include "render/letters/EngravingGlyph.h"
#include "render/letters/KeptGlyphs.h"

using render::GlyphPoint;

namespace render {
void PrintTo(const GlyphPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", pen " << int(p.pen) << ")";
}
} // namespace render

namespace {

TEngravingFontV2 fontWith(std::vector<fixtures::GlyphSpec> glyphs, const QByteArray& magic = "V4.2") {
    fixtures::FontSpec s;
    s.magic = magic;
    s.glyphs = std::move(glyphs);
    TEngravingFontV2 f;
    f.LoadFromBytes(fixtures::fontBytes(s));
    return f;
}

// A character at height 1500 (one plate unit per font unit) with its baseline at y 2000.
render::EngravingCharacter character(QChar c, int32_t height = 1500) {
    render::EngravingCharacter ch;
    ch.text = QString(c);
    ch.fontHeight = height;
    ch.boxLeft = 100;
    ch.boxRight = 1100;
    ch.boxTop = 2000 - height;
    ch.boxBottom = 2000;
    return ch;
}

std::vector<GlyphPoint> build(render::EngravingCharacter ch, const TEngravingFontV2& font,
                              const render::GlyphBuildContext& ctx = {}) {
    render::buildEngravingGlyph(ch, font, ctx);
    return ch.points;
}

} // namespace

TEST(EngravingGlyph, LinesMapFontUnitsOntoTheBox) {
    // An "L": move to the top, draw down and along the baseline; the last move is dropped.
    const auto font = fontWith({{'L', 1000, {{0, 0, 0}, {2, 0, 1500}, {6, 0, 0}, {6, 1000, 0}, {2, 0, 0}}}});
    const std::vector<GlyphPoint> expected = {{100, 500, 0}, {100, 2000, 1}, {1100, 2000, 1}};
    EXPECT_EQ(build(character('L'), font), expected);
}

TEST(EngravingGlyph, HeightUsesScaleYAndWidthTheUnscaledHeight) {
    const auto font = fontWith({{'L', 1000, {{0, 0, 0}, {2, 0, 1500}, {6, 1500, 0}}}});
    auto ch = character('L', 1000);
    ch.scaleY = 2.0;
    const std::vector<GlyphPoint> expected = {{100, 0, 0}, {1100, 2000, 1}};
    render::buildEngravingGlyph(ch, font, {});
    EXPECT_EQ(ch.points, expected);
    EXPECT_EQ(ch.fontHeight, 1000); // restored after the call
}

TEST(EngravingGlyph, ReferencePointAndVerticalOffsetPlaceTheGlyph) {
    fixtures::GlyphSpec g{'i', 500, {{0, 100, 200}, {2, 100, 200}, {6, 100, 1700}}, 150};
    const auto font = fontWith({g});
    const std::vector<GlyphPoint> expected = {{100, 2150, 0}, {100, 650, 1}};
    EXPECT_EQ(build(character('i'), font), expected);
}

TEST(EngravingGlyph, EmptyGlyphsAndManualKerningCharactersAreTwoMoves) {
    const auto font =
        fontWith({{' ', 500, {}}, fixtures::lineGlyph('<', 500), fixtures::lineGlyph('A', 500)});
    const std::vector<GlyphPoint> moves = {{100, 2000, 0}, {1100, 2000, 0}};
    EXPECT_EQ(build(character(' '), font), moves);
    EXPECT_EQ(build(character('Z'), font), moves);
    EXPECT_EQ(build(character('<'), font), moves);
    render::GlyphBuildContext noManual;
    noManual.manualKerning = false;
    EXPECT_NE(build(character('<'), font, noManual), moves);
}

TEST(EngravingGlyph, OldFontsAreLookedUpUnderCodePage850) {
    const auto font = fontWith({fixtures::lineGlyph(132, 500)}, "V3.0");
    EXPECT_EQ(build(character(QChar(0xE4)), font).size(), 2u);
    EXPECT_TRUE(render::hasDrawnPoint(build(character(QChar(0xE4)), font)));
}

TEST(EngravingGlyph, StrokeSelectingNoPieceIsPassedOver) {
    const auto font =
        fontWith({{'X', 1000, {{0, 0, 0}, {2, 0, 0}, {0, 500, 500}, {64, 9, 9}, {6, 1000, 0}}}});
    const std::vector<GlyphPoint> expected = {{100, 2000, 0}, {1100, 2000, 1}};
    EXPECT_EQ(build(character('X'), font), expected);
}

TEST(EngravingGlyph, PiecesCutShortEndTheGlyph) {
    // An elliptic piece needs five strokes; a damaged font that ends early draws what it has.
    const auto font = fontWith({{'X', 1000, {{0, 0, 0}, {2, 0, 0}, {6, 100, 0}, {8, 50, 50}, {0, 1, 1}}}});
    EXPECT_EQ(build(character('X'), font).size(), 2u);
}

TEST(EngravingGlyph, SmallMovesAreBridgedOnlyWhenTheCutterIsSimulated) {
    // Draw up, move 30 units to the right, draw down; the tool is 50 wide.
    const auto font =
        fontWith({{'U', 1000, {{0, 0, 0}, {2, 0, 0}, {6, 0, 1500}, {2, 30, 1500}, {6, 30, 0}}}});
    auto ch = character('U');
    ch.toolWidth = 50;
    const auto plain = build(ch, font);
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(plain[2], (GlyphPoint{130, 500, 0}));
    for (bool machine : {false, true}) {
        render::GlyphBuildContext ctx;
        ctx.toolSimulation = !machine;
        ctx.machineOutputMode = machine;
        EXPECT_EQ(build(ch, font, ctx)[2], (GlyphPoint{130, 500, 1}));
    }
    ch.toolWidth = 20;
    render::GlyphBuildContext sim;
    sim.toolSimulation = true;
    EXPECT_EQ(build(ch, font, sim)[2].pen, 0);
}

TEST(EngravingGlyph, ArcThroughThreePointsFollowsItsCircle) {
    // Start, middle and end of a half circle of radius 750 above (750, 0). The end
    // stroke's own point bit draws the end, and the walk then goes on three strokes
    // after the arc's start, passing over the stroke that follows the end.
    const auto font = fontWith(
        {{'n', 1500, {{0, 0, 0}, {2, 0, 0}, {1, 750, 750}, {6, 1500, 0}, {6, 9999, 9999}, {6, 1500, -300}}}});
    const auto pts = build(character('n'), font);
    ASSERT_GT(pts.size(), 100u); // step 10 along a half circle of about 2356
    EXPECT_EQ(pts.front(), (GlyphPoint{100, 2000, 0}));
    for (size_t i = 1; i + 2 < pts.size(); ++i) {
        EXPECT_EQ(pts[i].pen, 1);
        EXPECT_NEAR(std::hypot(pts[i].x - 850.0, pts[i].y - 2000.0), 750, 1.5) << i;
        EXPECT_LE(pts[i].y, 2000);
    }
    EXPECT_EQ(pts[pts.size() - 2], (GlyphPoint{1600, 2000, 1}));
    EXPECT_EQ(pts.back(), (GlyphPoint{1600, 2300, 1}));

    render::GlyphBuildContext coarse;
    coarse.resolution = 0;
    render::GlyphBuildContext machine = coarse;
    machine.machineOutputMode = true;
    EXPECT_LT(build(character('n'), font, coarse).size(), build(character('n'), font, machine).size());
}

TEST(EngravingGlyph, ArcsAreBuiltAgainAtEveryHeight) {
    // An arc is worked out from absolute positions: moving a kept one is not exact.
    auto font = fontWith(
        {{'n', 1500, {{0, 0, 0}, {2, 0, 0}, {1, 750, 750}, {6, 1500, 0}, {6, 9999, 9999}, {6, 1500, -300}}}});
    font.FileName = QStringLiteral("arc.ef2");
    const auto at = [](int32_t bottom) {
        auto ch = character('n');
        ch.boxTop += bottom - ch.boxBottom;
        ch.boxBottom = bottom;
        return ch;
    };
    const int32_t bottoms[] = {2000, 2001, 4000};
    std::vector<std::vector<GlyphPoint>> fresh;
    for (int32_t bottom : bottoms)
        fresh.push_back(build(at(bottom), font));
    render::GlyphReuseScope scope;
    for (size_t i = 0; i < fresh.size(); ++i)
        EXPECT_EQ(build(at(bottoms[i]), font), fresh[i]);
    EXPECT_EQ(scope.reused(), 0);
}

// Within one output the font cache replaces one font by another as the plates
// ask: a kept glyph serves only while the font holds the same glyphs, and a
// font changed in memory, replaced or made again at the same address under
// the same file name gives its new glyphs.
TEST(EngravingGlyph, KeptGlyphsFollowTheFontWithinAnOutput) {
    const fixtures::GlyphSpec wide{'L', 1000, {{0, 0, 0}, {2, 0, 1500}, {6, 0, 0}, {6, 1000, 0}, {2, 0, 0}}};
    const fixtures::GlyphSpec narrow{'L', 1000, {{0, 0, 0}, {2, 0, 1500}, {6, 0, 0}, {6, 400, 0}, {2, 0, 0}}};
    struct Case {
        const char* change;
        std::function<void(std::optional<TEngravingFontV2>&)> apply;
    } const cases[] = {
        {"none", [](std::optional<TEngravingFontV2>&) {}},
        {"strokes replaced in memory",
         [&](std::optional<TEngravingFontV2>& f) {
             f->ClearStrokes('L');
             for (const TEngravingStroke& s : narrow.strokes)
                 f->AddStroke('L', s.pen, s.x, s.y);
         }},
        {"font assigned anew", [&](std::optional<TEngravingFontV2>& f) { *f = fontWith({narrow}); }},
        {"font made again in its place",
         [&](std::optional<TEngravingFontV2>& f) {
             f.reset();
             f.emplace();
             fixtures::FontSpec spec;
             spec.glyphs = {narrow};
             f->LoadFromBytes(fixtures::fontBytes(spec));
         }},
        {"units set", [](std::optional<TEngravingFontV2>& f) { f->Units = 3000; }},
    };
    const auto changed = [](const Case& c, std::optional<TEngravingFontV2>& f) {
        c.apply(f);
        f->FileName = QStringLiteral("kept.ef2");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::optional<TEngravingFontV2> font(fontWith({wide}));
        font->FileName = QStringLiteral("kept.ef2");
        std::optional<TEngravingFontV2> other(fontWith({wide}));
        other->FileName = font->FileName;
        const auto before = build(character('L'), *font);
        changed(c, other);
        const auto after = build(character('L'), *other);
        const TEngravingFontV2* const address = &*font;

        render::GlyphReuseScope output;
        EXPECT_EQ(build(character('L'), *font), before);
        changed(c, font);
        ASSERT_EQ(&*font, address);
        EXPECT_EQ(build(character('L'), *font), after);
        const bool unchanged = std::string_view(c.change) == "none";
        EXPECT_EQ(after == before, unchanged);
        EXPECT_EQ(output.reused(), unchanged ? 1 : 0);
    }
}

// The kept glyphs last while a scope lives, an inner one ending included, and
// are forgotten when the last one ends: the next output builds its own, and a
// run of letters' family found before gives nothing.
TEST(EngravingGlyph, KeptGlyphsLastWhileTheirOutputLasts) {
    auto font = fontWith({{'L', 1000, {{0, 0, 0}, {2, 0, 1500}, {6, 0, 0}, {6, 1000, 0}, {2, 0, 0}}}});
    font.FileName = QStringLiteral("output.ef2");
    const auto fresh = build(character('L'), font);
    const render::PlainGlyph g{u'L', 1500, 1.0, 100, 2000, 0};
    std::vector<TPolyPoint> taken;
    const render::KeptGlyphFamily* family = nullptr;
    {
        render::GlyphReuseScope output;
        EXPECT_EQ(build(character('L'), font), fresh);
        {
            render::GlyphReuseScope inner;
            EXPECT_EQ(build(character('L'), font), fresh);
            EXPECT_EQ(inner.reused(), 1);
        }
        EXPECT_EQ(render::keptGlyphCount(), 1u);
        EXPECT_EQ(build(character('L'), font), fresh);
        EXPECT_EQ(output.reused(), 2);
        family = &render::recentGlyphFamily(font, {}, g.fontHeight, g.toolWidth, g.scaleY);
        EXPECT_TRUE(family->append(g.text, g.boxLeft, g.boxBottom, taken));
    }
    EXPECT_EQ(render::keptGlyphCount(), 0u);
    render::GlyphReuseScope next;
    taken.clear();
    EXPECT_FALSE(family->append(g.text, g.boxLeft, g.boxBottom, taken));
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(build(character('L'), font), fresh);
    EXPECT_EQ(next.reused(), 0);
}

// Past its bound the kept list starts again and still gives exact glyphs,
// kept ones moved to another height included.
TEST(EngravingGlyph, KeptGlyphsOverTheirBoundStayExact) {
    auto font = fontWith({{'L', 1000, {{0, 0, 0}, {2, 0, 1500}, {6, 0, 0}, {6, 1000, 0}, {2, 0, 0}}}});
    font.FileName = QStringLiteral("bound.ef2");
    const int32_t kinds = int32_t(render::mostKeptGlyphs()) + 500; // one key per tool width
    const auto at = [](int32_t toolWidth, int32_t bottom) {
        auto ch = character('L');
        ch.toolWidth = toolWidth;
        ch.boxLeft = 5000; // the glyph within one power of two, where it moves exactly
        ch.boxRight = 6000;
        ch.boxTop += bottom - ch.boxBottom;
        ch.boxBottom = bottom;
        return ch;
    };
    const int32_t bottoms[] = {6000, 6002}; // the second moves every kept glyph
    std::vector<std::vector<GlyphPoint>> fresh[2];
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t w = 0; w < kinds; ++w)
            fresh[pass].push_back(build(at(w, bottoms[pass]), font));
    render::GlyphReuseScope output;
    for (int pass = 0; pass < 2; ++pass) {
        const int64_t reusedBefore = output.reused();
        for (int32_t i = 0; i < kinds; ++i) {
            // Backwards the second time: the newest kept ones come first.
            const int32_t w = pass == 0 ? i : kinds - 1 - i;
            ASSERT_EQ(build(at(w, bottoms[pass]), font), fresh[pass][size_t(w)]) << pass << " " << w;
        }
        EXPECT_LE(render::keptGlyphCount(), render::mostKeptGlyphs());
        if (pass == 1) {
            EXPECT_GT(output.reused(), reusedBefore);
            EXPECT_LT(output.reused() - reusedBefore, kinds);
        }
    }
    EXPECT_GT(render::keptGlyphCount(), 0u);
}

// A kept glyph moved to another place gives the points a new build gives,
// for codes inside and outside the straight table of a band, across an odd
// amount where no rounding met a half; a glyph too large to keep in packed
// points is built anew every time.
TEST(EngravingGlyph, KeptGlyphsMovedMatchGlyphsBuiltAnew) {
    struct Case {
        char16_t text;
        int32_t height;
        int16_t footEnd; // in font units: at height 750 an odd one rounds at a half
        int64_t reused;  // of the five builds after the first
        size_t kept;
    } const cases[] = {
        {u' ' + 1, 1500, 1000, 5, 1},    {u'L', 1500, 1000, 5, 1},      {u'~', 1500, 1000, 5, 1},
        {u'\x1f', 1500, 1000, 5, 1},     {u'\x7f', 1500, 1000, 5, 1},   {u'\u00e4', 1500, 1000, 5, 1},
        {u'\u0141', 1500, 1000, 5, 1},   {u'L', 750, 1000, 5, 1},       {u'L', 750, 1001, 4, 2},
        {u'L', 40000, 1000, 0, 0}, // too large to keep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.text) << " at " << c.height << " foot " << c.footEnd);
        const std::vector<TEngravingStroke> strokes = {
            {0, 0, 0}, {2, 0, 1500}, {6, 0, 0}, {6, c.footEnd, 0}, {2, 0, 0}};
        auto font = fontWith({{uint16_t(c.text), 1000, strokes}});
        font.FileName = QStringLiteral("moved.ef2");
        struct Place {
            int32_t left, bottom;
        };
        const auto at = [&](Place p) {
            auto ch = character(QChar(c.text), c.height);
            ch.boxRight += p.left - ch.boxLeft;
            ch.boxLeft = p.left;
            ch.boxTop += p.bottom - ch.boxBottom;
            ch.boxBottom = p.bottom;
            return ch;
        };
        // One power of two for the glyph and its moves, the last two an odd
        // amount across, which a glyph without roundings at a half allows.
        const Place places[] = {{70000, 300000}, {70000, 300000}, {70000, 301000}, {70000, 300500},
                                {70001, 300500}, {71001, 300000}};
        std::vector<std::vector<GlyphPoint>> fresh;
        for (const Place& p : places)
            fresh.push_back(build(at(p), font));
        ASSERT_GT(fresh[0].size(), 2u);
        render::GlyphReuseScope output;
        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(build(at(places[i]), font), fresh[i]) << i;
        EXPECT_EQ(output.reused(), c.reused);
        EXPECT_EQ(render::keptGlyphCount(), c.kept);

        // A plain run of letters takes the same points.
        std::vector<TPolyPoint> taken;
        render::PointBox box;
        const render::PlainGlyph g{c.text, c.height, 1.0, 70000, 302000, 0};
        EXPECT_EQ(render::appendKeptGlyph(g, font, {}, taken, &box), c.kept > 0);
        if (c.kept == 0) continue;
        const auto built = build(at({70000, 302000}), font);
        ASSERT_EQ(taken.size(), built.size());
        for (size_t i = 0; i < built.size(); ++i)
            EXPECT_EQ((GlyphPoint{taken[i].X, taken[i].Y, taken[i].Pen}), built[i]) << i;
        const auto [minX, maxX] = std::minmax_element(built.begin(), built.end(),
                                                      [](const GlyphPoint& a, const GlyphPoint& b) { return a.x < b.x; });
        EXPECT_EQ(box.left, minX->x);
        EXPECT_EQ(box.right, maxX->x);
    }
}

// A kept glyph moves across powers of two, where the sums round on another
// spacing, when nothing its build decided lay near a turning point for the
// roundings of both places: the points are those a new build gives there.
// One whose rounding met a half is built anew at each place, and so is an
// ellipse's, off any grid, moved out where the roundings are coarse.
TEST(EngravingGlyph, KeptGlyphsMovedAcrossPowersOfTwoMatchGlyphsBuiltAnew) {
    struct Place {
        int32_t left, bottom;
    };
    // The first place, then across 2^17 sideways by an odd amount, across 2^19
    // upwards, far down on both axes, and back up both.
    const std::vector<Place> across = {
        {70000, 300000}, {140001, 300000}, {70000, 600002}, {3001, 5001}, {70001, 300001}};
    const int32_t far = 1 << 28;
    const std::vector<TEngravingStroke> ellipse = {
        {0, 0, 0}, {8, 750, 750}, {0, 1500, 750}, {0, 1500, 750}, {0, 1500, 750}, {4, 750, 1250}};
    struct Case {
        const char* name;
        int32_t height;
        std::vector<TEngravingStroke> strokes;
        std::vector<Place> places;
        std::optional<int64_t> reused; // of the builds after the first
    } const cases[] = {
        {"lines on whole units", 1500, {{0, 0, 0}, {2, 0, 1500}, {6, 0, 0}, {6, 1000, 0}, {2, 0, 0}}, across, 4},
        {"a rounding at a half", 750, {{0, 0, 0}, {2, 0, 1500}, {6, 0, 0}, {6, 1001, 0}, {2, 0, 0}}, across, 0},
        {"an ellipse", 613, ellipse, across, std::nullopt},
        {"an ellipse far out", 318, ellipse, {{1000, 3000}, {1000 + far, 3000 + far}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = fontWith({{u'o', 1000, c.strokes}});
        font.FileName = QStringLiteral("across.ef2");
        render::GlyphBuildContext ctx;
        ctx.machineOutputMode = true;
        const auto at = [&](Place p) {
            auto ch = character(QChar(u'o'), c.height);
            ch.boxLeft = p.left;
            ch.boxRight = p.left + 1000;
            ch.boxBottom = p.bottom;
            ch.boxTop = p.bottom - c.height;
            return ch;
        };
        std::vector<std::vector<GlyphPoint>> fresh;
        for (const Place& p : c.places)
            fresh.push_back(build(at(p), font, ctx));
        ASSERT_GT(fresh[0].size(), 2u);
        render::GlyphReuseScope output;
        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(build(at(c.places[i]), font, ctx), fresh[i]) << i;
        if (c.reused) EXPECT_EQ(output.reused(), *c.reused);

        // A run of letters at a place across finds the glyph there, with the same points.
        std::vector<TPolyPoint> taken;
        const render::PlainGlyph g{u'o', c.height, 1.0, c.places[1].left, c.places[1].bottom, 0};
        ASSERT_TRUE(render::appendKeptGlyph(g, font, ctx, taken));
        ASSERT_EQ(taken.size(), fresh[1].size());
        for (size_t i = 0; i < taken.size(); ++i)
            EXPECT_EQ((GlyphPoint{taken[i].X, taken[i].Y, taken[i].Pen}), fresh[1][i]) << i;
    }
}

// The run of moves a kept glyph keeps for moves across a power of two allows
// exactly the moves the reach test allows, at its ends and far beyond.
TEST(EngravingGlyph, MovesAcrossWithinReachAreOneRun) {
    const auto limits = [](double low, double high) {
        render::AxisLimits l;
        l.note(low);
        l.note(high);
        return l;
    };
    struct Case {
        const char* name;
        render::AxisLimits limits;
        double reach;
    } const cases[] = {
        {"above 0", limits(70000.25, 71500.5), 0x1p17},
        {"around 0", limits(-1200.75, 800.125), 0x1p12},
        {"below 0", limits(-90000.5, -88000.0), 0x1p18},
        {"one value", limits(3.5, 3.5), 0x1p3},
        {"at the largest reach", limits(1e6, 1e6 + 3000), 0x1p30},
        {"already beyond the reach", limits(5000, 9000), 0x1p13},
        {"no reach", limits(10, 20), 0},
        {"no values", render::AxisLimits{}, 0x1p20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const render::ReachMoves moves(c.limits, c.reach);
        const auto within = [&](int64_t d) { return render::withinReach(c.limits, d, c.reach); };
        std::vector<int64_t> asked = {0, 1, -1, int64_t(1) << 32, -(int64_t(1) << 32)};
        for (const int64_t d : asked)
            EXPECT_EQ(moves.allows(d), within(d)) << d;
        if (!within(0)) continue;
        // Each way, the moves about the one that takes the end ahead out to
        // the reach: some allowed, the next not.
        const double inside = c.reach / (1 + 0x1p-20);
        for (const int64_t edge :
             {int64_t(std::floor(inside - c.limits.high)), -int64_t(std::floor(inside + c.limits.low))}) {
            int changes = 0;
            for (int64_t d = edge - 3; d <= edge + 3; ++d) {
                EXPECT_EQ(moves.allows(d), within(d)) << d;
                changes += within(d) != within(d + 1);
            }
            EXPECT_EQ(changes, 1) << edge;
        }
    }
}

TEST(EngravingGlyph, CubicPieceRunsFromItsFirstTowardsItsLastPoint) {
    const auto font =
        fontWith({{'c', 1500, {{0, 0, 0}, {2, 0, 0}, {32, 0, 1500}, {0, 1500, 1500}, {0, 1500, 0}}}});
    const auto pts = build(character('c'), font);
    ASSERT_GT(pts.size(), 50u);
    EXPECT_EQ(pts.front(), (GlyphPoint{100, 2000, 0}));
    for (size_t i = 1; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].pen, 1);
        EXPECT_GE(pts[i].x, pts[i - 1].x); // the curve only moves right
        EXPECT_LE(pts[i].y, 2000);
    }
    EXPECT_NEAR(pts.back().x, 1600, 20);
    EXPECT_NEAR(pts.back().y, 2000, 20);
    // The arch reaches three quarters of the control height at its middle.
    int highest = 2000;
    for (const auto& p : pts)
        highest = std::min(highest, p.y);
    EXPECT_NEAR(highest, 2000 - 1125, 5);
}

TEST(EngravingGlyph, EllipseWithEqualEndsIsWhole) {
    // Centre (750, 750), start = end (1500, 750), axis end (1500, 750), a point (750, 1250):
    // an ellipse with semi-axes 750 and 500, drawn (bit 4 on the last stroke).
    const auto font = fontWith(
        {{'o',
          1500,
          {{0, 0, 0}, {8, 750, 750}, {0, 1500, 750}, {0, 1500, 750}, {0, 1500, 750}, {4, 750, 1250}}}});
    const auto pts = build(character('o'), font);
    ASSERT_GT(pts.size(), 10u);
    EXPECT_EQ(pts.front(), (GlyphPoint{1600, 1250, 1}));
    EXPECT_EQ(pts.back(), (GlyphPoint{1600, 1250, 1}));
    bool above = false, below = false, left = false;
    for (const auto& p : pts) {
        EXPECT_EQ(p.pen, 1);
        const double ex = (p.x - 850.0) / 750, ey = (p.y - 1250.0) / 500;
        EXPECT_NEAR(ex * ex + ey * ey, 1.0, 0.02);
        above |= p.y < 900;
        below |= p.y > 1600;
        left |= p.x < 200;
    }
    EXPECT_TRUE(above && below && left);

    // Machine output keeps more of the points of a small ellipse than a coarse screen drawing.
    render::GlyphBuildContext coarse;
    coarse.resolution = 0;
    render::GlyphBuildContext machine = coarse;
    machine.machineOutputMode = true;
    EXPECT_LT(build(character('o', 300), font, coarse).size(),
              build(character('o', 300), font, machine).size());
}

TEST(EngravingGlyph, ClockwiseEllipseArcRunsTheOtherWay) {
    // Quarter arcs from (1500, 750) to (750, 1500) about (750, 750): counter-clockwise
    // (bit 8) through the upper right; clockwise (bit 16) the long way round.
    auto glyph = [](uint8_t bit) {
        return fixtures::GlyphSpec{
            'q',
            1500,
            {{0, 0, 0}, {bit, 750, 750}, {0, 1500, 750}, {0, 750, 1500}, {0, 1500, 750}, {4, 750, 1500}}};
    };
    const auto ccw = build(character('q'), fontWith({glyph(8)}));
    const auto cw = build(character('q'), fontWith({glyph(16)}));
    for (const auto& p : ccw)
        EXPECT_GE(p.x, 840);
    bool farLeft = false;
    for (const auto& p : cw)
        farLeft |= p.x < 300;
    EXPECT_TRUE(farLeft);
}

TEST(EngravingGlyph, EllipseWithFarApartPointsStaysBoundedAndExact) {
    // Centre and axis end 4e9 units apart (beyond 32 bits), a point 1e9 off the
    // axis: a whole ellipse with semi-axes 4e9 and 1e9 in a file of 67 bytes.
    const int32_t far = 2000000000;
    fixtures::FontSpec spec;
    spec.magic = "V2.0";
    spec.glyphs = {
        {'o', 1500, {{0, 0, 0}, {8, -far, 0}, {0, far, 0}, {0, far, 0}, {0, far, 0}, {4, -far, far / 2}}}};
    const QByteArray bytes = fixtures::fontBytes(spec);
    EXPECT_EQ(bytes.size(), 67);
    TEngravingFontV2 font;
    ASSERT_TRUE(font.LoadFromBytes(bytes));
    // At height 15 a plate unit is 100 font units: centre x 100 - 2e7, semi-axes 4e7 and 1e7.
    const auto pts = build(character('o', 15), font);
    ASSERT_GT(pts.size(), 100u);
    EXPECT_LE(pts.size(), 5002u);
    for (const auto& p : pts) {
        const double ex = (p.x - (100.0 - far / 100)) / (2.0 * far / 100),
                     ey = (p.y - 2000.0) / (far / 200.0);
        EXPECT_NEAR(ex * ex + ey * ey, 1.0, 0.01);
    }
}

TEST(EngravingGlyph, SuperscriptUnderlineAndRestoredBox) {
    const auto font = fontWith({{'x', 1000, {{0, 0, 0}, {2, 0, 0}, {6, 1500, 0}}}});
    auto ch = character('x', 1000);
    ch.superscript = true;
    ch.underline = true;
    ch.scaleX = 2.0;
    render::CharacterStyleFactors f; // sizes and positions 0.5, underline 0.1
    render::renderEngravingCharacter(ch, font, {}, f);
    // Half height, raised by half the old height; underline below the raised baseline.
    ASSERT_EQ(ch.points.size(), 4u);
    EXPECT_EQ(ch.points[0], (GlyphPoint{100, 1500, 0}));
    EXPECT_EQ(ch.points[1], (GlyphPoint{600, 1500, 1}));
    EXPECT_EQ(ch.points[2], (GlyphPoint{100, 1550, 0}));
    EXPECT_EQ(ch.points[3], (GlyphPoint{600, 1550, 1})); // box width divided by scale X
    EXPECT_EQ(ch.fontHeight, 1000);
    EXPECT_EQ(ch.boxBottom, 2000);
    EXPECT_EQ(ch.boxTop, 1000);

    auto sub = character('x', 1000);
    sub.subscript = true;
    render::renderEngravingCharacter(sub, font, {}, f);
    // Box top moves down by half the height, the bottom follows the new height.
    EXPECT_EQ(sub.points[0], (GlyphPoint{100, 2000, 0}));
    EXPECT_EQ(sub.boxTop, 1000);

    auto built = character('x', 1000);
    built.points.push_back({1, 2, 1});
    render::renderEngravingCharacter(built, font, {}, f);
    EXPECT_EQ(built.points.size(), 1u); // a character with points is not built again
}

TEST(EngravingGeometry, DirectionTurnAndSemiAxis) {
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, 0, 5), M_PI / 2);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, 0, -5), 3 * M_PI / 2);
    EXPECT_DOUBLE_EQ(DirectionAngle(0, 0, -5, 0), M_PI);
    EXPECT_NEAR(DirectionAngle(0, 0, -1, -1), 5 * M_PI / 4, 1e-12);
    double x = 1, y = 0;
    TurnPoint(x, y, M_PI / 2);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
    TurnPointBack(x, y, M_PI / 2);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
    EXPECT_NEAR(EllipseSemiAxis(10, 6, 4), 5, 1e-12);
}
