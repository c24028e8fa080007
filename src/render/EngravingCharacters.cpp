/*
 * Turns engraving-font character objects into point lists and kerns them, as the bridge between
 * job objects and the plain structures the glyph and kerning code works on. An object's values are
 * copied out, the builder or kerner runs on the copy, and just the results are written back. The
 * placed variant adds a cache of finished shapes, stored relative to the box corner, so that a
 * repeated letter is shifted instead of built again. Kerning reads drawn points and outer boxes,
 * so both must be up to date before it runs.
 */
#include "render/EngravingCharacters.h"

#include <bit>
#include <unordered_map>

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngravingFontServices.h"
#include "render/EngravingKerning.h"

namespace {

render::EngravingCharacter toCharacter(const TQVObject& obj) {
    render::EngravingCharacter ch;
    ch.text = obj.Lines.isEmpty() ? QString() : obj.Lines.first();
    ch.fontHeight = obj.FontHeight;
    ch.scaleX = obj.ScaleX;
    ch.scaleY = obj.ScaleY;
    ch.boxLeft = obj.BoxLeft;
    ch.boxTop = obj.BoxTop;
    ch.boxRight = obj.BoxRight;
    ch.boxBottom = obj.BoxBottom;
    ch.toolWidth = obj.EngravingParameters.ToolWidth;
    ch.superscript = obj.FlagSet & SuperscriptFlag;
    // Superscript wins where both flags are set; the cache key below follows the same order.
    ch.subscript = !ch.superscript && (obj.FlagSet & SubscriptFlag);
    ch.underline = obj.FontStyle & fsUnderline;
    ch.points.reserve(obj.Points.size());
    for (const TPolyPoint& p : obj.Points)
        ch.points.push_back({p.X, p.Y, p.Pen});
    return ch;
}

// Appends what the builder added behind the points copied in by toCharacter. Points the object
// already had are left as they are, even if the builder changed its copies.
void takePoints(TQVObject& obj, const render::EngravingCharacter& ch) {
    for (size_t i = obj.Points.size(); i < ch.points.size(); ++i)
        obj.Points.emplace_back(ch.points[i].x, ch.points[i].y, ch.points[i].pen);
}

} // namespace

void BuildEngravingGlyph(TQVObject& obj, const TEngravingFontV2& font, const render::GlyphBuildContext& ctx) {
    render::EngravingCharacter ch = toCharacter(obj);
    render::buildEngravingGlyph(ch, font, ctx);
    takePoints(obj, ch);
}

// Unlike BuildEngravingGlyph, this hands over the size and position factors for raised, lowered
// and underlined text, read from the options at each call.
void RenderEngravingCharacter(TQVObject& obj, const TEngravingFontV2& font,
                              const render::GlyphBuildContext& ctx) {
    const render::EngravingTextOptions& o = render::engravingTextOptions();
    const render::CharacterStyleFactors factors{o.upCharSize, o.upCharPos, o.downCharSize, o.downCharPos,
                                                o.underlinePos};
    render::EngravingCharacter ch = toCharacter(obj);
    render::renderEngravingCharacter(ch, font, ctx, factors);
    takePoints(obj, ch);
}

namespace {

// What a glyph's points depend on besides the place of its box.
struct GlyphShape {
    char16_t code;
    uint8_t bits; // styles and the parity of the box corner
    bool toolSimulation, machineOutputMode, printingToPrinter, manualKerning;
    int32_t resolution, fontHeight, toolWidth, width, height;
    double scaleX, scaleY;
    render::CharacterStyleFactors factors;

    // Compares all fields, since the hash leaves out the flags and factors and unequal shapes can
    // share a bucket. A new field must be added here too, or one shape's points would be handed
    // out for another.
    bool operator==(const GlyphShape& o) const {
        return code == o.code && bits == o.bits && toolSimulation == o.toolSimulation &&
               machineOutputMode == o.machineOutputMode && printingToPrinter == o.printingToPrinter &&
               manualKerning == o.manualKerning && resolution == o.resolution && fontHeight == o.fontHeight &&
               toolWidth == o.toolWidth && width == o.width && height == o.height && scaleX == o.scaleX &&
               scaleY == o.scaleY && factors.upCharSize == o.factors.upCharSize &&
               factors.upCharPos == o.factors.upCharPos && factors.downCharSize == o.factors.downCharSize &&
               factors.downCharPos == o.factors.downCharPos && factors.underlinePos == o.factors.underlinePos;
    }
};

struct GlyphShapeHash {
    size_t operator()(const GlyphShape& k) const {
        size_t h = std::hash<uint64_t>()((uint64_t(k.code) << 40) ^ (uint64_t(k.bits) << 32) ^
                                         uint32_t(k.fontHeight));
        const auto mix = [&h](uint64_t v) {
            h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        };
        mix((uint64_t(uint32_t(k.width)) << 32) | uint32_t(k.height));
        mix(uint64_t(uint32_t(k.toolWidth)) << 8 | uint64_t(k.resolution & 0xFF));
        mix(std::bit_cast<uint64_t>(k.scaleX));
        mix(std::bit_cast<uint64_t>(k.scaleY));
        return h;
    }
};

// Shapes of a single font in a single state. Letters of two fonts in turn empty the cache at each
// change, so it pays off for runs of one font.
struct PlacedGlyphs {
    const TEngravingFontV2* font = nullptr;
    uint64_t generation = 0;
    std::unordered_map<GlyphShape, std::vector<TPolyPoint>, GlyphShapeHash>
        shapes; // points from the box corner
};

// Enough for the letters of many fonts' sizes; beyond, the glyphs are built afresh.
constexpr size_t kMostShapes = 20000;

PlacedGlyphs& placedGlyphs() {
    static PlacedGlyphs glyphs;
    return glyphs;
}

} // namespace

