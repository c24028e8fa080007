/*
 * Converts a glyph's outline into a list of straight integer strokes and keeps the result in a
 * process-wide cache shared by all converters. A request picks a face and pixel size, looks the
 * glyph up under the cache mutex, and on a miss asks the face for its outline, flattens it polygon
 * by polygon and stores the entry. Widths and reference heights go through the same cache and
 * lock. The lock is released while a glyph is converted, so nothing may rely on it being held
 * across a conversion. Callers receive shared ownership of cached strokes, not copies.
 */
#include "render/letters/TTFToVectorConverter.h"

#include <QHash>
#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "core/CodePage.h"
#include "core/Rounding.h"
#include "model/QVObject.h"

bool TStrokeCollection::Get(int index, TStroke& stroke) const {
    if (index < 0 || index >= Count()) return false;
    stroke = Items[size_t(index)];
    return true;
}

// The first stroke seeds the box with its own start point; growing from the default zero box would
// wrongly take in the origin. A first stroke from (5, 7) to (9, 3) gives Left 5, Top 3, Right 9,
// Bottom 7.
void TStrokeCollection::Add(const TStroke& s) {
    if (Items.empty()) Bounds = {s.X1, s.Y1, s.X1, s.Y1};
    Bounds.Left = std::min({Bounds.Left, s.X1, s.X2});
    Bounds.Right = std::max({Bounds.Right, s.X1, s.X2});
    Bounds.Top = std::min({Bounds.Top, s.Y1, s.Y2});
    Bounds.Bottom = std::max({Bounds.Bottom, s.Y1, s.Y2});
    Items.push_back(s);
}

namespace render {

namespace {

// The outline is asked for through this matrix: every fraction word 1, i.e.
// identity plus 1/65536 in each entry.
constexpr double kTiny = 1.0 / 65536.0;
const platform::GlyphMatrix kOutlineMatrix{1.0 + kTiny, kTiny, kTiny, 1.0 + kTiny};

constexpr char16_t kReferenceCode = u'M';

// One key type serves the three maps. Precision belongs to it because the same letter cut into
// more strokes is a different entry.
struct GlyphKey {
    uint64_t face;
    int32_t ppem;
    char32_t code;
    int32_t precision; // 0 for ABC entries
    bool operator==(const GlyphKey&) const = default;
};
size_t qHash(const GlyphKey& k, size_t seed = 0) {
    return ::qHashMulti(seed, quint64(k.face), k.ppem, quint32(k.code), k.precision);
}

// An entry without strokes is cached too, so a blank does not ask the face for its outline again.
struct StrokeEntry {
    TStrokeCollection strokes; // empty: no outline
    double descent = 0.0;
};

// Converted glyphs per face and size: a text converts the same few letters
// (and "M") over and over, for drawing and for measuring.
struct GlyphCache {
    // Guards the three maps below; hold it for each lookup, insert and clear.
    std::mutex mutex;
    QHash<GlyphKey, std::shared_ptr<const StrokeEntry>> strokes;
    QHash<GlyphKey, platform::AbcWidths> abc;
    QHash<GlyphKey, int32_t> referenceHeights;

