/*
 * Opens scalable fonts through FreeType and gives their glyphs as polygons of lines and quadratic
 * splines, with pixel widths and black boxes. A name is resolved to a font file, which is opened
 * once and shared by the faces that differ only in synthetic bold or slant. For an outline, the
 * glyph is copied out in font units under the engine lock, then scaled, transformed and measured
 * without it. The lock is not recursive, so a method that holds it must not call another that
 * takes it. Emptying the caches drops only their own references: a face still held by a caller
 * keeps its font file open.
 */
#include "platform/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "core/Rounding.h"

namespace platform {

namespace {

// FreeType objects are not thread-safe; one lock guards the library and every face.
std::mutex& engineMutex() {
    static std::mutex m;
    return m;
}

// Owned jointly by the cache and by each face built on it, so the FreeType face closes when the
// last of them goes.
struct FaceFile {
    FT_Face face = nullptr;
    ~FaceFile() {
        if (face) FT_Done_Face(face);
    }
};

struct Engine {
    FT_Library library = nullptr;
    // Keyed by path and face index. The map below adds embolden and shear, so a regular and a
    // synthetic bold face share one entry here.
    std::map<std::pair<QString, int>, std::shared_ptr<FaceFile>> files;
    std::map<std::tuple<QString, int, bool, double>, std::shared_ptr<const FontFace>> faces;
    // Not reset when the caches are emptied: a face opened again gets a new id, so whatever is
    // stored under the old id cannot be mistaken for it.
    std::atomic<uint64_t> nextId{1};
    // The face last opened by name: texts open the same face letter after letter.
    struct LastOpened {
        QString name;
        bool bold = false, italic = false;
        uint64_t resolverGeneration = 0;
        std::shared_ptr<const FontFace> face;
    } last;
    uint64_t clearings = 0; // a face opened while the cache was emptied is not kept as the last

