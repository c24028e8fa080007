// The object writer of HPGL (protocol 1) and the point and tool-change lines
// of G-code (protocol 7, written by the ordered output).
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Rounding.h"
#include "machine/CommandWriter.h"
#include "machine/HpglGCode.h"
#include "machine/LetterFields.h"
#include "machine/OutputState.h"
#include "machine/VectorWriter.h"
#include "model/QVJob.h"
#include "model/QVObject.h"
#include "render/EngineState.h"

namespace machine {

void VectorWriter::outputObjectHpgl(TQVJob& job, TQVObject& o) {
    const int first = firstWrittenPoint(o);
    const int count = o.PointCount();
    if (count < first) return;
    const TEngraveParameters& params = o.EngravingParameters;
    // The writer's kept transform: most letters are placed without building one.
    const PointTransform& t = objectTransform(job, o, false);
    // The parameters mostly are those last sent to the byte: one wide compare,
    // then the fields that count where any byte differs.
    if (MachineOutputMode != 0 && o.EngravingType == 1 &&
        std::memcmp(&params, &LastParameters, sizeof params) != 0 && params != LastParameters)
        out_.write(hpglParameters(params));
    // The pen is chosen between the first point, a move, and the second.
    char slot[kMostBetween] = {};
    char* slotEnd = slot;
    if (first < count) {
        if (params.ToolWidth != LastParameters.ToolWidth || o.BorderColor != CurrentToolColour) {
            std::memcpy(slot, "SP", 2);
            slotEnd = putSigned(slot + 2, ToolSlotFor(params.ToolWidth, o.BorderColor));
            *slotEnd++ = ';';
        }
        LastParameters = params;
    }
    withMapping(
        t, [&](auto mapping) __attribute__((always_inline)) {
            constexpr RunMapping kMapping = decltype(mapping)::value;
            // Letters condensed or widened along their line, most of a page, are written in place.
            if constexpr (kMapping == RunMapping::ScaleX)
                writeHpglRun<kMapping>(o, t, first, count, slot, size_t(slotEnd - slot));
            else
                writeHpglRunAs<kMapping>(o, t, first, count, slot, size_t(slotEnd - slot));
        });
}

template <VectorWriter::RunMapping Mapping>
void VectorWriter::writeHpglRunAs(const TQVObject& o, const PointTransform& t, int from, int to,
                                  const char (&between)[kMostBetween], size_t betweenLength) {
    writeHpglRun<Mapping>(o, t, from, to, between, betweenLength);
}

template <VectorWriter::RunMapping Mapping>
__attribute__((always_inline)) inline char*
VectorWriter::putHpglPoints(char* p, const TPolyPoint* pt, const TPolyPoint* stop, const PointTransform& t,
                            const PlainMapping& m) {
    // The points of the plate in the plate loop; those it leaves, one by one.
    const auto putOnPlate = [&](const TPolyPoint* from) __attribute__((always_inline)) {
#if defined(__SSE2__)
        if constexpr (Mapping != RunMapping::Full && std::endian::native == std::endian::little)
            return putHpglPlatePoints<Mapping>(p, from, stop, m, hpglYTexts_.data());
#endif
        return from;
    };
    for (pt = putOnPlate(pt); pt < stop; pt = putOnPlate(pt + 1)) {
        int32_t x, y;
        placeAs<Mapping>(*pt, t, m, x, y);
        p = putHpglPoint(p, pt->Pen != 0, x, y);
    }
    return p;
}

template <VectorWriter::RunMapping Mapping>
__attribute__((always_inline)) inline char*
VectorWriter::putHpglMove(char* p, const TPolyPoint& pt, const PointTransform& t, const PlainMapping& m) {
    char* const move = p;
    p = putHpglPoints<Mapping>(p, &pt, &pt + 1, t, m);
    std::memcpy(move, "PU", 2);
    return p;
}

template <VectorWriter::RunMapping Mapping>
__attribute__((always_inline)) inline void
VectorWriter::writeHpglRun(const TQVObject& o, const PointTransform& t, int from, int to,
                           const char (&between)[kMostBetween], size_t betweenLength) {
    // The text straight into the buffer; the pen bookkeeping once for the run.
    constexpr int kChunk = int(CommandWriter::kBufferSize / kMostHpglPoint / 2);
    const TPolyPoint* points = o.Points.data();
    const PlainMapping m(t);
    for (int i = from; i <= to;) {
        const int end = std::min(to, i + kChunk - 1);
        char* p = out_.beginSteps(size_t(end - i + 1) * kMostHpglPoint + kMostBetween);
        const TPolyPoint* pt = points + (i - 1);
        if (i == from) { // the object starts with a move, whatever its first point's pen says
            p = putHpglMove<Mapping>(p, *pt, t, m);
            std::memcpy(p, between, kMostBetween);
            p += betweenLength;
            ++pt;
        }
        p = putHpglPoints<Mapping>(p, pt, points + end, t, m);
        i = end + 1;
        out_.endSteps(p);
    }
    int32_t x = 0, y = 0;
    placeAs<Mapping>(points[to - 1], t, m, x, y); // where the pen ends
    // Each point moves the pen by its step from the last: from the second on, the pen stands on the point.
    if (to == from) {
        PenPosX = int32_t(uint32_t(PenPosX) + uint32_t(x) - uint32_t(LastPosX));
        PenPosY = int32_t(uint32_t(PenPosY) + uint32_t(y) - uint32_t(LastPosY));
    } else {
        PenPosX = x;
        PenPosY = y;
    }
    LastPosX = PenPosX;
    LastPosY = PenPosY;
    AbsolutePosX = x;
    AbsolutePosY = y;
}

size_t VectorWriter::writeHpglLetterRun(TQVJob& job, size_t k, bool withFirst) {
    const size_t none = withFirst ? SIZE_MAX : k;
    const TQVObject& lead = *entries_[k].object;
    // Written here too only where the object writer would send no record and choose no pen for it.
    if (withFirst &&
        (!sameRecord(lead.EngravingParameters, LastParameters) || lead.BorderColor != CurrentToolColour))
        return none;
    // A letter of one point leaves the pen where no run would.
    if (firstWrittenPoint(lead) >= lead.PointCount()) return none;
    PointTransform t;
    if (!placePlainLetter(job, lead, false, t)) return none;
    size_t last = none;
    withMapping(t, [&](auto mapping) {
        constexpr RunMapping kMapping = decltype(mapping)::value;
        if constexpr (kMapping != RunMapping::Full) last = writeHpglLetterRunAs<kMapping>(k, t, withFirst);
    });
    return last;
}

// What outputObjectHpgl does for each letter after the first, with every
// choice it makes per object known to come out as for the first: the move to
// the letter's first point, then its points. The loop keeps what it reads in
// locals and writes into the buffer through a pointer of its own.
template <VectorWriter::RunMapping Mapping>
__attribute__((flatten)) size_t VectorWriter::writeHpglLetterRunAs(size_t k, const PointTransform& t,
                                                                   bool withFirst) {
    const Entry* const entries = entries_.data();
    const size_t entryCount = entries_.size();
    const TQVObject& lead = *entries[k].object;
    // The first letter is an engraving-font letter of type 1, upright and unturned.
    const uint64_t headMask = LetterFields::headMask(true);
    const LetterFields leadFields(lead);
    const uint32_t toolColour = CurrentToolColour;
    // A letter of more points than this is left to the object writer.
    constexpr int kMostLetterPoints = 4096;
    static_assert(2 * size_t(kMostLetterPoints) * kMostHpglPoint <= CommandWriter::kBufferSize,
                  "a letter fits the command buffer");
    // Room in the buffer for several letters at a time.
    constexpr size_t kRoom = size_t(1) << 14;
    PlainMapping m(t);
    char* p = out_.beginSteps(kRoom);
    char* end = p + kRoom;
    const TQVObject* written = nullptr;
    const TPolyPoint* last = nullptr; // the last point written
    size_t i = withFirst ? k : k + 1;
    for (; i < entryCount; ++i) {
        const TQVObject& o = *entries[i].object;
        if (!LetterFields(o).sameAs(leadFields, headMask) || o.BorderColor != toolColour) break;
        const int first = firstWrittenPoint(o), count = o.PointCount();
        if (first >= count) {
            if (count < first) continue; // a space writes nothing at all
            break;
        }
        if (count - first >= kMostLetterPoints || !sameRecordAs(o, lead)) break;
        const size_t room = size_t(count - first + 1) * kMostHpglPoint;
        if (size_t(end - p) < room) {
            out_.endSteps(p);
            const size_t more = std::max(kRoom, room);
            p = out_.beginSteps(more);
            end = p + more;
        }
        m.left = o.BoxLeft;
        m.top = o.BoxTop;
        const TPolyPoint* points = o.Points.data();
        // The first point is reached with the pen up, whatever its own pen says.
        char* const move = p;
        p = putHpglPoints<Mapping>(p, points + first - 1, points + count, t, m);
        std::memcpy(move, "PU", 2);
        written = &o;
        last = points + count - 1;
    }
    out_.endSteps(p);
    if (!written) return withFirst ? SIZE_MAX : k;
    int32_t x = 0, y = 0;
    m.left = written->BoxLeft;
    m.top = written->BoxTop;
    placeAs<Mapping>(*last, t, m, x, y); // where the pen ends
    PenPosX = LastPosX = AbsolutePosX = x;
    PenPosY = LastPosY = AbsolutePosY = y;
    LastParameters = written->EngravingParameters;
    return i - 1;
}

#if defined(__SSE2__)
namespace {
// "PU" for a pen of 0, "PD" for any other, in memory order.
constexpr std::array<uint16_t, 256> kHpglPens = [] {
    std::array<uint16_t, 256> pens{};
    for (size_t pen = 0; pen < pens.size(); ++pen) {
        const char text[2] = {'P', pen != 0 ? 'D' : 'U'};
        pens[pen] = uint16_t(uint8_t(text[0]) | uint8_t(text[1]) << 8);
    }
    return pens;
}();

// The text of units below a million at q, then the tail's first TailLength
// bytes (at most 4); returns the end. Up to 8 bytes past it are scratch.
template <uint32_t Tail, int TailLength>
__attribute__((always_inline)) inline char* putUnitsThen(char* q, uint32_t units) {
    constexpr uint64_t kThousandth = 0x10624DD3; // n / 1000 = n * kThousandth >> 38 for any 32-bit n
    // The thousands by multiplication in 64 bits, so that they index the tables as they are.
    const uint64_t high = uint64_t(units) * kThousandth >> 38;
    const uint32_t low = units - uint32_t(high) * 1000;
    if (high != 0) [[likely]] {
        const uint32_t lead = kLeadingTriples[high];
        std::memcpy(q, &lead, 4);
        q += lead >> 24;
        std::memcpy(q, &kDigitTriples[low], 4);
        constexpr uint32_t kTail = Tail;
        std::memcpy(q + 3, &kTail, 4);
        return q + 3 + TailLength;
    }
    const uint32_t lead = kLeadingTriples[low];
    std::memcpy(q, &lead, 4);
    q += lead >> 24;
    constexpr uint32_t kTail = Tail;
    std::memcpy(q, &kTail, 4);
    return q + TailLength;
}
} // namespace

template <VectorWriter::RunMapping Mapping>
__attribute__((always_inline)) inline const TPolyPoint*
VectorWriter::putHpglPlatePoints(char*& p, const TPolyPoint* pt, const TPolyPoint* stop,
                                 const PlainMapping& m, HpglYText* yTexts) {
    // putHpglPoint's text for the common case alone, so that the loop holds
    // everything in registers: a point of the plate has both numbers below a
    // million units, X without a sign and Y with one.
    constexpr bool scaleX = Mapping == RunMapping::ScaleX || Mapping == RunMapping::ScaleXY;
    constexpr bool scaleY = Mapping == RunMapping::ScaleY || Mapping == RunMapping::ScaleXY;
    const double sx = m.sx, sy = m.sy, left = m.left, top = m.top;
    const uint32_t shiftX = uint32_t(m.shiftX), shiftY = uint32_t(m.shiftY);
    // A scaled value the unit cannot hold comes out as INT32_MIN, which the
    // plate's range leaves to the general writer unless the shift brings it
    // back in: then all of them go there.
    constexpr uint32_t kOutOfUnit = uint32_t(INT32_MIN);
    if ((scaleX && kOutOfUnit + shiftX < 2540000u) || (scaleY && kOutOfUnit + shiftY - 3u < 2540000u - 3u))
        return pt;
    char* q = p;
    for (; pt < stop; ++pt) {
        uint32_t px = uint32_t(pt->X), py = uint32_t(pt->Y);
        if constexpr (scaleX) px = uint32_t(_mm_cvtsd_si32(_mm_set_sd(sx * (double(pt->X) - left) + left)));
        if constexpr (scaleY) py = uint32_t(_mm_cvtsd_si32(_mm_set_sd(sy * (double(pt->Y) - top) + top)));
        px += shiftX;
        py += shiftY;
        if (px >= 2540000u || py - 3u >= 2540000u - 3u) break;
        std::memcpy(q, &kHpglPens[pt->Pen], 2);
        q = putUnitsThen<uint32_t(' ') | uint32_t('-') << 8, 2>(q + 2, hpglUnitsBelowMillion(px));
        HpglYText& y = yTexts[py % kHpglYTexts];
        if (y.position != int32_t(py)) [[unlikely]] {
            char text[16];
            y.length = uint32_t(putUnitsThen<uint32_t(';'), 1>(text, hpglUnitsBelowMillion(py)) - text);
            std::memcpy(&y.text, text, 8);
            y.position = int32_t(py);
        }
        std::memcpy(q, &y.text, 8);
        q += y.length;
    }
    p = q;
    return pt;
}

#endif

namespace {

// The words of one G-code line made of text and numbers in hundredths, at p.
char* putWords(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

constexpr GCodeWords kLeftCorrection = gcodeWords(" G41");
constexpr GCodeWords kRightCorrection = gcodeWords(" G42");
constexpr GCodeWords kRapidNoCorrection = gcodeWords(" G00 G40");

// Words made by put at the start of w's block, with the line's end.
template <typename Put> void makeWords(GCodeWords& w, Put put) {
    char* p = put(w.text);
    *p++ = '\r';
    *p++ = '\n';
    w.length = uint8_t(p - w.text);
}

} // namespace

void VectorWriter::followLiftHeight() {
    if (!gcodeLift_.isEmpty() && gcodeLiftHeight_ == lastSent_.Height) return;
    gcodeLift_ = " G00 Z" + gcodeNumber(lastSent_.Height);
    gcodeLiftHeight_ = lastSent_.Height;
    liftWords_ = gcodeWords(std::string_view(gcodeLift_.constData(), size_t(gcodeLift_.size())));
}

const VectorWriter::PlungeWords& VectorWriter::plungeWords() {
    // The words change with the pass values only: made once for them.
    PlungeWords& w = plunge_;
    const TEngraveParameters& v = lastSent_;
    if (!w.made || w.depth != v.Depth || w.plungeSpeed != v.DownSpeed || w.delay != v.Delay ||
        w.feed != v.Speed) {
        makeWords(w.lines[0], [&](char* p) {
            p = putHundredths(putWords(p, " G01 Z-"), v.Depth);
            return putHundredths(putWords(p, " F"), int64_t(v.DownSpeed) * 60);
        });
        makeWords(w.lines[1], [&](char* p) { return putHundredths(putWords(p, " G04 H"), v.Delay); });
        makeWords(w.lines[2],
                  [&](char* p) { return putHundredths(putWords(p, " F"), int64_t(v.Speed) * 60); });
        w.depth = v.Depth;
        w.plungeSpeed = v.DownSpeed;
        w.delay = v.Delay;
        w.feed = v.Speed;
        w.made = true;
    }
    return w;
}

__attribute__((always_inline)) inline char*
VectorWriter::putGCodePoint(char* p, GCodeLineText& line, const TQVObject& o, bool penDown, bool previousDown,
                            int32_t dx, int32_t dy, const GCodeAxes& axes, int32_t penX, int32_t penY) {
    if (penDown != previousDown) {
        if (penDown) {
            followLiftHeight();
            if (GCodeToolUp) {
                p = putGCodeWordsLine(p, line, liftWords_);
                for (const GCodeWords& words : plungeWords().lines)
                    p = putGCodeWordsLine(p, line, words);
                // The controller offsets the path by the tool itself.
                if (o.Part->ToolPathCorrection == 1)
                    p = putGCodeWordsLine(p, line, kLeftCorrection);
                else if (o.Part->ToolPathCorrection == 2)
                    p = putGCodeWordsLine(p, line, kRightCorrection);
                GCodeToolUp = false;
            }
        } else if (!GCodeToolUp) {
            p = putGCodeWordsLine(p, line, kRapidNoCorrection);
            p = putGCodeWordsLine(p, line, liftWords_);
            GCodeToolUp = true;
        }
    }
    if (penDown || dx != 0 || dy != 0) p = putGCodeMoveLine(p, line, penDown, axes, penX, penY);
    return p;
}

void VectorWriter::writeGCodePoint(const TQVObject& o, bool penDown, int32_t dx, int32_t dy) {
    GCodeLineText line = lineText_;
    line.follow(GCodeLineNumber);
    char* p = out_.beginSteps(kMostGCodePoint);
    p = putGCodePoint(p, line, o, penDown, previousPenDown_, dx, dy, GCodeAxes(setup_.gcode), PenPosX,
                      PenPosY);
    out_.endSteps(p);
    lineText_ = line;
    GCodeLineNumber = line.number;
}

void VectorWriter::writeGCodeRun(const TQVObject& o, const PointTransform& t, int from, int to) {
    if (from > to) return;
    withMapping(t, [&](auto mapping) { writeGCodeRunAs<decltype(mapping)::value>(o, t, from, to); });
}

template <VectorWriter::RunMapping Mapping>
void VectorWriter::writeGCodeRunAs(const TQVObject& o, const PointTransform& t, int from, int to) {
    // Every value of the loop in a local, the lines straight into the command buffer.
    // The start of the path and of the generated contours is reached with the
    // pen up: each such point starts a stretch of its own, so that the loop
    // over a stretch tests no index.
    const int correctionStart = o.CorrectionMark >= 0 ? o.CorrectionMark + 2 : -1;
    const int fillStart = o.FillMark >= 0 ? o.FillMark + 2 : -1;
    const TPolyPoint* points = o.Points.data();
    const PlainMapping m(t);
    const GCodeAxes axes(setup_.gcode);
    GCodeLineText line = lineText_;
    line.follow(GCodeLineNumber);
    int32_t penX = PenPosX, penY = PenPosY, lastX = LastPosX, lastY = LastPosY;
    bool previousDown = previousPenDown_;
    int32_t x = 0, y = 0;
    const auto put = [&](char* p, const TPolyPoint& pt, bool down) __attribute__((always_inline)) {
        placeAs<Mapping>(pt, t, m, x, y);
        const int32_t dx = x - lastX, dy = y - lastY;
        penX += dx;
        penY += dy;
        lastX = penX;
        lastY = penY;
        p = putGCodePoint(p, line, o, down, previousDown, dx, dy, axes, penX, penY);
        previousDown = down;
        return p;
    };
    constexpr int kChunk = int(CommandWriter::kBufferSize / kMostGCodePoint / 2);
    for (int i = from; i <= to;) {
        int end = std::min(to, i + kChunk - 1);
        for (const int start : {1, correctionStart, fillStart})
            if (start > i && start <= end) end = start - 1;
        char* p = out_.beginSteps(size_t(end - i + 1) * kMostGCodePoint);
        const bool up = i == 1 || i == correctionStart || i == fillStart;
        p = put(p, points[i - 1], points[i - 1].Pen != 0 && !up);
        for (const TPolyPoint *pt = points + i, *stop = points + end; pt < stop; ++pt)
            p = put(p, *pt, pt->Pen != 0);
        i = end + 1;
        out_.endSteps(p);
    }
    PenPosX = LastPosX = penX;
    PenPosY = LastPosY = penY;
    AbsolutePosX = x;
    AbsolutePosY = y;
    lineText_ = line;
    GCodeLineNumber = line.number;
    previousPenDown_ = previousDown;
}

void VectorWriter::writeGCodeToolChange(int slot, int32_t width) {
    line_.clear();
    QByteArray words(" T");
    appendNumber(words, slot);
    // As the "0.00" format shows it: ties away from zero (3.05 mm in cm is 0.31).
    words += " D" + gcodeNumber(std::llround(double(width) * 100.0 / setup_.unitFactor));
    appendGCodeLine(line_, GCodeLineNumber, words);
    // The tool comes back to where the object starts.
    appendGCodeLine(line_, GCodeLineNumber, " G00 " + gcodePosition(setup_.gcode, PenPosX, PenPosY));
    out_.write(line_);
}

void VectorWriter::liftGCodeTool(bool cancelCorrection) {
    if (GCodeToolUp) return;
    line_.clear();
    if (cancelCorrection) appendGCodeLine(line_, GCodeLineNumber, " G00 G40");
    appendGCodeLine(line_, GCodeLineNumber, gcodeLift_);
    out_.write(line_);
    GCodeToolUp = true;
}

} // namespace machine