    static constexpr qsizetype kLimit = 50000;
    // Call with the mutex held, just before an insert. The limit counts the three maps together
    // and empties them together. Strokes already handed out live on through their shared pointers.
    void makeRoom() {
        if (strokes.size() + abc.size() + referenceHeights.size() < kLimit) return;
        strokes.clear();
        abc.clear();
        referenceHeights.clear();
    }
};

GlyphCache& glyphCache() {
    static GlyphCache c;
    return c;
}

struct UsableFont {
    std::shared_ptr<const platform::FontFace> face;
    int32_t ppem = 0;
    explicit operator bool() const { return face && ppem > 0; }
};

// The face that draws code in font, at the font's screen size.
UsableFont usableFont(const TrueTypeFont& font, char32_t code) {
    UsableFont f;
    // A size of 0 gives no pixels per em, so no face is opened and the result tests false.
    f.ppem = screenPixelsPerEm(font.Size);
    if (f.ppem <= 0) return f;
    f.face = platform::openFontFaceFor(font.Name, font.Style & fsBold, font.Style & fsItalic, code);
    return f;
}

// The font must be usable, since its face is dereferenced at once. Two threads that miss together
// both convert the glyph; the later insert replaces the earlier entry, and each caller keeps a
// valid pointer. The result is never null, but its strokes may be empty.
std::shared_ptr<const StrokeEntry> convertGlyph(const UsableFont& font, char32_t code, int32_t precision) {
    const GlyphKey key{font.face->id(), font.ppem, code, precision};
    GlyphCache& cache = glyphCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.strokes.constFind(key); it != cache.strokes.cend()) return *it;
    }
    auto entry = std::make_shared<StrokeEntry>();
    const platform::GlyphOutline outline = font.face->outline(code, font.ppem, kOutlineMatrix);
    if (!outline.empty()) {
        OutlineToStrokes(outline, precision, entry->strokes);
        // Top of the black box minus its height: an origin of 20 and a box 26 high give -6, a
        // bottom 6 units below the baseline.
        entry->descent = double(outline.originY - outline.blackBoxY);
    }
    std::lock_guard lock(cache.mutex);
    cache.makeRoom();
    cache.strokes.insert(key, entry);
    return entry;
}

// Widths do not depend on how finely curves are cut, so the precision in the key is fixed at 0.
platform::AbcWidths abcWidths(const UsableFont& font, char32_t code) {
    const GlyphKey key{font.face->id(), font.ppem, code, 0};
    GlyphCache& cache = glyphCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.abc.constFind(key); it != cache.abc.cend()) return *it;
    }
    const platform::AbcWidths abc = font.face->abcWidths(code, font.ppem);
    std::lock_guard lock(cache.mutex);
    cache.makeRoom();
    cache.abc.insert(key, abc);
    return abc;
}

// Only codes up to 0xFF are decoded as bytes: 0x80 becomes U+20AC, while a larger code passes
// unchanged even when unicode is false.
char32_t outlineCode(char16_t code, bool unicode) {
    if (unicode || code > 0xFF) return code;
    return core::decode8BitChar(uint8_t(code), core::CodePage::Cp1252);
}

} // namespace

int32_t screenPixelsPerEm(int32_t points) {
    // The height Windows derives from a point size at 96 dpi, rounded.
    const int64_t p = std::llabs(int64_t(points));
    // Adding 36, half the divisor, rounds the integer division: 28 points give (2688 + 36) / 72 =
    // 37. The sign of the size is dropped, and 64-bit arithmetic keeps the product from
    // overflowing.
    return int32_t((p * 96 + 36) / 72);
}

void AddStroke(TStrokeCollection& strokes, int32_t contour, const platform::OutlinePoint& p,
               const platform::OutlinePoint& q) {
    // Compares the unrounded points, so a very short stroke may still be added with equal rounded
    // ends.
    if (p.x == q.x && p.y == q.y) return;
    strokes.Add({contour, core::roundHalfEven(p.x), core::roundHalfEven(p.y), core::roundHalfEven(q.x),
                 core::roundHalfEven(q.y)});
}

platform::OutlinePoint FlattenQuadSpline(TStrokeCollection& strokes, int32_t contour,
                                         const platform::OutlinePoint& p0, const platform::OutlinePoint& p1,
                                         const platform::OutlinePoint& p2, int32_t precision) {
    // A precision below 1 counts as 1, which avoids a division by zero and a negative step.
    const double step = 1.0 / double(std::max(precision, 1));
    platform::OutlinePoint prev = p0;
    for (double t = step; t <= 1.0; t += step) {
        // Repeated addition drifts: ten steps of 0.1 come to slightly less than 1. Snapping puts
        // that last point on the end of the curve and lets the next addition end the loop.
        if (t > 1.0 - step / 2.0) t = 1.0;
        // The curve in powers of t. For (0, 0), (4, 8), (8, 0) at t = 0.5, x is 0 + 4 = 4 and y is
        // -4 + 8 = 4.
        const platform::OutlinePoint b{p0.x + t * t * (p0.x - 2 * p1.x + p2.x) + t * (2 * p1.x - 2 * p0.x),
                                       p0.y + t * t * (p0.y - 2 * p1.y + p2.y) + t * (2 * p1.y - 2 * p0.y)};
        AddStroke(strokes, contour, prev, b);
        prev = b;
    }
    return prev;
}

