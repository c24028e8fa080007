#include "Ef2Writer.h"

#include <algorithm>
#include <cmath>

#include "core/BinaryStream.h"
#include "core/Rounding.h"
#include "render/letters/EngravingFontCipher.h"

namespace hershey {

namespace {

// Pen bytes of the strokes we write: a point that moves, a point that draws.
constexpr uint8_t kPenMove = 2;
constexpr uint8_t kPenLine = 2 | 4;

struct Profile {
    std::vector<double> left, right; // NaN where a band has no ink
};

constexpr int kBands = 64;
constexpr size_t kMaxPairs = 1000;

Profile profileOf(const Glyph& g, double bottom, double top, int widen) {
    Profile p;
    p.left.assign(kBands, NAN);
    p.right.assign(kBands, NAN);
    const double h = (top - bottom) / kBands;
    auto mark = [&](int j, double x) {
        if (j < 0 || j >= kBands) return;
        p.left[size_t(j)] = std::isnan(p.left[size_t(j)]) ? x : std::min(p.left[size_t(j)], x);
        p.right[size_t(j)] = std::isnan(p.right[size_t(j)]) ? x : std::max(p.right[size_t(j)], x);
    };
    for (const Polyline& l : g.lines) {
        for (size_t k = 0; k < l.size(); ++k) {
            const Point a = l[k], b = k + 1 < l.size() ? l[k + 1] : l[k];
            // Sample the segment finely enough to touch every band it crosses.
            const int steps = std::max(1, int(std::ceil(std::fabs(b.y - a.y) / h * 2)));
            for (int s = 0; s <= steps; ++s) {
                const double t = double(s) / steps;
                mark(int(std::floor((a.y + (b.y - a.y) * t - bottom) / h)), a.x + (b.x - a.x) * t);
            }
        }
    }
    // Widened vertically, letters that nearly touch across bands count as close.
    Profile w = p;
    for (int j = 0; j < kBands; ++j)
        for (int d = -widen; d <= widen; ++d) {
            const int k = j + d;
            if (k < 0 || k >= kBands || std::isnan(p.left[size_t(k)])) continue;
            double& l = w.left[size_t(j)];
            double& r = w.right[size_t(j)];
            l = std::isnan(l) ? p.left[size_t(k)] : std::min(l, p.left[size_t(k)]);
            r = std::isnan(r) ? p.right[size_t(k)] : std::max(r, p.right[size_t(k)]);
        }
    return w;
}

struct Gap {
    double least = NAN; // narrowest white between the two (widened profiles)
    double mean = NAN;  // mean white over the bands where both have ink
};

Gap gapBetween(const Glyph& a, const Profile& ra, const Profile& rb, const Profile& wa, const Profile& wb) {
    Gap g;
    double sum = 0;
    int n = 0;
    for (int j = 0; j < kBands; ++j) {
        const size_t k = size_t(j);
        if (!std::isnan(wa.right[k]) && !std::isnan(wb.left[k])) {
            const double d = a.advance - wa.right[k] + wb.left[k];
            g.least = std::isnan(g.least) ? d : std::min(g.least, d);
        }
        if (!std::isnan(ra.right[k]) && !std::isnan(rb.left[k])) {
            sum += a.advance - ra.right[k] + rb.left[k];
            ++n;
        }
    }
    if (n > 0) g.mean = sum / n;
    return g;
}

} // namespace

std::vector<KernPair> computeKerning(const Face& face) {
    const double bottom = face.descender - 0.1 * face.capHeight;
    const double top = std::max(face.ascender, face.capHeight) + 0.1 * face.capHeight;
    const double scale = kUnits / face.capHeight;
    QString chars;
    for (char16_t c = 'A'; c <= 'Z'; ++c)
        chars += QChar(c);
    for (char16_t c = 'a'; c <= 'z'; ++c)
        chars += QChar(c);
    chars += QStringLiteral(".,");
    std::vector<Profile> raw, wide;
    for (QChar c : chars) {
        raw.push_back(profileOf(*face.find(c.unicode()), bottom, top, 0));
        wide.push_back(profileOf(*face.find(c.unicode()), bottom, top, 2));
    }
    auto gap = [&](QChar a, QChar b) {
        const qsizetype i = chars.indexOf(a), k = chars.indexOf(b);
        return gapBetween(*face.find(a.unicode()), raw[size_t(i)], raw[size_t(k)], wide[size_t(i)],
                          wide[size_t(k)]);
    };

    // What a pair of straight letters leaves between them is the measure.
    const double upper = gap(u'H', u'H').mean;
    const double lower = gap(u'n', u'n').mean;

    std::vector<KernPair> pairs;
    for (QChar a : chars) {
        // Lower-case letters are made to follow each other; only those with open
        // sides take part as the first letter of a pair.
        if (a == u'.' || a == u',' || (a.isLower() && !QStringLiteral("fkrvwy").contains(a))) continue;
        for (QChar b : chars) {
            const Gap g = gap(a, b);
            if (std::isnan(g.mean) || std::isnan(g.least)) continue;
            const double target = (a.isUpper() && (b.isUpper() || !b.isLetter())) ? upper : lower;
            // Close most of the extra white, but never closer than half the usual gap.
            double kern = -0.7 * (g.mean - target);
            kern = std::max(kern, -(g.least - 0.5 * target));
            const int32_t value = core::roundHalfEven(kern * scale);
            if (value <= -kUnits / 20) pairs.push_back({a.unicode(), b.unicode(), value});
        }
    }
    // The strongest pairs matter; the list is searched pair by pair.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const KernPair& x, const KernPair& y) { return x.value < y.value; });
    if (pairs.size() > kMaxPairs) pairs.resize(kMaxPairs);
    return pairs;
}

QByteArray writeEf2(const Face& face, const std::vector<KernPair>& pairs, const FontInfo& info) {
    const double scale = kUnits / face.capHeight;
    auto unit = [&](double v) { return core::roundHalfEven(v * scale); };

    core::BinaryWriter body;
    body.writeUInt16(kUnits);
    body.writeUInt16(uint16_t(std::min<size_t>(pairs.size(), 65535)));
    for (size_t k = 0; k < pairs.size() && k < 65535; ++k) {
        body.writeUInt16(pairs[k].first);
        body.writeUInt16(pairs[k].second);
        body.writeInt32(pairs[k].value);
    }
    for (const auto& [code, g] : face.glyphs) {
        std::vector<std::pair<uint8_t, std::pair<int32_t, int32_t>>> strokes;
        if (!g.empty()) {
            strokes.push_back({0, {0, 0}}); // the reference point: origin on the baseline
            for (const Polyline& l : g.lines)
                for (size_t k = 0; k < l.size(); ++k)
                    strokes.push_back({k == 0 ? kPenMove : kPenLine, {unit(l[k].x), unit(l[k].y)}});
        }
        body.writeUInt16(code);
        body.writeUInt16(uint16_t(std::clamp(unit(g.advance), 0, 65535)));
        body.writeUInt16(uint16_t(strokes.size()));
        body.writeInt16(0);
        body.writeUInt8(0);
        body.writeUInt8(0);
        body.writeUInt32(0);
        for (const auto& s : strokes) {
            body.writeUInt8(s.first);
            body.writeZeros(3);
            body.writeInt32(s.second.first);
            body.writeInt32(s.second.second);
        }
    }

    core::BinaryWriter file;
    file.writeBytes("V4.2", 4);
    file.writeShortString(info.description, 250);
    file.writeShortString(info.source, 250);
    file.writeShortString(info.sample, 250);
    // Line height: cap height plus the descender room of a new font (1500 + 600).
    file.writeInt32(kUnits);
    file.writeInt32(kUnits * 2 / 5);
    file.writeBytes(render::encipherFontBody(body.data()));
    return file.take();
}

} // namespace hershey
