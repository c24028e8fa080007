#pragma once
// The frame lines of text blocks: four sides and one of three strengths,
// kept in six bits of the block's flag set.
#include <cstdint>

namespace texttable {

enum class FrameStrength { Thin, Medium, Thick };

struct TextBorderChoice {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    FrameStrength strength = FrameStrength::Thin;
};

uint32_t textFrameFlags(const TextBorderChoice& choice);

} // namespace texttable
