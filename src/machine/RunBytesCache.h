#pragma once
// The steps of a run of points reached first with the pen up depend only on
// where the points lie relative to a fixed reference (the scale's base, or
// the run's first point where there is no scale), on the scale and on their
// pens. A text repeats its letters again and again, each at a new place: the
// steps of a letter met before are copied instead of formatted again. Every
// hit is checked point by point, so the bytes are always those the points
// would give.
//
// A scaled coordinate is rounded half to even after the base is added back:
// the base's parity decides a tie, so it is part of the key, and a scaled
// value so near a tie that adding the base could tip it keeps its bytes for
// the bases that tip it alike.
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "model/PolyPoint.h"

namespace machine {

// The words of a block of four points (a vector's three): x where a point's x
// lies, y at its y, pen at its pen.
constexpr std::array<int32_t, 12> pointBlockWords(int32_t x, int32_t y, int32_t pen) {
    std::array<int32_t, 12> words{};
    for (int w = 0; w < 12; ++w)
        words[size_t(w)] = w % 3 == 0 ? x : w % 3 == 1 ? y : pen;
    return words;
}

class RunBytesCache {
  public:
    // Longer runs are rare and gain nothing: they are written directly.
    static constexpr int kMaxPoints = 256;
    // A copy moves whole 64-byte blocks: the room past its end that it may overwrite.
    static constexpr size_t kCopySlack = 64;

    // The points of a run and what their steps depend on besides them.
    struct Run {
        uint32_t mapping;         // how the points are placed: the writer's kind of mapping
        bool scaledX, scaledY;    // whether that axis is scaled about its base
        double scaleX, scaleY;    // 1 where not scaled
        const TPolyPoint* points; // at least two
        int count;
        int32_t baseX, baseY; // the reference the points are taken against
    };

    // A stored run: its points against the base, the bases its bytes hold for, its bytes.
    struct Slot {
        uint32_t kind = 0; // the mapping and the parities of the scaled bases
        int count = 0;     // right after kind: find reads the two as one word
        double scaleX = 0.0, scaleY = 0.0;
        int32_t lowX = 0, highX = 0, lowY = 0, highY = 0; // the bases the bytes hold for
        uint32_t relativeAt = 0; // x, y, pen of each point against the base, in relative_
        uint32_t bytesAt = 0;    // the bytes in bytes_, with kCopySlack bytes of room after them
        uint32_t size = 0;
        int32_t spanX = 0, spanY = 0; // the run's last place less its first: the sum of its steps
        uint32_t stamp = 0;           // new at every store: a line holds its letters by slot and stamp
        uint32_t line = 0;            // 1 + the line stored from this run, 0: none
    };

    // Where the stored runs lie, valid until the next store: a loop that writes
    // text keeps them in locals, which the text cannot be taken to change.
    struct Tables {
        const uint16_t* slotIndex; // 1 + the slot of each hash, 0: none; nullptr: nothing stored yet
        const Slot* slotTable;
        const int32_t* relativeTable;
        const char* byteTable;
    };
    Tables tables() const { return {slotIndex_.get(), slots_.data(), relative_.data(), bytes_.data()}; }

    // The stored run equal to run, or nullptr where none is. Inline: one look-up per letter.
    __attribute__((always_inline)) static const Slot* find(const Tables& t, const Run& run) {
        if (!t.slotIndex || !baseInRange(run)) return nullptr;
        const uint32_t at = t.slotIndex[slotOf(run)];
        if (at == 0) return nullptr;
        const Slot& s = t.slotTable[at - 1];
        return matches(t, s, run) ? &s : nullptr;
    }
    __attribute__((always_inline)) const Slot* find(const Run& run) const { return find(tables(), run); }
    // The bytes of a slot find gave, copied to p (with room for their size and
    // kCopySlack); returns their end.
    __attribute__((always_inline)) static char* copy(const Tables& t, const Slot& s, char* p) {
        return copyBlocks(t.byteTable + s.bytesAt, s.size, p);
    }
    __attribute__((always_inline)) char* copy(const Slot& s, char* p) const { return copy(tables(), s, p); }
    uint32_t indexOf(const Slot& s) const { return uint32_t(&s - slots_.data()); }