// Gives the same points as RenderEngravingCharacter for an object without points, but looks for a
// stored shape first. With the corner at (1000, 500), a point (1040, 530) is stored as (40, 30);
// the same letter with its corner at (3000, 700) then gets (3040, 730).
void RenderEngravingCharacterPlaced(TQVObject& obj, const TEngravingFontV2& font, uint64_t fontGeneration,
                                    const render::GlyphBuildContext& ctx) {
    // A character that has points keeps them (the builder adds none).
    if (!obj.Points.empty()) return;
    const render::EngravingTextOptions& o = render::engravingTextOptions();
    GlyphShape shape;
    // Just the first UTF-16 unit enters the key; missing or empty text counts as code 0.
    shape.code = obj.Lines.isEmpty() || obj.Lines.first().isEmpty() ? 0 : obj.Lines.first().at(0).unicode();
    const bool superscript = obj.FlagSet & SuperscriptFlag;
    const bool subscript = !superscript && (obj.FlagSet & SubscriptFlag);
    // Corner parity is part of the key, so a shape built at left 101 serves left 103 but not 102.
    // An underlined superscript at an odd left and an even top gives 1 + 4 + 8 = 13.
    shape.bits =
        uint8_t((superscript ? 1 : 0) | (subscript ? 2 : 0) | ((obj.FontStyle & fsUnderline) ? 4 : 0) |
                ((obj.BoxLeft & 1) ? 8 : 0) | ((obj.BoxTop & 1) ? 16 : 0));
    // These five context values are the ones glyphContextFor fills. If the builder comes to depend
    // on another one, it has to join the key, or stale shapes would be reused.
    shape.toolSimulation = ctx.toolSimulation;
    shape.machineOutputMode = ctx.machineOutputMode;
    shape.printingToPrinter = ctx.printingToPrinter;
    shape.manualKerning = ctx.manualKerning;
    shape.resolution = ctx.resolution;
    shape.fontHeight = obj.FontHeight;
    shape.toolWidth = obj.EngravingParameters.ToolWidth;
    // Widths beyond 32 bits would wrap; such a box is built as it stands.
    const int64_t width = int64_t(obj.BoxRight) - obj.BoxLeft, height = int64_t(obj.BoxBottom) - obj.BoxTop;
    shape.width = int32_t(width);
    shape.height = int32_t(height);
    shape.scaleX = obj.ScaleX;
    shape.scaleY = obj.ScaleY;
    // With the factors in the key, a changed option leads to a new entry rather than to old
    // points.
    shape.factors = {o.upCharSize, o.upCharPos, o.downCharSize, o.downCharPos, o.underlinePos};

    PlacedGlyphs& glyphs = placedGlyphs();
    // The address alone does not identify a font, because a later one can be allocated in the same
    // place; the generation tells them apart. At the limit the whole cache is emptied, not single
    // entries.
    if (glyphs.font != &font || glyphs.generation != fontGeneration || glyphs.shapes.size() >= kMostShapes) {
        glyphs.shapes.clear();
        glyphs.font = &font;
        glyphs.generation = fontGeneration;
    }
    const int32_t left = obj.BoxLeft, top = obj.BoxTop;
    if (const auto found = glyphs.shapes.find(shape); found != glyphs.shapes.end()) {
        obj.Points.reserve(found->second.size());
        for (const TPolyPoint& p : found->second) {
            const int64_t x = int64_t(p.X) + left, y = int64_t(p.Y) + top;
            if (x != int32_t(x) || y != int32_t(y)) { // too far out: built where it stands
                // The points shifted so far must go first, because the builder keeps existing
                // points and the letter would otherwise hold them twice.
                obj.Points.clear();
                RenderEngravingCharacter(obj, font, ctx);
                return;
            }
            obj.Points.emplace_back(int32_t(x), int32_t(y), p.Pen);
        }
        return;
    }
    // From here on the object has its points; the early returns below only skip the storing.
    RenderEngravingCharacter(obj, font, ctx);
    // A size that lost bits in the narrowing would be filed under another box's key. From
    // -2000000000 to 2000000000 the width is 4000000000, which becomes -294967296, so this shape
    // is not kept.
    if (width != shape.width || height != shape.height) return;
    std::vector<TPolyPoint> points;
    points.reserve(obj.Points.size());
    for (const TPolyPoint& p : obj.Points) {
        const int64_t x = int64_t(p.X) - left, y = int64_t(p.Y) - top;
        if (x != int32_t(x) || y != int32_t(y)) return; // too far out to move back exactly
        points.emplace_back(int32_t(x), int32_t(y), p.Pen);
    }
    glyphs.shapes.emplace(shape, std::move(points));
}

