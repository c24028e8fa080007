/*
 * Carries engraving-font characters between the job's objects and the glyph and kerning builders,
 * which work on plain structures of their own. An object is copied into such a structure, the
 * builder changes it, and only the results go back: new points for a glyph, box edges and flags
 * for kerning. Plain characters can skip the copy when their glyph is kept. Kerning looks at the
 * points an object already has, so the glyphs have to be built before it.
 */
#include "render/letters/EngravingCharacters.h"

#include "model/Globals.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/letters/EngravingFontServices.h"
#include "render/letters/EngravingKerning.h"

namespace {

// Points the object already has go in first, and takePoints relies on them staying at the front. A
// field added to the structure must be set here too, because the reused scratch character would
// otherwise bring along the value of the character before.
void fillCharacter(render::EngravingCharacter& ch, const TQVObject& obj) {
    ch.text = obj.Part->Lines.isEmpty() ? QString() : obj.Part->Lines.first();
    ch.fontHeight = obj.Part->FontHeight;
    ch.scaleX = obj.ScaleX;
    ch.scaleY = obj.ScaleY;
    ch.boxLeft = obj.BoxLeft;
    ch.boxTop = obj.BoxTop;
    ch.boxRight = obj.BoxRight;
    ch.boxBottom = obj.BoxBottom;
    ch.toolWidth = obj.EngravingParameters->ToolWidth;
    // Superscript wins when both flags are set.
    ch.superscript = obj.FlagSet & SuperscriptFlag;
    ch.subscript = !ch.superscript && (obj.FlagSet & SubscriptFlag);
    ch.underline = obj.FontStyle & fsUnderline;
    ch.points.clear();
    ch.points.reserve(obj.Points.size());
    for (const TPolyPoint& p : obj.Points)
        ch.points.push_back({p.X, p.Y, p.Pen});
}

render::EngravingCharacter toCharacter(const TQVObject& obj) {
    render::EngravingCharacter ch;
    fillCharacter(ch, obj);
    return ch;
}

// Every character of an output is built in this one, which keeps the room its points took.
render::EngravingCharacter& scratchCharacter() {
    // One per thread, so that threads do not write into each other's character. Its contents last
    // only until the next fillCharacter on the same thread.
    thread_local render::EngravingCharacter ch;
    return ch;
}

void takePoints(TQVObject& obj, const render::EngravingCharacter& ch) {
    // Room once, each point written once: every character of an output comes here.
    const size_t from = obj.Points.size();
    // Only points beyond those the object already had are new: with 4 before and 10 in ch, the
    // last 6 are appended. Without new ones the object stays as it is.
    if (ch.points.size() <= from) return;
    obj.Points.reserve(ch.points.size());
    for (size_t i = from; i < ch.points.size(); ++i)
        obj.Points.emplace_back(ch.points[i].x, ch.points[i].y, ch.points[i].pen);
}

} // namespace

// Builds the glyph in a character of its own, not the scratch one, and hands over no superscript,
// subscript or underline factors.
void BuildEngravingGlyph(TQVObject& obj, const TEngravingFontV2& font, const render::GlyphBuildContext& ctx) {
    render::EngravingCharacter ch = toCharacter(obj);
    render::buildEngravingGlyph(ch, font, ctx);
    takePoints(obj, ch);
}

// Tries the kept glyph first and builds the character in full otherwise. An empty result means
// that the box is not known or that there are no points, so a caller needing the box must then go
// over the points itself.
std::optional<render::PointBox> RenderEngravingCharacter(TQVObject& obj, const TEngravingFontV2& font,
                                                         const render::GlyphBuildContext& ctx) {
    // A plain character whose glyph is kept takes its points straight, and their box.
    if (obj.Points.empty() && !(obj.FlagSet & (SuperscriptFlag | SubscriptFlag)) &&
        !(obj.FontStyle & fsUnderline)) {
        // The object must have no points at this stage, since the box handed back describes the
        // glyph alone and would miss earlier ones.
        render::PlainGlyph g;
        const QString* line = obj.Part->Lines.isEmpty() ? nullptr : &obj.Part->Lines.constFirst();
        // The glyph is chosen by the first UTF-16 code unit of the first line; a missing or empty
        // line gives 0.
        g.text = line && !line->isEmpty() ? char16_t(line->at(0).unicode()) : char16_t(0);
        g.fontHeight = obj.Part->FontHeight;
        g.scaleY = obj.ScaleY;
        g.boxLeft = obj.BoxLeft;
        g.boxBottom = obj.BoxBottom;
        g.toolWidth = obj.EngravingParameters->ToolWidth;
        render::PointBox box;
        if (render::appendKeptGlyph(g, font, ctx, obj.Points, &box)) {
            // A glyph without points is finished too, but has no box to give.
            if (obj.Points.empty()) return std::nullopt;
            return box;
        }
    }
    const render::EngravingTextOptions& o = render::engravingTextOptions();
    const render::CharacterStyleFactors factors{o.upCharSize, o.upCharPos, o.downCharSize, o.downCharPos,
                                                o.underlinePos};
    render::EngravingCharacter& ch = scratchCharacter();
    fillCharacter(ch, obj);
    render::renderEngravingCharacter(ch, font, ctx, factors);
    takePoints(obj, ch);
    return std::nullopt;
}

