#pragma once
// Engraving-font characters to points: the glyph's strokes become moves, lines,
// arcs through three points, cubic curve pieces and elliptic arcs in plate units
// (1/100 mm, y downwards), at the character's height and scale Y; scale X,
// rotation, slant and mirroring are applied later by the point transforms.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/PolyPoint.h"
#include "render/letters/EngravingFontV2.h"
#include "render/letters/PointBox.h"

namespace render {

struct GlyphPoint {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t pen = 0; // 0 move, 1 draw
    bool operator==(const GlyphPoint&) const = default;
};

// What the glyph builder reads of the drawing state and the job.
struct GlyphBuildContext {
    int resolution = 2; // the job's curve resolution: 0 coarse, 1 medium, 2 fine
    bool toolSimulation = false;
    bool machineOutputMode = false;
    bool printingToPrinter = false;
    bool manualKerning = true;
    bool operator==(const GlyphBuildContext&) const = default;
};

// The fields of an engraving-font character that its geometry depends on.
struct EngravingCharacter {
    QString text; // line 1; its first character is drawn
    int32_t fontHeight = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int32_t boxLeft = 0;
    int32_t boxTop = 0;
    int32_t boxRight = 0;
    int32_t boxBottom = 0;
    int32_t toolWidth = 0;
    bool superscript = false;
    bool subscript = false;
    bool underline = false;
    std::vector<GlyphPoint> points;
};

// Appends the points of ch's glyph to ch.points.
void buildEngravingGlyph(EngravingCharacter& ch, const TEngravingFontV2& font, const GlyphBuildContext& ctx);

// What the glyph of a character without superscript, subscript or underline depends on.
struct PlainGlyph {
    char16_t text = 0; // the first code unit of line 1, 0 for none
    int32_t fontHeight = 0;
    double scaleY = 1.0;
    int32_t boxLeft = 0;
    int32_t boxBottom = 0;
    int32_t toolWidth = 0;
};
// Where a glyph reuse scope keeps a glyph that moves exactly to g's place,
// appends the points buildEngravingGlyph would give to out, puts their box in
// box when there is one and given, and returns true; otherwise changes nothing.
bool appendKeptGlyph(const PlainGlyph& g, const TEngravingFontV2& font, const GlyphBuildContext& ctx,
                     std::vector<TPolyPoint>& out, PointBox* box = nullptr);

// While one lives, the glyph builder keeps what it builds from font files, and
// a character built again at the same size and scale at another place takes
// the kept points moved, where that gives exactly the points a new build would
// give. A machine output keeps one for its whole page, where
// every plate of a column repeats the glyphs of the plate above. The kept
// glyphs are told apart by the font's glyph identity (the font cache replaces
// one font by another as the plates ask), up to mostKeptGlyphs(), and are
// forgotten when the last scope ends.
class GlyphReuseScope {
  public:
    GlyphReuseScope();
    ~GlyphReuseScope();
    GlyphReuseScope(const GlyphReuseScope&) = delete;
    GlyphReuseScope& operator=(const GlyphReuseScope&) = delete;
    int64_t reused() const; // glyphs taken from the kept ones while this lives

  private:
    int64_t reusedBefore_ = 0;
};
// A font was loaded or the font cache emptied: a font's name may stand for
// another font than before.
void forgetNamedGlyphFamilies();
size_t keptGlyphCount();
size_t mostKeptGlyphs();

// One character as the renderer builds it: superscript or subscript size and
// position, the glyph, and the underline; box and height are restored after.
struct CharacterStyleFactors {
    double upCharSize = 0.5;
    double upCharPos = 0.5;
    double downCharSize = 0.5;
    double downCharPos = 0.5;
    double underlinePos = 0.1;
};
void renderEngravingCharacter(EngravingCharacter& ch, const TEngravingFontV2& font,
                              const GlyphBuildContext& ctx, const CharacterStyleFactors& factors);

bool hasDrawnPoint(const std::vector<GlyphPoint>& points);

} // namespace render

// Geometry of the elliptic pieces (radians).
// Angle of the vector from point 1 to point 2, in [-pi/2, 3pi/2); 0 for equal points.
double DirectionAngle(double x1, double y1, double x2, double y2);
void TurnPoint(double& x, double& y, double angle);
void TurnPointBack(double& x, double& y, double angle);
// Semi-axis along y of the axis-parallel ellipse with semi-axis |a| along x through (x, y).
double EllipseSemiAxis(double a, double x, double y);
