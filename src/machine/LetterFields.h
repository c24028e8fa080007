#pragma once
// What the writers' letter loops compare between a letter and the first letter
// of its run, read a few fields at once: asked for every letter written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "model/QVObject.h"
#include "model/EngraveParameters.h"

namespace machine {

// The records' equality (the thirteen fields, not the matrix flag and start
// point) in a few wide compares.
inline bool sameRecord(const TEngraveParameters& a, const TEngraveParameters& b) {
    static_assert(std::is_trivially_copyable_v<TEngraveParameters> && sizeof(TEngraveParameters) == 56 &&
                      offsetof(TEngraveParameters, MatrixFlag) == 24 &&
                      offsetof(TEngraveParameters, CutOutPasses) == 28,
                  "six fields, the flag and start point, then seven fields");
    const auto differ = [&](size_t at) {
        uint64_t x, y;
        std::memcpy(&x, reinterpret_cast<const char*>(&a) + at, 8);
        std::memcpy(&y, reinterpret_cast<const char*>(&b) + at, 8);
        return x ^ y;
    };
    return (differ(0) | differ(8) | differ(16) | differ(32) | differ(40) | differ(48)) == 0 &&
           a.CutOutPasses == b.CutOutPasses;
}

// The fields a letter of a run must share with the run's first letter, read a
// few at once: kind, engraving type, font kind, style (italic: shareItalic),
// output page; rotation and slant (none); group; the two scales, bit for bit.
struct LetterFields {
    uint64_t head, turn, scaleX, scaleY;
    int32_t group;
    static uint64_t headMask(bool withItalic) {
        const uint8_t mask[8] = {0xFF, 0xFF, 0xFF, uint8_t(withItalic ? fsItalic : 0), 0xFF, 0, 0, 0};
        uint64_t m;
        std::memcpy(&m, mask, 8);
        return m;
    }
    __attribute__((always_inline)) explicit LetterFields(const TQVObject& o) {
        static_assert(
            offsetof(model::ObjectFields, Kind) == 0 && offsetof(model::ObjectFields, EngravingType) == 1 &&
                offsetof(model::ObjectFields, TrueType) == 2 &&
                offsetof(model::ObjectFields, FontStyle) == 3 &&
                offsetof(model::ObjectFields, OutputPage) == 4 &&
                offsetof(model::ObjectFields, Rotation) == 8 && offsetof(model::ObjectFields, Slant) == 12 &&
                offsetof(model::ObjectFields, ScaleY) == offsetof(model::ObjectFields, ScaleX) + 8,
            "the leading fields of an object in two words");
        const char* at = reinterpret_cast<const char*>(static_cast<const model::ObjectFields*>(&o));
        std::memcpy(&head, at, 8);
        std::memcpy(&turn, at + 8, 8);
        std::memcpy(&scaleX, at + offsetof(model::ObjectFields, ScaleX), 8);
        std::memcpy(&scaleY, at + offsetof(model::ObjectFields, ScaleY), 8);
        group = o.GroupId;
    }
    // Whether a letter with these fields goes in the run of lead's: unturned,
    // and the fields of lead's, the style's bits under headMask alone.
    __attribute__((always_inline)) bool sameAs(const LetterFields& lead, uint64_t headMask) const {
        return (((head ^ lead.head) & headMask) | turn | uint32_t(group ^ lead.group) |
                (scaleX ^ lead.scaleX) | (scaleY ^ lead.scaleY)) == 0;
    }
};

// Whether o is written with lead's record: the same one, or an equal one.
__attribute__((always_inline)) inline bool sameRecordAs(const TQVObject& o, const TQVObject& lead) {
    return o.EngravingParameters.sharesWith(lead.EngravingParameters) ||
           sameRecord(o.EngravingParameters, lead.EngravingParameters);
}

} // namespace machine