    // Lines: the letters of a word follow each other again and again (a name on
    // many plates). Once each letter has been found, the moves between them
    // depend on the letters' runs and on how far each one's base lies from the
    // one before alone: the letters of a line met before, as far as they are
    // the same, are copied as a whole.
    //
    // A line holds its letters' points itself (where their slots keep them: a
    // pool is dropped only with the lines), so that a letter after the first is
    // checked against them alone. The first letter's slot, found as ever, tells
    // the mapping, the scales and the bases' parities of them all: a line is
    // made in one run of letters, and every further letter's base lies as far
    // from the first one's as the line keeps. Where the bases may lie is kept
    // for the first letter's base, for the whole line.
    struct LineLetter {
        uint32_t relativeAt;  // its points against its base, in relative_
        int32_t count;        // its number of points
        int32_t offX, offY;   // its base less the first letter's
        uint32_t bytesEnd;    // the end of its bytes in the line's
        int32_t spanX, spanY; // its last place less the line's first place
        bool down;            // the pen of its last point
    };
    // The first letter's bases for which all of a line's bytes hold. A scaled
    // axis's bases lie well within 32 bits (as its slots keep them), so that the
    // first base and a letter's way from it add up without wrapping; an axis not
    // scaled holds for all bases, and keeps those whose sums stay within 32 bits.
    struct LineBases {
        int64_t lowX = INT32_MIN, highX = INT32_MAX, lowY = INT32_MIN, highY = INT32_MAX;
        // Narrowed to those of a letter whose slot is s, its base off from the first letter's.
        void narrow(const Slot& s, int64_t offX, int64_t offY) {
            narrow(LineBases{s.lowX, s.highX, s.lowY, s.highY}, offX, offY);
        }
        // Narrowed to those of a line taken on, its first letter's base off from the first letter's.
        void narrow(const LineBases& b, int64_t offX, int64_t offY) {
            lowX = std::max(lowX, b.lowX - offX);
            highX = std::min(highX, b.highX - offX);
            lowY = std::max(lowY, b.lowY - offY);
            highY = std::min(highY, b.highY - offY);
        }
        bool hold(const Run& first) const {
            return first.baseX >= lowX && first.baseX <= highX && first.baseY >= lowY && first.baseY <= highY;
        }
    };
    struct Line {
        uint32_t lettersAt, letterCount; // in lineLetters_; at least two
        uint32_t bytesAt;     // the first letter's steps, then each further letter's move and steps
        uint32_t pointsAt;    // in linePoints_: the further letters' points against the first one's base
        uint32_t slot, stamp; // the first letter's slot as the line was made
        LineBases bases;
        std::array<int32_t, 5> pass; // the pass values written with each letter (protocol 5)
        bool samePass(const std::array<int32_t, 5>& values) const {
            return ((pass[0] ^ values[0]) | (pass[1] ^ values[1]) | (pass[2] ^ values[2]) |
                    (pass[3] ^ values[3]) | (pass[4] ^ values[4])) == 0;
        }
    };
    static constexpr uint32_t kMaxLineLetters = 64;
    // A line ends once its bytes pass this (by at most one letter's): far less than the command
    // buffer holds, which a line is copied into at once.
    static constexpr size_t kMaxLineBytes = size_t(1) << 14;
    // The line stored from the run of slot s (as find gave it), or nullptr.
    const Line* lineFrom(const Slot& s) const {
        if (s.line == 0 || s.line > lines_.size()) return nullptr;
        const Line& l = lines_[s.line - 1];
        return l.slot == indexOf(s) && l.stamp == s.stamp ? &l : nullptr;
    }
    const LineLetter* lettersOf(const Line& l) const { return lineLetters_.data() + l.lettersAt; }
    const char* bytesOf(const Line& l) const { return lineBytes_.data() + l.bytesAt; }
    // The bytes of the line's letters up to the one of end, copied to p (with
    // room for their size and kCopySlack); returns their end.
    char* copyLine(const Line& l, const LineLetter& end, char* p) const {
        return copyBlocks(lineBytes_.data() + l.bytesAt, end.bytesEnd, p);
    }
    // Stores a line from the slot of its first letter (by its index and stamp).
    void storeLine(uint32_t slot, uint32_t stamp, const LineBases& bases, const LineLetter* letters,
                   uint32_t count, const char* bytes, size_t size, const std::array<int32_t, 5>& pass);