void RenderEngravingCharacters(TQVJob& job, const render::GlyphBuildContext& ctx) {
    std::unique_ptr<TEngravingFontV2> font;
    QString fontName;
    for (int i = 1; i < job.Count(); ++i) {
        TQVObject& obj = *job.Items(i);
        if (obj.Kind != qokCharacter || obj.TrueType != 0) continue;
        // The font is kept only while the name stays the same from one character to the next: the
        // names A, A, B, A cause three loads.
        if (!font || obj.Part->FontName != fontName) {
            font = render::loadEngravingFont(obj.Part->FontName);
            fontName = obj.Part->FontName;
        }
        RenderEngravingCharacter(obj, *font, ctx);
    }
}

// A point counts as drawn when its pen is 1; an object without points gives false.
bool HasDrawnPoint(const TQVObject& obj) {
    for (const TPolyPoint& p : obj.Points)
        if (p.Pen == 1) return true;
    return false;
}

namespace {

render::KerningCharacter toKerningCharacter(const TQVObject& obj) {
    render::KerningCharacter k;
    k.groupIndex = obj.GroupIndex;
    k.fontName = obj.Part->FontName;
    k.trueType = obj.TrueType != 0;
    k.fontHeight = obj.Part->FontHeight;
    k.scaleX = obj.ScaleX;
    k.scaleY = obj.ScaleY;
    k.boxLeft = obj.BoxLeft;
    k.boxTop = obj.BoxTop;
    k.boxRight = obj.BoxRight;
    k.boxBottom = obj.BoxBottom;
    k.outerLeft = obj.OuterLeft;
    k.outerTop = obj.OuterTop;
    k.outerBottom = obj.OuterBottom;
    k.characterSpacing = obj.Part->CharacterSpacing;
    k.lineSpacing = obj.Part->LineSpacing;
    k.toolWidth = obj.EngravingParameters->ToolWidth;
    k.hasDrawnPoint = HasDrawnPoint(obj);
    k.groupPoints.reserve(obj.Points.size());
    // GetGroupPoint counts from 1 and gives the point as the group places it, so these coordinates
    // can differ from those in obj.Points.
    for (int i = 1; i <= obj.PointCount(); ++i) {
        int32_t x, y;
        uint8_t pen;
        obj.GetGroupPoint(i, x, y, pen);
        k.groupPoints.push_back({x, y, pen});
    }
    return k;
}

} // namespace

// The return value is true for every object; what was found stands in table alone.
bool KerningProfile(const TQVObject& obj, std::vector<int32_t>& table, int bandCount, bool rightSide) {
    render::kerningProfile(toKerningCharacter(obj), table, bandCount, rightSide);
    return true;
}

void ApplyAutoKerning(TQVObject& textBlock) {
    if (!CurrentJob) return;
    std::vector<TQVObject*> objects;
    std::vector<render::KerningCharacter> chars;
    for (int i = 1; i < CurrentJob->Count(); ++i) {
        TQVObject* obj = CurrentJob->Items(i);
        // Members are found by group number, and text blocks are left out, among them the one
        // being kerned.
        if (obj->Kind == qokTextBlock || obj->GroupId != textBlock.GroupId) continue;
        objects.push_back(obj);
        chars.push_back(toKerningCharacter(*obj));
    }
    render::KerningTextBlock block{textBlock.Part->Lines, textBlock.Part->CharacterSpacing,
                                   textBlock.FlagSet};
    render::applyAutoKerning(block, chars, render::engravingFontCache(),
                             render::engravingTextOptions().selfKern);
    textBlock.FlagSet = block.flags;
    // objects and chars are paired by index, so the kerning must neither reorder nor resize chars.
    // Only the left and right box edges go back; points and outer box are not touched here.
    for (size_t k = 0; k < objects.size(); ++k) {
        objects[k]->BoxLeft = chars[k].boxLeft;
        objects[k]->BoxRight = chars[k].boxRight;
    }
}

namespace render {

// The options and the job are read at the time of the call, so a context made earlier does not
// follow later changes to them.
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
