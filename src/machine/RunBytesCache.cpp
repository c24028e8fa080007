#include "machine/RunBytesCache.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace machine {

static_assert(sizeof(TPolyPoint) == 12 && offsetof(TPolyPoint, Y) == 4 && offsetof(TPolyPoint, Pen) == 8,
              "the point check reads points as three 32-bit words");
static_assert(offsetof(RunBytesCache::Slot, count) == offsetof(RunBytesCache::Slot, kind) + 4 &&
                  offsetof(RunBytesCache::Slot, scaleY) == offsetof(RunBytesCache::Slot, scaleX) + 8,
              "find reads kind and count as one word");

namespace {
// How far below 2^31 a sum of a scaled value and a base can be off.
constexpr double kSumError = 0x1p-23;

// Appends size bytes and the kCopySlack bytes of scratch a copy may overrun
// into, each copied once (a resize first fills the room byte by byte).
void appendWithSlack(std::vector<char>& to, const char* bytes, size_t size) {
    static constexpr char kSlack[RunBytesCache::kCopySlack] = {};
    to.insert(to.end(), bytes, bytes + size);
    to.insert(to.end(), kSlack, kSlack + RunBytesCache::kCopySlack);
}
} // namespace

// A scaled value s is placed as round(fl(s + base)). The sum is rounded to
// the spacing of doubles of its power of two, on which an integer base lies:
// so fl(s + base) - base depends on s and on that power alone, and the final
// rounding on base's parity only where it is a tie. A value further than the
// largest spacing's half from a tie rounds alike for every base; one nearer
// (a scale such as 0.8999999999996 makes many) only while the sum stays
// within the same power of two, which bounds the bases that may share it.
bool RunBytesCache::narrowBases(double scale, const TPolyPoint* points, int count, bool y, int32_t base,
                                int32_t& low, int32_t& high) {
    // Below 2^31 in magnitude: floors by integer conversion, no library calls (a miss costs them per point).
    const auto floorOf = [](double v) {
        const int64_t t = int64_t(v);
        return t - int64_t(double(t) > v);
    };
    low = -kBaseLimit + 1;
    high = kBaseLimit - 1;
    for (int i = 0; i < count; ++i) {
        const double d = double(y ? points[i].Y : points[i].X) - base, s = scale * d;
        if (!(std::fabs(d) < double(kBaseLimit) && std::fabs(s) < double(kBaseLimit))) return false;
        const double tie = std::fabs(s - double(floorOf(s)) - 0.5);
        if (tie == 0.0 || tie > kSumError) continue;
        const double sum = s + base;
        if (std::fabs(sum) < 1.0) return false; // a base of its own: not worth keeping
        // Below 2^near the sum is off by less than the distance to the tie: every
        // such base rounds like the value itself. Further out, the sum's own
        // power of two decides.
        const int near = std::min(31, std::ilogb(tie) + 53);
        double from = 0.0, to = std::ldexp(1.0, near);
        if (!(std::fabs(sum) < to)) {
            const int e = std::bit_width(uint64_t(std::fabs(sum))); // |sum| in [2^(e-1), 2^e)
            from = double(int64_t(1) << (e - 1));
            to = double(int64_t(1) << e);
        }
        // Bases whose sum lies in that range (from 0: of either sign); none of these bounds is an integer.
        double lowSum = -to - s, highSum = to - s;
        if (from > 0.0 && sum > 0)
            lowSum = from - s;
        else if (from > 0.0)
            highSum = -from - s;
        low = int32_t(std::max<int64_t>(low, floorOf(lowSum) + 1));
        high = int32_t(std::min<int64_t>(high, floorOf(highSum)));
    }
    return true;
}

