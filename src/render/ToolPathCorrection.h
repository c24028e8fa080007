#pragma once
// Tool-path correction and island fill of an object's outline, and the box of
// a text group from its characters. Correction and fill append their points
// to the object's own list and mark where they begin, so each is computed
// once per geometry and reused by every later drawing.
#include <cstdint>

class TQVObject;

// The path at half the tool width inside (correction 1) or outside
// (correction 2) the outline; nothing under the G-code protocol (7) or when
// the correction is already there.
void ApplyToolPathCorrection(TQVObject& object);
// Concentric rings inside the outline at 0.75 tool widths apart (fill mode 1),
// until the shape is used up.
void AddIslandFill(TQVObject& object);
// The box of the last text block of the group: the union of its other members' outer boxes.
void UpdateGroupBox(int32_t groupId);
// The same for a caller that already knows the group is not nested.
void UpdateTopGroupBox(int32_t groupId);

namespace render {
// The machine protocol the correction is skipped for (G-code).
constexpr uint8_t kGCodeProtocol = 7;
// ApplyToolPathCorrection with the protocol given instead of read from the options.
void applyToolPathCorrection(TQVObject& object, uint8_t protocol);
// The renderer's step for outlines: the correction, then the fill.
void correctAndFill(TQVObject& object);
} // namespace render
