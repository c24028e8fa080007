#pragma once
// Engraving-font character objects of a job: their geometry, and the automatic
// kerning of the text blocks they belong to. Thin entry points over the
// builders of EngravingGlyph and EngravingKerning.
#include <cstdint>
#include <optional>
#include <vector>

#include "render/letters/EngravingGlyph.h"

class TQVObject;
class TQVJob;
class TEngravingFontV2;

// Appends the points of obj's glyph (the first character of its line 1).
void BuildEngravingGlyph(TQVObject& obj, const TEngravingFontV2& font, const render::GlyphBuildContext& ctx);
// Builds every engraving-font character object of job (object 0 excepted) that has
// no points yet, with superscript, subscript and underline.
void RenderEngravingCharacters(TQVJob& job, const render::GlyphBuildContext& ctx);
// One character object with the program's super/subscript and underline factors.
// Gives the box of obj's points where it knows it without a walk over them.
std::optional<render::PointBox> RenderEngravingCharacter(TQVObject& obj, const TEngravingFontV2& font,
                                                         const render::GlyphBuildContext& ctx);
bool HasDrawnPoint(const TQVObject& obj);
// Left or right ink edge of obj per band, from its points as its group places them.
bool KerningProfile(const TQVObject& obj, std::vector<int32_t>& table, int bandCount, bool rightSide);
// Moves the characters of one text block of the current job closer or apart.
void ApplyAutoKerning(TQVObject& textBlock);

namespace render {
// What the glyph builder reads of the job and the engine's target flags.
GlyphBuildContext glyphContextFor(const TQVJob& job, bool machineOutputMode, bool printingToPrinter);
} // namespace render
