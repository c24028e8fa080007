/*
 * Computes the pen points of a character object and appends them to it. The object's fields and
 * the program options are first copied into plain structs, so scaling and placing work without
 * touching the object. The box and font height are adjusted for raised or lowered letters, then
 * the converter's strokes are scaled into that box and chained into pen-down runs. The finished
 * list is added to the object in one pass at the end.
 */
#include "render/letters/TrueTypeText.h"

#include <algorithm>

#include "core/Real48.h"
#include "core/Rounding.h"
#include "model/QVObject.h"
#include "render/letters/TTFToVectorConverter.h"
#include "settings/Globals.h"
#include "settings/ProgramOption.h"

namespace render {

void appendTrueTypeCharStrokes(const TrueTypeCharacter& ch, int32_t x0, int32_t y0, char16_t code,
                               std::vector<PenPoint>& out) {
    TTTFToVectorConverter converter;
    converter.Font = TrueTypeFont{ch.fontName, ch.fontHeight, ch.fontStyle};
    const int32_t referenceHeight = converter.ReferenceHeight();
    if (referenceHeight <= 0) return;
    // Plate units per glyph unit, upright: a font height of 1000 at scale 1 with a reference
    // height of 800 gives 1.25, so an "M" 800 units tall becomes 1000 high.
    const double fy = ch.scaleY * ch.fontHeight / referenceHeight;

    double descent = 0.0;
    const std::shared_ptr<const TStrokeCollection> strokes = converter.GlyphToStrokes(code, descent);
    if (!strokes || strokes->Count() == 0) return;
    const TStrokeBounds bounds = strokes->GetBounds();
    // Valid only after GlyphToStrokes, which sets the widths for this code.
    const double a = converter.AbcA();
    const double d = core::roundToReal48(descent);

    struct RealPoint {
        double x, y;
        bool operator==(const RealPoint&) const = default;
    };
    // Glyph y grows upwards and plate y downwards, hence the subtraction. With font height 1000,
    // scale 1, y0 = 0, fy = 1.25 and d = 0, the lowest point lands at 1000 and a point 800 units
    // above it at 0. The leftmost point lands at x0 plus the scaled A width.
    auto place = [&](int32_t x, int32_t y) {
        return RealPoint{core::roundToReal48(a * ch.scaleX + x0 + (x - bounds.Left) * ch.scaleX),
                         core::roundToReal48(ch.scaleY * ch.fontHeight + y0 - (d + (y - bounds.Top)) * fy)};
    };
    auto append = [&](const RealPoint& p, uint8_t pen) {
        out.push_back({core::truncToInt(p.x), core::truncToInt(p.y), pen});
    };

    // At most two points per stroke plus the closing one. At least doubling the capacity keeps a
    // series of letters appended to one list from reallocating each time.
    const size_t wanted = out.size() + 2 * strokes->strokes().size() + 1;
    if (out.capacity() < wanted) out.reserve(std::max(wanted, 2 * out.capacity()));
    // Strokes that meet are appended as one pen-down run.
    RealPoint previousEnd{};
    int32_t previousX = 0, previousY = 0;
    // Needed because the zero start values could match a real stroke beginning at (0, 0), which
    // would then lose its opening pen-up point.
    bool first = true;
    for (const TStroke& s : strokes->strokes()) {
        // Most strokes start at the glyph point the one before ended at: its place is known.
        const bool joined = !first && s.X1 == previousX && s.Y1 == previousY;
        const RealPoint start = joined ? previousEnd : place(s.X1, s.Y1);
        const RealPoint end = place(s.X2, s.Y2);
        // The pen lifts only where a stroke does not begin at the previous end; the comparison
        // uses the places before truncation to integers.
        if (first || !(start == previousEnd)) append(start, 0);
        append(end, 1);
        previousEnd = end;
        previousX = s.X2;
        previousY = s.Y2;
        first = false;
    }
    // Repeats the last end with the pen down. The early return for no strokes guarantees that
    // previousEnd was set.
    append(previousEnd, 1);
}

// Shifts use the original font height, the new box the reduced one. With height 1000, scale 1, box
// 0 to 1000 and factors of 0.5, a superscript gets height 500 and box 0 to 500, a subscript height
// 500 and box 500 to 1000. Superscript wins if both flags are set.
TrueTypeCharGeometry trueTypeCharGeometry(const TrueTypeCharacter& ch, const TrueTypeTextFactors& factors) {
    TrueTypeCharGeometry g{ch.fontHeight, ch.boxTop, ch.boxBottom};
    if (ch.superscript) {
        g.fontHeight = core::roundHalfEven(ch.fontHeight * factors.upCharSize);
        g.boxBottom = core::roundHalfEven(ch.boxBottom - ch.scaleY * factors.upCharPos * ch.fontHeight);
        g.boxTop = core::roundHalfEven(g.boxBottom - ch.scaleY * g.fontHeight);
    } else if (ch.subscript) {
        g.fontHeight = core::roundHalfEven(ch.fontHeight * factors.downCharSize);
        g.boxTop = core::roundHalfEven(ch.boxTop + ch.scaleY * factors.downCharPos * ch.fontHeight);
        g.boxBottom = core::roundHalfEven(g.boxTop + ch.scaleY * g.fontHeight);
    }
    return g;
}

std::vector<PenPoint> buildTrueTypeTextPoints(const TrueTypeCharacter& ch,
                                              const TrueTypeTextFactors& factors) {
    const TrueTypeCharGeometry g = trueTypeCharGeometry(ch, factors);
    TrueTypeCharacter placed = ch;
    placed.fontHeight = g.fontHeight;
    placed.boxTop = g.boxTop;
    placed.boxBottom = g.boxBottom;

    std::vector<PenPoint> points;
    for (const QString& line : ch.lines) {
        for (const QChar c : line)
            appendTrueTypeCharStrokes(placed, placed.boxLeft, placed.boxTop, c.unicode(), points);
        if (ch.fontStyle & fsUnderline) {
            // Measured from the adjusted box and height, so the line follows a raised or lowered
            // letter. Bottom 1000, height 1000, scale 1 and factor 0.1 give 1100, below the
            // baseline.
            const int32_t yu =
                core::roundHalfEven(placed.boxBottom + factors.underlinePos * ch.scaleY * placed.fontHeight);
            points.push_back({placed.boxLeft, yu, 0});
            points.push_back({placed.boxRight, yu, 1});
        }
    }
    return points;
}

TrueTypeTextFactors trueTypeTextFactors() {
    TrueTypeTextFactors f;
    if (!ProgramOptions) return f;
    f.upCharSize = ProgramOptions->UpCharSize;
    f.upCharPos = ProgramOptions->UpCharPos;
    f.downCharSize = ProgramOptions->DownCharSize;
    f.downCharPos = ProgramOptions->DownCharPos;
    f.underlinePos = ProgramOptions->UnderlinePos;
    return f;
}

// Requires object.Part to be set, as font name, height and lines are read through it.
TrueTypeCharacter trueTypeCharacterOf(const TQVObject& object) {
    TrueTypeCharacter ch;
    ch.fontName = object.Part->FontName;
    ch.fontStyle = object.FontStyle;
    ch.fontHeight = object.Part->FontHeight;
    ch.scaleX = object.ScaleX;
    ch.scaleY = object.ScaleY;
    ch.boxLeft = object.BoxLeft;
    ch.boxTop = object.BoxTop;
    ch.boxRight = object.BoxRight;
    ch.boxBottom = object.BoxBottom;
    ch.superscript = object.FlagSet & SuperscriptFlag;
    ch.subscript = object.FlagSet & SubscriptFlag;
    ch.lines = object.Part->Lines;
    return ch;
}

} // namespace render

namespace {
void appendPoints(TQVObject& object, const std::vector<render::PenPoint>& points) {
    object.Points.reserve(object.Points.size() + points.size());
    for (const render::PenPoint& p : points)
        object.AddPoint(p.x, p.y, p.pen);
}
} // namespace

// The raised or lowered size and box are used for the letter only; the object
// keeps its own fields throughout.
void BuildTrueTypeText(TQVObject& object) {
    appendPoints(object, render::buildTrueTypeTextPoints(render::trueTypeCharacterOf(object),
                                                         render::trueTypeTextFactors()));
}

// Uses the part's font height as it stands: neither the superscript or subscript adjustment nor
// the underline is applied here.
void TrueTypeCharToStrokes(TQVObject& object, int32_t X0, int32_t Y0, char16_t Code) {
    std::vector<render::PenPoint> points;
    render::appendTrueTypeCharStrokes(render::trueTypeCharacterOf(object), X0, Y0, Code, points);
    appendPoints(object, points);
}
