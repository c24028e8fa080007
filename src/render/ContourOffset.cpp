#include "render/ContourOffset.h"

#include <algorithm>
#include <cmath>

#include "core/Rounding.h"

namespace {

constexpr double kTinyDivisor = 0.00001;    // stands in for a zero x difference or slope difference
constexpr double kTinyTestDivisor = 0.0001; // the same in the point tests
constexpr int64_t kNearSquared = 25;        // 0.05 mm
constexpr double kStraightTolerance = 0.05; // slope difference of a nearly straight run
constexpr int32_t kInsideSampleStep = 2;
constexpr int32_t kOutsideSampleStep = 100;
// Samples of one offset path: 20 m of outline at the inside step, 1 km at the
// outside one. A huge shape is sampled more coarsely instead of taking minutes
// and gigabytes.
constexpr double kMostSamples = 1.0e6;

double slope(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    return dx == 0.0 ? (y2 - y1) / kTinyDivisor : (y2 - y1) / dx;
}

double slope(const TPolyPoint& a, const TPolyPoint& b) {
    return slope(a.X, a.Y, b.X, b.Y);
}

bool onOneAxis(const TPolyPoint& a, const TPolyPoint& b, const TPolyPoint& c) {
    return (a.X == b.X && b.X == c.X) || (a.Y == b.Y && b.Y == c.Y);
}

// One sub-contour: first and last index.
struct Span {
    int s = 0;
    int e = 0;
};

template <typename P> std::vector<Span> subContours(const std::vector<P>& points, uint8_t P::*pen) {
    std::vector<Span> spans;
    const int count = int(points.size());
    for (int s = 0; s < count;) {
        int e = s;
        while (e + 1 < count && points[e + 1].*pen != 0)
            ++e;
        spans.push_back({s, e});
        s = e + 1;
    }
    return spans;
}

std::vector<Span> subContours(const std::vector<TPolyPoint>& points) {
    return subContours(points, &TPolyPoint::Pen);
}

// Calls f(a, b) for every drawn edge of every sub-contour, and for the
// closing edge of a sub-contour whose last point is not its first.
template <typename F> void forEachClosedEdge(const std::vector<TPolyPoint>& points, F&& f) {
    for (const Span& sp : subContours(points)) {
        for (int i = sp.s + 1; i <= sp.e; ++i)
            f(points[i - 1], points[i]);
        const TPolyPoint& first = points[sp.s];
        const TPolyPoint& last = points[sp.e];
        if (sp.e > sp.s + 1 && (first.X != last.X || first.Y != last.Y)) f(last, first);
    }
}

struct Corner {
    double x = 0;
    double y = 0;
    uint8_t pen = 0;
};

// The offset line y = m x + t of the edge a -> b at distance d toward (-dy, dx).
void offsetLine(const TPolyPoint& a, const TPolyPoint& b, double d, double& m, double& t) {
    const double dx = double(b.X) - a.X;
    m = slope(a, b);
    const double shift = std::sqrt(m * m + 1.0) * d;
    t = a.Y - m * a.X + (dx >= 0.0 ? shift : -shift);
}

Corner offsetCorner(const TPolyPoint& a, const TPolyPoint& b, const TPolyPoint& n, double d) {
    double mA, tA, mB, tB;
    offsetLine(a, b, d, mA, tA);
    offsetLine(b, n, d, mB, tB);
    double div = mB - mA;
    if (div == 0.0) div = kTinyDivisor;
    Corner c;
    c.x = (tA - tB) / div;
    c.y = mA * c.x + tA;
    return c;
}

} // namespace

// --- Contour clean-up, orientation, reversal ---

