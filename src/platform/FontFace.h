#pragma once
// Glyph services of one TrueType face through FreeType: exact, unhinted
// outlines in the native quadratic form (polygons of line and quadratic
// B-spline records, as the Windows glyph interface hands them out), ABC
// widths, advances and face metrics. Faces are opened once per file and
// shared; every call is safe from any thread.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FontResolver.h"

namespace platform {

// x' = m11·x + m21·y, y' = m12·x + m22·y, applied to the glyph in pixels.
struct GlyphMatrix {
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0;
};

struct OutlinePoint {
    double x = 0.0, y = 0.0;
    bool operator==(const OutlinePoint& o) const { return x == o.x && y == o.y; }
};

// Curve record types of the native outline.
constexpr uint16_t kPrimLine = 1;    // straight segments to each point
constexpr uint16_t kPrimQSpline = 2; // quadratic B-spline: control points, the last on the curve

struct OutlineCurve {
    uint16_t type = kPrimLine;
    std::vector<OutlinePoint> points;
};

// One closed contour: its start point and the records that walk it. A
// contour that ends with a straight segment leaves it out (closing is implied).
struct OutlinePolygon {
    OutlinePoint start;
    std::vector<OutlineCurve> curves;
};

// A glyph in pixels, y growing upwards from the baseline; coordinates are
// multiples of 1/65536 like the platform's FIXED values.
struct GlyphOutline {
    std::vector<OutlinePolygon> polygons;
    // Black box and origin of the transformed outline, whole pixels.
    int32_t blackBoxX = 0, blackBoxY = 0;
    int32_t originX = 0, originY = 0;
    bool empty() const { return polygons.empty(); }
};

struct AbcWidths {
    int32_t a = 0;  // left bearing
    uint32_t b = 0; // black box width
    int32_t c = 0;  // right bearing
    bool operator==(const AbcWidths& o) const { return a == o.a && b == o.b && c == o.c; }
};

// Face metrics in font units.
struct FaceMetrics {
    int unitsPerEm = 1000;
    int ascent = 0;    // Windows cell ascent (OS/2 usWinAscent, else hhea ascender)
    int descent = 0;   // Windows cell descent, positive below the baseline
    int capHeight = 0; // 0 when the face does not state one
};

class FontFace {
  public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Unique for the run, so caches can key on it.
    uint64_t id() const { return id_; }
    const ResolvedFace& source() const { return source_; }
    const FaceMetrics& metrics() const { return metrics_; }

    bool hasCharacter(char32_t code) const;
    // The outline of code at ppem pixels per em, transformed by m; empty for a
    // blank glyph or a character the face lacks.
    GlyphOutline outline(char32_t code, double ppem, const GlyphMatrix& m = {}) const;
    // ABC widths at ppem, untransformed; a blank glyph or a character the face
    // lacks is all C (the advance of the glyph shown for it).
    AbcWidths abcWidths(char32_t code, double ppem) const;
    // The advance in pixels at ppem, unrounded.
    double advance(char32_t code, double ppem) const;

    struct Impl;

  private:
    friend std::shared_ptr<const FontFace> openFontFace(const QString&, bool, bool);
    friend std::shared_ptr<const FontFace> openFontFaceFile(const ResolvedFace&);
    FontFace() = default;
    uint64_t id_ = 0;
    ResolvedFace source_;
    FaceMetrics metrics_;
    std::shared_ptr<Impl> impl_;
};

// The face a name and style are drawn with (see resolveFontFace); nullptr only
// when no face can be opened at all. Repeated calls give the same object.
std::shared_ptr<const FontFace> openFontFace(const QString& name, bool bold, bool italic);
std::shared_ptr<const FontFace> openFontFaceFile(const ResolvedFace& face);
// The face that draws code for a name: the name's own face, unless that stands
// in for a Windows face and lacks code (see resolveFallbackFace).
std::shared_ptr<const FontFace> openFontFaceFor(const QString& name, bool bold, bool italic, char32_t code);

// Closes every face no one holds any more; a face file read anew at the same
// path is then opened afresh (the fuzz targets, after each input).
void clearFontFaceCache();

} // namespace platform