    Engine() {
        // A null library marks the failed start, and openFontFaceFile then gives null for every
        // font.
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    // Faces must go before the library; the engine lives until exit.
    ~Engine() {
        last = {};
        faces.clear();
        files.clear();
        if (library) FT_Done_FreeType(library);
    }
};

Engine& engine() {
    static Engine e;
    return e;
}

enum class PointKind : uint8_t { On, Conic, Cubic };

struct RawPoint {
    double x, y; // font units
    PointKind kind;
};

struct RawGlyph {
    std::vector<std::vector<RawPoint>> contours;
    double advance = 0.0; // font units
};

// Rounds to the nearest 1/65536, the step of a 16.16 fixed-point number: 0.3 is 19660.8 steps and
// becomes 19661 / 65536, about 0.300003.
double toFixedGrid(double v) {
    return std::nearbyint(v * 65536.0) / 65536.0;
}

// The point on the curve that TrueType implies between two neighbouring conic control points.
// contourToPolygon and outlineBounds both use it, so they agree on where the pieces meet.
OutlinePoint midpoint(const OutlinePoint& a, const OutlinePoint& b) {
    return {toFixedGrid((a.x + b.x) / 2.0), toFixedGrid((a.y + b.y) / 2.0)};
}

// A cubic segment as quadratic pieces; the native outline has no cubic records.
void appendCubicAsQuadratics(const OutlinePoint& p0, const OutlinePoint& c1, const OutlinePoint& c2,
                             const OutlinePoint& p3, OutlinePolygon& polygon) {
    // The cubic is cut at t = 0.25, 0.5 and 0.75, and each piece is replaced by one quadratic with
    // the same end points.
    constexpr int kPieces = 4;
    auto at = [&](double t) {
        const double u = 1.0 - t;
        return OutlinePoint{u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
                            u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y +
                                t * t * t * p3.y};
    };
    auto derivative = [&](double t) {
        const double u = 1.0 - t;
        return OutlinePoint{3 * (u * u * (c1.x - p0.x) + 2 * u * t * (c2.x - c1.x) + t * t * (p3.x - c2.x)),
                            3 * (u * u * (c1.y - p0.y) + 2 * u * t * (c2.y - c1.y) + t * t * (p3.y - c2.y))};
    };
    for (int i = 0; i < kPieces; ++i) {
        // A quadratic's control point lies half a parameter step along the tangent from either
        // end. With h = 0.25 that is the derivative divided by 8, added at the start and
        // subtracted at the end.
        const double t0 = double(i) / kPieces, t1 = double(i + 1) / kPieces, h = t1 - t0;
        const OutlinePoint a = at(t0), d0 = derivative(t0), d1 = derivative(t1);
        // The last piece ends on p3 itself, the point from which the caller continues the contour.
        const OutlinePoint b = i + 1 == kPieces ? p3 : at(t1);
        // Control point where the two end tangents meet, averaged for robustness.
        const OutlinePoint ctrl{toFixedGrid(((a.x + d0.x * h / 2) + (b.x - d1.x * h / 2)) / 2),
                                toFixedGrid(((a.y + d0.y * h / 2) + (b.y - d1.y * h / 2)) / 2)};
        const OutlinePoint end{toFixedGrid(b.x), toFixedGrid(b.y)};
        polygon.curves.push_back({kPrimQSpline, {ctrl, end}});
    }
}

// Needs at least one point, since the first and last are read unchecked; loadRaw passes on no
// empty contour. Points are scaled, transformed and put on the grid first, so the implied
// midpoints are taken between final positions.
OutlinePolygon contourToPolygon(const std::vector<RawPoint>& raw, double scale, const GlyphMatrix& m) {
    struct P {
        OutlinePoint p;
        PointKind kind;
    };
    std::vector<P> pts;
    pts.reserve(raw.size());
    for (const RawPoint& r : raw) {
        const double x = r.x * scale, y = r.y * scale;
        pts.push_back({{toFixedGrid(m.m11 * x + m.m21 * y), toFixedGrid(m.m12 * x + m.m22 * y)}, r.kind});
    }
    OutlinePolygon polygon;
    const size_t n = pts.size();
    // The walk: the start point, then the sequence, then back to the start.
    std::vector<P> seq;
    if (pts[0].kind == PointKind::On) {
        polygon.start = pts[0].p;
        seq.assign(pts.begin() + 1, pts.end());
    } else if (pts[n - 1].kind == PointKind::On) {
        polygon.start = pts[n - 1].p;
        // The last point has become the start, so it leaves the sequence; the walk comes back to
        // it through closing.
        seq.assign(pts.begin(), pts.end() - 1);
    } else if (pts[0].kind == PointKind::Conic && pts[n - 1].kind == PointKind::Conic) {
        // No end of the list lies on the curve, so the start is the implied point between them:
        // controls at (0, 0) and (10, 0) give (5, 0). Both controls stay in the sequence.
        polygon.start = midpoint(pts[n - 1].p, pts[0].p);
        seq = pts;
    } else {
        // A cubic control at an end implies no point, so the list is rotated to begin at its first
        // point on the curve. With five points and first = 2, the sequence is 3, 4, 0, 1.
        size_t first = 0;
        while (first < n && pts[first].kind != PointKind::On)
            ++first;
        if (first == n) return polygon; // no point on the curve: nothing to walk
        polygon.start = pts[first].p;
        seq.assign(pts.begin() + first + 1, pts.end());
        seq.insert(seq.end(), pts.begin(), pts.begin() + first);
    }
    const P closing{polygon.start, PointKind::On};
    // Past the end of the sequence comes the start point, so a curve whose end is not listed
    // closes the contour. A contour ending in an On point gets no closing line.
    auto pointAt = [&](size_t i) -> const P& { return i < seq.size() ? seq[i] : closing; };

    OutlinePoint current = polygon.start;
    size_t i = 0;
    while (i < seq.size()) {
        const P& p = seq[i];
        if (p.kind == PointKind::On) {
            // Successive line points share one record; a new one begins only at the start or after
            // a spline.
            if (polygon.curves.empty() || polygon.curves.back().type != kPrimLine)
                polygon.curves.push_back({kPrimLine, {}});
            polygon.curves.back().points.push_back(p.p);
            current = p.p;
            ++i;
        } else if (p.kind == PointKind::Conic) {
            // A run of conic controls becomes one record whose last point is its end. From start
            // A, the points B and C (conic) and D (on) give {B, C, D}; the implied point between B
            // and C is not stored.
            OutlineCurve curve{kPrimQSpline, {}};
            while (i < seq.size() && seq[i].kind == PointKind::Conic)
                curve.points.push_back(seq[i++].p);
            const P& end = pointAt(i);
            curve.points.push_back(end.p);
            current = end.p;
            // The end is skipped only when it came from the sequence; the closing point has no
            // index there.
            if (i < seq.size() && end.kind == PointKind::On) ++i;
            polygon.curves.push_back(std::move(curve));
        } else {
            const OutlinePoint c1 = p.p;
            // A cubic takes two controls and an end. When the sequence holds just the two
            // controls, the end is the start point.
            const OutlinePoint c2 = pointAt(i + 1).p;
            const OutlinePoint end = pointAt(i + 2).p;
            appendCubicAsQuadratics(current, c1, c2, end, polygon);
            current = end;
            i += 3;
        }
    }
    return polygon;
}

// Exact bounds of a polygon walk, curve extremes included.
struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // The first point sets all four limits. Without this flag the zeros above would pull the
    // origin into the bounds of every glyph.
    bool any = false;
    void add(const OutlinePoint& p) {
        if (!any) {
            xMin = xMax = p.x;
            yMin = yMax = p.y;
            any = true;
            return;
        }
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    void addQuad(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
        // Adds the end but not a, which the caller has already added as the start or the end of
        // the piece before.
        add(c);
        auto extreme = [](double p0, double p1, double p2, double& t) {
            const double d = p0 - 2 * p1 + p2;
            // With d = 0 the coordinate runs evenly along the curve, so its limits are at the
            // ends, and the division below would be by zero.
            if (d == 0) return false;
            // The parameter where the derivative is zero. For 0, 10, 0 it is -10 / -20 = 0.5,
            // where the curve reaches 5: the bounds stop at 5, not at the control point's 10.
            t = (p0 - p1) / d;
            return t > 0 && t < 1;
        };
        double t;
        auto point = [&](double t) {
            const double u = 1 - t;
            return OutlinePoint{u * u * a.x + 2 * u * t * b.x + t * t * c.x,
                                u * u * a.y + 2 * u * t * b.y + t * t * c.y};
        };
        if (extreme(a.x, b.x, c.x, t)) add(point(t));
        if (extreme(a.y, b.y, c.y, t)) add(point(t));
    }
};

Bounds outlineBounds(const std::vector<OutlinePolygon>& polygons) {
    Bounds b;
    for (const OutlinePolygon& poly : polygons) {
        b.add(poly.start);
        OutlinePoint current = poly.start;
        for (const OutlineCurve& curve : poly.curves) {
            if (curve.type == kPrimLine) {
                for (const OutlinePoint& p : curve.points)
                    b.add(p);
                if (!curve.points.empty()) current = curve.points.back();
            } else {
                const size_t n = curve.points.size();
                for (size_t i = 0; i + 1 < n; ++i) {
                    // Splits the record at its implied points: {B, C, D} is measured as a piece
                    // with control B ending midway to C, then one with control C ending at D.
                    const OutlinePoint c =
                        i + 2 == n ? curve.points[i + 1] : midpoint(curve.points[i], curve.points[i + 1]);
                    b.addQuad(current, curve.points[i], c);
                    current = c;
                }
            }
        }
    }
    return b;
}

} // namespace

struct FontFace::Impl {
    std::shared_ptr<FaceFile> file;