void RunBytesCache::store(const Run& run, const char* bytes, size_t size, int32_t spanX, int32_t spanY) {
    int32_t lowX = INT32_MIN, highX = INT32_MAX, lowY = INT32_MIN, highY = INT32_MAX;
    // A line's letters are those of stored runs: the letter loop relies on their two points at least.
    if (run.count < 2 || run.count > kMaxPoints || !baseInRange(run) ||
        (run.scaledX && !narrowBases(run.scaleX, run.points, run.count, false, run.baseX, lowX, highX)) ||
        (run.scaledY && !narrowBases(run.scaleY, run.points, run.count, true, run.baseY, lowY, highY)))
        return;
    if (!slotIndex_ || relative_.size() > kPoolLimit || bytes_.size() > kPoolLimit) {
        slotIndex_ = std::make_unique<uint16_t[]>(size_t(1) << kSlotBits);
        slots_.clear();
        relative_.clear();
        bytes_.clear();
        lines_.clear();
        lineLetters_.clear();
        lineBytes_.clear();
        linePoints_.clear();
        slots_.reserve(256); // a page's text mostly needs no more: no copies of them as they come
    }
    uint16_t& at = slotIndex_[slotOf(run)];
    if (at == 0) {
        slots_.emplace_back();
        at = uint16_t(slots_.size());
    }
    Slot& s = slots_[at - 1u];
    s.kind = kindOf(run);
    s.count = run.count;
    s.scaleX = run.scaleX;
    s.scaleY = run.scaleY;
    s.lowX = lowX;
    s.highX = highX;
    s.lowY = lowY;
    s.highY = highY;
    s.relativeAt = uint32_t(relative_.size());
    relative_.resize(s.relativeAt + size_t(3 * run.count));
    int32_t* r = relative_.data() + s.relativeAt;
    for (int i = 0; i < run.count; ++i, r += 3) {
        const TPolyPoint& p = run.points[i];
        r[0] = int32_t(uint32_t(p.X) - uint32_t(run.baseX));
        r[1] = int32_t(uint32_t(p.Y) - uint32_t(run.baseY));
        r[2] = p.Pen;
    }
    s.bytesAt = uint32_t(bytes_.size());
    appendWithSlack(bytes_, bytes, size);
    s.size = uint32_t(size);
    s.spanX = spanX;
    s.spanY = spanY;
    s.stamp = nextStamp_++;
    s.line = 0;
}

void RunBytesCache::storeLine(uint32_t slot, uint32_t stamp, const LineBases& bases,
                              const LineLetter* letters, uint32_t count, const char* bytes, size_t size,
                              const std::array<int32_t, 5>& pass) {
    if (slot >= slots_.size() || count < 2 || slots_[slot].stamp != stamp) return;
    // A line no longer than the one its first letter leads already is not
    // kept: a text of which one letter changes every time (a counter) would
    // store a line every time and keep none longer.
    if (const Line* held = lineFrom(slots_[slot]); held && held->letterCount >= count) return;
    if (lineLetters_.size() > kPoolLimit / 16 || lineBytes_.size() > kPoolLimit ||
        linePoints_.size() > kPoolLimit) { // start again
        lines_.clear();
        lineLetters_.clear();
        lineBytes_.clear();
        linePoints_.clear();
        for (Slot& k : slots_)
            k.line = 0;
    }
    Slot& s = slots_[slot];
    // A page's lines grow to some hundred kilobytes: room at once, not copies of the lot as they come.
    if (lineBytes_.empty()) lineBytes_.reserve(size_t(1) << 20);
    Line l;
    l.lettersAt = uint32_t(lineLetters_.size());
    l.letterCount = count;
    l.bytesAt = uint32_t(lineBytes_.size());
    l.pointsAt = uint32_t(linePoints_.size());
    l.slot = slot;
    l.stamp = stamp;
    l.bases = bases;
    l.pass = pass;
    lineLetters_.insert(lineLetters_.end(), letters, letters + count);
    // The further letters' points against the first letter's base, for LineCheck.
    size_t points = 0;
    for (uint32_t j = 1; j < count; ++j)
        points += size_t(letters[j].count);
    linePoints_.resize(linePoints_.size() + 3 * points);
    int32_t* to = linePoints_.data() + l.pointsAt;
    for (uint32_t j = 1; j < count; ++j) {
        const LineLetter& letter = letters[j];
        const int32_t* from = relative_.data() + letter.relativeAt;
        for (int32_t k = 0; k < letter.count; ++k, from += 3, to += 3) {
            to[0] = int32_t(uint32_t(from[0]) + uint32_t(letter.offX));
            to[1] = int32_t(uint32_t(from[1]) + uint32_t(letter.offY));
            to[2] = from[2];
        }
    }
    appendWithSlack(lineBytes_, bytes, size);
    lines_.push_back(l);
    s.line = uint32_t(lines_.size());
}

} // namespace machine
