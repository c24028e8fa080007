/*
 * Turns a Hershey stroke file into glyphs whose left edge is x = 0 and whose baseline is y = 0,
 * and provides the helpers that measure and extend such glyphs. Reading takes two passes, because
 * the baseline comes from the bottom of "H", which is known only once the raw records are in. The
 * second pass then shifts and flips each point.
 */
#include "HersheyFont.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace hershey {

// With no points the four outputs keep the caller's values, so check the result before using them.
bool Glyph::bounds(double& minX, double& minY, double& maxX, double& maxY) const {
    bool any = false;
    for (const Polyline& l : lines)
        for (const Point& p : l) {
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    return any;
}

// Scales about the other glyph's origin, then shifts; advance stays unchanged. Don't pass the
// glyph itself: push_back may reallocate the list being walked.
void Glyph::add(const Glyph& other, double dx, double dy, double scale) {
    for (const Polyline& l : other.lines) {
        Polyline m;
        for (const Point& p : l)
            m.push_back({p.x * scale + dx, p.y * scale + dy});
        lines.push_back(std::move(m));
    }
}

void Glyph::addLine(std::initializer_list<Point> pts) {
    lines.emplace_back(pts);
}

QString readJhf(const QString& path, Face& face) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
    struct Raw {
        int left, right;
        std::vector<std::vector<std::pair<int, int>>> lines;
    };
    std::vector<Raw> raw;
    QByteArray pending;
    while (!f.atEnd() && raw.size() < 95) {
        QByteArray line = f.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        pending += line;
        if (pending.size() < 8) continue;
        // The count includes the left/right pair, so a count of 9 needs 8 + 18 = 26 characters.
        const int count = pending.mid(5, 3).trimmed().toInt();
        // A record may be wrapped over several lines: read until all its pairs are there.
        if (pending.size() < 8 + 2 * count) continue;
        Raw r;
        // Coordinates are offsets from 'R': 'M' gives -5 and 'W' gives 5, an advance of 10.
        r.left = pending[8] - 'R';
        r.right = pending[9] - 'R';
        r.lines.emplace_back();
        for (int k = 1; k < count; ++k) {
            const char a = pending[8 + 2 * k], b = pending[9 + 2 * k];
            // This pair lifts the pen, so the next point starts a new polyline.
            if (a == ' ' && b == 'R') {
                r.lines.emplace_back();
                continue;
            }
            r.lines.back().push_back({a - 'R', b - 'R'});
        }
        raw.push_back(std::move(r));
        pending.clear();
    }
    if (raw.size() < 95) return QStringLiteral("%1 holds fewer than 95 glyphs").arg(path);

    // Raw y grows downwards, so the top is the minimum. With "H" from -12 to 9, capHeight is 21.
    auto extent = [&](char c, bool top) {
        const Raw& r = raw[size_t(c - 32)];
        int v = top ? 1000 : -1000;
        for (const auto& l : r.lines)
            for (const auto& p : l)
                v = top ? std::min(v, p.second) : std::max(v, p.second);
        return v;
    };
    const int baseline = extent('H', false);
    face.capHeight = baseline - extent('H', true);
    face.xHeight = baseline - extent('x', true);
    face.ascender = baseline - extent('d', true);
    face.descender = baseline - extent('p', false);
    for (size_t i = 0; i < raw.size(); ++i) {
        const Raw& r = raw[i];
        Glyph g;
        g.advance = r.right - r.left;
        for (const auto& l : r.lines) {
            // Dropping empty strokes keeps empty() true for glyphs without ink, such as the space.
            if (l.empty()) continue;
            Polyline pl;
            for (const auto& p : l)
                pl.push_back({double(p.first - r.left), double(baseline - p.second)});
            g.lines.push_back(std::move(pl));
        }
        face.glyphs[char16_t(32 + i)] = std::move(g);
    }
    return QString();
}

} // namespace hershey