// Builds the engraving-font characters of a whole job without the shape cache. Index 0 is passed
// over, and so are other kinds of object and TrueType letters. The loaded font is kept while
// neighbouring characters name the same one, so a job that alternates fonts loads at each change.
void RenderEngravingCharacters(TQVJob& job, const render::GlyphBuildContext& ctx) {
    std::unique_ptr<TEngravingFontV2> font;
    QString fontName;
    for (int i = 1; i < job.Count(); ++i) {
        TQVObject& obj = *job.Items(i);
        if (obj.Kind != qokCharacter || obj.TrueType != 0) continue;
        if (!font || obj.FontName != fontName) {
            font = render::loadEngravingFont(obj.FontName);
            fontName = obj.FontName;
        }
        RenderEngravingCharacter(obj, *font, ctx);
    }
}

// Pen value 1 marks a drawn point, so a character with no points, or with moves alone, gives
// false.
bool HasDrawnPoint(const TQVObject& obj) {
    for (const TPolyPoint& p : obj.Points)
        if (p.Pen == 1) return true;
    return false;
}

namespace {

// Takes a snapshot for the kerner: later changes to the copy reach the object only through
// ApplyAutoKerning.
render::KerningCharacter toKerningCharacter(const TQVObject& obj) {
    render::KerningCharacter k;
    k.groupIndex = obj.GroupIndex;
    k.fontName = obj.FontName;
    k.trueType = obj.TrueType != 0;
    k.fontHeight = obj.FontHeight;
    k.scaleX = obj.ScaleX;
    k.scaleY = obj.ScaleY;
    k.boxLeft = obj.BoxLeft;
    k.boxTop = obj.BoxTop;
    k.boxRight = obj.BoxRight;
    k.boxBottom = obj.BoxBottom;
    k.outerLeft = obj.OuterLeft;
    k.outerTop = obj.OuterTop;
    k.outerBottom = obj.OuterBottom;
    k.characterSpacing = obj.CharacterSpacing;
    k.lineSpacing = obj.LineSpacing;
    k.toolWidth = obj.EngravingParameters.ToolWidth;
    k.hasDrawnPoint = HasDrawnPoint(obj);
    k.groupPoints.reserve(obj.Points.size());
    // GetGroupPoint counts from 1, unlike the Points vector, and supplies the coordinates used for
    // kerning in place of the raw ones.
    for (int i = 1; i <= obj.PointCount(); ++i) {
        int32_t x, y;
        uint8_t pen;
        obj.GetGroupPoint(i, x, y, pen);
        k.groupPoints.push_back({x, y, pen});
    }
    return k;
}

} // namespace

// Fills the table for one side of the character; the result is true in all cases and says nothing
// about the profile.
bool KerningProfile(const TQVObject& obj, std::vector<int32_t>& table, int bandCount, bool rightSide) {
    render::kerningProfile(toKerningCharacter(obj), table, bandCount, rightSide);
    return true;
}

// Kerns the objects that share the block's group id, in job order, and does nothing without a
// current job. The new left and right box edges and the block's flags are written back; point
// lists are not touched here, so points built earlier do not follow the moved boxes.
void ApplyAutoKerning(TQVObject& textBlock) {
    if (!CurrentJob) return;
    std::vector<TQVObject*> objects;
    std::vector<render::KerningCharacter> chars;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* obj = CurrentJob->Items(i);
        if (obj->Kind == qokTextBlock || obj->GroupId != textBlock.GroupId) continue;
        objects.push_back(obj);
        chars.push_back(toKerningCharacter(*obj));
    }
    render::KerningTextBlock block{textBlock.Lines, textBlock.CharacterSpacing, textBlock.FlagSet};
    render::applyAutoKerning(block, chars, render::engravingFontCache(),
                             render::engravingTextOptions().selfKern);
    textBlock.FlagSet = block.flags;
    // Both lists were filled in step, so index k means the same character in each; the kerner must
    // keep the number and order of its characters.
    for (size_t k = 0; k < objects.size(); ++k) {
        objects[k]->BoxLeft = chars[k].boxLeft;
        objects[k]->BoxRight = chars[k].boxRight;
    }
}

namespace render {

// The two output flags come from the caller, not from the globals, while manual kerning is read
// from the options now; a context kept for longer does not notice a later change of that option.
GlyphBuildContext glyphContextFor(const TQVJob& job, bool machineOutputMode, bool printingToPrinter) {
    GlyphBuildContext ctx;
    ctx.resolution = job.Resolution;
    ctx.toolSimulation = job.ToolSimulation != 0;
    ctx.machineOutputMode = machineOutputMode;
    ctx.printingToPrinter = printingToPrinter;
    ctx.manualKerning = engravingTextOptions().manualKerning;
    return ctx;
}

} // namespace render