    // Stores the bytes written for run in place of any run of the same slot;
    // (spanX, spanY): its last point's place less its first's.
    void store(const Run& run, const char* bytes, size_t size, int32_t spanX, int32_t spanY);

    // size bytes from `from` to p in whole blocks: a letter's steps are a few
    // dozen bytes, and the kCopySlack bytes past them on either side are scratch
    // (at least one block is copied).
    __attribute__((always_inline)) static char* copyBlocks(const char* from, size_t size, char* p) {
        size_t k = 0;
        do {
            std::memcpy(p + k, from + k, kCopySlack);
            k += kCopySlack;
        } while (k < size);
        return p + size;
    }

  private:
    // Whether slot s holds run: kind and count, then the scales, each pair as
    // one word (the scales bit for bit), the bases, the points.
    __attribute__((always_inline)) static bool matches(const Tables& t, const Slot& s, const Run& run) {
        const auto word = [](const void* at) {
            uint64_t w;
            std::memcpy(&w, at, 8);
            return w;
        };
        const uint32_t head[2] = {kindOf(run), uint32_t(run.count)};
        return (word(&s.kind) ^ word(head)) == 0 &&
               ((word(&s.scaleX) ^ word(&run.scaleX)) | (word(&s.scaleY) ^ word(&run.scaleY))) == 0 &&
               run.baseX >= s.lowX && run.baseX <= s.highX && run.baseY >= s.lowY && run.baseY <= s.highY &&
               samePoints(t.relativeTable + s.relativeAt, run);
    }

    // The hashes a slot is found by. A page's text stores some hundred runs:
    // the slots they fill lie together, found through a small index, rather
    // than spread over a table of every hash that is cleared at each output
    // and read a cache line a letter.
    static constexpr int kSlotBits = 11;
    static_assert((size_t(1) << kSlotBits) <= UINT16_MAX, "a slot's place fits the index");
    static constexpr int32_t kBaseLimit = 1 << 30;