    // Caller holds the engine lock. Coordinates in font units, with the
    // synthetic bold and oblique that the resolver asked for.
    bool loadRaw(FT_UInt glyphIndex, const ResolvedFace& source, RawGlyph& out) const {
        FT_Face face = file->face;
        // Unscaled, unhinted points depend on no size set in the FreeType face, so faces of
        // different sizes and styles can share it.
        const FT_Int32 flags =
            FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;
        // Loading overwrites the face's single glyph slot, so everything needed is copied into out
        // before the lock is released.
        if (FT_Load_Glyph(face, glyphIndex, flags) != 0) return false;
        FT_GlyphSlot slot = face->glyph;
        // Taken before the format check, so a glyph without an outline still has its advance.
        out.advance = double(slot->advance.x);
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
        FT_Outline& outline = slot->outline;
        double unit = 1.0;
        if (source.embolden && outline.n_points > 0) {
            // Embolden at 64 times the font units so the strength keeps its fraction.
            FT_Matrix up{64 << 16, 0, 0, 64 << 16};
            FT_Outline_Transform(&outline, &up);
            // One 24th of the em in 1/64 units. For 2048 units that is 5461, or 85.33 font units;
            // without the factor 64 the division would give 85.
            const FT_Pos strength = FT_Pos(face->units_per_EM) * 64 / 24;
            FT_Outline_EmboldenXY(&outline, strength, strength);
            unit = 1.0 / 64.0;
            // The advance grows by the same 24th of the em as the strokes, so bold letters keep
            // their distance.
            out.advance += double(face->units_per_EM) / 24.0;
        }
        int first = 0;
        for (int c = 0; c < outline.n_contours; ++c) {
            // FreeType stores the index of each contour's last point, inclusive, so the next
            // contour begins one after it.
            const int last = outline.contours[c];
            std::vector<RawPoint> contour;
            for (int i = first; i <= last; ++i) {
                const char tag = FT_CURVE_TAG(outline.tags[i]);
                const PointKind kind = tag == FT_CURVE_TAG_ON      ? PointKind::On
                                       : tag == FT_CURVE_TAG_CUBIC ? PointKind::Cubic
                                                                   : PointKind::Conic;
                double x = double(outline.points[i].x) * unit;
                const double y = double(outline.points[i].y) * unit;
                // Slants around the baseline: a point at y = 0 stays, and higher points move right
                // when shear is positive. It follows the emboldening, so the thickened outline is
                // what leans.
                x += source.shear * y;
                contour.push_back({x, y, kind});
            }
            if (!contour.empty()) out.contours.push_back(std::move(contour));
            first = last + 1;
        }
        return true;
    }