// Each pass below reads the points still to come from `in` and keeps its
// survivors in `out`: a removal costs nothing, so the clean-up stays linear
// however many points a curve has. Point i of the rules is out.back(), point
// i + 1 is in[r] and point i + 2 is in[r + 1].
void CleanContour(std::vector<TPolyPoint>& p) {
    if (p.size() < 2) return;
    std::vector<TPolyPoint> out;
    out.reserve(p.size());

    // Points too near their predecessor.
    out.push_back(p[0]);
    for (size_t r = 1; r < p.size(); ++r) {
        const int64_t dx = int64_t(p[r].X) - out.back().X;
        const int64_t dy = int64_t(p[r].Y) - out.back().Y;
        if (dx * dx + dy * dy > kNearSquared) out.push_back(p[r]);
    }
    p.swap(out);
    if (p.size() < 3) return;

    // Middle points of runs along one axis, the closing corner included. start
    // is the sub-contour's first point after its move; while it is point i + 1
    // a removal there moves it on to the next point.
    {
        const std::vector<TPolyPoint>& in = p;
        const size_t n = in.size();
        out.clear();
        out.push_back(in[0]);
        size_t r = 1, start = 1;
        auto at = [&](size_t k) -> const TPolyPoint& {
            return k < out.size() ? out[k] : in[r + (k - out.size())];
        };
        while (n - r >= 2) {
            if (out.back().Pen == 0) start = out.size();
            bool removed = false;
            if (in[r].Pen && in[r + 1].Pen && onOneAxis(out.back(), in[r], in[r + 1])) {
                ++r;
                removed = true;
            }
            if (r < n) {
                const bool nextIsMove = n - r >= 2 && in[r + 1].Pen == 0;
                if ((nextIsMove || n - r == 1) && onOneAxis(out.back(), in[r], at(start))) {
                    ++r;
                    removed = true;
                }
            }
            if (!removed) out.push_back(in[r++]);
        }
        out.insert(out.end(), in.begin() + r, in.end());
    }
    p.swap(out);

    // Middle points of nearly straight runs; a run is compared with its first segment.
    {
        const std::vector<TPolyPoint>& in = p;
        const size_t n = in.size();
        out.clear();
        out.push_back(in[0]);
        size_t r = 1;
        double s1 = 0.0;
        bool justRemoved = false;
        while (n - r >= 2) {
            const TPolyPoint &a = out.back(), &b = in[r], &c = in[r + 1];
            if (!b.Pen || !c.Pen) {
                out.push_back(in[r++]);
                justRemoved = false;
                continue;
            }
            if (!justRemoved) s1 = slope(a, b);
            const double diff = (b.X == c.X && b.Y == c.Y) ? 0.0 : slope(b, c) - s1;
            if (-kStraightTolerance < diff && diff < kStraightTolerance) {
                ++r;
                justRemoved = true;
            } else {
                out.push_back(in[r++]);
                justRemoved = false;
            }
        }
        out.insert(out.end(), in.begin() + r, in.end());
    }
    p.swap(out);
}

bool CheckContourOrientation(const std::vector<TPolyPoint>& p) {
    if (p.size() < 2) return true;
    const TPolyPoint &p0 = p[0], &p1 = p[1];
    const double cx = (double(p0.X) + p1.X) / 2.0;
    const double cy = (double(p0.Y) + p1.Y) / 2.0;
    int high = 0, low = 0; // crossings at or beyond the midpoint, and before it
    const bool horizontal = p0.Y == p1.Y;
    bool first = true;
    forEachClosedEdge(p, [&](const TPolyPoint& a, const TPolyPoint& b) {
        if (first) { // the judged segment itself
            first = false;
            return;
        }
        // Along the line through the midpoint, across the first segment.
        const double ua = horizontal ? a.X : a.Y, ub = horizontal ? b.X : b.Y;
        const double c = horizontal ? cx : cy;
        if (!((ua < c && c < ub) || (ub < c && c < ua))) return;
        const double va = horizontal ? a.Y : a.X, vb = horizontal ? b.Y : b.X;
        const double v = va - (va - vb) / (ua - ub) * (ua - c);
        if (v >= (horizontal ? cy : cx))
            ++high;
        else
            ++low;
    });
    if (horizontal) {
        if (p0.X > p1.X) return high % 2 == 0;
        if (p0.X < p1.X) return low % 2 == 0;
        return true;
    }
    if (p0.Y > p1.Y) return low % 2 == 0;
    return high % 2 == 0;
}

void ReverseSubContours(std::vector<TPolyPoint>& p) {
    for (const Span& sp : subContours(p)) {
        std::reverse(p.begin() + sp.s, p.begin() + sp.e + 1);
        for (int i = sp.s; i <= sp.e; ++i)
            p[i].Pen = 1;
        p[sp.s].Pen = 0;
    }
}