    static uint32_t kindOf(const Run& run) {
        const uint32_t oddX = run.scaledX ? uint32_t(run.baseX) & 1u : 0u;
        const uint32_t oddY = run.scaledY ? uint32_t(run.baseY) & 1u : 0u;
        return (run.mapping + 1) << 2 | oddX << 1 | oddY;
    }
    // Far enough from the limits that a scaled base and its sums cannot overflow.
    static bool baseInRange(const Run& run) {
        constexpr uint32_t shift = kBaseLimit - 1, span = 2 * uint32_t(kBaseLimit) - 1;
        return (!run.scaledX || uint32_t(run.baseX) + shift < span) &&
               (!run.scaledY || uint32_t(run.baseY) + shift < span);
    }
    __attribute__((always_inline)) static size_t slotOf(const Run& run) {
        // The first and last points tell most letters apart; the check decides.
        const TPolyPoint& a = run.points[0];
        const TPolyPoint& b = run.points[run.count - 1];
        uint64_t h = uint64_t(uint32_t(run.count) << 16 | kindOf(run));
        h = h * 0x9E3779B97F4A7C15ull + (uint32_t(a.X) - uint32_t(run.baseX));
        h = h * 0x9E3779B97F4A7C15ull + (uint32_t(a.Y) - uint32_t(run.baseY));
        h = h * 0x9E3779B97F4A7C15ull + (uint32_t(b.X) - uint32_t(run.baseX));
        h = h * 0x9E3779B97F4A7C15ull + (uint32_t(b.Y) - uint32_t(run.baseY));
        return size_t((h * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    }
    // The point check four points at a time: three vectors hold as many points as one holds words. The
    // points are x, y and pen words, the pen's last three bytes padding; each vector is checked against the
    // stored words with the base added at x and y, the padding masked off once at the end. The last block
    // may overlap the one before.
    typedef int32_t Words4 __attribute__((vector_size(16)));
    template <typename V> __attribute__((always_inline)) static void load(V& v, const void* at) {
        std::memcpy(&v, at, sizeof(V));
    }
    // The base's words added to the stored ones, for the three vectors of a block.
    struct BlockBases { Words4 a, b, c; };
    // Those and the base for fewer than four points.
    struct PointBases {
        BlockBases blocks;
        int32_t x, y;
    };
    __attribute__((always_inline)) static void makeBases(BlockBases& bases, int32_t baseX, int32_t baseY) {
        static constexpr std::array<int32_t, 12> kXWords = pointBlockWords(-1, 0, 0),
                                                 kYWords = pointBlockWords(0, -1, 0);
        const Words4 x = Words4{} + baseX, y = Words4{} + baseY;
        Words4 xs, ys;
        load(xs, kXWords.data());
        load(ys, kYWords.data());
        bases.a = (x & xs) | (y & ys);
        load(xs, kXWords.data() + 4);
        load(ys, kYWords.data() + 4);
        bases.b = (x & xs) | (y & ys);
        load(xs, kXWords.data() + 8);
        load(ys, kYWords.data() + 8);
        bases.c = (x & xs) | (y & ys);
    }
    __attribute__((always_inline)) static void makeBases(PointBases& bases, int32_t baseX, int32_t baseY) {
        makeBases(bases.blocks, baseX, baseY);
        bases.x = baseX;
        bases.y = baseY;
    }
    // Whether run's points are those stored at relative with its base added.
    __attribute__((always_inline)) static bool samePoints(const int32_t* relative, const Run& run) {
        const int n = run.count;
        if (n >= 4) {
            BlockBases bases;
            makeBases(bases, run.baseX, run.baseY);
            return sameBlocks(relative, run.points, n, bases);
        }
        return sameFew(relative, run.points, n, run.baseX, run.baseY);
    }
    __attribute__((always_inline)) static bool sameFew(const int32_t* relative, const TPolyPoint* points,
                                                       int count, int32_t baseX, int32_t baseY) {
        for (int i = 0; i < count; ++i) {
            const TPolyPoint& p = points[i];
            const int32_t* r = relative + 3 * i;
            if (int32_t(uint32_t(p.X) - uint32_t(baseX)) != r[0] ||
                int32_t(uint32_t(p.Y) - uint32_t(baseY)) != r[1] || int32_t(p.Pen) != r[2])
                return false;
        }
        return true;
    }
    // Where the words of points differ from the stored ones with the bases added, vector by vector.
    struct BlockDiffer { Words4 a{}, b{}, c{}; };
    __attribute__((always_inline)) static void addBlocks(const int32_t* relative, const TPolyPoint* points,
                                                         int count, const BlockBases& bases,
                                                         BlockDiffer& differ) {
        constexpr int kWords = 4; // and points a block
        const auto check = [&](const char* s, const int32_t* r) __attribute__((always_inline)) {
            Words4 p, q;
            load(p, s);
            load(q, r);
            differ.a |= p ^ (q + bases.a);
            load(p, s + sizeof(Words4));
            load(q, r + kWords);
            differ.b |= p ^ (q + bases.b);
            load(p, s + 2 * sizeof(Words4));
            load(q, r + 2 * kWords);
            differ.c |= p ^ (q + bases.c);
        };
        const char* s = reinterpret_cast<const char*>(points);
        const char* const lastS = s + 12 * (count - kWords);
        const int32_t* r = relative;
        for (; s < lastS; s += 12 * kWords, r += 3 * kWords)
            check(s, r);
        check(lastS, relative + 3 * (count - kWords));
    }
    // Whether differ holds no difference but in the pens' padding.
    __attribute__((always_inline)) static bool noneDiffer(const BlockDiffer& differ) {
        static constexpr std::array<int32_t, 12> kCheckedWords = pointBlockWords(-1, -1, 0xFF);
        Words4 checkedA, checkedB, checkedC;
        load(checkedA, kCheckedWords.data());
        load(checkedB, kCheckedWords.data() + 4);
        load(checkedC, kCheckedWords.data() + 8);
        const Words4 all = (differ.a & checkedA) | (differ.b & checkedB) | (differ.c & checkedC);
        uint64_t words[2];
        std::memcpy(words, &all, sizeof(Words4));
        return (words[0] | words[1]) == 0;
    }
    __attribute__((always_inline)) static bool sameBlocks(const int32_t* relative, const TPolyPoint* points,
                                                          int count, const BlockBases& bases) {
        BlockDiffer differ;
        addBlocks(relative, points, count, bases, differ);
        return noneDiffer(differ);
    }

  public:
    // The letters after the first of a stored line, checked against the points
    // the line keeps of them: those lie against the first letter's base, so
    // that the words a check adds are made once per line, not once per letter. A letter is held where its
    // base lies as far from the first one's as the line keeps (the caller's check) and its points are these.
    class LineCheck {
      public:
        // For line l, whose first letter is first (found in its slot).
        __attribute__((always_inline)) LineCheck(const RunBytesCache& cache, const Line& l, const Run& first)
            : relative_(cache.linePoints_.data() + l.pointsAt) {
            makeBases(bases_, first.baseX, first.baseY);
        }
        // The next letter of the line, of count points (as the line letter
        // has), at points: checked with those before it (most letters hold, and
        // the few that do not are looked for once all are added); moves on to
        // the letter after it.
        __attribute__((always_inline)) void add(const TPolyPoint* points, int count) {
            const int32_t* const r = relative_;
            relative_ += 3 * count;
            if (count >= 4) return addBlocks(r, points, count, bases_.blocks, blocks_);
            few_ |= !sameFew(r, points, count, bases_.x, bases_.y);
        }
        // Whether every letter added has its points.
        __attribute__((always_inline)) bool same() const {
            return !few_ && noneDiffer(blocks_);
        }

      private:
        const int32_t* relative_;
        PointBases bases_;
        BlockDiffer blocks_;
        bool few_ = false;
    };

  private:
    // The bases (low..high) for which the scaled coordinates (y: the Y ones)
    // of points, taken against base, are placed alike; false: keep none.
    static bool narrowBases(double scale, const TPolyPoint* points, int count, bool y, int32_t base,
                            int32_t& low, int32_t& high);

    std::unique_ptr<uint16_t[]> slotIndex_;
    std::vector<Slot> slots_; // in the order first stored; one at most for each hash
    // What the slots hold, appended: a few allocations, not two per letter. A
    // replaced run's room is not reused; past kPoolLimit all is dropped.
    std::vector<int32_t> relative_;
    std::vector<char> bytes_;
    uint32_t nextStamp_ = 1;
    // The lines, dropped with the slots.
    std::vector<Line> lines_;
    std::vector<LineLetter> lineLetters_;
    std::vector<char> lineBytes_;
    std::vector<int32_t> linePoints_;
    static constexpr size_t kPoolLimit = size_t(1) << 22;
    static_assert(kPoolLimit + size_t(kMaxPoints) * 64 < UINT32_MAX, "pool offsets fit in 32 bits");
};

} // namespace machine