    FT_UInt glyphIndex(char32_t code) const {
        FT_Face face = file->face;
        // The caller holds the engine lock. Index 0 means the face lacks the character:
        // hasCharacter and outline take it as absent, while advance measures the default glyph
        // there. In a symbol font, 0x41 is looked up again as 0xF041.
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
        // Symbol fonts keep their characters at U+F000 + code, and Windows finds them by code.
        if (index == 0 && code <= 0xFF && face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL)
            return FT_Get_Char_Index(face, FT_ULong(0xF000 + code));
        return index;
    }
};

FontFace::~FontFace() = default;

bool FontFace::hasCharacter(char32_t code) const {
    std::lock_guard lock(engineMutex());
    return impl_->glyphIndex(code) != 0;
}

GlyphOutline FontFace::outline(char32_t code, double ppem, const GlyphMatrix& m) const {
    GlyphOutline result;
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (!(ppem > 0)) return result;
    RawGlyph raw;
    {
        // Held only while FreeType is used; the rest works on the copy in raw.
        std::lock_guard lock(engineMutex());
        const FT_UInt index = impl_->glyphIndex(code);
        if (index == 0 || !impl_->loadRaw(index, source_, raw)) return result;
    }
    // unitsPerEm is above zero for every opened face, as openFontFaceFile puts 1000 in place of a
    // missing value.
    const double scale = ppem / double(metrics_.unitsPerEm);
    for (const auto& contour : raw.contours) {
        OutlinePolygon polygon = contourToPolygon(contour, scale, m);
        if (!polygon.curves.empty()) result.polygons.push_back(std::move(polygon));
    }
    if (result.polygons.empty()) return result;
    const Bounds b = outlineBounds(result.polygons);
    // The box grows outward to whole pixels: x from -0.25 to 7.5 gives left -1, right 8 and a
    // width of 9. The origin is the top left corner, with y pointing up.
    const double left = std::floor(b.xMin), bottom = std::floor(b.yMin);
    const double right = std::ceil(b.xMax), top = std::ceil(b.yMax);
    result.originX = core::truncToInt(left);
    result.originY = core::truncToInt(top);
    // An outline with no width on a whole pixel, such as x = 3 throughout, would give 0; it still
    // counts as one pixel.
    result.blackBoxX = std::max(1, core::truncToInt(right - left));
    result.blackBoxY = std::max(1, core::truncToInt(top - bottom));
    return result;
}

AbcWidths FontFace::abcWidths(char32_t code, double ppem) const {
    AbcWidths abc;
    if (!(ppem > 0)) return abc;
    // A character the face lacks takes the advance of the face's default glyph.
    const int32_t advancePx = core::roundHalfEven(advance(code, ppem));
    const GlyphOutline shape = outline(code, ppem);
    if (shape.empty()) {
        // Nothing to draw, as for a space: the whole advance goes into c.
        abc.c = advancePx;
        return abc;
    }
    abc.a = shape.originX;
    abc.b = uint32_t(shape.blackBoxX);
    // Makes a + b + c equal the rounded advance: 10 with a = 1 and b = 7 leaves 2. It is negative
    // when the black box reaches past the advance.
    abc.c = advancePx - abc.a - shape.blackBoxX;
    return abc;
}

double FontFace::advance(char32_t code, double ppem) const {
    std::lock_guard lock(engineMutex());
    RawGlyph raw;
    if (!impl_->loadRaw(impl_->glyphIndex(code), source_, raw)) return 0.0;
    // Scales linearly without hinting: 1024 of 2048 units at 12 pixels per em is 6 pixels, and
    // synthetic bold adds 12 / 24 = 0.5.
    return raw.advance * ppem / double(metrics_.unitsPerEm);
}

std::shared_ptr<const FontFace> openFontFaceFile(const ResolvedFace& source) {
    if (!source.valid()) return nullptr;
    // Held through the lookup, opening and insertion, so two threads asking for the same source
    // get the same face.
    std::lock_guard lock(engineMutex());
    Engine& e = engine();
    if (!e.library) return nullptr;
    const auto faceKey = std::make_tuple(source.file, source.index, source.embolden, source.shear);
    if (auto it = e.faces.find(faceKey); it != e.faces.end()) return it->second;

    const auto fileKey = std::make_pair(source.file, source.index);
    std::shared_ptr<FaceFile> file;
    if (auto it = e.files.find(fileKey); it != e.files.end()) {
        file = it->second;
    } else {
        file = std::make_shared<FaceFile>();
        if (FT_New_Face(e.library, source.file.toLocal8Bit().constData(), source.index, &file->face) != 0) {
            // Left null so that the destructor of FaceFile does not close a face that was never
            // opened.
            file->face = nullptr;
            return nullptr;
        }
        // A font with bitmaps only has no outlines to give. Returning drops the last reference,
        // which closes the face.
        if (!FT_IS_SCALABLE(file->face)) return nullptr;
        // Unicode comes first. The symbol map is the second choice, and glyphIndex relies on it to
        // look characters up at 0xF000 + code.
        if (FT_Select_Charmap(file->face, FT_ENCODING_UNICODE) != 0)
            FT_Select_Charmap(file->face, FT_ENCODING_MS_SYMBOL);
        // Stored only after all checks, so a file that failed is tried afresh at the next call.
        e.files.emplace(fileKey, file);
    }

    std::shared_ptr<FontFace> face(new FontFace());
    face->id_ = e.nextId++;
    face->source_ = source;
    face->impl_ = std::make_shared<FontFace::Impl>();
    face->impl_->file = file;
    FT_Face ft = file->face;
    FaceMetrics& m = face->metrics_;
    m.unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The cap height is read from version
    // 2 on, where that field first exists.
    if (os2 && os2->version != 0xFFFF) {
        m.ascent = os2->usWinAscent;
        m.descent = os2->usWinDescent;
        if (os2->version >= 2 && os2->sCapHeight > 0) m.capHeight = os2->sCapHeight;
    }
    // Without usable OS/2 values the general ascender and descender serve. FreeType counts the
    // descender negative below the baseline, hence the sign change.
    if (m.ascent + m.descent <= 0) {
        m.ascent = ft->ascender;
        m.descent = -ft->descender;
    }
    if (m.ascent + m.descent <= 0) {
        // The last resort splits the em four to one: 1000 units give an ascent of 800 and a
        // descent of 200.
        m.ascent = m.unitsPerEm * 4 / 5;
        m.descent = m.unitsPerEm - m.ascent;
    }
    e.faces.emplace(faceKey, face);
    return face;
}

std::shared_ptr<const FontFace> openFontFace(const QString& name, bool bold, bool italic) {
    // Read before the name is resolved: if the generation changes meanwhile, the entry stored
    // below carries the old number and does not match the next call.
    const uint64_t generation = fontResolverGeneration();
    uint64_t clearings = 0;
    {
        // This block ends before openFontFaceFile, which takes the same lock; keeping it would
        // block this thread on itself.
        std::lock_guard lock(engineMutex());
        clearings = engine().clearings;
        const Engine::LastOpened& last = engine().last;
        if (last.face && last.resolverGeneration == generation && last.bold == bold &&
            last.italic == italic && last.name == name)
            return last.face;
    }
    std::shared_ptr<const FontFace> face = openFontFaceFile(resolveFontFace(name, bold, italic));
    std::lock_guard lock(engineMutex());
    // Kept only if no clearing came between the two locks, or an emptied cache would hold a face
    // again. A null face may be stored, but the check above never returns it.
    if (engine().clearings == clearings) engine().last = {name, bold, italic, generation, face};
    return face;
}

std::shared_ptr<const FontFace> openFontFaceFor(const QString& name, bool bold, bool italic, char32_t code) {
    std::shared_ptr<const FontFace> face = openFontFace(name, bold, italic);
    // The face asked for is kept when it has the character, and below also when no fallback can be
    // found or opened. The result is null only when that first face could not be opened.
    if (!face || face->hasCharacter(code)) return face;
    const ResolvedFace fallback = resolveFallbackFace(name, bold, italic, code);
    if (!fallback.valid()) return face;
    std::shared_ptr<const FontFace> other = openFontFaceFile(fallback);
    return other ? other : face;
}

void clearFontFaceCache() {
    std::lock_guard lock(engineMutex());
    engine().last = {};
    // Tells an openFontFace call that is between its two locks not to store its face as the last
    // one.
    ++engine().clearings;
    engine().faces.clear();
    engine().files.clear();
}

} // namespace platform