namespace render {

// --- Offset corners ---

void ContourOffset::OffsetContourInside(int32_t d) {
    computeCorners(d, false);
}

void ContourOffset::OffsetContourOutside(int32_t d) {
    computeCorners(d, true);
}

void ContourOffset::computeCorners(int32_t d, bool dropSwallowed) {
    const std::vector<TPolyPoint>& p = input_;
    const int count = int(p.size());
    std::vector<Corner> corners;
    for (int s = 0; s < count - 3;) {
        int e = s;
        while (e + 1 < count && p[e + 1].Pen != 0)
            ++e;
        const size_t firstCorner = corners.size();
        Corner previous; // as computed, before any change
        for (int i = s; i < e; ++i) {
            const TPolyPoint& n = (i + 2 <= e) ? p[i + 2] : p[s + 1];
            Corner m = offsetCorner(p[i], p[i + 1], n, d);
            m.pen = i == s ? 0 : 1;
            const Corner computed = m;
            if (dropSwallowed && p[i].Pen != 0 && i > s) {
                // The normals at both ends of the edge cross within this one: the edge turned over.
                const double s1 = slope(p[i].X, p[i].Y, previous.x, previous.y);
                const double c1 = p[i].Y - s1 * p[i].X;
                const double s2 = slope(p[i + 1].X, p[i + 1].Y, m.x, m.y);
                const double c2 = p[i + 1].Y - s2 * p[i + 1].X;
                double div = s2 - s1;
                if (div == 0.0) div = kTinyDivisor;
                const double rx = (c1 - c2) / div;
                const double ry = s1 * rx + c1;
                const bool inBox =
                    std::min<double>(p[i + 1].X, m.x) <= rx && rx <= std::max<double>(p[i + 1].X, m.x) &&
                    std::min<double>(p[i + 1].Y, m.y) <= ry && ry <= std::max<double>(p[i + 1].Y, m.y);
                if (inBox && corners.size() >= 2) {
                    Corner& last = corners.back();
                    last.x = corners[corners.size() - 2].x;
                    last.y = corners[corners.size() - 2].y;
                    m.x = last.x + 1.0;
                    m.y = last.y + 1.0;
                }
            }
            previous = computed;
            corners.push_back(m);
        }
        if (corners.size() > firstCorner) {
            Corner closing = corners[firstCorner];
            closing.pen = 1;
            corners.push_back(closing);
        }
        s = e + 1;
    }
    offset_.clear();
    offset_.reserve(corners.size());
    for (const Corner& c : corners)
        offset_.push_back({core::roundHalfEven(c.x), core::roundHalfEven(c.y), c.pen, 0});
}

// --- Sampling ---

void ContourOffset::alignOffsetPoints() {
    // [Q1 move, Q2 .. Qn, Q1] becomes [Qn move, Q1 .. Qn]: point j then lies opposite contour point j.
    std::vector<OffsetPoint> aligned;
    aligned.reserve(offset_.size());
    for (const Span& sp : subContours(offset_, &OffsetPoint::pen)) {
        if (sp.e == sp.s) {
            aligned.push_back(offset_[sp.s]);
            continue;
        }
        OffsetPoint head = offset_[sp.e - 1];
        head.pen = 0;
        aligned.push_back(head);
        for (int i = sp.s; i < sp.e; ++i) {
            OffsetPoint q = offset_[i];
            q.pen = 1;
            aligned.push_back(q);
        }
    }
    offset_ = std::move(aligned);
}

void ContourOffset::SampleOffsetContour() {
    alignOffsetPoints();
    result_.clear();
    indexed_ = false;
    if (offset_.empty()) return;
    buildIndex();
    result_.push_back({offset_[0].x, offset_[0].y, 0, 1});
    double step = side_ == Side::Inside ? kInsideSampleStep : kOutsideSampleStep;
    auto samplesOf = [&](int k, double by) {
        const double dx = double(offset_[k + 1].x) - offset_[k].x,
                     dy = double(offset_[k + 1].y) - offset_[k].y;
        return std::max(1, core::roundHalfEven(std::sqrt(dx * dx + dy * dy) / by));
    };
    double total = 0;
    for (int k = 0; k + 1 < int(offset_.size()); ++k)
        total += samplesOf(k, step) + 1;
    if (total > kMostSamples) step *= total / kMostSamples;
    for (int k = 0; k + 1 < int(offset_.size()); ++k) {
        const OffsetPoint &q0 = offset_[k], &q1 = offset_[k + 1];
        const double dx = double(q1.x) - q0.x, dy = double(q1.y) - q0.y;
        const int n = samplesOf(k, step);
        for (int j = 0; j <= n; ++j) {
            double sx = q0.x + dx * j / n, sy = q0.y + dy * j / n;
            int32_t rx = core::roundHalfEven(sx), ry = core::roundHalfEven(sy);
            if (rx == result_.back().x && ry == result_.back().y) {
                if (++j > n) break;
                sx = q0.x + dx * j / n;
                sy = q0.y + dy * j / n;
                rx = core::roundHalfEven(sx);
                ry = core::roundHalfEven(sy);
            }
            const bool drawn = q1.pen != 0 && PointInContour(sx, sy) && PointClearOfBands(sx, sy, k);
            result_.push_back({rx, ry, uint8_t(drawn ? 1 : 0), uint8_t(j == 0 || j == n ? 1 : 0)});
        }
    }
}

void ContourOffset::CleanOffsetResult() {
    std::vector<OffsetPoint>& r = result_;
    // Each pass removes a point by comparing it with the point after it, which
    // no earlier removal changes: one linear filter each.
    // Samples between the ends of a drawn stretch; the last pair is examined too.
    size_t kept = 0;
    for (size_t j = 0; j < r.size(); ++j) {
        const bool inner = j + 1 < r.size() && r[j].pen && !r[j].segEnd && r[j + 1].pen;
        if (!inner) r[kept++] = r[j];
    }
    r.resize(kept);
    // Repeated moves. The last pair stays (but the first is always examined):
    // a vanished ring ends as two moves.
    if (r.size() < 2) return;
    const size_t n = r.size();
    kept = 0;
    for (size_t j = 0; j < n; ++j) {
        const bool examined = j + 1 < n && (j == 0 || j + 2 < n);
        if (!(examined && !r[j].pen && !r[j + 1].pen)) r[kept++] = r[j];
    }
    r.resize(kept);
}

// --- Point tests ---

bool ContourOffset::PointInContour(double x, double y) const {
    int crossings = 0;
    // Half-open in y: a vertex on the ray counts once where the outline passes
    // through and never or twice where it only touches; horizontal edges never count.
    auto count = [&](const TPolyPoint& a, const TPolyPoint& b) {
        if ((a.Y <= y && y < b.Y) || (b.Y <= y && y < a.Y)) {
            double div = double(b.Y) - a.Y;
            if (div == 0.0) div = kTinyTestDivisor;
            const double xc = a.X + (double(b.X) - a.X) * (y - a.Y) / div;
            if (xc <= x) ++crossings;
        }
    };
    if (indexed_) {
        const int b = bucketOf(y);
        if (b >= 0)
            for (int e : edgeBuckets_[size_t(b)])
                count(edges_[size_t(e)].first, edges_[size_t(e)].second);
    } else {
        forEachClosedEdge(input_, count);
    }
    const bool odd = crossings % 2 == 1;
    return side_ == Side::Inside ? odd : !odd;
}

bool ContourOffset::PointClearOfBands(double x, double y, int k) const {
    if (indexed_) {
        const int b = bucketOf(y);
        if (b < 0) return true;
        for (int i : bandBuckets_[size_t(b)])
            if (i != k && bandBlocks(i, x, y, k)) return false;
        return true;
    }
    const int edges = std::min(int(offset_.size()), int(input_.size())) - 1;
    for (int i = 0; i < edges; ++i)
        if (i != k && offset_[i + 1].pen != 0 && bandBlocks(i, x, y, k)) return false;
    return true;
}

bool ContourOffset::bandBlocks(int i, double x, double y, int k) const {
    const std::vector<TPolyPoint>& p = input_;
    struct Position {
        double x;
        bool startSide;
    };
    const double px0 = p[i].X, py0 = p[i].Y, px1 = p[i + 1].X, py1 = p[i + 1].Y;
    const double qx0 = offset_[i].x, qy0 = offset_[i].y, qx1 = offset_[i + 1].x, qy1 = offset_[i + 1].y;
    Position pos[8];
    int n = 0;
    if (py0 == y) pos[n++] = {px0, true};
    if (py1 == y) pos[n++] = {px1, false};
    if (qy1 == y) pos[n++] = {qx1, false};
    if (qy0 == y) pos[n++] = {qx0, true};
    const double lo = std::min({py0, py1, qy0, qy1}), hi = std::max({py0, py1, qy0, qy1});
    if (lo < y && y < hi) {
        auto side = [&](double ax, double ay, double bx, double by, bool startSide) {
            if (!((ay < y && y < by) || (by < y && y < ay))) return;
            double div = by - ay;
            if (div == 0.0) div = kTinyTestDivisor;
            pos[n++] = {ax + (bx - ax) * (y - ay) / div, startSide};
        };
        side(px0, py0, px1, py1, false);
        side(px1, py1, qx1, qy1, false);
        side(qx0, qy0, qx1, qy1, true);
        side(px0, py0, qx0, qy0, true);
    }
    if (n < 2) return false;
    const Position& x1 = pos[0];
    const Position& x2 = pos[1];
    if (std::min(x1.x, x2.x) < x && x < std::max(x1.x, x2.x)) return true;
    for (const Position* at : {&x1, &x2}) {
        if (x != at->x) continue;
        // The sides a band shares with the sample's own band and its neighbours let it pass.
        const bool shared = at->startSide ? (i == k + 1 || i == 0 || offset_[i].pen == 0) : (i == k - 1);
        if (!shared) return true;
    }
    return false;
}

void ContourOffset::buildIndex() {
    edges_.clear();
    forEachClosedEdge(input_, [&](const TPolyPoint& a, const TPolyPoint& b) { edges_.emplace_back(a, b); });
    const int bands = std::min(int(offset_.size()), int(input_.size())) - 1;
    bool any = false;
    auto widen = [&](double v) {
        bucketTop_ = any ? std::min(bucketTop_, v) : v;
        bucketBottom_ = any ? std::max(bucketBottom_, v) : v;
        any = true;
    };
    for (const auto& [a, b] : edges_) {
        widen(a.Y);
        widen(b.Y);
    }
    for (int i = 0; i < bands; ++i) {
        widen(input_[i].Y);
        widen(input_[i + 1].Y);
        widen(offset_[i].y);
        widen(offset_[i + 1].y);
    }
    const size_t count = size_t(std::clamp(int(edges_.size()), 1, 4096));
    bucketHeight_ = std::max(1.0, (bucketBottom_ - bucketTop_ + 1.0) / double(count));
    edgeBuckets_.assign(count, {});
    bandBuckets_.assign(count, {});
    auto enter = [&](std::vector<std::vector<int>>& buckets, double lo, double hi, int index) {
        const int last = bucketOf(hi);
        for (int b = bucketOf(lo); b >= 0 && b <= last; ++b)
            buckets[size_t(b)].push_back(index);
    };
    for (size_t e = 0; e < edges_.size(); ++e) {
        const auto& [a, b] = edges_[e];
        enter(edgeBuckets_, std::min(a.Y, b.Y), std::max(a.Y, b.Y), int(e));
    }
    for (int i = 0; i < bands; ++i) {
        if (offset_[i + 1].pen == 0) continue; // the jump between sub-contours has no band
        const double lo = std::min(
            {double(input_[i].Y), double(input_[i + 1].Y), double(offset_[i].y), double(offset_[i + 1].y)});
        const double hi = std::max(
            {double(input_[i].Y), double(input_[i + 1].Y), double(offset_[i].y), double(offset_[i + 1].y)});
        enter(bandBuckets_, lo, hi, i);
    }
    indexed_ = any;
}

int ContourOffset::bucketOf(double y) const {
    if (y < bucketTop_ || y > bucketBottom_) return -1;
    const int b = int((y - bucketTop_) / bucketHeight_);
    return std::min(b, int(edgeBuckets_.size()) - 1);
}

// --- The whole chain ---

const std::vector<OffsetPoint>& ContourOffset::Run(const std::vector<TPolyPoint>& contour, int32_t d) {
    indexed_ = false;
    input_ = contour;
    CleanContour(input_);
    const bool interiorLeft = CheckContourOrientation(input_);
    if (side_ == Side::Inside) {
        if (!interiorLeft) ReverseSubContours(input_);
        OffsetContourInside(d);
    } else {
        if (interiorLeft) ReverseSubContours(input_);
        OffsetContourOutside(d);
    }
    SampleOffsetContour();
    CleanOffsetResult();
    return result_;
}

} // namespace render