void OutlineToStrokes(const platform::GlyphOutline& outline, int32_t precision, TStrokeCollection& strokes) {
    int32_t contour = 0;
    for (const platform::OutlinePolygon& polygon : outline.polygons) {
        platform::OutlinePoint current = polygon.start;
        for (const platform::OutlineCurve& curve : polygon.curves) {
            const auto& pts = curve.points;
            if (curve.type == platform::kPrimLine) {
                for (const platform::OutlinePoint& p : pts) {
                    AddStroke(strokes, contour, current, p);
                    current = p;
                }
            } else if (curve.type == platform::kPrimQSpline) {
                // Between two control points lies the implied on-curve midpoint.
                platform::OutlinePoint p0 = current;
                // Points A, B, C make two pieces: control A ending midway between A and B, then
                // control B ending at C itself. Writing the bound as i + 1 keeps an empty list
                // from wrapping the unsigned size.
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    const platform::OutlinePoint c =
                        i + 2 == pts.size() ? pts[i + 1]
                                            : platform::OutlinePoint{(pts[i].x + pts[i + 1].x) / 2,
                                                                     (pts[i].y + pts[i + 1].y) / 2};
                    p0 = FlattenQuadSpline(strokes, contour, p0, pts[i], c, precision);
                }
                current = p0;
            }
        }
        // Adds nothing when the last curve already ended exactly at the start.
        AddStroke(strokes, contour, current, polygon.start);
        ++contour;
    }
}

void clearTrueTypeGlyphCache() {
    GlyphCache& cache = glyphCache();
    std::lock_guard lock(cache.mutex);
    cache.strokes.clear();
    cache.abc.clear();
    cache.referenceHeights.clear();
}

} // namespace render

std::shared_ptr<const TStrokeCollection> TTTFToVectorConverter::GlyphToStrokes(char16_t code,
                                                                               double& descent) {
    const char32_t shown = render::outlineCode(code, UNICODE);
    const render::UsableFont font = render::usableFont(Font, shown);
    if (!font) return nullptr;
    // Taken before the outline is looked at, so a blank returns nullptr yet leaves its widths for
    // the caller. Without a usable font the widths of the previous character remain.
    Abc = render::abcWidths(shown == code ? font : render::usableFont(Font, code), code);
    const auto entry = render::convertGlyph(font, shown, Precision);
    if (entry->strokes.Count() == 0) return nullptr;
    descent = entry->descent;
    // The cached strokes themselves: a text converts the same letters over and over.
    return std::shared_ptr<const TStrokeCollection>(entry, &entry->strokes);
}

int32_t TTTFToVectorConverter::ReferenceHeight() const {
    const char32_t reference = render::outlineCode(render::kReferenceCode, UNICODE);
    const render::UsableFont font = render::usableFont(Font, reference);
    if (!font) return 0;
    render::GlyphCache& cache = render::glyphCache();
    const render::GlyphKey key{font.face->id(), font.ppem, render::kReferenceCode, Precision};
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.referenceHeights.constFind(key); it != cache.referenceHeights.cend()) return *it;
    }
    // Must run without the lock: convertGlyph takes the same mutex, which is not recursive.
    const TStrokeBounds b = render::convertGlyph(font, reference, Precision)->strokes.GetBounds();
    int32_t height = b.Bottom - b.Top;
    if (height <= 0) {
        // A face without "M" (Hebrew, Arabic, symbols) still has a height to scale by.
        const platform::FaceMetrics& m = font.face->metrics();
        const int units = m.capHeight > 0 ? m.capHeight : m.ascent;
        // Multiplying by the matrix entry gives the metric the same scale as the outlines. For
        // 1400 units of 2048 at 37 pixels per em, the height is about 25.3, so 25.
        height = core::roundHalfEven(double(units) * font.ppem / m.unitsPerEm * render::kOutlineMatrix.m22);
    }
    std::lock_guard lock(cache.mutex);
    cache.makeRoom();
    cache.referenceHeights.insert(key, height);
    return height;
}
