#pragma once
// One character of a TrueType font as straight strokes in glyph units: the
// font's quadratic outline, each spline piece cut into Precision strokes.
// Glyph units are pixels of a 96-dpi screen at the font's point size, y
// growing upwards from the baseline. The text layout measures letter widths
// with the same converter, so strokes and widths agree.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/FontFace.h"

// One straight stroke of a glyph; contour counts the glyph's closed contours from 0.
struct TStroke {
    int32_t Contour = 0;
    int32_t X1 = 0, Y1 = 0;
    int32_t X2 = 0, Y2 = 0;
    bool operator==(const TStroke&) const = default;
};

struct TStrokeBounds {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TStrokeBounds&) const = default;
};

class TStrokeCollection {
  public:
    int Count() const { return int(Items.size()); }
    void Add(const TStroke& stroke);
    // Copies the stroke at index; false (stroke untouched) outside 0 to Count() - 1.
    bool Get(int index, TStroke& stroke) const;
    // The smallest rectangle holding every end point; all 0 for no strokes.
    // Top is the smaller y. Kept as strokes are added: every letter drawn asks for it.
    TStrokeBounds GetBounds() const { return Bounds; }
    void Clear() {
        Items.clear();
        Bounds = {};
    }
    const std::vector<TStroke>& strokes() const { return Items; }

  private:
    friend class TTTFToVectorConverter;
    std::vector<TStroke> Items;
    TStrokeBounds Bounds;
};

namespace render {

// A TrueType font as the converter uses it: face name, size in points, and the
// font style bits of objects (fsBold, fsItalic, ...).
struct TrueTypeFont {
    QString Name = QStringLiteral("Arial");
    int32_t Size = 28;
    uint8_t Style = 0;
};

// Screen pixels per em of a font of `points` (as Windows rounds it at 96 dpi).
int32_t screenPixelsPerEm(int32_t points);

// Appends the stroke p to q with the given contour number, its ends rounded;
// nothing when p and q are the same point.
void AddStroke(TStrokeCollection& strokes, int32_t contour, const platform::OutlinePoint& p,
               const platform::OutlinePoint& q);

// Cuts the quadratic piece p0, p1, p2 into `precision` strokes; returns the
// piece's last point (p2).
platform::OutlinePoint FlattenQuadSpline(TStrokeCollection& strokes, int32_t contour,
                                         const platform::OutlinePoint& p0, const platform::OutlinePoint& p1,
                                         const platform::OutlinePoint& p2, int32_t precision);

// Every polygon of a native outline as strokes, contour by contour, each
// closed back to its start.
void OutlineToStrokes(const platform::GlyphOutline& outline, int32_t precision, TStrokeCollection& strokes);

// Forgets every converted glyph and reference height (tests; fonts changed).
void clearTrueTypeGlyphCache();
} // namespace render

class TTTFToVectorConverter {
  public:
    TTTFToVectorConverter() = default;

    render::TrueTypeFont Font;
    int32_t Precision = 8;
    bool UNICODE = true; // false: the character code is a Windows-1252 byte

    // The strokes of code in Font, or nullptr when there is none (a blank, a
    // character the font lacks, no usable font). The ABC widths of code are
    // taken whenever the font is usable; descent receives the glyph's black-box
    // bottom above the baseline whenever strokes are returned.
    std::shared_ptr<const TStrokeCollection> GlyphToStrokes(char16_t code, double& descent);

    // ABC widths of the last character converted.
    int32_t AbcA() const { return Abc.a; }
    uint32_t AbcB() const { return Abc.b; }
    int32_t AbcC() const { return Abc.c; }

    // The height in glyph units that a character's box height stands for:
    // the height of "M", else the font's cap height, else its ascent; 0 when
    // the font is not usable. Does not change the ABC widths.
    int32_t ReferenceHeight() const;

  private:
    platform::AbcWidths Abc;
};
